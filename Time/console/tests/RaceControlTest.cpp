// Race control on the console core: the flag actions, the race clock and its labels, the board's
// start input, the warm-up, the changes of minimum lap and duration, manual passings and the
// replay of raw passings, with the PC clock and the decoder clock set by the test.

#include "RaceControlFixture.h"

#include "Time/link/RaceCommand.h"

#include "Common/util/TimeConv.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

using A = ConsoleAction;

// Clock ticks, decoder time and the operator's answers come from the test, so the outcomes do not
// hang on real waiting. Results are read back both from the race state in memory and from the
// stored rows.
class RaceControlTest : public RaceControlFixture {
protected:
    // Counts in the database, not in memory, and for the loaded race alone, so a flag that changed
    // the state without being stored shows up as a missing row.
    int RaceRows(int kind) {
        return Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE idBatt = '%1' AND tipo = %2")
                         .arg(g().idBatt)
                         .arg(kind));
    }
    // Works on its own copy, so the caller's parameters stay as they were. The race type matters
    // to the clock: a practice is ended by the time, while a final waits for its leader.
    HeatParams Practice(HeatParams s) {
        s.tipoG = htPractice;
        return s;
    }
};

// The state is written straight into the race data and no flag is given, so EnableFlagButtons is
// judged on inCorso, inAttesa and currentFlag alone.
TEST_F(RaceControlTest, FlagButtonsFollowTheStateAndTheCurrentFlag) {
    Load(Grid(), 1);
    const A flags[] = {A::bVerde, A::bGialla, A::bSC, A::bVSC, A::bRossa, A::bRossaP, A::bFine};
    struct Case {
        bool inCorso, inAttesa;
        int currentFlag;
        std::vector<A> off; // every other flag is on; all off when `none`
        bool none;
    };
    // The first case keeps the green flag as current flag and still expects all buttons off: a
    // current flag counts for nothing unless the race runs or waits.
    const Case cases[] = {
        {false, false, lkGreenFlag, {}, true}, // loaded or stopped
        {true, false, 0, {}, true},            // running without a flag yet
        {true, false, -1, {}, true},           // after Stop
        {true, false, lkGreenFlag, {A::bVerde}, false},
        {true, false, lkRedFlagPause, {A::bRossaP}, false},
        {true, false, lkFinishFlag, {A::bFine}, false},
        {true, false, lkTimeLapsFlag, {}, false}, // no button of its own
        {false, true, lkWarmup, {}, false},       // armed after the warm-up
    };
    // All three fields are set anew in each round, so no case depends on the one before it.
    for (const Case& c : cases) {
        g().inCorso = c.inCorso;
        g().inAttesa = c.inAttesa;
        g().currentFlag = c.currentFlag;
        core->control().EnableFlagButtons();
        for (A a : flags) {
            const bool off = c.none || std::find(c.off.begin(), c.off.end(), a) != c.off.end();
            EXPECT_EQ(core->window().isEnabled(a), !off)
                << "flag " << c.currentFlag << " running " << c.inCorso << " action " << int(a);
        }
    }
}

TEST_F(RaceControlTest, OtherFlagsWriteTheirRowAtTheDecoderTimeWhileRunningOrStopped) {
    Load(Grid(), 1);
    decoder->now = 5 * kSec;
    // The race is loaded but has no green flag yet; the call must leave no row behind, which the
    // count of 0 checks.
    control().ACT_bGiallaExecute(lkFcy); // armed: refused
    EXPECT_EQ(RaceRows(lkFcy), 0);
    Green(6 * kSec);
    struct Case {
        A action;
        int kind;
    };
    const Case cases[] = {{A::bGialla, lkFcy},
                          {A::bSC, lkSafetyCar},
                          {A::bVSC, lkVirtualSc},
                          {A::bRossa, lkRedFlag},
                          {A::bFine, lkFinishFlag}};
    int64_t us = 10 * kSec;
    for (const Case& c : cases) {
        // The decoder clock moves on one second before each flag: the yellow goes in at 11 s, the
        // finish at 15 s. Distinct times show that a row takes the decoder's time at the moment of
        // the action.
        decoder->now = us += kSec;
        core->Execute(c.action);
        EXPECT_EQ(g().currentFlag, c.kind);
        // Giving a flag switches off its own button, so the same flag cannot be given twice in a
        // row from the window.
        EXPECT_FALSE(core->window().isEnabled(c.action));
        const auto rows = Rows(QStringLiteral("tipo = %1").arg(c.kind));
        ASSERT_EQ(rows.size(), 1u) << c.kind;
        EXPECT_EQ(rows[0].usRx, us);
    }
    // After the finish a flag is still written; the current flag stays the finish.
    core->Execute(A::bRossa);
    // One red row comes from the loop and one from the action after the finish. The row is stored
    // although the current flag does not move.
    EXPECT_EQ(RaceRows(lkRedFlag), 2);
    EXPECT_EQ(g().currentFlag, lkFinishFlag);

    // A stopped race takes flag rows too; without a start/finish decoder nothing happens.
    core->control().ACT_stopExecute(false);
    control().ACT_bGiallaExecute(lkSafetyCar);
    EXPECT_EQ(RaceRows(lkSafetyCar), 2);
    kvl::Registry(QStringLiteral("Time")).writeString(QStringLiteral("porta_1"), QString());
    core->devices().StartDecoders();
    ASSERT_EQ(core->devices().startFinishDecoder(), nullptr);
    control().ACT_bGiallaExecute(lkVirtualSc);
    EXPECT_EQ(RaceRows(lkVirtualSc), 1);
}

