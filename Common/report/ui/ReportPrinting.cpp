/*
 * Sends prepared reports to a printer through QPrinter and QPainter. PrintReport() looks the
 * printer up, may let the user adjust it in the print dialog, and passes the same QPrinter to
 * PrintPages(), which reads the page range from it and draws page after page with RenderPage().
 * Failures found here are thrown as ReportError, so a false result means only that the dialog was
 * cancelled.
 */
#include "ReportPrinting.h"

#include "Common/report/PageRenderer.h"
#include "Common/report/ReportError.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace kvl::report {

QPrinterInfo PrinterByName(const QString& name) {
    // A name made only of spaces counts as empty and selects the default printer.
    if (name.trimmed().isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw ReportError(QStringLiteral("no default printer is installed"));
        return info;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        throw ReportError(QStringLiteral("the printer \"%1\" is not installed").arg(name));
    return info;
}

void PrintPages(const PreparedReport& doc, QPrinter& printer) {
    if (doc.pageCount() == 0)
        throw ReportError(QStringLiteral("the report has no pages"));
    // Puts the origin at the corner of the paper instead of the printable area, so positions count
    // from the paper's edge.
    printer.setFullPage(true);
    printer.setDocName(doc.name().isEmpty() ? QStringLiteral("Korvalin") : doc.name());
    // Page sizes are held in tenths of a millimetre: 2100 x 2970 becomes 210 x 297 mm.
    const auto sizeOf = [&](int i) {
        const QSize s = doc.pageSize(i);
        return QPageSize(QSizeF(s.width() / 10.0, s.height() / 10.0), QPageSize::Millimeter,
                         QString(), QPageSize::FuzzyMatch);
    };
    // The pages the printer dialog chose, else all.
    const int first =
        printer.fromPage() > 0 ? std::min(printer.fromPage(), doc.pageCount()) - 1 : 0;
    // The printer counts pages from 1 and gives 0 when no range was chosen; the indexes here start
    // at 0. In a report of 5 pages, a range of 3 to 9 gives first = 2 and last = 4.
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), doc.pageCount()) - 1
                                          : doc.pageCount() - 1;
    // Set before begin(), which already opens the first page with this size.
    printer.setPageSize(sizeOf(first));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(
            QStringLiteral("the printer \"%1\" cannot be started").arg(printer.printerName()));
    for (int i = first; i <= last; ++i) {
        // The size has to be set before newPage(), since it applies to the page that call starts.
        if (i > first) {
            printer.setPageSize(sizeOf(i));
            if (!printer.newPage())
                throw ReportError(QStringLiteral("the printer \"%1\" failed at page %2")
                                      .arg(printer.printerName())
                                      .arg(i + 1));
        }
        RenderPage(painter, doc, doc.page(i), printer.resolution());
    }
    // Ending the painter finishes the job, so some failures show only here.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ReportError(QStringLiteral("the printer \"%1\" failed").arg(printer.printerName()));
}

bool PrintReport(const PreparedReport& doc, const QString& printerName, bool dialog,
                 QWidget* parent) {
    const QPrinterInfo info = PrinterByName(printerName);
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(1);
    if (dialog) {
        // The dialog changes `printer` itself; that is how its choices reach PrintPages().
        QPrintDialog box(&printer, parent);
        box.setMinMax(1, doc.pageCount());
        if (box.exec() != QDialog::Accepted)
            return false;
    }
    PrintPages(doc, printer);
    return true;
}

} // namespace kvl::report
