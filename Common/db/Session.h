#pragma once

// A session reaches one database of the engine: locally (the SQLite file in this process,
// LocalSession) or through an engine server (the remote layer). Either way a program gets a
// QSqlDatabase for the calling thread and writes its queries once.
//
// Threads: QtSql connections belong to the thread that opened them. database() opens one
// connection per thread and connection name, on first use; a thread that ends has its
// connections closed. reopenAll() (after a restore) makes every thread's connection close and
// reopen at its next database() call.

#include "Backup.h"
#include "DbError.h"
#include "Repair.h"
#include "Store.h"
#include "TableTransfer.h"
#include "UpdateFiles.h"

#include <QSqlDatabase>
#include <QString>

namespace kvl {

class Session {
public:
    virtual ~Session() = default;

    // Name of the database this session opens ("Korvalin", or "KVLPosto" for a timing post).
    virtual QString databaseName() const = 0;
    virtual bool isRemote() const = 0;

    // The calling thread's open connection named `connectionName` (the default connection of the
    // thread when empty). Throws DbError when it cannot be opened.
    virtual QSqlDatabase database(const QString& connectionName = QString()) = 0;
    // Closes the calling thread's connection of that name (no-op when not open).
    virtual void closeDatabase(const QString& connectionName = QString()) = 0;
    // Every connection of the session, in every thread, is closed and reopened at its next use.
    virtual void reopenAll() = 0;

    // The stores of the engine that holds the database.
    virtual StoreCatalog& stores() = 0;

    // ---- Engine work, done where the database lives (for a remote session, on its server).
    // Store names are names of stores(); file and backup names are plain names. Each throws
    // DbError on failure.

    virtual BackupInfo backupDatabase(const QString& store, const QString& name,
                                      const QString& description) = 0;
    // Newest first.
    virtual QList<BackupInfo> listBackups(const QString& store) = 0;
    // A backup made by hand never replaces another: throws a bad-input error when `store`
    // already holds a backup of that name.
    void refuseExistingBackup(const QString& store, const QString& name) {
        for (const BackupInfo& b : listBackups(store))
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                throw DbError(DbError::Kind::BadInput,
                              QStringLiteral("A backup named %1 exists already in the store %2")
                                  .arg(name, store));
    }
    // Replaces the database by the backup (all or nothing), then every connection of the
    // session is reopened (reopenAll): per-connection temporary tables must be made again.
    virtual void restoreDatabase(const QString& store, const QString& name,
                                 bool resetPublished = false) = 0;
    virtual void deleteBackup(const QString& store, const QString& name) = 0;

    // Table files in a store (TableTransfer.h).
    virtual qint64 exportTable(const QString& table, const QString& store,
                               const QString& fileName) = 0;
    virtual qint64 importTable(const QString& table, const QString& store, const QString& fileName,
                               TableFileFormat format) = 0;

    virtual RepairResult repairDatabase(bool repair, const RepairCallbacks& callbacks = {}) = 0;

    // Update files (UpdateFiles.h).
    virtual void publishTables(const QStringList& tables) = 0;
    virtual void unpublishDatabase() = 0;
    // Empty result: nothing to save, no file written.
    virtual QString saveUpdates(const QString& store, const QString& name,
                                const QStringList& tables = {}) = 0;
    virtual UpdateLoadReport loadUpdates(const QString& store) = 0;
};

} // namespace kvl