// A decoder that keeps its clock to itself has no time until its first clock record: a flag
// given then would go in at time 0, half a day before the passings that follow.
TEST_F(RaceControlTest, NoFlagGoesInBeforeTheDecoderHasToldItsTime) {
    Load(Grid(), 1);
    decoder->SetFamily(kvl::decoders::dtAmb20);
    const QString noTime =
        QStringLiteral("The decoder has not sent its time yet: try again in a moment.");

    // A warm-up without a length does nothing anyway. With a minute set, the missing decoder time
    // is the one thing left that can refuse it.
    g().tWup = MsToDays(60000);
    core->Execute(A::bWup);
    Green(0);
    EXPECT_FALSE(g().warmupOn);
    EXPECT_FALSE(g().inCorso);
    EXPECT_EQ(RaceRows(lkWarmup) + RaceRows(lkGreenFlag), 0);
    // Two messages: one for the refused warm-up and one for the refused green flag.
    EXPECT_EQ(operatorSays.Texts().count(noTime), 2);
    const QString allRows = QStringLiteral("SELECT COUNT(*) FROM giri");
    const int rowsBefore = Count(allRows);
    // A manual passing needs the decoder's time as well. The count takes in the whole table, so a
    // row of whatever kind or race would be noticed.
    control().AddManualPassing(0);
    EXPECT_EQ(Count(allRows), rowsBefore);

    // The first clock record gives the time; the decoder's clock then runs on with the PC's.
    TDatiDecoder clock;
    clock.nDeco = 1;
    clock.hour = 12;
    core->devices().NoteDecoderClock(clock);
    Green(0);
    ASSERT_TRUE(g().inCorso);
    // The start is checked against a window, 43,200 s to 43,800 s of the day, not an exact value,
    // because the decoder's clock keeps running with the PC's after the record.
    EXPECT_GE(g().firstStartUs, 12 * 3600 * kSec);
    EXPECT_LT(g().firstStartUs, 12 * 3600 * kSec + 600 * kSec);
}

// RemainingText works from the race data alone, so each label can be checked without a console.
// The order of its rules matters: a race marked as ended reads STOP even with laps and time still
// set.
TEST(RaceClockLabels, RemainingTimeFirstRuleThatMatches) {
    struct Case {
        bool fineGara;
        int gDurata, tDurata, tkTempo, laps, lapsOnTime, flag;
        const char* text;
    };
    // Seconds are cut, not rounded: 600,000 - 590,500 leaves 9,500 ms and reads 0:09. In the lap
    // phase the target is lapsOnTime + gDurata, 10 + 2 = 12, so 11 laps leave one and read Last
    // Lap. Past the end of a race on time alone, 1,205,000 ms of 1,200,000 reads -00:05 until the
    // finish flag turns it into END.
    const Case cases[] = {
        {true, 10, 600000, 0, 0, 0, lkGreenFlag, "STOP"},
        {false, 2, 600000, 0, 0, 0, lkGreenFlag, "10:00+2"},
        {false, 2, 600000, 590500, 8, 0, lkGreenFlag, "0:09+2"},
        {false, 2, 3600000, 0, 0, 0, lkGreenFlag, "01:00:00+2"},
        {false, 2, 600000, 610000, 10, 10, lkTimeLapsFlag, "00 +2"},
        {false, 2, 600000, 670000, 11, 10, lkTimeLapsFlag, "Last Lap"},
        {false, 2, 600000, 730000, 12, 10, lkFinishFlag, "END"},
        {false, 10, 0, 0, 3, 0, lkGreenFlag, "7 Laps"},
        {false, 10, 0, 0, 10, 0, lkFinishFlag, "END"},
        {false, 0, 1200000, 1000, 0, 0, lkGreenFlag, "00:19:59"},
        {false, 0, 0, 5000, 0, 0, lkGreenFlag, "--:--:--"},
        {false, 0, 1200000, 1205000, 0, 0, lkFinishFlag, "END"},
        {false, 0, 1200000, 1205000, 0, 0, lkGreenFlag, "-00:05"},
        {false, 0, 1200000, 1200000 + 3661000, 0, 0, lkGreenFlag, "-01:01"},
    };
    // A new type_gara per case keeps the fields not listed in the table at their defaults.
    for (const Case& c : cases) {
        type_gara g;
        g.fineGara = c.fineGara;
        g.gDurata = c.gDurata;
        g.tDurata = c.tDurata;
        g.tkTempo = c.tkTempo;
        g.laps = c.laps;
        g.lapsOnTime = c.lapsOnTime;
        g.currentFlag = c.flag;
        EXPECT_EQ(RaceClock::RemainingText(g), QString::fromLatin1(c.text)) << c.text;
    }
}

