// The values the race data messages take from the race state: totals never below zero, the
// did-not states, the sector and speed fallbacks, the laps and time left.

#include "Time/link/RaceDataValues.h"

#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

using namespace kvltime;

namespace {

// Times here are fractions of a day, so 15 seconds is 15 / 86400.
double Sec(double s) {
    return s / 86400.0;
}

} // namespace

// The time left is duration minus elapsed time in milliseconds, 600000 - 240000 = 360000. This
// heat has no lap count, so its laps left stay 0.
TEST(RaceDataValues, HeaderCountsWhatIsLeft) {
    type_gara g;
    g.tDurata = 600000;
    g.tkTempo = 240000;
    EXPECT_EQ(RaceHeaderOf(g, 1, false).tkresta, 360000); // 10 min race after 4 min
    EXPECT_EQ(RaceHeaderOf(g, 1, false).lapsresta, 0);

    // A lapsOnTime above zero moves the goal: the race then ends gDurata laps after that count,
    // not after gDurata laps from the start.
    struct Case {
        int gDurata, laps, lapsOnTime, want;
    };
    // Plain lap race: 20 - 5 = 15. Laps added after the time ran out: 11 + 2 - 12 = 1. Without a
    // lap goal the 7 laps driven must not give -7, so 0 is wanted.
    for (const Case c : {Case{20, 5, 0, 15}, Case{2, 12, 11, 1}, Case{0, 7, 0, 0}}) {
        type_gara l;
        l.gDurata = c.gDurata;
        l.laps = c.laps;
        l.lapsOnTime = c.lapsOnTime;
        EXPECT_EQ(RaceHeaderOf(l, 1, false).lapsresta, c.want) << c.gDurata << "/" << c.laps;
    }

    g.restaWup = 42;
    EXPECT_EQ(RaceHeaderOf(g, 1, false).restaWup, 0); // no warm-up running
    g.warmupOn = true;
    EXPECT_EQ(RaceHeaderOf(g, 1, false).restaWup, 42);
}

TEST(RaceDataValues, DriverTotalsAndDidNotStates) {
    type_gara g;
    type_pilota& e = g.entries[3];
    e.idNome = 9;
    e.laps = 3;
    // Both corrections outweigh what was driven: 3 - 5 laps and 10 - 20 seconds would be negative,
    // and both totals must come out as 0.
    e.lapCorrection = -5;
    e.totalTime = Sec(10);
    e.timeCorrectionMs = -20000;
    e.bestLaps[1] = Sec(61);
    e.transp = {11, 12, 13};
    DriverValues d = DriverOf(g, 3, true, Sec(60));
    EXPECT_EQ(d.drv, 3);
    EXPECT_EQ(d.gt, 0);
    EXPECT_EQ(d.tt, 0);
    EXPECT_TRUE(d.ch);
    EXPECT_DOUBLE_EQ(d.tf, Sec(60));
    EXPECT_DOUBLE_EQ(d.m2, Sec(61));
    EXPECT_EQ(d.tr1, 11);
    EXPECT_EQ(d.tr2, 12);

    // Corrections that stay above zero are simply added: 3 + 2 = 5 laps, 10 + 5 = 15 seconds.
    e.lapCorrection = 2;
    e.timeCorrectionMs = 5000;
    d = DriverOf(g, 3, false, 0);
    EXPECT_EQ(d.gt, 5);
    EXPECT_DOUBLE_EQ(d.tt, Sec(15));

    struct Case {
        bool finished, fineGara, dns, dnf;
        int want;
    };
    // The did-not states show only once the entry or the race has finished. When both are set,
    // did-not-start (1) wins over did-not-finish (2); the last case has both set but nothing
    // finished, so it gives 0.
    for (const Case c : {Case{true, false, true, true, 1}, Case{false, true, false, true, 2},
                         Case{true, true, false, false, 0}, Case{false, false, true, true, 0}}) {
        e.finished = c.finished;
        g.fineGara = c.fineGara;
        e.dns = c.dns;
        e.dnf = c.dnf;
        EXPECT_EQ(DriverOf(g, 3, false, 0).dnx, c.want)
            << c.finished << c.fineGara << c.dns << c.dnf;
    }
}

TEST(RaceDataValues, SectorsAndSpeedsOnlyWhileRunning) {
    type_gara g;
    type_pilota& e = g.entries[0];
    e.idNome = 1;
    // Sector 1 and speed 1 have only a value from the previous lap, sector 2 and speed 2 only a
    // current one, so the running case below shows the fallback and the direct value side by side.
    e.sector1Prev = Sec(20);
    e.sector2 = Sec(25);
    e.speed1Prev = 88;
    e.speed2 = 120;
    g.inAttesa = true; // armed: nothing to show yet
    DriverValues d = DriverOf(g, 0, false, 0);
    EXPECT_EQ(d.interm, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(d.speed, (std::array<float, 2>{0, 0}));

    g.inAttesa = false;
    g.inCorso = true;
    d = DriverOf(g, 0, false, 0);
    EXPECT_EQ(d.interm, (std::array<double, 4>{Sec(20), Sec(25), 0, 0}));
    EXPECT_EQ(d.speed, (std::array<float, 2>{88, 120}));
    e.sector1 = Sec(19); // the new lap has its own: no fallback
    e.speed1 = 91;
    d = DriverOf(g, 0, false, 0);
    EXPECT_DOUBLE_EQ(d.interm[0], Sec(19));
    EXPECT_FLOAT_EQ(d.speed[0], 91);
}
