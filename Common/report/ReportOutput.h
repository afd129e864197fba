#pragma once

// Where a prepared report goes when it is not exported: the preview window, a printer, and the
// template editor. Code without widgets calls this interface; the windows implement it
// (Common/report/ui) and tests replace it.

#include "PreparedReport.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace kvl::report {

class ReportOutput {
public:
    // Prepares a template text for the editor's preview (throws ReportError).
    using PreviewSource =
        std::function<PreparedReport(const QByteArray& templateText, const QString& fileName)>;

    virtual ~ReportOutput() = default;
    // Each throws ReportError on failure.
    virtual void preview(const PreparedReport& doc) = 0;
    // To the printer of that name (empty: the default printer), with the printer dialog first
    // when asked. False when the user cancelled the dialog.
    virtual bool print(const PreparedReport& doc, const QString& printerName, bool dialog) = 0;
    // Opens the template editor on an existing file.
    virtual void design(const QString& templatePath, const PreviewSource& source) = 0;
};

} // namespace kvl::report
