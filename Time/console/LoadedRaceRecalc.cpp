// The full recalculation of the loaded race: its stored rows replayed into the entry slots in one
// pass, the end-of-race flags placed again, the position of every lap row, and what changed in
// the rows written back in one transaction.

#include "LoadedRace.h"

#include "ConsoleCore.h"

#include "Time/engine/RaceLoad.h"
#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <tuple>
#include <vector>

namespace kvltime {

using namespace kvl;

namespace {

constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as a day number
// Stored as idPass of a flag row inserted here, since such a row is made by the program and has no
// passing of its own.
const QString kNilGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// A stored row and what the recalculation makes of it.
struct GiriRow : StoredLapRow {
    // The new values start equal to the stored ones, so a row the recalculation never touches
    // compares as unchanged and is not written back. The initialisers read the inherited fields,
    // already filled by the base, not the moved-from parameter.
    explicit GiriRow(StoredLapRow&& stored)
        : StoredLapRow(std::move(stored)), newGiro(giro), newPosiz(posiz), newInvalid(invalid),
          newTempo(tempo) {}
    int newGiro = 0;
    int newPosiz = 0;
    bool newInvalid = false;
    double newTempo = 0;
    bool cut = false; // under the minimum lap time
};

// Time from one decoder time to another as a day fraction of whole milliseconds.
double Span(int64_t fromUs, int64_t toUs) {
    return MsToDays(UsToMs(fromUs, toUs));
}

// S_spostaBandiera inside the caller's transaction: the flag row at `progDA` moved to follow the
// row at `progA` (created when `progDA` is 0, deleted when `progA` is 0), timed like the row it
// now stands before. Returns the destination, 0 when deleted.
int MoveFlagRowIn(const QSqlDatabase& db, const QString& idBatt, int progDA, int progA, int kind) {
    // Works on prog numbers as they are before the move. With rows 1 to 12: from 10 to 5 shifts
    // rows 6..9 up and lands on 6; from 5 to 10 shifts rows 6..10 down and lands on 10; from 0 to
    // 5 shifts rows 6..12 up and inserts at 6; from 5 to 0 shifts rows 6..12 down and deletes the
    // flag. The caller must hold a transaction, because between the steps two rows can share a
    // prog.
    const QVariantMap race{{QStringLiteral("idBatt"), idBatt}};
    QVariant moved;
    // The flag's idx is read before the renumbering: afterwards a neighbour may carry the same
    // prog, and a lookup by prog could pick the wrong row.
    if (progDA != 0)
        moved = kvl::Value(db,
                           QStringLiteral("SELECT idx FROM giri WHERE idBatt = :idBatt AND prog = "
                                          ":prog ORDER BY rowid LIMIT 1"),
                           {{QStringLiteral("idBatt"), idBatt}, {QStringLiteral("prog"), progDA}});
    // Also read before the shift, while the row the flag will stand before is still found at progA
    // + 1. When the flag goes to the very end there is no such row, and its time becomes 0.
    const QVariant target =
        kvl::Value(db,
                   QStringLiteral("SELECT usRx FROM giri WHERE idBatt = :idBatt AND prog = :prog "
                                  "ORDER BY rowid LIMIT 1"),
                   {{QStringLiteral("idBatt"), idBatt}, {QStringLiteral("prog"), progA + 1}});
    const QVariantMap range{{QStringLiteral("idBatt"), idBatt},
                            {QStringLiteral("da"), progDA},
                            {QStringLiteral("a"), progA}};
    int destination = 0;
    // Rows between the old and the new place move up by one. With progDA 0 there is no upper
    // limit, so every row after progA makes room.
    if ((progDA > progA && progA != 0) || progDA == 0) {
        destination = progA + 1;
        kvl::Exec(db,
                  QStringLiteral("UPDATE giri SET prog = prog + 1 WHERE idBatt = :idBatt AND "
                                 "prog > :a AND (prog < :da OR :da = 0)"),
                  range);
    } else {
        // The flag leaves a gap that the rows behind it close. With progA 0, a deletion, all later
        // rows come down by one.
        destination = progA;
        kvl::Exec(db,
                  QStringLiteral("UPDATE giri SET prog = prog - 1 WHERE idBatt = :idBatt AND "
                                 "prog > :da AND (prog <= :a OR :a = 0)"),
                  range);
    }
    const qint64 targetUs = target.isNull() ? 0 : target.toLongLong();
    if (progDA == 0) {
        // A flag belongs to no competitor, so idNome is 0 and its lap, time and transponder stay 0
        // as well.
        kvl::Exec(db,
                  QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx, idNome, idPass, "
                                 "giro, tempo, transp) VALUES (CURRENT_GUID(), :prog, :idBatt, "
                                 ":tipo, :usRx, 0, :nil, 0, 0, 0)"),
                  {{QStringLiteral("prog"), destination},
                   {QStringLiteral("idBatt"), idBatt},
                   {QStringLiteral("tipo"), kind},
                   {QStringLiteral("usRx"), targetUs},
                   {QStringLiteral("nil"), kNilGuid}});
    } else if (progA == 0) {
        if (!moved.isNull())
            kvl::Exec(db, QStringLiteral("DELETE FROM giri WHERE idx = :idx"),
                      {{QStringLiteral("idx"), moved}});
        destination = 0;
    } else if (!moved.isNull()) {
        kvl::Exec(db, QStringLiteral("UPDATE giri SET prog = :prog, usRx = :usRx WHERE idx = :idx"),
                  {{QStringLiteral("prog"), destination},
                   {QStringLiteral("usRx"), targetUs},
                   {QStringLiteral("idx"), moved}});
    }
    return destination;
}

// Any kind other than lkTimeLapsFlag is worded as the end flag; destination 0 means that the row
// was deleted.
QString FlagMoveText(int kind, int destination) {
    if (kind == lkTimeLapsFlag)
        return destination != 0
                   //% "End of time flag moved to prog: %1!"
                   ? qtTrId("time.IDS_moveTL").arg(destination)
                   //% "End of time flag removed!"
                   : qtTrId("time.IDS_delTL");
    return destination != 0
               //% "End flag moved to prog: %1!"
               ? qtTrId("time.IDS_moveFine").arg(destination)
               //% "End flag removed!"
               : qtTrId("time.IDS_delFine");
}

// Positions of the entries at each lap row: most laps first, then the shortest time, the lower
// slot on a tie. Kept sorted as crossings come, instead of ranked again from scratch.
class LapRanking {
public:
    // The slot's new lap and time; its position now (0 when it is not ranked).
    int Update(int slot, bool ranked, int lap, double time) {
        // The slot's former key is taken out first, so a slot stands in the order once at most.
        // keys_ holds an exact copy of what was inserted, which is why the binary search lands on
        // that very element; the two containers must change together.
        const auto old = keys_.find(slot);
        if (old != keys_.end()) {
            order_.erase(std::lower_bound(order_.begin(), order_.end(), old.value()));
            keys_.erase(old);
        }
        // By now the slot is out of the order, so an unranked one no longer pushes the others
        // back.
        if (!ranked)
            return 0;
        // The lap is negated so that more laps sort first: slot 3 with 12 laps gives (-12, t, 3)
        // and comes before slot 1 with 11 laps, (-11, t, 1), whatever the times. The slot as last
        // member keeps keys distinct.
        const Key k{-lap, time, slot};
        const auto at = std::lower_bound(order_.begin(), order_.end(), k);
        // One more than the number of entries ahead right now. Entries overtaken by this crossing
        // keep the position already given to their own earlier rows.
        const int position = int(at - order_.begin()) + 1;
        order_.insert(at, k);
        keys_.insert(slot, k);
        return position;
    }

private:
    using Key = std::tuple<int, double, int>;
    std::vector<Key> order_;
    QHash<int, Key> keys_;
};

} // namespace

