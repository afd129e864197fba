/*
 * Turns session calls into requests to an engine server and unpacks the replies. Engine work takes
 * one path: a WireWriter gathers the arguments in the order the server reads them, work() sends
 * them over the calling thread's connection, and the reply is read field by field in the order it
 * was written. Connections come from connections_, which opens, tests and reopens them through the
 * lambdas given in the constructor. The store catalogue borrows the session and asks the server
 * through it.
 */
#include "Common/db/remote/RemoteSession.h"

#include "Common/db/DbError.h"
#include "Common/db/remote/RemoteDriver.h"
#include "Common/db/remote/RemoteStore.h"
#include "Common/util/TextUtil.h"

#include <atomic>

namespace kvl {

using remote::Op;
using remote::WireReader;
using remote::WireWriter;

namespace {

// Numbers the sessions of this process so that their connection names differ: the first gets
// kvlremote1, the next kvlremote2.
std::atomic<int> sessionIds{0};

// The server's catalogue as seen from a client: its stores can be used, not set up from here (a
// store names a folder of the server, which no client may choose).
class RemoteStoreCatalog : public StoreCatalog {
public:
    explicit RemoteStoreCatalog(RemoteSession& session) : session_(session) {}

    // One round trip per call. The server sends a count and then a name and a remote flag for each
    // store, so the two reads must keep that order; the other fields of StoreInfo keep their
    // defaults.
    QList<StoreInfo> list() const override {
        WireReader in = session_.client().request(WireWriter(Op::StoreNames));
        const quint32 n = in.u32();
        QList<StoreInfo> out;
        for (quint32 i = 0; i < n; ++i) {
            StoreInfo info;
            info.name = in.text();
            info.remote = in.boolean();
            out.append(info);
        }
        return out;
    }

    // Asks the server for the whole list anew, so the answer is current at the cost of a round
    // trip; names match without regard to case.
    std::optional<StoreInfo> find(const QString& name) const override {
        for (const StoreInfo& info : list()) {
            if (info.name.compare(name, Qt::CaseInsensitive) == 0)
                return info;
        }
        return std::nullopt;
    }

    void createLocal(const QString&, const QString&) override { refuse(); }
    void createRemote(const StoreInfo&) override { refuse(); }
    void alterLocal(const QString&, const QString&) override { refuse(); }
    void drop(const QString&) override { refuse(); }

    // The check makes an unknown name fail here instead of at the store's first use. The
    // RemoteStore opens a connection of its own later, so file copies do not occupy the session's.
    // The name is passed twice: as the store's name here and as its name on the server.
    std::unique_ptr<Store> open(const QString& name) const override {
        if (!find(name))
            throw DbError(
                DbError::Kind::NotFound,
                QStringLiteral("The store %1 does not exist on the database server").arg(name));
        return std::make_unique<RemoteStore>(name, session_.options().server, name);
    }

private:
    [[noreturn]] static void refuse() {
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("The stores of a database server are set up on the server"));
    }

    RemoteSession& session_;
};

} // namespace

// The catalogue and the open lambda keep the address of this session, so it must stay in place for
// as long as they are used.
RemoteSession::RemoteSession(Options options)
    : options_(std::move(options)), catalog_(std::make_unique<RemoteStoreCatalog>(*this)),
      connections_(QStringLiteral("kvlremote%1").arg(++sessionIds),
                   {.open = [this](const QString& qtName) { return open(qtName); },
                    .usable =
                        [](const QSqlDatabase& db) {
                            // The cast holds because open() adds these connections with the remote
                            // driver.
                            return static_cast<RemoteDriver*>(db.driver())->client().isOpen();
                        },
                    // In place, after a lost connection too: its statements are prepared again
                    // on their own.
                    .reopen =
                        [](QSqlDatabase& db) {
                            if (!db.open())
                                throw DbError::fromSql(db.lastError(),
                                                       QStringLiteral("database server"));
                        }}) {
    RegisterRemoteEngine();
}

RemoteSession::~RemoteSession() = default;

RemoteSession::Options RemoteSession::forAddress(const QString& address, const EngineLogin& login,
                                                 const QString& databaseName) {
    const ServerAddress where = SplitServerAddress(address.trimmed());
    Options o;
    o.server.host = where.hostOrIp();
    o.server.port = where.port > 0 ? quint16(where.port) : kEngineServerPort;
    o.server.login = login;
    o.server.database = databaseName;
    return o;
}

