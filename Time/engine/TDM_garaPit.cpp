// Pit lane, stints, penalty rows, sectors, speed traps and the yellow line. The passing intake
// routes the loops other than the finish lines here.

#include "TDM_gara.h"

#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace kvltime {

using namespace kvl;

// Records a pit-lane crossing through AddLapRow and on the entry, and returns the entry's slot, or
// -1 when the passing is not taken. Direction 1 is an entry and every other value counts as an
// exit. The row has time 0 and carries the lap count as it stands.
int TDM_gara::ProcessPitPassing(const TDatiDecoder &p, int direction, int /*unused*/,
                                bool /*sameLoop*/)
{
    auto &g = r_.gara;
    if (g.idBatt.isEmpty())
        return -1;
    const bool in = direction == 1;
    // Entries count only while the race runs unfinished or waits for its start. Exits skip this
    // test, so a car still in the lane when the race ends can be recorded leaving it.
    if (in && !((g.inCorso && !g.fineGara) || g.inAttesa))
        return -1;
    if (g.has(hoTeamRace))
        return -1; // stints and driver changes at the pit lane: not handled here yet
    const int slot = FindEntryByTransponder(p.transp);
    if (slot < 0 || slot >= kMaxEntries)
        return -1;
    auto &e = g.entries[slot];
    const int64_t us = int64_t(p.usRx);
    AddLapRow(slot, p.transp, false, false, false, false, false, QString(),
              in ? lkPitIn : lkPitOut, e.laps, 0, us);
    // The passing time counts microseconds from 1970: it is cut to whole milliseconds, turned into
    // days and added to that epoch's own day value. A usRx of 1500999 adds 1500 ms.
    const double when = DateTimeToDays(QDateTime(QDate(1970, 1, 1), QTime(0, 0))) +
                        MsToDays(us / 1000);
    if (in) {
        e.pitInTime = when;
        e.pitState = 1;
    } else {
        e.pitOutTime = when;
        e.pitState = 2;
    }
    // Position 0 means not placed yet, so an entry first seen in the pit lane gets the next free
    // position; one that has a position keeps it.
    if (e.position == 0)
        e.position = NextFreePosition();
    return slot;
}

// Works in two steps for team races: it writes the duration into the outgoing driver's open row,
// then, unless the race or the entry is finishing, adds the incoming driver's row and recounts the
// stints. The caller must already have moved the old driver to prevPilotaT and the new one to
// idPilotaT.
void TDM_gara::CloseStint(int slot, bool finishing, int64_t us)
{
    auto &g = r_.gara;
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome == 0)
        return;
    auto &e = g.entries[slot];
    const bool team = g.has(hoTeamRace);
    if (team && e.stintTime != 0) {
        double duration = e.stintTime;
        // With us at 0 the running stintTime is kept. Otherwise the duration is measured from the
        // stint's start, and a time before that start gives 0 instead of a negative stint.
        if (us != 0)
            duration = us < e.stintStartUs ? 0 : MsToDays(UsToMs(e.stintStartUs, us));
        QSqlQuery q(db_);
        // The condition tempo = 0 picks the row still open, so earlier stints of the same driver
        // keep their times.
        bool ok = q.prepare(QStringLiteral(
            "UPDATE giri SET tempo = :tempo WHERE idBatt = :idBatt AND idNome = :idNome "
            "AND tipo = 14 AND idPilotaT = :driver AND tempo = 0"));
        q.bindValue(QStringLiteral(":tempo"), duration);
        q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
        q.bindValue(QStringLiteral(":idNome"), e.idNome);
        // At the finish nobody takes over, so the stint belongs to the current driver.
        q.bindValue(QStringLiteral(":driver"), finishing ? e.idPilotaT : e.prevPilotaT);
        if (!ok || !q.exec())
            failed();
    }
    if (team && g.inCorso && !e.finished && !finishing) {
        AddLapRow(slot, e.idPilotaT, false, false, false, false, false, QString(), lkChangeDriver,
                  e.stintLap, 0, 0);
        e.changeRowWritten = true;
        QSqlQuery q(db_);
        // With valid rows of 0.02 for driver A, 0.01 for B and 0 for A, A gets stint 2, driverTime
        // 0.02 and totStint 3. The COALESCE calls are needed because a sum over no rows is NULL
        // and unset invalid flags must count as false.
        bool ok = q.prepare(QStringLiteral(
            "SELECT COUNT(CASE WHEN idPilotaT = :driver THEN 1 END), "
            "COALESCE(SUM(CASE WHEN idPilotaT = :driver2 THEN tempo END), 0), COUNT(*) "
            "FROM giri WHERE idBatt = :idBatt AND idNome = :idNome AND tipo = 14 "
            "AND COALESCE(invalid, FALSE) = FALSE AND COALESCE(invalidMan, FALSE) = FALSE"));
        q.bindValue(QStringLiteral(":driver"), e.idPilotaT);
        q.bindValue(QStringLiteral(":driver2"), e.idPilotaT);
        q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
        q.bindValue(QStringLiteral(":idNome"), e.idNome);
        if (ok && q.exec() && q.next()) {
            e.stint = q.value(0).toInt();
            e.driverTime = q.value(1).toDouble();
            e.totStint = q.value(2).toInt();
        } else {
            failed();
        }
        e.inPit = false;
    }
}

