#pragma once

// The timing settings form "Impostazioni" / "Setup": the decoder family and lines, the loop
// functions with the speed-trap distances, the display radio, scanner, line printer, database
// server and output board. It draws and edits a TimingSetup; read-only while a race is armed or
// started.

#include "Time/console/devices/TimingSetup.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kvltime {

class ConsoleCore;

class TFormSetup : public QDialog {
    Q_OBJECT
public:
    enum DecoColumn { dcReceiver = 0, dcPort, dcName, dcSlave, dcStart, dcInput, DecoColumns };
    enum AntColumn { acZone = 0, acReceivers, acDistance, AntColumns };

    explicit TFormSetup(ConsoleCore& core, QWidget* parent = nullptr);
    ~TFormSetup() override;

    TimingSetup& setup() { return setup_; }

    QComboBox* CBX_transponder = nullptr;
    QTableWidget* STG_deco = nullptr;
    QTableWidget* STG_ant = nullptr;
    QComboBox* CBX_vero = nullptr;
    QComboBox* CBX_scanner = nullptr;
    QComboBox* CBX_prnLinea = nullptr;
    QLineEdit* EDI_addrServer = nullptr;
    QLabel* LAB_addrServer = nullptr;
    QLineEdit* EDI_addrIO = nullptr;
    QRadioButton* RAG_modbus = nullptr;
    QRadioButton* RAG_framed = nullptr;
    QPushButton* BBT_ok = nullptr;
    QPushButton* BBT_cancel = nullptr;
    QAction* ACT_x2 = nullptr;          // "User/Password"
    QAction* ACT_displayTest = nullptr; // "Display test"
    QAction* ACT_retransmissions = nullptr;
    QAction* ACT_baseId = nullptr;
    QAction* ACT_txScan = nullptr; // "Bidirectional transmission"
    QAction* ACT_ioDefine = nullptr;

    // The dialogs the menu items open; tests answer them.
    struct Dialogs {
        std::function<std::optional<std::pair<QString, QString>>(const QString& user,
                                                                 const QString& password)>
            x2Login;
        std::function<std::optional<int>(const QString& title, const QString& prompt, int value,
                                         int min, int max)>
            number;
        std::function<std::optional<QString>(const QString& text)> ioDefine;
        std::function<void(const QString& text)> warning;
    };
    Dialogs dialogs;

    // OK: the warning, then every value written; the form closes with OK only when all were.
    void BBT_okClick();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void retranslate();
    void fill();
    void fillDevicePort(QComboBox* box, int stored);
    void applyColumns();
    void showStartColumn();
    void collect();
    void reportError(const QString& text);
    void x2Login();
    void retransmissions();
    void baseId();
    void ioDefine();

    ConsoleCore& core_;
    TimingSetup setup_;
    bool filling_ = false;
    QLabel* LAB_transponder = nullptr;
    QLabel* LAB_ant = nullptr;
    QLabel* LAB_vero = nullptr;
    QLabel* LAB_scanner = nullptr;
    QLabel* LAB_prnLinea = nullptr;
    QLabel* LAB_addrIO = nullptr;
    QLabel* LAB_protocol = nullptr;
    QButtonGroup* protocol_ = nullptr;
};

} // namespace kvltime
