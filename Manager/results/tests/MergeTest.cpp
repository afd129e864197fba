// Combined classifications by lap times, laps and time, positions and regularity, and the frame
// they share.

#include "Manager/results/tests/ResultsFixture.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <QSqlQuery>

using namespace kvlmanager;
using namespace kvlmanager::test;
using kvl::Exec;
using kvl::Value;

namespace {

constexpr double kTol = 1e-6; // seconds
// The time that stands in for a disqualified, unstarted or missing result. It is far longer than
// the laps used here, so such a result sorts behind real times and stays visible in sums and
// averages.
constexpr double kHour = 3600;

// The tests build competitors and heats through `data`, merge them with `Run` and read the
// combined heat back from the database. Heats built from laps need `Recalc` before the merge,
// because the standings have to exist first; heats filled through `Result` already have theirs and
// skip it.
class Merge : public ResultsTest {
protected:
    // Runs the combined classification and expects it to succeed.
    QString Run(const QStringList& heats, const MergeDefinition& def, bool flDNxFondo = false) {
        const QString id = Engine(flDNxFondo).CalcMerge(heats, def);
        // An empty id means the merge failed. EXPECT is used because ASSERT needs a void function;
        // the test therefore goes on after a failure here, with an empty id.
        EXPECT_FALSE(id.isEmpty());
        EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors[0].second.toStdString());
        return id;
    }
    static MergeDefinition Def(int type) {
        MergeDefinition d;
        d.tpMerge = type;
        d.descriz = QStringLiteral("Combined");
        return d;
    }
    // Ids of the combined heat's rows in grid order (the order of its classification).
    QList<int> Grid(const QString& heat) {
        // nPilota is the grid place. It can differ from the order `data->Order` gives, so tests
        // that compare both pin down two separate things.
        QSqlQuery q = Exec(db(), "SELECT idNome FROM linkBatt WHERE idBatt = :b ORDER BY nPilota",
                           {{"b", heat}});
        QList<int> ids;
        while (q.next())
            ids.append(q.value(0).toInt());
        return ids;
    }
    int Count(const QString& sql) { return Value(db(), sql).toInt(); }
    void Recalc(const QStringList& heats) {
        for (const QString& h : heats)
            Engine().RecalcHeat(h, false);
    }
    // Writes a finished standing directly, without laps. A `posiz` of 0 means unranked. The flags
    // come last, `dsq` before `dns`, so marking only a non-starter takes an explicit false first.
    void Result(const QString& heat, int idNome, int posiz, double meglio, int giri = 0,
                double tempo = 0, bool dsq = false, bool dns = false) {
        Standing s;
        s.posiz = posiz;
        s.meglio = meglio;
        s.giri = giri;
        s.tempo = tempo;
        s.flDSQ = dsq;
        s.flDNS = dns;
        data->Result(heat, idNome, s);
    }
};

