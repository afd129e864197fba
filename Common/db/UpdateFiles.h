#pragma once

// Update files: the changes of the published tables of one database, carried to a copy of it.
//
// Publishing a table installs capture triggers: every insert, update and delete records the
// key of the changed row in kvl_changes, in the same transaction as the change, so a change is
// captured exactly when it is committed and survives a restart. (The session extension of
// SQLite would keep its record in memory, per connection, and lose it at a restart.)
//
// Saving writes one update file holding the net change of every captured row since the last
// save (the row as it is now, or its deletion) into a store, then forgets those captures.
// Loading applies the update files of a store oldest first, each in one transaction; a file is
// recorded by its id in kvl_applied_updates, so it is applied exactly once, and its own changes
// are not captured again. A bad file stays in the store, is reported, and does not stop the
// files after it.

#include "Store.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvl {

QString UpdateFileExtension(); // ".kvlupd"

// Publishes the tables (each must have a primary key): captures start now. Tables already
// published stay published.
void PublishTables(const QSqlDatabase& db, const QStringList& tables);
// Stops every capture and forgets what was captured.
void UnpublishDatabase(const QSqlDatabase& db);
QStringList PublishedTables(const QSqlDatabase& db);
// Reinstalls the capture triggers of the published tables (after a table was rebuilt). Runs in
// the caller's transaction.
void RefreshPublishing(const QSqlDatabase& db);
// Number of captured changes not yet saved.
qint64 PendingChanges(const QSqlDatabase& db);

// Saves the captured changes of `tables` (all published tables when empty) as a new update file
// named `name` + UpdateFileExtension() in `store`. With nothing captured, writes nothing and
// returns an empty text; otherwise returns the file name.
QString SaveUpdates(const QSqlDatabase& db, Store& store, const QString& name,
                    const QStringList& tables = {});
// The default name of a new update file: "AggL2" and the local time, without ":".
QString NewUpdateFileName();

struct UpdateLoadReport {
    QStringList applied; // file names applied now, in order
    QStringList skipped; // already applied before (deleted from the store)
    QStringList failed;  // "file: reason"; the files stay in the store
};

// Applies the update files of `store`, oldest first; applied files are deleted from the store.
// `afterApply` runs in each file's transaction after its rows were applied, with the file still
// attached as schema "kvl_upd"; a throw rolls the file back.
using UpdateApplyHook = std::function<void(const QSqlDatabase& db)>;
UpdateLoadReport LoadUpdates(const QSqlDatabase& db, Store& store,
                             const UpdateApplyHook& afterApply = {});

// The id of an update file (a local file), read without changing it. Throws DbError BadInput for a
// file that is no update file.
QString UpdateFileId(const QString& localFile);
// The ids of the update files this database has applied.
QStringList AppliedUpdateIds(const QSqlDatabase& db);

} // namespace kvl
