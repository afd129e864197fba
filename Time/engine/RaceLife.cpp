// The life of a race: arming, start and restarts, flag rows, the end of the race by its duration
// rule, refreshing the entries from the database, and the line printer.

#include "TDM_gara.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace kvltime {

using namespace kvl;

// Puts the loaded race into the waiting state, with its clocks and best lap cleared, while
// firstStartUs and the entries' lap starts stay as they are. A silent call makes the same state
// change but writes no ready row and prints no header.
void TDM_gara::ArmRace(bool silent, int64_t us) {
    auto& g = r_.gara;
    if (g.idBatt.isEmpty())
        return;
    g.armUs = us;
    g.startUs = 0;
    g.startTick = 0;
    g.clockTick = kvl::TickCount();
    g.tkTempo = 0;
    g.raceBestLap = 0;
    g.raceBestLapSlot = 0;
    openRowsLeft_ = -1;
    // Gives each entry a crossing time to measure from: its own lap start when it has one,
    // otherwise the arming time. With lapStartUs 0 and us 5,000,000, lastCrossUs becomes
    // 5,000,000.
    for (auto& e : g.entries) {
        e.lastGiriIdx.clear();
        e.lastCrossUs = e.lapStartUs != 0 ? e.lapStartUs : us;
    }
    if (!silent) {
        AddFlagRow(lkRaceReady, us);
        PrintRaceHeader();
    }
    // The three flags change together because the pit code reads them in combination: a pit entry
    // is accepted while inAttesa is set, or while inCorso is set and fineGara is not.
    g.inAttesa = true;
    g.inCorso = false;
    g.fineGara = false;
}

// Serves both the first green flag and restarts. What belongs to the whole race (firstStartUs,
// oraInizio, the opening stint rows) is set once, while the start time, the best lap and the stint
// starts are renewed on each call.
void TDM_gara::StartRace(bool silent, int64_t us) {
    auto& g = r_.gara;
    // Without a loaded race there is nothing to start.
    if (g.idBatt.isEmpty())
        return;
    const bool grid = g.has(hoGridStart);
    g.startTick = kvl::TickCount();
    g.darkTick = (grid && r_.setup.hideDecoder >= 1 && !silent) ? g.startTick : 0;
    g.startUs = us;
    // A restart leaves this value alone, because CheckRaceEnd measures the race duration from it
    // and takes the pauses off separately.
    if (g.firstStartUs == 0)
        g.firstStartUs = us;
    g.raceBestLap = 0;
    g.raceBestLapSlot = 0;
    openRowsLeft_ = -1;
    g.inCorso = true;
    g.inAttesa = false;
    g.clockTick = g.startTick;
    const uint32_t tick = g.startTick;
    for (auto& e : g.entries) {
        // An entry without a lap start is timed from the first green flag, even when it turns up
        // only at a restart. The reload case below then overrides this, so the order matters, and
        // lastCrossUs has to be copied after both.
        if (e.lapStartUs == 0)
            e.lapStartUs = g.firstStartUs;
        // A race just reloaded from its rows counts every lap from this green flag.
        if (grid && r_.reloadRecalc)
            e.lapStartUs = us;
        e.lastCrossUs = e.lapStartUs;
        e.stintStartUs = us;
        e.stintStartTick = tick;
        if (!grid)
            e.awaitFirstPassing = true;
    }
    // Cleared only after the loop, since every entry has to see it. A later restart then keeps the
    // running lap starts.
    r_.reloadRecalc = false;
    // The IS NULL condition keeps the first stored start time when the race is restarted.
    if (!silent)
        run("Q_inizioBatt",
            QStringLiteral(
                "UPDATE batt SET oraInizio = :now WHERE idBatt = :idBatt AND oraInizio IS NULL"),
            {{":now", ToStoredTimestamp(QDateTime::currentDateTime())}, {":idBatt", g.idBatt}});
    // True on the first start only: firstStartUs was just set to us, while a restart at 9,000,000
    // after a start at 1,000,000 does not match. CloseStint then writes each team's opening driver
    // row, which it does only with inCorso already true, so this must stay below that assignment.
    if (g.has(hoTeamRace) && us == g.firstStartUs && !silent)
        for (int i = 0; i < kMaxEntries; ++i)
            if (g.entries[i].idNome != 0)
                CloseStint(i, false, 0);
    if (!silent)
        Announce([this] { observer_->RaceStarted(); });
}

