// Passings to laps: loop functions, entries of transponders, photocells, minimum lap, starts.

#include "EngineFixture.h"

#include "Common/settings/Registry.h"
#include "Common/util/MessageLog.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"

#include <QScopeGuard>

#include <stdexcept>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Feeds passings to the lap engine and compares the race in memory with the rows in the database.
// Most tests take the whole path, from the replay through the intake to the engine; a few call the
// engine or the intake directly to see a return code or to set fields that Pass does not offer.
// Loop assignments in setup.ant decide what a passing means, and the flag and heat options decide
// whether it counts. The later tests make the database or a view fail, and check that memory and
// tables stay in step and that refused passings are kept for another try.
class LapEngine : public EngineFixture {};

TEST_F(LapEngine, LoopFunctionCodes) {
    // An assignment lists loops separated by blanks, each a decoder with an optional input. Inputs
    // count from 1 in the text but from 0 in the record, so "2.2" is input 1 and plain "2" is
    // input 0. Text that is no number reads as decoder 0, or as the first input after the dot.
    struct Case {
        const char* assignment;
        int decoder, input;
        bool on;
    } cases[] = {
        {"2", 2, 0, true},     {"2", 2, 1, false},    {"2.2", 2, 1, true},    {"2.2", 2, 0, false},
        {"1 3.2", 1, 0, true}, {"1 3.2", 3, 1, true}, {"1 3.2", 3, 0, false}, {" 4 ", 4, 0, true},
        {"x", 0, 0, true},     {"5.y", 5, 0, true},
    };
    for (const Case& c : cases) {
        rec().setup.ant.fill(QString());
        rec().setup.ant[lfPitIn] = QString::fromLatin1(c.assignment);
        TDatiDecoder p;
        p.nDeco = c.decoder;
        p.input = c.input;
        EXPECT_EQ(m().IsLoopFunction(&p, lfPitIn), c.on)
            << c.assignment << " " << c.decoder << "." << c.input;
    }
    // Without a passing the answer is false, but the loops are still handed out, coded as decoder
    // x 10 + input: "1" gives 10 and "3.2" gives 31. The second loop is the earlier parameter.
    int first = -1, second = -1;
    rec().setup.ant[lfStartFinish] = QStringLiteral("1 3.2");
    EXPECT_FALSE(m().IsLoopFunction(nullptr, lfStartFinish, &second, &first));
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 31);
    EXPECT_FALSE(m().IsLoopFunction(nullptr, 23));
}

TEST_F(LapEngine, NoAssignmentMakesDecoderOneTheFinishLineAndKeyboardServesOnlyIt) {
    rec().setup.ant.fill(QString());
    // The keyboard record is left as constructed: its decoder number 0 is what marks it as the
    // keyboard.
    TDatiDecoder one, keyboard, two;
    one.nDeco = 1;
    two.nDeco = 2;
    EXPECT_TRUE(m().IsLoopFunction(&one, lfStartFinish));
    EXPECT_FALSE(m().IsLoopFunction(&two, lfStartFinish));
    EXPECT_TRUE(m().IsLoopFunction(&keyboard, lfStartFinish));
    // An unassigned function is served by no input, the keyboard included.
    for (int f = 1; f < LoopFunctionCount; ++f)
        EXPECT_FALSE(m().IsLoopFunction(&keyboard, f)) << f;

    // Naming another decoder takes the finish line away from decoder 1, but not from the keyboard.
    rec().setup.ant[lfStartFinish] = QStringLiteral("3");
    EXPECT_FALSE(m().IsLoopFunction(&one, lfStartFinish));
    EXPECT_TRUE(m().IsLoopFunction(&keyboard, lfStartFinish));
    rec().setup.ant[lfPitIn] = QStringLiteral("0");
    EXPECT_TRUE(m().IsLoopFunction(&keyboard, lfPitIn)); // named on purpose
}

