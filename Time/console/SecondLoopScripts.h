#pragma once

// The main station's side of the second-loop replication: the copy of the whole database that a
// second-loop station restores, the update files it sends back, and the copy of a race that it
// times. Stores "toL2" and "fromL2" of the engine that holds the database.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kvl {
class Session;
} // namespace kvl

namespace kvltime {

// The description suffix of a race copied for the second loop.
inline const QString kLoop2Suffix = QStringLiteral(" [L2]");

// S_backupL2: the stores made when missing, then the backup "CopiaL2" of the database into
// "toL2", replacing the earlier one. Throws kvl::DbError.
void BackupForLoop2(kvl::Session& session);
// S_loadGaraL2: applies the update files waiting in "fromL2", oldest first, and returns their
// names. A file that fails stays in the store for the next time; the failure is thrown
// (kvl::Error) after the good files were applied.
QStringList LoadLoop2Updates(kvl::Session& session);
// A file of the second loop names its placeholders (unknown transponders, negative ids) by its
// own numbers, which this station may hold for other transponders: each one of the second loop's
// races in the attached file becomes this station's placeholder of its laps' transponder (made
// when missing). Runs in the file's transaction.
void MapLoop2Placeholders(const QSqlDatabase& db);
// S_vuotaStore: deletes from "fromL2" the update files this session has already applied.
void EmptyLoop2Store(kvl::Session& session, const QStringList& applied);
// S_copiaBattL2: the race copied with its entries under a new id and the description plus
// `suffix`, or the id of the copy made earlier. Throws kvl::DbError; nothing is copied then.
QString CopyRaceWithSuffix(const QSqlDatabase& db, const QString& raceId, const QString& suffix);

} // namespace kvltime
