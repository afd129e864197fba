#pragma once

// The station server's setup dialog: the database address (shown, not editable) and the account
// of the dynamic-DNS service. "Save" is enabled by a change; closing with unsaved changes asks
// first. The dialog's result is Accepted ("yes") after a save; the values count from the next
// start.

#include <QDialog>

#include <functional>

class QAction;
class QLineEdit;
class QPushButton;

namespace kvlserver {

class TDataB;

class TFormSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetup(TDataB& dataB, QWidget* parent = nullptr);

    // Fills the fields from the values read at start and disables Save (before each show).
    void Prepare();

    // Asks a question with Yes and No; true for Yes. Tests answer it.
    std::function<bool(const QString& text)> ask;

    QLineEdit* EDI_dbAddr = nullptr;
    QLineEdit* EDI_hostname = nullptr;
    QLineEdit* EDI_user = nullptr;
    QLineEdit* EDI_password = nullptr;
    QAction* ACT_save = nullptr;
    QPushButton* BTN_save = nullptr;

public slots:
    // Cancel, Escape and the close button: asks first when a change is unsaved.
    void reject() override;

private:
    void ACT_saveExecute();
    bool mayClose();

    TDataB& dataB_;
};

} // namespace kvlserver