TEST_F(LapEngine, KeyboardPassingIsALapAndNoPitRow) {
    Race(Grid(), 1);
    rec().setup.ant.fill(QString());
    // No pit function is assigned, so the keyboard passing can match the finish line alone and
    // gives one row.
    rec().setup.ant[lfStartFinish] = QStringLiteral("1");
    Green(0);
    Pass(101, 60 * kSec, 0, 0);
    // The condition on idNome keeps just the rows of real competitors.
    const auto rows = Rows(QStringLiteral("idNome > 0"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tipo, lkLap);
    EXPECT_EQ(rows[0].giro, 1);
}

TEST_F(LapEngine, RawPassingsAreStoredUnlessUnnumbered) {
    Race(Grid(), 1);
    Pass(101, 5 * kSec); // armed: stored, invalid row
    TDatiDecoder p;
    p.nDeco = 1;
    p.transp = 101;
    p.usRx = 6 * kSec;
    // A passing numbered 0 is left out of passaggi but still gets its giri row, hence one raw
    // passing and two rows.
    p.progDeco = 0;
    replay->intake().HandleRecord(kvl::decoders::dkPassing, p);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM passaggi")), 1);
    EXPECT_EQ(Rows(QStringLiteral("tipo = 0")).size(), 2u); // both processed
}

TEST_F(LapEngine, NoRaceLoadedWritesNothing) {
    // A race that is neither armed, running nor finished, or one without a race id.
    for (bool clearId : {false, true}) {
        SCOPED_TRACE(clearId);
        Race(Grid(), 1);
        Green(0);
        if (clearId) {
            g().idBatt.clear();
        } else {
            g().inCorso = false;
            g().inAttesa = false;
            g().fineGara = false;
        }
        // Calling the engine directly shows the refusal itself, which Pass would not return.
        EXPECT_EQ(ProcessLine(101, 60 * kSec), -1);
        EXPECT_TRUE(LapRows(101).empty());
    }
}

TEST_F(LapEngine, MinimumLapCutRowsRestartTheLap) {
    HeatParams s = Grid();
    // A shorter lap is a cut, and the next lap is timed from the cut passing: 105 - 40 = 65 s, not
    // 105 - 10.
    s.tMinimoMs = 60000;
    Race(s, 1);
    Green(0);
    Pass(101, 10 * kSec);  // first lap of a grid start: never a cut
    Pass(101, 40 * kSec);  // 30 s: cut
    Pass(101, 105 * kSec); // 65 s from the cut passing
    Pass(101, 165 * kSec); // exactly the minimum: a lap
    const auto rows = LapRows(101);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].invalid);
    EXPECT_EQ(rows[0].ms(), 10000);
    EXPECT_TRUE(rows[1].invalid);
    EXPECT_EQ(rows[1].nota, QStringLiteral("Cut"));
    // The cut row bears the number of the lap being driven, and the next valid row bears it again,
    // since a cut adds no lap.
    EXPECT_EQ(rows[1].giro, 2);
    EXPECT_EQ(rows[1].ms(), 30000);
    EXPECT_FALSE(rows[2].invalid);
    EXPECT_EQ(rows[2].ms(), 65000);
    EXPECT_EQ(rows[2].giro, 2);
    EXPECT_FALSE(rows[3].invalid);
    // Four rows make three laps, and the mark of the cut is gone after the next valid lap.
    EXPECT_EQ(slotOf(1).laps, 3);
    EXPECT_FALSE(slotOf(1).cut);
}

TEST_F(LapEngine, ACrossingAtTheGreenFlagsTimeStartsTheEntrysRace) {
    // The first crossing is lap 0 and opens the race, and a time equal to the flag's already
    // counts as after it. Lap 1 then takes 65 - 5 = 60 s.
    Race(Individual(), 1);
    Green(5 * kSec);
    Pass(101, 5 * kSec);
    Pass(101, 65 * kSec);
    const auto rows = LapRows(101);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].giro, 0);
    EXPECT_EQ(rows[1].giro, 1);
    EXPECT_EQ(rows[1].ms(), 60000);
    EXPECT_FALSE(rows[1].invalid);
}

TEST_F(LapEngine, IndividualStartOpensTheRaceOrCountsAPitLaneLap) {
    // The minimum lap is 50 s. After a pit lane start, 20 s is too short for a lap and merely
    // opens the entry's race, while 70 s counts as lap 1. Without that option even 70 s only opens
    // the race.
    struct Case {
        bool pitLane;
        int64_t firstMs;
        int laps;
        int64_t startLapMs;
    } cases[] = {{true, 20000, 0, 20000}, {true, 70000, 1, 2}, {false, 70000, 0, 70000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstMs);
        HeatParams s = Individual();
        s.tMinimoMs = 50000;
        if (c.pitLane)
            s.opzioni |= hoPitLaneStart;
        const int id = Race(s, 1)[0];
        Green(0);
        Pass(101, c.firstMs * 1000);
        auto& e = slotOf(id);
        EXPECT_EQ(e.laps, c.laps);
        EXPECT_EQ(DaysToMs(e.startLapTime), c.startLapMs);
        const auto rows = LapRows(101);
        ASSERT_EQ(rows.size(), 1u); // rows of the loaded heat only
        EXPECT_EQ(rows[0].giro, c.laps);
        // The row keeps the full time since the green flag, 70000 ms, though the race time of the
        // same crossing is 69998 ms.
        EXPECT_EQ(rows[0].ms(), c.firstMs);
        if (c.laps == 1) { // the race time runs from 2 ms after the green flag
            EXPECT_EQ(DaysToMs(e.totalTime), c.firstMs - 2);
        }
        // Whatever the first crossing meant, the next one is timed from it and adds one lap.
        Pass(101, c.firstMs * 1000 + 60 * kSec);
        EXPECT_EQ(e.laps, c.laps + 1);
        EXPECT_EQ(LapRows(101).back().ms(), 60000);
    }
}

