#pragma once

// The database work of the station exchange files.
//
// "posto.txt" is a post's table `posto` in the engine's XML table format; the station merges it
// into its own `posto` by `idx`. "nomibatt" is the backup of `nomi`, `linkTransp` and `batt` that
// a post attaches read-only to refill its own tables.

#include "Common/db/Script.h"
#include "Common/db/Session.h"

namespace kvlserver {

// Empties ImportPosto and imports "posto.txt" of the store `posto` into it (all rows or none).
void S_import(kvl::Session& session, const QSqlDatabase& db);
// Merges ImportPosto into posto, in one transaction: a new idx is inserted whole, a known one
// gets prog, idNome, transp, giro, usRx and corrT; both are marked toSend.
extern const kvl::Script S_addModPosto;
// Gives the unassigned passings (idNome 0) of a transponder above 5 the one competitor that the
// other passings of that transponder have; a transponder of two competitors assigns none.
extern const kvl::Script S_setIdnome;
// The backup "nomibatt" into the store `posto`.
void Q_export(kvl::Session& session, const QSqlDatabase& db);

QString ExportBackupName(); // "nomibatt"

} // namespace kvlserver
