// Results of one heat from its laps: totals, corrections, averages, orders, penalties and gaps.

#include "Manager/results/tests/ResultsFixture.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include <QSqlQuery>

using namespace kvlmanager;
using namespace kvlmanager::test;
using kvl::Exec;

namespace {

constexpr double kTol = 1e-6; // seconds

class HeatResults : public ResultsTest {
protected:
    // A heat without a grid start, of two laps averaged, on the grid A, B, C.
    void MakeHeat() {
        a = data->Competitor("A");
        b = data->Competitor("B");
        c = data->Competitor("C");
        heat = data->Heat("Final", {a, b, c}, 0, 2);
        data->Passings(heat, a, {10, 70, 131, 190.5});
        data->Passings(heat, b, {11, 72, 132, 191});
        data->Row(heat, b, kvl::lkCorrection, 0, 5);
        data->Passings(heat, c, {12, 73, 135});
    }
    int a = 0, b = 0, c = 0;
    QString heat;
};

TEST_F(HeatResults, TotalsAveragesGapsAndAPositionPenalty) {
    MakeHeat();
    Engine().RecalcHeat(heat, false);
    EXPECT_EQ(data->Order(heat), (QList<int>{a, b, c}));
    const Standing sa = data->Get(heat, a), sb = data->Get(heat, b), sc = data->Get(heat, c);
    EXPECT_EQ(sa.giri, 3);
    EXPECT_NEAR(sa.tempo, 180.5, kTol);
    EXPECT_NEAR(sa.meglio, 59.5, kTol);
    EXPECT_NEAR(sa.media, 59.75, kTol);
    EXPECT_NEAR(sa.primo, 0, kTol);
    EXPECT_EQ(sb.giri, 3);
    EXPECT_NEAR(sb.tempo, 185.0, kTol); // 180 s and the +5 s correction
    EXPECT_NEAR(sb.meglio, 59.0, kTol);
    EXPECT_NEAR(sb.media, 59.5, kTol);
    EXPECT_NEAR(sb.primo, 4.5, kTol);
    EXPECT_NEAR(sb.gap, 4.5, kTol);
    EXPECT_EQ(sc.giri, 2);
    EXPECT_DOUBLE_EQ(Days(sc.primo), 1.0); // one lap down: a whole day stands for one lap
    EXPECT_DOUBLE_EQ(Days(sc.gap), 1.0);
    // Progress by driver, then back to 0.
    EXPECT_EQ(progress, (QList<int>{0, 33, 66, 0}));

    // One position lost: the gaps are measured after it, so the penalised leader is behind by a
    // negative time.
    data->Row(heat, a, kvl::lkPositionCorrection, 1);
    Engine().RecalcHeat(heat, false);
    EXPECT_EQ(data->Order(heat), (QList<int>{b, a, c}));
    EXPECT_NEAR(data->Get(heat, b).primo, 0, kTol);
    EXPECT_NEAR(data->Get(heat, a).primo, -4.5, kTol);
    EXPECT_NEAR(data->Get(heat, a).gap, -4.5, kTol);

    // Reorder only: the totals stay although the laps changed; the penalty applies again.
    Exec(db(), "UPDATE giri SET invalidMan = TRUE WHERE idBatt = :h AND idNome = :n AND giro = 3",
         {{"h", heat}, {"n", b}});
    progress.clear();
    Engine().RecalcHeat(heat, true);
    EXPECT_EQ(data->Order(heat), (QList<int>{b, a, c}));
    EXPECT_EQ(data->Get(heat, b).giri, 3);
    EXPECT_EQ(progress, QList<int>{0});
    // A full recalculation takes B's lap away (126 s over two laps, C 123 s): A leads on laps
    // and the penalty puts him second, a lap ahead of his leader.
    Engine().RecalcHeat(heat, false);
    EXPECT_EQ(data->Order(heat), (QList<int>{c, a, b}));
    EXPECT_EQ(data->Get(heat, b).giri, 2);
    EXPECT_DOUBLE_EQ(Days(data->Get(heat, a).primo), -1.0);
}

TEST_F(HeatResults, CorrectionsSpeedsAndTotalsThatStayAtZeroOrMore) {
    const int x = data->Competitor("X"), y = data->Competitor("Y"), z = data->Competitor("Z"),
              w = data->Competitor("W");
    heat = data->Heat("Practice", {x, y, z, w});
    data->Laps(heat, x, {60, 61});
    data->Row(heat, x, kvl::lkCorrection, 2, -5);
    data->Row(heat, x, kvl::lkCorrection, 1, 0);
    data->Row(heat, x, kvl::lkCorrection, 4, 100, 0, true); // set invalid by hand: ignored
    Exec(db(),
         "INSERT INTO veloci (idGiro, vel) SELECT idx, 98.5 FROM giri WHERE idNome = :n "
         "AND giro = 2 UNION ALL SELECT idx, 97.0 FROM giri WHERE idNome = :n AND giro = 1",
         {{"n", x}});
    data->Laps(heat, y, {60});
    data->Row(heat, y, kvl::lkCorrection, -3, -100);
    data->Passings(heat, z, {5}); // a first passing and no completed lap
    data->Laps(heat, w, {58, 59});
    Exec(db(), "UPDATE giri SET invalid = TRUE WHERE idNome = :n", {{"n", w}});
    Engine().RecalcHeat(heat, false);

    const Standing sx = data->Get(heat, x);
    EXPECT_EQ(sx.giri, 5);
    EXPECT_NEAR(sx.tempo, 116, kTol);
    EXPECT_NEAR(sx.meglio, 60, kTol);
    QSqlQuery q = Exec(db(), "SELECT veloce, nVeloce FROM gara WHERE idNome = :n", {{"n", x}});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 98.5);
    EXPECT_EQ(q.value(1).toInt(), 2);
    for (int id : {y, z, w}) {
        const Standing s = data->Get(heat, id);
        EXPECT_EQ(s.giri, 0) << id;
        EXPECT_EQ(s.tempo, 0) << id;
    }
    EXPECT_EQ(data->Get(heat, w).meglio, 0);
}