// P and Q tie on a best lap of 60. P has the better H2 (61 against 63), Q the better second lap
// over both heats (60.5 against 61), so the winner shows which rule was applied.
TEST_F(Merge, BestLapWithItsTieRuleAndOptionAndTheFrame) {
    const int p = data->Competitor("P"), q = data->Competitor("Q"), r = data->Competitor("R"),
              x = data->Competitor("X", true);
    const QString h1 = data->Heat("H1", {p, q, r, x}, 0, 0, 5);
    const QString h2 = data->Heat("H2", {p, q, r}, 0, 0, 7);
    data->Laps(h1, p, {60, 62});
    data->Laps(h2, p, {61});
    data->Laps(h1, q, {60, 60.5});
    data->Laps(h2, q, {63});
    data->Laps(h1, r, {59});
    data->Row(h1, r, kvl::lkLap, 0, 30); // a timed lap-0 row is not a lap
    data->Laps(h2, r, {65});
    data->Laps(h1, x, {50});
    data->Flags(h1, r, true); // his best of H1 counts one hour, his laps still count
    Recalc({h1, h2});

    struct Case {
        int split;
        bool secondLap;
        QList<int> order;
        QList<double> meglio;
    };
    // Split 0 puts P ahead in the tie and split 1 puts Q ahead. With the option the second best
    // lap ranks instead: Q 60.5, P 61. R has 65 in all three cases: without the option his H1
    // counts one hour, and with it his laps are 59 and 65.
    for (const Case& k :
         {Case{0, false, {p, q, r}, {60, 60, 65}}, Case{1, false, {q, p, r}, {60, 60, 65}},
          Case{0, true, {q, p, r}, {60.5, 61, 65}}}) {
        // Gives 0, 10 and 1, so a failure message tells which case it came from.
        SCOPED_TRACE(k.split * 10 + k.secondLap);
        MergeDefinition def = Def(kvl::mtBestLap);
        def.split = k.split;
        def.flOpzione = k.secondLap;
        def.note = "note";
        // H2 is passed first although it was created second, so selection order cannot be confused
        // with creation order in the group and link checks below.
        const QString m = Run({h2, h1}, def);
        EXPECT_EQ(Grid(m), k.order);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(data->Get(m, k.order[i]).meglio, k.meglio[i], kTol);
        EXPECT_EQ(data->Get(m, r).tempoPrn, "1:05.000"); // the best lap of the heats
        // The gap is measured on the ranking time: 65 - 60 = 5 without the option, 65 - 60.5 = 4.5
        // with it.
        EXPECT_NEAR(data->Get(m, r).primo, k.meglio[2] - k.meglio[0], kTol);
        // X has the fastest lap of all (50) but is an excluded competitor, so he gets no result
        // row.
        EXPECT_FALSE(data->Read(m, x).has_value());

        // The frame: heats in selection order, the first one's group, the texts as given.
        QSqlQuery b = Exec(db(),
                           "SELECT descriz, note, tpMerge, opzioni, idGruppo, orario, nMedia "
                           "FROM batt WHERE idBatt = :m",
                           {{"m", m}});
        ASSERT_TRUE(b.next());
        EXPECT_EQ(b.value(0).toString(), "Combined");
        EXPECT_EQ(b.value(1).toString(), "note");
        EXPECT_EQ(b.value(2).toInt(), kvl::mtBestLap);
        // The options are stored encoded, so they must be decoded before they are compared with
        // the flags.
        EXPECT_EQ(kvl::DecodeHeatOptions(b.value(3).toInt()),
                  kvl::hoMergedHeat | kvl::hoOrderByBestLap);
        EXPECT_EQ(b.value(4).toInt(), 7);
        EXPECT_TRUE(kvl::FromStoredTimestamp(b.value(5).toString()).isValid());
        // The inner select sorts by prog before the ids are joined, so the text shows the stored
        // selection order.
        EXPECT_EQ(Value(db(),
                        "SELECT group_concat(idBatt) FROM (SELECT idBatt FROM linkMerge "
                        "WHERE idMerge = :m ORDER BY prog)",
                        {{"m", m}})
                      .toString(),
                  h2 + "," + h1);
    }
}

// P misses H3 and S starts in neither of his heats, so the sums and averages have to fill the gaps
// with hours.
TEST_F(Merge, SumOfTheBestLapsOfTheHeats) {
    const int p = data->Competitor("P"), q = data->Competitor("Q"), s = data->Competitor("S");
    const QString h1 = data->Heat("H1", {p, q, s}), h2 = data->Heat("H2", {p, q, s}),
                  h3 = data->Heat("H3", {q});
    Result(h1, p, 1, 60);
    Result(h2, p, 2, 61);
    Result(h1, q, 2, 62);
    Result(h2, q, 1, 59);
    Result(h3, q, 1, 60.5);
    // The best lap is 0 here. It must count as one hour, not as an unbeatable time.
    Result(h1, s, 0, 0, 0, 0, false, true);
    Result(h2, s, 0, 0, 0, 0, false, true);

    struct Case {
        bool average;
        QList<int> order;
        QList<double> meglio;
    };
    // The sum takes the two best heats: Q 59 + 60.5 = 119.5, P 60 + 61 = 121, S two hours. The
    // average runs over all three heats despite `nBest`: Q 181.5 / 3 = 60.5, P (60 + 61 + 3600) /
    // 3, about 1240.33.
    for (const Case& k : {Case{false, {q, p, s}, {119.5, 121.0, 2 * kHour}},
                          Case{true, {q, p, s}, {60.5, (60 + 61 + kHour) / 3, kHour}}}) {
        SCOPED_TRACE(k.average);
        MergeDefinition def = Def(kvl::mtSumBestLaps);
        def.nBest = 2;
        def.flOpzione = k.average;
        const QString m = Run({h1, h2, h3}, def, true);
        EXPECT_EQ(Grid(m), k.order);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(data->Get(m, k.order[i]).meglio, k.meglio[i], 1e-3);
        EXPECT_NEAR(data->Get(m, p).primo, k.meglio[1] - k.meglio[0], 1e-3);
        // S is marked as not started because he started in neither of his heats. P only lacks an
        // entry in H3 and stays unmarked.
        EXPECT_TRUE(data->Get(m, s).flDNS);
        EXPECT_FALSE(data->Get(m, p).flDNS);
        // One lap row per heat, best first, a missing heat counting one hour.
        QList<double> laps;
        for (const RaceData::LapRow& l : data->LapRows(m))
            if (l.idNome == p)
                laps.append(l.tempo);
        // ASSERT stops the test here, since the indexes below would run past a shorter list.
        ASSERT_EQ(laps.size(), 3);
        EXPECT_NEAR(laps[0], 60, kTol);
        EXPECT_NEAR(laps[1], 61, kTol);
        EXPECT_NEAR(laps[2], kHour, kTol);
    }
}

