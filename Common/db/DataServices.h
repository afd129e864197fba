#pragma once

// Engine-level parts of the management program's data services.

#include <QSqlDatabase>
#include <QString>

namespace kvl {

// Whether a heat may be changed: false for an empty id; otherwise true unless the timing program
// has the heat loaded (batt.inUso). An unknown heat counts as free. Throws DbError.
bool HeatIsFree(const QSqlDatabase& db, const QString& idBatt);

} // namespace kvl
