#include "PageDialogs.h"

#include "Manager/data/TDataB.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace kvlmanager {

PageDialogs PageDialogs::Standard(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    const QString title = TDataB::ApplicationTitle();
    PageDialogs d;
    d.askYesNo = [owner, title](const QString& text) {
        return QMessageBox::warning(owner, title, text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    };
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
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    d.openFile = [owner](const QString& caption, const QString& filter, const QString& proposed) {
        return QFileDialog::getOpenFileName(owner, caption, proposed, filter);
    };
    d.saveFile = [owner](const QString& caption, const QString& filter, const QString& proposed) {
        return QFileDialog::getSaveFileName(owner, caption, proposed, filter);
    };
    return d;
}

} // namespace kvlmanager