QSqlDatabase RemoteSession::open(const QString& qtName) {
    RegisterRemoteDriver();
    QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(kRemoteDriverName), qtName);
    db.setHostName(options_.server.host);
    db.setPort(options_.server.port);
    db.setDatabaseName(options_.server.database);
    db.setUserName(options_.server.login.user);
    db.setPassword(options_.server.login.password);
    db.setConnectOptions(QStringLiteral("KVL_CONNECT_TIMEOUT=%1;KVL_REPLY_TIMEOUT=%2")
                             .arg(options_.server.connectTimeoutMs)
                             .arg(options_.server.replyTimeoutMs));
    if (!db.open()) {
        // The error is read before the handle is let go. Qt wants no QSqlDatabase copy left when a
        // connection is removed, so db is emptied first; without the removal the failed connection
        // would keep its name registered.
        const DbError error = DbError::fromSql(db.lastError(), QStringLiteral("database server"));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(qtName);
        throw error;
    }
    return db;
}

StoreCatalog& RemoteSession::stores() {
    return *catalog_;
}

RemoteClient& RemoteSession::client() {
    // The local QSqlDatabase may go out of scope: Qt's registry keeps the connection and its
    // driver, so the reference holds until this thread's connection is closed or removed.
    QSqlDatabase db = database();
    return static_cast<RemoteDriver*>(db.driver())->client();
}

// Waits by engineTimeoutMs, 30 * 60 * 1000 = 1,800,000 ms unless the options say otherwise,
// instead of the time request() uses by default.
WireReader RemoteSession::work(const WireWriter& request, const RemoteClient::Progress& progress) {
    return client().request(request, options_.engineTimeoutMs, progress);
}

BackupInfo RemoteSession::backupDatabase(const QString& store, const QString& name,
                                         const QString& description) {
    WireReader in = work(WireWriter(Op::BackupCreate).text(store).text(name).text(description));
    return remote::ReadBackupInfo(in);
}

QList<BackupInfo> RemoteSession::listBackups(const QString& store) {
    WireReader in = work(WireWriter(Op::BackupList).text(store));
    const quint32 n = in.u32();
    QList<BackupInfo> out;
    for (quint32 i = 0; i < n; ++i)
        out.append(remote::ReadBackupInfo(in));
    return out;
}

void RemoteSession::restoreDatabase(const QString& store, const QString& name,
                                    bool resetPublished) {
    // The server reopens every connection to the database, this session's included.
    work(WireWriter(Op::BackupRestore).text(store).text(name).boolean(resetPublished));
}

void RemoteSession::deleteBackup(const QString& store, const QString& name) {
    work(WireWriter(Op::BackupDelete).text(store).text(name));
}

qint64 RemoteSession::exportTable(const QString& table, const QString& store,
                                  const QString& fileName) {
    return work(WireWriter(Op::TableExport).text(table).text(store).text(fileName)).i64();
}

qint64 RemoteSession::importTable(const QString& table, const QString& store,
                                  const QString& fileName, TableFileFormat format) {
    return work(WireWriter(Op::TableImport)
                    .text(table)
                    .text(store)
                    .text(fileName)
                    .u8(format == TableFileFormat::Csv ? 1 : 0))
        .i64();
}

// The server sends kind 0 with a percentage as text, 1 with a log line and 2 with a status; "40"
// becomes progress(40). A callback left empty is skipped. They run inside work(), before the three
// counts of the final reply are read.
RepairResult RemoteSession::repairDatabase(bool repair, const RepairCallbacks& callbacks) {
    WireReader in = work(WireWriter(Op::Repair).boolean(repair),
                         [&callbacks](quint8 kind, const QString& text) {
                             if (kind == 0 && callbacks.progress)
                                 callbacks.progress(text.toInt());
                             else if (kind == 1 && callbacks.log)
                                 callbacks.log(text);
                             else if (kind == 2 && callbacks.status)
                                 callbacks.status(text);
                         });
    RepairResult r;
    r.tables = in.i32();
    r.damaged = in.i32();
    r.repaired = in.i32();
    return r;
}

void RemoteSession::publishTables(const QStringList& tables) {
    work(WireWriter(Op::Publish).texts(tables));
}

void RemoteSession::unpublishDatabase() {
    work(WireWriter(Op::Unpublish));
}

QString RemoteSession::saveUpdates(const QString& store, const QString& name,
                                   const QStringList& tables) {
    return work(WireWriter(Op::SaveUpdates).text(store).text(name).texts(tables)).text();
}

UpdateLoadReport RemoteSession::loadUpdates(const QString& store) {
    // The three lists are read in the order in which the server writes them; swapping two reads
    // would raise no error, as they have the same type.
    WireReader in = work(WireWriter(Op::LoadUpdates).text(store));
    UpdateLoadReport r;
    r.applied = in.texts();
    r.skipped = in.texts();
    r.failed = in.texts();
    return r;
}

} // namespace kvl