TEST_F(LapEngine, GridStartFirstLapNotCounted) {
    HeatParams s = Grid();
    // The first crossing is written as lap 0 yet still timed, 12 - 2 = 10 s.
    s.opzioni |= hoFirstLapNotCounted;
    Race(s, 1);
    Green(2 * kSec);
    Pass(101, 12 * kSec);
    auto& e = slotOf(1);
    EXPECT_EQ(e.laps, 0);
    EXPECT_EQ(DaysToMs(e.lastLap), 10000);
    EXPECT_EQ(LapRows(101)[0].giro, 0);
    Pass(101, 72 * kSec);
    EXPECT_EQ(e.laps, 1);
    EXPECT_EQ(LapRows(101)[1].giro, 1);
    // The race time still contains the uncounted lap: 72 - 2 = 70 s.
    EXPECT_EQ(DaysToMs(e.totalTime), 70000);
}

TEST_F(LapEngine, PassingsBeforeTheStartAreInvalidAndWarmupKeepsBestInvalidLap) {
    Race(Grid(), 2);
    // Armed but not yet in warmup: the row is invalid and bears no warmup mark.
    Pass(101, 10 * kSec);
    EXPECT_EQ(LapRows(101).back().wup, false);
    m().AddFlagRow(lkWarmup, 11 * kSec);
    Pass(101, 70 * kSec);
    Pass(101, 125 * kSec);
    Pass(102, 126 * kSec);
    const auto rows = LapRows(101);
    ASSERT_EQ(rows.size(), 3u);
    for (const Row& r : rows)
        EXPECT_TRUE(r.invalid);
    EXPECT_TRUE(rows[1].wup);
    // Invalid rows go on numbering laps 1, 2, 3 although the lap count stays at 0.
    EXPECT_EQ(rows[2].giro, 3);
    // 125 - 70 = 55 s beats the 60 s from 10 to 70. The second entry has one passing and no such
    // lap time, and it is placed behind.
    EXPECT_EQ(DaysToMs(slotOf(1).bestLapInv), 55000);
    EXPECT_EQ(slotOf(1).position, 1);
    EXPECT_EQ(slotOf(2).position, 2);
    EXPECT_EQ(slotOf(1).laps, 0);
}

TEST_F(LapEngine, RedFlagPassingsAreInvalidAndTheLapRunsOn) {
    Race(Grid(), 1);
    Green(0);
    Pass(101, 60 * kSec);
    // Under red the rows are numbered on, 2 and then 3, and each is timed from the passing before
    // it: 130 - 100 = 30 s. None of this touches the lap count or the start of the open lap.
    replay->Flag(lkRedFlag, 70 * kSec);
    Pass(101, 100 * kSec);
    Pass(101, 130 * kSec);
    Green(140 * kSec);
    Pass(101, 190 * kSec);
    const auto rows = LapRows(101);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[1].invalid);
    EXPECT_EQ(rows[1].giro, 2);
    EXPECT_EQ(rows[2].giro, 3);
    EXPECT_EQ(rows[2].ms(), 30000);
    EXPECT_FALSE(rows[3].invalid);
    // Lap 2 again, as the two invalid rows added no lap; its time is 190 - 60 = 130 s.
    EXPECT_EQ(rows[3].giro, 2);
    EXPECT_EQ(rows[3].ms(), 130000); // from the last lap start before the red flag
}

TEST_F(LapEngine, BlankingAfterAGridStartEndsAfterHideDecoderSeconds) {
    // In the table before Race, because the test makes no LoadSettings call of its own.
    Exec(QStringLiteral("INSERT INTO imposta (campo, valore) VALUES ('hideDecoder', '5')"));
    Race(Grid(), 2);
    // The blanking runs on the PC tick, not on decoder time, so the tick is set before the flag
    // and moved by hand for each passing.
    tick = 50000;
    Green(0);
    tick = 55000; // exactly 5 s: still blanked
    Pass(101, 5 * kSec);
    tick = 55001;
    Pass(102, 6 * kSec);
    EXPECT_TRUE(LapRows(101)[0].invalid);
    EXPECT_FALSE(LapRows(102)[0].invalid);
    // The first passing beyond the window switches the blanking off by zeroing its start tick.
    EXPECT_EQ(g().darkTick, 0u);
}

TEST_F(LapEngine, PassingBeforeTheLapStartChangesNoLap) {
    Race(Grid(), 1);
    Green(100 * kSec);
    // The lap would last -50 s. The engine answers -2 and writes no row, not even an invalid one.
    EXPECT_EQ(ProcessLine(101, 50 * kSec), -2);
    EXPECT_EQ(slotOf(1).laps, 0);
    EXPECT_TRUE(LapRows(101).empty());
}