// The label adds two clocks: the PC ticks since the latest start and, when counting from the first
// start, the decoder time between the two starts.
TEST(RaceClockLabels, ElapsedTimeFromTheFirstOrTheLatestStart) {
    type_gara g;
    g.startTick = 1000;
    EXPECT_EQ(RaceClock::ElapsedText(g, 9000, true), QStringLiteral("00:00:00")); // not running
    g.inCorso = true;
    // 3,723,000 ms after the start tick is 1 h 2 min 3 s. Both start times are still equal here,
    // so the ticks alone make up the label.
    EXPECT_EQ(RaceClock::ElapsedText(g, 1000 + 3723000, true), QStringLiteral("01:02:03"));
    // Restarted a minute after the first start; the pause is not taken off here.
    g.firstStartUs = 10 * kSec;
    // Tick 6000 is 5 s after startTick, and the starts lie 70 - 10 = 60 s apart: 65 s from the
    // first start, 5 s from the latest.
    g.startUs = 70 * kSec;
    g.pausedMs = 30000;
    EXPECT_EQ(RaceClock::ElapsedText(g, 6000, true), QStringLiteral("00:01:05"));
    EXPECT_EQ(RaceClock::ElapsedText(g, 6000, false), QStringLiteral("00:00:05"));
    // The end of the race outranks the running state: inCorso is still true and the label goes
    // back to zero.
    g.fineGara = true;
    EXPECT_EQ(RaceClock::ElapsedText(g, 6000, true), QStringLiteral("00:00:00"));
}

// During a pause the race time stands still while the PC clock goes on; the flag that ends the
// pause adds its length to pausedMs, which is then taken off the elapsed time.
TEST_F(RaceControlTest, RedFlagPauseFreezesTheClockUntilTheNextFlag) {
    Load(Practice(Grid(0, 1200000)), 2);
    tick = 50000;
    Green(2 * kSec);
    Wait(10000);
    ClockTick();
    EXPECT_EQ(g().tkTempo, 10000);
    EXPECT_EQ(control().clock().remainingText(), QStringLiteral("00:19:50"));

    // The decoder stands at 12 s, ten seconds after the green flag, in step with the 10,000 ms
    // already counted on the PC clock.
    decoder->now = 12 * kSec;
    core->Execute(A::bRossaP);
    EXPECT_TRUE(g().redPause);
    EXPECT_EQ(core->window().panelLine(), PanelLine::Paused);
    Wait(90000);
    ClockTick();
    // The status timer runs as well, because it also looks after the panel line and must not set
    // it back to Running during the pause.
    control().TIM_statoTimer(); // the yellow stays
    EXPECT_EQ(g().tkTempo, 10000);
    EXPECT_EQ(control().clock().remainingText(), QStringLiteral("00:19:50"));
    EXPECT_EQ(core->window().panelLine(), PanelLine::Paused);

    Green(102 * kSec);
    EXPECT_FALSE(g().redPause);
    EXPECT_EQ(g().pausedMs, 90000);
    EXPECT_EQ(core->window().panelLine(), PanelLine::Running);
    Wait(500);
    ClockTick();
    // 100,500 ms have passed on the PC clock since the start, less the 90,000 ms of the pause.
    EXPECT_EQ(g().tkTempo, 10500);

    // A full course yellow ends a pause as well.
    core->Execute(A::bRossaP);
    // The decoder time is not touched between the two flags, so the 30,000 ms added to the 90,000
    // can only come from the PC clock.
    Wait(30000);
    core->Execute(A::bGialla);
    EXPECT_FALSE(g().redPause);
    EXPECT_EQ(g().pausedMs, 120000);
}

// With no time to stop, the pause has nothing to freeze: the flag is stored as a row, but the
// clock goes on to 5000 ms and the panel stays on Running.
TEST_F(RaceControlTest, ALapsOnlyRaceWritesTheRedFlagPauseButNeverPauses) {
    Load(Grid(10), 1);
    Green(2 * kSec);
    core->Execute(A::bRossaP);
    EXPECT_EQ(RaceRows(lkRedFlagPause), 1);
    EXPECT_FALSE(g().redPause);
    Wait(5000);
    ClockTick();
    control().TIM_statoTimer();
    EXPECT_EQ(g().tkTempo, 5000);
    EXPECT_EQ(core->window().panelLine(), PanelLine::Running);
}

// Each case is ticked half a second before the end, where no row may exist, and again exactly at
// the end, where the row due must be written.
TEST_F(RaceControlTest, TheClockEndsAGridTimeRaceButNotAFinalOrAnIndividualStart) {
    struct Case {
        const char* what;
        HeatParams spec;
        int kind; // the row due when the time is over, 0 for none
    };
    // Laps added to the time change the kind of the row: the end of the time then opens the lap
    // phase instead of finishing the race.
    const Case cases[] = {
        {"grid practice 20:00", Practice(Grid(0, 1200000)), lkFinishFlag},
        {"grid final 20:00", Grid(0, 1200000), 0},
        {"individual practice 20:00", Practice(Individual(0, 1200000)), 0},
        {"grid practice 10:00 + 2 laps", Practice(Grid(2, 600000)), lkTimeLapsFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.spec, 1);
        tick = 1000;
        Green(2 * kSec);
        Wait(uint32_t(c.spec.tDurataMs) - 500);
        ClockTick();
        EXPECT_EQ(RaceRows(lkFinishFlag) + RaceRows(lkTimeLapsFlag), 0);
        Wait(500);
        // The row takes the decoder's time, not start plus duration: the 10-minute case started at
        // 2 s and would come to 602 s, yet 1202 s is expected.
        decoder->now = 1202 * kSec;
        ClockTick();
        // A second tick past the end must not write the row again, hence the exact count of 1
        // below.
        ClockTick();
        for (int kind : {lkFinishFlag, lkTimeLapsFlag})
            EXPECT_EQ(RaceRows(kind), kind == c.kind ? 1 : 0) << kind;
        if (c.kind != 0) {
            EXPECT_EQ(Rows(QStringLiteral("tipo = %1").arg(c.kind))[0].usRx, 1202 * kSec);
        }
        if (c.spec.tipoG == htFinal) {
            // The final waits for its leader; meanwhile the label counts the time over.
            Wait(5000);
            ClockTick();
            EXPECT_EQ(control().clock().remainingText(), QStringLiteral("-00:05"));
        }
        // Two of the cases leave the race running, so it is stopped here before the next one is
        // loaded.
        core->control().ACT_stopExecute(false);
    }
}

