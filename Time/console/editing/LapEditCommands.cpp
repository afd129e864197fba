/*
 * Carries out the operator's hand edits of the loaded race: cancelling, correcting, inserting,
 * deleting, reassigning and moving laps, plus flags and pit passings. A row command takes the row
 * from the grid selection, gets its values through the core's shared ManualLapEditor, and does its
 * writing through EditStatements inside guarded. Because a dialog may have been open in between,
 * the commands that prompt first read the giri row again before they write. When a lap is added,
 * removed or given to another competitor, the competitor's following lap is retimed in the same
 * kvl::Transaction, so both changes hold or neither does. RecalculateRace and the grid refreshes
 * come after the commit, so they work from the stored rows.
 */
#include "LapEditCommands.h"

#include "EditStatements.h"
#include "ManualLapEditor.h"
#include "Time/console/ConsoleCore.h"
#include "Time/console/control/RaceControl.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"
#include "Common/util/WindowMessage.h"

#include <cmath>
#include <vector>

namespace kvltime {

using namespace kvl;

namespace {

using Icon = ConsolePrompts::Icon;

// Added to turn a count of days since 1970 into a date-time, and subtracted to go back. One day
// after the epoch, 86400000 ms, is 25570.
constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as a date-time

} // namespace

LapEditCommands::LapEditCommands(ConsoleCore& core) : EditCommandBase(core), missed_(core) {}

// A negative id marks a competitor known only by its transponder, so the label shows that number
// instead of a name. An id with no row in nomi gives an empty label.
QString LapEditCommands::competitorLabel(const GiriRecord& row) const {
    if (row.idNome < 0)
        return QStringLiteral("Transp: %1").arg(row.transp);
    const auto n = statements().Q_nome(row.idNome);
    return n ? QStringLiteral("[%1] %2 %3").arg(n->numGara, n->cognome, n->nome) : QString();
}

// --- cancel / restore ---

void LapEditCommands::ACT_inValidExecute(const LapsSelection& s) {
    // Each selected row is switched from its own state, so a mixed selection comes out mixed the
    // other way round and not all cancelled or all restored.
    auto& g = core_.gara();
    if (g.idBatt.isEmpty() || s.selected.isEmpty())
        return;
    const EditStatements st = statements();
    guarded([&](bool& changed) {
        // Only a single selection can name its progressive in the question, so only here is the
        // row read before asking.
        if (s.selected.size() == 1) {
            const auto row = st.Q_giro(s.selected[0]);
            //% "Progressive %1.\nDo you confirm the status change?"
            if (!row || !confirm(qtTrId("timeedit.IDS05").arg(row->prog)))
                return;
        } else {
            //% "Do you confirm the status change of the selected progressives?"
            if (!confirm(qtTrId("timeedit.IDS05A")))
                return;
        }
        BusyCursor busy(core_.prompts());
        std::vector<int> touched;
        for (const QString& idx : s.selected) {
            // Read afresh in each turn, since handling an earlier row may have changed this one. A
            // row that no longer exists is skipped and the rest go on.
            const auto row = st.Q_giro(idx);
            if (!row)
                continue;
            // The new state depends on the manual mark alone; a row that is only invalid, not
            // invalidMan, is therefore cancelled by the first use and restored by the second.
            const bool cancel = !row->invalidMan;
            const int slot = core_.engine().FindEntry(row->idNome);
            if (IsLapRow(row->tipo)) {
                changed = true;
                kvl::Transaction t(st.database());
                st.Q_invalidaManIdx(cancel, idx);
                // Restoring clears both marks, as a lap left invalid would still not count.
                // Cancelling sets only the manual one and leaves the other as it was.
                if (!cancel)
                    st.Q_invalidaIdx(false, idx);
                // Cancelled: the next lap runs from the lap before; restored: from this one.
                core_.race().RetimeNextLap(slot, row->prog, cancel);
                t.commit();
                // FindEntry gives a negative slot for a competitor that is not in the race; its
                // row is still written, but there is no entry to recalculate.
                if (slot >= 0 && std::find(touched.begin(), touched.end(), slot) == touched.end())
                    touched.push_back(slot);
            } else if (row->tipo == lkChangeDriver) {
                st.Q_invalidaManIdx(cancel, idx);
                changed = true;
                if (slot >= 0) {
                    auto& e = g.entries[slot];
                    // Counted after the mark is written, so the totals take it in. The team's
                    // total changes whoever drove, while stint and driverTime describe the present
                    // driver and are replaced only when the row is that driver's.
                    const auto stints = st.S_stint(g.idBatt, e.idNome, lkChangeDriver, e.idPilotaT);
                    e.totStint = stints.totStint;
                    if (row->idPilotaT == e.idPilotaT) {
                        e.stint = stints.stint;
                        e.driverTime = stints.tempo;
                    }
                }
            } else if (row->tipo == lkGreenFlag || row->tipo == lkFinishFlag) {
                // A flag changes the whole race: only on its own.
                if (s.selected.size() != 1)
                    continue;
                // The flag mark and the retiming it causes share one transaction; the
                // recalculation for the whole race, slot -1, waits for the commit.
                changed = true;
                kvl::Transaction t(st.database());
                st.Q_invalidaManIdx(cancel, idx);
                if (row->tipo == lkGreenFlag)
                    core_.race().RetimeLaps(0);
                t.commit();
                core_.race().RecalculateRace(-1);
            } else if (row->tipo == lkCorrection) {
                //% "I can't invalidate a correction!"
                notice(Icon::Warning, qtTrId("timeedit.IDS06"));
            } else {
                //% "I can't invalidate this progressive!"
                notice(Icon::Warning, qtTrId("timeedit.IDS05B"));
            }
        }
        // Done once per competitor after all rows are written: five laps of one competitor
        // cancelled together cost one recalculation, not five.
        for (int slot : touched)
            core_.race().RecalculateRace(slot);
        refresh();
        broadcast();
    });
}

// --- lap correction ---

void LapEditCommands::ACT_corrGiroExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row || !IsLapRow(row->tipo))
        return;
    ManualLapEditor& gt = core_.lapEditor();
    // The dialog opens on the correction already in force, so what the operator enters replaces it
    // and is not added to it.
    gt.tempo = row->corrT;
    gt.nota = row->nota;
    //% "Lap time correction"
    if (gt.ShowTimeNote(qtTrId("timeedit.IDS48"), competitorLabel(*row)) != ManualLapEditor::mrOk)
        return;
    const double value = gt.tempo;
    const QString nota = gt.nota;
    guarded([&](bool& changed) {
        const EditStatements st = statements();
        // The sum below uses this fresh row, not the one read before the dialog, so a correction
        // made meanwhile is taken out properly.
        const auto now = st.Q_giro(row->idx);
        if (!now)
            return;
        // The time written is the lap without its earlier correction, plus the new one.
        if (DaysToMs(now->tempo - now->corrT + value) < 0) {
            //% "Value too low!"
            notice(Icon::Error, qtTrId("timeedit.IDS50"));
            return;
        }
        // A 62 s lap that includes a 2 s correction, given a new one of 5 s, is stored as 65 s;
        // entering 0 brings back 60 s. With -61 s the result would be -1 s, which the check above
        // refuses, while exactly 0 passes.
        st.S_giroENota(now->idx, value, nota);
        changed = true;
        // Only the lap's time changes, not the moment of its passing, so the next lap needs no
        // retiming.
        core_.race().CalcBestLapsAverage(core_.engine().FindEntry(now->idNome));
        refresh();
        broadcast();
    });
}

