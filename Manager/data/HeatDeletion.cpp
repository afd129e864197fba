/*
 * Counts a heat's laps and deletes a heat together with the rows that depend on it. Q_beforeDelBat
 * only reads, so its count can be taken before S_delBatt runs.
 */
#include "HeatDeletion.h"

#include "Common/db/DbError.h"

namespace kvlmanager {

int Q_beforeDelBat(const QSqlDatabase& db, const QString& idBatt) {
    return kvl::Value(db, QStringLiteral("SELECT COUNT(*) AS totale FROM giri WHERE idBatt = :id"),
                      {{QStringLiteral("id"), idBatt}})
        .toInt();
}

const kvl::Script S_delBatt(QStringLiteral("S_delBatt"), [](kvl::ScriptRun& s) {
    const QVariantMap id{{QStringLiteral("id"), s.in(QStringLiteral("PidBatt"))}};
    // The interm and veloci rows carry no heat id here and are found through giri, so they must go
    // while the heat's giri rows still exist.
    s.exec(QStringLiteral("DELETE FROM interm WHERE idGiro IN "
                          "(SELECT idx FROM giri WHERE idBatt = :id)"),
           id);
    s.exec(QStringLiteral("DELETE FROM veloci WHERE idGiro IN "
                          "(SELECT idx FROM giri WHERE idBatt = :id)"),
           id);
    // The affected row count shows whether the heat was there; throwing at this point also undoes
    // the two deletes above.
    if (s.exec(QStringLiteral("DELETE FROM batt WHERE idBatt = :id"), id).numRowsAffected() < 1)
        throw kvl::DbError(kvl::DbError::Kind::NotFound,
                           QStringLiteral("The heat %1 is no longer in the database.")
                               .arg(s.in(QStringLiteral("PidBatt")).toString()));
    s.exec(QStringLiteral("DELETE FROM linkBatt WHERE idBatt = :id"), id);
    // Finds its rows through posto, so it has to run before the posto rows are deleted.
    s.exec(QStringLiteral("DELETE FROM linkPosto WHERE idPosto IN "
                          "(SELECT idx FROM posto WHERE idBatt = :id)"),
           id);
    s.exec(QStringLiteral("DELETE FROM posto WHERE idBatt = :id"), id);
    s.exec(QStringLiteral("DELETE FROM giri WHERE idBatt = :id"), id);
    s.exec(QStringLiteral("DELETE FROM gara WHERE idBatt = :id"), id);
    s.exec(QStringLiteral("DELETE FROM linkMerge WHERE idMerge = :id"), id);
});

} // namespace kvlmanager
