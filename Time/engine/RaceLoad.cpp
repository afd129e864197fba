/*
 * Loads one heat from the database into the engine's race records. LoadRaceState first settles the
 * stored data: placeholders become their owners, then the rows are read by prog and the photocell
 * repeats are flagged. It then fills the header from batt, the flag times from the rows and one
 * slot per entry, and LoadEntryExtras finishes the slots with what the rows alone can tell. The
 * same vector of rows serves all these steps and is handed to the caller at the end. The order
 * matters, because the rows are matched to the slots by idNome, which the placeholder step may
 * change.
 */
#include "RaceLoad.h"

#include "TDM_gara.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace kvltime {

using namespace kvl;

namespace {

// S_aggNomiMeno: a placeholder of the race whose transponder now belongs to a registered
// competitor that is not in the race yet becomes that competitor, in the entries and the rows.
const kvl::Script S_aggNomiMeno(QStringLiteral("S_aggNomiMeno"), [](kvl::ScriptRun& s) {
    // Each placeholder is matched by its first transponder by prog. The join with nomi drops links
    // to competitors that no longer exist, and MAX picks the highest id when several hold the
    // transponder. The second column is NULL when nobody does.
    QSqlQuery q = s.exec(
        QStringLiteral(
            "SELECT lb.idNome, (SELECT MAX(lt2.idNome) FROM linkTransp lt2 JOIN nomi n "
            "ON n.idx = lt2.idNome WHERE lt2.transp = (SELECT lt.transp FROM linkTransp lt "
            "WHERE lt.idNome = lb.idNome ORDER BY lt.prog LIMIT 1) AND lt2.idNome > 0) "
            "FROM linkBatt lb WHERE lb.idBatt = :idBatt AND lb.idNome < 0 ORDER BY lb.nPilota"),
        s.inputs());
    // The pairs are gathered before any update, so linkBatt is not changed while the select over
    // it is still being read.
    std::vector<std::pair<int, int>> moves;
    while (q.next())
        if (!q.value(1).isNull())
            moves.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    for (const auto& [placeholder, owner] : moves) {
        const QVariantMap v{{QStringLiteral("idBatt"), s.in(QStringLiteral("idBatt"))},
                            {QStringLiteral("ph"), placeholder},
                            {QStringLiteral("owner"), owner}};
        // An owner already in the heat is left alone, or it would be entered twice. The count is
        // taken afresh for each pair: if -5 and -6 both lead to 42, -5 becomes 42 and -6 then
        // stays a placeholder.
        if (s.value(QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idBatt = :idBatt AND "
                                   "idNome = :owner"),
                    v)
                .toInt() > 0)
            continue;
        s.exec(QStringLiteral("UPDATE linkBatt SET idNome = :owner WHERE idBatt = :idBatt AND "
                              "idNome = :ph"),
               v);
        // The lap rows must follow the entry, since pit stops, driver changes and transponders are
        // later credited by the idNome of the row.
        s.exec(QStringLiteral("UPDATE giri SET idNome = :owner WHERE idBatt = :idBatt AND "
                              "idNome = :ph"),
               v);
    }
});

