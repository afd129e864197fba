#pragma once

// The publisher's setup dialog: the addresses, the local XML file, the name or nick choice, the
// unique file names, the web configuration and the installation's site code. "Save" is enabled by
// a change; closing with unsaved changes asks first. After a save the result is Accepted and the
// program closes (the settings are read once, at the start).

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvlweb {

class TDataB;

class TFormSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetup(TDataB& dataB, QWidget* parent = nullptr);

    // Fills the fields from the values read at start and disables Save (before each show).
    void Prepare();

    // Asks a question with Yes and No; true for Yes. Tests answer it.
    std::function<bool(const QString& text)> ask;
    // Asks for the FTP page's remote file name, starting from `current`; nullopt when cancelled.
    std::function<std::optional<QString>(const QString& current)> askRemoteName;
    // Gets a new non-empty remote name at once (the FTP page ties its own in here).
    std::function<void(const QString& name)> onRemoteName;

    // The right mouse button on the output file field.
    void AskRemoteName();

    QLineEdit* EDI_addrTime = nullptr;
    QLineEdit* EDI_addrDB = nullptr;
    QLineEdit* EDI_addrT2R = nullptr;
    QLineEdit* EDI_outFile = nullptr;
    QLineEdit* EDI_siteCode = nullptr;
    QLineEdit* EDI_ftpHost = nullptr;
    QLineEdit* EDI_ftpUser = nullptr;
    QLineEdit* EDI_ftpPassword = nullptr; // never filled: empty keeps the stored password
    QRadioButton* RB_name = nullptr;
    QRadioButton* RB_nick = nullptr;
    QCheckBox* CHK_unique = nullptr;
    QButtonGroup* RG_webconf = nullptr;
    QPushButton* BTN_save = nullptr;

    bool saveEnabled() const;

public slots:
    void reject() override;
    void ACT_saveExecute();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changed();

    TDataB& dataB_;
};

} // namespace kvlweb
