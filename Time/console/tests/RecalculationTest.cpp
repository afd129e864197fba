// The full recalculation: a stopped race reloaded from its rows gives the standings the live
// engine had; the end-of-race flags are placed again where the rows say; the cases of the
// recalculation's own rules; and the moves of a flag row.

#include "ConsoleFixture.h"

#include "Common/db/Script.h"

#include <numeric>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Drives small races through the console fixture, alters their rows in the giri table by SQL or by
// the engine's own calls, and checks what reloading, RecalculateRace and MoveFlagRow make of them.
// A typical test loads a heat, gives the green flag, feeds crossings, edits rows, stops the race
// and recalculates. The results are then read back from the rows, the entry slots and the recorded
// prompts. Standing is the snapshot that lets two states of the slots be compared as plain values.
// FlagMove works instead on twelve hand-made rows, so that order and times can be checked exactly.
struct Standing {
    int idNome = 0, position = 0, laps = 0, bestLapNo = 0;
    int64_t totalMs = 0, bestMs = 0, gapMs = 0;
    bool finished = false;
    // The defaulted comparison covers every member, so a field added here is checked at once,
    // provided Standings() fills it.
    bool operator==(const Standing&) const = default;
};

// Lets the test library print the standings in readable form when two lists differ; it has to stay
// in the namespace of Standing to be found.
std::ostream& operator<<(std::ostream& os, const Standing& s) {
    return os << "{id " << s.idNome << " pos " << s.position << " laps " << s.laps << " total "
              << s.totalMs << " best " << s.bestMs << "#" << s.bestLapNo << " gap " << s.gapMs
              << (s.finished ? " finished" : "") << "}";
}

class Recalculation : public ConsoleFixture {
protected:
    // Takes the snapshot from the entry slots, skipping unused ones. Times are converted from days
    // to whole milliseconds, so the equality is not upset by the last bits of a double.
    std::vector<Standing> Standings() {
        std::vector<Standing> out;
        for (int i = 0; i < kMaxEntries; ++i) {
            const auto& e = g().entries[i];
            if (!e.used())
                continue;
            out.push_back({e.idNome, e.position, m().EntryTotalLaps(i), e.bestLapNo,
                           DaysToMs(m().EntryTotalTime(i)), DaysToMs(e.bestLap),
                           DaysToMs(e.gapLeader), e.finished});
        }
        // Sorted by idNome so that two snapshots compare equal even if the entries sit in
        // different slots after a reload.
        std::sort(out.begin(), out.end(),
                  [](const Standing& a, const Standing& b) { return a.idNome < b.idNome; });
        return out;
    }
    // Stops the race and loads it again from its rows.
    void StopAndReload() {
        core->control().ACT_stopExecute(false);
        // LoadSelectedRace takes no heat id, so the heat has to be selected first.
        Select(heat);
        core->race().LoadSelectedRace(false);
    }
    // The crossing that ends lap `lap` + 1 of entry `i` after a green flag at 2 s: about a minute
    // a lap, the field spread out and every entry a little slower than the one before.
    static int64_t At(int lap, int i) {
        // In microseconds: the laps so far, an offset per entry and a scatter of 0 to 899 whole
        // milliseconds. At(0, 0) is 62 s; At(0, 1) is 2 + 60.7 + 0.9 + 0.329 = 63.929 s. The
        // scatter is computed, not random, so each run gives the same race.
        return 2 * kSec + int64_t(lap + 1) * (60 * kSec + i * 700000) + i * 900000 +
               int64_t((lap * 7919 + i * 104729) % 900) * 1000;
    }
    // Counts the prompts that speak of a flag being moved or removed; the match is case-sensitive,
    // and "End flag moved" and "End flag removed!" both fit. Zero means the recalculation found
    // the flags where they belong.
    int Moves() {
        int n = 0;
        for (const QString& t : prompts.Texts())
            n += t.contains(QLatin1String("flag")) ? 1 : 0;
        return n;
    }
};

