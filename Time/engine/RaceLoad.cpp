#include "RaceLoad.h"

#include "TDM_gara.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace kvltime {

using namespace kvl;

bool LoadRaceState(TDM_gara& engine, const QString& idBatt) {
    RaceRecords& r = engine.records();
    type_gara& g = r.gara;
    QSqlDatabase db = engine.database();
    g.idBatt.clear();
    g.currentFlag = 0;
    g.warmupOn = false;

    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT MAX(giro) FROM giri WHERE idBatt = :idBatt AND tipo = :tipo"));
    q.bindValue(QStringLiteral(":idBatt"), idBatt);
    q.bindValue(QStringLiteral(":tipo"), int(lkYellowLine));
    if (!q.exec())
        return false;
    // A race without yellow-line rows starts from 0, not from the race loaded before it.
    g.yellowLapMax = q.next() ? q.value(0).toInt() : 0;

    QSqlQuery b(db);
    b.prepare(QStringLiteral(
        "SELECT b.opzioni, b.tipoG, b.tipoQ, b.valQ, b.vediQ, b.note, b.tMinimo, b.tWup, b.tMin, "
        "b.tMax, b.descriz, gr.gruppo, b.oraInizio, b.oraFine, b.nMedia, b.tDurataDrv, "
        "b.gDurata, b.tDurata, b.campoQ, b.track "
        "FROM batt b LEFT JOIN gruppi gr ON gr.idGruppo = b.idGruppo WHERE b.idBatt = :idBatt"));
    b.bindValue(QStringLiteral(":idBatt"), idBatt);
    if (!b.exec())
        return false;
    const bool found = b.next();
    const bool hasDuration = found && (b.value(16).toInt() > 0 || b.value(17).toDouble() != 0);
    for (auto& e : g.entries) {
        e = type_pilota{};
        e.dns = true;
        e.dnf = hasDuration;
        e.yellowCount = g.yellowLapMax;
    }
    g.entryCount = 0;
    if (!found)
        return false;

    g.nomePrima1.clear();
    g.nomePrima2.clear();
    g.idBatt = idBatt;
    g.laps = 0;
    g.firstStartUs = 0;
    g.pausedMs = 0;
    g.lapsOnTime = 0;
    g.yellowOrder = 0;
    g.opzioni = DecodeHeatOptions(b.value(0).toInt());
    g.tipoG = b.value(1).toInt();
    g.tipoQ = b.value(2).toInt();
    g.valQ = b.value(3).toFloat();
    g.vediQ = b.value(4).toBool();
    g.note = b.value(5).toString();
    g.tMinimo = b.value(6).toDouble();
    g.tWup = b.value(7).toDouble();
    g.tMin = b.value(8).toDouble();
    g.tMax = b.value(9).toDouble();
    g.descriz = b.value(10).toString();
    g.gruppo = b.value(11).toString();
    g.oraInizio = DateTimeToDays(FromStoredTimestamp(b.value(12).toString()));
    g.oraFine = DateTimeToDays(FromStoredTimestamp(b.value(13).toString()));
    g.nMedia = b.value(14).toInt();
    g.tDurataDrv = int32_t(DaysToMs(b.value(15).toDouble()));
    g.gDurata = b.value(16).toInt();
    g.tDurata = int32_t(DaysToMs(b.value(17).toDouble()));
    g.campoQ = b.value(18).toString();
    g.startDetector = r.setup.startDeco > 0;
    r.wetRace = !b.value(19).toString().isEmpty();

    // Red-flag pauses: from each pause row to the green flag after it.
    q.prepare(QStringLiteral(
        "SELECT tipo, usRx FROM giri WHERE idBatt = :idBatt AND tipo BETWEEN 21 AND 27 "
        "AND COALESCE(invalid, FALSE) = FALSE AND COALESCE(invalidMan, FALSE) = FALSE "
        "ORDER BY prog"));
    q.bindValue(QStringLiteral(":idBatt"), idBatt);
    if (!q.exec())
        return false;
    int64_t pauseUs = 0;
    bool paused = false;
    while (q.next()) {
        const int kind = q.value(0).toInt();
        const int64_t us = q.value(1).toLongLong();
        if (kind == lkRedFlagPause) {
            pauseUs = us;
            paused = true;
        } else if (kind == lkGreenFlag && paused) {
            g.pausedMs += int32_t((us - pauseUs) / 1000);
            paused = false;
        }
        if (kind == lkGreenFlag && g.firstStartUs == 0)
            g.firstStartUs = us;
    }

    QSqlQuery p(db);
    p.prepare(QStringLiteral(
        "SELECT lb.idNome, lt.transp, n.cognome, n.nome, n.nick, n.numGara, n.display, "
        "n.flNoTempi, n.classe, n.categ, n.user1, n.user2, n.naz, n.mezzo, n.gruppo, n.team, "
        "n.club, ga.flDSQ, lb.nPilota "
        "FROM linkBatt lb LEFT JOIN nomi n ON n.idx = lb.idNome "
        "LEFT JOIN linkTransp lt ON lt.idNome = lb.idNome "
        "LEFT JOIN gara ga ON ga.idBatt = lb.idBatt AND ga.idNome = lb.idNome "
        "WHERE lb.idBatt = :idBatt AND (:team = 0 OR n.flTeam = TRUE) "
        "ORDER BY lb.nPilota, lb.idNome, lt.prog, lt.transp"));
    p.bindValue(QStringLiteral(":idBatt"), idBatt);
    p.bindValue(QStringLiteral(":team"), g.tipoG == htTeamRace ? 1 : 0);
    if (!p.exec())
        return false;
    int slot = -1;
    int previous = 0;
    while (p.next()) {
        const int id = p.value(0).toInt();
        const int transp = p.value(1).toInt();
        if (id == 0)
            continue;
        if (id != previous) {
            if (slot + 1 >= kMaxEntries)
                break;
            previous = id;
            auto& e = g.entries[++slot];
            g.entryCount = slot + 1;
            e.idNome = id;
            e.nome = id < 0 ? QString::number(transp)
                            : p.value(2).toString() + QLatin1Char(' ') + p.value(3).toString();
            e.nick = p.value(4).toString();
            e.numGara = p.value(5).toString();
            e.display = p.value(6).toInt();
            e.flNoTempi = p.value(7).toBool();
            e.classe = p.value(8).toString();
            e.categ = p.value(9).toString();
            e.user1 = p.value(10).toString();
            e.user2 = p.value(11).toString();
            e.naz = p.value(12).toString();
            e.mezzo = p.value(13).toString();
            e.gruppo = p.value(14).toString();
            e.team = p.value(15).toString();
            e.club = p.value(16).toString();
            e.flDSQ = p.value(17).toBool();
            e.nPilota = p.value(18).toInt();
            e.transp[0] = transp;
            continue;
        }
        auto& e = g.entries[slot];
        if (transp != 0 && !e.holds(transp))
            for (auto& t : e.transp)
                if (t == 0) {
                    t = transp;
                    break;
                }
    }
    return true;
}

} // namespace kvltime
