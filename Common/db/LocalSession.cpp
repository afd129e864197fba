/*
 * Gives the program its connections to one SQLite file and runs engine work such as backup, import
 * and repair on that file. Shared connections come from connections_, which calls back into
 * openFile; work on the database itself opens a PrivateConnection that lives for one call. Both
 * paths meet in openRaw, which opens and hardens a connection and, unless it is a read-only one,
 * configures it. Stores are reached through catalog_.
 */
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

#include <sqlite3.h>

namespace kvl {

namespace {

// Shared by sessions and private connections. Qt finds a connection by its name and replaces it
// when the same name is added again, so a number must not be handed out twice in a process. Only
// uniqueness counts, so a relaxed increment is enough.
QAtomicInteger<quint64> nextSessionId{1};

void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError(), sql);
}

} // namespace

LocalSession::LocalSession() : LocalSession(Options{}) {}

LocalSession::LocalSession(Options options)
    : options_(std::move(options)),
      connections_(QStringLiteral("kvl%1").arg(nextSessionId.fetchAndAddRelaxed(1)),
                   {.open = [this](const QString& qtName) {
                       // Reads options_ at each call, so a call made after the constructor has run
                       // sees the default folder filled in below. It holds this, which is one
                       // reason the session must not be copied or moved.
                       return openFile(databaseFile(), qtName, options_.busyTimeoutMs);
                   }}) {
    if (options_.configFolder.isEmpty())
        options_.configFolder = Paths::configDir();
    QDir().mkpath(options_.configFolder);
    // The folder has to be settled and created by now, because the catalog is built on it.
    catalog_ = std::make_unique<LocalStoreCatalog>(options_.configFolder);
}

LocalSession::~LocalSession() = default;

QString LocalSession::databaseFile() const {
    return QDir::cleanPath(options_.configFolder + QLatin1Char('/') + options_.databaseName +
                           QStringLiteral(".db"));
}

bool LocalSession::databaseExists() const {
    if (!QFileInfo(databaseFile()).isFile())
        return false;
    // A file that cannot be opened or queried counts as no database: the Error ends here as false.
    // The probe is read-only, so asking does not switch a foreign file to WAL.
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

void LocalSession::configureConnection(QSqlDatabase& db) {
    RegisterSqlFunctions(SqliteHandle(db));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        throw DbError::fromSql(q.lastError(), QStringLiteral("journal mode"));
    exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
    // With enforcement on, the DROP TABLE of a table rebuild would first delete the table's rows,
    // which could cascade into other tables or fail.
    exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
}

namespace {

// SQL must never be able to corrupt the file on purpose (writable schema and the like), to make
// the full-text engine call a function at an address it was given, or to load a library.
void harden(sqlite3* handle) {
    const int settings[][2] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
    };
    for (const auto& [option, value] : settings) {
        // The last argument is null because the resulting state is not read back. An SQLite build
        // that does not know an option returns an error here, and the connection is then refused.
        const int rc = sqlite3_db_config(handle, option, value, nullptr);
        if (rc != SQLITE_OK)
            throw DbError::fromSqlite(handle, rc, QStringLiteral("connection settings"));
    }
}

// Opens a QSQLITE connection; on failure nothing of it is left behind.
QSqlDatabase openRaw(const QString& file, const QString& connectionName, const QString& options,
                     bool configure) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions(options);
    // Qt wants no QSqlDatabase object to refer to a connection when it is removed, so db is closed
    // and emptied before its name goes.
    const auto forget = [&] {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    };
    try {
        if (!db.open())
            throw DbError::fromSql(db.lastError(), file);
        // Also a connection that only looks at a file: a file from outside may hold views or
        // triggers written to do harm.
        harden(SqliteHandle(db));
        if (configure)
            LocalSession::configureConnection(db);
    } catch (const DbError& e) {
        forget();
        // A damaged, foreign or read-only file is only found here: say which file it is.
        if (e.message().contains(file))
            throw;
        // The kind is passed on, so a busy file still counts as Busy; its code is already in the
        // message and is not added twice.
        throw DbError(e.kind(), e.message() + QStringLiteral(" - ") + file);
    } catch (...) {
        forget();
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

PrivateConnection::PrivateConnection(const QString& file, int busyTimeoutMs, bool readOnly)
    : name_(QStringLiteral("kvl_private_%1").arg(nextSessionId.fetchAndAddRelaxed(1))) {
    const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    // If openRaw throws, the destructor does not run, but openRaw has already removed the name.
    // The read-only form skips configureConnection, so the engine's SQL functions are not
    // registered on it.
    db_ = readOnly ? openRaw(file, name_, options + QStringLiteral(";QSQLITE_OPEN_READONLY"), false)
                   : openRaw(file, name_, options, true);
}

PrivateConnection::~PrivateConnection() {
    // The same order as in openRaw's clean-up. Queries made on db() must be gone by now, because
    // they keep the connection in use.
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

// ---- Engine work. Each runs on a private connection of its own, so that it never finds the
// calling thread's connection inside a transaction or holding statements open.

namespace {

// The name is checked before it becomes part of a path. The returned file lives only as long as
// tmp, which the caller owns.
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
        // The block ends the private connection before the session's own connections are reopened
        // on the restored contents.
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
    // The table is written to a temporary file and copied into the store only once the export has
    // returned, so an exception on the way leaves no half-written file in the store.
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
    // The copy is finished before the connection is opened, so a slow store does not keep the
    // database open.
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
    // Declared after s, so it is destroyed first: the connection is closed before the store object
    // goes.
    PrivateConnection w(databaseFile(), options_.busyTimeoutMs);
    return LoadUpdates(w.db(), *s);
}

} // namespace kvl