TEST_F(Recalculation, AStoppedRaceReloadedEqualsTheLiveStandings) {
    struct Case {
        const char* name;
        HeatParams spec;
        int laps; // laps each entry drives
        bool teams = false;
    };
    HeatParams team = Grid(0, 20LL * 60 * 1000);
    team.tipoG = htTeamRace;
    team.opzioni = hoGridStart | hoTeamRace;
    team.tMinimoMs = 40000;
    // The crossings go on past the end of each race, so the finish itself is covered. With 15
    // minutes, for example, the 19 crossings of the first entry reach to about 19 minutes.
    const Case cases[] = {
        {"laps", Grid(10), 12},
        {"time", Grid(0, 15LL * 60 * 1000), 18},
        {"time+laps", Grid(3, 12LL * 60 * 1000), 18},
        {"individual", Individual(8), 10},
        {"grid, practice by best lap",
         [] {
             HeatParams s = Grid(0, 10LL * 60 * 1000);
             s.tipoG = htPractice;
             s.opzioni = hoGridStart | hoOrderByBestLap;
             return s;
         }(),
         12},
        {"team, minimum lap", team, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so prompts of the case before would otherwise be counted by
        // Moves().
        prompts.shown.clear();
        constexpr int n = 6;
        Load(c.spec, n, c.teams);
        ASSERT_TRUE(g().inAttesa);
        Green(2 * kSec);
        ASSERT_TRUE(g().inCorso);
        // The bound is inclusive: laps + 1 crossings per entry. In the individual start the first
        // one only opens the first lap.
        for (int lap = 0; lap <= c.laps; ++lap)
            for (int i = 0; i < n; ++i) {
                // The team race has a short lap: below the minimum, never counted.
                Pass(101 + i, At(lap, i));
                // The extra crossing comes 20 s after the regular one, under the 40 s minimum. The
                // entry's next regular crossing follows about 42 s after the extra one, so it is
                // above the minimum from either.
                if (c.spec.tMinimoMs != 0 && lap == 3 && i == 2)
                    Pass(101 + i, At(lap, i) + 20 * kSec);
            }
        // The snapshot and the flag must be taken before StopAndReload(), which replaces the live
        // state.
        const std::vector<Standing> live = Standings();
        const int flag = g().currentFlag;
        StopAndReload();
        EXPECT_EQ(Standings(), live);
        // Only a finish flag survives the reload as current flag; a race stopped without one comes
        // back with none.
        EXPECT_EQ(g().currentFlag, flag == lkFinishFlag ? lkFinishFlag : 0);
        EXPECT_EQ(Moves(), 0) << prompts.Texts().join(u'|').toStdString();
        EXPECT_EQ(m().dbErrors(), 0);
    }
}

TEST_F(Recalculation, FinishFlagsArePlacedWhereTheRowsPutThem) {
    // Two automatic finish rows at different places: the first counts and moves to just before
    // the first lap row at which the end holds now.
    Load(Grid(3), 2);
    Green(2 * kSec);
    for (int lap = 0; lap <= 4; ++lap)
        for (int i = 0; i < 2; ++i)
            Pass(101 + i, At(lap, i));
    // A second one, later.
    Exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx) VALUES ('{F2}', "
                        "(SELECT MAX(prog) + 1 FROM giri), '%1', 27, %2)")
             .arg(heat)
             .arg(At(4, 1) + 1));
    // The row above was numbered by SQL, behind the model's back. Clearing lastProg drops the
    // remembered number, as MoveFlagRow does after changing the rows.
    m().lastProg = 0;
    // The race becomes one lap longer: the end moves one lap on.
    Exec(QStringLiteral("UPDATE batt SET gDurata = 4"));
    // The duration is changed in the table and in the loaded heat, so that both agree when the
    // race is recalculated.
    g().gDurata = 4;
    core->control().ACT_stopExecute(false);
    // Cleared after the stop, so that only messages of the recalculation are compared below.
    prompts.shown.clear();
    core->race().RecalculateRace(-1);
    const auto rows = Rows(QStringLiteral("tipo = 27"));
    ASSERT_EQ(rows.size(), 2u);
    const auto leaderLaps = LapRows(101);
    // The leader's fourth lap row is the first at which 4 laps are done.
    EXPECT_EQ(rows[0].prog + 1, leaderLaps[3].prog);
    EXPECT_EQ(rows[0].usRx, leaderLaps[3].usRx);
    // Exactly one message: the later finish row is kept, but no move is reported for it.
    EXPECT_EQ(prompts.Texts(),
              QStringList{QStringLiteral("End flag moved to prog: %1!").arg(rows[0].prog)});
    // Five crossings were fed in, but the fifth comes after the finish and adds no lap.
    EXPECT_EQ(slotOf(1).laps, 4);
    EXPECT_TRUE(slotOf(1).finished);
}

