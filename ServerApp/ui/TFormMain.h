#pragma once

// The relay's only window: the state of the timing link and of the database, the message log
// (newest first) and the client counts. It lives in the notification area: shown for a moment at
// start, then hidden to the tray icon until a double click brings it back.

#include "ServerApp/core/MainLogic.h"

#include "Common/ui/TrayWindow.h"

class QAction;
class QFrame;
class QLabel;
class QListWidget;

namespace kvlsapp {

class TDataB;

class TFormMain : public kvl::ui::TrayWindow {
    Q_OBJECT
public:
    TFormMain(TDataB& dataB, MainLogic& logic, QWidget* parent = nullptr);
    ~TFormMain() override;

    QAction* ACT_deleteList = nullptr;

    QListWidget* listBoxMsg = nullptr;
    QFrame* PAN_time = nullptr;
    QFrame* PAN_DB = nullptr;
    QLabel* LAB_timeAddr = nullptr;
    QLabel* LAB_db = nullptr;
    QFrame* AbLED1 = nullptr;
    QFrame* AbLED2 = nullptr;
    QLabel* statusPanels[4] = {};

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void CloseWindow() override;

private:
    void refresh();
    void refreshLog();
    void placeLeds();

    TDataB& dataB_;
    MainLogic& logic_;
    bool shown_ = false;
};

} // namespace kvlsapp
