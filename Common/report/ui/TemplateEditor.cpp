/*
 * Edits one template file as plain text, with a list of errors below it. The constructor loads the
 * file, and from then on check(), preview() and save() all work on the text in the editor, not on
 * the file. The document's modified flag is the shared state: it drives the asterisk in the title
 * and the question on closing, and a successful save clears it. Errors carry their line number in
 * the list item's user data, which lets a row lead back to its line.
 */
#include "TemplateEditor.h"

#include "ReportPreview.h"

#include "Common/report/ReportError.h"
#include "Common/report/ReportTemplate.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSplitter>
#include <QTextBlock>
#include <QToolBar>

namespace kvl::report {

TemplateEditor::TemplateEditor(const QString& path, ReportOutput::PreviewSource source,
                               QWidget* parent)
    : QMainWindow(parent), path_(path), source_(std::move(source)) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("%1: cannot be read (%2)").arg(path, f.errorString()));
    // Checked before readAll(), so an oversized file is never loaded into memory.
    if (f.size() > MaxTemplateBytes)
        throw ReportError(QStringLiteral("%1: larger than %2 bytes, no template")
                              .arg(path)
                              .arg(MaxTemplateBytes));
    const QByteArray data = f.readAll();

    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("templateText"));
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setPlainText(QString::fromUtf8(data));
    // The text now equals the file, so closing without an edit asks nothing.
    edit_->document()->setModified(false);
    errors_ = new QListWidget(this);
    errors_->setObjectName(QStringLiteral("errorList"));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(edit_);
    split->addWidget(errors_);
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    QToolBar* bar = addToolBar(QStringLiteral("editor"));
    bar->setObjectName(QStringLiteral("editorBar"));
    bar->setMovable(false);
    //% "Check"
    bar->addAction(qtTrId("report.check"), this, [this] { check(); });
    //% "Preview"
    bar->addAction(qtTrId("report.preview"), this, [this] { preview(); });
    //% "Save"
    bar->addAction(qtTrId("report.save"), this, [this] { save(); });
    // A click on an error goes to its line.
    connect(errors_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int line = item->data(Qt::UserRole).toInt();
        if (line <= 0)
            return;
        QTextCursor c(edit_->document()->findBlockByNumber(line - 1));
        edit_->setTextCursor(c);
        edit_->setFocus();
    });
    connect(edit_->document(), &QTextDocument::modificationChanged, this,
            [this] { updateTitle(); });
    // The signal fires only when the flag changes, so the first title has to be set by hand.
    updateTitle();
    resize(900, 800);
}

QString TemplateEditor::text() const {
    return edit_->toPlainText();
}

void TemplateEditor::setText(const QString& text) {
    edit_->setPlainText(text);
    // A text set from code counts as an unsaved change, so that closing the window asks about it.
    edit_->document()->setModified(true);
}

bool TemplateEditor::isModified() const {
    return edit_->document()->isModified();
}

void TemplateEditor::updateTitle() {
    //% "Template"
    setWindowTitle(qtTrId("report.template") + QStringLiteral(" - ") + QFileInfo(path_).fileName() +
                   (isModified() ? QStringLiteral(" *") : QString()));
}

void TemplateEditor::showErrors(const QStringList& errors) {
    errors_->clear();
    static const QRegularExpression line(QStringLiteral(" line (\\d+)"));
    for (const QString& e : errors) {
        auto* item = new QListWidgetItem(e, errors_);
        item->setData(Qt::UserRole, line.match(e).captured(1).toInt());
    }
    if (errors.isEmpty())
        //% "No errors."
        errors_->addItem(qtTrId("report.noErrors"));
}

// Parses the text only to see whether it throws; the parsed template is dropped. The parser
// reports by exception, so the list holds at most one error at a time, and the next one appears
// after the first is corrected.
QStringList TemplateEditor::check() {
    QStringList errors;
    try {
        ParseTemplate(text().toUtf8(), QFileInfo(path_).fileName());
    } catch (const ReportError& e) {
        errors.append(e.message());
    }
    showErrors(errors);
    if (!errors.isEmpty()) {
        // Moves the cursor to the error at once, without waiting for a click. Row 0 exists because
        // showErrors() has just added it.
        const int line = errors_->item(0)->data(Qt::UserRole).toInt();
        if (line > 0)
            edit_->setTextCursor(QTextCursor(edit_->document()->findBlockByNumber(line - 1)));
    }
    return errors;
}

// A text that does not parse stops here, with its error already listed by check(). Errors from
// preparing the report replace the list contents in the same way.
bool TemplateEditor::preview() {
    if (!check().isEmpty())
        return false;
    try {
        if (!source_)
            //% "No data to preview this template with."
            throw ReportError(qtTrId("report.noPreviewData"));
        // The source gets the current text, so unsaved edits show in the preview. The window is a
        // child of the editor and goes away with it, or earlier when the user closes it.
        auto* window =
            new ReportPreview(source_(text().toUtf8(), QFileInfo(path_).fileName()), this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return true;
    } catch (const ReportError& e) {
        showErrors({e.message()});
        return false;
    }
}

bool TemplateEditor::save() {
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a
    // failure at any of the three steps leaves the old template as it was.
    QSaveFile f(path_);
    const QByteArray data = text().toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        //% "The template could not be saved:"
        QMessageBox::critical(this, windowTitle(),
                              qtTrId("report.saveFailed") + QLatin1Char('\n') + path_ +
                                  QLatin1Char('\n') + f.errorString());
        return false;
    }
    // Reached only after commit(); a failed save leaves the text marked as modified.
    edit_->document()->setModified(false);
    return true;
}

void TemplateEditor::closeEvent(QCloseEvent* event) {
    if (!isModified()) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(
        //% "Save the changes to the template?"
        this, windowTitle(), qtTrId("report.saveChanges"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // A failed save keeps the window open like Cancel does, because closing would lose the text.
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save()))
        event->ignore();
    else
        event->accept();
}

} // namespace kvl::report
