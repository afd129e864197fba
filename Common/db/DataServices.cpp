/*
 * Answers from one field, batt.inUso: a missing row or NULL reads as false, so the heat counts as
 * free.
 */
#include "DataServices.h"

#include "Script.h"

namespace kvl {

bool HeatIsFree(const QSqlDatabase& db, const QString& idBatt) {
    if (idBatt.isEmpty())
        return false;
    const QVariant inUso = Value(db, QStringLiteral("SELECT inUso FROM batt WHERE idBatt = :id"),
                                 {{QStringLiteral("id"), idBatt}});
    return !inUso.toBool();
}

} // namespace kvl
