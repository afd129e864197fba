/*
 * Makes, lists, restores and deletes backups of a SQLite database as files in a store. A backup
 * copies the source's pages into a temporary file, trims it if asked, adds a record table, checks
 * the result and hands it to the store. A restore goes the other way: the file is copied out,
 * checked and adjusted in a temporary folder, and its pages replace the target's as the last step.
 * Failures are thrown as DbError.
 */
#include "Backup.h"

#include "DbError.h"
#include "LocalSession.h"
#include "Schema.h"
#include "Script.h"
#include "SqlFunctions.h"
#include "UpdateFiles.h"

#include <QAtomicInteger>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace kvl {

namespace {

// Copies every page of `from` into `to` in one step (one snapshot of the source, one
// transaction on the destination); a busy database is waited for, as the busy time-out would.
void copyPages(sqlite3* to, sqlite3* from, const QString& what) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    // The backup call leaves its error in the destination connection, so the code is read from
    // `to` even when `from` is the cause.
    if (!b)
        throw DbError::fromSqlite(to, sqlite3_errcode(to), what);
    int rc = SQLITE_OK;
    // Step -1 asks for the remaining pages in one go. After busy or locked the same backup object
    // may be stepped again; any other result ends the loop. Three refusals sleep 3 x 50 = 150 ms,
    // on top of any time-out of the connections.
    for (int attempt = 0; attempt < 3; ++attempt) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(50);
    }
    // Finish runs before either result is looked at, so the backup object is released on the
    // failing paths too and an incomplete copy is rolled back on the destination.
    const int finish = sqlite3_backup_finish(b);
    // A copy given up as busy or locked shows up here alone: SQLite does not count these as errors
    // of the backup, and finish then returns SQLITE_OK.
    if (rc != SQLITE_DONE)
        throw DbError(DbError::kindOfSqliteCode(rc), QString::fromUtf8(sqlite3_errstr(rc)) +
                                                         QStringLiteral(" (") + what +
                                                         QLatin1Char(')'));
    if (finish != SQLITE_OK)
        throw DbError::fromSqlite(to, finish, what);
}

BackupInfo readInfo(const QSqlDatabase& db) {
    BackupInfo info;
    // Asking sqlite_master first turns a file without the record table into a BadInput error,
    // where the SELECT below would fail with an SQL error.
    if (!Value(db,
               QStringLiteral(
                   "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kvl_backup_info'"))
             .isValid())
        throw DbError(DbError::Kind::BadInput, QStringLiteral("not a backup"));
    QSqlQuery q =
        Exec(db, QStringLiteral("SELECT name, description, created FROM kvl_backup_info"));
    if (!q.next())
        throw DbError(DbError::Kind::BadInput, QStringLiteral("not a backup"));
    info.name = q.value(0).toString();
    info.description = q.value(1).toString();
    info.created = QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs);
    return info;
}

// A file can carry the backup record and still not be a race database (an empty database, one of
// another program): restoring it would leave no tables behind. The table versions that every
// database made by the schema script records must be there, with the version of the structure,
// and every table they name.
void checkRaceDatabase(const QSqlDatabase& db, const QString& what) {
    const auto refuse = [&](const QString& why) {
        return DbError(DbError::Kind::BadInput,
                       QStringLiteral("%1 is not a race database: %2").arg(what, why));
    };
    // A backup of some tables only (BackupTables) would replace the whole database by them.
    if (Value(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                                 "'kvl_backup_tables'"))
            .isValid())
        throw refuse(QStringLiteral("it holds only some of its tables"));
    if (TableVersion(db, QStringLiteral("nomi")) <= 0)
        throw refuse(QStringLiteral("the version of its structure cannot be read"));
    const QStringList tables = UserTables(db);
    QSqlQuery q = Exec(db, QStringLiteral("SELECT name FROM kvl_tables ORDER BY name"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!tables.contains(name, Qt::CaseInsensitive))
            throw refuse(QStringLiteral("its table %1 is missing").arg(name));
    }
}