// More laps rank first, and less time decides between equal laps. P's two heats of 10 laps test
// the time, Q's disqualification tests that his 12 laps of H2 are dropped.
TEST_F(Merge, LapsThenTimeBestAndSummed) {
    const int p = data->Competitor("P"), q = data->Competitor("Q"), r = data->Competitor("R");
    const QString h1 = data->Heat("H1", {p, q}), h2 = data->Heat("H2", {p, q, r});
    Result(h1, p, 2, 0, 10, 600);
    Result(h2, p, 3, 0, 10, 590);
    Result(h1, q, 1, 0, 11, 650);
    Result(h2, q, 2, 0, 12, 610, true); // disqualified: no laps, no time
    Result(h2, r, 1, 0, 12, 623.456);

    MergeDefinition def = Def(kvl::mtLapsTime);
    QString m = Run({h1, h2}, def);
    EXPECT_EQ(Grid(m), (QList<int>{q, p, r})); // order of first write: H1 by laps, then H2
    // Best single heats: R 12 laps, Q 11 from H1, P 10 in 590 s.
    EXPECT_EQ(data->Order(m), (QList<int>{r, q, p}));
    EXPECT_NEAR(data->Get(m, p).tempo, 590, kTol);
    EXPECT_EQ(data->Get(m, q).giri, 11);
    // The print text joins the laps and the time: 623.456 s is 10:23.456.
    EXPECT_EQ(data->Get(m, r).tempoPrn, "12# 10:23.456");
    // Between results with different lap counts the gap is a number of laps, held as whole days: P
    // is 12 - 10 = 2 behind the first and 11 - 10 = 1 behind the one before him.
    EXPECT_DOUBLE_EQ(Days(data->Get(m, p).primo), 2.0);
    EXPECT_DOUBLE_EQ(Days(data->Get(m, p).gap), 1.0);

    def.tpMerge = kvl::mtSumLapsTime;
    m = Run({h1, h2}, def);
    // Summed, P has 20 laps in 600 + 590 = 1190 s, R 12 from his one heat, and Q 11 because H2
    // adds neither laps nor time.
    EXPECT_EQ(data->Order(m), (QList<int>{p, r, q}));
    EXPECT_EQ(data->Get(m, p).tempoPrn, "20# 19:50.000");
    EXPECT_EQ(data->Get(m, q).tempoPrn, "11# 10:50.000");
    EXPECT_DOUBLE_EQ(Days(data->Get(m, r).primo), 8.0);
}

