/*
 * Looks through one entry's laps for those about two to five times as long as its shortest lap,
 * and splits such a lap into equal manual laps when the operator agrees. ShowMissedPassings stores
 * the slot, competitor, race and best lap that the two button methods then work with, so it has to
 * run before them. The candidates and the shown lines run in parallel, and one line number
 * addresses both. A split writes in one transaction, recalculates the race and analyses again,
 * until no candidate is left and the entry's alarm goes out.
 */
#include "MissedPassings.h"

#include "EditStatements.h"
#include "Time/console/ConsoleCore.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <cmath>

namespace kvltime {

using namespace kvl;

namespace {

QString LapText(double t) {
    return kvl::TimeToText(t, 0, false, kvl::TimeTextVariant::Timing);
}

// Nearest whole number, a half to the even one.
int RoundHalfEven(double v) {
    return int(std::nearbyint(v));
}

} // namespace

void MissedPassings::ShowMissedPassings(int slot) {
    candidates_.clear();
    auto& g = core_.gara();
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].bestLap <= 0 ||
        !g.entries[slot].doubleLapMark) {
        // Without a valid slot, a best lap and a raised alarm there is nothing to analyse; -1
        // makes both button methods return at once.
        slot_ = -1;
        return;
    }
    auto& e = g.entries[slot];
    slot_ = slot;
    idNome_ = e.idNome;
    transp_ = e.transp[0];
    raceId_ = g.idBatt;
    best_ = e.bestLap;

    // A lap reaching about twice the best lap may hide a missed passing.
    const double threshold = 2 * (best_ - best_ * 4 / 100);
    std::vector<std::pair<GiriRecord, bool>> rows;
    try {
        rows = EditStatements(core_.dataB().database()).Q_verDoppi(raceId_, idNome_, 0, threshold);
    } catch (const kvl::Error& err) {
        core_.ReportError(err.message());
        return;
    }
    // The reference is the shortest lap so far, this one included, kept as a float: the multiples
    // below are judged on that rounded value.
    float reference = 1.0f;
    // Every row may lower the reference before the check that skips unmarked rows, so ordinary
    // laps set the measure for long ones. It starts at one whole day; a long lap with no shorter
    // one before it becomes its own reference, gives a ratio of 1 and is not listed.
    for (const auto& [row, doppio] : rows) {
        if (row.tempo > 0 && row.tempo < reference)
            reference = float(row.tempo);
        if (!doppio)
            continue;
        const double r = reference;
        // With a reference of 60 s, a lap of 185 s gives 3 and a share of 61.7 s, inside the
        // limits of 57.6 and 66 s, so it is listed. A lap of 145 s gives 2 and a share of 72.5 s,
        // and is dropped as simply slow.
        const int n = RoundHalfEven(row.tempo / r);
        if (n < 2 || n > 5)
            continue;
        const double t = row.tempo / n;
        if (t < r - r * 4 / 100 || t > r + r * 10 / 100)
            continue;
        TDatiGiro c;
        c.idx = row.idx;
        c.prog = row.prog;
        c.tempo = row.tempo;
        c.giro = row.giro;
        c.usRx = row.usRx;
        c.n = n;
        c.text = QStringLiteral("Prog: <FONT color=\"clYellow\"><B>%1</B></FONT><IND x=\"80\">Lap: "
                                "<FONT color=\"clYellow\"><B>%2</B></FONT><IND x=\"140\">")
                     .arg(row.prog, 4)
                     .arg(row.giro);
        if (n == 2)
            c.text += QStringLiteral("Time: <FONT color=\"#FFA500\"><B>%1</B></FONT><IND "
                                     "x=\"260\">Ref: <FONT color=\"clLime\">%2</FONT>\r")
                          .arg(LapText(row.tempo), LapText(r));
        else
            c.text += QStringLiteral("Time: <FONT color=\"#FFA500\"><B>%1</B>  (%2)</FONT><IND "
                                     "x=\"270\">Ref: <FONT color=\"clLime\">%3</FONT>\r")
                          .arg(LapText(row.tempo))
                          .arg(n)
                          .arg(LapText(r));
        candidates_.push_back(c);
    }

    // Nothing suspicious remains, so the alarm is cleared without asking and the dialog is not
    // opened.
    if (candidates_.empty()) {
        buttonsEnabled_ = false;
        e.doubleLapMark = false;
        return;
    }
    const QString number = e.numGara.trimmed();
    header_ =
        (number.isEmpty() ? e.nome : QStringLiteral("<B>[%1]</B> %2").arg(number, e.nome)) +
        QStringLiteral("<BR>Best: <FONT color=\"clLime\"><B>%1</B></FONT>").arg(LapText(best_));
    lines_.clear();
    for (const TDatiGiro& c : candidates_)
        lines_ << c.text;
    buttonsEnabled_ = true;
    // An open dialog is not opened a second time, for instance when a split analyses again.
    if (!visible_ && core_.prompts())
        core_.prompts()->ShowMissedPassings(*this);
}

