/*
 * Turns operator actions, timer ticks and the board's start input into changes of the loaded race,
 * core_.gara(), and passes them on to the engine, the window, the display and, when there is a
 * link, the network. A flag needs a time first, normally the start/finish decoder's; then an open
 * red-flag pause is settled, the flag is recorded and the buttons are set again from currentFlag.
 * Edits of minimum and duration go to memory, then the database, then the link, and offer a
 * recalculation. Manual passings run through the engine's Begin, Process and End steps, while a
 * replay sends stored passings one at a time to core_.port() as decoder messages.
 */
#include "RaceControl.h"

#include "Time/console/ConsoleCore.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/RaceCommand.h"
#include "Time/link/RaceDataMessages.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/settings/Registry.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QSqlQuery>

namespace kvltime {

using kvl::decoders::TDatiDecoder;
using namespace kvl;

namespace {

// The pause before each replayed passing. The timer is started again only after a passing has been
// handed over, so handling time comes on top of it.
constexpr int kResendMs = 1500;
constexpr int kDisplayFinish = 29;
constexpr int kDisplayGo = 155;
// Goes in the first argument of UpdateDisplay, where a slot or -1 stands otherwise; the two codes
// above go in the second.
constexpr int kDisplayClear = -2;
constexpr int kStartInput = 1;

// Shows a duration as hours and minutes, the form in which the duration prompt expects it back:
// 5400000 ms gives 1 hour and 90 % 60 = 30 minutes, so "01:30".
QString HoursMinutes(int32_t ms) {
    return QStringLiteral("%1:%2")
        .arg(ms / 3600000 % 24, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'));
}

const QString kDigits = QStringLiteral("0123456789");

} // namespace

// TIM_resend only gets its interval here and is started by a replay. The other two timers belong
// to the core and are merely listened to.
RaceControl::RaceControl(ConsoleCore& core) : core_(core), clock_(core), warmUp_(core) {
    TIM_resend.setInterval(kResendMs);
    connect(&TIM_resend, &QTimer::timeout, this, &RaceControl::TIM_resendTimer);
    connect(&core_.TIM_gara, &QTimer::timeout, this, &RaceControl::TIM_garaTimer);
    connect(&core_.TIM_stato, &QTimer::timeout, this, &RaceControl::TIM_statoTimer);
    // The warm-up checks the race itself: its action is always offered.
    core_.window().SetEnabled(ConsoleAction::bWup, true);
}

RaceControl::~RaceControl() {
    TIM_resend.stop();
}

// --- flags ---

void RaceControl::EnableFlagButtons() {
    const auto& g = core_.gara();
    // With currentFlag at 0 or below all seven actions are disabled, even in an armed or running
    // race.
    const bool on = (g.inCorso || g.inAttesa) && g.currentFlag > 0;
    const std::pair<ConsoleAction, int> flags[] = {
        {ConsoleAction::bVerde, lkGreenFlag}, {ConsoleAction::bGialla, lkFcy},
        {ConsoleAction::bSC, lkSafetyCar},    {ConsoleAction::bVSC, lkVirtualSc},
        {ConsoleAction::bRossa, lkRedFlag},   {ConsoleAction::bRossaP, lkRedFlagPause},
        {ConsoleAction::bFine, lkFinishFlag}};
    // Under the safety car, for example, its own action is off and the other six are on. Red and
    // red with pause are separate kinds, so one can follow the other.
    for (const auto& [action, kind] : flags)
        core_.window().SetEnabled(action, on && g.currentFlag != kind);
}

// Opens or closes the pause of the race clock. Asking for the state it already has changes
// nothing, so callers pass the state they want without checking the present one.
void RaceControl::SetRedFlagPause(bool on) {
    auto& g = core_.gara();
    if (on) {
        // Only a running race with a time limit can be paused. In a race with tDurata 0 the flag
        // is still written by flag(), but no pause is opened.
        if (g.redPause || !g.inCorso || g.tDurata <= 0)
            return;
        g.redPause = true;
        g.pauseTick = kvl::TickCount();
        core_.window().SetPanelLine(PanelLine::Paused);
        return;
    }
    if (!g.redPause)
        return;
    g.redPause = false;
    // Pauses add up over the race: starting from 0, one of 60000 ms and a later one of 30000 ms
    // leave pausedMs at 90000. A pauseTick of 0 means no start was noted, so nothing is added.
    if (g.pauseTick != 0)
        g.pausedMs += int32_t(kvl::TickDiff(kvl::TickCount(), g.pauseTick));
    g.pauseTick = 0;
    core_.window().SetPanelLine(PanelLine::Running);
}

// Everything that can refuse the flag is checked, and the time fetched, before the race is
// touched, so a refusal leaves it as it was.
void RaceControl::ACT_bVerdeExecute() {
    auto& g = core_.gara();
    if (g.idBatt.isEmpty() || !(g.inCorso || g.fineGara || g.inAttesa))
        return;
    if (!core_.devices().StartFinishDecoderReady()) {
        //% "Decoder communication error!"
        core_.ask(ConsolePrompts::Icon::Error, qtTrId("time.errSer"));
        return;
    }
    if (g.currentFlag == lkFinishFlag) {
        // The second loop follows the main station's green flag: after its finish, silently.
        if (core_.role() != ConsoleRole::Loop2)
            //% "Race over!\nIt is not possible to continue."
            core_.ask(ConsolePrompts::Icon::Error, qtTrId("time.raceOver"));
        return;
    }
    // A tag of 1 means the flag's time is already in manualFlagUs. The decoder is then not asked
    // for its time, and below only currentFlag is set, without adding a flag row. The tag returns
    // to 0 once the flag is given, so it holds for one green flag.
    const bool inserted = core_.window().actionTag(ConsoleAction::bVerde) == 1;
    const std::optional<int64_t> us =
        inserted ? g.manualFlagUs : core_.devices().StartFinishTimeNow();
    if (!us) {
        ReportNoDecoderTime();
        return;
    }
    // Only an armed race is started here; for one already under way the green flag just follows
    // the previous flag. The start gets the same time as the flag row below, so the two coincide.
    if (g.inAttesa) {
        core_.engine().StartRace(false, *us);
        if (core_.net() && core_.role() != ConsoleRole::Loop2)
            core_.net()->SendLoop2Start();
    }
    // Green after a red flag with pause closes the pause here, which adds its length to pausedMs.
    // Without an open pause this does nothing.
    SetRedFlagPause(false);
    if (inserted)
        g.currentFlag = lkGreenFlag;
    else
        core_.engine().AddFlagRow(lkGreenFlag, *us);
    core_.window().SetActionTag(ConsoleAction::bVerde, 0);
    EnableFlagButtons();
    core_.window().SetPanelLine(PanelLine::Running);
    if (core_.net())
        core_.net()->SendNewLaps(-1, false, 0);
    core_.devices().UpdateDisplay(-1, kDisplayGo, 0);
    // EnableFlagButtons has just set the actions from currentFlag. This enables the six others
    // whatever it decided, while green keeps the state it got there.
    for (ConsoleAction a : {ConsoleAction::bRossa, ConsoleAction::bRossaP, ConsoleAction::bGialla,
                            ConsoleAction::bSC, ConsoleAction::bVSC, ConsoleAction::bFine})
        core_.window().SetEnabled(a, true);
    // Needed when green is given before the countdown has run out; otherwise the ticks would go on
    // towards a second green flag.
    StopWarmup();
}

// An armed race can be stopped as well as a running one. Both share the steps down to the release
// of the race; saving, display and link follow only for a running one.
void RaceControl::ACT_stopExecute(bool fromUser) {
    auto& g = core_.gara();
    if (g.idBatt.isEmpty())
        return;
    //% "Confirm the race closing?"
    if (fromUser && !core_.askYes(ConsolePrompts::Icon::Warning, qtTrId("time.stopConfirm")))
        return;
    StopWarmup();
    core_.window().SetEnabled(ConsoleAction::trascorso, false);
    // Stop passes kind -1 and time 0 instead of asking the decoder, so unlike the flags it is not
    // refused when the decoder has no time.
    core_.engine().AddFlagRow(-1, 0);
    EnableFlagButtons();
    g.inAttesa = false;
    // Cleared directly, because SetRedFlagPause(false) would add the open pause to pausedMs and
    // set the panel line to Running.
    g.redPause = false;
    core_.window().SetPanelLine(PanelLine::Idle);
    core_.race().SetInUso(QString(), false);
    // A race that was only armed ends here: it has no results to save and no stop to announce.
    if (!g.inCorso)
        return;
    core_.race().SaveResults();
    core_.views().RefreshRaceGrid(false);
    core_.devices().UpdateDisplay(kDisplayClear, 0, 0);
    if (core_.net())
        core_.net()->SendStateChange(scRaceStopped);
    // In a team race the entries still on track have an open stint. It is closed at the entry's
    // last crossing, not at the moment of the stop; finished entries are skipped.
    if (g.has(hoTeamRace)) {
        for (int i = 0; i < kMaxEntries; ++i)
            if (g.entries[i].used() && !g.entries[i].finished)
                core_.engine().CloseStint(i, true, g.entries[i].lastCrossUs);
        core_.views().RefreshLaps();
    }
    core_.window().SetActionTag(ConsoleAction::setup, 0);
    if (core_.secondLoopRole())
        core_.secondLoopRole()->RaceStopped();
    // A second-loop update left pending is asked for now that the race is closed. The mark is
    // cleared before posting, so one pending update gives one command.
    if (core_.dataB().loop2UpdatePending) {
        core_.dataB().loop2UpdatePending = false;
        kvl::postMessage(core_.port(), {WM_RACE_COMMAND, quintptr(rcLoop2Updates), 0, {}});
    }
}

void RaceControl::ACT_bGiallaExecute(int kind) {
    flag(kind);
}

void RaceControl::ACT_bRossaPExecute() {
    flag(lkRedFlagPause);
}

void RaceControl::ACT_bFineExecute() {
    flag(lkFinishFlag);
}

// The common path of the six flags other than green. It needs a race that runs or has fineGara
// set, so an armed race is refused, and nothing changes until the decoder's time is there. A
// missing decoder ends it silently, a missing time is reported.
void RaceControl::flag(int kind) {
    type_gara& g = core_.gara();
    if (g.idBatt.isEmpty() || !(g.inCorso || g.fineGara))
        return;
    if (!core_.devices().startFinishDecoder())
        return;
    const std::optional<int64_t> us = core_.devices().StartFinishTimeNow();
    if (!us) {
        ReportNoDecoderTime();
        return;
    }
    // Any flag except red with pause ends an open pause. Red with pause given again keeps the
    // first pauseTick, so the pause counts from its beginning.
    SetRedFlagPause(kind == lkRedFlagPause);
    core_.engine().AddFlagRow(kind, *us);
    EnableFlagButtons();
}

// --- timers and labels ---

void RaceControl::TIM_statoTimer() {
    // Exceptions must not leave a Qt slot, so a failure is logged and the timer keeps ticking.
    try {
        const type_gara& g = core_.gara();
        if (g.inCorso) {
            // The red of the decoder blanking and the yellow of the pause stay until they end.
            const bool blanking =
                g.darkTick != 0 && TickDiff(TickCount(), g.darkTick) <=
                                       uint32_t(core_.records().setup.hideDecoder) * 1000u;
            // A darkTick of 0 means no blanking. With hideDecoder at 5 the line is left alone up
            // to 5000 ms after darkTick, and the first tick after that sets it back to Running.
            if (!blanking && !g.redPause)
                core_.window().SetPanelLine(PanelLine::Running);
        }
        // Only the press acts: holding the input starts nothing more.
        const OutputBoard* board = core_.devices().board();
        if (board && board->GetInput(kStartInput) != 0) {
            // The latch is set before the action runs, so a press counts as used even if the
            // action throws. It is released by a tick that reads 0 or finds no board.
            if (!startInputLatch_) {
                startInputLatch_ = true;
                core_.Execute(ConsoleAction::bVerde);
            }
        } else {
            startInputLatch_ = false;
        }
    } catch (const std::exception& e) {
        core_.messageLog().add(QStringLiteral("TIM_stato: %1").arg(QString::fromUtf8(e.what())));
    }
}

void RaceControl::LAB_trascorsoClick() {
    TDataB& dataB = core_.dataB();
    dataB.elapsedFromFirstStart = !dataB.elapsedFromFirstStart;
    if (core_.net())
        core_.net()->setElapsedFromFirstStart(dataB.elapsedFromFirstStart);
}

// --- race parameters ---

void RaceControl::LAB_minimoDblClick() {
    type_gara& g = core_.gara();
    ConsolePrompts* prompts = core_.prompts();
    if (g.idBatt.isEmpty() || !prompts)
        return;
    // tMinimo is a day fraction, but the operator sees and types whole seconds.
    const int old = WarmUp::WholeSeconds(g.tMinimo);
    //% "New minimum time"
    const std::optional<QString> answer =
        prompts->Query(qtTrId("control.QDL_minimo"),
                       //% "Sec."
                       qtTrId("control.QDL_minimoPrompt"), QString::number(old), kDigits, 3);
    if (!answer)
        return;
    // An answer that is not a number, an empty one for example, falls back to the old whole
    // seconds. Typing 90 gives 90000 ms, stored as 90/86400 of a day, about 0.00104.
    bool ok = false;
    const int seconds = answer->trimmed().toInt(&ok);
    g.tMinimo = MsToDays(int64_t(ok ? seconds : old) * 1000);
    try {
        // Q_setMinimo
        kvl::Exec(core_.dataB().database(),
                  QStringLiteral("UPDATE batt SET tMinimo = :tMinimo WHERE idBatt = :idBatt"),
                  {{QStringLiteral("tMinimo"), g.tMinimo}, {QStringLiteral("idBatt"), g.idBatt}});
    } catch (const kvl::Error& e) {
        core_.race().ShowMinimumLap();
        core_.ReportError(e.message());
        return;
    }
    const bool recalculate =
        prompts->Ask(ConsolePrompts::Icon::Warning,
                     //% "Do you also confirm the recalculation of times with the minimum?"
                     qtTrId("control.IDS_recalcMinimo"));
    {
        // The block limits the busy cursor to the recalculation, the label and the sending. The
        // question stays outside it, so the cursor is normal while the operator decides.
        BusyCursor busy(prompts);
        if (recalculate)
            core_.race().RecalculateRace(-1);
        core_.race().ShowMinimumLap();
        // The new minimum is sent even when the recalculation was declined; the argument carries
        // the operator's answer along.
        if (core_.net())
            core_.net()->SendMinimum(recalculate);
    }
    core_.views().RefreshRaceGrid(false);
    core_.views().RefreshLaps();
}

// The parts count from the left as hours, minutes and seconds: "1:30:05" gives 3600000 + 1800000 +
// 5000 = 5405000, and "2" alone is two hours. The largest result, 23:59:59, is 86399000 and fits
// easily in 32 bits.
std::optional<int32_t> RaceControl::TimeOfDayMs(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    // Besides refusing the text, this keeps the index within the two tables of three below.
    if (parts.size() > 3)
        return std::nullopt;
    const int limits[] = {24, 60, 60};
    const int scale[] = {3600000, 60000, 1000};
    int32_t ms = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        // Empty text splits into one empty part and "1:" into two, the last one empty, so both are
        // refused here. So is "24:00", because each limit is exclusive.
        if (!ok || parts[i].isEmpty() || v < 0 || v >= limits[i])
            return std::nullopt;
        ms += v * scale[i];
    }
    return ms;
}

// An invalid QVariant is bound as NULL, which lets the label's dialog store one limit at a time
// while DurationEdited passes both. On false the error has already been reported and the label
// shown again, so callers simply return.
bool RaceControl::storeDuration(const QVariant& laps, const QVariant& time) {
    try {
        // Q_setDurata: a NULL leaves that limit as it is.
        kvl::Exec(core_.dataB().database(),
                  QStringLiteral("UPDATE batt SET gDurata = COALESCE(:gDurata, gDurata), tDurata = "
                                 "COALESCE(:tDurata, tDurata) WHERE idBatt = :idBatt"),
                  {{QStringLiteral("gDurata"), laps},
                   {QStringLiteral("tDurata"), time},
                   {QStringLiteral("idBatt"), core_.gara().idBatt}});
        return true;
    } catch (const kvl::Error& e) {
        core_.race().ShowDuration();
        core_.ReportError(e.message());
        return false;
    }
}

void RaceControl::LAB_durataDblClick() {
    type_gara& g = core_.gara();
    ConsolePrompts* prompts = core_.prompts();
    if (g.idBatt.isEmpty() || !prompts)
        return;
    //% "New race duration"
    const QString title = qtTrId("control.QDL_durata");
    // The two questions are independent and either can be cancelled. This remembers whether one of
    // them was stored, since only then are the link told and the recalculation offered.
    bool changed = false;
    //% "Laps:"
    if (const auto laps = prompts->Query(title, qtTrId("control.QDL_durataLaps"),
                                         QString::number(g.gDurata), kDigits, 5)) {
        bool ok = false;
        const int n = laps->trimmed().toInt(&ok);
        // Text that is no number keeps the present laps, yet the answer still counts as a change.
        if (ok)
            g.gDurata = n;
        if (!storeDuration(g.gDurata, QVariant()))
            return;
        changed = true;
    }
    const QString sep(QLatin1Char(':'));
    //% "Time (hh%1mm):"
    if (const auto time = prompts->Query(title, qtTrId("control.QDL_durataTime").arg(sep),
                                         HoursMinutes(g.tDurata), kDigits + sep, 5)) {
        // "01:30" becomes 5400000 ms in memory and 0.0625 of a day in the database.
        if (const auto ms = TimeOfDayMs(*time)) {
            g.tDurata = *ms;
            if (!storeDuration(QVariant(), MsToDays(*ms)))
                return;
            changed = true;
        } else {
            //% "Value error!"
            prompts->Message(ConsolePrompts::Icon::Error, qtTrId("control.valueError"));
        }
    }
    core_.race().ShowDuration();
    if (!changed)
        return;
    // Sent once after both questions, so a change of laps and time causes a single message.
    if (core_.net())
        core_.net()->SendDuration();
    // clang-format off
    if (prompts->Ask(ConsolePrompts::Icon::Warning,
                     //% "Also confirm the recalculation of the end flag\n(the operation may take some time)?"
                     qtTrId("control.IDS_recalcDurata"))) {
        // clang-format on
        BusyCursor busy(prompts);
        core_.race().RecalculateRace(-1);
        core_.views().RefreshRaceGrid(false);
        core_.views().RefreshLaps();
    }
}

void RaceControl::DurationEdited(bool durationChanged, bool startKindChanged) {
    const type_gara& g = core_.gara();
    if (g.idBatt.isEmpty())
        return;
    // The dialog has already changed the race in memory, so both limits are written from there
    // without asking which one differs.
    if (durationChanged) {
        if (!storeDuration(g.gDurata, MsToDays(g.tDurata)))
            return;
        core_.race().ShowDuration();
        if (core_.net())
            core_.net()->SendDuration();
    }
    if (startKindChanged) {
        core_.race().ShowRaceHeader();
        core_.views().RefreshRaceGrid(false);
    }
}

void RaceControl::CHB_wetRaceClick(bool wet) {
    core_.records().wetRace = wet;
}

// --- manual passings ---

int RaceControl::FindEntryByRaceNumber(const QString& text) const {
    const QString wanted = text.trimmed();
    // Without this check, blank text would match the first used entry that has no race number.
    if (wanted.isEmpty())
        return -1;
    const type_gara& g = core_.gara();
    // Race numbers are compared as text, so "07" does not find "7". With duplicates the lowest
    // slot wins.
    for (int i = 0; i < kMaxEntries; ++i)
        if (g.entries[i].used() && g.entries[i].numGara.trimmed() == wanted)
            return i;
    return -1;
}

void RaceControl::ReportNoDecoderTime() {
    //% "The decoder has not sent its time yet: try again in a moment."
    core_.ask(ConsolePrompts::Icon::Error, qtTrId("control.noDecoderTime"));
}

void RaceControl::reportManualPassing(const QString& text) {
    core_.messageLog().add(text);
    core_.window().SetStatusText(spMessage, text);
}

// Builds a passing as the decoder would deliver it and takes it through the engine directly. The
// second loop is told only once the passing is stored, and every refusal before that goes to the
// log and the status bar.
void RaceControl::AddManualPassing(int transponder) {
    const int t = transponder > 0 ? transponder : TranspKeyboard;
    const type_gara& g = core_.gara();
    if (!core_.devices().startFinishDecoder()) {
        //% "Manual passing of transponder %1 not counted: there is no start/finish decoder."
        reportManualPassing(qtTrId("control.manualNoDecoder").arg(t));
        return;
    }
    // Unlike the flags, a passing is accepted in an armed race too.
    if (g.idBatt.isEmpty() || !(g.inCorso || g.inAttesa || g.fineGara)) {
        //% "Manual passing of transponder %1 not counted: no race is armed or running."
        reportManualPassing(qtTrId("control.manualNoRace").arg(t));
        return;
    }
    const std::optional<int64_t> us = core_.devices().StartFinishTimeNow();
    if (!us) {
        //% "Manual passing of transponder %1 not counted: the decoder has not sent its time yet."
        reportManualPassing(qtTrId("control.manualNoTime").arg(t));
        return;
    }
    TDatiDecoder p;
    p.nDeco = 0;
    p.input = 0;
    p.transp = t;
    p.usRx = uint64_t(*us);
    p.progDeco = 0;
    p.hits = 0;
    p.strength = 0;
    p.batLow = false;

    TDM_gara& m = core_.engine();
    // A passing that was begun must reach EndPassing, whose result decides whether it counts as
    // stored. That is why an exception below is caught and turned into AbandonPassing rather than
    // let through. If BeginPassing refuses, neither is called.
    bool stored = m.BeginPassing(p);
    if (stored) {
        // Lives until the end of this block, so it covers the processing, a possible abandon and
        // EndPassing.
        const HandMadeRows typed(m, true);
        try {
            const int slot = m.ProcessPassing(p, false, false);
            // A result outside the table belongs to no entry: no lap or display update is
            // announced, only the refresh of the grid.
            if (slot >= 0 && slot < kMaxEntries) {
                // The lap shows at once, as a decoder's would.
                const type_pilota& e = g.entries[slot];
                // A cut passing announces no new lap, though the display is still updated for it.
                // The slot is captured by value because the function handed to Announce may
                // outlive this scope.
                if (!e.cut && g.inCorso)
                    m.Announce([&m, slot] { m.observer().NewLaps(slot, true, 0); });
                if (g.inCorso) {
                    m.Announce([this, slot] { core_.devices().UpdateDisplay(slot, 0, 0); });
                    if (e.finished)
                        m.Announce([this, slot] {
                            core_.devices().UpdateDisplay(slot, kDisplayFinish, 0);
                        });
                }
            }
            m.Announce([this] { core_.views().RefreshRaceGrid(false); });
        } catch (const std::exception& e) {
            m.AbandonPassing(QStringLiteral("AddManualPassing"), QString::fromUtf8(e.what()));
        }
        stored = m.EndPassing();
    }
    if (!stored) {
        //% "Manual passing of transponder %1 not stored: see the message log."
        reportManualPassing(qtTrId("control.manualNotStored").arg(t));
        return;
    }
    if (core_.net())
        core_.net()->SendLoop2ManualPassing(t);
}

// --- replay of raw passings ---

bool RaceControl::ReplayOffered() {
    return kvl::Registry(TDataB::ProgramKey()).readBool(QStringLiteral("debug"), false);
}

void RaceControl::ACT_resendDebugExecute(const QList<ReplayPassing>& selected) {
    ConsolePrompts* prompts = core_.prompts();
    // A second replay during a running one would replace its rows and restart its index.
    if (selected.isEmpty() || replaying() || !prompts)
        return;
    // The question is Italian in every language.
    if (!prompts->Ask(ConsolePrompts::Icon::Warning,
                      QStringLiteral("Sei sicuro di quello che fai?")))
        return;
    // Emitted before the database work; the error path goes through endReplay, so this signal is
    // answered by replayFinished in that case too.
    emit replayStarted();
    const QSqlDatabase db = core_.dataB().database();
    try {
        kvl::Exec(db, QStringLiteral("DELETE FROM repass"));
        for (const ReplayPassing& r : selected)
            kvl::Exec(db,
                      QStringLiteral("INSERT INTO repass (nDeco, transp, tempo, usRx) VALUES "
                                     "(:nDeco, :transp, :tempo, :usRx)"),
                      {{QStringLiteral("nDeco"), r.nDeco},
                       {QStringLiteral("transp"), r.transp},
                       {QStringLiteral("tempo"), r.tempo},
                       {QStringLiteral("usRx"), qint64(r.usRx)}});
        // The passings go through the table to be sorted: by decoder time, and for equal times by
        // rowid, the order in which they were inserted.
        QSqlQuery q = kvl::Exec(
            db,
            QStringLiteral("SELECT nDeco, transp, tempo, usRx FROM repass ORDER BY usRx, rowid"));
        replayRows_.clear();
        while (q.next())
            replayRows_.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(),
                                q.value(3).toLongLong()});
    } catch (const kvl::Error& e) {
        endReplay();
        core_.ReportError(e.message());
        return;
    }
    // From here replaying() is true. The first passing follows one timer interval later.
    replayRow_ = 0;
    TIM_resend.start();
}

