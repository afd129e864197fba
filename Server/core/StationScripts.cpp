/*
 * Moves passings from a post's exchange file into the station's tables, and competitor data back
 * out to the posts. S_import fills the staging table ImportPosto, which S_addModPosto then merges
 * into posto, so the import has to run first. S_setIdnome works on posto alone and fills in
 * missing competitors. Q_export goes the other way and writes a backup of three tables.
 */
#include "StationScripts.h"

#include "Common/db/Backup.h"

namespace kvlserver {

void S_import(kvl::Session& session, const QSqlDatabase& db) {
    // The merge reads the whole staging table, so rows left from an earlier import would be merged
    // again.
    kvl::Exec(db, QStringLiteral("DELETE FROM ImportPosto"));
    session.importTable(QStringLiteral("ImportPosto"), QStringLiteral("posto"),
                        QStringLiteral("posto.txt"), kvl::TableFileFormat::Xml);
}

const kvl::Script S_addModPosto(QStringLiteral("S_addModPosto"), [](kvl::ScriptRun& s) {
    // With idx 7 in both tables and idx 8 only in the import, this rewrites six columns of 7 and
    // the INSERT below adds 8. The time, hits and measured values of 7 stay as the station has
    // them.
    s.exec(QStringLiteral(
        "UPDATE posto SET prog = i.prog, idNome = i.idNome, transp = i.transp, giro = i.giro, "
        "usRx = i.usRx, corrT = i.corrT, toSend = TRUE "
        "FROM ImportPosto AS i WHERE posto.idx = i.idx"));
    // The post's file carries batLow too: a new passing keeps it.
    s.exec(QStringLiteral(
        "INSERT INTO posto (idx, prog, idBatt, idNome, transp, tipo, settore, giro, usRx, corrT, "
        "orario, hits, strength, volt, temp, invalid, manu, nota, batLow, toSend) "
        "SELECT i.idx, i.prog, i.idBatt, i.idNome, i.transp, i.tipo, i.settore, i.giro, i.usRx, "
        "i.corrT, i.orario, i.hits, i.strength, i.volt, i.temp, i.invalid, i.manu, i.nota, "
        "i.batLow, TRUE FROM ImportPosto AS i "
        "WHERE NOT EXISTS (SELECT 1 FROM posto AS p WHERE p.idx = i.idx) ORDER BY i.rowid"));
});

// If transponder 12 has passings with idNome 0, 34 and 34, the 0 becomes 34. With 34 and 51 HAVING
// drops the group and nothing changes. MIN only picks the single value that is left, and IFNULL
// lets a NULL count as unassigned.
const kvl::Script S_setIdnome(QStringLiteral("S_setIdnome"), [](kvl::ScriptRun& s) {
    // Transponders up to 5 are the backup photocells and the keyboard: never a competitor's.
    s.exec(QStringLiteral("UPDATE posto SET idNome = o.idNome "
                          "FROM (SELECT transp, MIN(idNome) AS idNome FROM posto "
                          "      WHERE transp > 5 AND idNome > 0 GROUP BY transp "
                          "      HAVING COUNT(DISTINCT idNome) = 1) AS o "
                          "WHERE IFNULL(posto.idNome, 0) = 0 AND posto.transp = o.transp"));
});

QString ExportBackupName() {
    return QStringLiteral("nomibatt");
}

void Q_export(kvl::Session& session, const QSqlDatabase& db) {
    const auto store = session.stores().open(QStringLiteral("posto"));
    kvl::BackupTables(
        db, *store, ExportBackupName(),
        QStringLiteral("Competitors, transponders and heats for the posts"),
        {QStringLiteral("nomi"), QStringLiteral("linkTransp"), QStringLiteral("batt")});
}

} // namespace kvlserver
