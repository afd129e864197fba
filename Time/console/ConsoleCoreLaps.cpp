// Services that bring the lap rows and the entry slots of the loaded race back into agreement
// after an edit: best laps and their average, re-timing laps, inserting a flag row, and the
// correction of an entry's totals.

#include "ConsoleCore.h"

#include "LapRows.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace kvltime {

using namespace kvl;

namespace {

// Lap times in the giri rows are day fractions, so an hour is 1/24, about 0.0417, and can be added
// to them directly.
constexpr double kOneHour = 1.0 / 24;

// The range test comes first, so a slot of -1 or one past the end is refused before it can index
// the entries.
bool ValidSlot(const type_gara& g, int slot) {
    return slot >= 0 && slot < kMaxEntries && g.entries[slot].used();
}

// Lap time from one decoder time to the next: whole milliseconds as a day fraction.
double LapTime(int64_t fromUs, int64_t toUs) {
    // From 10,000,000 to 70,000,000 microseconds is 60,000 ms, stored as 60,000 / 86,400,000,
    // about 0.000694 of a day.
    return MsToDays(UsToMs(fromUs, toUs));
}

// A row the operator writes is no passing: it carries no passing's id or signal values.
class HandWrittenRow {
public:
    // Takes the engine's values of the last passing and leaves neutral ones in their place, so a
    // row added during this object's life does not pick them up.
    explicit HandWrittenRow(TDM_gara& m)
        : m_(m), idx_(std::exchange(m.lastPassingIdx, kNilGuid)),
          hits_(std::exchange(m.lastHits, 0)), strength_(std::exchange(m.lastStrength, 0)),
          batLow_(std::exchange(m.lastBatLow, false)) {}
    // Puts the passing's values back on every way out of the scope, an exception included, so the
    // rows of the real passing still find them.
    ~HandWrittenRow() {
        m_.lastPassingIdx = idx_;
        m_.lastHits = hits_;
        m_.lastStrength = strength_;
        m_.lastBatLow = batLow_;
    }
    HandWrittenRow(const HandWrittenRow&) = delete;
    HandWrittenRow& operator=(const HandWrittenRow&) = delete;

private:
    TDM_gara& m_;
    QString idx_;
    int32_t hits_, strength_;
    bool batLow_;
};

} // namespace

// Rebuilds the best laps of one entry from its stored rows, then averages the first nMedia of
// them. An invalid slot changes nothing.
void ConsoleCore::CalcBestLapsAverage(int slot) {
    type_gara& g = r_.gara;
    if (!ValidSlot(g, slot))
        return;
    type_pilota& e = g.entries[slot];
    // Cleared before the query, so an entry without counting laps, or a failed read, shows zeros
    // and not the values from before the edit.
    e.bestLap = 0;
    e.bestLapNo = 0;
    e.bestAverage = 0;
    e.bestLaps.fill(0);
    try {
        // Q_loadGiriBest: equal times keep the order of the rows.
        QSqlQuery q = kvl::Exec(
            dataB_.database(),
            QStringLiteral("SELECT tempo, giro FROM giri WHERE idBatt = :idBatt AND idNome = "
                           ":idNome AND tipo <= 1 AND COALESCE(invalid, 0) = 0 AND "
                           "COALESCE(invalidMan, 0) = 0 AND COALESCE(noTime, 0) = 0 AND giro > 0 "
                           "ORDER BY tempo, prog"),
            {{QStringLiteral("idBatt"), g.idBatt}, {QStringLiteral("idNome"), e.idNome}});
        // The rows come fastest first, so the first non-zero time read becomes the best lap and
        // its `giro` the number shown with it. Later rows only fill the list.
        int taken = 0;
        while (taken < kBestLapsKept && q.next()) {
            const double tempo = q.value(0).toDouble();
            e.bestLaps[taken++] = tempo;
            if (e.bestLap == 0) {
                e.bestLap = tempo;
                e.bestLapNo = q.value(1).toInt();
            }
        }
    } catch (const kvl::Error& err) {
        messageLog_.add(QStringLiteral("Q_loadGiriBest: %1").arg(err.message()));
    }
    // A negative nMedia gives no places, and one above kBestLapsKept is cut so that the loop stays
    // inside the array.
    const int places = std::clamp(g.nMedia, 0, kBestLapsKept);
    double sum = 0;
    int n = 0;
    for (int i = 0; i < places; ++i)
        if (e.bestLaps[i] != 0) {
            sum += e.bestLaps[i];
            ++n;
        }
    // With nMedia 3 and only two laps of 60 s and 62 s, the average is 61 s and then grows by one
    // hour to 1:01:01, which sorts it behind entries with all three laps. With no laps it stays 0
    // and nothing is added.
    if (sum > 0 && n > 0)
        e.bestAverage = sum / n;
    // Each missing lap adds an hour to the average itself.
    for (; n < g.nMedia && n < kBestLapsKept && e.bestAverage != 0; ++n)
        e.bestAverage += kOneHour;
}