// S_hideFc: a backup photocell's lap row closer than `hidetMs` to a transponder's lap row, before
// or after it, repeats that passing and is hidden; every other row is shown. Only the rows whose
// flag changes are written, in one transaction.
void HidePhotocellRepeats(const QSqlDatabase& db, std::vector<StoredLapRow>& all, int hidetMs) {
    // Everything starts as shown, so a window of 0 or less brings back the rows that an earlier
    // load had hidden.
    std::vector<bool> hide(all.size(), false);
    const int64_t windowUs = int64_t(hidetMs) * 1000;
    if (windowUs > 0) {
        std::vector<size_t> rows;
        // Only lap rows of the photocell and of transponders above 9 are compared. Other rows
        // neither hide a passing nor get hidden.
        for (size_t i = 0; i < all.size(); ++i)
            if (IsLapRow(all[i].tipo) && (all[i].transp == TranspPhotocell1 || all[i].transp > 9))
                rows.push_back(i);
        // The rows arrive by prog, but both scans below need them by time of passing. The stable
        // sort keeps prog order between equal times.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](size_t a, size_t b) { return all[a].usRx < all[b].usRx; });
        const auto photocell = [&](size_t i) { return all[i].transp == TranspPhotocell1; };
        std::vector<int64_t> nextTranspUs(rows.size(), 0);
        // A separate flag tells "no later transponder" from a time of 0.
        std::vector<bool> hasNext(rows.size(), false);
        int64_t lastTranspUs = 0;
        bool seenTransp = false;
        // Walking backwards, each photocell row receives the time of the nearest transponder row
        // after it. The forward scan below supplies the nearest one before it, so two linear
        // passes replace a search around each row.
        for (size_t i = rows.size(); i-- > 0;) {
            if (!photocell(rows[i])) {
                lastTranspUs = all[rows[i]].usRx;
                seenTransp = true;
            } else if (seenTransp) {
                nextTranspUs[i] = lastTranspUs;
                hasNext[i] = true;
            }
        }
        // The backward scan leaves the earliest transponder time behind. Without this reset, a
        // photocell row before it would get a negative distance, which is below any window, and
        // would be hidden wrongly.
        seenTransp = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int64_t us = all[rows[i]].usRx;
            if (!photocell(rows[i])) {
                lastTranspUs = us;
                seenTransp = true;
                continue;
            }
            // The limit is strict. With a window of 2000 ms and a transponder at 10,000,000 us, a
            // photocell row at 11,500,000 is hidden, while one at 12,000,000 is exactly 2,000,000
            // away and stays shown.
            const bool after = seenTransp && us - lastTranspUs < windowUs;
            const bool before = hasNext[i] && nextTranspUs[i] - us < windowUs;
            hide[rows[i]] = after || before;
        }
    }
    // The first difference ends the search; when there is none, no transaction is opened at all.
    bool changes = false;
    for (size_t i = 0; i < all.size() && !changes; ++i)
        changes = all[i].hideFC != hide[i];
    if (!changes)
        return;
    kvl::Transaction t(db);
    QSqlQuery u(db);
    if (!u.prepare(QStringLiteral("UPDATE giri SET hideFC = :hide WHERE rowid = :rowid")))
        throw kvl::Error(QStringLiteral("S_hideFc: %1").arg(u.lastError().text()));
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].hideFC == hide[i])
            continue;
        u.bindValue(QStringLiteral(":hide"), hide[i] ? 1 : 0);
        u.bindValue(QStringLiteral(":rowid"), all[i].rowid);
        if (!u.exec())
            throw kvl::Error(QStringLiteral("S_hideFc: %1").arg(u.lastError().text()));
        // The row in memory is kept equal to the stored one, because the caller goes on to use
        // this vector without reading it again.
        all[i].hideFC = hide[i];
    }
    t.commit();
}

// A transponder the slot does not hold yet, while it has room.
void AddTransponder(type_pilota& e, int transp) {
    // In the slot's array 0 marks a free place, so it cannot be added as a transponder. When all
    // places are taken the new number is dropped silently.
    if (transp == 0 || e.holds(transp))
        return;
    for (auto& t : e.transp)
        if (t == 0) {
            t = transp;
            return;
        }
}

// Either mark, the automatic or the manual one, is enough to keep a row out of pit stops, driver
// changes and race flags.
bool Counts(const StoredLapRow& row) {
    return !row.invalid && !row.invalidMan;
}