TEST_F(RaceControlTest, ATimeAndLapsRaceCountsItsLapsAfterTheTime) {
    // One lap a minute; the time of 10 minutes runs out during lap 10.
    Load(Practice(Grid(2, 570000)), 1);
    // The duration of 570 s counts from the green flag at 1 s and ends at 571 s, between the
    // passings at 541 s (lap 9) and 601 s (lap 10).
    tick = 1000;
    Green(1 * kSec);
    for (int lap = 1; lap <= 9; ++lap)
        Pass(101, (1 + 60 * lap) * kSec);
    Wait(570000);
    ClockTick();
    EXPECT_EQ(RaceRows(lkTimeLapsFlag), 1);
    // The time is over but lap 10 is still under way, so the label stays at zero plus the two laps
    // until the next passing.
    EXPECT_EQ(control().clock().remainingText(), QStringLiteral("0:00+2"));
    QStringList labels;
    // Lap 10, the one under way when the time ran out, is the base and not one of the two extra
    // laps. That leaves two after lap 10, one after lap 11, and lap 12 brings the finish flag.
    for (int lap = 10; lap <= 12; ++lap) {
        Pass(101, (1 + 60 * lap) * kSec);
        ClockTick();
        labels << control().clock().remainingText();
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("00 +2"), QStringLiteral("Last Lap"),
                                   QStringLiteral("END")}));
    EXPECT_EQ(RaceRows(lkTimeLapsFlag), 1);
    EXPECT_EQ(RaceRows(lkFinishFlag), 1);
}

TEST_F(RaceControlTest, TheElapsedLabelSwitchesBetweenTheFirstAndTheLatestStart) {
    Load(Grid(), 1);
    tick = 1000;
    Green(10 * kSec);
    // Restarted a minute later.
    Wait(60000);
    // The restart goes straight to the engine with its own start time, 60 s after the first, so
    // the two ways of counting differ by exactly a minute.
    m().StartRace(false, 70 * kSec);
    Wait(5000);
    ClockTick();
    EXPECT_EQ(control().clock().elapsedText(), QStringLiteral("00:01:05"));
    // The click flips elapsedFromFirstStart in the console's data. The label is read after a
    // further clock tick, which writes the new text.
    control().LAB_trascorsoClick();
    EXPECT_FALSE(replay->dataB().elapsedFromFirstStart);
    ClockTick();
    EXPECT_EQ(control().clock().elapsedText(), QStringLiteral("00:00:05"));
    control().LAB_trascorsoClick();
    ClockTick();
    EXPECT_EQ(control().clock().elapsedText(), QStringLiteral("00:01:05"));
}

// The input is polled by the status timer, and what counts is the change from released to pressed,
// not the level.
TEST_F(RaceControlTest, TheBoardsStartInputGivesTheGreenFlagOncePerPress) {
    FakeBoard* board = nullptr;
    // The core owns the board, and the test keeps a bare pointer to it that is valid as long as
    // the core holds the board. The factory must be set before FormShow, where the board is
    // created.
    core->devices().SetBoardFactory([&board](const TSetup&) {
        auto b = std::make_unique<FakeBoard>();
        board = b.get();
        return b;
    });
    core->FormShow();
    // Both timers are stopped so that the input is read at the moments the test chooses and not in
    // between.
    core->TIM_gara.stop();
    core->TIM_stato.stop();
    ASSERT_NE(board, nullptr);
    Load(Grid(), 1);
    decoder->now = 3 * kSec;
    board->input1 = 1;
    control().TIM_statoTimer();
    EXPECT_TRUE(g().inCorso);
    EXPECT_EQ(RaceRows(lkGreenFlag), 1);
    // Green is offered again after a yellow; the held input does not give it.
    core->Execute(A::bGialla);
    control().TIM_statoTimer();
    control().TIM_statoTimer();
    EXPECT_EQ(RaceRows(lkGreenFlag), 1);
    // The release has to be seen by one timer call of its own; without it the next press would
    // look like the input still being held.
    board->input1 = 0;
    control().TIM_statoTimer();
    board->input1 = 1;
    control().TIM_statoTimer();
    EXPECT_EQ(RaceRows(lkGreenFlag), 2);
}