// --- insert a lap ---

void LapEditCommands::ACT_addLapExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row)
        return;
    auto& g = core_.gara();
    ManualLapEditor& gt = core_.lapEditor();
    gt.idNome = row->idNome;
    gt.tempo = NextWholeSecond(row->tempo);
    //% "Manual lap entry"
    if (gt.ShowDriverTime(qtTrId("timeedit.IDS03"), QString()) != ManualLapEditor::mrOk)
        return;
    const double t = gt.tempo;
    const int slot = gt.slot;
    if (t < 0) {
        //% "Time not valid!"
        notice(Icon::Error, qtTrId("timeedit.IDS04"));
        return;
    }
    //% "Time less than the minimum time!\nContinue anyway?"
    if (DaysToMs(t) < DaysToMs(g.tMinimo) && !confirm(qtTrId("timeedit.IDS12")))
        return;
    // The slot comes from the dialog and must be a filled entry before it is used as an index
    // below.
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome == 0)
        return;
    guarded([&](bool& changed) {
        const EditStatements st = statements();
        BusyCursor busy(core_.prompts());
        const auto here = st.Q_giro(row->idx);
        if (!here)
            return;
        const auto& e = g.entries[slot];
        // The chosen competitor need not be the one of the selected row; the row only gives the
        // place. The new lap falls between it and this next lap of the competitor.
        const auto next = st.Q_findNextUp(g.idBatt, e.idNome, lkPitLap, here->prog);
        // The inserted time is cut out of the next lap, so it may not exceed it. A next lap
        // shorter than twice the best suggests that no passing was missed, so the operator is
        // asked: with a best of 60 s, 118 s asks and 121 s does not.
        if (next) {
            if (DaysToMs(next->tempo) < DaysToMs(t)) {
                //% "Time higher than that of the next lap!"
                notice(Icon::Error, qtTrId("timeedit.IDS23"));
                return;
            }
            //% "The next time seems normal!\nDo you confirm the entry?"
            if (next->tempo < 2 * e.bestLap && !confirm(qtTrId("timeedit.IDS15")))
                return;
        }
        // Searched from the selected row itself, since that row may be the competitor's own latest
        // lap.
        const auto before = st.Q_findNextDn(g.idBatt, e.idNome, lkPitLap, here->prog);
        // Without an earlier lap, or with one that has no passing time, the lap is counted from
        // the first start. If that is 0 too there is nothing to count from and no row is inserted.
        const int64_t from = before && before->usRx != 0 ? before->usRx : g.firstStartUs;
        if (from == 0)
            return;
        const int prog = here->prog + 1;
        changed = true;
        {
            kvl::Transaction whole(st.database());
            // The passing time is the starting moment plus the lap in microseconds: 65 s is 65000
            // ms, hence 65000000 added to from. Only a competitor with a negative id has its
            // transponder written; others get 0.
            st.S_insGiroMan(g.idBatt, prog, lkLap, DaysToMs(t) * 1000 + from, e.idNome, t,
                            e.idNome < 0 ? e.transp[0] : 0);
            core_.race().RetimeNextLap(slot, prog, false);
            whole.commit();
        }
        // The insertion moved later rows down, so the engine's cached last prog no longer holds
        // and must be cleared before the engine uses it again.
        core_.engine().lastProg = 0;
        core_.race().RecalculateRace(slot);
        if (g.inCorso && !next) {
            // The new lap is the entry's latest: its display and the clients hear of it.
            core_.devices().UpdateDisplay(slot, 0, 0);
            broadcast();
        }
        reloadLaps();
        core_.views().RefreshRaceGrid(false);
        notice(Icon::Information, Done());
    });
}

