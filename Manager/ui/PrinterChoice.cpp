/*
 * Runs the print dialog on a temporary QPrinter and returns the name chosen there, without
 * printing anything.
 */
#include "PrinterChoice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kvlmanager {

std::optional<QString> SystemPrinterChoice::ChoosePrinter(const QString& current, QWidget* parent) {
    QPrinter printer;
    // A name that is not installed is skipped, and the dialog then opens on the QPrinter's own
    // default.
    if (!current.isEmpty() && QPrinterInfo::availablePrinterNames().contains(current))
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.printerName();
}

} // namespace kvlmanager