// Both the remote command and the link's second tick arrive as messages through Dispatch, the same
// way in as for the connected programs.
TEST_F(RaceControlTest, WarmUpCountsDownToTheGreenFlag) {
    Load(Grid(), 1);
    g().tWup = 0;
    core->Execute(A::bWup); // no length: nothing
    EXPECT_EQ(RaceRows(lkWarmup), 0);

    // The remote warm-up sets the length; the link's second tick counts.
    decoder->now = 4 * kSec;
    const QStringList body{QStringLiteral("<twup= \"1\">")};
    // The message carries the bare address of the list, so body must live until Dispatch returns.
    core->Dispatch({WM_RACE_COMMAND, quintptr(rcWarmup), qintptr(&body), {}});
    EXPECT_EQ(RaceRows(lkWarmup), 1);
    EXPECT_TRUE(g().warmupOn);
    EXPECT_TRUE(core->warmupTicking);
    decoder->now = 5 * kSec;
    // The length was 1 s, so a single tick reaches zero, and the green flag takes the decoder's
    // time at that moment, 5 s, not the 4 s of the warm-up row.
    core->Dispatch({WM_RACE_COMMAND, quintptr(rcWarmupTick), 0, {}});
    EXPECT_TRUE(g().inCorso);
    EXPECT_EQ(g().firstStartUs, 5 * kSec);
    EXPECT_FALSE(core->warmupTicking);
    EXPECT_EQ(core->window().warmupText(), QStringLiteral("-"));

    // Running: the warm-up does nothing.
    core->Execute(A::bWup);
    EXPECT_EQ(RaceRows(lkWarmup), 1);
}

// A click on the panel switches between paused and running. Ticks keep coming during the pause and
// must not count: 60 - 25 = 35 before and after ten of them.
TEST_F(RaceControlTest, WarmUpPausedAt35ResumesAt35) {
    Load(Grid(), 1);
    g().tWup = MsToDays(60000);
    core->Execute(A::bWup);
    for (int s = 0; s < 25; ++s)
        control().WarmupTick();
    EXPECT_EQ(core->window().warmupText(), QStringLiteral("00:35"));
    control().warmUp().PAN_wupClick();
    EXPECT_EQ(control().warmUp().look(), WarmupLook::Paused);
    for (int s = 0; s < 10; ++s)
        control().WarmupTick();
    EXPECT_EQ(g().restaWup, 35);
    control().warmUp().PAN_wupClick();
    EXPECT_EQ(control().warmUp().look(), WarmupLook::RunningOrIdle);
    control().WarmupTick();
    EXPECT_EQ(core->window().warmupText(), QStringLiteral("00:34"));

    // A second warm-up starts over without a second row; at 0 a click starts nothing.
    core->Execute(A::bWup);
    // The count starts again from the set length of 60, not from the 34 that were left, while the
    // row of the first warm-up is kept as the only one.
    EXPECT_EQ(g().restaWup, 60);
    EXPECT_EQ(RaceRows(lkWarmup), 1);
    core->control().StopWarmup();
    g().restaWup = 0;
    control().warmUp().PAN_wupClick();
    EXPECT_FALSE(core->warmupTicking);
}

TEST_F(RaceControlTest, WarmUpLengthTypedByTheOperator) {
    Load(Grid(), 1);
    struct Case {
        const char* typed;
        int seconds;
        const char* label;
    };
    // Numbers are brought into the range 1 to 900: 2000 becomes 900 and 0 becomes 1. Text that is
    // no number gives 60, not the 1 s left by the case before it.
    const Case cases[] = {
        {"2000", 900, "15:00"}, {"0", 1, "00:01"}, {"abc", 60, "01:00"}, {" 45", 45, "00:45"}};
    for (const Case& c : cases) {
        operatorSays.inputs = {QString::fromLatin1(c.typed)};
        control().warmUp().PAN_wupMouseDown();
        EXPECT_EQ(DaysToMs(g().tWup), c.seconds * 1000) << c.typed;
        EXPECT_EQ(g().restaWup, c.seconds);
        EXPECT_EQ(core->window().warmupText(), QString::fromLatin1(c.label));
    }
    // Cancelled: nothing changes.
    control().warmUp().PAN_wupMouseDown();
    EXPECT_EQ(g().restaWup, 45);
    EXPECT_EQ(operatorSays.queried.back().title, QStringLiteral("Starting time (sec)?"));
    EXPECT_EQ(operatorSays.queried.back().prompt, QStringLiteral("Value (1-900):"));
    EXPECT_EQ(operatorSays.queried.back().text, QStringLiteral("45"));
}

TEST_F(RaceControlTest, MinimumLapChangeIsStoredAndOptionallyRecalculated) {
    HeatParams spec = Grid();
    spec.tMinimoMs = 30000;
    Load(spec, 1);
    Green(1 * kSec);
    Pass(101, 41 * kSec);
    // Both laps last 40 s, but after the change to 45 s only the second falls out; the first
    // passing after the green flag goes on counting.
    Pass(101, 81 * kSec); // 40 s: a lap under a minimum of 45 s
    ASSERT_EQ(slotOf(1).laps, 2);
    const int gridBefore = views.gridRefreshes;
    operatorSays.inputs = {QStringLiteral("45")};
    operatorSays.answers = {true};
    control().LAB_minimoDblClick();
    EXPECT_EQ(operatorSays.queried.back().text, QStringLiteral("30"));
    EXPECT_EQ(DaysToMs(g().tMinimo), 45000);
    // The minimum is stored as a fraction of a day, so it is turned into seconds and rounded
    // before the comparison.
    EXPECT_EQ(Count(QStringLiteral("SELECT CAST(ROUND(tMinimo * 86400) AS INTEGER) FROM batt")),
              45);
    EXPECT_EQ(core->window().minimumText(), QStringLiteral("t.Min: 0:45"));
    EXPECT_EQ(operatorSays.asked.back().text,
              QStringLiteral("Do you also confirm the recalculation of times with the minimum?"));
    EXPECT_EQ(slotOf(1).laps, 1); // recalculated: the second lap is too short now
    EXPECT_GT(views.gridRefreshes, gridBefore);

    // Not a number: the old value; cancelled: nothing.
    operatorSays.inputs = {QString()};
    operatorSays.answers = {false};
    control().LAB_minimoDblClick();
    EXPECT_EQ(DaysToMs(g().tMinimo), 45000);
    const size_t asked = operatorSays.asked.size();
    // With the inputs used up the dialog is cancelled, and a cancel must end before the question
    // about the recalculation; the unchanged count of questions shows it.
    control().LAB_minimoDblClick();
    EXPECT_EQ(operatorSays.asked.size(), asked);
}

