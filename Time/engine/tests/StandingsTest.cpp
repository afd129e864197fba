// Standings, best laps, averages, gaps, overdue entries and the missed-passing check. These work
// on the entry slots only, so most cases set the slots directly.

#include "EngineFixture.h"

#include "Common/settings/Registry.h"

#include <QFile>

#include <limits>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Engine times are fractions of a day, so 61 s becomes 61/86400. Inputs and expected values go
// through the same division, which is why best laps can be compared with EXPECT_EQ.
double Sec(double s) {
    return s / 86400.0;
}

class Standings : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g().idBatt = QStringLiteral("{X}");
    }
    // Returns the slot by reference so that a test can set one more field in the same statement.
    // Fields not assigned here keep what an earlier call left, which matters where a loop fills
    // the same slot again.
    type_pilota& Entry(int slot, int laps, double totalSec) {
        auto& e = g().entries[slot];
        e.idNome = slot + 1;
        e.laps = laps;
        e.totalTime = Sec(totalSec);
        return e;
    }
    // Reads slots 0 to n-1 in slot order: in an expected vector the index is the slot and the
    // value its position.
    std::vector<int> Positions(int n) {
        std::vector<int> p;
        p.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            p.push_back(g().entries[i].position);
        return p;
    }
};

// Slot 1 leads with 6 laps. Among the 5-lap entries slot 3 comes first with 299 s, and the tie at
// 300 s puts slot 0 before slot 2.
TEST_F(Standings, LapsThenTimeWithTiesToTheLowerSlot) {
    Entry(0, 5, 300);
    Entry(1, 6, 320);
    Entry(2, 5, 300); // same as slot 0
    Entry(3, 5, 299);
    Entry(4, 0, 0); // no laps: shares the last position
    m().UpdateStandings();
    EXPECT_EQ(Positions(5), (std::vector<int>{3, 1, 4, 2, 5}));
    EXPECT_EQ(g().entries[1].runOrder, 1);
    // One call already brings prevPosition level with the new position, so a first ranking leaves
    // no difference between the two.
    EXPECT_EQ(g().entries[0].prevPosition, 3);
}

// The two rankings disagree here. A position needs a counted lap, which only slot 0 has, so slots
// 1 and 2 share place 2. The running order needs laps after correction: slot 2 has 0 + 1 = 1 and
// leads, while slot 0 has 1 - 2, held at 0, and falls behind it.
TEST_F(Standings, LapCorrectionCountsInTheKeyAndTheRunningOrderNeedsTotalLaps) {
    Entry(0, 1, 60).lapCorrection = -2; // total laps 0, still ranked in the first pass
    Entry(1, 0, 0);
    auto& c = Entry(2, 0, 30);
    c.lapCorrection = 1; // laps only from a correction
    m().UpdateStandings();
    EXPECT_EQ(m().EntryTotalLaps(0), 0);
    EXPECT_EQ(Positions(3), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(g().entries[0].runOrder, 2);
    EXPECT_EQ(g().entries[2].runOrder, 1);
}

// In the final the 10-lap entry passes the 30-lap dnf and the 40-lap dns, which follow in that
// order. In free practice laps alone order these three: 40, 30, 10. The disqualified slot 3 is
// last both times.
TEST_F(Standings, DnfAndDnsRankLastInRacesWhenSet) {
    for (int type : {htFinal, htFreePractice}) {
        SCOPED_TRACE(type);
        g().tipoG = type;
        rec().setup.flDNxFondo = true;
        Entry(0, 30, 1800).dnf = true;
        Entry(1, 10, 600);
        Entry(2, 40, 2400).dns = true;
        Entry(3, 5, 300).flDSQ = true;
        m().UpdateStandings();
        if (type == htFinal)
            EXPECT_EQ(Positions(4), (std::vector<int>{2, 1, 3, 4}));
        else
            EXPECT_EQ(Positions(4), (std::vector<int>{2, 3, 1, 4}));
    }
}

// NaN compares false with every number, so a plain less-than would make it equal to all timed
// entries and break the consistent order a sort depends on. Here slot 1 gets 20 + 1 + 0 = 21 and
// slot 39 gets 40.
TEST_F(Standings, ATimeThatIsNoNumberRanksBehindTheTimedEntriesOnTheSameLap) {
    // Enough entries for the sort to leave its small-range path.
    constexpr int n = 40;
    for (int i = 0; i < n; ++i)
        Entry(i, 10, i % 2 ? std::numeric_limits<double>::quiet_NaN() : 600.0 - i);
    m().UpdateStandings();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // Timed slots 38, 36, .. 0 take 1 .. 20; the others follow in slot order.
        EXPECT_EQ(g().entries[i].position, i % 2 ? n / 2 + 1 + i / 2 : n / 2 - i / 2);
    }
}