TEST_F(LapEngine, UnknownTransponderBecomesAPlaceholderWithItsOwnLinkAndEntry) {
    Race(Grid(), 1);
    Green(0);
    Pass(555, 60 * kSec);
    Pass(556, 61 * kSec);
    const int a = m().FindPlaceholderByTransponder(555);
    const int b = m().FindPlaceholderByTransponder(556);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Placeholders take negative numbers counting down from -1, which keeps them apart from real
    // competitors, and the transponder number serves as their name.
    EXPECT_EQ(g().entries[a].idNome, -1);
    EXPECT_EQ(g().entries[b].idNome, -2);
    EXPECT_EQ(g().entries[a].nome, QStringLiteral("555"));
    EXPECT_EQ(g().entryCount, 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idNome < 0")), 2);
    // The second placeholder is the third entry of the heat, after the competitor and the first
    // placeholder.
    EXPECT_EQ(Count(QStringLiteral("SELECT nPilota FROM linkBatt WHERE idNome = -2")), 3);
    EXPECT_EQ(LapRows(555).at(0).idNome, -1);
}

TEST_F(LapEngine, NoFreeSlotLeavesTheUnknownTransponderStoredOnly) {
    Race(Grid(), 1);
    Green(0);
    // Slot 0 holds the competitor from Race; the others are filled in memory with made-up entries
    // and transponders, so no slot is free.
    for (int i = 1; i < kMaxEntries; ++i) {
        g().entries[i].idNome = 1000 + i;
        g().entries[i].transp[0] = 5000 + i;
    }
    Pass(999, 60 * kSec);
    EXPECT_EQ(m().FindPlaceholderByTransponder(999), -1);
    // The raw passing is still kept, but no link is made for a transponder that has no entry.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM passaggi WHERE transp = 999")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM linkTransp WHERE transp = 999")), 0);
}

TEST_F(LapEngine, PseudoTranspondersNeverGetAnEntry) {
    Race(Grid(), 1);
    Green(0);
    // Transponders 1 to 3 belong to no competitor: their rows carry -100000 minus the number as
    // idNome, and the entry count stays at 1. Number 3 also marks its row as entered by hand.
    for (int t : {1, 2, 3}) {
        EXPECT_EQ(m().FindEntryByTransponder(t), -1) << t;
        Pass(t, (10 + t) * kSec);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM linkTransp WHERE idNome <= 0")), 0);
    EXPECT_EQ(g().entryCount, 1);
    const auto rows = Rows(QStringLiteral("tipo = 0"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].idNome, -100001);
    EXPECT_EQ(rows[2].idNome, -100003);
    EXPECT_TRUE(rows[2].manu);
}

TEST_F(LapEngine, SecondTransponderOfACompetitorReloadsItsSlot) {
    const int id = replay->AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("Ada"),
                                         QStringLiteral("7"), {201, 202});
    heat = replay->PrepareHeat(Grid(), {id});
    ASSERT_TRUE(replay->Load(heat, 0));
    // The slot knows only the first transponder, as after a load before a transponder was added.
    slotOf(id).transp = {201};
    Green(0);
    Pass(202, 60 * kSec);
    // Transponder 202 is linked to the competitor in the database, so the slot is filled again
    // from there and no placeholder is made. Both transponders now lead to slot 0.
    EXPECT_EQ(g().entryCount, 1);
    EXPECT_EQ(slotOf(id).transp[1], 202);
    EXPECT_EQ(slotOf(id).nome, QStringLiteral("Rossi Ada"));
    EXPECT_EQ(m().FindEntryByTransponder(202), 0);
}

TEST_F(LapEngine, PhotocellHiddenOnlyWithinTheWindowOfATransponderOnItsLine) {
    // The window is 300 ms, so 200 ms falls inside and 400 ms outside.
    Exec(QStringLiteral("INSERT INTO imposta (campo, valore) VALUES ('hideFC', '300')"));
    Race(Grid(), 1);
    rec().setup.ant.fill(QString());
    rec().setup.ant[lfStartFinish] = QStringLiteral("1");
    rec().setup.ant[lfPitFinish] = QStringLiteral("2");
    Green(0);
    // Photocell time relative to the transponder's (ms), in the order the two arrive.
    struct Case {
        const char* what;
        bool photocellFirst;
        int64_t photocellMs;
        bool hidden;
    } cases[] = {
        {"photocell 0.2 s after", false, 200, true},
        {"photocell 0.4 s after", false, 400, false},
        {"photocell 0.2 s before, arriving after", false, -200, true},
        {"photocell 50 s before, arriving after", false, -50000, false},
        {"transponder 0.2 s after", true, -200, true},
        {"transponder 0.4 s after", true, -400, false},
        {"transponder 0.2 s before, arriving after", true, 200, true},
        {"transponder 50 s before, arriving after", true, 50000, false},
    };
    int64_t base = 0;
    for (int decoder : {1, 2}) // the start/finish line, the pit finish line
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("decoder %1, %2").arg(decoder).arg(c.what).toStdString());
            // Cases lie 1000 s apart, far more than the largest offset of 50 s, so no case falls
            // into the window of another.
            base += 1000 * kSec;
            const int64_t fcUs = base + c.photocellMs * 1000;
            if (c.photocellFirst)
                Pass(1, fcUs, decoder);
            Pass(101, base, decoder);
            if (!c.photocellFirst)
                Pass(1, fcUs, decoder);
            // The photocell's own time picks out its row among those of the earlier cases.
            const auto fc = Rows(QStringLiteral("transp = 1 AND usRx = %1").arg(fcUs));
            ASSERT_EQ(fc.size(), 1u);
            EXPECT_EQ(fc[0].tipo, decoder == 1 ? lkLap : lkPitLap);
            EXPECT_EQ(fc[0].hideFC, c.hidden);
        }
    // Only 100 ms from the transponder and so well within the window, yet the row stays visible.
    Pass(2, base + 1000 * kSec + 100000);
    Pass(101, base + 1000 * kSec);
    EXPECT_FALSE(Rows(QStringLiteral("transp = 2")).at(0).hideFC); // photocell 2: never hidden
}

