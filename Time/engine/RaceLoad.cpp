#include "RaceLoad.h"

#include "TDM_gara.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace kvltime {

using namespace kvl;

namespace {

// S_aggNomiMeno: a placeholder of the race whose transponder now belongs to a registered
// competitor that is not in the race yet becomes that competitor, in the entries and the rows.
const kvl::Script S_aggNomiMeno(QStringLiteral("S_aggNomiMeno"), [](kvl::ScriptRun& s) {
    QSqlQuery q = s.exec(
        QStringLiteral(
            "SELECT lb.idNome, (SELECT MAX(lt2.idNome) FROM linkTransp lt2 JOIN nomi n "
            "ON n.idx = lt2.idNome WHERE lt2.transp = (SELECT lt.transp FROM linkTransp lt "
            "WHERE lt.idNome = lb.idNome ORDER BY lt.prog LIMIT 1) AND lt2.idNome > 0) "
            "FROM linkBatt lb WHERE lb.idBatt = :idBatt AND lb.idNome < 0 ORDER BY lb.nPilota"),
        s.inputs());
    std::vector<std::pair<int, int>> moves;
    while (q.next())
        if (!q.value(1).isNull())
            moves.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    for (const auto& [placeholder, owner] : moves) {
        const QVariantMap v{{QStringLiteral("idBatt"), s.in(QStringLiteral("idBatt"))},
                            {QStringLiteral("ph"), placeholder},
                            {QStringLiteral("owner"), owner}};
        if (s.value(QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idBatt = :idBatt AND "
                                   "idNome = :owner"),
                    v)
                .toInt() > 0)
            continue;
        s.exec(QStringLiteral("UPDATE linkBatt SET idNome = :owner WHERE idBatt = :idBatt AND "
                              "idNome = :ph"),
               v);
        s.exec(QStringLiteral("UPDATE giri SET idNome = :owner WHERE idBatt = :idBatt AND "
                              "idNome = :ph"),
               v);
    }
});

// S_hideFc: a backup photocell's lap row closer than `hidet` ms to a transponder's lap row, before
// or after it, repeats that passing and is hidden; every other row is shown.
const kvl::Script S_hideFc(QStringLiteral("S_hideFc"), [](kvl::ScriptRun& s) {
    s.exec(
        QStringLiteral("UPDATE giri SET hideFC = FALSE WHERE idBatt = :idBatt AND hideFC <> FALSE"),
        s.inputs());
    const int64_t windowUs = int64_t(s.in(QStringLiteral("hidet")).toInt()) * 1000;
    if (windowUs <= 0)
        return;
    QSqlQuery q = s.exec(QStringLiteral("SELECT idx, transp, usRx FROM giri WHERE idBatt = :idBatt "
                                        "AND tipo IN (0, 1) AND (transp = 1 OR transp > 9) "
                                        "ORDER BY usRx"),
                         s.inputs());
    struct Passing {
        QString idx;
        bool photocell;
        int64_t us;
    };
    std::vector<Passing> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toInt() == TranspPhotocell1,
                        q.value(2).toLongLong()});
    int64_t lastTranspUs = 0;
    bool seenTransp = false;
    std::vector<int64_t> nextTranspUs(rows.size(), 0);
    std::vector<bool> hasNext(rows.size(), false);
    for (size_t i = rows.size(); i-- > 0;) {
        if (!rows[i].photocell) {
            lastTranspUs = rows[i].us;
            seenTransp = true;
        } else if (seenTransp) {
            nextTranspUs[i] = lastTranspUs;
            hasNext[i] = true;
        }
    }
    seenTransp = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].photocell) {
            lastTranspUs = rows[i].us;
            seenTransp = true;
            continue;
        }
        const bool after = seenTransp && rows[i].us - lastTranspUs < windowUs;
        const bool before = hasNext[i] && nextTranspUs[i] - rows[i].us < windowUs;
        if (after || before)
            s.exec(QStringLiteral("UPDATE giri SET hideFC = TRUE WHERE idx = :idx"),
                   {{QStringLiteral("idx"), rows[i].idx}});
    }
});

// A transponder the slot does not hold yet, while it has room.
void AddTransponder(type_pilota& e, int transp) {
    if (transp == 0 || e.holds(transp))
        return;
    for (auto& t : e.transp)
        if (t == 0) {
            t = transp;
            return;
        }
}

