#pragma once

// The relay's database data module: the management program's settings that the relay follows,
// its folders, the message log, and the race database: served to the site's PCs by the engine
// server of this PC, or, when the management program's settings name a database server, reached
// through that server instead. The relay never creates or upgrades the database.
//
// Start-up failures never end the program: each is shown through the presenter and logged, and
// the relay runs on without a database (race-data requests then fail).

#include "Common/db/Session.h"
#include "Common/db/remote/RemoteProtocol.h"
#include "Common/link/LinkServer.h"
#include "Common/util/ProgramLog.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace kvl {
class EngineServer;
}

namespace kvlsapp {

class TDataB : public QObject {
    Q_OBJECT
public:
    // Shows an error box; the window installs one, tests record what would be shown.
    using ErrorPresenter = std::function<void(const QString& text)>;

    // `serverPort`: where the engine server listens when this PC serves the database.
    explicit TDataB(quint16 serverPort = kvl::kEngineServerPort, QObject* parent = nullptr);
    ~TDataB() override;

    void SetErrorPresenter(ErrorPresenter presenter) { presenter_ = std::move(presenter); }

    // Reads the settings, makes the folders, starts the engine server (or the remote session)
    // and connects the session.
    void DataBCreate();
    // Stops serving and closes the session.
    void DataBDestroy();

    // The main thread's connection; throws kvl::Error when there is no database.
    QSqlDatabase database();
    // Connects a local session whose database has appeared since the start; true when connected.
    bool CheckConnected();
    bool sessionIsRemote() const { return remote_; }
    // The engine server of this PC listens; its port (0 when not serving).
    bool serving() const;
    quint16 serverPort() const;
    // Remote sessions open on the engine server now.
    int EngineSessionCount() const;

    // --- message log ---
    void AddLog(int code, const QString& text) { log_.AddLog(code, text); }
    void ClearLog() { log_.ClearLog(); }
    int LogCount() const { return log_.LogCount(); }
    void SaveLog() { log_.SaveLog(); }
    void LoadLog() { log_.LoadLog(); }
    QString LogFileName() const { return log_.LogFileName(); }
    kvl::ProgramLog& log() { return log_; }

    static quint32 TickCount();
    static QString ConnectionName(); // "Korvalin"

    // Settings, as read at the start: the management program's key, the common switch, the
    // relay's own key.
    QString addrTime = QStringLiteral("127.0.0.1");
    QString dbServer;
    QString dbconfig;
    bool abDBServer = false;
    QString dataClients = QStringLiteral("127.0.0.1"); // who may ask for race data
    int linkClientsPerAddress = kvl::LinkServerConfig().maxClientsPerAddress; // on 5132

    // Folders.
    QString programFolder;
    QString logFolder;
    QString dbConfigFolder;

private:
    void showError(const QString& text);
    void startServing(const std::shared_ptr<kvl::Session>& session);
    bool connectSession();

    quint16 serverPortSetting_;
    kvl::ProgramLog log_;
    ErrorPresenter presenter_;
    std::shared_ptr<kvl::Session> session_;
    std::unique_ptr<kvl::EngineServer> server_;
    bool remote_ = false;
    bool connected_ = false;
};

} // namespace kvlsapp