TEST_F(Standings, BestLapAndAverageOrderings) {
    g().opzioni = hoOrderByBestLap;
    Entry(0, 3, 200).bestLap = Sec(61);
    Entry(1, 1, 60).bestLap = Sec(60);
    Entry(2, 2, 130).bestLap = 0;   // no best lap: last
    Entry(3, 2, 130).bestLap = 1.5; // a day and more never places
    m().UpdateStandings();
    EXPECT_EQ(Positions(4), (std::vector<int>{2, 1, 3, 3}));
    EXPECT_EQ(g().entries[0].runOrder, 1); // the road order does not follow the option

    // Slot 1 averages 61 s plus an hour, 3661 s, and so drops behind the 63 s of slot 2. An
    // average of 0 means none and ranks last.
    g().opzioni = hoOrderByAverage;
    g().entries[0].bestAverage = Sec(62);
    g().entries[1].bestAverage = Sec(61) + 1.0 / 24; // short of N laps
    g().entries[2].bestAverage = Sec(63);
    g().entries[3].bestAverage = 0;
    m().UpdateStandings();
    EXPECT_EQ(Positions(4), (std::vector<int>{1, 3, 2, 4}));
}

TEST_F(Standings, BestLapsKeepTwentyAndAverageCountsMissingLapsAsAnHour) {
    g().nMedia = 3;
    auto& e = Entry(0, 1, 60);
    m().AddBestLap(0, Sec(62));
    e.laps = 2;
    m().AddBestLap(0, Sec(60));
    // The two laps present average 61 s, and the one missing of three adds an hour on top of that
    // mean; it is not averaged in as a 3600 s lap.
    EXPECT_NEAR(e.bestAverage, Sec(61) + 1.0 / 24, 1e-12);
    EXPECT_EQ(e.bestLap, Sec(60));
    EXPECT_EQ(e.bestLapNo, 2);
    EXPECT_EQ(g().raceBestLap, Sec(60));
    // Fills the list to twenty: 60, 62, then 70 to 87. The 65 that follows goes in third and
    // pushes 87 out, leaving 86 at the end.
    for (int i = 0; i < 18; ++i)
        m().AddBestLap(0, Sec(70 + i));
    EXPECT_EQ(e.bestLaps[19], Sec(87));
    m().AddBestLap(0, Sec(65)); // 21st, better than the 20th: replaces it
    EXPECT_EQ(e.bestLaps[19], Sec(86));
    EXPECT_EQ(e.bestLaps[2], Sec(65));
    m().AddBestLap(0, Sec(99)); // worse than all 20: dropped
    EXPECT_EQ(e.bestLaps[19], Sec(86));
    EXPECT_NEAR(e.bestAverage, Sec(187.0 / 3), 1e-12) << "60, 62, 65 averaged";
    e.laps = 0;
    m().AddBestLap(0, Sec(10)); // no counted lap yet: ignored
    EXPECT_EQ(e.bestLap, Sec(60));
}

TEST_F(Standings, GapsToLeaderAndToTheEntryAhead) {
    Entry(0, 10, 600);
    Entry(1, 10, 603.5);
    Entry(2, 9, 580);
    Entry(3, 0, 0);
    m().UpdateStandings();
    m().UpdateAllGaps(2);
    const auto& en = g().entries;
    EXPECT_EQ(en[0].gapLeader, 0);
    // A gap on the same lap is a day fraction, 603.5 - 600 s here; comparing in milliseconds hides
    // the rounding of the subtraction.
    EXPECT_EQ(DaysToMs(en[1].gapLeader), 3500);
    EXPECT_EQ(DaysToMs(en[1].gapPrev), 3500);
    EXPECT_EQ(en[2].gapLeader, 1.0); // one lap down: a whole number
    EXPECT_EQ(en[2].gapPrev, 1.0);
    EXPECT_EQ(en[1].gapNext, 1.0); // propagated from the changed slot only
    // Still 0 although slot 1 is 3.5 s behind, because slot 1 was not the changed slot.
    EXPECT_EQ(en[0].gapNext, 0);
    g().entries[3].gapPrev = 0.25;
    m().UpdateGaps(3, false); // the entry ahead has laps, this one none: unchanged
    EXPECT_EQ(en[3].gapPrev, 0.25);
    // And the other way round: the entry ahead (position 4) has no laps.
    Entry(4, 2, 130).position = 5;
    g().entries[4].gapPrev = 0.5;
    g().entries[3].gapNext = 0.75;
    m().UpdateGaps(4, true);
    EXPECT_EQ(en[4].gapPrev, 0.5);
    EXPECT_EQ(en[3].gapNext, 0.75);
}