TEST_F(LapEngine, PhotocellRowsAreValidOnlyUnderGreenOrFcy) {
    Race(Grid(), 1);
    Green(0);
    // Each row is judged by the flag shown when the photocell passes, so the change to the safety
    // car leaves the two earlier rows valid.
    Pass(1, 10 * kSec);
    replay->Flag(lkFcy, 11 * kSec);
    Pass(1, 12 * kSec);
    replay->Flag(lkSafetyCar, 13 * kSec);
    Pass(1, 14 * kSec);
    const auto fc = Rows(QStringLiteral("transp = 1"));
    ASSERT_EQ(fc.size(), 3u);
    EXPECT_FALSE(fc[0].invalid);
    EXPECT_FALSE(fc[1].invalid);
    EXPECT_TRUE(fc[2].invalid);
    EXPECT_FALSE(fc[0].hideFC); // blanking off: nothing hidden
}

TEST_F(LapEngine, SecondTransponderOfTheSameEntryWithinASecondIsDropped) {
    const int id = replay->AddCompetitor(QStringLiteral("Bianchi"), QStringLiteral("Eva"),
                                         QStringLiteral("9"), {301, 302});
    heat = replay->PrepareHeat(Grid(), {id});
    ASSERT_TRUE(replay->Load(heat, 0));
    Green(0);
    Pass(301, 60 * kSec);
    Pass(302, 60 * kSec + 500000); // same entry, same decoder, 0.5 s later: dropped
    Pass(301, 120 * kSec);
    // The bound is strict: exactly 1 s is no longer a double reading.
    Pass(302, 121 * kSec); // a second later: counts (as a cut-free lap of 1 s)
    EXPECT_EQ(Rows(QStringLiteral("tipo = 0 AND idNome > 0")).size(), 3u);
    // The dropped passing misses only its lap row; the raw record keeps all four.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM passaggi")), 4);
}