// --- insert a flag ---

void LapEditCommands::ACT_addFlagExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row)
        return;
    auto& g = core_.gara();
    ManualLapEditor& gt = core_.lapEditor();
    // usRx counts microseconds since 1970; dividing by 1000 gives the milliseconds that MsToDays
    // takes.
    const double flagDate = kUnixEpochDays + MsToDays(row->usRx / 1000);
    // The extra millisecond keeps the proposed time after the row, even when the row falls exactly
    // on a second.
    gt.tempo = NextWholeSecond(flagDate + MsToDays(1));
    //% "Choice of flag insertion"
    if (gt.ShowFlag(qtTrId("timeedit.IDS08"), QString()) != ManualLapEditor::mrOk)
        return;
    const int kind = gt.tipoBandiera;
    if (!TDataB::IsFlagKind(kind))
        return;
    if (gt.tempo < 0) {
        notice(Icon::Error, qtTrId("timeedit.IDS04"));
        return;
    }
    // The date of the row the flag follows, at the time of day entered.
    const double when = std::floor(flagDate) + TimeOfDay(gt.tempo);
    // The date-time goes back to microseconds since 1970, in whole milliseconds. A row on day
    // 45000 with 12:30 entered gives 45000.5208, that is 19431.5208 days after the epoch.
    const int64_t us = DaysToMs(when - kUnixEpochDays) * 1000;
    guarded([&](bool& changed) {
        const auto here = statements().Q_giro(row->idx);
        if (!here)
            return;
        if (kind == lkGreenFlag && g.inAttesa) {
            // The race starts at the flag's time; the green flag writes no row of its own.
            g.manualFlagUs = us;
            core_.window().SetActionTag(ConsoleAction::bVerde, 1);
            core_.control().ACT_bVerdeExecute();
            core_.window().SetActionTag(ConsoleAction::bVerde, 0);
        }
        g.currentFlag = kind;
        // The flag takes the place directly after the selected row, using the prog just read
        // again.
        core_.race().InsertFlagRow(kind, here->prog + 1, us);
        changed = true;
        // A green flag can change where laps are counted from, so times are redone before the race
        // is recalculated; other flags leave the lap times alone.
        if (kind == lkGreenFlag)
            core_.race().RetimeLaps(0);
        core_.race().RecalculateRace(-1);
        core_.control().EnableFlagButtons();
        reloadLaps();
        core_.views().RefreshRaceGrid(false);
    });
}

