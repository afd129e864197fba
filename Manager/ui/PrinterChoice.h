#pragma once

// Choosing one of the system's printers through its printer set-up dialog; tests put a fake in
// its place.

#include <QString>

#include <optional>

class QWidget;

namespace kvlmanager {

class PrinterChoice {
public:
    virtual ~PrinterChoice() = default;
    // Opens the dialog on the printer named `current` (when installed); the printer chosen, or
    // nothing on Cancel.
    virtual std::optional<QString> ChoosePrinter(const QString& current, QWidget* parent) = 0;
};

class SystemPrinterChoice : public PrinterChoice {
public:
    std::optional<QString> ChoosePrinter(const QString& current, QWidget* parent) override;
};

} // namespace kvlmanager
