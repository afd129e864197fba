#pragma once

// The publisher's window "KVL Web": the lamps of the timing link and of the database with their
// addresses, the message log, the status bar with the message count, the FTP page's remote name
// and the two activity LEDs (race data, lap data). It lives in the notification area when
// minimised; its tray icon "KVLWeb" is there from the start.

#include "Web/data/MainLogic.h"

#include "Common/ui/TrayWindow.h"

#include <QTimer>

class QAction;
class QFrame;
class QLabel;
class QListWidget;

namespace kvlweb {

class TDataB;
class TFormSetup;

class TFormMain : public kvl::ui::TrayWindow, public MainPrompts {
    Q_OBJECT
public:
    TFormMain(TDataB& dataB, TFormSetup& setup, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The logic is made by the program after the window (it asks the window's prompts).
    void SetLogic(MainLogic* logic);

    QAction* ACT_setup = nullptr;
    QAction* ACT_deleteList = nullptr;

    QFrame* PAN_time = nullptr;
    QFrame* PAN_DB = nullptr;
    QFrame* PAN_T2R = nullptr;
    QLabel* LAB_addrTime = nullptr;
    QLabel* LAB_addrDB = nullptr;
    QLabel* LAB_addrT2R = nullptr;
    QLabel* LAB_raceUpload = nullptr; // hidden: the durations of the last uploads, in ms
    QLabel* LAB_driversUpload = nullptr;
    QListWidget* listBoxMsg = nullptr;
    QLabel* statusPanels[4] = {};
    QFrame* AbLED1 = nullptr;
    QFrame* AbLED2 = nullptr;
    QTimer TimerMain;
    QTimer TIM_dataNet;

    // 0 race, 1 drivers.
    void SetUploadDuration(int which, const QString& text);

    // MainPrompts
    bool ConfirmShutdown(const QString& text) override;
    bool RunSetup() override;
    void Warning(const QString& text) override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool CloseQuery() override;
    void CloseWindow() override;

private:
    void refresh();
    void refreshLog();
    void placeLeds();

    TDataB& dataB_;
    TFormSetup& setup_;
    MainLogic* logic_ = nullptr;
    bool started_ = false; // the first show starts the timing link's timer
};

} // namespace kvlweb