// The total at the last crossing without the start lap, never negative; an out-of-range slot gives
// 0. In the recalculation it is only asked for with a grid start, where startLapTime is still 0
// from the reset.
double LoadedRace::LapPositionTime(int slot) const {
    if (slot < 0 || slot >= kMaxEntries)
        return 0;
    const auto& e = r_.gara.entries[slot];
    return std::max(0.0, e.lapPosTime - e.startLapTime);
}

// Returns the flag's new prog, 0 when it was deleted, and -1 when both places are equal or the
// database failed. It opens its own transaction, which is why the recalculation calls
// MoveFlagRowIn directly inside the one it already holds.
int LoadedRace::MoveFlagRow(int progDA, int progA, int kind) {
    if (progDA == progA)
        return -1;
    int destination = -1;
    try {
        kvl::Transaction t(dataB_.database());
        destination = MoveFlagRowIn(dataB_.database(), r_.gara.idBatt, progDA, progA, kind);
        t.commit();
    } catch (const kvl::Error& e) {
        engine_.lastProg = 0;
        //% "The flag could not be moved."
        core_.ReportError(qtTrId("time.flagNotMoved") + QLatin1Char('\n') + e.message());
        return -1;
    }
    // The rows may have new prog numbers, so the engine's last one is dropped, on failure as well
    // as on success.
    engine_.lastProg = 0;
    if (core_.role() != ConsoleRole::Loop2)
        core_.ask(ConsolePrompts::Icon::Information, FlagMoveText(kind, destination));
    return destination;
}