// What the entries' rows add to them: transponders seen in the race's laps but not linked to the
// competitor (Q_transpGiri), pit stops (Q_pitTot) and, in a team race, the driving member and
// the stint counters (S_stintTot). `linked` holds each entry's linked transponders.
bool LoadEntryExtras(TDM_gara& engine, const std::vector<StoredLapRow>& rows,
                     const QHash<int, QSet<int>>& linked) {
    type_gara& g = engine.records().gara;
    QHash<int, int> slotOf;
    for (int i = 0; i < g.entryCount; ++i)
        if (g.entries[i].used())
            slotOf.insert(g.entries[i].idNome, i);
    // The set removes repeats and sorts by transponder, so when a slot has few free places the
    // lowest numbers get them, whatever the order of the laps.
    std::set<std::pair<int, int>> unlinked; // by competitor, then transponder
    QHash<int, int> pitStops;
    QHash<int, std::vector<const StoredLapRow*>> changes; // driver changes that count, by prog
    for (const StoredLapRow& row : rows) {
        if (row.transp > 9 && row.idNome != 0 && !linked.value(row.idNome).contains(row.transp))
            unlinked.emplace(row.idNome, row.transp);
        if (row.tipo == lkPitIn && Counts(row))
            ++pitStops[row.idNome];
        if (row.tipo == lkChangeDriver && Counts(row))
            changes[row.idNome].push_back(&row);
    }
    for (const auto& [idNome, transp] : unlinked) {
        // Rows may name a competitor without a slot, for example one left out when the slots ran
        // out; those are skipped.
        const auto it = slotOf.constFind(idNome);
        if (it != slotOf.constEnd())
            AddTransponder(g.entries[*it], transp);
    }
    for (auto it = pitStops.constBegin(); it != pitStops.constEnd(); ++it) {
        const auto slot = slotOf.constFind(it.key());
        if (slot != slotOf.constEnd())
            g.entries[*slot].pitStops = it.value();
    }
    if (!g.has(hoTeamRace))
        return true;
    QSqlQuery name(engine.database());
    if (!name.prepare(QStringLiteral("SELECT cognome, nome FROM nomi WHERE idx = :idx")))
        return false;
    for (auto it = slotOf.constBegin(); it != slotOf.constEnd(); ++it) {
        type_pilota& e = g.entries[it.value()];
        const auto found = changes.constFind(e.idNome);
        if (found == changes.constEnd() || found->empty())
            continue;
        // The rows come by prog, so the last change names the driver now on track, and its lap is
        // where the present stint began.
        const StoredLapRow& last = *found->back();
        e.idPilotaT = last.idPilotaT;
        e.stintLap = last.giro;
        name.bindValue(QStringLiteral(":idx"), e.idPilotaT);
        if (!name.exec())
            return false;
        // If the driver has no row in nomi, or no surname there, the entry keeps the team's name.
        if (name.next() && !name.value(0).isNull())
            e.nome = name.value(0).toString() + QLatin1Char(' ') + name.value(1).toString();
        name.finish();
        // Stints and time are those of the present driver only, while totStint counts every
        // change. With changes to 7, 8 and 7 and tempo 10, 20 and 30, driver 7 gets stint 2 and
        // driverTime 40, and totStint is 3.
        int stint = 0;
        double driverTime = 0;
        for (const StoredLapRow* change : *found)
            if (change->idPilotaT == e.idPilotaT) {
                ++stint;
                driverTime += change->tempo;
            }
        e.stint = stint;
        e.driverTime = driverTime;
        e.totStint = int(found->size());
    }
    return true;
}

} // namespace

std::vector<StoredLapRow> ReadStoredLapRows(const QSqlDatabase& db, const QString& idBatt) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral(
            "SELECT rowid, prog, tipo, idNome, transp, idPilotaT, usRx, tempo, V1, V2, invalidMan, "
            "noTime, manu, giro, posiz, invalid, nota, hideFC FROM giri WHERE idBatt = :idBatt "
            "ORDER BY prog")))
        throw kvl::Error(QStringLiteral("Q_tuttiGiri: %1").arg(q.lastError().text()));
    q.bindValue(QStringLiteral(":idBatt"), idBatt);
    if (!q.exec())
        throw kvl::Error(QStringLiteral("Q_tuttiGiri: %1").arg(q.lastError().text()));
    std::vector<StoredLapRow> rows;
    while (q.next()) {
        StoredLapRow r;
        // The column numbers follow the order of the SELECT list, so both must be changed
        // together.
        r.rowid = q.value(0).toLongLong();
        r.prog = q.value(1).toInt();
        r.tipo = q.value(2).toInt();
        r.idNome = q.value(3).toInt();
        r.transp = q.value(4).toInt();
        r.idPilotaT = q.value(5).toInt();
        r.usRx = q.value(6).toLongLong();
        r.tempo = q.value(7).toDouble();
        r.v1 = q.value(8).toDouble();
        r.v2 = q.value(9).toDouble();
        r.invalidMan = q.value(10).toBool();
        r.noTime = q.value(11).toBool();
        r.manu = q.value(12).toBool();
        r.giro = q.value(13).toInt();
        r.posiz = q.value(14).toInt();
        r.invalid = q.value(15).toBool();
        r.nota = q.value(16).toString();
        r.hideFC = q.value(17).toBool();
        rows.push_back(std::move(r));
    }
    // next() returns false at the end and on a failure alike. Without this check a list cut short
    // would pass for the whole heat.
    if (q.lastError().isValid())
        throw kvl::Error(QStringLiteral("Q_tuttiGiri: %1").arg(q.lastError().text()));
    return rows;
}

