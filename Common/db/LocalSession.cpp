#include "LocalSession.h"

#include "DbError.h"
#include "Script.h"
#include "SqlFunctions.h"

#include "Common/util/Paths.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

namespace kvl {

namespace {

QAtomicInteger<quint64> nextSessionId{1};

void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError(), sql);
}

} // namespace

LocalSession::LocalSession() : LocalSession(Options{}) {}

LocalSession::LocalSession(Options options) : options_(std::move(options)) {
    if (options_.configFolder.isEmpty())
        options_.configFolder = Paths::configDir();
    QDir().mkpath(options_.configFolder);
    catalog_ = std::make_unique<LocalStoreCatalog>(options_.configFolder);
    id_ = QStringLiteral("kvl%1").arg(nextSessionId.fetchAndAddRelaxed(1));
}

LocalSession::~LocalSession() {
    QList<Entry> all;
    {
        QMutexLocker lock(&mutex_);
        all = entries_.values();
        entries_.clear();
    }
    for (const Entry& e : all) {
        {
            QSqlDatabase db = QSqlDatabase::database(e.qtName, false);
            if (db.isOpen() && e.thread == QThread::currentThread())
                db.close();
        }
        QSqlDatabase::removeDatabase(e.qtName);
    }
}

QString LocalSession::databaseFile() const {
    return QDir::cleanPath(options_.configFolder + QLatin1Char('/') + options_.databaseName +
                           QStringLiteral(".db"));
}

bool LocalSession::databaseExists() const {
    if (!QFileInfo(databaseFile()).isFile())
        return false;
    try {
        PrivateConnection probe(databaseFile(), options_.busyTimeoutMs, true);
        return Value(
                   probe.db(),
                   QStringLiteral(
                       "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kvl_tables'"))
            .isValid();
    } catch (const Error&) {
        return false;
    }
}

QString LocalSession::key(QThread* thread, const QString& connectionName) const {
    return QString::number(quintptr(thread)) + QLatin1Char('/') + connectionName;
}

void LocalSession::configureConnection(QSqlDatabase& db) {
    RegisterSqlFunctions(SqliteHandle(db));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        throw DbError::fromSql(q.lastError(), QStringLiteral("journal mode"));
    exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
    exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
}

namespace {

// Opens a QSQLITE connection; on failure nothing of it is left behind.
QSqlDatabase openRaw(const QString& file, const QString& connectionName, const QString& options,
                     bool configure) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions(options);
    try {
        if (!db.open())
            throw DbError::fromSql(db.lastError(), file);
        if (configure)
            LocalSession::configureConnection(db);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

} // namespace

QSqlDatabase LocalSession::openFile(const QString& file, const QString& connectionName,
                                    int busyTimeoutMs) {
    return openRaw(file, connectionName,
                   QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs), true);
}

