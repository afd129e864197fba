// Arming, start, flag rows, row numbering, the race-end rules and red-flag pauses, and the
// refresh of entries after competitor data changed.

#include "EngineFixture.h"

#include "Common/settings/Registry.h"

#include <QTemporaryFile>
#include <QTextStream>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Replays flags and passings at chosen decoder times through the fixture, then compares the rows
// stored in the database with the engine's state in g() and slotOf(). Race() has to run first,
// because it loads and arms the heat the other calls act on. Times are microseconds, written as
// multiples of kSec, while limits in the heat parameters are milliseconds.
class RaceLife : public EngineFixture {
protected:
    std::vector<int> Kinds() {
        std::vector<int> k;
        for (const Row& r : Rows())
            k.push_back(r.tipo);
        return k;
    }
    // The filter is a plain tipo >= 20, so penalty rows (tipo 30) would be listed too; use it in
    // races without corrections.
    std::vector<int> Flags() {
        std::vector<int> k;
        for (const Row& r : Rows(QStringLiteral("tipo >= 20")))
            k.push_back(r.tipo);
        return k;
    }
};

TEST_F(RaceLife, FlagRowSequences) {
    Race(Grid(), 1);
    replay->engine().ArmRace(false, 0); // a second arming writes a second Race ready row
    Green(1 * kSec);
    Green(2 * kSec); // repeated: no row
    replay->Flag(lkFcy, 3 * kSec);
    Green(4 * kSec);
    replay->Flag(lkFinishFlag, 5 * kSec);
    replay->Flag(lkRedFlag, 6 * kSec); // still written, the finish stays current
    replay->Flag(lkFinishFlag, 7 * kSec);
    // Two 29 from the two armings, then green, FCY, green, finish and red. The green at 2 s and
    // the finish at 7 s repeat the current flag and leave no row.
    EXPECT_EQ(Flags(), (std::vector<int>{29, 29, 21, 22, 21, 27, 23}));
    EXPECT_EQ(g().currentFlag, lkFinishFlag);
    const auto rows = Rows();
    // Numbers run from 1 without a gap, so a flag that writes no row must not use up a number.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].prog, int(i) + 1);
    // Index 2 is the first green, after the two Race ready rows; the repeated green at 2 s must
    // not move its time.
    EXPECT_EQ(rows[2].usRx, 1 * kSec);
    m().AddFlagRow(-1, 0); // a stop: no row, the finish flag stays
    EXPECT_EQ(g().currentFlag, lkFinishFlag);
}

// Knows a single printer, "Receipt", at index 0; -1 stands for a name that is not installed.
// Output is kept in memory so that the test can count headers and inspect lines.
struct FakePrinter : LinePrinter {
    int PrinterIndex(const QString& name) override {
        return name == QLatin1String("Receipt") ? 0 : -1;
    }
    void PrintHeader(int, const QString&, const QString&, const QString&) override { ++headers; }
    void PrintLine(int, const QString& line) override { lines << line; }
    int headers = 0;
    QStringList lines;
};

TEST_F(RaceLife, LinePrinterPrintsValidLapsOnlyWhenInstalled) {
    for (const char* name : {"Receipt", "Missing", ""}) {
        SCOPED_TRACE(name);
        FakePrinter printer;
        // Must come before Race(), since the name is looked up while arming.
        m().setPrinter(&printer);
        rec().setup.prnLinea = QString::fromLatin1(name);
        Race(Grid(), 1);     // arming looks the printer up
        Pass(101, 5 * kSec); // armed: an invalid row, never printed
        Green(10 * kSec);
        Pass(101, 70 * kSec);
        const bool installed = QLatin1String(name) == QLatin1String("Receipt");
        EXPECT_EQ(printer.headers, installed ? 1 : 0);
        // Of the two passings only the one at 70 s, after the green, is a valid lap, hence one
        // line.
        EXPECT_EQ(printer.lines.size(), installed ? 1 : 0);
        if (installed) {
            EXPECT_TRUE(printer.lines[0].startsWith(QStringLiteral("   1 101      Driver 1 ")))
                << printer.lines[0].toStdString();
        }
        // The engine was given a pointer to a local of this iteration, so it is detached before
        // the printer is destroyed.
        m().setPrinter(nullptr);
    }
}

// The counterpart of the stop in FlagRowSequences: with no finish flag shown, -1 becomes the
// current flag. The two rows are Race ready and green; the stop adds none.
TEST_F(RaceLife, StopWithoutFinishClearsTheCurrentFlag) {
    Race(Grid(), 1);
    Green(0);
    m().AddFlagRow(-1, 0);
    EXPECT_EQ(g().currentFlag, -1);
    EXPECT_EQ(Flags().size(), 2u);
}

