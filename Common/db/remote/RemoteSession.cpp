#include "Common/db/remote/RemoteSession.h"

#include "Common/db/DbError.h"
#include "Common/db/remote/RemoteDriver.h"
#include "Common/db/remote/RemoteStore.h"
#include "Common/util/TextUtil.h"

#include <QThread>

#include <atomic>

namespace kvl {

using remote::Op;
using remote::WireReader;
using remote::WireWriter;

namespace {

std::atomic<int> sessionIds{0};

// The server's catalogue as seen from a client: its stores can be used, not set up from here (a
// store names a folder of the server, which no client may choose).
class RemoteStoreCatalog : public StoreCatalog {
public:
    explicit RemoteStoreCatalog(RemoteSession& session) : session_(session) {}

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

RemoteSession::RemoteSession(Options options)
    : options_(std::move(options)), id_(QStringLiteral("kvlremote%1").arg(++sessionIds)),
      catalog_(std::make_unique<RemoteStoreCatalog>(*this)) {
    RegisterRemoteEngine();
}

RemoteSession::~RemoteSession() {
    QList<Entry> all;
    {
        QMutexLocker lock(&mutex_);
        all = entries_.values();
        entries_.clear();
    }
    for (const Entry& e : all) {
        if (e.thread == QThread::currentThread())
            QSqlDatabase::database(e.qtName, false).close();
        QSqlDatabase::removeDatabase(e.qtName);
    }
}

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

QSqlDatabase RemoteSession::database(const QString& connectionName) {
    QThread* thread = QThread::currentThread();
    const QString key = QString::number(quintptr(thread)) + u'/' + connectionName;
    Entry entry;
    bool known = false;
    bool firstOfThread = true;
    quint64 generation = 0;
    {
        QMutexLocker lock(&mutex_);
        generation = generation_;
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
            if (it->thread == thread)
                firstOfThread = false;
        }
        if (auto it = entries_.constFind(key); it != entries_.cend()) {
            entry = *it;
            known = true;
        }
    }
    if (known) {
        QSqlDatabase db = QSqlDatabase::database(entry.qtName, false);
        const bool connected =
            db.isOpen() && static_cast<RemoteDriver*>(db.driver())->client().isOpen();
        if (entry.generation == generation && connected)
            return db;
        // Reopened on the same QtSql connection (after a lost connection too): its statements
        // are prepared again on their own.
        db.close();
        if (!db.open())
            throw DbError::fromSql(db.lastError(), QStringLiteral("database server"));
        QMutexLocker lock(&mutex_);
        entries_[key].generation = generation;
        return db;
    }
    const QString qtName =
        QStringLiteral("%1:%2:%3").arg(id_, connectionName).arg(quintptr(thread));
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
        const DbError error = DbError::fromSql(db.lastError(), QStringLiteral("database server"));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(qtName);
        throw error;
    }
    {
        QMutexLocker lock(&mutex_);
        entries_.insert(key, Entry{qtName, thread, generation});
    }
    if (firstOfThread) {
        // A thread that ends takes its connections with it.
        QObject::connect(
            thread, &QThread::finished, &guard_, [this, thread] { closeThread(thread); },
            Qt::DirectConnection);
    }
    return db;
}

void RemoteSession::closeThread(QThread* thread) {
    QStringList names;
    {
        QMutexLocker lock(&mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->thread == thread) {
                names.append(it->qtName);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const QString& n : names) {
        QSqlDatabase::database(n, false).close();
        QSqlDatabase::removeDatabase(n);
    }
}

void RemoteSession::closeDatabase(const QString& connectionName) {
    const QString key = QString::number(quintptr(QThread::currentThread())) + u'/' + connectionName;
    QString qtName;
    {
        QMutexLocker lock(&mutex_);
        const auto it = entries_.find(key);
        if (it == entries_.end())
            return;
        qtName = it->qtName;
        entries_.erase(it);
    }
    QSqlDatabase::database(qtName, false).close();
    QSqlDatabase::removeDatabase(qtName);
}

void RemoteSession::reopenAll() {
    QMutexLocker lock(&mutex_);
    ++generation_;
}

StoreCatalog& RemoteSession::stores() {
    return *catalog_;
}

RemoteClient& RemoteSession::client() {
    QSqlDatabase db = database();
    return static_cast<RemoteDriver*>(db.driver())->client();
}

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
    WireReader in = work(WireWriter(Op::LoadUpdates).text(store));
    UpdateLoadReport r;
    r.applied = in.texts();
    r.skipped = in.texts();
    r.failed = in.texts();
    return r;
}

} // namespace kvl