bool LoadRaceState(TDM_gara& engine, const QString& idBatt, std::vector<StoredLapRow>* out) {
    if (out)
        out->clear();
    RaceRecords& r = engine.records();
    type_gara& g = r.gara;
    QSqlDatabase db = engine.database();
    // Cleared before the first step that can fail, so an early return does not leave the previous
    // heat's id in place.
    g.idBatt.clear();
    g.currentFlag = 0;
    g.warmupOn = false;

    std::vector<StoredLapRow> rows;
    try {
        // The placeholders go first so that the rows read next already carry the final competitor
        // ids.
        S_aggNomiMeno.run(db, {{QStringLiteral("idBatt"), idBatt}});
        rows = ReadStoredLapRows(db, idBatt);
        HidePhotocellRepeats(db, rows, r.setup.hideFC);
    } catch (const kvl::Error&) {
        return false;
    }
    // A race without yellow-line rows starts from 0, not from the race loaded before it.
    bool yellow = false;
    g.yellowLapMax = 0;
    for (const StoredLapRow& row : rows)
        if (row.tipo == lkYellowLine && (!yellow || row.giro > g.yellowLapMax)) {
            g.yellowLapMax = row.giro;
            yellow = true;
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
    // With a duration in laps or in time, each slot starts as not finished as well as not started.
    const bool hasDuration = found && (b.value(16).toInt() > 0 || b.value(17).toDouble() != 0);
    // All slots are reset, not just those in use, and this happens even when the heat is not
    // found, so no entry of the previous race survives.
    for (auto& e : g.entries) {
        e = type_pilota{};
        e.dns = true;
        e.dnf = hasDuration;
        // Every entry starts level with the highest pass stored. If that is 2, the next entry over
        // the line reaches 3, exceeds yellowLapMax and so opens a new pass.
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
    // The database holds durations as fractions of a day: 0.25 becomes 21,600,000 ms. An int32_t
    // has room for just under 25 days.
    g.tDurataDrv = int32_t(DaysToMs(b.value(15).toDouble()));
    g.gDurata = b.value(16).toInt();
    g.tDurata = int32_t(DaysToMs(b.value(17).toDouble()));
    g.campoQ = b.value(18).toString();
    g.startDetector = r.setup.startDeco > 0;
    r.wetRace = !b.value(19).toString().isEmpty();

    // Red-flag pauses of a timed race: from each pause row to the next flag, as live.
    std::vector<std::pair<int, qint64>> flags;
    // The range test relies on the flag codes lying together between green and finish. Since 0
    // means "no start yet", only the first green flag that counts sets firstStartUs.
    for (const StoredLapRow& row : rows) {
        if (row.tipo < lkGreenFlag || row.tipo > lkFinishFlag || !Counts(row))
            continue;
        flags.emplace_back(row.tipo, row.usRx);
        if (row.tipo == lkGreenFlag && g.firstStartUs == 0)
            g.firstStartUs = row.usRx;
    }
    if (g.tDurata > 0)
        for (const PauseSpan& pause : RedFlagPauses(flags))
            g.pausedMs += int32_t((pause.toUs - pause.fromUs) / 1000);

    // One row comes back per entry and transponder, and the ordering keeps an entry's rows
    // together, which the loop below depends on. The left joins keep entries without a transponder
    // or a nomi row, but in a team race the flTeam test removes those that are not teams,
    // placeholders included.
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
    QHash<int, QSet<int>> linked;
    while (p.next()) {
        const int id = p.value(0).toInt();
        const int transp = p.value(1).toInt();
        if (id == 0)
            continue;
        // Every linked transponder is noted, even one that finds no place in the slot, so that
        // LoadEntryExtras does not take it for an unlinked one.
        if (!p.value(1).isNull())
            linked[id].insert(transp);
        // A change of id opens the next slot. Rows (12, 1001), (12, 1002), (15, 2001) give slot 0
        // both transponders of 12 and slot 1 that of 15.
        if (id != previous) {
            if (slot + 1 >= kMaxEntries)
                break;
            previous = id;
            auto& e = g.entries[++slot];
            g.entryCount = slot + 1;
            e.idNome = id;
            // A placeholder has no name to show, so its transponder number stands in for one.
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
            // The slot was just reset, so the first transponder goes straight in; a NULL reads as
            // 0, which leaves the place free.
            e.transp[0] = transp;
            continue;
        }
        AddTransponder(g.entries[slot], transp);
    }
    // This has to follow the loop above, as it finds the slots by the ids just filled in.
    if (!LoadEntryExtras(engine, rows, linked))
        return false;
    if (out)
        *out = std::move(rows);
    return true;
}

} // namespace kvltime