TEST_F(Recalculation, AManualFinishFlagStopsTheAutomaticPlacement) {
    Load(Grid(10), 2);
    Green(2 * kSec);
    for (int lap = 0; lap <= 3; ++lap)
        for (int i = 0; i < 2; ++i)
            Pass(101 + i, At(lap, i));
    // Inserted by hand after the leader's second lap: everybody finishes with the next lap.
    const int after = LapRows(101)[2].prog;
    // The case needs the flag to fall between the two: 101 crosses at 182.538 s, the flag follows
    // one microsecond later, and 102 crosses at 185.867 s.
    ASSERT_LT(LapRows(101)[2].usRx, LapRows(102)[2].usRx);
    Exec(QStringLiteral("UPDATE giri SET prog = prog + 1 WHERE prog > %1").arg(after));
    Exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx, manu) VALUES "
                        "('{M}', %1, '%2', 27, %3, TRUE)")
             .arg(after + 1)
             .arg(heat)
             .arg(At(2, 0) + 1));
    m().lastProg = 0;
    core->control().ACT_stopExecute(false);
    prompts.shown.clear();
    core->race().RecalculateRace(-1);
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo = 27")), 1);
    // The next crossing after the flag is the fourth for 101 but the third for 102, whose fourth
    // no longer counts. The ten laps of the heat are never reached, so this end comes from the
    // manual row alone.
    EXPECT_EQ(slotOf(1).laps, 4);
    EXPECT_EQ(slotOf(2).laps, 3);
    EXPECT_TRUE(slotOf(1).finished);
    EXPECT_TRUE(slotOf(2).finished);
    EXPECT_FALSE(LapRows(101)[3].invalid);
}

TEST_F(Recalculation, OpenRaceKeepsTheDirectorsFinishFlag) {
    Load(Grid(), 2);
    Green(2 * kSec);
    for (int lap = 0; lap <= 2; ++lap)
        for (int i = 0; i < 2; ++i)
            Pass(101 + i, At(lap, i));
    decoder->now = At(2, 1) + kSec;
    // One second after 102's third crossing and before either fourth one, so both entries take the
    // flag on their fourth crossing. The heat has no laps or time of its own that could end it.
    m().AddFlagRow(lkFinishFlag, decoder->now);
    for (int i = 0; i < 2; ++i)
        Pass(101 + i, At(3, i));
    const auto live = Standings();
    StopAndReload();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo = 27")), 1);
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(Standings(), live);
}

TEST_F(Recalculation, GridBlankingFirstCrossingsCorrectionsAndGreenFlags) {
    // Grid start with a 10 s blanking: a crossing 8 s after the first green is invalid, one at
    // 12 s valid.
    Exec(QStringLiteral("INSERT INTO imposta (campo, valore) VALUES ('hideDecoder', '10')"));
    Load(Grid(), 2);
    Green(2 * kSec);
    Pass(101, 10 * kSec);
    Pass(102, 14 * kSec);
    core->control().ACT_stopExecute(false);
    core->race().RecalculateRace(-1);
    EXPECT_TRUE(LapRows(101)[0].invalid);
    EXPECT_FALSE(LapRows(102)[0].invalid);
    EXPECT_EQ(slotOf(1).laps, 0);
    EXPECT_EQ(slotOf(2).laps, 1);
    // Counted from the green flag, as live: ranked on its only lap.
    EXPECT_EQ(DaysToMs(slotOf(2).totalTime), 12000);
    // First place although 101 crossed earlier, because that crossing was blanked and left 101
    // without a lap.
    EXPECT_EQ(slotOf(2).position, 1);
}