// The ranking must not stop at the first unused slot: slot 0 is empty here and keeps position 0
// while the last slot leads.
TEST_F(Standings, SlotsInUseAnywhereAmongTheFiveHundred) {
    Entry(kMaxEntries - 1, 10, 600);
    Entry(3, 10, 601);
    Entry(250, 9, 590);
    Entry(400, 0, 0).flDSQ = true;
    m().UpdateStandings();
    m().UpdateAllGaps(250);
    const auto& en = g().entries;
    EXPECT_EQ(en[kMaxEntries - 1].position, 1);
    EXPECT_EQ(en[3].position, 2);
    EXPECT_EQ(en[250].position, 3);
    EXPECT_EQ(en[400].position, 4);
    EXPECT_EQ(en[0].position, 0);
    EXPECT_EQ(en[250].runOrder, 3);
    EXPECT_EQ(DaysToMs(en[3].gapLeader), 1000);
    EXPECT_EQ(DaysToMs(en[3].gapPrev), 1000);
    EXPECT_EQ(en[250].gapLeader, 1.0);
    EXPECT_EQ(en[3].gapNext, 1.0);
    g().entries[3].totalTime = Sec(599);
    m().UpdateStandings();
    // The standings are redone first, since the gap is measured to the entry now ahead, slot 3
    // with 599 s. Passing true also rewrites that entry's gapNext, which held one lap until now.
    m().UpdateGaps(kMaxEntries - 1, true);
    EXPECT_EQ(en[3].position, 1);
    EXPECT_EQ(DaysToMs(en[kMaxEntries - 1].gapPrev), 1000);
    EXPECT_EQ(DaysToMs(en[3].gapNext), 1000);
}

// A lap is marked when a whole fraction of it looks like a normal lap: 121/2 = 60.5 and 236/4 = 59
// are close to the best lap of 60, while 150 gives 75 or 50. A single lap of 58 is normal, and 420
// stays unmarked although it is seven times 60.
TEST_F(Standings, MissedPassingCheck) {
    struct Case {
        double last;
        bool marked;
    } cases[] = {{121, true}, {150, false}, {7 * 60, false}, {58, false}, {236, true}};
    for (const Case& c : cases) {
        auto& e = Entry(0, 5, 600);
        e.bestLap = Sec(60);
        e.lastLap = Sec(c.last);
        // The slot is shared by the cases, so a mark left by the previous one must not pass for
        // this result.
        e.doubleLapMark = false;
        m().CheckDoubleLap(0);
        EXPECT_EQ(e.doubleLapMark, c.marked) << c.last;
    }
}

TEST_F(Standings, MissedPassingLogOnlyWhenEnabled) {
    auto& e = Entry(0, 5, 600);
    e.nome = QStringLiteral("Neri Ugo");
    e.bestLap = Sec(60);
    e.lastLap = Sec(121);
    // The clock is fixed because the log's file name contains the day.
    replay->dataB().now = [] { return QDateTime(QDate(2026, 5, 1), QTime(10, 0)); };
    const QString file = QDir(replay->dataB().logFolder()).filePath("doppi_01052026.txt");
    m().CheckDoubleLap(0);
    EXPECT_FALSE(QFile::exists(file));
    replay->dataB().abLogRx = true;
    // The same lap is checked again; a mark from the first call does not keep the line from being
    // written.
    m().CheckDoubleLap(0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(line.contains(QStringLiteral(" 1 Neri Ugo, da: 57.600 a: 1:06.000  calcolo: "
                                             "1:00.500  ultimo: 2:01.000  persi: 2")))
        << line.toStdString();
}

// With a best lap of 60 s, 90 s since the last passing is not yet overdue and 91 s is. Marking
// also clears cut, but only at the moment the entry becomes overdue.
TEST_F(Standings, OverdueOnceAndNeverWhenFinished) {
    auto& a = Entry(0, 3, 180);
    a.bestLap = Sec(60);
    a.lastTick = 1000;
    auto& b = Entry(1, 3, 180);
    b.bestLap = Sec(60);
    b.lastTick = 1000;
    b.finished = true;
    tick = 1000 + 90000;
    m().MarkOverdueEntries();
    EXPECT_FALSE(a.overdue);
    tick = 1000 + 91000;
    a.cut = true;
    m().MarkOverdueEntries();
    EXPECT_TRUE(a.overdue);
    EXPECT_FALSE(a.cut);
    EXPECT_FALSE(b.overdue);
    a.cut = true; // marked already: the next call leaves it alone
    m().MarkOverdueEntries();
    EXPECT_TRUE(a.cut);
    a.position = 2;
    a.prevPosition = 1;
    // Reporting a changed position uses it up: the second call finds nothing and returns -1.
    EXPECT_EQ(m().NextChangedEntry(), 0);
    EXPECT_EQ(m().NextChangedEntry(), -1);
}

} // namespace