void MissedPassings::BUT_splittaClick(int line) {
    if (line < 0 || line >= int(candidates_.size()) || slot_ < 0 || slot_ >= kMaxEntries)
        return;
    // A copy, because its prog is updated below and a new analysis empties the list it came from.
    TDatiGiro c = candidates_[size_t(line)];
    // Counted against the best lap, not taken from the candidate's n, which was measured on the
    // shortest lap up to that row. The two can differ, and the question names the number really
    // used.
    const int n = RoundHalfEven(c.tempo / best_);
    if (n < 2 || n > 5)
        return;
    ConsolePrompts* prompts = core_.prompts();
    //% "Split the time into %1 laps?"
    if (!prompts ||
        !prompts->Ask(ConsolePrompts::Icon::Question, qtTrId("timeedit.doppi.IDS01").arg(n)))
        return;

    const QSqlDatabase db = core_.dataB().database();
    const EditStatements st(db);
    bool inserted = false;
    try {
        BusyCursor busy(prompts);
        // Passings that came in while the dialog was open may have moved the row.
        const auto row = st.Q_giro(c.idx);
        // The row is gone, so the list is out of date and is built again instead of splitting
        // anything.
        if (!row)
            return ShowMissedPassings(slot_);
        c.prog = row->prog;
        // The passing before the long lap gives its start. With none, or with a time of 0, there
        // is no length to divide and nothing is written.
        const auto before = st.Q_findNextDn(raceId_, idNome_, lkPitLap, c.prog - 1);
        const int64_t start = before ? before->usRx : 0;
        if (start == 0)
            return;
        // In microseconds. A lap from 100 s to 280 s split in 3 gives a step of 60 s and new
        // passings at 160 s and 220 s; the existing row stays the last passing and absorbs the
        // remainder of the division.
        const int64_t step = (c.usRx - start) / n;
        {
            // The laps inserted and the long lap timed again from the last of them, or neither.
            kvl::Transaction t(db);
            // Inserts n - 1 rows, since the long lap itself remains as the last part. The
            // transponder is stored only for an entry without a registered competitor, whose id is
            // negative.
            for (int i = 0; i <= n - 2; ++i)
                st.S_insGiroMan(raceId_, c.prog + i, lkLap, start + step * (i + 1), idNome_,
                                kvl::MsToDays(step / 1000), idNome_ < 0 ? transp_ : 0);
            // Set before the re-timing, so a failure there or in the commit still leads to a
            // recalculation.
            inserted = true;
            // Starts at the last inserted row: with prog 10 and n = 3 the new rows are 10 and 11,
            // and the lap after 11 is timed again.
            core_.race().RetimeNextLap(slot_, c.prog + n - 2, false);
            t.commit();
        }
        core_.engine().lastProg = 0;
    } catch (const kvl::Error& err) {
        core_.engine().lastProg = 0;
        if (inserted)
            core_.race().RecalculateRace(slot_);
        core_.ReportError(err.message());
        return;
    }
    core_.race().RecalculateRace(slot_);
    kvl::postMessage(core_.port(), {WM_RACE_EVENT, quintptr(reRefreshLaps), 0, {}});
    // Taken out of both lists to keep them in step. The analysis rebuilds the lines only when it
    // finds candidates, so without this a split of the only line would leave it on show.
    candidates_.erase(candidates_.begin() + line);
    lines_.removeAt(line);
    ShowMissedPassings(slot_);
}

bool MissedPassings::BUT_azzeraClick() {
    if (slot_ < 0 || slot_ >= kMaxEntries)
        return false;
    ConsolePrompts* prompts = core_.prompts();
    //% "Do you confirm the reset of the alarm?"
    if (!prompts || !prompts->Ask(ConsolePrompts::Icon::Question, qtTrId("timeedit.doppi.IDS02")))
        return false;
    // Only the mark is cleared and the laps stay as they are. ShowMissedPassings then finds no
    // alarm on this entry until the mark is raised again.
    core_.gara().entries[slot_].doubleLapMark = false;
    return true;
}

} // namespace kvltime