// Gives the competitor's first lap row after `prog` the time since the row before it. When there
// is no later row, the entry's running lap gets a new start instead. Database errors pass to the
// caller.
void ConsoleCore::RetimeNextLap(int slot, int prog, bool exclude) {
    type_gara& g = r_.gara;
    if (!ValidSlot(g, slot))
        return;
    type_pilota& e = g.entries[slot];
    const QSqlDatabase db = dataB_.database();
    const std::optional<LapRowRef> next = FindNextUp(db, g.idBatt, e.idNome, prog);
    // With rows at 10, 14 and 20 and `prog` 14, the lap of row 20 counts from row 14. With
    // `exclude` it counts from row 10, as if row 14 were not there.
    const std::optional<LapRowRef> before =
        FindNextDn(db, g.idBatt, e.idNome, exclude ? prog - 1 : prog);
    // The first lap has no row before it and counts from the first start. If that is 0 as well,
    // there is no origin and nothing is changed.
    const int64_t previous = before ? before->usRx : g.firstStartUs;
    if (!before && previous == 0)
        return;
    if (next && next->prog > 0) {
        // A lap that would come out negative keeps its time.
        if (UsToMs(previous, next->usRx) >= 0)
            SetLapTime(db, next->idx, LapTime(previous, next->usRx));
    } else if (previous > 0) {
        // The lap now under way has no row yet, so its origin is kept in the entry.
        e.lapStartUs = previous;
    }
}

// Recomputes the stored lap times from the reception times, for one competitor or, with 0, for
// all. Reading comes first and writing after it, within one transaction. Failures are not caught
// here.
void ConsoleCore::RetimeLaps(int idNome) {
    const type_gara& g = r_.gara;
    if (g.idBatt.isEmpty())
        return;
    const QSqlDatabase db = dataB_.database();
    kvl::Transaction t(db);
    // Q_tempi0
    QSqlQuery q =
        kvl::Exec(db,
                  QStringLiteral("SELECT idx, idNome, usRx FROM giri WHERE idBatt = "
                                 ":idBatt AND tipo <= 1 AND (:idNome = 0 OR idNome = "
                                 ":idNome) ORDER BY idNome, prog"),
                  {{QStringLiteral("idBatt"), g.idBatt}, {QStringLiteral("idNome"), idNome}});
    std::vector<std::pair<QString, double>> times;
    int64_t previous = 0;
    int competitor = 0;
    bool first = true;
    while (q.next()) {
        const int id = q.value(1).toInt();
        // The rows are sorted by competitor, so at a change of id the previous time is dropped.
        // Otherwise a competitor's first row would be timed from another's last one.
        if (first || id != competitor)
            previous = 0;
        first = false;
        competitor = id;
        const int64_t us = q.value(2).toLongLong();
        // A competitor's first row keeps its stored time, and so does a row that would come out
        // negative. Times of 100 s, 160 s and 225 s give laps of 60 s and 65 s to the second and
        // third rows.
        if (previous != 0 && UsToMs(previous, us) >= 0)
            times.emplace_back(q.value(0).toString(), LapTime(previous, us));
        previous = us;
    }
    // The SELECT is closed before the same table is updated; the results are already held in
    // `times`.
    q.finish();
    for (const auto& [idx, tempo] : times)
        SetLapTime(db, idx, tempo); // Q_setTempo
    t.commit();
}

