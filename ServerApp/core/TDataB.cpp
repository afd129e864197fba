/*
 * Reads the settings, chooses a local or a remote database session and gives out the connection
 * that race-data replies are built from. DataBCreate does this at the start; a local session is
 * also handed to an engine server for other PCs. A local database missing at the start can still
 * appear later, so CheckConnected and database() try again until connected_ is set. DataBDestroy,
 * also run by the destructor, undoes the set-up in reverse order.
 */
#include "TDataB.h"

#include "Common/db/DbError.h"
#include "Common/db/LocalSession.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/SessionChoice.h"
#include "Common/settings/Registry.h"
#include "Common/util/Paths.h"
#include "Common/util/TickCount.h"

#include <QDir>

namespace kvlsapp {

TDataB::TDataB(quint16 serverPort, QObject* parent)
    : QObject(parent), serverPortSetting_(serverPort), log_(kvl::ProgramLogFormat::relay()) {}

TDataB::~TDataB() {
    DataBDestroy();
}

QString TDataB::ConnectionName() {
    return QStringLiteral("Korvalin");
}

quint32 TDataB::TickCount() {
    return kvl::TickCount();
}

void TDataB::showError(const QString& text) {
    AddLog(0, text);
    if (presenter_)
        presenter_(text);
}

void TDataB::DataBCreate() {
    const kvl::Registry manager(QStringLiteral("Manager"));
    addrTime = manager.readString(QStringLiteral("addrTime"), QStringLiteral("127.0.0.1"));
    dbServer = manager.readString(QStringLiteral("dbServer"));
    dbconfig = manager.readString(QStringLiteral("dbconfig"));
    // The management program follows the database server only while this switch is on; the
    // relay does the same, so the two never work on different databases.
    abDBServer = kvl::Registry().readBool(QStringLiteral("abDBServer"), false);
    dataClients = kvl::Registry(QStringLiteral("Sapp"))
                      .readString(QStringLiteral("dataClients"), QStringLiteral("127.0.0.1"));
    linkClientsPerAddress =
        kvl::Registry().readInteger(QStringLiteral("linkClientsPerAddress"), linkClientsPerAddress);

    programFolder = kvl::Paths::programDir();
    logFolder = kvl::Paths::logDir();
    dbConfigFolder = dbconfig.isEmpty() ? kvl::Paths::configDir() : dbconfig;
    QDir().mkpath(dbConfigFolder);

    const kvl::SessionChoice choice = kvl::ChooseSession(dbServer, abDBServer);
    // A server name that is set but not used is emptied, so dbServer keeps a name only for a
    // remote choice.
    if (!choice.remote)
        dbServer.clear();
    try {
        // If this throws, session_ stays empty and database() throws on each later call;
        // CheckConnected makes no new attempt either.
        std::shared_ptr<kvl::Session> session =
            kvl::MakeChosenSession(choice, ConnectionName(), dbConfigFolder);
        remote_ = choice.remote;
        if (!remote_)
            startServing(session);
        session_ = std::move(session);
    } catch (const kvl::Error& e) {
        showError(e.message());
        return;
    }
    // The cast relies on a choice that is not remote giving a LocalSession.
    if (remote_ || static_cast<kvl::LocalSession&>(*session_).databaseExists()) {
        connectSession();
    } else {
        showError(QStringLiteral("The race database does not exist yet in %1: KVLManager "
                                 "creates it at its first start.")
                      .arg(QDir::toNativeSeparators(dbConfigFolder)));
    }
}

// server_ is set only after start() succeeds. When that fails, the local pointer destroys the
// server, serving() stays false and DataBCreate goes on with the session, which the server only
// shares.
void TDataB::startServing(const std::shared_ptr<kvl::Session>& session) {
    kvl::EngineServerOptions options;
    options.port = serverPortSetting_;
    options.session = session;
    auto server = std::make_unique<kvl::EngineServer>(options);
    connect(server.get(), &kvl::EngineServer::sessionEvent, this,
            [this](const QString& text) { AddLog(0, text); });
    try {
        server->start();
        server_ = std::move(server);
    } catch (const kvl::Error& e) {
        // Another program serves this PC's database already: work on the files without serving,
        // with no box (a second start is not an error).
        if (e.message().contains(QLatin1String("#505")))
            AddLog(0, QStringLiteral("Database not served from here: ") + e.message());
        else
            showError(e.message());
    }
}

bool TDataB::connectSession() {
    try {
        session_->database(ConnectionName());
        connected_ = true;
    } catch (const kvl::Error& e) {
        showError(e.message());
    }
    return connected_;
}

// Tries again for a local session only. For a remote one the result is what connectSession or
// database() left in connected_, with no new contact made here.
bool TDataB::CheckConnected() {
    if (connected_ || !session_ || remote_)
        return connected_;
    auto& local = static_cast<kvl::LocalSession&>(*session_);
    try {
        if (local.databaseExists()) {
            session_->database(ConnectionName());
            connected_ = true;
        }
    } catch (const kvl::Error&) {
        // Not yet usable: the next request says why.
    }
    return connected_;
}

QSqlDatabase TDataB::database() {
    if (!session_)
        throw kvl::Error(QStringLiteral("The race database is not open"));
    // A remote session skips this check and goes straight to the call below, so a server that was
    // out of reach at the start is tried again with each request.
    if (!remote_ && !CheckConnected())
        throw kvl::Error(QStringLiteral("The race database does not exist yet"));
    QSqlDatabase db = session_->database(ConnectionName());
    connected_ = true;
    return db;
}

bool TDataB::serving() const {
    return server_ && server_->isListening();
}

quint16 TDataB::serverPort() const {
    return serving() ? server_->serverPort() : 0;
}

int TDataB::EngineSessionCount() const {
    return server_ ? server_->sessionCount() : 0;
}

// The server goes first because it shares the session; only then is the connection closed and the
// session released. A second call finds both pointers empty, so the destructor may follow an
// explicit call.
void TDataB::DataBDestroy() {
    if (server_)
        server_->stop();
    server_.reset();
    if (session_)
        session_->closeDatabase(ConnectionName());
    session_.reset();
    connected_ = false;
}

} // namespace kvlsapp