// A negative slot numbers the laps of all competitors again; a valid slot only those of its
// competitor. Totals, validity and flags are worked out for everybody in both cases. Returns the
// green flag count of the walk, or 0 without a race or when reading fails.
int32_t LoadedRace::RecalculateRace(int slot) {
    if (r_.gara.idBatt.isEmpty())
        return 0;
    // Read before any slot is reset, so a failed read leaves the standings on screen as they were.
    std::vector<StoredLapRow> stored;
    try {
        stored = ReadStoredLapRows(dataB_.database(), r_.gara.idBatt);
    } catch (const kvl::Error& e) {
        //% "The race could not be recalculated."
        core_.ReportError(qtTrId("time.recalcFailed") + QLatin1Char('\n') + e.message());
        return 0;
    }
    return recalculate(slot, std::move(stored));
}

// Runs in a fixed order: slots reset, validity of the lap rows, the walk that rebuilds totals and
// finds where the race ends, flag moves, positions, then the write. Each step uses the row values
// the previous ones left in GiriRow, and nothing reaches the database before the last. The slots
// are changed in memory straight away and are not restored if the write fails.
int32_t LoadedRace::recalculate(int slot, std::vector<StoredLapRow> stored) {
    auto& g = r_.gara;
    if (g.idBatt.isEmpty())
        return 0;
    const bool grid = g.has(hoGridStart);
    const bool firstNotCounted = g.has(hoFirstLapNotCounted);
    const bool final = g.tipoG == htFinal;
    const bool hasDuration = g.tDurata != 0 || g.gDurata != 0;
    const int targetId = slot >= 0 && slot < kMaxEntries ? g.entries[slot].idNome : 0;
    // Limits only the lap numbers (giro). A row of another competitor keeps its stored number,
    // which the positions below then use.
    const auto renumber = [&](const GiriRow& row) { return slot < 0 || row.idNome == targetId; };

    std::vector<GiriRow> rows;
    rows.reserve(stored.size());
    for (StoredLapRow& row : stored)
        rows.emplace_back(std::move(row));
    stored = {};

    // --- preparation ---
    const bool rebuildStarts = !g.inCorso || g.manualFlagUs != 0;
    g.manualFlagUs = 0;
    QHash<int, int> slotOf;
    for (int i = 0; i < kMaxEntries; ++i) {
        auto& e = g.entries[i];
        e.laps = e.lapsInv = 0;
        e.totalTime = 0;
        e.lapCorrection = 0;
        e.timeCorrectionMs = 0;
        e.startLapTime = e.recalcTime = 0;
        e.lapStarted = false;
        e.pitLaneStartLap = e.awaitFirstPassing = e.finished = false;
        e.entryStartUs = 0;
        e.bestLap = 0;
        e.bestLapNo = 0;
        e.bestAverage = 0;
        e.tooFast = e.tooSlow = false;
        e.totStint = 0;
        e.bestLaps.fill(0);
        e.topSpeed = 0;
        e.topSpeedLap = 0;
        // Each entry counts as not started until its first valid lap row, and, in a race with a
        // length, as not finished until a crossing at the end clears it.
        e.dns = true;
        e.dnf = hasDuration;
        // If two slots carry the same idNome, the first one receives all the rows.
        if (e.used() && !slotOf.contains(e.idNome))
            slotOf.insert(e.idNome, i);
    }
    g.raceBestLap = 0;
    g.raceBestLapSlot = 0;
    int64_t recalcStartUs = 0;
    g.finishRowProg = 0;
    g.timeLapsRowProg = 0;
    g.laps = 0;
    int finishPlace = 0, timeLapsPlace = 0, autoInvalidFinishProg = 0, manualFinishProg = 0;
    int greenCount = 0;
    bool finishDue = false, afterReady = false;

    // Q_giro1: the lap rows count from 1 again.
    for (GiriRow& row : rows)
        if (IsLapRow(row.tipo) && renumber(row))
            row.newGiro = 1;

    // S_validaFlag: lap rows before the start, and during the blanking after a grid start, are
    // invalid; a "Race ready" row starts a new wait for the green flag.
    {
        // The blanking is in seconds, the row times in microseconds, and it runs from the first
        // green flag. With 10 s, a crossing exactly 10 s after the green is still invalid and the
        // next microsecond counts. After a "Race ready" row the next green flag arms again, but
        // the blanking is not restarted.
        const int64_t blankUs = int64_t(grid ? r_.setup.hideDecoder : 0) * 1000000;
        bool invalid = true, armed = false, seenGreen = false;
        int64_t firstGreenUs = 0;
        for (GiriRow& row : rows) {
            if (row.tipo == lkGreenFlag) {
                if (!seenGreen) {
                    firstGreenUs = row.usRx;
                    seenGreen = true;
                }
                // A green flag struck out by hand still fixes the time the blanking starts from,
                // but does not open the race.
                if (!row.invalidMan)
                    armed = true;
            } else if (row.tipo == lkRaceReady) {
                invalid = true;
                armed = false;
                continue;
            } else if (!IsLapRow(row.tipo)) {
                continue;
            }
            if (armed && row.usRx - firstGreenUs > blankUs)
                invalid = false;
            // Automatic invalidity is decided afresh, so a lap cut under an earlier minimum gets
            // another chance in the walk. What was invalidated by hand sits in invalidMan and is
            // not touched.
            if (IsLapRow(row.tipo) && (row.transp > 9 || row.idNome > 0))
                row.newInvalid = invalid;
        }
    }

    // A finish flag of a race without a length can only be the race director's: it ends the race
    // where it stands, as one inserted by hand.
    const bool open = !hasDuration && g.tDurataDrv == 0;
    const auto manualFinish = [&](const GiriRow& row) { return row.manu || open; };

    // --- the walk ---
    for (GiriRow& row : rows) {
        const bool lap = IsLapRow(row.tipo);
        const int s = slotOf.value(row.idNome, -1);
        // Invalid rows add no lap and no time. An automatic finish flag among them switches the
        // automatic end off: later crossings finish nobody, and the stored flags are not moved.
        if (row.newInvalid || row.invalidMan) {
            if (row.tipo == lkFinishFlag && !manualFinish(row) && autoInvalidFinishProg == 0)
                autoInvalidFinishProg = row.prog;
            if (lap && s >= 0) {
                auto& e = g.entries[s];
                if (rebuildStarts)
                    e.lapStartUs = row.usRx;
                // Invalid laps are numbered on from the last counted one: after lap 5 two invalid
                // crossings get 6 and 7, and the next counted lap is 6 again, as it sets lapsInv
                // back to laps.
                ++e.lapsInv;
                if (renumber(row))
                    row.newGiro = e.lapsInv;
            }
            continue;
        }
        if (lap && s >= 0) {
            auto& e = g.entries[s];
            if (rebuildStarts)
                e.lapStartUs = row.usRx;
            // With a grid start everyone's total runs from the green flag; otherwise from the
            // entry's own first crossing.
            if (e.entryStartUs == 0) {
                e.entryStartUs = grid ? recalcStartUs : row.usRx;
                e.dns = false;
            }
            // Taken before this row can finish the entry: the finishing crossing itself still
            // counts, and only those after it become invalid.
            const bool wasFinished = e.finished;
            // First crossing after a restart without a grid: it only opens the next lap, so it
            // gets number 0 and neither a lap nor time is added.
            if (e.awaitFirstPassing) {
                e.awaitFirstPassing = false;
                if (renumber(row))
                    row.newGiro = 0;
            } else if ((!grid || firstNotCounted) && e.totalTime == 0 && !e.lapStarted &&
                       e.recalcTime == 0 && recalcStartUs != 0) {
                const double t = Span(recalcStartUs, row.usRx);
                if (t > 0)
                    row.newTempo = t;
                // From the pit lane, a first stretch at least as long as the minimum lap counts as
                // lap 1; the row keeps the giro 1 given before the walk. The 2000 µs added to the
                // start and the 2 ms start lap are the same amount.
                if (g.tMinimo != 0 && g.tMinimo <= t && g.has(hoPitLaneStart)) {
                    if (!grid) {
                        e.entryStartUs = recalcStartUs + 2000;
                        e.startLapTime = MsToDays(2);
                        e.lapStarted = true;
                    }
                    e.pitLaneStartLap = true;
                    e.laps = 1;
                } else {
                    if (renumber(row))
                        row.newGiro = 0;
                    if (!grid) {
                        e.startLapTime = t;
                        e.lapStarted = true;
                    }
                }
                e.recalcTime = t;
                e.totalTime = Span(e.entryStartUs, row.usRx);
            } else if (grid && !firstNotCounted && e.recalcTime == 0 && recalcStartUs != 0) {
                const double t = Span(recalcStartUs, row.usRx);
                if (t > 0) {
                    row.newTempo = t;
                    e.laps = 1;
                    e.recalcTime = t;
                    // Timed from the green flag, as the live engine times the first lap.
                    e.totalTime = Span(e.entryStartUs, row.usRx);
                    if (e.laps + e.lapCorrection > g.laps)
                        g.laps = e.laps + e.lapCorrection;
                    if (!row.noTime)
                        engine_.AddBestLap(s, t);
                    r_.reloadRecalc = false;
                }
            } else {
                if (!e.finished) {
                    // Ordinary laps keep their stored time; only its validity is judged here. A
                    // lap equal to the minimum counts, a shorter one is cut and takes the number
                    // of the last counted lap. Its time is not lost from the total, because the
                    // next counted crossing is again measured from the entry's start.
                    if (row.newTempo < g.tMinimo &&
                        (!grid || firstNotCounted || e.totalTime != 0)) {
                        row.newInvalid = true;
                        row.cut = true;
                    } else {
                        e.totalTime = Span(e.entryStartUs, row.usRx);
                        ++e.laps;
                        e.lapsInv = e.laps;
                        if (e.laps + e.lapCorrection > g.laps)
                            g.laps = e.laps + e.lapCorrection;
                        if (!row.noTime)
                            engine_.AddBestLap(s, row.newTempo);
                        for (double v : {row.v1, row.v2})
                            if (v > e.topSpeed) {
                                e.topSpeed = float(v);
                                e.topSpeedLap = e.laps;
                            }
                        // These two limits only mark the entry; the lap still counts. A limit of 0
                        // is off.
                        if (g.tMin != 0 && row.newTempo < g.tMin)
                            e.tooFast = true;
                        if (g.tMax != 0 && row.newTempo > g.tMax)
                            e.tooSlow = true;
                    }
                }
                if (renumber(row)) {
                    if (e.finished)
                        row.newGiro = ++e.lapsInv;
                    else
                        row.newGiro = e.laps;
                }
            }

            // The end of the race.
            if (wasFinished) {
                row.newInvalid = true;
            } else if (g.firstStartUs > 0 && autoInvalidFinishProg == 0 && manualFinishProg == 0) {
                // Racing time in milliseconds, without the pauses and the entry's start lap: a
                // crossing 1835 s after the start with a 35 s start lap has raced 1800 s, and so
                // just reaches a length of 1800 s.
                const int64_t elapsed =
                    UsToMs(g.firstStartUs, row.usRx) - g.pausedMs - DaysToMs(e.startLapTime);
                if (g.gDurata > 0 && g.tDurata > 0) {
                    // After the time, the leader's crossing sets the laps still to run, as it
                    // does live.
                    if (timeLapsPlace == 0 && elapsed >= g.tDurata) {
                        // runOrder is read on the next line, so the order must first take in the
                        // lap just added.
                        engine_.AssignRunningOrder();
                        if (e.runOrder == 1) {
                            // The row before the crossing, since MoveFlagRowIn puts a flag behind
                            // the row it is given: the flag will stand just ahead of the leader.
                            // With lapsOnTime 40 and 2 laps to run, the finish is due once the
                            // race reaches lap 42.
                            timeLapsPlace = row.prog - 1;
                            if (g.lapsOnTime == 0)
                                g.lapsOnTime = g.laps;
                        }
                    }
                    if (timeLapsPlace != 0 && g.laps - g.lapsOnTime >= g.gDurata)
                        finishDue = true;
                } else {
                    // A final ends with its leader's crossing after the time: the running order
                    // is only asked for then.
                    const bool timeOver = g.tDurata > 0 && elapsed >= g.tDurata;
                    if (final && timeOver)
                        engine_.AssignRunningOrder();
                    if ((g.gDurata > 0 && e.laps >= g.gDurata) ||
                        (timeOver && (e.runOrder == 1 || !final)) ||
                        (g.tDurataDrv > 0 && elapsed >= g.tDurataDrv))
                        finishDue = true;
                }
                // finishDue stays set for the rest of the walk, so after the first finisher each
                // other entry ends at its own next counted crossing. Only the first one sets the
                // flag's place.
                if (finishDue) {
                    e.finished = true;
                    e.dnf = false;
                    if (finishPlace == 0 || finishPlace > row.prog)
                        finishPlace = row.prog - 1;
                }
            }
            // After a manual finish each entry's next crossing is still counted and is its last.
            if (manualFinishProg != 0) {
                e.finished = true;
                e.dnf = false;
            }
            continue;
        }

        switch (row.tipo) {
        case lkFinishFlag:
            if (manualFinish(row)) {
                // Such a flag is not noted in finishRowProg: it stays where it was put, and the
                // automatic flags are left alone too.
                manualFinishProg = row.prog;
            } else if (g.finishRowProg == 0) {
                g.finishRowProg = row.prog;
                g.currentFlag = lkFinishFlag;
            }
            break;
        case lkTimeLapsFlag:
            if (!row.manu && g.timeLapsRowProg == 0) {
                g.timeLapsRowProg = row.prog;
                g.currentFlag = lkTimeLapsFlag;
            }
            // The flag stands ahead of the leader's crossing, so the lap about to be completed is
            // added: 39 laps here give 40, the same number the crossing itself would set.
            if (g.lapsOnTime == 0)
                g.lapsOnTime = g.laps + 1;
            break;
        case lkGreenFlag:
            ++greenCount;
            if (afterReady) {
                afterReady = false;
                // Only entries that had already crossed before the restart; one yet to appear
                // still goes through its normal first crossing.
                if (!grid && recalcStartUs != 0)
                    for (auto& e : g.entries)
                        if (e.recalcTime != 0)
                            e.awaitFirstPassing = true;
            }
            // Only the first green flag is the start; later ones resume the race without moving
            // it.
            if (recalcStartUs == 0)
                recalcStartUs = row.usRx;
            break;
        case lkFcy:
        case lkRedFlag:
        case lkRedFlagPause:
        case lkVirtualSc:
        case lkSafetyCar:
            // A single green flag followed by an interruption is taken back, so green, red, green
            // returns 1, while green, green, red stays at 2.
            if (greenCount <= 1)
                greenCount = 0;
            break;
        case lkRaceReady:
            afterReady = true;
            break;
        // Several corrections add up. Each one counts towards the race's laps only from its own
        // place in the rows onwards.
        case lkCorrection:
            if (s >= 0) {
                g.entries[s].lapCorrection += row.giro;
                g.entries[s].timeCorrectionMs += int32_t(DaysToMs(row.tempo));
            }
            break;
        case lkChangeDriver:
            if (s >= 0) {
                ++g.entries[s].totStint;
                g.entries[s].idPilotaT = row.idPilotaT;
            }
            break;
        case lkPitIn:
            // usRx is taken as microseconds since 1970 and turned into a day number:
            // 43,200,000,000 gives 43,200,000 ms, half a day, hence 25569.5.
            if (s >= 0)
                g.entries[s].pitInTime = kUnixEpochDays + MsToDays(row.usRx / 1000);
            break;
        case lkPitOut:
            if (s >= 0)
                g.entries[s].pitOutTime = kUnixEpochDays + MsToDays(row.usRx / 1000);
            break;
        default:
            break;
        }
    }

    // --- the end-of-race flags where the rows put them now ---
    struct FlagMove {
        int from, to, kind;
    };
    std::vector<FlagMove> moves;
    // Flags are only placed where the automatic end applies. A place of 0 means that the rows call
    // for no such flag, so a stored one is deleted.
    if (autoInvalidFinishProg == 0 && manualFinishProg == 0) {
        const int T = timeLapsPlace, Tp = g.timeLapsRowProg;
        // A difference of one row is left as it is.
        if (std::abs(T - Tp) > 1) {
            g.currentFlag = lkTimeLapsFlag;
            moves.push_back({Tp, T, lkTimeLapsFlag});
        }
        // A flag at 41 directly before the finisher at 42 gives finishPlace 41, so equality means
        // that it already stands right.
        if (finishPlace != g.finishRowProg) {
            // The time flag is moved first and renumbers the rows, so the finish numbers are
            // carried over to the state after that move. With the time flag newly inserted behind
            // row 30, a finish flag at 41 is found at 42; if the time flag leaves a place before
            // it, it is found at 40. 0 stays 0, as it stands for no row.
            const auto shifted = [&](int F) {
                if (T == Tp)
                    return F;
                if (T < F && (Tp > F || Tp == 0) && T != 0 && F != 0)
                    return F + 1;
                if ((T > F || T == 0) && Tp != 0 && Tp < F && F != 0)
                    return F - 1;
                return F;
            };
            g.currentFlag = lkFinishFlag;
            moves.push_back({shifted(g.finishRowProg), shifted(finishPlace), lkFinishFlag});
        }
    }
    if (finishPlace == 0 && !g.inCorso)
        g.currentFlag = 0;

    // --- per-lap positions ---
    if (grid && !g.has(hoOrderByBestLap) && !g.has(hoOrderByAverage)) {
        for (auto& e : g.entries) {
            e.lapPosLap = 0;
            e.lapPosTime = 0;
            e.lapPosPosition = 0;
        }
        LapRanking ranking;
        for (GiriRow& row : rows) {
            if (row.newInvalid || row.invalidMan || !IsLapRow(row.tipo))
                continue;
            const int s = slotOf.value(row.idNome, -1);
            if (s < 0)
                continue;
            auto& e = g.entries[s];
            e.lapPosTime = Span(e.entryStartUs, row.usRx);
            e.lapPosLap = row.newGiro;
            // Start crossings with giro 0 and crossings without time are not ranked and get
            // position 0.
            e.lapPosPosition = ranking.Update(s, e.lapPosTime != 0 && e.lapPosLap > 0, e.lapPosLap,
                                              LapPositionTime(s));
            row.newPosiz = e.lapPosPosition;
        }
    } else {
        for (GiriRow& row : rows)
            if (row.tipo != lkYellowLine)
                row.newPosiz = 0;
    }

    // --- what changed, written back at once ---
    std::vector<int> destinations;
    try {
        const QSqlDatabase db = dataB_.database();
        // Row values and flag moves succeed or fail together. The updates go by rowid, so they do
        // not depend on the prog numbers that the moves change afterwards.
        kvl::Transaction t(db);
        QSqlQuery u(db);
        if (!u.prepare(QStringLiteral("UPDATE giri SET giro = :giro, tempo = :tempo, invalid = "
                                      ":invalid, posiz = :posiz WHERE rowid = :rowid")))
            throw kvl::Error(u.lastError().text());
        QSqlQuery note(db);
        if (!note.prepare(QStringLiteral("UPDATE giri SET nota = :nota WHERE rowid = :rowid")))
            throw kvl::Error(note.lastError().text());
        for (const GiriRow& row : rows) {
            // The minimum's note follows the minimum: a lap that counts now is no cut.
            const QString cutNote = QStringLiteral("Cut");
            const bool noted = row.nota == cutNote;
            // Only the note "Cut" is ever removed, and it is only written where the note is empty,
            // so an operator's own text survives.
            if ((noted && !row.newInvalid) || (row.cut && row.nota.isEmpty())) {
                note.bindValue(QStringLiteral(":nota"), noted ? QVariant() : QVariant(cutNote));
                note.bindValue(QStringLiteral(":rowid"), row.rowid);
                if (!note.exec())
                    throw kvl::Error(QStringLiteral("giri: %1").arg(note.lastError().text()));
            }
            // Times are compared in whole milliseconds, so rounding noise in the day fraction does
            // not cause a write.
            if (row.newGiro == row.giro && row.newInvalid == row.invalid &&
                row.newPosiz == row.posiz && DaysToMs(row.newTempo) == DaysToMs(row.tempo))
                continue;
            u.bindValue(QStringLiteral(":giro"), row.newGiro);
            u.bindValue(QStringLiteral(":tempo"), row.newTempo);
            u.bindValue(QStringLiteral(":invalid"), row.newInvalid ? 1 : 0);
            u.bindValue(QStringLiteral(":posiz"), row.newPosiz);
            u.bindValue(QStringLiteral(":rowid"), row.rowid);
            if (!u.exec())
                throw kvl::Error(QStringLiteral("giri: %1").arg(u.lastError().text()));
        }
        for (const FlagMove& m : moves)
            destinations.push_back(MoveFlagRowIn(db, g.idBatt, m.from, m.to, m.kind));
        t.commit();
    } catch (const kvl::Error& e) {
        // No move took effect, so none is announced below. The standings are still updated from
        // the recalculated slots.
        destinations.clear();
        core_.ReportError(qtTrId("time.recalcFailed") + QLatin1Char('\n') + e.message());
    }
    if (!moves.empty())
        engine_.lastProg = 0;
    // Announced only after the commit, so the transaction is not held open while the operator
    // reads.
    for (size_t i = 0; i < destinations.size(); ++i)
        core_.ask(ConsolePrompts::Icon::Information, FlagMoveText(moves[i].kind, destinations[i]));

    engine_.UpdateStandings();
    engine_.UpdateAllGaps(-1);
    // The results of a running race are not saved here.
    if (!g.inCorso)
        SaveResults();
    return greenCount;
}

} // namespace kvltime
