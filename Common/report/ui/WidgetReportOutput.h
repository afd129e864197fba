#pragma once

// The report output of the programs' windows: the preview window, the printers and the template
// editor.

#include "Common/report/ReportOutput.h"

class QWidget;

namespace kvl::report {

class WidgetReportOutput : public ReportOutput {
public:
    explicit WidgetReportOutput(QWidget* parent = nullptr) : parent_(parent) {}
    void preview(const PreparedReport& doc) override;
    bool print(const PreparedReport& doc, const QString& printerName, bool dialog) override;
    void design(const QString& templatePath, const PreviewSource& source) override;

private:
    QWidget* parent_;
};

} // namespace kvl::report
