#pragma once

// The relay's only window: the state of the timing link and of the database, the message log
// (newest first) and the client counts. It lives in the notification area: shown for a moment at
// start, then hidden to the tray icon until a double click brings it back. Where the desktop has
// no notification area the window minimises instead of hiding, so it can always be found.

#include "ServerApp/core/MainLogic.h"

#include <QMainWindow>
#include <QTimer>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QSystemTrayIcon;

namespace kvlsapp {

class TDataB;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    TFormMain(TDataB& dataB, MainLogic& logic, QWidget* parent = nullptr);
    ~TFormMain() override;

    QAction* ACT_exit = nullptr;
    QAction* ACT_deleteList = nullptr;
    QAction* ACT_show = nullptr;

    // For tests and the tray: hides to the tray (or minimises without one).
    void HideToTray();
    bool trayShown() const;

    QListWidget* listBoxMsg = nullptr;
    QFrame* PAN_time = nullptr;
    QFrame* PAN_DB = nullptr;
    QLabel* LAB_timeAddr = nullptr;
    QLabel* LAB_db = nullptr;
    QFrame* AbLED1 = nullptr;
    QFrame* AbLED2 = nullptr;
    QLabel* statusPanels[4] = {};

signals:
    // The window closed: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    void refreshLog();
    void placeLeds();

    TDataB& dataB_;
    MainLogic& logic_;
    QSystemTrayIcon* trayIcon = nullptr;
    QTimer TimerHide;
    bool shown_ = false;
    bool closing_ = false;
};

} // namespace kvlsapp