// --- delete a manual row ---

void LapEditCommands::ACT_delManExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    // Only rows made by hand and corrections may be deleted; a row from a real passing can be
    // cancelled but not removed.
    if (!row || !(row->manu || row->tipo == lkCorrection))
        return;
    //% "Do you confirm the deletion of the progressive?"
    if (!confirm(QString::number(row->prog) + QLatin1Char('\n') + qtTrId("timeedit.IDS16")))
        return;
    auto& g = core_.gara();
    guarded([&](bool& changed) {
        const EditStatements st = statements();
        BusyCursor busy(core_.prompts());
        const auto here = st.Q_giro(row->idx);
        if (!here)
            return;
        const int slot = core_.engine().FindEntry(here->idNome);
        const bool lap = IsLapRow(here->tipo);
        // Read before the deletion, while the numbering still holds, to give the grid a row to
        // return to.
        const auto previous = st.Q_giroProg(g.idBatt, here->prog - 1);
        changed = true;
        bool deleted = false;
        {
            // The next lap is timed as if the row were gone, and it goes, or neither.
            kvl::Transaction whole(st.database());
            // Must come before the deletion: afterwards later rows have moved up, and here->prog
            // would name another row.
            if (lap)
                core_.race().RetimeNextLap(slot, here->prog, true);
            deleted = st.S_delGiroMan(g.idBatt, here->prog, here->idx);
            // When the row was already gone, the transaction ends without a commit and the
            // retiming above is undone with it.
            if (deleted)
                whole.commit();
        }
        core_.engine().lastProg = 0;
        // A correction row carries laps in giro and time in tempo, and the entry keeps running
        // sums of both. Deleting one of -1 lap and 10 s takes lapCorrection from -1 to 0 and
        // timeCorrectionMs from 10000 to 0; standings and gaps then follow.
        if (deleted && here->tipo == lkCorrection && slot >= 0) {
            auto& e = g.entries[slot];
            e.lapCorrection -= here->giro;
            e.timeCorrectionMs -= int32_t(DaysToMs(here->tempo));
            core_.engine().UpdateStandings();
            core_.engine().UpdateAllGaps(-1);
        }
        if (lap && slot >= 0)
            core_.race().RecalculateRace(slot);
        else if (TDataB::IsFlagKind(here->tipo))
            core_.race().RecalculateRace(-1);
        // The grid stays where it was: on the row before the deleted one.
        core_.views().RefreshLapsAt(previous ? previous->idx : QString());
        core_.views().RefreshRaceGrid(false);
    });
}

// --- invalidate or revalidate a time ---

void LapEditCommands::ACT_noTempoExecute(const LapsSelection& s) {
    if (core_.gara().idBatt.isEmpty() || s.row().isEmpty())
        return;
    const EditStatements st = statements();
    guarded([&](bool& changed) {
        const auto row = st.Q_giro(s.row());
        if (!row || !IsLapRow(row->tipo) || row->idNome == 0)
            return;
        ManualLapEditor& gt = core_.lapEditor();
        QString question;
        // The dialog starts with an empty note when the time is reinstated, as the old note
        // explained its cancellation; otherwise it starts with the row's note.
        if (row->noTime) {
            //% "Do you confirm the rehabilitation of time?"
            question = qtTrId("timeedit.IDS17");
            gt.nota.clear();
        } else {
            //% "Do you confirm the cancellation of time?"
            question = qtTrId("timeedit.IDS18");
            gt.nota = row->nota;
        }
        if (!confirm(question))
            return;
        const QString label = competitorLabel(*row) + QStringLiteral("<BR>Lap: %1").arg(row->giro);
        //% "Note insertion"
        const QString note = gt.ShowNote(qtTrId("timeedit.IDS65"), label) == ManualLapEditor::mrOk
                                 ? gt.nota
                                 : row->nota;
        // Closing the note dialog does not call off the command, which was confirmed already: the
        // row's old note is written again and noTime is still inverted.
        st.Q_noTime(note, row->idx);
        changed = true;
        core_.race().CalcBestLapsAverage(core_.engine().FindEntry(row->idNome));
        core_.engine().UpdateStandings();
        core_.engine().UpdateAllGaps(-1);
        refresh();
        broadcast();
    });
}