TEST_F(Merge, BestAverageOfOneHeatWithItsLaps) {
    const int p = data->Competitor("P"), q = data->Competitor("Q");
    const QString h1 = data->Heat("H1", {p, q}, kvl::hoGridStart, 3), h2 = data->Heat("H2", {p, q});
    // Grid start: lap 1 (P's fastest) never counts nor is copied.
    const auto gridLaps = [&](int id, const QList<double>& laps) {
        double t = 0;
        for (int i = 0; i < laps.size(); ++i) {
            t += laps[i];
            // The last argument is the running total in microseconds, while the lap time itself is
            // in seconds.
            data->Row(h1, id, kvl::lkLap, i + 1, laps[i], qint64(t * 1e6));
        }
    };
    gridLaps(p, {55, 60, 61, 62});
    gridLaps(q, {61, 61, 61});
    data->Laps(h2, p, {59.5, 63, 64});
    data->Laps(h2, q, {58, 58.4});
    Recalc({h1, h2});
    // Read before the merges, which count two laps, so that a merge writing its own average back
    // into H1 would show.
    const double h1Media = data->Get(h1, p).media;

    struct Case {
        int type;
        QList<int> order;
        double mediaP, mediaQ;
    };
    // The second type ranks by the sum of the same two laps instead of their mean: 121 and 116.4.
    for (const Case& k :
         {Case{kvl::mtAverage, {q, p}, 60.5, 58.2}, Case{kvl::mtSumOnly, {q, p}, 121, 116.4}}) {
        SCOPED_TRACE(k.type);
        MergeDefinition def = Def(k.type);
        def.nMedia = 2;
        const QString m = Run({h1, h2}, def);
        EXPECT_EQ(data->Order(m), k.order);
        EXPECT_NEAR(data->Get(m, p).media, k.mediaP, kTol);
        EXPECT_NEAR(data->Get(m, q).media, k.mediaQ, kTol);
        // The best lap comes from the heat that was chosen, H1. P's 59.5 in H2 is faster but
        // belongs to the heat that lost.
        EXPECT_NEAR(data->Get(m, p).meglio, 60, kTol);
        EXPECT_NEAR(data->Get(m, p).primo, k.mediaP - k.mediaQ, kTol); // type 9 too
        QList<double> copied;
        for (const RaceData::LapRow& l : data->LapRows(m))
            if (l.idNome == p)
                copied.append(l.tempo);
        ASSERT_EQ(copied.size(), 2);
        EXPECT_NEAR(copied[0], 60, kTol);
        EXPECT_NEAR(copied[1], 61, kTol);
        EXPECT_EQ(Value(db(), "SELECT nMedia FROM batt WHERE idBatt = :m", {{"m", m}}).toInt(), 2);
    }
    // The selected heats keep their own averages.
    EXPECT_DOUBLE_EQ(data->Get(h1, p).media, h1Media);
}

// P and Q each have a first place, so the best lap decides: Q's 59 beats P's 60. R's 55 is the
// fastest of all but cannot lift an unranked result.
TEST_F(Merge, BestPositionThenBestLap) {
    const int p = data->Competitor("P"), q = data->Competitor("Q"), r = data->Competitor("R");
    const QString h1 = data->Heat("H1", {p, q, r}), h2 = data->Heat("H2", {p, q});
    Result(h1, r, 0, 55); // unranked: after every ranked result
    Result(h1, p, 1, 60);
    Result(h1, q, 2, 61);
    Result(h2, q, 1, 59);
    Result(h2, p, 2, 62);
    const QString m = Run({h1, h2}, Def(kvl::mtPositionTime));
    EXPECT_EQ(Grid(m), (QList<int>{q, p, r}));
    EXPECT_EQ(data->Get(m, p).posiz, 1);
    EXPECT_EQ(data->Get(m, q).posiz, 1);
    EXPECT_EQ(data->Get(m, r).posiz, 0);
    EXPECT_NEAR(data->Get(m, q).meglio, 59, kTol);
    EXPECT_EQ(data->Get(m, q).primo, 0); // no gaps
}