TEST_F(LapEngine, PursuitGivesTheSecondCompetitorTheOtherLoop) {
    // Two loops on two decoders, or on two inputs of one decoder.
    struct Case {
        const char* assignment;
        int decoderA, inputA, decoderB, inputB;
    } cases[] = {{"1 2", 1, 0, 2, 0}, {"1.1 1.2", 1, 0, 1, 1}, {"3.2 3.3", 3, 1, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        HeatParams s = Grid();
        s.tipoG = htPursuit;
        const auto ids = Race(s, 2);
        rec().setup.ant.fill(QString());
        rec().setup.ant[lfStartFinish] = QString::fromLatin1(c.assignment);
        Green(0);
        Pass(101, 30 * kSec, c.decoderA, c.inputA);
        Pass(102, 31 * kSec, c.decoderB, c.inputB);
        Pass(101, 90 * kSec, c.decoderA, c.inputA);
        Pass(102, 91 * kSec, c.decoderB, c.inputB);
        EXPECT_EQ(slotOf(ids[0]).laps, 2);
        EXPECT_EQ(slotOf(ids[1]).laps, 2);
        // On the other competitor's loop a passing is a split, not a lap.
        const QString splits =
            QStringLiteral("SELECT COUNT(*) FROM interm WHERE transp = 101 AND tipo = 1");
        // Counted beforehand because interm still holds the splits of the earlier cases, with the
        // same transponder.
        const int before = Count(splits);
        Pass(101, 120 * kSec, c.decoderB, c.inputB);
        EXPECT_EQ(slotOf(ids[0]).laps, 2);
        // The split is timed from the last lap: 120 - 90 = 30 s.
        EXPECT_EQ(DaysToMs(slotOf(ids[0]).sector1), 30000);
        EXPECT_EQ(Count(splits), before + 1);
    }
}

TEST_F(LapEngine, LapLimitsMarkTheEntryButNotTheFirstGridLap) {
    HeatParams s = Grid();
    // Unlike tMinimoMs, which makes a cut of a short lap, these two limits set a mark on the
    // entry.
    s.tMinMs = 50000;
    s.tMaxMs = 90000;
    Race(s, 2);
    Green(0);
    Pass(101, 10 * kSec); // first lap of a grid start: not tested
    Pass(102, 95 * kSec); // likewise
    EXPECT_FALSE(slotOf(1).tooFast);
    EXPECT_FALSE(slotOf(2).tooSlow);
    // 50 - 10 = 40 s is below the 50 s limit, and 190 - 95 = 95 s is above the 90 s one.
    Pass(101, 50 * kSec);  // 40 s
    Pass(102, 190 * kSec); // 95 s
    EXPECT_TRUE(slotOf(1).tooFast);
    EXPECT_TRUE(slotOf(2).tooSlow);
}

TEST_F(LapEngine, LapRowCarriesEntryPositionSignalAndPassingId) {
    Race(Grid(), 2);
    Green(0);
    // Built by hand because Pass takes no hits, strength or passing number.
    TDatiDecoder p;
    p.nDeco = 1;
    p.transp = 102;
    p.usRx = 60 * kSec;
    p.progDeco = 9;
    p.hits = 17;
    p.strength = 88;
    replay->intake().HandleRecord(kvl::decoders::dkPassing, p);
    QSqlQuery q(db);
    // The join succeeds only if idPass holds the idx of the stored raw passing, which ties the lap
    // row to its source.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT g.posiz, g.hits, g.strength, g.idPass = p.idx, g.tipo, g.giro FROM giri g "
        "JOIN passaggi p ON p.idx = g.idPass WHERE g.transp = 102")));
    ASSERT_TRUE(q.next());
    // First place, as the other entry has not crossed yet.
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 17);
    EXPECT_EQ(q.value(2).toInt(), 88);
    EXPECT_TRUE(q.value(3).toBool());
    EXPECT_EQ(m().lastPassingIdx.size(), 38);
}

TEST_F(LapEngine, FailedPassingLeavesNoRowIsLoggedAndReplaysLater) {
    // Collects what the engine announces, to show that a passing rolled back is reported as a
    // failure and not as a row or a lap.
    struct Heard : RaceObserver {
        QStringList failures;
        int rows = 0, newLaps = 0;
        void DatabaseFailed(const QString& statement, const QString& text) override {
            failures << statement + QLatin1Char('|') + text;
        }
        void RowWritten(int, const QString&, int) override { ++rows; }
        void NewLaps(int, bool, double) override { ++newLaps; }
    } heard;
    ASSERT_TRUE(SetLanguage(LangEnglish));
    MessageLog log(QStringLiteral("engine_"));
    m().setObserver(&heard);
    m().setMessageLog(&log);
    Race(Grid(), 1);
    Green(0);
    Pass(101, 60 * kSec);
    const int rowsBefore = heard.rows, lapsBefore = heard.newLaps;
    // The four tables an unknown transponder writes to. Comparing their counts shows that the
    // earlier writes were undone along with the refused one.
    const auto count = [this] {
        return std::array{Count(QStringLiteral("SELECT COUNT(*) FROM passaggi")),
                          Count(QStringLiteral("SELECT COUNT(*) FROM giri")),
                          Count(QStringLiteral("SELECT COUNT(*) FROM linkTransp")),
                          Count(QStringLiteral("SELECT COUNT(*) FROM linkBatt"))};
    };
    const auto before = count();
    // An unknown transponder: its passing would add a placeholder, its race entry, the raw
    // passing and the lap row, of which the last fails.
    Exec(QStringLiteral("CREATE TRIGGER noLap BEFORE INSERT ON giri WHEN NEW.transp = 777 "
                        "BEGIN SELECT RAISE(ABORT, 'disk refused the row'); END"));
    Pass(777, 61 * kSec);
    EXPECT_EQ(count(), before);
    // The placeholder is taken back in memory too, or its slot would stay occupied with no row
    // behind it.
    EXPECT_EQ(g().entryCount, 1);
    EXPECT_EQ(m().FindPlaceholderByTransponder(777), -1);
    EXPECT_EQ(heard.rows, rowsBefore); // nothing announced for it
    EXPECT_EQ(heard.newLaps, lapsBefore);
    ASSERT_EQ(heard.failures.size(), 1);
    EXPECT_EQ(heard.failures[0], QStringLiteral("TAB_giri|disk refused the row"));
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("TAB_giri")));
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("disk refused the row")));
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("777")));

    // The race goes on, numbered after the rows really stored.
    Pass(101, 120 * kSec);
    EXPECT_EQ(slotOf(1).laps, 2);
    // The refused row used up no number: the new lap has the highest prog in the table.
    EXPECT_EQ(LapRows(101).back().prog, Count(QStringLiteral("SELECT MAX(prog) FROM giri")));

    Exec(QStringLiteral("DROP TRIGGER noLap"));
    // Takes the kept passing out of the engine's list, which is empty afterwards. The trigger is
    // gone by now, so handing the record in again succeeds.
    const auto kept = m().TakeUnstoredPassings();
    ASSERT_EQ(kept.size(), 1);
    for (const TDatiDecoder& p : kept)
        replay->intake().HandleRecord(kvl::decoders::dkPassing, p);
    const auto rows = LapRows(777);
    ASSERT_EQ(rows.size(), 1u);
    // The lap is timed from the passing's own decoder time, 61 s after the flag, not from the
    // moment it was stored.
    EXPECT_EQ(rows[0].ms(), 61000);
    EXPECT_LT(rows[0].idNome, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM passaggi WHERE transp = 777")), 1);
    EXPECT_TRUE(m().unstoredPassings().isEmpty());
}

