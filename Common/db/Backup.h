#pragma once

// Backups of a database into a store: one file per backup, name + BackupFileExtension(), a
// complete SQLite database that also carries its name, description and creation time.
//
// A backup is taken online: it reads one consistent snapshot while other connections go on
// writing. A restore copies a backup into the live database in one transaction: it succeeds
// whole or leaves the database as it was, and other connections see the restored data at their
// next read (the session also reopens its connections).

#include "Store.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kvl {

struct BackupInfo {
    QString name; // without the extension
    QString description;
    QDateTime created;
    QString store;
    bool readable = true; // false: a file of the store that is not a readable race backup
};

QString BackupFileExtension(); // ".kvlbk"
// "KVL_" and the local time as yyyyMMddhhmmss.
QString NewBackupName();

// Backs up the database of `source` as `name` into `store`, replacing a backup of that name.
BackupInfo BackupDatabase(const QSqlDatabase& source, Store& store, const QString& name,
                          const QString& description);
// Backs up only `tables` of the database of `source` (with their indexes and their rows of the
// table versions) as `name` into `store`: a file that another database attaches read-only to take
// those tables from. The same snapshot and whole-or-nothing rules as BackupDatabase; a table that
// is not in the database is refused before anything is written. Such a backup lists its tables in
// `kvl_backup_tables`; it is never restored as a database.
BackupInfo BackupTables(const QSqlDatabase& source, Store& store, const QString& name,
                        const QString& description, const QStringList& tables);
// The backups of a store, newest first.
QList<BackupInfo> ListBackups(const Store& store);
// Restores backup `name` of `store` into the database of `target`. With `resetPublished` the
// restored copy publishes nothing and carries no captured changes. A backup that is damaged or
// not a race database (no table versions, or a table they name missing) is refused before the
// database is touched.
void RestoreDatabase(const QSqlDatabase& target, const Store& store, const QString& name,
                     bool resetPublished = false);
void DeleteBackup(Store& store, const QString& name);

} // namespace kvl