// Adds at most one row per entry, lap and kind: when such a row exists nothing is inserted, even
// if the time or note differs.
void TDM_gara::AddPenalty(int slot, int transponder, const QString &note, int kind, int giro,
                          double tempo)
{
    auto &g = r_.gara;
    // A slot outside the entry table is itself taken as the idNome to store.
    const int id = (slot >= 0 && slot < kMaxEntries) ? g.entries[slot].idNome : slot;
    if (!db_.transaction()) {
        failed();
        return;
    }
    QSqlQuery q(db_);
    bool ok = q.prepare(
        QStringLiteral("SELECT COALESCE(MAX(prog), 0) + 1 FROM giri WHERE idBatt = :idBatt"));
    q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
    ok = ok && q.exec() && q.next();
    const int prog = ok ? q.value(0).toInt() : 0;
    // Ends the active result before the query is prepared again; an open SELECT can also hinder
    // the commit on some databases.
    q.finish();
    if (ok) {
        ok = q.prepare(QStringLiteral("SELECT COUNT(*) FROM giri WHERE idBatt = :idBatt AND "
                                      "idNome = :idNome AND giro = :giro AND tipo = :tipo"));
        q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
        q.bindValue(QStringLiteral(":idNome"), id);
        q.bindValue(QStringLiteral(":giro"), giro);
        q.bindValue(QStringLiteral(":tipo"), kind);
        ok = ok && q.exec() && q.next();
    }
    const bool exists = ok && q.value(0).toInt() > 0;
    q.finish();
    if (ok && !exists) {
        // No passing stands behind a penalty, hence usRx 0 and an empty idPass.
        ok = q.prepare(QStringLiteral(
            "INSERT INTO giri (idx, prog, idBatt, tipo, idNome, tempo, transp, giro, nota, usRx, "
            "idPass) VALUES (:idx, :prog, :idBatt, :tipo, :idNome, :tempo, :transp, :giro, :nota, "
            "0, '')"));
        q.bindValue(QStringLiteral(":idx"), QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        q.bindValue(QStringLiteral(":prog"), prog);
        q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
        q.bindValue(QStringLiteral(":tipo"), kind);
        q.bindValue(QStringLiteral(":idNome"), id);
        q.bindValue(QStringLiteral(":tempo"), tempo);
        q.bindValue(QStringLiteral(":transp"), transponder);
        q.bindValue(QStringLiteral(":giro"), giro);
        q.bindValue(QStringLiteral(":nota"), note);
        ok = ok && q.exec();
    }
    // A failed commit takes the same path as a failed statement, so lastProg and progRaceId change
    // only after a successful commit.
    if (!ok || !db_.commit()) {
        db_.rollback();
        failed();
        return;
    }
    lastProg = prog;
    progRaceId = g.idBatt;
}

// Sectors, speed traps and pit-lane speed zones are routed here by the passing intake; they
// take no time yet and report that no entry was concerned.
int TDM_gara::ProcessIntermediate(const TDatiDecoder & /*p*/, int /*sector*/) { return -1; }

void TDM_gara::AddIntermediate(int /*transponder*/, int /*sector*/, double /*tempo*/) {}

int TDM_gara::ProcessSpeedTrap(const TDatiDecoder & /*p*/, int /*trap*/) { return -1; }

int TDM_gara::ProcessPitSpeed(const TDatiDecoder & /*p*/, int /*zone*/) { return -1; }

void TDM_gara::AddSpeed(int /*slot*/, int /*transponder*/, int /*kind*/, int64_t /*us*/,
                        float /*speed*/)
{
}

// Counts yellow-line passings only while the race waits for its start; once it runs or has ended
// they are ignored.
void TDM_gara::ProcessYellowLine(const TDatiDecoder &p)
{
    auto &g = r_.gara;
    if (g.idBatt.isEmpty() || !g.inAttesa || g.inCorso || g.fineGara)
        return;
    const int slot = FindEntryByTransponder(p.transp);
    if (slot < 0 || slot >= kMaxEntries)
        return;
    auto &e = g.entries[slot];
    ++e.yellowCount;
    // The first entry to reach a new highest count restarts the order. If A, B and then A again
    // pass, yellowOrder goes 1, 2, 1 and yellowLapMax ends at 2.
    if (e.yellowCount > g.yellowLapMax) {
        g.yellowLapMax = e.yellowCount;
        g.yellowOrder = 0;
    }
    ++g.yellowOrder;
    AddLapRow(slot, p.transp, false, false, false, false, true, QString(), lkYellowLine,
              e.yellowCount, 0, int64_t(p.usRx));
}

} // namespace kvltime