TEST_F(RaceControlTest, TheRecalculationWithANewMinimumKeepsTheCutNotesTrue) {
    HeatParams spec = Grid();
    spec.tMinimoMs = 30000;
    Load(spec, 1);
    Green(1 * kSec);
    Pass(101, 41 * kSec);
    Pass(101, 61 * kSec); // 20 s: cut
    Pass(101, 121 * kSec);
    // A row noted as cut must also be invalid. A count above 0 for the valid ones would mean a lap
    // that counts and still carries the old note.
    const auto cutNotes = [&](bool invalid) {
        return Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE nota = 'Cut' AND invalid = %1")
                         .arg(invalid ? 1 : 0));
    };
    ASSERT_EQ(cutNotes(true), 1);
    struct Case {
        const char* minimum;
        int laps, validCut, invalidCut;
    };
    // Down to 15 s: the cut lap counts and is no cut any more; up to 50 s it is one again.
    for (const Case& c : {Case{"15", 3, 0, 0}, Case{"50", 2, 0, 1}}) {
        SCOPED_TRACE(c.minimum);
        operatorSays.inputs = {QString::fromLatin1(c.minimum)};
        operatorSays.answers = {true};
        control().LAB_minimoDblClick();
        EXPECT_EQ(slotOf(1).laps, c.laps);
        EXPECT_EQ(cutNotes(false), c.validCut);
        EXPECT_EQ(cutNotes(true), c.invalidCut);
    }
}

TEST_F(RaceControlTest, DurationChangeOfLapsAndTime) {
    Load(Grid(0, 600000), 1);
    // Laps only: the time stays, the race becomes a time+laps race.
    operatorSays.inputs = {QStringLiteral("15"), std::nullopt};
    operatorSays.answers = {false};
    control().LAB_durataDblClick();
    EXPECT_EQ(g().gDurata, 15);
    EXPECT_EQ(g().tDurata, 600000);
    EXPECT_EQ(operatorSays.queried[1].prompt, QStringLiteral("Time (hh:mm):"));
    EXPECT_EQ(operatorSays.queried[1].text, QStringLiteral("00:10"));
    EXPECT_EQ(Count(QStringLiteral("SELECT gDurata FROM batt")), 15);
    // The time is stored in days; times 1440 it gives minutes, 10 for the 600,000 ms that were
    // kept.
    EXPECT_EQ(Count(QStringLiteral("SELECT CAST(ROUND(tDurata * 1440) AS INTEGER) FROM batt")), 10);
    EXPECT_EQ(core->window().durationText(), QStringLiteral("00:10 + 15 Lp"));
    EXPECT_EQ(operatorSays.asked.back().text,
              QStringLiteral("Also confirm the recalculation of the end flag\n(the operation may "
                             "take some time)?"));

    // Twenty-five hours are no time of day; the laps typed before stay stored.
    operatorSays.inputs = {QStringLiteral("8"), QStringLiteral("25:00")};
    operatorSays.answers = {false};
    control().LAB_durataDblClick();
    EXPECT_EQ(operatorSays.Texts().back(), QStringLiteral("Value error!"));
    EXPECT_EQ(Count(QStringLiteral("SELECT gDurata FROM batt")), 8);
    EXPECT_EQ(g().tDurata, 600000);

    // A time alone keeps the laps; both cancelled asks nothing more.
    operatorSays.inputs = {std::nullopt, QStringLiteral("1:30")};
    operatorSays.answers = {true};
    control().LAB_durataDblClick();
    EXPECT_EQ(g().tDurata, 5400000);
    EXPECT_EQ(g().gDurata, 8);
    const size_t asked = operatorSays.asked.size();
    control().LAB_durataDblClick();
    EXPECT_EQ(operatorSays.asked.size(), asked);
}

// Parts are read from the hours on and missing ones count as zero, so a plain 5 is five hours.
// Values past 23 hours or 59 minutes, an empty first part and a fourth part are refused.
TEST(TimeOfDay, ReadsHoursMinutesAndSecondsOfOneDay) {
    struct Case {
        const char* text;
        int ms; // -1: not a time
    };
    const Case cases[] = {{"00:10", 600000},   {"1:30", 5400000}, {"5", 18000000},
                          {"23:59", 86340000}, {"0:0:30", 30000}, {"25:00", -1},
                          {"10:60", -1},       {"", -1},          {":30", -1},
                          {"1:2:3:4", -1}};
    for (const Case& c : cases) {
        // No valid time is negative, so -1 can stand for the missing value without being mistaken
        // for a result.
        const auto ms = kvltime::RaceControl::TimeOfDayMs(QString::fromLatin1(c.text));
        EXPECT_EQ(ms.value_or(-1), c.ms) << c.text;
    }
}

