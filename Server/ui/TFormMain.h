#pragma once

// The station server's window: the state of the database, of the data link and of the public
// address, the message log (newest first), the open sessions of the data link, and the menu of
// the setup dialog and the exchange files. It lives in the notification area: 5 s after each
// activation it hides to the tray icon "KVL Server".

#include "Server/core/MainLogic.h"

#include "Common/ui/TrayWindow.h"

class QAction;
class QFrame;
class QLabel;
class QListWidget;

namespace kvlserver {

class TDataB;
class TFormSetup;

class TFormMain : public kvl::ui::TrayWindow, public MainPrompts {
    Q_OBJECT
public:
    static constexpr int HideDelayMs = 5000;

    TFormMain(TDataB& dataB, TFormSetup& setup, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The logic is made by the program after the window (it asks the window's prompts).
    void SetLogic(MainLogic* logic);

    QAction* ACT_setup = nullptr;
    QAction* ACT_deleteList = nullptr;
    QAction* ACT_importa = nullptr;
    QAction* ACT_esporta = nullptr;

    QFrame* PAN_db = nullptr;
    QFrame* PAN_dsS = nullptr;
    QFrame* PAN_ip = nullptr;
    QLabel* LAB_dbAddr = nullptr;
    QLabel* LAB_DScount = nullptr;
    QLabel* LAB_ip = nullptr;
    QListWidget* LBX_msg = nullptr;
    QListWidget* LST_connessioni = nullptr;
    QLabel* statusPanels[3] = {};

    // MainPrompts: modal boxes and dialogs.
    QString OpenFileName(const QString& title, const QString& filter,
                         const QString& defaultSuffix) override;
    QString SaveFileName(const QString& title, const QString& filter,
                         const QString& defaultSuffix) override;
    void Information(const QString& text) override;
    void Error(const QString& text) override;
    bool ConfirmShutdown(const QString& text) override;
    bool RunSetup() override;
    void Warning(const QString& text) override;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool CloseQuery() override;
    void CloseWindow() override;

private:
    void refresh();
    void refreshLog();

    TDataB& dataB_;
    TFormSetup& setup_;
    MainLogic* logic_ = nullptr;
};

} // namespace kvlserver