TEST_F(RaceLife, ProgNumbersFollowEachRace) {
    const auto ids = Race(Grid(), 1);
    const QString first = heat;
    Green(0);
    Pass(101, 60 * kSec);
    const QString second = replay->PrepareHeat(Grid(), ids);
    ASSERT_TRUE(replay->Load(second, 100 * kSec));
    EXPECT_EQ(Rows().at(0).prog, 1); // the new race starts its own numbering
    ASSERT_TRUE(replay->Load(first, 200 * kSec));
    EXPECT_EQ(Rows().back().prog, 4); // after Race ready, green, lap of the first load
    // A penalty row numbered by its own script moves the engine's count on.
    m().AddPenalty(0, 101, QStringLiteral("speeding"), lkCorrection, 1, 0);
    Pass(101, 260 * kSec);
    const auto rows = Rows();
    EXPECT_EQ(rows[4].tipo, lkCorrection);
    EXPECT_EQ(rows[4].prog, 5);
    // The lap follows the penalty's 5; a count not moved on by the script would give 5 twice.
    EXPECT_EQ(rows[5].prog, 6);
    // The same penalty once per lap: after the lap a new row, twice in that lap only one.
    m().AddPenalty(0, 101, QStringLiteral("speeding"), lkCorrection, 1, 0);
    m().AddPenalty(0, 101, QStringLiteral("speeding"), lkCorrection, 1, 0);
    // Counts over the whole table, not one heat: one penalty from before the lap at 260 s and one
    // after it, the repeated call adding nothing.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo = 30")), 2);
}

TEST_F(RaceLife, YellowLineCountOfANewRaceStartsFromItsOwnRows) {
    // The assignments are settings: every load reads them again.
    kvl::Registry time(QStringLiteral("Time"));
    // Written before Race() because the load would overwrite assignments made earlier in memory.
    // Loop 8 becomes the yellow line, which is why the passings below name decoder 8.
    time.writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
    time.writeString(QStringLiteral("ant_9"), QStringLiteral("8"));
    const auto ids = Race(Grid(), 2);
    // No green is given: the yellow line counts while the race is armed. Three passings of one
    // transponder raise the maximum to 3.
    for (int i = 1; i <= 3; ++i)
        Pass(101, i * kSec, 8, 0);
    EXPECT_EQ(g().yellowLapMax, 3);
    ASSERT_TRUE(replay->Load(replay->PrepareHeat(Grid(), ids), 10 * kSec));
    EXPECT_EQ(g().yellowLapMax, 0);
    Pass(102, 11 * kSec, 8, 0);
    const auto rows = Rows(QStringLiteral("tipo = 10"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].giro, 1);
    EXPECT_EQ(rows[0].posiz, 1);
    // Reloading the first race takes its count up again.
    ASSERT_TRUE(replay->Load(heat, 20 * kSec));
    EXPECT_EQ(g().yellowLapMax, 3);
}

TEST_F(RaceLife, ReplayedTenLapRaceFinishesEveryEntryInOrder) {
    Race(Grid(10), 4);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    {
        // QTextStream buffers its text and flushes it when destroyed, so this scope has to end
        // before file.close().
        QTextStream s(&file);
        s << "# ten laps, four karts\nflag 21 1000000\n";
        // Kart k crosses at 1 + 60 * lap + 0.7 * k seconds, which fixes the finishing order. The
        // eleventh round gives each kart one crossing after its finish.
        for (int lap = 1; lap <= 11; ++lap)
            for (int k = 0; k < 4; ++k)
                s << "1 0 " << 101 + k << ' ' << 1000000LL + lap * 60000000LL + k * 700000LL
                  << '\n';
    }
    file.close();
    QString error;
    ASSERT_TRUE(replay->FeedFile(file.fileName(), &error)) << error.toStdString();

    const auto rows = Rows();
    auto finish =
        std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.tipo == lkFinishFlag; });
    ASSERT_NE(finish, rows.end());
    // 1,000,000 for the green plus 10 laps of 60,000,000.
    EXPECT_EQ(finish->usRx, 601000000); // the leader's tenth lap
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const Row& r) { return r.tipo == lkFinishFlag; }),
              1);
    for (int k = 0; k < 4; ++k) {
        const auto& e = slotOf(k + 1);
        EXPECT_TRUE(e.finished) << k;
        EXPECT_FALSE(e.dnf);
        EXPECT_EQ(e.laps, 10);
        EXPECT_EQ(e.position, k + 1);
        const auto laps = LapRows(101 + k);
        ASSERT_EQ(laps.size(), 11u);
        // Kart 3 completes its tenth lap at 603.1 s, after the finish flag at 601 s, and that lap
        // still counts; only the next one is invalid.
        EXPECT_FALSE(laps[9].invalid);
        EXPECT_TRUE(laps[10].invalid); // after the finish
    }
    EXPECT_EQ(g().laps, 10);
    EXPECT_TRUE(replay->StandingsReport().contains(QStringLiteral("Driver 4")));
}