// Sets the current flag and appends its row to giri. Asking for the flag that is already current
// does nothing, so callers may repeat the finish flag without writing a second row.
void TDM_gara::AddFlagRow(int kind, int64_t us) {
    auto& g = r_.gara;
    if (kind == g.currentFlag)
        return;
    // The ready row never becomes the current flag. Once the finish flag is current, a later flag
    // still gets its row but cannot replace it here.
    if (kind != lkRaceReady && g.currentFlag != lkFinishFlag) {
        g.currentFlag = kind;
        Announce([this, kind] { observer_->FlagChanged(kind); });
    }
    // A negative kind only clears the current flag and announces that; there is no row for it.
    if (kind < 0)
        return;
    const QString idx = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    const int prog = nextProg();
    if (!run("TAB_giri",
             QStringLiteral(
                 "INSERT INTO giri (idx, prog, giro, idNome, idBatt, usRx, tempo, tipo, idPass, "
                 "transp) VALUES (:idx, :prog, 0, 0, :idBatt, :usRx, 0, :tipo, '', 0)"),
             {{":idx", idx},
              {":prog", prog > 0 ? prog : 0},
              {":idBatt", g.idBatt},
              {":usRx", qint64(us)},
              {":tipo", kind}})) {
        lastProg = 0;
        return;
    }
    // Reached only when the insert succeeded. The slot is -1 because a flag row belongs to no
    // entry.
    Announce([this, idx, kind] { observer_->RowWritten(-1, idx, kind); });
}

// Applies the duration rules to one entry's passing. The running order is refreshed first, because
// the time rules below ask whether this entry is the leader (runOrder 1).
void TDM_gara::CheckRaceEnd(int slot, const TDatiDecoder& p) {
    auto& g = r_.gara;
    if (slot < 0 || slot >= kMaxEntries)
        return;
    auto& e = g.entries[slot];
    const int64_t us = int64_t(p.usRx);
    AssignRunningOrder();
    // The entry's own race time, red-flag pauses and an individual start's opening run excluded.
    // Compared signed: a passing timed before the start (a decoder clock reset) has a negative
    // time, which must not read as a huge one and end the race.
    const int64_t elapsed = UsToMs(g.firstStartUs, us) - g.pausedMs - DaysToMs(e.startLapTime);
    // Must run before e.finished is set, as that flag is what stops a second close when both the
    // time rule and the finish block below apply to one passing. Passing true closes the current
    // driver's stint without opening another.
    const auto closeStint = [&] {
        if (g.has(hoTeamRace) && !e.finished)
            CloseStint(slot, true, us);
    };

    // Time plus laps: the leader's first passing after the time is up stores the lap count, and
    // the finish falls gDurata laps later. With tDurata 1,200,000 and gDurata 2, a leader passing
    // at 1,205,000 ms on lap 15 sets lapsOnTime to 15, and the race finishes at lap 17.
    if (g.gDurata > 0 && g.tDurata > 0) {
        if (elapsed >= g.tDurata && g.lapsOnTime == 0 && e.runOrder == 1 &&
            g.currentFlag != lkFinishFlag) {
            g.lapsOnTime = g.laps;
            AddFlagRow(lkTimeLapsFlag, us);
        }
        if (g.lapsOnTime != 0 && g.laps - g.lapsOnTime >= g.gDurata &&
            g.currentFlag != lkFinishFlag)
            AddFlagRow(lkFinishFlag, us);
    } else {
        // In a final only the leader's passing can end the race on time; in the other race types
        // the first entry to pass after the time is up does so. The driver time limit applies to
        // whoever passes, whatever the order.
        const bool byTime =
            g.tDurata > 0 && elapsed >= g.tDurata && (e.runOrder == 1 || g.tipoG != htFinal);
        const bool byDriverTime = g.tDurataDrv > 0 && elapsed >= g.tDurataDrv;
        if (byTime || byDriverTime) {
            closeStint();
            AddFlagRow(lkFinishFlag, us);
            e.finished = true;
            e.dnf = false;
        }
        if (g.gDurata > 0 && g.laps >= g.gDurata && g.currentFlag != lkFinishFlag)
            AddFlagRow(lkFinishFlag, us);
    }
    // Catches the passing that has just raised the flag as well as each later one, so every entry
    // finishes at its own next crossing.
    if (g.currentFlag == lkFinishFlag) {
        closeStint();
        e.finished = true;
        e.dnf = false;
    }
}