// What the entries' rows add to them: transponders seen in the race's laps but not linked to the
// competitor (Q_transpGiri), pit stops (Q_pitTot) and, in a team race, the driving member and
// the stint counters (S_stintTot).
bool LoadEntryExtras(TDM_gara& engine) {
    type_gara& g = engine.records().gara;
    QSqlDatabase db = engine.database();
    QHash<int, int> slotOf;
    for (int i = 0; i < g.entryCount; ++i)
        if (g.entries[i].used())
            slotOf.insert(g.entries[i].idNome, i);
    const QVariantMap race{{QStringLiteral("idBatt"), g.idBatt}};
    try {
        QSqlQuery q =
            kvl::Exec(db,
                      QStringLiteral(
                          "SELECT DISTINCT g.idNome, g.transp FROM giri g WHERE g.idBatt = "
                          ":idBatt AND g.transp > 9 AND g.idNome <> 0 AND NOT EXISTS (SELECT 1 "
                          "FROM linkTransp lt WHERE lt.idNome = g.idNome AND lt.transp = g.transp) "
                          "ORDER BY g.idNome, g.transp"),
                      race);
        while (q.next()) {
            const auto it = slotOf.constFind(q.value(0).toInt());
            if (it != slotOf.constEnd())
                AddTransponder(g.entries[*it], q.value(1).toInt());
        }
        q = kvl::Exec(db,
                      QStringLiteral("SELECT idNome, COUNT(*) FROM giri WHERE idBatt = :idBatt AND "
                                     "tipo = 12 AND COALESCE(invalid, 0) = 0 AND "
                                     "COALESCE(invalidMan, 0) = 0 GROUP BY idNome"),
                      race);
        while (q.next()) {
            const auto it = slotOf.constFind(q.value(0).toInt());
            if (it != slotOf.constEnd())
                g.entries[*it].pitStops = q.value(1).toInt();
        }
        if (!g.has(hoTeamRace))
            return true;
        for (auto it = slotOf.constBegin(); it != slotOf.constEnd(); ++it) {
            type_pilota& e = g.entries[it.value()];
            const QVariantMap team{{QStringLiteral("idBatt"), g.idBatt},
                                   {QStringLiteral("idNome"), e.idNome}};
            QSqlQuery last = kvl::Exec(
                db,
                QStringLiteral("SELECT g.idPilotaT, g.giro, n.cognome, n.nome FROM giri g "
                               "LEFT JOIN nomi n ON n.idx = g.idPilotaT WHERE g.idBatt = :idBatt "
                               "AND g.idNome = :idNome AND g.tipo = 14 AND "
                               "COALESCE(g.invalid, 0) = 0 AND COALESCE(g.invalidMan, 0) = 0 "
                               "ORDER BY g.prog DESC LIMIT 1"),
                team);
            if (!last.next())
                continue;
            e.idPilotaT = last.value(0).toInt();
            e.stintLap = last.value(1).toInt();
            if (!last.value(2).isNull())
                e.nome = last.value(2).toString() + QLatin1Char(' ') + last.value(3).toString();
            QSqlQuery counts = kvl::Exec(
                db,
                QStringLiteral(
                    "SELECT COALESCE(SUM(CASE WHEN idPilotaT = :driver THEN 1 ELSE 0 END), 0), "
                    "COALESCE(SUM(CASE WHEN idPilotaT = :driver THEN tempo ELSE 0 END), 0), "
                    "COUNT(*) FROM giri WHERE idBatt = :idBatt AND idNome = :idNome AND tipo = 14 "
                    "AND COALESCE(invalid, 0) = 0 AND COALESCE(invalidMan, 0) = 0"),
                {{QStringLiteral("idBatt"), g.idBatt},
                 {QStringLiteral("idNome"), e.idNome},
                 {QStringLiteral("driver"), e.idPilotaT}});
            if (counts.next()) {
                e.stint = counts.value(0).toInt();
                e.driverTime = counts.value(1).toDouble();
                e.totStint = counts.value(2).toInt();
            }
        }
    } catch (const kvl::Error&) {
        return false;
    }
    return true;
}

} // namespace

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
    q.finish();
    try {
        S_aggNomiMeno.run(db, {{QStringLiteral("idBatt"), idBatt}});
        S_hideFc.run(
            db, {{QStringLiteral("idBatt"), idBatt}, {QStringLiteral("hidet"), r.setup.hideFC}});
    } catch (const kvl::Error&) {
        return false;
    }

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

    // Red-flag pauses of a timed race: from each pause row to the next flag, as live.
    q.prepare(QStringLiteral(
        "SELECT tipo, usRx FROM giri WHERE idBatt = :idBatt AND tipo BETWEEN 21 AND 27 "
        "AND COALESCE(invalid, FALSE) = FALSE AND COALESCE(invalidMan, FALSE) = FALSE "
        "ORDER BY prog"));
    q.bindValue(QStringLiteral(":idBatt"), idBatt);
    if (!q.exec())
        return false;
    std::vector<std::pair<int, qint64>> flags;
    while (q.next()) {
        const int kind = q.value(0).toInt();
        const int64_t us = q.value(1).toLongLong();
        flags.emplace_back(kind, us);
        if (kind == lkGreenFlag && g.firstStartUs == 0)
            g.firstStartUs = us;
    }
    if (g.tDurata > 0)
        for (const PauseSpan& pause : RedFlagPauses(flags))
            g.pausedMs += int32_t((pause.toUs - pause.fromUs) / 1000);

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
        AddTransponder(g.entries[slot], transp);
    }
    return LoadEntryExtras(engine);
}

} // namespace kvltime