// --- associate or dissociate a photocell passing ---

void LapEditCommands::ACT_assDissFCExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row || !IsLapRow(row->tipo))
        return;
    auto& g = core_.gara();
    TDM_gara& engine = core_.engine();
    const EditStatements st = statements();
    // Ids below kPhotocellIdBase belong to passings of no competitor, so such a row is offered for
    // assignment. With any other id the row has an owner, and the command detaches it instead.
    if (row->idNome < kPhotocellIdBase) {
        ManualLapEditor& gt = core_.lapEditor();
        //% "Lap assignment"
        if (gt.ShowDriver(qtTrId("timeedit.IDS07"), QString()) != ManualLapEditor::mrOk)
            return;
        int slot = gt.slot;
        const int chosen = gt.idNome;
        guarded([&](bool& changed) {
            // No valid slot means the chosen driver is not in the race yet. It can be brought in
            // only through a transponder, and the first one registered is used.
            if (slot < 0 || slot >= kMaxEntries) {
                if (chosen < 1)
                    return;
                const auto transponders = st.Q_transpNome(chosen);
                if (transponders.empty()) {
                    //% "Driver without transponder!"
                    notice(Icon::Error, qtTrId("timeedit.IDS68"));
                    return;
                }
                // The lap engine puts the competitor into the race.
                slot = engine.FindEntryByTransponder(transponders.front());
                if (slot < 0)
                    return;
            }
            const auto here = st.Q_giro(row->idx);
            if (!here || here->idNome >= kPhotocellIdBase)
                return;
            const int idNome = g.entries[slot].idNome;
            // Timed from the competitor's own previous lap, not from the row before it.
            const auto before = st.Q_findNextDn(g.idBatt, idNome, lkPitLap, here->prog - 1);
            const int64_t from = before ? before->usRx : g.firstStartUs;
            if (from == 0)
                return;
            // With the previous lap at 10000000 and this passing at 72500000 microseconds, the lap
            // is 62500 ms, stored as a fraction of a day.
            const double lap = MsToDays(UsToMs(from, here->usRx));
            changed = true;
            kvl::Transaction whole(st.database());
            st.Q_modIdGiro(lap, idNome, false, here->idx);
            core_.race().RetimeNextLap(slot, here->prog, false);
            whole.commit();
            core_.race().RecalculateRace(slot);
            broadcast(slot, lap);
            refresh();
        });
        return;
    }
    // Only photocell and keyboard passings can be detached; higher transponder numbers are real
    // transponders, which identify their competitor.
    if (row->transp > TranspKeyboard)
        return;
    const int slot = engine.FindEntry(row->idNome);
    if (slot < 0)
        return;
    //% "Confirm the disassociation of the manual lap from the driver:"
    if (!confirm(QStringLiteral("Prog: %1\n").arg(row->prog) + qtTrId("timeedit.IDS28") +
                 QLatin1Char('\n') + g.entries[slot].nome + QLatin1Char('?')))
        return;
    guarded([&](bool& changed) {
        const auto here = st.Q_giro(row->idx);
        // The operator confirmed for one competitor; if the row has changed owner since, nothing
        // is written.
        if (!here || here->idNome != row->idNome)
            return;
        changed = true;
        kvl::Transaction whole(st.database());
        // The id is built from the transponder, so a passing of photocell 3 gets kPhotocellIdBase
        // - 3. That is below the base, which lets the same command assign it again later. The time
        // is set to 0 and the row marked invalid, as it is nobody's lap.
        st.Q_modIdGiro(0, kPhotocellIdBase - here->transp, true, here->idx);
        core_.race().RetimeNextLap(slot, here->prog, false);
        whole.commit();
        core_.race().RecalculateRace(slot);
        refresh();
    });
}

// --- move a passing in time ---

