/*
 * Supplies the real message boxes and file dialogs behind the replaceable functions of
 * PageDialogs, a scoped hourglass, and the reporting of a database reset. Pages call the functions
 * without knowing whether a real dialog answers. ReportReset sends success to those dialogs and
 * failures through the data module.
 */
#include "PageDialogs.h"

#include "Manager/data/EventReset.h"
#include "Manager/data/TDataB.h"

#include <QApplication>

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace kvlmanager {

PageDialogs PageDialogs::Standard(QWidget* parent) {
    // The functions may be kept longer than the widget. Once it is gone the pointer reads null and
    // the boxes open without a parent.
    QPointer<QWidget> owner(parent);
    const QString title = TDataB::ApplicationTitle();
    PageDialogs d;
    // Closing the box with Escape counts as No, since only an explicit Yes gives true.
    d.askYesNo = [owner, title](const QString& text) {
        return QMessageBox::warning(owner, title, text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    };
    // Both questions of the pages have No as their default button.
    d.askYesNoDefaultNo = d.askYesNo;
    d.warn = [owner, title](const QString& text) { QMessageBox::warning(owner, title, text); };
    d.inform = [owner, title](const QString& text) {
        QMessageBox::information(owner, title, text);
    };
    d.error = [owner, title](const QString& text) { QMessageBox::critical(owner, title, text); };
    d.input = [owner](const QString& caption, const QString& prompt,
                      const QString& value) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(owner, caption, prompt, QLineEdit::Normal, value, &ok);
        // An empty text confirmed with OK is still an answer; only Cancel gives nothing.
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    d.openFile = [owner](const QString& caption, const QString& filter, const QString& proposed) {
        // Qt takes the proposed path before the filter, the reverse of this function's own
        // parameters.
        return QFileDialog::getOpenFileName(owner, caption, proposed, filter);
    };
    d.saveFile = [owner](const QString& caption, const QString& filter, const QString& proposed) {
        return QFileDialog::getSaveFileName(owner, caption, proposed, filter);
    };
    return d;
}

// Scopes may nest: each one pushes a cursor and its destructor pops one, also when an exception
// leaves the scope.
WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

void ReportReset(TDataB& dataB, const PageDialogs& dialogs, const ResetOutcome& out,
                 int failureCode, const ResetTexts& texts) {
    switch (out.kind) {
    case ResetOutcome::Kind::Done:
        dialogs.inform(texts.done);
        break;
    case ResetOutcome::Kind::Locked:
        // The engine's message goes to the log only, while the user reads the page's own text.
        dataB.messageLog().add(out.error);
        dataB.LogError(0, texts.locked, true, texts.heading);
        break;
    case ResetOutcome::Kind::Failed:
        dataB.LogError(failureCode, out.error, true, texts.heading);
        break;
    }
}

} // namespace kvlmanager
