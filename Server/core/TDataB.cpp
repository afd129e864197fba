/*
 * Holds the station server's settings, message log and one local database session, and reports
 * database state to the main window. DataBCreate has to run before OpenDatabase, because it reads
 * the folder and makes the session that the latter opens. Failures in these two are shown through
 * the presenter and leave the object usable, while session(), database() and StoreFolder() throw
 * kvl::Error to their callers. DataBDestroy, which the destructor calls as well, undoes both
 * steps.
 */
#include "TDataB.h"

#include "Common/db/DbError.h"
#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/util/Paths.h"

#include <QDir>

namespace kvlserver {

namespace {

const QString Key = QStringLiteral("Server");

} // namespace

TDataB::TDataB(QObject* parent) : QObject(parent), log_(kvl::ProgramLogFormat::stationServer()) {}

TDataB::~TDataB() {
    DataBDestroy();
}

QString TDataB::ConnectionName() {
    return QStringLiteral("KorvalinLoc");
}

void TDataB::ShowError(const QString& text) const {
    // Without a presenter the text is dropped, so it has to be set before DataBCreate for a
    // failing session to be seen.
    if (presenter_)
        presenter_(text);
}

void TDataB::DataBCreate() {
    const kvl::Registry settings(Key);
    logFolder = kvl::Paths::logDir();
    QDir().mkpath(logFolder);
    dbconfig = settings.readString(QStringLiteral("dbconfig"));
    // An empty setting selects the default configuration folder.
    dbConfigFolder = dbconfig.isEmpty() ? kvl::Paths::configDir() : dbconfig;
    QDir().mkpath(dbConfigFolder);

    DBAddress = settings.readString(QStringLiteral("DBAddress"), QStringLiteral("127.0.0.1"));
    dynHostname = settings.readString(QStringLiteral("dynHostname"));
    dynUser = settings.readString(QStringLiteral("dynUser"));
    // The password comes from the secret store, the other values from the settings.
    dynPassword = kvl::SecretStore::Read(Key, QStringLiteral("dynPassword"));
    dynLookupUrl = settings.readString(QStringLiteral("dynLookupUrl"));
    dynUpdateUrl = settings.readString(QStringLiteral("dynUpdateUrl"));
    cafile = settings.readString(QStringLiteral("cafile"));

    // A local session needs no login: the database files are this user's own.
    kvl::LocalSession::Options options;
    options.configFolder = dbConfigFolder;
    try {
        // When this throws, session_ stays null and session() throws from then on, so OpenDatabase
        // shows an error of its own.
        session_ = std::make_unique<kvl::LocalSession>(options);
    } catch (const kvl::Error& e) {
        ShowError(e.message());
    }
}

void TDataB::post(qintptr connected) {
    // The pointer is loaded once, so the test and the post use the same value even if another
    // thread changes window_ in between.
    if (kvl::MessagePort* w = window_.load())
        kvl::postMessage(w, {WM_SERVER_EVENT, DatabaseState, connected, {}});
}

bool TDataB::OpenDatabase() {
    // A repeated call neither opens nor posts again.
    if (connected_)
        return true;
    try {
        // Inside the try, so a session that was never made is shown like any other failure.
        kvl::LocalSession& s = session();
        if (!s.databaseExists())
            throw kvl::Error(QStringLiteral("The race database does not exist in %1: KVLManager "
                                            "creates it at its first start.")
                                 .arg(QDir::toNativeSeparators(dbConfigFolder)));
        // Called for its effect: it opens the connection under the name that database() asks for
        // later.
        s.database(ConnectionName());
        connected_ = true;
    } catch (const kvl::Error& e) {
        ShowError(e.message());
        return false;
    }
    post(1);
    return true;
}

void TDataB::DataBDestroy() {
    // The connection is closed while its session still exists.
    if (session_)
        session_->closeDatabase(ConnectionName());
    session_.reset();
    // The flag makes the message go out once: a second call, such as the destructor's, finds it
    // false and posts nothing.
    if (connected_) {
        connected_ = false;
        post(0);
    }
}

kvl::LocalSession& TDataB::session() {
    if (!session_)
        throw kvl::Error(QStringLiteral("The database engine did not start"));
    return *session_;
}

QSqlDatabase TDataB::database() {
    if (!connected_)
        throw kvl::Error(QStringLiteral("The race database is not open"));
    return session().database(ConnectionName());
}

QString TDataB::StoreFolder() {
    kvl::LocalSession& s = session();
    const auto info = s.localStores().find(QStringLiteral("posto"));
    // A missing store and a remote one are refused alike, since the callers need a folder on this
    // machine.
    if (!info || info->remote)
        throw kvl::Error(QStringLiteral("The store posto does not exist"));
    const QString folder = s.localStores().folderOf(*info);
    if (!QDir(folder).exists())
        throw kvl::Error(QStringLiteral("The folder of the store posto does not exist: %1")
                             .arg(QDir::toNativeSeparators(folder)));
    return folder;
}

bool TDataB::SaveSetup(const QString& address, const QString& hostname, const QString& user,
                       const QString& password, QString* error) {
    kvl::Registry settings(Key);
    // The writes run in order and stop at the first that fails, so lastError() belongs to that
    // one.
    if (!settings.writeString(QStringLiteral("DBAddress"), address) ||
        !settings.writeString(QStringLiteral("dynHostname"), hostname) ||
        !settings.writeString(QStringLiteral("dynUser"), user)) {
        if (error)
            *error = settings.lastError();
        return false;
    }
    if (!kvl::SecretStore::Write(Key, QStringLiteral("dynPassword"), password, error))
        return false;
    // The members change only after all four writes succeeded, so after a failure the program goes
    // on with its earlier values.
    DBAddress = address;
    dynHostname = hostname;
    dynUser = user;
    dynPassword = password;
    return true;
}

} // namespace kvlserver