TEST_F(RaceControlTest, ManualPassingsCountAtTheStartFinishDecodersTime) {
    // Without a race it is told, not lost without a word.
    control().AddManualPassing(101);
    EXPECT_EQ(core->window().statusText(spMessage),
              QStringLiteral("Manual passing of transponder 101 not counted: no race is armed or "
                             "running."));
    EXPECT_TRUE(core->messageLog().lines().join(QLatin1Char('\n')).contains(QStringLiteral("101")));

    Load(Grid(), 2);
    Green(1 * kSec);
    decoder->now = 61 * kSec;
    control().AddManualPassing(102);
    decoder->now = 62 * kSec;
    // The value 0 is no transponder of a competitor: the passing is stored under transponder 3, as
    // the row count below checks.
    control().AddManualPassing(0);
    const auto laps = LapRows(102);
    ASSERT_EQ(laps.size(), 1u);
    EXPECT_EQ(laps[0].usRx, 61 * kSec);
    // The lap runs from the green flag at 1 s to the decoder's time of 61 s.
    EXPECT_EQ(laps[0].ms(), 60000);
    EXPECT_EQ(Rows(QStringLiteral("transp = 3")).size(), 1u);
    // Manual passings become race rows only; the table of raw passings stays empty.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM passaggi")), 0);
    EXPECT_GT(views.gridRefreshes, 0);

    // A database that refuses the row: reported in the status bar.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON giri BEGIN SELECT RAISE(ABORT, "
                        "'disk full'); END"));
    // The trigger now refuses all new rows in giri, so the passing fails at the database and not
    // for want of a race or of a decoder time.
    decoder->now = 121 * kSec;
    control().AddManualPassing(101);
    EXPECT_EQ(core->window().statusText(spMessage),
              QStringLiteral("Manual passing of transponder 101 not stored: see the message log."));
    EXPECT_EQ(LapRows(101).size(), 0u);
}

// The decoder passing comes first on purpose: values left over from it, such as hits, strength or
// its idPass, would show up in the manual row that follows.
TEST_F(RaceControlTest, AManualPassingCarriesNoSignalAndNoPassingOfAnotherKart) {
    Load(Grid(), 2);
    Green(1 * kSec);
    // A decoder passing of another kart, with its signal values, just before.
    TDatiDecoder p;
    p.nDeco = 1;
    p.transp = 101;
    p.usRx = uint64_t(60 * kSec);
    p.progDeco = 1;
    p.hits = 20;
    p.strength = 90;
    p.batLow = true;
    // The record goes through the intake like one from a real decoder, so its row gets signal
    // values and an idPass of its own.
    replay->intake().HandleRecord(kvl::decoders::dkPassing, p);
    decoder->now = 61 * kSec;
    control().AddManualPassing(102);

    QSqlQuery q(db);
    // The filter on tipo leaves out the green flag's row. In the order of prog the decoder's
    // passing is then the first row and the manual one the second.
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT transp, hits, strength, batLow, manu, idPass FROM giri "
                              "WHERE tipo IN (0, 1) ORDER BY prog")));
    ASSERT_TRUE(q.next());
    const QString decoderPassing = q.value(5).toString();
    EXPECT_EQ(q.value(1).toInt(), 20);
    EXPECT_FALSE(q.value(4).toBool());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 102);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_FALSE(q.value(3).toBool());
    EXPECT_TRUE(q.value(4).toBool());
    EXPECT_NE(q.value(5).toString(), decoderPassing);
    // The all-zero idPass marks a row without a raw passing behind it, the same mark the split
    // laps get.
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}

TEST_F(RaceControlTest, FindsTheFirstEntryOfARaceNumber) {
    Load(Grid(), 3);
    // Entry 3 now carries the number 2 as well, with blanks in front. A search for 2 must ignore
    // the blanks and still return the earlier entry.
    g().entries[m().FindEntry(3)].numGara = QStringLiteral("   2");
    struct Case {
        const char* typed;
        int idNome; // 0: none
    };
    const Case cases[] = {{" 1", 1}, {"2", 2}, {"2 ", 2}, {"4", 0}, {"", 0}};
    for (const Case& c : cases) {
        const int slot = control().FindEntryByRaceNumber(QString::fromLatin1(c.typed));
        // A negative slot means not found. It is tested before the entries are indexed and turned
        // into 0 for the comparison.
        EXPECT_EQ(slot < 0 ? 0 : g().entries[slot].idNome, c.idNome) << c.typed;
    }
}

