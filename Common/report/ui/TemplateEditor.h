#pragma once

// The template editor: the text of a template with "Check" (errors by line), "Preview" and a
// save that writes the whole file or nothing.

#include "Common/report/ReportOutput.h"

#include <QMainWindow>

class QListWidget;
class QPlainTextEdit;

namespace kvl::report {

class TemplateEditor : public QMainWindow {
    Q_OBJECT
public:
    // Throws ReportError when the file cannot be read.
    TemplateEditor(const QString& path, ReportOutput::PreviewSource source,
                   QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The errors of the text as a template; empty when it reads well. Shown in the list.
    QStringList check();
    // Prepares and previews the text; false (with the error in the list) when it cannot.
    bool preview();
    // Writes the text to the file; false (with the error shown) when it could not be written.
    bool save();
    bool isModified() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showErrors(const QStringList& errors);
    void updateTitle();

    QString path_;
    ReportOutput::PreviewSource source_;
    QPlainTextEdit* edit_ = nullptr;
    QListWidget* errors_ = nullptr;
};

} // namespace kvl::report
