/*
 * Finds the lap rows next to a position and rewrites a row's time. Both searches differ only in
 * their SQL and share one helper, which binds the values and turns the first result row into a
 * LapRowRef, or nullopt when there is none. The idx found is what SetLapTime needs to address the
 * row.
 */
#include "LapRows.h"

#include "Common/db/Script.h"

#include <QSqlQuery>
#include <QVariant>

namespace kvltime {

namespace {

// Columns are read by position, so a statement passed here must select idx, prog, usRx and tempo
// in that order.
std::optional<LapRowRef> First(const QSqlDatabase& db, const QString& sql, const QString& idBatt,
                               int idNome, int prog, int maxKind) {
    QSqlQuery q = kvl::Exec(db, sql,
                            {{QStringLiteral("idBatt"), idBatt},
                             {QStringLiteral("idNome"), idNome},
                             {QStringLiteral("prog"), prog},
                             {QStringLiteral("tipo"), maxKind}});
    if (!q.next())
        return std::nullopt;
    return LapRowRef{q.value(0).toString(), q.value(1).toInt(), q.value(2).toLongLong(),
                     q.value(3).toDouble()};
}

} // namespace

std::optional<LapRowRef> FindNextUp(const QSqlDatabase& db, const QString& idBatt, int idNome,
                                    int prog, int maxKind) {
    // `prog` itself is excluded here and included in FindNextDn: with rows 3, 5 and 8 and `prog`
    // 5, this finds 8 and the other finds 5.
    return First(db,
                 QStringLiteral("SELECT idx, prog, usRx, tempo FROM giri WHERE idBatt = :idBatt "
                                "AND idNome = :idNome AND tipo <= :tipo AND prog > :prog ORDER BY "
                                "prog LIMIT 1"),
                 idBatt, idNome, prog, maxKind);
}

std::optional<LapRowRef> FindNextDn(const QSqlDatabase& db, const QString& idBatt, int idNome,
                                    int prog, int maxKind) {
    return First(db,
                 QStringLiteral("SELECT idx, prog, usRx, tempo FROM giri WHERE idBatt = :idBatt "
                                "AND idNome = :idNome AND tipo <= :tipo AND prog <= :prog ORDER BY "
                                "prog DESC LIMIT 1"),
                 idBatt, idNome, prog, maxKind);
}

void SetLapTime(const QSqlDatabase& db, const QString& idx, double tempo) {
    kvl::Exec(db, QStringLiteral("UPDATE giri SET tempo = :tempo WHERE idx = :idx"),
              {{QStringLiteral("tempo"), tempo}, {QStringLiteral("idx"), idx}});
}

} // namespace kvltime