// A passing the database refuses at any of its writes leaves the race in memory as it was before
// it: every slot's numbers and texts, the race record and the engine's own members.
TEST_F(LapEngine, APassingRefusedAtAnyWriteLeavesTheRaceInMemoryAsItWas) {
    // Each table is refused in turn, so that the failure comes at a different depth of the
    // passing, with more of the race already changed in memory.
    struct Case {
        const char* table;
        int transp;
    } cases[] = {
        {"passaggi", 102},   // the first write, nothing counted yet
        {"giri", 102},       // the lap counted, the field placed again, the row refused
        {"linkTransp", 777}, // a new transponder: its placeholder
        {"linkBatt", 777},   // its race entry, the slot filled with its names
        {"giri", 777},       // everything but the lap row written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.transp));
        Race(Grid(), 3);
        Green(0);
        // Gives every entry a lap and a place first, so an incomplete rollback has something to
        // get wrong.
        Pass(101, 60 * kSec);
        Pass(102, 61 * kSec);
        Pass(103, 62 * kSec);
        Pass(101, 120 * kSec);
        // A full copy by value, on the heap. A reference would follow the changes and compare
        // equal to itself.
        const auto before = std::make_unique<type_gara>(g());
        const QString lastPassing = m().lastPassingIdx;
        const int lastHits = m().lastHits;
        Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN "
                            "SELECT RAISE(ABORT, 'disk refused the row'); END")
                 .arg(QLatin1String(c.table)));
        Pass(c.transp, 121 * kSec);
        // Dropped before the next case, whose Race and passings write to the same tables.
        Exec(QStringLiteral("DROP TRIGGER refuse"));
        // Taking the kept passing also clears it away, so it is not stored into the next case's
        // race.
        ASSERT_EQ(m().TakeUnstoredPassings().size(), 1);
        // The common part and the slots are compared separately, so that a failure names the slot
        // that differs.
        EXPECT_TRUE(static_cast<const type_garaHead&>(*before) == g());
        for (int i = 0; i < kMaxEntries; ++i)
            ASSERT_TRUE(before->entries[size_t(i)] == g().entries[size_t(i)]) << "slot " << i;
        EXPECT_EQ(m().lastPassingIdx, lastPassing);
        EXPECT_EQ(m().lastHits, lastHits);
    }
}

// A replay with no gap between its passings keeps the log bounded all the same: with no moment
// for the background checkpointer to copy it whole, the committing thread waits for a round at
// the last resort.
TEST_F(LapEngine, TheLogOfPassingsWithNoGapStaysBoundedAndLosesNothing) {
    // Passings come 3 s apart and take the karts in turn, so each of the 20 has laps of 60 s.
    constexpr int kKarts = 20, kPassings = 2500;
    // 4 x 6 MiB = 24 MiB; the check below allows 256 KiB beyond it.
    constexpr qint64 kLastResort = 4 * 6 * 1024 * 1024;
    Race(Grid(), kKarts);
    Green(0);
    qint64 largest = 0;
    int restarts = 0;
    for (int i = 0; i < kPassings; ++i) {
        const qint64 before = m().walBytes();
        Pass(101 + i % kKarts, (60 + 3 * int64_t(i)) * kSec);
        // A log smaller after a passing than before it has been restarted; the comparison adds 1
        // for each such case.
        restarts += m().walBytes() < before;
        largest = std::max(largest, m().walBytes());
    }
    EXPECT_GE(restarts, 1) << largest;
    EXPECT_LE(largest, kLastResort + 256 * 1024);
    // Waiting for the checkpoint must cost no passing: both the raw records and the lap rows are
    // complete.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM passaggi")), kPassings);
    EXPECT_EQ(int(Rows(QStringLiteral("tipo = 0")).size()), kPassings);
}