TEST_F(Recalculation, IndividualStartFirstCrossingIsNoLap) {
    Load(Individual(), 2);
    Green(2 * kSec);
    Pass(101, 20 * kSec);
    Pass(101, 80 * kSec);
    // The first crossing's time was stored otherwise: it is the time from the green flag again.
    Exec(QStringLiteral("UPDATE giri SET tempo = 0.5, giro = 7 WHERE transp = 101 AND usRx = %1")
             .arg(20 * kSec));
    core->control().ACT_stopExecute(false);
    core->race().RecalculateRace(-1);
    const auto laps = LapRows(101);
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].giro, 0);
    // 20 s less the green flag at 2 s. The same 18 s is kept in the entry as startLapTime, and
    // counting begins with the second crossing.
    EXPECT_EQ(laps[0].ms(), 18000);
    EXPECT_EQ(laps[1].giro, 1);
    EXPECT_EQ(slotOf(1).laps, 1);
    EXPECT_EQ(DaysToMs(slotOf(1).startLapTime), 18000);
}

TEST_F(Recalculation, ALapEditedBelowTheMinimumNoLongerCounts) {
    HeatParams spec = Grid();
    spec.tMinimoMs = 30000;
    Load(spec, 1);
    Green(2 * kSec);
    for (int lap = 0; lap < 4; ++lap)
        Pass(101, 62 * kSec + lap * 60 * kSec);
    EXPECT_EQ(slotOf(1).laps, 4);
    const Row third = LapRows(101)[2];
    // Only the stored time changes, to 20 s; the reception times still lie 60 s apart. The lap can
    // thus become invalid only if the recalculation judges the stored time. Seventeen significant
    // digits carry the double through the SQL text without loss.
    Exec(QStringLiteral("UPDATE giri SET tempo = %1 WHERE prog = %2")
             .arg(MsToDays(20000), 0, 'g', 17)
             .arg(third.prog));
    core->control().ACT_stopExecute(false);
    core->race().RecalculateRace(-1);
    EXPECT_EQ(slotOf(1).laps, 3);
    const auto laps = LapRows(101);
    EXPECT_TRUE(laps[2].invalid);
    EXPECT_EQ(laps[3].ms(), 60000); // the next lap keeps its stored time
}

TEST_F(Recalculation, CorrectionsAndGreenFlagCounts) {
    Load(Grid(), 1);
    // A yellow before the first green keeps the count at 0; green, green counts 2.
    m().AddFlagRow(lkFcy, kSec);
    // The return value is the count of green flags; -1 asks for all entries. No stop comes first
    // in this test, so the recalculation also has to work on a loaded race that has not been
    // stopped.
    EXPECT_EQ(core->race().RecalculateRace(-1), 0);
    Green(2 * kSec);
    Pass(101, 62 * kSec);
    m().AddFlagRow(lkFcy, 70 * kSec);
    m().AddFlagRow(lkGreenFlag, 80 * kSec);
    // Two green rows, but the one that only ends the yellow at 70 s is not counted.
    EXPECT_EQ(core->race().RecalculateRace(-1), 1);
    m().AddFlagRow(lkRedFlag, 90 * kSec);
    m().AddFlagRow(lkGreenFlag, 95 * kSec);
    m().AddFlagRow(lkFcy, 96 * kSec);
    m().AddFlagRow(lkGreenFlag, 97 * kSec);
    // Without the row at 96 s the greens at 95 s and 97 s follow each other directly. Four green
    // rows remain, and the count is 2.
    Exec(QStringLiteral("DELETE FROM giri WHERE tipo = 22 AND usRx = %1").arg(96 * kSec));
    EXPECT_EQ(core->race().RecalculateRace(-1), 2);
    // A correction of one lap less and 5 s more.
    m().AddLapRow(0, 0, {}, QStringLiteral("pen"), lkCorrection, -1, MsToDays(5000), 0);
    // The signed values of the correction row have to arrive unchanged in the entry's slot.
    core->race().RecalculateRace(-1);
    EXPECT_EQ(slotOf(1).lapCorrection, -1);
    EXPECT_EQ(slotOf(1).timeCorrectionMs, 5000);
}

