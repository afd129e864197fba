/*
 * Shows messages, questions and file choices as Qt boxes over one parent window. Warnings,
 * questions, text prompts and file dialogs block until answered, while information boxes are shown
 * without waiting and errors are handed to ShowErrorAside. The busy flag is shared by busy and
 * confirm, so this object has at most one wait cursor on Qt's stack. The file methods return an
 * empty string when nothing was chosen.
 */
#include "PostBoxes.h"

#include "Posto/data/TDataB.h"

#include "Common/ui/ProgramStart.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kvlposto {

void PostBoxes::error(const QString& text) {
    kvl::ui::ShowErrorAside(TDataB::ApplicationTitle(), text);
}

void PostBoxes::warning(const QString& text) {
    QMessageBox::warning(parent_, TDataB::ApplicationTitle(), text);
}

void PostBoxes::information(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Information, TDataB::ApplicationTitle(), text,
                                QMessageBox::Ok, parent_);
    // show returns at once, so the box lives on the heap and frees itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

bool PostBoxes::confirm(const QString& text) {
    // The busy cursor must not hide the question.
    const bool wasBusy = busy_;
    busy(false);
    const bool yes = QMessageBox::warning(parent_, TDataB::ApplicationTitle(), text,
                                          QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::No) == QMessageBox::Yes;
    // Puts back the caller's state: a command that was busy before the question is busy again
    // after it.
    busy(wasBusy);
    return yes;
}

std::optional<QString> PostBoxes::ask(const QString& title, const QString& prompt,
                                      const QString& text) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, text, &ok);
    // An empty text confirmed with OK comes back as an empty string, distinct from the nullopt of
    // Cancel.
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

void PostBoxes::busy(bool on) {
    // Qt stacks override cursors, so the cursor changes just when the state does: busy(true) twice
    // pushes one, and a single busy(false) removes it.
    if (on && !busy_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!on && busy_)
        QApplication::restoreOverrideCursor();
    busy_ = on;
}

namespace {

QString chosen(QFileDialog& d) {
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                         : QString();
}

} // namespace

QString PostBoxes::saveFileName(const QString& title, const QString& filter,
                                const QString& defaultSuffix) {
    QFileDialog d(parent_, title, QString(), filter);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(defaultSuffix);
    // The post asks itself, naming the file.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    return chosen(d);
}

QString PostBoxes::openFileName(const QString& title, const QString& filter,
                                const QString& defaultSuffix) {
    QFileDialog d(parent_, title, QString(), filter);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setDefaultSuffix(defaultSuffix);
    return chosen(d);
}

} // namespace kvlposto
