#pragma once

// The station server's database data module: its settings (group `Server`), its folders, the
// message log and the local session on the race database of the configuration folder. The station
// server never creates or upgrades the database: a missing or unreadable one is shown and the
// program runs on (imports and exports then report their error).

#include "Common/db/LocalSession.h"
#include "Common/util/ProgramLog.h"
#include "Common/util/WindowMessage.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace kvlserver {

// Window messages of the main window.
constexpr int WM_SERVER_EVENT = kvl::WM_USER; // 1024
constexpr int WM_NET_LINK = kvl::WM_USER + 2; // 1026

// WM_SERVER_EVENT codes (wParam).
enum ServerEvent : quintptr {
    SessionOpened = 1,
    SessionClosed = 2,
    DataApplied = 4,
    DatabaseState = 5, // lParam 1 connected, 0 disconnected
};

class TDataB : public QObject {
    Q_OBJECT
public:
    using ErrorPresenter = std::function<void(const QString& text)>;

    explicit TDataB(QObject* parent = nullptr);
    ~TDataB() override;

    void SetErrorPresenter(ErrorPresenter presenter) { presenter_ = std::move(presenter); }
    // Shows an error box (through the presenter); the text is not logged.
    void ShowError(const QString& text) const;

    // Reads the settings, makes the folders and sets up the session (no database is opened).
    void DataBCreate();
    // Closes the database; the main window gets WM_SERVER_EVENT 5 with 0 when it was open.
    void DataBDestroy();

    // Where WM_SERVER_EVENT 5 goes; clear it before the port goes.
    void SetMainWindow(kvl::MessagePort* window) { window_ = window; }
    // Opens the race database (the first show); a failure is shown. True when it is open.
    bool OpenDatabase();
    bool databaseConnected() const { return connected_; }
    // The main thread's connection; throws kvl::Error when the database is not open.
    QSqlDatabase database();
    // Throws kvl::Error when there is no session (its set-up failed).
    kvl::LocalSession& session();

    // S_dbPath: the folder of the store `posto`.
    QString StoreFolder();

    // The setup dialog's save: the four values, the password kept apart from the settings file.
    // False, with the reason, when a value could not be written.
    bool SaveSetup(const QString& address, const QString& hostname, const QString& user,
                   const QString& password, QString* error);

    // --- message log ---
    void AddLog(int code, const QString& text) { log_.AddLog(code, text); }
    void ClearLog() { log_.ClearLog(); }
    int LogCount() const { return log_.LogCount(); }
    void SaveLog() { log_.SaveLog(); }
    void LoadLog() { log_.LoadLog(); }
    QString LogFileName() const { return log_.LogFileName(); }
    kvl::ProgramLog& log() { return log_; }

    static QString ConnectionName(); // "KorvalinLoc"

    // Settings, as read at the start.
    QString dbconfig;
    QString DBAddress = QStringLiteral("127.0.0.1"); // shown and saved, never used
    QString dynHostname;
    QString dynUser;
    QString dynPassword;
    QString dynLookupUrl; // the public-address lookup ("/ip"); empty: no address update
    QString dynUpdateUrl; // the dynamic-DNS update ("/v3/update")
    QString cafile;       // certificate authorities of the two services; empty: the system's

    QString logFolder;
    QString dbConfigFolder;

private:
    void post(qintptr connected);

    kvl::ProgramLog log_;
    ErrorPresenter presenter_;
    std::unique_ptr<kvl::LocalSession> session_;
    std::atomic<kvl::MessagePort*> window_{nullptr};
    bool connected_ = false;
};

} // namespace kvlserver