QSqlDatabase LocalSession::database(const QString& connectionName) {
    QThread* thread = QThread::currentThread();
    const QString k = key(thread, connectionName);
    QString qtName;
    bool stale = false;
    bool firstOfThread = false;
    quint64 generation = 0;
    {
        QMutexLocker lock(&mutex_);
        generation = generation_;
        auto it = entries_.find(k);
        if (it != entries_.end()) {
            qtName = it->qtName;
            stale = it->generation != generation_;
        } else {
            firstOfThread = true;
            for (const Entry& e : std::as_const(entries_))
                if (e.thread == thread)
                    firstOfThread = false;
        }
    }
    if (!qtName.isEmpty() && !stale) {
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        if (db.isOpen())
            return db;
    }
    if (!qtName.isEmpty()) {
        {
            QSqlDatabase old = QSqlDatabase::database(qtName, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(qtName);
        QMutexLocker lock(&mutex_);
        entries_.remove(k);
    }
    qtName = QStringLiteral("%1:%2:%3").arg(id_, connectionName).arg(quintptr(thread));
    QSqlDatabase db = openFile(databaseFile(), qtName, options_.busyTimeoutMs);
    {
        QMutexLocker lock(&mutex_);
        entries_.insert(k, Entry{qtName, thread, generation});
    }
    if (firstOfThread) {
        // A thread that ends takes its connections with it.
        QObject::connect(
            thread, &QThread::finished, &guard_, [this, thread] { closeThread(thread); },
            Qt::DirectConnection);
    }
    return db;
}

void LocalSession::closeThread(QThread* thread) {
    QList<QString> names;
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
        {
            QSqlDatabase db = QSqlDatabase::database(n, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(n);
    }
}

void LocalSession::closeDatabase(const QString& connectionName) {
    const QString k = key(QThread::currentThread(), connectionName);
    QString qtName;
    {
        QMutexLocker lock(&mutex_);
        auto it = entries_.find(k);
        if (it == entries_.end())
            return;
        qtName = it->qtName;
        entries_.erase(it);
    }
    {
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(qtName);
}

PrivateConnection::PrivateConnection(const QString& file, int busyTimeoutMs, bool readOnly)
    : name_(QStringLiteral("kvl_private_%1").arg(nextSessionId.fetchAndAddRelaxed(1))) {
    const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    db_ = readOnly ? openRaw(file, name_, options + QStringLiteral(";QSQLITE_OPEN_READONLY"), false)
                   : openRaw(file, name_, options, true);
}

PrivateConnection::~PrivateConnection() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

void LocalSession::reopenAll() {
    QMutexLocker lock(&mutex_);
    ++generation_;
}

// ---- Engine work. Each runs on a private connection of its own, so that it never finds the
// calling thread's connection inside a transaction or holding statements open.

namespace {

QString fileInStore(const Store& store, const QString& fileName, QTemporaryDir& tmp) {
    CheckStoreFileName(fileName);
    const QString path = tmp.filePath(fileName);
    store.copyOut(fileName, path);
    return path;
}

} // namespace

BackupInfo LocalSession::backupDatabase(const QString& store, const QString& name,
                                        const QString& description) {
    auto s = catalog_->open(store);
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    return BackupDatabase(w.db(), *s, name, description);
}

QList<BackupInfo> LocalSession::listBackups(const QString& store) {
    return ListBackups(*catalog_->open(store));
}

void LocalSession::restoreDatabase(const QString& store, const QString& name, bool resetPublished) {
    auto s = catalog_->open(store);
    {
        PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
        RestoreDatabase(w.db(), *s, name, resetPublished);
    }
    reopenAll();
}

void LocalSession::deleteBackup(const QString& store, const QString& name) {
    DeleteBackup(*catalog_->open(store), name);
}

qint64 LocalSession::exportTable(const QString& table, const QString& store,
                                 const QString& fileName) {
    CheckStoreFileName(fileName);
    auto s = catalog_->open(store);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(fileName);
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    const qint64 rows = ExportTableXml(w.db(), table, path);
    s->copyIn(path, fileName);
    return rows;
}

qint64 LocalSession::importTable(const QString& table, const QString& store,
                                 const QString& fileName, TableFileFormat format) {
    auto s = catalog_->open(store);
    QTemporaryDir tmp;
    const QString path = fileInStore(*s, fileName, tmp);
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    return ImportTable(w.db(), table, path, format);
}

RepairResult LocalSession::repairDatabase(bool repair, const RepairCallbacks& callbacks) {
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    return RepairDatabase(w.db(), options_.databaseName, repair, callbacks);
}

void LocalSession::publishTables(const QStringList& tables) {
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    PublishTables(w.db(), tables);
}

void LocalSession::unpublishDatabase() {
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    UnpublishDatabase(w.db());
}

QString LocalSession::saveUpdates(const QString& store, const QString& name,
                                  const QStringList& tables) {
    auto s = catalog_->open(store);
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    return SaveUpdates(w.db(), *s, name, tables);
}

UpdateLoadReport LocalSession::loadUpdates(const QString& store) {
    auto s = catalog_->open(store);
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    return LoadUpdates(w.db(), *s);
}

} // namespace kvl