// Writes a flag row of the given kind at position `prog`, belonging to no competitor (idNome 0). A
// negative kind does nothing.
void ConsoleCore::InsertFlagRow(int kind, int prog, int64_t us) {
    if (kind < 0)
        return;
    // S_insBandiera: the rows from `prog` on move down by one to make room.
    static const kvl::Script S_insBandiera(QStringLiteral("S_insBandiera"), [](kvl::ScriptRun& s) {
        // The shift has to come before the insert: for `prog` 5, rows 5 and 6 become 6 and 7, and
        // then the new row takes 5. In the other order the new row would be moved too.
        s.exec(QStringLiteral(
                   "UPDATE giri SET prog = prog + 1 WHERE idBatt = :idBatt AND prog >= :prog"),
               s.inputs());
        s.exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx, idNome, idPass, "
                              "giro, tempo, transp, manu) VALUES (CURRENT_GUID(), :prog, :idBatt, "
                              ":tipo, :usRx, 0, :idPass, 0, 0, 0, TRUE)"),
               s.inputs());
    });
    QString error;
    S_insBandiera.tryRun(dataB_.database(),
                         {{QStringLiteral("idBatt"), r_.gara.idBatt},
                          {QStringLiteral("prog"), prog},
                          {QStringLiteral("tipo"), kind},
                          {QStringLiteral("usRx"), qint64(us)},
                          {QStringLiteral("idPass"), kNilGuid}},
                         &error);
    // Row numbers may have changed, so the engine's last one is reset, before the error is looked
    // at and so also after a failure.
    engine_.lastProg = 0;
    if (!error.isEmpty())
        //% "The flag row could not be inserted."
        ReportError(qtTrId("control.flagNotInserted") + QLatin1Char('\n') + error);
}

// Asks the operator for a lap and time correction, stores it as a row of kind lkCorrection, and
// then brings the entry, the standings, the views and the network up to date. Without prompts it
// does nothing.
void ConsoleCore::CorrectTotals(int slot) {
    type_gara& g = r_.gara;
    if (!ValidSlot(g, slot) || !prompts_)
        return;
    type_pilota& e = g.entries[slot];
    QString heading = QStringLiteral("<P align=\"center\">");
    if (g.tipoG == htTeamRace)
        heading += e.team.toHtmlEscaped();
    else if (e.nick.isEmpty())
        heading += e.nome.toHtmlEscaped();
    else
        heading += QStringLiteral("%1 (%2)").arg(e.nome.toHtmlEscaped(), e.nick.toHtmlEscaped());
    //% "<BR>Total time corr.: <B>%1</B>"
    heading += qtTrId("control.IDS_2").arg(MsToText(e.timeCorrectionMs, 2, false, false));
    //% "<BR>Totale laps corr.: <B>%1</B></P>"
    heading += qtTrId("control.IDS_3").arg(QString::number(e.lapCorrection).leftJustified(18));
    //% "Laps / time correction"
    const auto c = prompts_->AskTotalsCorrection(qtTrId("control.IDS47"), heading);
    if (!c)
        return;
    // clang-format off
    if ((e.totalTime + c->time < 0 || e.laps + c->laps < 0) &&
        //% "Too low value!\nContinue anyway?"
        !askYes(ConsolePrompts::Icon::Error, qtTrId("control.tooLow")))
        return;
    // clang-format on

    // The row first: a correction that could not be written changes nothing.
    const int errors = engine_.dbErrors();
    {
        // The inner scope ends right after the row is written, so the passing's values are back in
        // the engine before the standings are worked out.
        const HandWrittenRow manual(engine_);
        engine_.AddLapRow(slot, e.idNome < 0 ? e.transp[0] : 0, false, false, false, false, false,
                          c->note, lkCorrection, c->laps, c->time, 0);
    }
    // Failure of AddLapRow is recognised by the engine's error count having changed since it was
    // read above.
    if (engine_.dbErrors() != errors)
        return;
    // The time is a day fraction. The magnitude is rounded to milliseconds and the sign put back
    // after: -1.5 s becomes 1500 and then -1500.
    const int64_t ms = std::llround(std::fabs(c->time) * MsPerDay);
    e.timeCorrectionMs += int32_t(c->time < 0 ? -ms : ms);
    e.lapCorrection += c->laps;
    engine_.UpdateStandings();
    engine_.UpdateAllGaps(slot);
    if (!g.inCorso)
        SaveResults();
    views_->RefreshRaceGrid(false);
    if (net_)
        net_->SendNewLaps(-1, false, 0);
}

void ConsoleCore::ACT_corrGTgaraExecute(int slot) {
    if (ValidSlot(r_.gara, slot))
        CorrectTotals(slot);
}

void ConsoleCore::ACT_corrGTstorExecute(int idNome) {
    // This action is given a competitor id, not a slot. An id without an entry in the loaded race
    // ends at the slot check.
    const int slot = engine_.FindEntry(idNome);
    if (ValidSlot(r_.gara, slot))
        CorrectTotals(slot);
}

} // namespace kvltime