// A view that throws while it shows a record does not stop the passing, nor passes unseen: it is
// counted and told in the message log once a minute for each kind, with the count of the minute.
TEST_F(LapEngine, AFailingViewIsCountedAndLoggedOnceAMinuteAndThePassingIsStored) {
    // One view throws a standard exception and the other a plain int, which a handler for
    // std::exception alone would let through. The int has no text and is logged as an unknown
    // exception.
    struct Throwing : ConsoleViews {
        void ShowLastTransponder(int, int) override { throw std::runtime_error("panel gone"); }
        void ShowDecoderStatus(const TDatiDecoder&) override { throw 7; }
    } views;
    quint32 now = 1000;
    // Replaces the fixture's tick with a local one, captured by reference.
    kvl::SetTickSource([&] { return now; });
    // Declared after the tick variable, so it runs before that variable goes, even when an ASSERT
    // leaves the test early.
    const auto restore = qScopeGuard([] { kvl::SetTickSource({}); });
    MessageLog log(QStringLiteral("engine_"));
    m().setMessageLog(&log);
    replay->intake().setViews(&views);
    Race(Grid(), 1);
    Green(0);
    Pass(101, 60 * kSec);
    Pass(101, 120 * kSec);
    replay->intake().HandleRecord(kvl::decoders::dkStatus, TDatiDecoder{});
    EXPECT_EQ(slotOf(1).laps, 2);
    // Two passings and one status record make three failures. The second passing falls in the same
    // minute as the first, so it is counted but gets no line of its own.
    EXPECT_EQ(replay->intake().failures(), 3);
    EXPECT_EQ(log.lines().filter(QStringLiteral("panel gone")).size(), 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("unknown exception")).size(), 1);

    now += 60000;
    Pass(101, 180 * kSec);
    EXPECT_EQ(replay->intake().failures(), 4);
    // The log lists its newest line first, so first() is the one written after the minute had
    // passed.
    const QStringList told = log.lines().filter(QStringLiteral("panel gone"));
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told.first().contains(QStringLiteral("(2 times in the last minute)")))
        << told.first().toStdString();
    // The views are local to the test, so the intake must let go of them before they are
    // destroyed.
    replay->intake().setViews(nullptr);
}

// A passing the database refuses for a while (another program holding the write lock, a full
// disk) is stored before a later one, in its order: at the next record once the database took a
// passing again, or at once when that record is of the same transponder. Its lap counts.
TEST_F(LapEngine, ARefusedPassingIsStoredBeforeTheNextOnesInItsOrder) {
    // The record after the refused one comes either from another transponder or from the same one,
    // the two ways in which the kept passing gets its turn.
    for (const int next : {102, 101}) {
        SCOPED_TRACE(next);
        const auto stored = [this] {
            return Count(QStringLiteral("SELECT COUNT(*) FROM passaggi WHERE transp = 101"));
        };
        // The raw passings of the first round stay in the table, so the second round counts from
        // here.
        const int storedBefore = stored();
        Race(Grid(), 2);
        Green(0);
        Pass(101, 60 * kSec);
        Pass(102, 61 * kSec);
        // Refuses just transponder 101, so that the database can still take a passing of 102.
        Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON passaggi WHEN NEW.transp = 101 "
                            "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
        Pass(101, 120 * kSec);
        ASSERT_EQ(m().unstoredPassings().size(), 1);
        Exec(QStringLiteral("DROP TRIGGER refuse"));
        Pass(next, 121 * kSec);
        Pass(102, 182 * kSec);
        Pass(101, 181 * kSec + 500000);
        std::vector<int64_t> times;
        for (const Row& r : LapRows(101))
            if (!r.invalid)
                times.push_back(r.ms());
        // With the same transponder next, its laps end at 60, 120, 121 and 181.5 s, hence 60, 60,
        // 1 and 60.5 s. Otherwise the last lap runs from 120 to 181.5 s. Had the refused passing
        // been lost or stored late, the 60 s lap ending at 120 would be missing.
        if (next == 101)
            EXPECT_EQ(times, (std::vector<int64_t>{60000, 60000, 1000, 60500}));
        else
            EXPECT_EQ(times, (std::vector<int64_t>{60000, 60000, 61500}));
        EXPECT_EQ(stored() - storedBefore, next == 101 ? 4 : 3);
        EXPECT_TRUE(m().unstoredPassings().isEmpty());
    }
}

} // namespace
