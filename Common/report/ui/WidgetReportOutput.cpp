/*
 * Opens the preview and editor windows and passes print jobs on to PrintReport(), giving each the
 * same parent widget.
 */
#include "WidgetReportOutput.h"

#include "ReportPreview.h"
#include "ReportPrinting.h"
#include "TemplateEditor.h"

#include "Common/report/ReportError.h"

#include <QFileInfo>

namespace kvl::report {

void WidgetReportOutput::preview(const PreparedReport& doc) {
    // Refused before a window is created, so the caller gets an error instead of an empty preview.
    if (doc.pageCount() == 0)
        throw ReportError(QStringLiteral("the report has no pages"));
    auto* window = new ReportPreview(doc, parent_);
    // Closing the window deletes it, so no pointer to it is kept here.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->show();
}

bool WidgetReportOutput::print(const PreparedReport& doc, const QString& printerName, bool dialog) {
    return PrintReport(doc, printerName, dialog, parent_);
}

void WidgetReportOutput::design(const QString& templatePath, const PreviewSource& source) {
    if (!QFileInfo(templatePath).isFile())
        throw ReportError(QStringLiteral("%1: template not found").arg(templatePath));
    // The constructor throws ReportError when the file cannot be read, and that reaches the caller
    // too.
    auto* window = new TemplateEditor(templatePath, source, parent_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->show();
}

} // namespace kvl::report
