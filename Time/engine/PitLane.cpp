// The pit lane: pit entries and exits, the stints and driver changes of team races, and the
// penalty rows the pit-lane speed check appends.

#include "TDM_gara.h"

#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

#include <QUuid>

namespace kvltime {

using namespace kvl;

namespace {

// Day number of 1970-01-01, the origin of the decoder times shown as times of day.
constexpr double kUnixEpochDays = 25569.0;

} // namespace

int TDM_gara::ProcessPitPassing(const TDatiDecoder& p, int direction, bool sameLoop) {
    type_gara& g = r_.gara;
    if (g.idBatt.isEmpty())
        return -1;
    const bool pitIn = direction == 1;
    // A car can leave the pit lane at any moment, but it only enters it in a race that is on.
    if (pitIn && !((g.inCorso && !g.fineGara) || g.inAttesa))
        return -1;
    const int slot = FindEntryByTransponder(p.transp);
    if (slot < 0 || slot >= kMaxEntries)
        return -1;
    type_pilota& e = g.entries[slot];
    const int64_t us = int64_t(p.usRx);

    if (!g.has(hoTeamRace)) {
        AddLapRow(slot, p.transp, {}, QString(), pitIn ? lkPitIn : lkPitOut, e.laps, 0, us);
        const double when = kUnixEpochDays + MsToDays(us / 1000);
        if (pitIn) {
            e.pitInTime = when;
            e.pitState = 1;
        } else {
            e.pitOutTime = when;
            e.pitState = 2;
        }
        if (e.position == 0)
            e.position = NextFreePosition();
        return slot;
    }

    if (e.finished || e.laps == 0 || e.pitExited || !g.inCorso || g.fineGara)
        return -1;

    bool pitOut = !pitIn;
    if (pitIn) {
        const bool inLane = e.pitInUs != 0 && e.pitOutUs == 0;
        if (inLane && !sameLoop)
            return -1; // the entry loop read twice
        if (inLane) {
            pitOut = true; // one loop for both ends of the lane: the second reading is the exit
        } else {
            ++e.pitStops;
            e.pitInTick = TickCount();
            e.pitInUs = us;
            e.pitOutUs = 0;
            e.pitOutTick = 0;
            e.inPit = true;
        }
    }

    double pitTime = 0;
    if (pitOut) {
        if (e.pitOutUs != 0 || e.pitInUs == 0)
            return -1;
        e.pitExited = true;
        if (r_.setup.flAutoCambioE) {
            // The team member that owns the transponder, highest id first. A team is never a
            // driver: the car's own transponder, registered to the team, names nobody.
            bool row = false;
            QSqlQuery* q =
                run("Q_findTransp",
                    QStringLiteral("SELECT l.idNome, n.cognome, n.nome FROM linkTransp l "
                                   "JOIN nomi n ON n.idx = l.idNome WHERE l.transp = "
                                   ":transp AND l.idNome > 0 AND COALESCE(n.flTeam, 0) "
                                   "= 0 ORDER BY l.idNome DESC LIMIT 1"),
                    {{":transp", p.transp}}, &row);
            const int owner = q && row ? q->value(0).toInt() : 0;
            if (owner > 0 && e.idPilotaT > 0 && owner != e.idPilotaT) {
                e.prevPilotaT = e.idPilotaT;
                e.idPilotaT = owner;
                e.nome = q->value(1).toString() + QLatin1Char(' ') + q->value(2).toString();
                e.driverChanged = true;
                Announce([this, team = e.idNome, driver = e.idPilotaT, name = e.nome] {
                    observer_->DriverChanged(team, driver, name);
                });
            }
            if (q)
                q->finish();
        }
        e.pitOutTick = TickCount();
        e.pitOutUs = us;
        e.stintLap = e.laps;
        if (e.driverChanged) {
            // The leaving driver's stint ends where the car entered the lane.
            e.driverChanged = false;
            CloseStint(slot, false, e.pitInUs);
            e.stintStartTick = e.pitOutTick;
            e.stintStartUs = e.pitOutUs;
        }
        if (e.pitOutUs > e.pitInUs) {
            pitTime = MsToDays(UsToMs(e.pitInUs, e.pitOutUs));
            e.pitTime = pitTime;
        }
    }

    Announce([this] { observer_->PitStateChanged(); });
    AddLapRow(slot, p.transp, {}, QString(), pitOut ? lkPitOut : lkPitIn, e.laps, pitTime, us);
    if (pitOut)
        e.pitState = 2;
    else if (e.pitState != 3)
        e.pitState = 1;
    return slot;
}

void TDM_gara::CloseStint(int slot, bool finishing, int64_t us) {
    type_gara& g = r_.gara;
    if (slot < 0 || slot >= kMaxEntries || !g.entries[slot].used())
        return;
    type_pilota& e = g.entries[slot];
    const bool team = g.has(hoTeamRace);

    // A stint closed at a decoder time is measured from its decoder start; the race clock's
    // running stint time is only needed when no time is given. (A replay runs without the clock.)
    const bool stintRuns = e.stintTime != 0 || (us != 0 && e.stintStartUs != 0);
    if (team && stintRuns) {
        double duration = e.stintTime;
        if (us != 0)
            duration = us < e.stintStartUs ? 0 : MsToDays(UsToMs(e.stintStartUs, us));
        run("S_stint",
            QStringLiteral("UPDATE giri SET tempo = :tempo WHERE idBatt = :idBatt "
                           "AND idNome = :idNome AND tipo = 14 AND idPilotaT = :driver "
                           "AND tempo = 0"),
            {{":tempo", duration},
             {":idBatt", g.idBatt},
             {":idNome", e.idNome},
             {":driver", finishing ? e.idPilotaT : e.prevPilotaT}});
    }

    if (team && g.inCorso && !e.finished && !finishing) {
        AddLapRow(slot, e.idPilotaT, {}, QString(), lkChangeDriver, e.stintLap, 0, 0);
        e.changeRowWritten = true;
        // S_stint: the driving member's stints and time, and the team's stints.
        bool row = false;
        QSqlQuery* q =
            run("S_stint",
                QStringLiteral(
                    "SELECT COALESCE(SUM(CASE WHEN idPilotaT = :driver THEN 1 ELSE 0 END), 0), "
                    "COALESCE(SUM(CASE WHEN idPilotaT = :driver2 THEN tempo ELSE 0 END), 0), "
                    "COUNT(*) FROM giri WHERE idBatt = :idBatt AND idNome = :idNome AND tipo = 14 "
                    "AND COALESCE(invalid, 0) = 0 AND COALESCE(invalidMan, 0) = 0"),
                {{":driver", e.idPilotaT},
                 {":driver2", e.idPilotaT},
                 {":idBatt", g.idBatt},
                 {":idNome", e.idNome}},
                &row);
        if (q && row) {
            e.stint = q->value(0).toInt();
            e.driverTime = q->value(1).toDouble();
            e.totStint = q->value(2).toInt();
        }
        if (q)
            q->finish();
        e.inPit = false;
    }
}

void TDM_gara::AddPenalty(int slot, int transponder, const QString& note, int kind, int giro,
                          double tempo) {
    type_gara& g = r_.gara;
    type_pilota* e = (slot >= 0 && slot < kMaxEntries) ? &g.entries[slot] : nullptr;
    const int idNome = e ? e->idNome : slot;
    int prog = 0;
    bool exists = false;
    const bool done = script("S_salvaPena", [&] {
        constexpr const char* name = "S_salvaPena";
        bool row = false;
        QSqlQuery* q = run(
            name,
            QStringLiteral("SELECT COALESCE(MAX(prog), 0) + 1 FROM giri WHERE idBatt = :idBatt"),
            {{":idBatt", g.idBatt}}, &row);
        if (!q)
            return false;
        prog = row ? q->value(0).toInt() : 1;
        q->finish();
        // One penalty per offence: the same penalty of the same competitor is not written twice
        // within one lap (the several speed zones of one pass through the lane all see the car).
        q = run(
            name,
            QStringLiteral("SELECT COUNT(*) FROM giri WHERE idBatt = :idBatt AND idNome = :idNome "
                           "AND tipo = :tipo AND COALESCE(nota, '') = :nota AND prog > COALESCE("
                           "(SELECT MAX(prog) FROM giri WHERE idBatt = :idBatt2 "
                           "AND idNome = :idNome2 AND tipo IN (0, 1)), 0)"),
            {{":idBatt", g.idBatt},
             {":idNome", idNome},
             {":tipo", kind},
             // A penalty without text (NULL) must still compare equal to the last one.
             {":nota", note.isNull() ? QStringLiteral("") : note},
             {":idBatt2", g.idBatt},
             {":idNome2", idNome}},
            &row);
        if (!q)
            return false;
        exists = row && q->value(0).toInt() > 0;
        q->finish();
        return exists ||
               run(name,
                   QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, idNome, tempo, "
                                  "transp, giro, nota, usRx, idPass) VALUES (:idx, :prog, "
                                  ":idBatt, :tipo, :idNome, :tempo, :transp, :giro, :nota, 0, "
                                  "'')"),
                   {{":idx", QUuid::createUuid().toString(QUuid::WithBraces).toUpper()},
                    {":prog", prog},
                    {":idBatt", g.idBatt},
                    {":tipo", kind},
                    {":idNome", idNome},
                    {":tempo", tempo},
                    {":transp", transponder},
                    {":giro", giro},
                    {":nota", note}}) != nullptr;
    });
    if (!done)
        return;
    lastProg = prog;
    progRaceId = g.idBatt;

    // The live totals take the correction at once, as the full recalculation would.
    if (!exists && e && kind == lkCorrection) {
        e->lapCorrection += giro;
        e->timeCorrectionMs += int32_t(DaysToMs(tempo));
        UpdateStandings();
        UpdateAllGaps(slot);
    }
}

} // namespace kvltime