TEST_F(RaceLife, TimeRaceEndsOnTheLeaderInAFinalAndOnAnyoneElsewhere) {
    for (int type : {htFinal, htFreePractice}) {
        SCOPED_TRACE(type);
        HeatParams s = Grid(0, 600000);
        s.tipoG = type;
        const auto ids = Race(s, 2);
        Green(0);
        for (int lap = 1; lap <= 4; ++lap) {
            Pass(101, lap * 140 * kSec);
            // A fourth crossing here would fall at 600 s, exactly on the limit, so transponder 102
            // makes it at 605 s instead.
            if (lap < 4)
                Pass(102, lap * 150 * kSec);
        }
        // Second on the road crosses at 10:05.
        Pass(102, 605 * kSec);
        const bool finishedEarly = g().currentFlag == lkFinishFlag;
        // At 605 s the ten minutes are over but 102 is not the leader: a final goes on, free
        // practice ends.
        EXPECT_EQ(finishedEarly, type != htFinal);
        Pass(101, 620 * kSec); // the leader at 10:20
        EXPECT_EQ(g().currentFlag, lkFinishFlag);
        EXPECT_TRUE(slotOf(ids[0]).finished);
        // In the final the flag falls at 620 s and 102 has not crossed since, so it is still
        // racing.
        EXPECT_EQ(slotOf(ids[1]).finished, type != htFinal);
    }
}

TEST_F(RaceLife, TimeThenLaps) {
    Race(Grid(2, 600000), 2);
    Green(0);
    int64_t t = 0;
    for (int lap = 1; lap <= 10; ++lap) {
        // The tenth lap ends at 590 s, and at 595 s for 102, so no crossing in the loop reaches
        // the 600 s limit.
        t = lap * 59 * kSec;
        Pass(101, t);
        Pass(102, t + 5 * kSec);
    }
    EXPECT_EQ(g().lapsOnTime, 0);
    Pass(101, 601 * kSec); // the leader's first crossing after 10:00
    // Holds the leader's lap count at that crossing, 10 + 1. The finish is due at 11 + 2 = 13, so
    // the crossing at 660 s, lap 12, must not end the race.
    EXPECT_EQ(g().lapsOnTime, 11);
    EXPECT_EQ(g().currentFlag, lkTimeLapsFlag);
    Pass(102, 606 * kSec);
    Pass(101, 660 * kSec);
    EXPECT_NE(g().currentFlag, lkFinishFlag);
    Pass(101, 719 * kSec); // leader laps 13 = 11 + 2
    EXPECT_EQ(g().currentFlag, lkFinishFlag);
    EXPECT_TRUE(slotOf(1).finished);
    Pass(102, 725 * kSec);
    EXPECT_TRUE(slotOf(2).finished);
    EXPECT_EQ(Flags(), (std::vector<int>{29, 21, 28, 27}));
}

TEST_F(RaceLife, RedFlagPauseExtendsATimeRace) {
    HeatParams s = Grid(0, 600000);
    s.tipoG = htFreePractice;
    Race(s, 1);
    Green(0);
    Pass(101, 100 * kSec);
    replay->Flag(lkRedFlagPause, 200 * kSec);
    Green(380 * kSec); // three minutes in the pause
    // 380 - 200 = 180 s, which moves the end from 600 s to 780 s.
    EXPECT_EQ(g().pausedMs, 180000);
    Pass(101, 700 * kSec);
    // 700 s is past the plain limit, but only 520 s without the pause.
    EXPECT_NE(g().currentFlag, lkFinishFlag);
    Pass(101, 780 * kSec); // 13:00 of decoder time
    // 780 - 180 is exactly 600 s: reaching the limit is enough.
    EXPECT_EQ(g().currentFlag, lkFinishFlag);
}