// quick_check answers "ok" or the problems it found. Unlike integrity_check, it does not compare
// the indexes with their tables.
void checkIntact(const QSqlDatabase& db, const QString& what) {
    const QString r = Value(db, QStringLiteral("PRAGMA quick_check")).toString();
    if (r != QLatin1String("ok"))
        throw DbError(DbError::Kind::BadInput, QStringLiteral("%1 is damaged: %2").arg(what, r));
}

} // namespace

QString BackupFileExtension() {
    return QStringLiteral(".kvlbk");
}

// The largest unit comes first, so names sorted as text are also sorted by time; the resolution is
// one second.
QString NewBackupName() {
    return QStringLiteral("KVL_") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

namespace {

// A backup file of the whole database of `source`, first given to `trim` (in one transaction)
// when it keeps only a part, then into the store.
BackupInfo makeBackup(const QSqlDatabase& source, Store& store, const QString& name,
                      const QString& description,
                      const std::function<void(const QSqlDatabase&)>& trim) {
    const QString fileName = name + BackupFileExtension();
    CheckStoreFileName(fileName);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw DbError(DbError::Kind::Other, QStringLiteral("No temporary folder for the backup"));
    const QString file = tmp.filePath(fileName);
    BackupInfo info;
    info.name = name;
    info.description = description;
    info.created = QDateTime::currentDateTime();
    info.store = store.name();
    {
        PrivateConnection copy(file);
        copyPages(SqliteHandle(copy.db()), SqliteHandle(source),
                  QStringLiteral("backup %1").arg(name));
        // One self-contained file: no write-ahead log beside it.
        Exec(copy.db(), QStringLiteral("PRAGMA journal_mode = DELETE"));
        Transaction t(copy.db());
        if (trim)
            trim(copy.db());
        // Made after the trim, so that `trim` sees the source's tables and nothing added here.
        // Both are committed together.
        Exec(copy.db(),
             QStringLiteral(
                 "CREATE TABLE kvl_backup_info (name TEXT, description TEXT, created TEXT)"));
        Exec(copy.db(), QStringLiteral("INSERT INTO kvl_backup_info VALUES (:n, :d, :c)"),
             {{QStringLiteral("n"), name},
              {QStringLiteral("d"), description},
              {QStringLiteral("c"), info.created.toString(Qt::ISODateWithMs)}});
        t.commit();
        // Dropped tables leave free pages in the file, and VACUUM rebuilds it without them. SQLite
        // refuses VACUUM inside a transaction, hence after the commit. A full backup drops nothing
        // and skips it.
        if (trim)
            Exec(copy.db(), QStringLiteral("VACUUM"));
        checkIntact(copy.db(), QStringLiteral("the new backup"));
    }
    store.copyIn(file, fileName);
    return info;
}

// Reads the whole result into a list, so that no SELECT is still open when the caller drops
// tables: SQLite refuses DROP TABLE while a statement is reading on the same connection.
QStringList names(const QSqlDatabase& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = Exec(db, sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

BackupInfo BackupDatabase(const QSqlDatabase& source, Store& store, const QString& name,
                          const QString& description) {
    return makeBackup(source, store, name, description, {});
}

BackupInfo BackupTables(const QSqlDatabase& source, Store& store, const QString& name,
                        const QString& description, const QStringList& tables) {
    const QStringList present = UserTables(source);
    for (const QString& table : tables)
        if (!present.contains(table, Qt::CaseInsensitive))
            throw DbError(DbError::Kind::NotFound,
                          QStringLiteral("Backup %1: no table %2").arg(name, table));
    // The whole database in one snapshot, then everything but the named tables taken out: the
    // rows of the tables kept agree with each other as they did in the source.
    return makeBackup(source, store, name, description, [&](const QSqlDatabase& copy) {
        const auto named = [&](const QString& table) {
            return tables.contains(table, Qt::CaseInsensitive);
        };
        // Views go first, since one may read a table that is about to be dropped.
        for (const QString& view :
             names(copy, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")))
            Exec(copy, QStringLiteral("DROP VIEW \"%1\"").arg(view));
        for (const QString& table : UserTables(copy))
            if (!named(table))
                Exec(copy, QStringLiteral("DROP TABLE \"%1\"").arg(table));
        for (const QString& table : names(copy, QStringLiteral("SELECT name FROM kvl_tables")))
            if (!named(table))
                Exec(copy, QStringLiteral("DELETE FROM kvl_tables WHERE name = :n"),
                     {{QStringLiteral("n"), table}});
        // Marks the file as partial: checkRaceDatabase refuses a file holding this table, so
        // RestoreDatabase rejects it and ListBackups shows it as not readable.
        Exec(copy, QStringLiteral("CREATE TABLE kvl_backup_tables (name TEXT)"));
        for (const QString& table : tables)
            Exec(copy, QStringLiteral("INSERT INTO kvl_backup_tables VALUES (:n)"),
                 {{QStringLiteral("n"), table}});
    });
}

QList<BackupInfo> ListBackups(const Store& store) {
    QList<BackupInfo> out;
    QTemporaryDir tmp;
    for (const StoreFile& f : store.files(QStringLiteral("*") + BackupFileExtension())) {
        // Starts from what the store knows, so a file that cannot be opened is still listed. The
        // name is taken from the file, not from the record inside, because restore and delete find
        // the file by it: heats.kvlbk has 11 characters, less 6 leaves heats.
        BackupInfo info;
        info.name = f.name.left(f.name.size() - BackupFileExtension().size());
        info.store = store.name();
        info.created = f.modified;
        try {
            QString path = store.localFolder().isEmpty()
                               ? QString()
                               : QDir(store.localFolder()).filePath(f.name);
            if (path.isEmpty()) {
                path = tmp.filePath(f.name);
                store.copyOut(f.name, path);
            }
            PrivateConnection db(path, 10000, true);
            const BackupInfo stored = readInfo(db.db());
            checkRaceDatabase(db.db(), f.name);
            info.description = stored.description;
            if (stored.created.isValid())
                info.created = stored.created;
        } catch (const Error&) {
            // One bad file does not end the listing; it keeps the store's time and has no
            // description.
            info.readable = false;
        }
        out.append(info);
    }
    std::sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) {
        if (a.created != b.created)
            return a.created > b.created;
        return a.name > b.name;
    });
    return out;
}

void RestoreDatabase(const QSqlDatabase& target, const Store& store, const QString& name,
                     bool resetPublished) {
    const QString fileName = name + BackupFileExtension();
    CheckStoreFileName(fileName);
    if (!store.contains(fileName))
        throw DbError(
            DbError::Kind::NotFound,
            QStringLiteral("Backup \"%1\" not found in store %2").arg(name, store.name()));
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw DbError(DbError::Kind::Other, QStringLiteral("No temporary folder for the restore"));
    const QString file = tmp.filePath(fileName);
    store.copyOut(fileName, file);
    PrivateConnection copy(file);
    // Everything that can fail is checked on the copy, before the live database is touched.
    const QString what = QStringLiteral("Backup \"%1\"").arg(name);
    checkIntact(copy.db(), what);
    // Called for its check alone: it throws when the record table is missing or empty.
    readInfo(copy.db());
    checkRaceDatabase(copy.db(), what);
    // The record belongs to the file and must not reach the live database, which receives this
    // copy page for page. Changes to the copy therefore have to come before copyPages.
    Exec(copy.db(), QStringLiteral("DROP TABLE kvl_backup_info"));
    if (resetPublished)
        UnpublishDatabase(copy.db());
    copyPages(SqliteHandle(target), SqliteHandle(copy.db()),
              QStringLiteral("restore %1").arg(name));
}

void DeleteBackup(Store& store, const QString& name) {
    const QString fileName = name + BackupFileExtension();
    CheckStoreFileName(fileName);
    store.remove(fileName);
}

} // namespace kvl