// Works in two steps: first the database rows of placeholders (negative ids) move to the
// competitor who now owns the transponder, then the entries in memory are refreshed from the
// database. Returns the larger of the two counts, 0 when nothing changed.
int32_t TDM_gara::LoadEntries() {
    auto& g = r_.gara;
    const bool team = g.tipoG == htTeamRace;
    int trovati = 0;
    int count = 0;

    // S_aggGiriNome: placeholders whose transponder now belongs to a competitor.
    const bool moved = script("S_aggGiriNome", [&] {
        bool ok = true;
        QSqlQuery ph(db_);
        ok = ph.prepare(QStringLiteral(
            "SELECT DISTINCT g.idNome, g.transp, "
            " (SELECT MAX(lt.idNome) FROM linkTransp lt WHERE lt.transp = g.transp "
            "  AND lt.idNome > 0) AS owner "
            "FROM giri g WHERE g.idBatt = :idBatt AND g.idNome < 0 AND g.transp > 9"));
        ph.bindValue(QStringLiteral(":idBatt"), g.idBatt);
        ok = ok && exec(ph, "S_aggGiriNome");
        struct Move {
            int from, transp, to;
        };
        // The moves are collected and the query finished before any update, because the updates
        // change the table being read. A placeholder with two transponders gives two moves but
        // counts once in found.
        QList<Move> moves;
        QSet<int> found;
        while (ok && ph.next()) {
            if (ph.value(2).isNull())
                continue;
            found.insert(ph.value(0).toInt());
            moves.append({ph.value(0).toInt(), ph.value(1).toInt(), ph.value(2).toInt()});
        }
        ph.finish();
        trovati = found.size();
        QSqlQuery q(db_);
        for (Move m : moves) {
            if (!ok)
                break;
            // In a team race the laps belong to the team, so an owner who is a driver is replaced
            // by the team whose cognome equals the driver's team. An owner that is itself a team
            // sorts first. Without a team the placeholder keeps its rows.
            if (team) {
                ok = q.prepare(QStringLiteral(
                    "SELECT t.idx FROM nomi t WHERE t.flTeam = TRUE AND (t.idx = :id OR "
                    "t.cognome = (SELECT team FROM nomi WHERE idx = :id2)) ORDER BY t.idx = :id3 "
                    "DESC LIMIT 1"));
                q.bindValue(QStringLiteral(":id"), m.to);
                q.bindValue(QStringLiteral(":id2"), m.to);
                q.bindValue(QStringLiteral(":id3"), m.to);
                ok = ok && exec(q, "S_aggGiriNome");
                if (!ok)
                    break;
                const bool has = q.next();
                m.to = has ? q.value(0).toInt() : 0;
                q.finish();
                if (!has)
                    continue;
            }
            ok = q.prepare(QStringLiteral(
                "SELECT COUNT(*) FROM linkBatt WHERE idBatt = :idBatt AND idNome = :to"));
            q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
            q.bindValue(QStringLiteral(":to"), m.to);
            ok = ok && exec(q, "S_aggGiriNome") && q.next();
            const bool inRace = ok && q.value(0).toInt() > 0;
            q.finish();
            // The placeholder's place in the race is handed over only when the new owner has none
            // yet; otherwise the competitor would be linked twice. The laps move in both cases.
            if (ok && !inRace) {
                ok = q.prepare(QStringLiteral("UPDATE linkBatt SET idNome = :to "
                                              "WHERE idBatt = :idBatt AND idNome = :from"));
                q.bindValue(QStringLiteral(":to"), m.to);
                q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
                q.bindValue(QStringLiteral(":from"), m.from);
                ok = ok && exec(q, "S_aggGiriNome");
            }
            if (ok) {
                // Limited to one transponder, as the same placeholder's other transponders may
                // belong to someone else. For example, rows of -5 with transponder 1234 become
                // rows of 42, and its other rows stay.
                ok = q.prepare(QStringLiteral("UPDATE giri SET idNome = :to WHERE idBatt = :idBatt "
                                              "AND idNome = :from AND transp = :transp"));
                q.bindValue(QStringLiteral(":to"), m.to);
                q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
                q.bindValue(QStringLiteral(":from"), m.from);
                q.bindValue(QStringLiteral(":transp"), m.transp);
                ok = ok && exec(q, "S_aggGiriNome");
            }
        }
        return ok;
    });
    if (!moved)
        trovati = 0;

    // Q_loadPiloti: the race's competitors with their transponders, in grid order.
    QSqlQuery q(db_);
    // The left join keeps competitors without a transponder, which read as 0 below. A competitor
    // with several transponders comes back once for each.
    bool ok = q.prepare(QStringLiteral(
        "SELECT lb.idNome, lt.transp, n.cognome, n.nome, n.nick, n.numGara, n.classe, n.categ, "
        "n.naz, n.mezzo, n.gruppo, n.team, n.club, n.display, n.flNoTempi, n.user1, n.user2 "
        "FROM linkBatt lb JOIN nomi n ON n.idx = lb.idNome "
        "LEFT JOIN linkTransp lt ON lt.idNome = lb.idNome "
        "WHERE lb.idBatt = :idBatt AND (:team = 0 OR n.flTeam = TRUE) "
        "ORDER BY lb.nPilota, lb.idNome, lt.prog"));
    q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
    q.bindValue(QStringLiteral(":team"), team ? 1 : 0);
    if (!ok || !q.exec()) {
        failed("Q_loadPiloti", q);
        return std::max(count, trovati);
    }
    while (q.next()) {
        const int id = q.value(0).toInt();
        const int transp = q.value(1).toInt();
        if (id <= 0)
            continue;
        // Matches by id or by a transponder the entry holds, which is how a placeholder entry
        // finds its real competitor. Transponder 0 and empty slots are excluded so that they
        // cannot match each other.
        int match = -1;
        for (int i = 0; i < kMaxEntries && match < 0; ++i) {
            const auto& e = g.entries[i];
            if (e.idNome == id || (transp != 0 && e.idNome != 0 && e.holds(transp)))
                match = i;
        }
        // Only existing entries are refreshed; a competitor without one is not added here.
        if (match < 0)
            continue;
        auto& e = g.entries[match];
        const QString cognomeNome =
            q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString();
        const QString shown = team ? q.value(11).toString() : cognomeNome;
        // Compared before the fields are overwritten below. The display, flNoTempi and user fields
        // are copied too, but a change in them alone is not counted.
        const bool changed =
            e.idNome != id || shown != e.nome || e.nick != q.value(4).toString() ||
            e.numGara != q.value(5).toString() || e.classe != q.value(6).toString() ||
            e.categ != q.value(7).toString() || e.naz != q.value(8).toString() ||
            e.mezzo != q.value(9).toString() || e.gruppo != q.value(10).toString() ||
            e.team != q.value(11).toString() || e.club != q.value(12).toString();
        if (changed)
            ++count;
        if (e.idNome < 0)
            e.idNome = id;
        e.nome = cognomeNome;
        e.nick = q.value(4).toString();
        e.numGara = q.value(5).toString();
        e.display = q.value(13).toInt();
        e.flNoTempi = q.value(14).toBool();
        e.classe = q.value(6).toString();
        e.categ = q.value(7).toString();
        e.user1 = q.value(15).toString();
        e.user2 = q.value(16).toString();
        e.naz = q.value(8).toString();
        e.mezzo = q.value(9).toString();
        e.gruppo = q.value(10).toString();
        e.team = q.value(11).toString();
        e.club = q.value(12).toString();
        if (transp != 0) {
            // Another placeholder may still hold this transponder, which would leave one car with
            // two entries. The test against match protects the entry just filled.
            const int ph = FindPlaceholderByTransponder(transp);
            if (ph >= 0 && ph != match)
                RemovePlaceholderEntry(ph, TransponderIndex(ph, transp));
        }
    }
    // The larger count, not the sum, because one competitor can appear in both: two placeholders
    // moved and the same two entries changed give 2.
    return std::max(count, trovati);
}