void RaceControl::endReplay() {
    TIM_resend.stop();
    replayRows_.clear();
    replayRow_ = -1;
    emit replayFinished();
}

// Handles one passing per tick. The timer stops on entry and starts again after the passing, so
// ticks cannot overlap however long the handling takes.
void RaceControl::TIM_resendTimer() {
    TIM_resend.stop();
    if (!replaying())
        return;
    // Reached one interval after the last passing, so the closing message does not cut into its
    // handling.
    if (replayRow_ >= replayRows_.size()) {
        endReplay();
        if (core_.prompts())
            core_.prompts()->Message(ConsolePrompts::Icon::Information,
                                     QStringLiteral("Resend terminato!"));
        return;
    }
    try {
        const ReplayPassing& r = replayRows_[replayRow_];
        // The first replayed passing falls on the arming of this race, the others keep their
        // distances from it.
        if (replayRow_ == 0)
            replayOffsetUs_ = core_.gara().armUs - r.usRx;
        TDatiDecoder p;
        p.nDeco = r.nDeco;
        p.transp = r.transp;
        // The time of day stays the stored one; only the decoder time below is shifted.
        kvl::decoders::SetTimeOfDay(p, DaysToMs(TimeOfDay(r.tempo)));
        // With armUs 5000000 and a first usRx of 2000000 the offset is 3000000, so a later passing
        // at 2500000 is sent as 5500000, half a second after the first.
        p.usRx = uint64_t(r.usRx + replayOffsetUs_);
        p.progDeco = 0; // not stored in passaggi again
        p.hits = p.strength = p.noise = p.satellites = 0;
        p.voltStatus = p.volt = p.tempStatus = p.temp = 0;
        p.connected = true;
        // The message carries the address of the local p, so a receiver may use it only until this
        // call returns.
        kvl::sendMessage(
            core_.port(),
            {kvl::decoders::WM_DECODER_DATA, quintptr(kvl::decoders::dkPassing), qintptr(&p), {}});
        // The index moves on only when the passing went through; an exception ends the whole
        // replay instead of trying the same row again.
        ++replayRow_;
        TIM_resend.start();
    } catch (const std::exception& e) {
        endReplay();
        core_.messageLog().add(QStringLiteral("Resend: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace kvltime