TEST_F(HeatResults, GridStartTimesFromTheGreenFlagOrElseTheFirstPassing) {
    a = data->Competitor("A");
    heat = data->Heat("Grid", {a}, kvl::hoGridStart, 2);
    data->Row(heat, 0, kvl::lkGreenFlag, 0, 0, 5'000'000);
    data->Row(heat, a, kvl::lkLap, 1, 45, 50'000'000);
    data->Row(heat, a, kvl::lkLap, 2, 60, 110'000'000);
    data->Row(heat, a, kvl::lkLap, 3, 61.0004, 171'000'400); // truncated to whole milliseconds
    Engine().RecalcHeat(heat, false);
    Standing s = data->Get(heat, a);
    EXPECT_NEAR(s.tempo, 166.0, kTol);
    EXPECT_NEAR(s.meglio, 45, kTol);
    EXPECT_NEAR(s.media, (60 + 61.0004) / 2, kTol); // lap 1 never counts in the average

    Exec(db(), "UPDATE giri SET invalidMan = TRUE WHERE tipo = :t", {{"t", kvl::lkGreenFlag}});
    Engine().RecalcHeat(heat, false);
    EXPECT_NEAR(data->Get(heat, a).tempo, 121.0, kTol);
}

TEST_F(HeatResults, TheRedFlagPauseOfATimedRaceIsLeftOutOfTheTotals) {
    const int d = data->Competitor("D"), e = data->Competitor("E");
    for (bool timed : {true, false}) {
        SCOPED_TRACE(timed);
        const QString h = data->Heat("Timed", {d, e});
        if (timed)
            Exec(db(), "UPDATE batt SET tDurata = :t WHERE idBatt = :h",
                 {{"t", 600000.0 / 86400000}, {"h", h}});
        data->Passings(h, d, {10, 70, 150});
        data->Passings(h, e, {11, 60}); // retired before the pause
        // Paused from 80 s until a full course yellow at 91.371 s.
        data->Row(h, 0, kvl::lkRedFlagPause, 0, 0, 80000000);
        data->Row(h, 0, kvl::lkFcy, 0, 0, 91371000);
        Engine().RecalcHeat(h, false);
        EXPECT_NEAR(data->Get(h, d).tempo, timed ? 128.629 : 140, kTol);
        EXPECT_NEAR(data->Get(h, e).tempo, 49, kTol);
    }
}

TEST_F(HeatResults, AveragesCountMissingLapsAsAnHour) {
    a = data->Competitor("A");
    heat = data->Heat("Practice", {a}, kvl::hoOrderByAverage, 3);
    data->Laps(heat, a, {62, 60});
    Engine().RecalcHeat(heat, false);
    EXPECT_NEAR(data->Get(heat, a).media, (60 + 62 + 3600) / 3.0, kTol);
    Engine().AvgBestLaps(heat, 2, true);
    EXPECT_NEAR(data->Get(heat, a).media, 122, kTol);
    Exec(db(), "UPDATE gara SET mediaO = :m", {{"m", Days(70)}});
    Engine().AvgBestLaps(heat, 0, false);
    EXPECT_NEAR(data->Get(heat, a).media, 70, kTol);
}