// Equal places of the heats are set side by side, H1 before H2. H2 has nobody in third place, so a
// placeholder fills that slot beside A3 and the pairs after it stay aligned.
TEST_F(Merge, SamePositionsWithPlaceholders) {
    QList<int> one, two;
    for (int i = 0; i < 5; ++i)
        one.append(data->Competitor(QString("A%1").arg(i + 1), i == 1));
    for (int i = 0; i < 4; ++i)
        two.append(data->Competitor(QString("B%1").arg(i + 1)));
    // He runs in neither heat, yet his id must push the placeholder up to 1000002: the number has
    // to clear the whole competitor table, not just the merged heats.
    Exec(db(), "INSERT INTO nomi (idx, cognome) VALUES (1000001, 'High id')");
    const QString h1 = data->Heat("H1", one), h2 = data->Heat("H2", two);
    for (int i = 0; i < 5; ++i)
        Result(h1, one[i], i + 1, 60);
    Result(h2, two[0], 1, 60);
    Result(h2, two[1], 2, 60);
    Result(h2, two[2], 4, 60);
    Result(h2, two[3], 0, 60); // unranked: last

    const QString m = Run({h1, h2}, Def(kvl::mtSamePositions));
    const int placeholder = 1000002; // above 1000000 and above every competitor id
    EXPECT_EQ(Grid(m), (QList<int>{one[0], two[0], one[1], two[1], one[2], placeholder, one[3],
                                   two[2], one[4], two[3]}));
    EXPECT_EQ(data->Get(m, placeholder).posiz, 4);
    // An excluded competitor keeps his place, without a print text.
    QSqlQuery q =
        Exec(db(), "SELECT tempoPrn IS NULL FROM linkBatt WHERE idBatt = :m AND idNome = :n",
             {{"m", m}, {"n", one[1]}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());
}

// The reference is lap 2's time, 60.0. Laps 4, 3 and 5 differ from it by 0.2, 0.5 and 1.0, and lap
// 1, which comes before the reference, is left out.
TEST_F(Merge, RegularityAgainstTheReferenceLap) {
    const int p = data->Competitor("P");
    const QString h1 = data->Heat("H1", {p});
    data->Laps(h1, p, {62.0, 60.0, 60.5, 59.8, 61.0});
    Recalc({h1});
    struct Case {
        int counted;
        double sum;
    };
    // Three counted laps sum to 1.7. With four asked for, only three are available, and the
    // missing one adds 60: 61.7. Lap 1 does not fill the place, or the sum would be 3.7.
    for (const Case k : {Case{3, 1.7}, Case{4, 61.7}}) {
        MergeDefinition def = Def(kvl::mtRegularity);
        def.nBest = 2;
        def.nMedia = k.counted;
        const QString m = Run({h1}, def);
        const Standing s = data->Get(m, p);
        EXPECT_NEAR(s.meglio, k.sum, 1e-4);
        EXPECT_NEAR(s.media, k.sum, 1e-4);
        // The combined result keeps the reference lap in `tempo`.
        EXPECT_NEAR(s.tempo, 60.0, kTol);
        // Laps 4, 3, 5 are counted, closest first.
        QMap<int, int> progOfLap;
        for (const RaceData::LapRow& l : data->LapRows(m))
            progOfLap.insert(l.giro, l.prog);
        EXPECT_EQ(progOfLap, (QMap<int, int>{{4, 1}, {3, 2}, {5, 3}}));
    }
}

// The laps after the reference are gathered across both heats, two per competitor. Z repeats 61
// exactly and sums 0, P sums 0 + 1, D falls back to one hour, and Q, without a reference, gets one
// hour for each of the two laps.
TEST_F(Merge, RegularityOverSeveralHeats) {
    const int p = data->Competitor("P"), z = data->Competitor("Z"), q = data->Competitor("Q"),
              d = data->Competitor("D"), e = data->Competitor("E", true);
    const QString h1 = data->Heat("H1", {p, z, q, d, e}), h2 = data->Heat("H2", {p, z, q, d, e});
    data->Laps(h1, p, {60, 60, 60});
    data->Laps(h2, p, {60, 61});
    data->Laps(h1, z, {61, 61, 61});
    data->Laps(h2, z, {61, 61});
    data->Laps(h1, q, {60}); // no reference lap
    data->Laps(h1, d, {60, 60});
    data->Laps(h2, d, {60, 60});
    data->Flags(h2, d, true);
    data->Laps(h1, e, {60, 60, 60});
    Recalc({h1, h2});
    // Leaves Q entered in H2 but without a result row there, so the merge has to cope with the
    // absence of the row itself.
    Exec(db(), "DELETE FROM gara WHERE idBatt = :h AND idNome = :n", {{"h", h2}, {"n", q}});
    Exec(db(), "UPDATE batt SET oraInizio = :s, oraFine = :e WHERE idBatt = :h",
         {{"h", h1}, {"s", "2024-05-04T10:00:00.000"}, {"e", "2024-05-04T10:20:00.000"}});
    Exec(db(), "UPDATE batt SET oraInizio = :s, oraFine = :e WHERE idBatt = :h",
         {{"h", h2}, {"s", "2024-05-04T11:00:00.000"}, {"e", "2024-05-04T11:15:00.000"}});

    MergeDefinition def = Def(kvl::mtRegularity);
    def.nBest = 2;
    def.nMedia = 2;
    const QString m = Run({h1, h2}, def);
    // A sum of 00:00 is the best; a disqualified lap ranks its competitor as one hour.
    EXPECT_EQ(data->Order(m), (QList<int>{z, p, d, q}));
    EXPECT_NEAR(data->Get(m, z).meglio, 0, kTol);
    EXPECT_NEAR(data->Get(m, p).meglio, 1, kTol); // H2 lap 2 and H1 lap 3; H2 lap 1 precedes
    EXPECT_TRUE(data->Get(m, d).flDSQ);
    EXPECT_NEAR(data->Get(m, q).meglio, 2 * kHour, kTol);
    EXPECT_FALSE(data->Read(m, e).has_value());
    EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM gara WHERE idBatt = '%1'").arg(m)), 4);
    // Being excluded costs E his result row, but his one counted lap, lap 3 of H1, is still
    // copied.
    EXPECT_EQ(
        Count(
            QString("SELECT COUNT(*) FROM giri WHERE idBatt = '%1' AND idNome = %2").arg(m).arg(e)),
        1);
    QSqlQuery t =
        Exec(db(), "SELECT oraInizio, oraFine, nMedia FROM batt WHERE idBatt = :m", {{"m", m}});
    ASSERT_TRUE(t.next());
    // The combined heat runs from the start of H1 to the end of H2.
    EXPECT_EQ(t.value(0).toString(), "2024-05-04T10:00:00.000");
    EXPECT_EQ(t.value(1).toString(), "2024-05-04T11:15:00.000");
    EXPECT_EQ(t.value(2).toInt(), 2);
}

TEST_F(Merge, AFailureWritesNothingAndIsReported147) {
    const int p = data->Competitor("P"), q = data->Competitor("Q");
    const QString h1 = data->Heat("H1", {p, q});
    data->Laps(h1, p, {60, 61});
    data->Laps(h1, q, {62, 63});
    Recalc({h1});
    // Checks that the tables hold just H1 and its two competitors, then clears the error list so
    // that the next failing call can again expect exactly one entry.
    const auto nothingWritten = [&] {
        EXPECT_EQ(Count("SELECT COUNT(*) FROM batt"), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM linkMerge"), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM linkBatt"), 2);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM gara"), 2);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM giri"), 6);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].first, 147);
        errors.clear();
    };
    // The trigger fires on Q's result only, so the merge breaks partway through its writing. ABORT
    // undoes just the failing statement, which leaves the rest for the engine to roll back. The id
    // is put into the text because SQLite allows no bound parameters in a trigger.
    Exec(db(), QString("CREATE TRIGGER boom BEFORE INSERT ON gara WHEN NEW.idNome = %1 "
                       "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END")
                   .arg(q));
    MergeDefinition def = Def(kvl::mtSumBestLaps);
    EXPECT_TRUE(Engine().CalcMerge({h1}, def).isEmpty());
    // Must come before `nothingWritten`, which empties the list. `value(0)` gives a default entry
    // instead of failing when there is no error.
    EXPECT_TRUE(errors.value(0).second.contains("disk on fire"));
    nothingWritten();
    // A transaction left open would swallow the writes that follow.
    EXPECT_FALSE(kvl::Transaction::IsOpen(db()));
    // Dropped so that the failures below come from the definition or the heats, not from the
    // trigger.
    Exec(db(), "DROP TRIGGER boom");

    // A type the engine does not accept fails in the same way as a database error, with code 147.
    def.tpMerge = 13;
    EXPECT_TRUE(Engine().CalcMerge({h1}, def).isEmpty());
    nothingWritten();
    // Back to a valid type, so only the heat list can be at fault: none selected, the same heat
    // twice, an unknown id.
    def.tpMerge = kvl::mtBestLap;
    for (const QStringList& heats : {QStringList{}, QStringList{h1, h1}, QStringList{"{nope}"}}) {
        EXPECT_TRUE(Engine().CalcMerge(heats, def).isEmpty());
        nothingWritten();
    }
}

} // namespace
