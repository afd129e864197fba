#pragma once

// Deleting a heat with everything that hangs on it, as the main window's delete action does it.

#include "Common/db/Script.h"

#include <QSqlDatabase>
#include <QString>

namespace kvlmanager {

// The number of `giri` rows of the heat (column `totale`). Throws kvl::Error.
int Q_beforeDelBat(const QSqlDatabase& db, const QString& idBatt);

// `PidBatt`: in one transaction the `interm` and `veloci` rows of the heat's laps, its `batt` row,
// its `linkBatt` rows, the `linkPosto` rows of its station passings, its `posto`, `giri` and
// `gara` rows and the `linkMerge` rows of the combined heat it is. A heat that is no longer there
// is an error as well; on any error nothing is deleted and DbError is thrown.
extern const kvl::Script S_delBatt;

} // namespace kvlmanager
