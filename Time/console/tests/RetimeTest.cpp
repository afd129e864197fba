// The services that bring laps and entry slots back into agreement after a hand edit.

#include "EditFixture.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

class Retime : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        ids = Load(Grid(), 2);
        ClearRows();
    }
    QList<int> ids;
};

TEST_F(Retime, RetimeLapsSkipsRowsAfterAZeroTimeAndNegativeLaps) {
    const int a = ids[0];
    const QString r1 = Insert({1, 0, a, 101, 1000000, 9});
    const QString r2 = Insert({2, 0, a, 101, 62345678, 9});
    const QString r3 = Insert({3, 0, a, 101, 0, 9});
    const QString r4 = Insert({4, 0, a, 101, 125000000, 9});
    // Another competitor's rows are timed on their own, from its own first row.
    const QString b1 = Insert({5, 0, ids[1], 102, 200000000, 7});
    const QString b2 = Insert({6, 0, ids[1], 102, 150000000, 7});
    const QString b3 = Insert({7, 0, ids[1], 102, 190000000, 7});
    core->race().RetimeLaps(0);
    EXPECT_EQ(Ms(r1), 9000);
    EXPECT_EQ(Ms(r2), 61345);
    EXPECT_EQ(Ms(r3), 9000);
    EXPECT_EQ(Ms(r4), 9000);
    EXPECT_EQ(Ms(b1), 7000);
    EXPECT_EQ(Ms(b2), 7000); // negative: kept
    EXPECT_EQ(Ms(b3), 40000);
}

TEST_F(Retime, BestLapsAverageCountsAnHourPerMissingLap) {
    const int a = ids[0];
    Insert({1, 0, a, 101, 0, 62, 1});
    Insert({2, 0, a, 101, 0, 61, 2});
    Insert({3, 0, a, 101, 0, 63, 3});
    Insert({4, 0, a, 101, 0, 50, 0});              // lap 0 does not count
    Insert({5, 0, a, 101, 0, 40, 4, false, true}); // cancelled
    const int slot = m().FindEntry(a);
    struct Case {
        int nMedia;
        double hoursAdded;
    } cases[] = {{5, 2}, {25, 17}, {3, 0}, {2, 0}};
    for (const Case& c : cases) {
        g().nMedia = c.nMedia;
        core->race().CalcBestLapsAverage(slot);
        const auto& e = g().entries[slot];
        const double mean = c.nMedia == 2 ? 61.5 : 62.0;
        EXPECT_NEAR(e.bestAverage * 86400, mean + c.hoursAdded * 3600, 1e-6) << c.nMedia;
        EXPECT_NEAR(e.bestLap * 86400, 61, 1e-6);
        EXPECT_EQ(e.bestLapNo, 2);
        EXPECT_NEAR(e.bestLaps[2] * 86400, 63, 1e-6);
        EXPECT_EQ(e.bestLaps[3], 0);
    }
    // An entry without a valid lap keeps nothing, whatever it had.
    const int other = m().FindEntry(ids[1]);
    g().entries[other].bestLap = 1;
    g().entries[other].bestAverage = 1;
    core->race().CalcBestLapsAverage(other);
    EXPECT_EQ(g().entries[other].bestLap, 0);
    EXPECT_EQ(g().entries[other].bestLapNo, 0);
    EXPECT_EQ(g().entries[other].bestAverage, 0);
}

TEST_F(Retime, NextLapFromTheLapBeforeOrTheRaceStart) {
    const int a = ids[0];
    const int slot = m().FindEntry(a);
    const QString first = Insert({1, 0, a, 101, 70 * kSec, 1});
    Insert({2, 21, 0, 0, 80 * kSec});
    const QString second = Insert({3, 0, a, 101, 130 * kSec, 1});

    // Before the start and without an earlier lap nothing changes.
    g().firstStartUs = 0;
    core->race().RetimeNextLap(slot, 0, false);
    EXPECT_EQ(Ms(first), 1000);
    // The first lap is timed from the start.
    g().firstStartUs = 10 * kSec;
    core->race().RetimeNextLap(slot, 0, false);
    EXPECT_EQ(Ms(first), 60000);
    // Excluding row 1 times row 3 from the start; including it, from row 1.
    core->race().RetimeNextLap(slot, 1, true);
    EXPECT_EQ(Ms(second), 120000);
    core->race().RetimeNextLap(slot, 2, false);
    EXPECT_EQ(Ms(second), 60000);
    // After the last lap only the entry's lap start moves.
    g().entries[slot].lapStartUs = 0;
    core->race().RetimeNextLap(slot, 3, false);
    EXPECT_EQ(g().entries[slot].lapStartUs, 130 * kSec);
    // A lap that would be negative keeps its time.
    g().firstStartUs = 100 * kSec;
    core->race().RetimeNextLap(slot, 0, false);
    EXPECT_EQ(Ms(first), 60000);
}

TEST_F(Retime, FlagRowInsertedInPlaceAndTheEngineCountsAgain) {
    Insert({1, 0, ids[0], 101, 70 * kSec, 1});
    Insert({2, 0, ids[1], 102, 71 * kSec, 1});
    m().lastProg = 2;
    core->race().InsertFlagRow(lkFcy, 2, 75 * kSec);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].tipo, lkFcy);
    EXPECT_EQ(rows[1].usRx, 75 * kSec);
    EXPECT_TRUE(rows[1].manu);
    EXPECT_EQ(rows[2].idNome, ids[1]);
    EXPECT_EQ(m().lastProg, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE idPass = '%1'").arg(kNilGuid)),
              3);
    core->race().InsertFlagRow(-1, 1, 0);
    EXPECT_EQ(Rows().size(), 3u);
}

} // namespace