// Also decides whether laps are printed at all: PrintLapLine stays silent while printerIndex is
// -1. The printer is looked up again at each call, so a changed name takes effect with the next
// header.
void TDM_gara::PrintRaceHeader() {
    const QString& name = r_.setup.prnLinea;
    if (name.isEmpty() || !printer_) {
        printerIndex = -1;
        return;
    }
    printerIndex = printer_->PrinterIndex(name);
    if (printerIndex < 0)
        return;
    const auto& g = r_.gara;
    const QString title =
        g.gruppo.isEmpty() ? g.descriz : g.gruppo + QStringLiteral(" / ") + g.descriz;
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    printer_->PrintHeader(printerIndex,
                          locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              locale.toString(now.time(), QLocale::ShortFormat),
                          title, QStringLiteral(" Lap Transp   Driver          Time"));
}

// Columns of 4, 8 and 15 characters with single spaces between them, matching the printed heading,
// so the time starts at the 31st character. Longer transponders and names are cut, but a lap
// number above 9999 is not and shifts the line.
QString FormatLapLine(int giro, const QString& transp, const QString& name, const QString& time) {
    const auto fit = [](const QString& s, int width) {
        return s.left(width).leftJustified(width, QLatin1Char(' '));
    };
    return QString::number(giro).rightJustified(4, QLatin1Char(' ')) + QLatin1Char(' ') +
           fit(transp, 8) + QLatin1Char(' ') + fit(name, 15) + QLatin1Char(' ') + time;
}

void TDM_gara::PrintLapLine(int slot, int transponder, bool invalid, int kind, int giro,
                            double tempo) {
    if (printerIndex == -1 || !printer_ || invalid || !IsLapRow(kind))
        return;
    // Numbers up to 3 are printed with a prefix, so 2 becomes FC2.
    const QString transp =
        transponder > 3 ? QString::number(transponder) : QStringLiteral("FC%1").arg(transponder);
    QString name;
    // A slot outside the table has no entry to name, so its number is printed instead, or a blank
    // for transponders up to 3.
    if (slot >= 0 && slot < kMaxEntries)
        name = r_.gara.entries[slot].nome;
    else if (transponder > 3)
        name = QString::number(slot);
    else
        name = QStringLiteral(" ");
    printer_->PrintLine(
        printerIndex,
        FormatLapLine(giro, transp, name, TimeToText(tempo, 0, false, TimeTextVariant::Timing)));
}

} // namespace kvltime