TEST_F(HeatResults, OrdersAndWhereTheFlaggedEnd) {
    struct Case {
        const char* name;
        kvl::HeatOptions options;
        bool dnxAtBottom;
        // Per competitor in grid order: laps, or -1 for none; and flags DSQ, DNS, DNF, DNQ.
        QList<QList<double>> laps;
        QList<std::array<bool, 4>> flags;
        QList<int> order; // grid indexes
    };
    const QList<Case> cases = {
        // No best lap and disqualified both rank as one hour, between themselves by grid order.
        {"best lap",
         kvl::hoOrderByBestLap,
         false,
         {{60}, {}, {59}, {61}},
         {{}, {}, {true}, {}},
         {0, 3, 1, 2}},
        // A disqualified competitor counts no laps, behind everybody with laps.
        {"laps, DSQ counts 0", 0, false, {{60}, {60, 60, 60}, {}}, {{}, {true}, {}}, {0, 1, 2}},
        // At the bottom: the non-qualified, the non-finishers, the non-starters, the disqualified.
        {"flags at the bottom",
         0,
         true,
         {{60, 60}, {60, 60}, {60, 60}, {60, 60}, {60}},
         {{true}, {false, true}, {false, false, true}, {false, false, false, true}, {}},
         {4, 3, 2, 1, 0}},
        // Equal laps and time: grid order.
        {"tie", 0, false, {{60, 61}, {61, 60}}, {{}, {}}, {0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QList<int> ids;
        for (int i = 0; i < k.laps.size(); ++i)
            ids.append(data->Competitor(QString::number(i)));
        const QString h = data->Heat(k.name, ids, k.options);
        for (int i = 0; i < ids.size(); ++i) {
            if (!k.laps[i].isEmpty())
                data->Laps(h, ids[i], k.laps[i], i * 0.001);
            const auto& f = k.flags[i];
            data->Flags(h, ids[i], f[0], f[1], f[2], f[3]);
        }
        Engine(k.dnxAtBottom).RecalcHeat(h, false);
        QList<int> expected;
        for (int i : k.order)
            expected.append(ids[i]);
        EXPECT_EQ(data->Order(h), expected);
    }
}

TEST_F(HeatResults, NoLeaderWhenTheFirstHasNoLaps) {
    a = data->Competitor("A");
    b = data->Competitor("B");
    heat = data->Heat("Stopped", {a, b});
    data->Row(heat, a, kvl::lkCorrection, 0, 10);
    data->Row(heat, b, kvl::lkCorrection, 0, 20);
    Engine().RecalcHeat(heat, false);
    EXPECT_EQ(data->Order(heat), (QList<int>{a, b}));
    EXPECT_EQ(data->Get(heat, b).primo, 0);
    EXPECT_EQ(data->Get(heat, b).gap, 0);
}

TEST_F(HeatResults, ACombinedHeatIsLeftAlone) {
    a = data->Competitor("A");
    heat = data->Heat("Combined", {a}, kvl::hoMergedHeat);
    data->Laps(heat, a, {60});
    Standing kept;
    kept.posiz = 7;
    kept.giri = 9;
    data->Result(heat, a, kept);
    Engine().RecalcHeat(heat, false);
    EXPECT_EQ(data->Get(heat, a).posiz, 7);
    EXPECT_EQ(data->Get(heat, a).giri, 9);
    EXPECT_TRUE(progress.isEmpty());
}

TEST_F(HeatResults, AFailureLeavesTheHeatAsItWasAndReachesTheCaller) {
    MakeHeat();
    Engine().RecalcHeat(heat, false);
    data->Row(heat, c, kvl::lkCorrection, 5, 0); // would put C first
    Exec(db(), QString("CREATE TRIGGER boom BEFORE UPDATE ON gara WHEN NEW.idNome = %1 "
                       "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END")
                   .arg(c));
    EXPECT_THROW(Engine().RecalcHeat(heat, false), kvl::DbError);
    EXPECT_EQ(data->Order(heat), (QList<int>{a, b, c}));
    EXPECT_FALSE(kvl::Transaction::IsOpen(db()));
    Exec(db(), "DROP TRIGGER boom");
    Engine().RecalcHeat(heat, false);
    EXPECT_EQ(data->Order(heat), (QList<int>{c, a, b}));
}

TEST(HeatRanking, PositionPenaltiesMoveDownAtMostToTheLast) {
    struct Case {
        int from, places, to;
    };
    for (const Case k : {Case{2, 3, 5}, Case{9, 20, 10}, Case{10, 1, 10}, Case{1, 0, 1}}) {
        std::vector<ResultRow> rows(10);
        for (int i = 0; i < 10; ++i) {
            rows[size_t(i)].idNome = 100 + i + 1;
            rows[size_t(i)].posiz = i + 1;
        }
        MovePosition(rows, 100 + k.from, k.places);
        ASSERT_EQ(rows[size_t(k.to - 1)].idNome, 100 + k.from) << k.from << "+" << k.places;
        // The rows passed moved up one; the rest kept their places.
        for (int p = 1; p <= 10; ++p) {
            const int before = p < k.from || p > k.to ? p : p == k.to ? k.from : p + 1;
            EXPECT_EQ(rows[size_t(p - 1)].idNome, 100 + before);
            EXPECT_EQ(rows[size_t(p - 1)].posiz, p);
        }
    }
}

} // namespace