TEST_F(RaceLife, IndividualStartTimesEachEntryFromItsFirstCrossing) {
    HeatParams s = Individual(0, 300000);
    s.tipoG = htQualifying;
    Race(s, 1);
    Green(0);
    Pass(101, 40 * kSec); // opens the entry's race
    Pass(101, 300 * kSec);
    // Counted from the green, 300 s would already have ended the race; the entry's own clock
    // started at 40 s.
    EXPECT_NE(g().currentFlag, lkFinishFlag); // 260 s of its own
    Pass(101, 340 * kSec);
    // 340 - 40 = 300 s, exactly the limit.
    EXPECT_EQ(g().currentFlag, lkFinishFlag);
}

TEST_F(RaceLife, PassingTimedBeforeTheStartNeverEndsTheRace) {
    HeatParams s = Grid(0, 600000);
    s.tipoG = htFreePractice;
    Race(s, 1);
    Green(1000 * kSec);
    auto& e = slotOf(1);
    // A decoder clock that went back: the passing's time lies before the first green flag,
    // but the lap is measured from a lap start that lies before it too.
    e.lapStartUs = 100 * kSec;
    Pass(101, 200 * kSec);
    // The lap of 200 - 100 = 100 s counts, while the race time is 200 - 1000 = -800 s and must not
    // pass for more than the 600 s limit.
    EXPECT_EQ(e.laps, 1);
    EXPECT_NE(g().currentFlag, lkFinishFlag);
    EXPECT_FALSE(e.finished);
}

TEST_F(RaceLife, DriverTimeLimitFinishesTheEntry) {
    HeatParams s = Individual();
    s.tipoG = htFreePractice;
    s.tDurataDrvMs = 120000;
    Race(s, 2);
    Green(0);
    Pass(101, 10 * kSec);
    Pass(102, 20 * kSec);
    Pass(101, 131 * kSec); // 121 s of its own
    EXPECT_TRUE(slotOf(1).finished);
    EXPECT_EQ(g().currentFlag, lkFinishFlag);
    // Fed after the finish although its time is earlier. Only 70 s of its own 120 s are used, so
    // it is the finish flag, not the driver limit, that finishes this entry.
    Pass(102, 90 * kSec);
    EXPECT_TRUE(slotOf(2).finished); // finishes on its next crossing
}

TEST_F(RaceLife, RestartOfAnIndividualStartBeginsANewLapCount) {
    Race(Individual(), 1);
    Green(1 * kSec);
    Pass(101, 31 * kSec); // opens the entry's race
    Pass(101, 91 * kSec);
    replay->Flag(lkRedFlag, 100 * kSec);
    m().StartRace(false, 200 * kSec); // the restart
    m().AddFlagRow(lkGreenFlag, 200 * kSec);
    // It only opens the new timing: the lap at 290 s is measured from here, 60 s, and takes the
    // count from 1 to 2.
    Pass(101, 230 * kSec); // restart crossing: written, not counted
    auto& e = slotOf(1);
    EXPECT_EQ(e.laps, 1);
    EXPECT_EQ(LapRows(101).back().giro, 0);
    EXPECT_FALSE(LapRows(101).back().invalid);
    Pass(101, 290 * kSec);
    EXPECT_EQ(e.laps, 2);
    EXPECT_EQ(LapRows(101).back().ms(), 60000);
    EXPECT_EQ(g().firstStartUs, 1 * kSec); // the first green flag stays the time origin
    EXPECT_EQ(g().startUs, 200 * kSec);
}

TEST_F(RaceLife, ArmingResetsTheClockAndStartingSetsEveryLapStart) {
    Race(Grid(), 2);
    EXPECT_TRUE(g().inAttesa);
    EXPECT_EQ(g().entries[0].lastCrossUs, 0);
    tick = 7000;
    Green(5 * kSec);
    EXPECT_TRUE(g().inCorso);
    EXPECT_FALSE(g().inAttesa);
    EXPECT_EQ(g().startTick, 7000u);
    EXPECT_EQ(g().firstStartUs, 5 * kSec);
    EXPECT_EQ(g().entries[1].lapStartUs, 5 * kSec);
    // Only two entries are loaded, yet the last slot checked here is stamped as well: the start
    // also sets slots not in use.
    EXPECT_EQ(g().entries[499].lastCrossUs, 5 * kSec);
    EXPECT_FALSE(g().entries[0].awaitFirstPassing);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM batt WHERE oraInizio IS NOT NULL")), 1);
}