TEST_F(RaceControlTest, ReplayedPassingsFallOnTheArmingTimeOnePerTimerTick) {
    Load(Grid(), 1);
    Green(1 * kSec);
    // The passings are given out of order on purpose. Sorted they lie at 7000, 7010 and 7020 s;
    // the earliest is moved onto the arming time and the others keep their distances of 10 and 20
    // s.
    const QList<ReplayPassing> chosen = {{1, 101, MsToDays(36020000), 7020 * kSec},
                                         {1, 101, MsToDays(36000000), 7000 * kSec},
                                         {1, 101, MsToDays(36010000), 7010 * kSec}};
    // Declining the question must leave the replay unstarted, with the same list that is accepted
    // next.
    operatorSays.answers = {false};
    control().ACT_resendDebugExecute(chosen);
    EXPECT_FALSE(control().replaying());
    operatorSays.answers = {true};
    control().ACT_resendDebugExecute(chosen);
    EXPECT_EQ(operatorSays.asked.back().text, QStringLiteral("Sei sicuro di quello che fai?"));
    ASSERT_TRUE(control().TIM_resend.isActive());
    EXPECT_EQ(control().TIM_resend.interval(), 1500);
    const int64_t arm = g().armUs;
    std::vector<int64_t> times;
    // One timer call stores one passing. The timer is still active after the third, because the
    // replay ends with the call that finds nothing left.
    for (int i = 0; i < 3; ++i) {
        control().TIM_resendTimer();
        EXPECT_TRUE(control().TIM_resend.isActive());
        const auto rows = Rows(QStringLiteral("transp = 101"));
        ASSERT_EQ(rows.size(), size_t(i + 1));
        times.push_back(rows.back().usRx);
    }
    EXPECT_EQ(times, (std::vector<int64_t>{arm, arm + 10 * kSec, arm + 20 * kSec}));
    // The passings come from the raw table in the first place, so replaying them must not add them
    // there again.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM passaggi")), 0);
    control().TIM_resendTimer();
    EXPECT_FALSE(control().replaying());
    EXPECT_FALSE(control().TIM_resend.isActive());
    EXPECT_EQ(operatorSays.Texts().back(), QStringLiteral("Resend terminato!"));
}

TEST_F(RaceControlTest, TheReplayCommandIsOfferedWithTheDebugSettingOnly) {
    EXPECT_FALSE(kvltime::RaceControl::ReplayOffered());
    // The setting is read at each call, so the change takes effect without a new console.
    kvl::Registry(QStringLiteral("Time")).writeBool(QStringLiteral("Debug"), true);
    EXPECT_TRUE(kvltime::RaceControl::ReplayOffered());
}

TEST_F(RaceControlTest, WhatRaceControlTellsTheConnectedPrograms) {
    // Must come before Load: UseNet replaces the core, the decoder and the prompts' connection,
    // and anything prepared on the old core would be lost.
    UseNet();
    HeatParams spec = Grid(0, 600000);
    spec.opzioni |= hoTeamRace;
    Load(spec, 2);
    tick = 1000;
    g().tWup = MsToDays(30000);
    core->Execute(A::bWup);
    // Next passes over messages of other names for good, so the messages have to be asked for in
    // the order in which they are sent.
    auto wup = Next(QStringLiteral("L2_WARMUP"));
    ASSERT_TRUE(wup);
    EXPECT_EQ(wup->body, QStringList{QStringLiteral("<twup= \"30\">")});

    Green(2 * kSec);
    ASSERT_TRUE(Next(QStringLiteral("L2_START")));
    // Stint and pit-lane times on each tick, the race data once 3 s after the start.
    type_pilota& first = g().entries[0];
    first.idPilotaT = 7;
    first.stintStartTick = 1000;
    first.pitInUs = 30 * kSec;
    first.pitInTick = 2000;
    // The PC clock reaches 3999. The stint began at 1000, and its 2999 ms are cut to whole
    // seconds, 2000; the pit time from 2000 keeps its milliseconds, 1999.
    Wait(2999);
    ClockTick();
    EXPECT_EQ(DaysToMs(first.stintTime), 2000);
    EXPECT_EQ(DaysToMs(first.pitTime), 1999);
    ASSERT_TRUE(Next(QStringLiteral("TEMPI_PILOTI")));
    ASSERT_TRUE(Next(QStringLiteral("STATO_PIT")));
    EXPECT_NE(g().clockTick, 0u);
    // The two steps lie on either side of the 3 s limit, 2999 and 3001 ms after the start. The
    // second sends the race data and clears clockTick, so that it goes out once.
    Wait(2);
    ClockTick();
    EXPECT_EQ(g().clockTick, 0u);
    ASSERT_TRUE(Next(QStringLiteral("NEW_LAPJS")));

    control().AddManualPassing(0);
    auto manual = Next(QStringLiteral("L2_MANUL"));
    ASSERT_TRUE(manual);
    // The clients are told the transponder the row was stored under, 3, and not the 0 that was
    // passed in.
    EXPECT_EQ(manual->body, QStringList{QStringLiteral("<transp= 3>")});

    operatorSays.inputs = {QStringLiteral("50")};
    operatorSays.answers = {false};
    control().LAB_minimoDblClick();
    auto minimum = Next(QStringLiteral("CH_MINIMO"));
    ASSERT_TRUE(minimum);
    // The message ends in 0 here, with the recalculation declined.
    EXPECT_TRUE(minimum->body.value(0).endsWith(QStringLiteral(",0>")));
    operatorSays.inputs = {QStringLiteral("12"), std::nullopt};
    operatorSays.answers = {false};
    control().LAB_durataDblClick();
    auto duration = Next(QStringLiteral("CH_DURA"));
    ASSERT_TRUE(duration);
    // Both values are sent although only the laps were typed; the cancelled time goes out as it
    // was, in milliseconds.
    EXPECT_EQ(duration->body, QStringList{QStringLiteral("<durata=12,600000>")});
}

} // namespace