void LapEditCommands::ACT_spostaFCExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row)
        return;
    auto& g = core_.gara();
    const int slot = core_.engine().FindEntry(row->idNome);
    if (slot < 0)
        return;
    if (row->transp > TranspKeyboard) {
        //% "I can't move this lap!"
        notice(Icon::Error, qtTrId("timeedit.IDS77"));
        return;
    }
    ManualLapEditor& gt = core_.lapEditor();
    gt.tempo = 0;
    //% "Lap time offset"
    if (gt.ShowTime(qtTrId("timeedit.IDS75"), QString()) != ManualLapEditor::mrOk)
        return;
    const qint64 offsetMs = DaysToMs(gt.tempo);
    guarded([&](bool& changed) {
        const EditStatements st = statements();
        BusyCursor busy(core_.prompts());
        const auto here = st.Q_giro(row->idx);
        if (!here)
            return;
        // The offset is signed and counts from the row's present time, so repeated moves add up.
        // An offset of 0 instead takes the row back to its raw passing, or leaves the time alone
        // when there is none.
        int64_t us = here->usRx + offsetMs * 1000;
        if (offsetMs == 0)
            us = st.Q_usPass(here->idPass).value_or(here->usRx);
        // Between the competitor's previous lap and its next one, never past either.
        const auto next = st.Q_findNextUp(g.idBatt, here->idNome, lkPitLap, here->prog);
        const auto before = st.Q_findNextDn(g.idBatt, here->idNome, lkPitLap, here->prog - 1);
        // Equal times are refused too, as they would make a lap of zero length. With laps at 100,
        // 160 and 220 s, the middle one can move by 59.9 s but not by 60 s.
        if ((before && us <= before->usRx) || (next && us >= next->usRx)) {
            //% "I can't override an existing lap!"
            notice(Icon::Error, qtTrId("timeedit.IDS76"));
            return;
        }
        changed = true;
        kvl::Transaction whole(st.database());
        st.S_spostaGiro(here->idx, us);
        // Moving a passing changes two laps at once: 5 s later turns laps of 60 and 60 s into 65
        // and 55 s. The competitor's laps are therefore retimed before the commit.
        core_.race().RetimeLaps(here->idNome);
        whole.commit();
        core_.race().RecalculateRace(slot);
        reloadLaps();
        core_.views().RefreshRaceGrid(false);
        notice(Icon::Information, Done());
    });
}

// --- find the best lap ---

void LapEditCommands::ACT_findBestExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row)
        return;
    // The search goes by time, not by row: the view is given the best lap of the selected row's
    // competitor.
    const int slot = core_.engine().FindEntry(row->idNome);
    if (slot >= 0)
        core_.views().LocateLapTime(core_.gara().entries[slot].bestLap);
}

// --- the live grid's commands ---

void LapEditCommands::ACT_pitManIExecute(int slot, bool exit) {
    auto& g = core_.gara();
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome == 0)
        return;
    // The pit passing is stamped with the clock of the start/finish decoder, so it can be compared
    // with real passings; 0 means that no time could be had.
    const int64_t now = core_.devices().DecoderTimeNow(core_.devices().startFinishIndex());
    if (now == 0) {
        //% "Decoder communication error!"
        core_.ReportError(qtTrId("timeedit.errSer"));
        return;
    }
    TDatiDecoder p;
    p.transp = g.entries[slot].transp[0];
    p.usRx = uint64_t(now);
    const auto& ant = core_.records().setup.ant;
    // Pit entry and exit count as one loop when both are set to the same antenna, whatever the
    // case of the letters.
    const bool sameLoop = ant[lfPitIn].compare(ant[lfPitOut], Qt::CaseInsensitive) == 0;
    TDM_gara& engine = core_.engine();
    // A row made by hand names no raw passing.
    const QString lastPassing = engine.lastPassingIdx;
    engine.lastPassingIdx = kNilGuid;
    try {
        engine.ProcessPitPassing(p, exit ? 2 : 1, sameLoop);
    } catch (const std::exception&) {
        // The lap engine has reported its own database failures already.
    }
    engine.lastPassingIdx = lastPassing;
    core_.views().RefreshRaceGrid(false);
}

void LapEditCommands::ACT_doppiExecute(int slot) {
    missed_.ShowMissedPassings(slot);
    core_.views().RefreshRaceGrid(false);
}

} // namespace kvltime