TEST_F(Recalculation, OneEntryRenumbersOnlyItsRows) {
    Load(Grid(), 2);
    Green(2 * kSec);
    for (int lap = 0; lap < 3; ++lap)
        for (int i = 0; i < 2; ++i)
            Pass(101 + i, At(lap, i));
    Exec(QStringLiteral("UPDATE giri SET giro = 9 WHERE tipo <= 1"));
    core->control().ACT_stopExecute(false);
    // The argument is the index of the entry in the heat, not its idNome, hence the lookup. It
    // limits which rows are renumbered, while the slots of all entries are rebuilt.
    core->race().RecalculateRace(m().FindEntry(slotOf(2).idNome));
    for (const Row& r : LapRows(101))
        EXPECT_EQ(r.giro, 9);
    int lap = 1;
    for (const Row& r : LapRows(102))
        EXPECT_EQ(r.giro, lap++);
    EXPECT_EQ(slotOf(1).laps, 3); // rebuilt all the same
}

TEST_F(Recalculation, PerLapPositionsFollowTheCrossings) {
    Load(Grid(), 3);
    Green(2 * kSec);
    // Lap 1: 103, 101, 102. Lap 2: 101 passes 103.
    Pass(103, 60 * kSec);
    Pass(101, 61 * kSec);
    Pass(102, 62 * kSec);
    Pass(101, 118 * kSec);
    Pass(103, 119 * kSec);
    Pass(102, 125 * kSec);
    // Wipes the positions stored live, so that the values compared below can only come from the
    // recalculation.
    Exec(QStringLiteral("UPDATE giri SET posiz = 0"));
    core->control().ACT_stopExecute(false);
    core->race().RecalculateRace(-1);
    std::vector<std::pair<int, int>> seen;
    for (const Row& r : Rows(QStringLiteral("tipo <= 1")))
        seen.emplace_back(r.transp, r.posiz);
    // A position holds for the moment of the crossing: at 118 s entry 101 is the first with two
    // laps and takes the lead, and 103 follows at 119 s.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{
                        {103, 1}, {101, 2}, {102, 3}, {101, 1}, {103, 2}, {102, 3}}));
}

TEST_F(Recalculation, AFailedWriteIsReportedAndLeavesTheRows) {
    Load(Grid(), 1);
    Green(2 * kSec);
    Pass(101, 62 * kSec);
    Pass(101, 122 * kSec);
    // Lap number 5 differs from the right values 1 and 2, so the recalculation is forced to write.
    // It must be set before the trigger exists, which would refuse this update too.
    Exec(QStringLiteral("UPDATE giri SET giro = 5 WHERE tipo <= 1"));
    Exec(QStringLiteral("CREATE TRIGGER no_giro BEFORE UPDATE OF giro ON giri BEGIN "
                        "SELECT RAISE(ABORT, 'giro is locked'); END"));
    core->control().ACT_stopExecute(false);
    prompts.shown.clear();
    core->race().RecalculateRace(-1);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown[0].text.contains(QLatin1String("giro is locked")));
    for (const Row& r : LapRows(101))
        EXPECT_EQ(r.giro, 5);
}

