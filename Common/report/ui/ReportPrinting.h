#pragma once

// Printing prepared reports: to a printer by name, never to another one.

#include "Common/report/PreparedReport.h"

#include <QPrinterInfo>

class QPrinter;
class QWidget;

namespace kvl::report {

// The installed printer of that name, or the default printer for an empty name. Throws
// ReportError when there is no such printer (or no default).
QPrinterInfo PrinterByName(const QString& name);

// Prints every page on `printer`, each page on paper of its own size. Throws ReportError.
void PrintPages(const PreparedReport& doc, QPrinter& printer);

// Prints `doc` on the named printer, one copy, after the printer dialog when `dialog` is set.
// False when the dialog was cancelled. Throws ReportError.
bool PrintReport(const PreparedReport& doc, const QString& printerName, bool dialog,
                 QWidget* parent = nullptr);

} // namespace kvl::report