TEST_F(RaceLife, TeamRaceStartWritesEachTeamsFirstStintRow) {
    const int team = replay->AddCompetitor(QStringLiteral("Blu"), QString(), QStringLiteral("1"),
                                           {}, true, QStringLiteral("Blu"));
    const int member =
        replay->AddCompetitor(QStringLiteral("Gialli"), QStringLiteral("Leo"), QStringLiteral("11"),
                              {401}, false, QStringLiteral("Blu"));
    HeatParams s = Grid();
    s.tipoG = htTeamRace;
    // Added with |= to keep the options Grid() has already set.
    s.opzioni |= hoTeamRace;
    heat = replay->PrepareHeat(s, {team});
    ASSERT_TRUE(replay->Load(heat, 0));
    EXPECT_EQ(g().entryCount, 1);
    Green(1 * kSec);
    const auto stint = Rows(QStringLiteral("tipo = 14"));
    ASSERT_EQ(stint.size(), 1u);
    EXPECT_EQ(stint[0].idNome, team);
    EXPECT_EQ(slotOf(team).totStint, 1);
    Pass(401, 61 * kSec); // the member's transponder times the team
    EXPECT_EQ(slotOf(team).laps, 1);
    // The member is no entry of its own; its transponder is held by the team's slot, which gets
    // the lap.
    EXPECT_EQ(m().FindEntry(member), -1);
    EXPECT_TRUE(slotOf(team).holds(401));
}

TEST_F(RaceLife, LoadEntriesMovesAPlaceholdersLapsToTheCompetitor) {
    const auto ids = Race(Grid(), 1);
    Green(0);
    Pass(777, 60 * kSec);
    Pass(777, 120 * kSec);
    ASSERT_GE(m().FindPlaceholderByTransponder(777), 0);
    // The operator gives transponder 777 to competitor 1, already in the race.
    Exec(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (%1, 777, 2)")
             .arg(ids[0]));
    // The link was written straight to the database, so the engine learns of it only through this
    // call.
    const int changed = m().LoadEntries();
    EXPECT_GE(changed, 1);
    EXPECT_EQ(m().FindPlaceholderByTransponder(777), -1);
    // Both crossings, at 60 s and 120 s, now belong to the competitor; the negative id of the
    // placeholder must be gone from linkBatt too.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE transp = 777 AND idNome = %1")
                        .arg(ids[0])),
              2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idNome < 0")), 0);
}

TEST_F(RaceLife, ReplayFileErrorsNameTheLine) {
    Race(Grid(), 1);
    struct Case {
        // The rejected lines are, in order: a missing time, a transponder that is no number,
        // decoder 21, a flag code 30 (a correction, not a flag) and a negative time.
        const char* line;
        bool ok;
    } cases[] = {{"1 0 101 60000000", true}, {"  # comment", true}, {"", true},
                 {"1 0 101", false},         {"1 0 x 5", false},    {"21 0 101 5", false},
                 {"flag 30 5", false},       {"flag 21 -1", false}, {"arm 5", true}};
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(replay->FeedLine(QString::fromLatin1(c.line), &error), c.ok) << c.line;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.line;
    }
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("flag 21 0\n1 0 101 1000\nbad line here\n");
    file.close();
    QString error;
    EXPECT_FALSE(replay->FeedFile(file.fileName(), &error));
    // Lines are counted from 1, and the bad one is the third.
    EXPECT_TRUE(error.startsWith(QStringLiteral("line 3:"))) << error.toStdString();
    EXPECT_FALSE(replay->FeedFile(QStringLiteral("/nonexistent/passings"), &error));
}

TEST(RaceClock, RestaWhileArmedIsNotThePcUptime) {
    type_gara g;
    g.startTick = 0;
    // Without a start tick the result is 0, not the 123456789 ms of the tick counter.
    EXPECT_EQ(RaceClockRestaMs(g, 123456789u, true), 0);
    g.startTick = 1000;
    g.startUs = 70 * kSec;
    g.firstStartUs = 10 * kSec;
    EXPECT_EQ(RaceClockRestaMs(g, 6000, false), 5000);
    // 5000 ms since this start plus the 60 s between the first start and this one.
    EXPECT_EQ(RaceClockRestaMs(g, 6000, true), 65000);
    g.tDurata = 600000;
    g.tkTempo = 1000;
    // With a duration set the result is what remains, 600000 - 1000, taken from tkTempo and not
    // from the 65000 ms above.
    EXPECT_EQ(RaceClockRestaMs(g, 6000, true), 599000);
}

} // namespace