class FlagMove : public ConsoleFixture {
protected:
    // Rows 1-12 of a race, row n at n seconds.
    void Rows12() {
        // Loading gives the heat and its id; whatever rows exist are then deleted, so each call
        // starts from the same twelve. Rows 4, 7 and 10 are finish flags, the others are laps.
        Load(Grid(), 1);
        Exec(QStringLiteral("DELETE FROM giri"));
        for (int p = 1; p <= 12; ++p)
            Exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx) VALUES "
                                "('{R%1}', %1, '%2', %3, %4)")
                     .arg(p)
                     .arg(heat)
                     .arg(p == 10 || p == 4 || p == 7 ? 27 : 0)
                     .arg(p * kSec));
    }
    // The rows by prog: their original number (from the idx), their time in seconds.
    std::vector<std::pair<QString, int64_t>> Order() {
        // The division drops fractions of a second, so a flag shifted by less than that would not
        // show here.
        std::vector<std::pair<QString, int64_t>> out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT idx, usRx FROM giri ORDER BY prog"));
        while (q.next())
            out.emplace_back(q.value(0).toString(), q.value(1).toLongLong() / kSec);
        return out;
    }
    std::vector<int> Progs() {
        std::vector<int> out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT prog FROM giri ORDER BY prog"));
        while (q.next())
            out.push_back(q.value(0).toInt());
        return out;
    }
};

TEST_F(FlagMove, MovesCreatesAndDeletes) {
    struct Case {
        int from, to, kind;
        int destination;
        QString message;
        // New order of the rows by their original numbers; 0 is the created row.
        std::vector<int> order;
        int64_t flagSeconds;
    };
    // The flag lands directly behind row `to` and takes the time of the row that follows. From 10
    // to 4 it becomes number 5 at 5 s. From 4 to 10 its own removal first shifts row 10 to number
    // 9, so it becomes number 10, at the 11 s of row 11. A `from` of 0 creates a flag and a `to`
    // of 0 deletes it.
    const Case cases[] = {
        {10,
         4,
         27,
         5,
         QStringLiteral("End flag moved to prog: 5!"),
         {1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11, 12},
         5},
        {4,
         10,
         27,
         10,
         QStringLiteral("End flag moved to prog: 10!"),
         {1, 2, 3, 5, 6, 7, 8, 9, 10, 4, 11, 12},
         11},
        {0,
         7,
         28,
         8,
         QStringLiteral("End of time flag moved to prog: 8!"),
         {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12},
         8},
        {7,
         0,
         27,
         0,
         QStringLiteral("End flag removed!"),
         {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        Rows12();
        prompts.shown.clear();
        // A value other than 0, so the check below proves that the move resets it.
        m().lastProg = 99;
        EXPECT_EQ(core->race().MoveFlagRow(c.from, c.to, c.kind), c.destination);
        EXPECT_EQ(m().lastProg, 0);
        EXPECT_EQ(prompts.Texts(), QStringList{c.message});
        std::vector<int> order;
        int64_t flagSeconds = -1;
        for (const auto& [idx, seconds] : Order()) {
            // Cuts the number out of "{R10}". The created row has an idx of another form and
            // becomes 0, which also equals `from` in that case, so its time is picked up by the
            // same test.
            const int original =
                idx.startsWith(QLatin1String("{R")) ? idx.mid(2).chopped(1).toInt() : 0;
            order.push_back(original);
            if (original == c.from)
                flagSeconds = seconds;
        }
        EXPECT_EQ(order, c.order);
        if (c.destination != 0) {
            EXPECT_EQ(flagSeconds, c.flagSeconds);
        }
        // After any change the numbers must run from 1 without gaps or repeats: to 13 after a
        // creation, to 11 after a removal.
        std::vector<int> progs(order.size());
        std::iota(progs.begin(), progs.end(), 1);
        EXPECT_EQ(Progs(), progs);
    }
}

TEST_F(FlagMove, ARolledBackMoveReportsTheFailure) {
    Rows12();
    Exec(QStringLiteral("CREATE TRIGGER no_move BEFORE UPDATE OF usRx ON giri BEGIN "
                        "SELECT RAISE(ABORT, 'rows are locked'); END"));
    prompts.shown.clear();
    // -1 stands for failure, since 0 is already the result of a removal.
    EXPECT_EQ(core->race().MoveFlagRow(10, 4, 27), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, ConsolePrompts::Icon::Error);
    EXPECT_TRUE(prompts.shown[0].text.contains(QLatin1String("rows are locked")));
    // Both the numbering and the flag's place are checked, so a renumbering done before the
    // refused update must have been undone as well.
    EXPECT_EQ(Progs(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(Order()[9].first, QStringLiteral("{R10}"));
}

} // namespace
