// Stage races: passings paired into stage laps, the stages and the summary heat ranked, the grid's
// texts, and the editing commands of the race view with the correction dialog scripted.

#include "Manager/results/StageResults.h"
#include "Manager/results/Corrections.h"
#include "Manager/results/StageCommands.h"
#include "Manager/results/StagePassings.h"
#include "Manager/results/tests/ResultsFixture.h"
#include "Manager/results/tests/StageKit.h"

#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"

#include <QSqlQuery>

using namespace kvlmanager;
using namespace kvlmanager::test;
using kvl::Exec;
using kvl::Value;
using stagekit::UsAt;

namespace {

// A row of giri as Laps() reads it. The fields stand in the order of its SELECT, because each row
// is filled by position; moving one means moving the other. giro carries the sector of a stage
// lap.
struct Lap {
    QString idx;
    int idNome = 0;
    int giro = 0;
    double tempo = 0; // seconds
    double I1 = 0;    // seconds
    qint64 usRx = 0;
    int prog = 0;
    int transp = 0;
    bool invalid = false;
};

// Gives each test two stage heats and a summary heat named "Result", plus helpers that write
// passings or laps and read back what the steps made of them.
class Stages : public ResultsTest {
protected:
    // The base fixture is set up first, since the heats are written through db(). The keys kept
    // here are what later calls name a heat by.
    void SetUp() override {
        ResultsTest::SetUp();
        s1 = stagekit::StageHeat(db(), "Stage 1", "2026-12-18T09:00:00.000");
        s2 = stagekit::StageHeat(db(), "Stage 2", "2026-12-18T10:00:00.000");
        summary = stagekit::StageHeat(db(), "Result");
    }
    // Writes one passing and returns its key, which Links() and ToSend() take. usRx is in
    // microseconds; idNome 0 stands for a passing without competitor.
    QString P(const QString& heat, int idNome, int transp, int tipo, int settore, qint64 usRx,
              bool manu = false) {
        return stagekit::Insert(db(), {heat, idNome, transp, tipo, settore, usRx, manu});
    }
    // Sorted by competitor, then transponder, then sector, so tests can address laps by index: an
    // unassigned lap (idNome 0) comes before a competitor's.
    QList<Lap> Laps(const QString& heat) {
        QSqlQuery q = Exec(db(),
                           "SELECT idx, idNome, giro, tempo, I1, usRx, prog, transp, invalid FROM "
                           "giri WHERE idBatt = :h ORDER BY idNome, transp, giro",
                           {{"h", heat}});
        QList<Lap> laps;
        while (q.next())
            laps.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(),
                         Seconds(q.value(3).toDouble()), Seconds(q.value(4).toDouble()),
                         q.value(5).toLongLong(), q.value(6).toInt(), q.value(7).toInt(),
                         q.value(8).toBool()});
        return laps;
    }
    // The keys come sorted by text, not by time, so a test has to sort its expected keys the same
    // way before comparing.
    QStringList Links(const QString& lap) {
        QSqlQuery q = Exec(db(), "SELECT idPosto FROM linkPosto WHERE idGiro = :l ORDER BY idPosto",
                           {{"l", lap}});
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // True while a passing is still due; the passings step clears it once it has dealt with the
    // passing.
    bool ToSend(const QString& idx) {
        return Value(db(), "SELECT toSend FROM posto WHERE idx = :i", {{"i", idx}}).toBool();
    }
    // A stage lap written straight, as the passings step would have.
    QString StageLap(const QString& heat, int idNome, int giro, double seconds,
                     bool invalid = false, int tipo = 0) {
        // The key is drawn before the insert so that it can be both stored and returned.
        const QString idx = Value(db(), "SELECT CURRENT_GUID()").toString();
        // The start is 09:giro:00 plus idNome microseconds, so competitors in the same sector do
        // not share a start. prog is 1 for each such lap, and no passing is linked to it.
        Exec(
            db(),
            "INSERT INTO giri (idx, prog, usRx, idBatt, idNome, tipo, giro, tempo, invalid) VALUES "
            "(:i, 1, :u, :h, :n, :t, :g, :s, :inv)",
            {{"i", idx},
             {"u", UsAt(9, giro, 0) + idNome},
             {"h", heat},
             {"n", idNome},
             {"t", tipo},
             {"g", giro},
             {"s", Days(seconds)},
             {"inv", invalid}});
        return idx;
    }
    // Runs both steps of a worker cycle in the calling thread. Pairing comes first, because the
    // results are ranked from the laps it writes.
    void Steps() {
        StageResults r(db());
        r.ProcessPassings();
        r.UpdateStageResults();
    }
    // The summary is rebuilt before the grid is read, since the grid gives no value for a summary
    // heat without rows. If that happens the expectation fails, and an empty grid goes back
    // instead of reading an empty optional.
    StageGrid Refresh() {
        StageResults r(db());
        r.BuildOverallResult(summary);
        auto grid = r.FillResultsGrid(summary, "U1", "U2");
        EXPECT_TRUE(grid.has_value());
        return grid.value_or(StageGrid{});
    }
    // The pointer goes into g and is good only as long as g lives. It is null for an unknown key,
    // so callers assert it before use. Keys are competitor ids, or the negated transponder for a
    // row without competitor.
    const StageGrid::Row* RowOf(const StageGrid& g, int key) {
        for (const StageGrid::Row& r : g.rows)
            if (r.key == key)
                return &r;
        ADD_FAILURE() << "no row " << key;
        return nullptr;
    }

    QString s1, s2, summary;
};

TEST_F(Stages, AFinishAndTheStartBeforeItMakeOneLinkedLap) {
    StageLap(s1, 99, 1, 50); // prog 1 in the heat already
    const QString start = P(s1, 7, 4711, kvl::ltStart, 2, UsAt(10, 0, 0));
    const QString finish = P(s1, 7, 4711, kvl::ltFinish, 2, UsAt(10, 0, 30, 250000));
    // The lap of competitor 99 already holds prog 1, so the new lap has to continue the heat's
    // numbering with 2.
    StageResults(db()).ProcessPassings();
    QList<Lap> laps = Laps(s1);
    ASSERT_EQ(laps.size(), 2);
    // Competitor 7 sorts before 99, so the paired lap is the first one. Its giro is 2 because both
    // passings were in sector 2, not because it is a second lap.
    const Lap& l = laps[0];
    EXPECT_EQ(l.idNome, 7);
    EXPECT_EQ(l.giro, 2);
    EXPECT_NEAR(l.tempo, 30.25, 1e-6);
    EXPECT_EQ(l.prog, 2);
    // The lap is stamped with the start's time, not the finish's: 10:00:00, and 30.25 s later the
    // finish.
    EXPECT_EQ(l.usRx, UsAt(10, 0, 0));
    QStringList both{start, finish};
    both.sort();
    EXPECT_EQ(Links(l.idx), both);
    EXPECT_FALSE(ToSend(start));
    EXPECT_FALSE(ToSend(finish));
}

TEST_F(Stages, WalksPairTheWayThePostsPassed) {
    // tempo and I1 are seconds. links holds indexes into passings, turned into keys once the
    // passings are written.
    struct Case {
        const char* name;
        QList<std::pair<int, double>> passings; // LoopType, seconds after 10:00
        double tempo, I1;                       // -1: no lap
        QList<int> links;                       // the passings the lap is linked to
    };
    using P2 = std::pair<int, double>;
    // The intermediate at 12.5 s fills I1 but is not linked: only passings 0 and 2 are. In "two
    // runs" the lap keeps 33 s although the later run, 130 - 100 = 30 s, is faster; the earlier
    // run counts, not the better one.
    const QList<Case> cases{
        {"intermediate",
         {P2{kvl::ltStart, 0}, P2{kvl::ltIntermediate, 12.5}, P2{kvl::ltFinish, 30}},
         30,
         12.5,
         {0, 2}},
        {"two finishes: the earlier",
         {P2{kvl::ltStart, 0}, P2{kvl::ltFinish, 30}, P2{kvl::ltFinish, 41}},
         30,
         0,
         {0, 1}},
        // Read newest first: 90 finishes 60, 31 finishes 0; the earlier run's time is kept.
        {"start/finish alternate",
         {P2{kvl::ltStartFinish, 0}, P2{kvl::ltStartFinish, 31}, P2{kvl::ltStartFinish, 60},
          P2{kvl::ltStartFinish, 90}},
         31,
         0,
         {0, 1}},
        {"two runs",
         {P2{kvl::ltStart, 0}, P2{kvl::ltFinish, 33}, P2{kvl::ltStart, 100},
          P2{kvl::ltFinish, 130}},
         33,
         0,
         {0, 1}},
        {"a lone start", {P2{kvl::ltStart, 0}}, -1, 0, {}},
    };
    // Each case takes a competitor of its own, from 11 upwards, because all cases share heat and
    // sector and would otherwise pair with each other's passings.
    int competitor = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++competitor;
        QStringList keys;
        // Seconds become microseconds after 10:00, so 12.5 is 12,500,000. The keys are kept in the
        // order of the passings, which links relies on.
        for (const auto& [tipo, sec] : c.passings)
            keys << P(s1, competitor, 0, tipo, 1, UsAt(10, 0, 0) + qint64(sec * 1e6));
        StageResults(db()).ProcessPassings();
        QList<Lap> laps;
        // The heat also holds the laps of the cases before, so only this competitor's are taken.
        for (const Lap& l : Laps(s1))
            if (l.idNome == competitor)
                laps << l;
        // A negative tempo stands for no lap; the case ends here because there is no laps[0] to
        // look at.
        if (c.tempo < 0) {
            EXPECT_TRUE(laps.isEmpty());
            continue;
        }
        ASSERT_EQ(laps.size(), 1);
        EXPECT_NEAR(laps[0].tempo, c.tempo, 1e-6);
        EXPECT_NEAR(laps[0].I1, c.I1, 1e-6);
        // The start and the links follow the run whose time the lap keeps.
        EXPECT_EQ(laps[0].usRx, UsAt(10, 0, 0));
        QStringList expected;
        for (int i : c.links)
            expected << keys[i];
        expected.sort();
        EXPECT_EQ(Links(laps[0].idx), expected);
    }
}

TEST_F(Stages, PassingsWithoutCompetitorPairByTransponder) {
    // Two unassigned transponders of one sector: both paired in one cycle.
    P(s1, 0, 4711, kvl::ltStart, 1, UsAt(10, 0, 0));
    P(s1, 0, 4711, kvl::ltFinish, 1, UsAt(10, 0, 40));
    P(s1, 0, 4712, kvl::ltStart, 1, UsAt(10, 0, 5));
    P(s1, 0, 4712, kvl::ltFinish, 1, UsAt(10, 0, 50));
    // The keyboard without competitor is never read.
    const QString kbd = P(s1, 0, 3, kvl::ltFinish, 1, UsAt(10, 1, 0));
    StageResults(db()).ProcessPassings();
    // With idNome 0 on both, the transponder decides the order: 4711 with 40 - 0 = 40 s, then 4712
    // with 50 - 5 = 45 s. Pairing by competitor alone would have mixed the four passings.
    const QList<Lap> laps = Laps(s1);
    ASSERT_EQ(laps.size(), 2);
    EXPECT_EQ(laps[0].idNome, 0);
    EXPECT_EQ(laps[0].transp, 4711);
    EXPECT_NEAR(laps[0].tempo, 40, 1e-6);
    EXPECT_EQ(laps[1].transp, 4712);
    EXPECT_NEAR(laps[1].tempo, 45, 1e-6);
    // It stays due, so it can still be read once somebody gives it a competitor.
    EXPECT_TRUE(ToSend(kbd));
}

// A passing that cannot make a lap must still lose its due flag; otherwise each later cycle would
// read it again.
TEST_F(Stages, BadPassingsAreReadAndMakeNoLap) {
    const QString other = data->Heat("Practice", {});
    // Each fault is tried on a finish with a start that would otherwise fit, except for the
    // missing heat. The day-off start lies 86,400,000,000 microseconds, 24 hours, too early, so
    // its finish would give a lap of more than a day.
    const QList<stagekit::Passing> bad{
        {other, 5, 0, kvl::ltStart, 1, UsAt(10, 0, 0)}, // not a stage
        {other, 5, 0, kvl::ltFinish, 1, UsAt(10, 0, 30)},
        {"{GONE}", 5, 0, kvl::ltFinish, 1, UsAt(10, 0, 30)}, // heat gone
        {s1, 5, 0, kvl::ltStart, 0, UsAt(10, 0, 0)},         // sector 0
        {s1, 5, 0, kvl::ltFinish, 0, UsAt(10, 0, 30)},
        {s1, 6, 0, kvl::ltStart, 1, 0}, // no time of day
        {s1, 6, 0, kvl::ltFinish, 1, UsAt(10, 0, 30)},
        {s1, 8, 0, kvl::ltStart, 1, UsAt(10, 0, 0) - 86400000000LL}, // a day off
        {s1, 8, 0, kvl::ltFinish, 1, UsAt(10, 0, 30)},
    };
    for (const auto& p : bad)
        stagekit::Insert(db(), p);
    StageResults(db()).ProcessPassings();
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM giri").toInt(), 0);
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM posto WHERE toSend").toInt(), 0);
}

TEST_F(Stages, TenThousandPassingsDueAtOnceAreAllPairedInOneStep) {
    // 70 x 12 x 4 makes 3360 laps. With a start, an intermediate and a finish apiece that is
    // 10,080 passings, just above the 10,000 asserted below.
    const stagekit::Event e = stagekit::WriteEvent(db(), 70, 12, 4);
    const QList<stagekit::Passing> plan = stagekit::Plan(e);
    ASSERT_GE(plan.size(), 10000);
    {
        // One transaction around all inserts spares a commit for each of them; it is committed
        // before the step reads the passings.
        kvl::Transaction tx(db());
        for (const stagekit::Passing& p : plan)
            stagekit::Insert(db(), p);
        tx.commit();
    }
    StageResults(db()).ProcessPassings();
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM posto WHERE toSend").toInt(), 0);
    // I1 above 0 shows that the intermediate was found as well. The links are two to a lap, 6720,
    // as intermediates are not linked.
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM giri WHERE I1 > 0").toInt(), 70 * 12 * 4);
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM linkPosto").toInt(), 70 * 12 * 4 * 2);
}

TEST_F(Stages, AWalkedAgainLapKeepsItsCorrectionAndIsValidAgain) {
    P(s1, 7, 0, kvl::ltStart, 1, UsAt(10, 0, 0));
    const QString finish = P(s1, 7, 0, kvl::ltFinish, 1, UsAt(10, 0, 30));
    StageResults(db()).ProcessPassings();
    // value(0) gives an empty Lap if nothing was paired, so a failed first step shows in the
    // expectations below and not as a crash.
    const QString lap = Laps(s1).value(0).idx;
    Corrections(db()).CorrectLap(lap, Days(1), "late");
    Exec(db(), "UPDATE giri SET invalid = TRUE WHERE idx = :i", {{"i", lap}});
    // Only the finish is made due again. The step has to find its start among the passings already
    // read, and come back to the same lap instead of adding a second one.
    Exec(db(), "UPDATE posto SET toSend = TRUE WHERE idx = :i", {{"i", finish}});
    StageResults(db()).ProcessPassings();
    const QList<Lap> laps = Laps(s1);
    ASSERT_EQ(laps.size(), 1);
    // The passings give 30 s again and the stored correction of 1 s is added once: 31, neither 30
    // (correction lost) nor 32 (added twice).
    EXPECT_NEAR(laps[0].tempo, 31, 1e-6);
    EXPECT_FALSE(laps[0].invalid);
    // Still two links: pairing again must not pile up a second pair for the same lap.
    EXPECT_EQ(Links(lap).size(), 2);
}

TEST_F(Stages, AnOlderDatabaseGetsTheIndexOfTheDuePassings) {
    // Dropping the index leaves a database that differs from the schema script in this one thing,
    // so the comparison must give exactly one statement.
    Exec(db(), "DROP INDEX posto_toSend");
    const QStringList statements = kvl::CompareWithScript(
        db(), kvl::ReadScriptFile(kvl::Paths::dataDir() + "/" + kvl::SchemaScriptName()));
    ASSERT_EQ(statements.size(), 1);
    EXPECT_TRUE(statements[0].contains("posto_toSend")) << statements[0].toStdString();
    // The step finds its passings through it, never by reading the whole table.
    kvl::ExecStatements(db(), statements);
    // SQLite puts the readable text of a plan step into the fourth column, and names the index
    // there when it uses one.
    QSqlQuery plan = Exec(db(), "EXPLAIN QUERY PLAN SELECT idx FROM posto WHERE toSend = 1");
    QString detail;
    while (plan.next())
        detail += plan.value(3).toString();
    EXPECT_TRUE(detail.contains("posto_toSend")) << detail.toStdString();
}

TEST(StageRanking, EveryRowItsOwnPlaceGapsInTimeOrLaps) {
    // The rows are handed over already in rank order, more laps first and then less time; the
    // places follow that order.
    QList<StageStanding> rows{
        {1, 4, Days(120.5)}, {3, 4, Days(125)}, {2, 3, Days(99)}, {4, 3, Days(99)}};
    RankStandings(rows);
    EXPECT_EQ(rows[0].posiz, 1);
    EXPECT_EQ(rows[3].posiz, 4);
    EXPECT_EQ(rows[0].gap, 0);
    // gap is measured to the row ahead and primo to the first row. Between equal lap counts both
    // are times in days: 125 - 120.5 = 4.5 s.
    EXPECT_NEAR(Seconds(rows[1].gap), 4.5, 1e-6);
    EXPECT_NEAR(Seconds(rows[1].primo), 4.5, 1e-6);
    // With fewer laps than the row ahead the same field holds a lap count, 4 - 3 = 1, and not a
    // day. Whoever reads gap has to compare the laps to know which of the two it is.
    EXPECT_EQ(rows[2].gap, 1);
    EXPECT_EQ(rows[2].primo, 1);
    // Competitor 4 ties with 2, so the gap to the row ahead is 0, yet it still takes place 4 of
    // its own and stays one lap behind the first.
    EXPECT_EQ(rows[3].gap, 0); // equal laps and time
    EXPECT_EQ(rows[3].primo, 1);
}

TEST_F(Stages, StagesAndTheSummaryAreRankedFromValidStageLaps) {
    const int a = stagekit::Competitor(db(), "Alfa", "A", "1", 1001);
    const int b = stagekit::Competitor(db(), "Bravo", "B", "2", 1002);
    const int c = stagekit::Competitor(db(), "Charlie", "C", "3", 1003);
    // These starts remain unpaired, because this test never runs the passings step; the laps below
    // are written directly.
    for (int id : {a, b, c})
        P(s1, id, 1000 + id, kvl::ltStart, 2, UsAt(8, 0, id));
    // A 4 laps 120.500, C 4 laps 125.000, B 3 laps; an invalid lap and a correction row that no
    // total may count.
    StageLap(s1, a, 1, 30);
    StageLap(s1, a, 2, 30.5);
    StageLap(s2, a, 1, 30);
    StageLap(s2, a, 2, 30);
    StageLap(s1, c, 1, 31);
    StageLap(s1, c, 2, 31);
    StageLap(s2, c, 1, 31.5);
    StageLap(s2, c, 2, 31.5);
    // B's valid laps add up to 60 s, the shortest total of the three, but three laps rank behind
    // four whatever the time.
    StageLap(s1, b, 1, 20);
    StageLap(s1, b, 2, 20);
    StageLap(s2, b, 1, 20);
    StageLap(s2, b, 2, 1, true);
    StageLap(s2, b, 3, 5, false, kvl::lkCorrection);

    // A row for a competitor who drove nothing acts as a marker: the stage update must leave it,
    // while the later rebuild of the summary removes it and leaves three rows.
    Exec(db(), "INSERT INTO gara (idBatt, idNome, posiz, giri, tempo) VALUES (:h, 77, 1, 9, 1)",
         {{"h", summary}});
    StageResults(db()).UpdateStageResults();
    // A worker's cycle leaves the summary alone.
    EXPECT_EQ(
        Value(db(), "SELECT giri FROM gara WHERE idBatt = :h AND idNome = 77", {{"h", summary}})
            .toInt(),
        9);
    // B has one countable lap in Stage 2: the 1 s lap is invalid and the 5 s row is a correction.
    EXPECT_EQ(data->Get(s2, b).giri, 1);
    EXPECT_NEAR(data->Get(s2, b).tempo, 20, 1e-6);
    // A has 60 s and C 63 s on two laps each; B follows with one lap.
    EXPECT_EQ(data->Order(s2), (QList<int>{a, c, b}));

    const StageGrid g = Refresh();
    ASSERT_EQ(g.rows.size(), 3);
    EXPECT_EQ(g.rows[0].key, a);
    EXPECT_EQ(g.rows[1].key, c);
    EXPECT_EQ(g.rows[2].key, b);
    // Lap counts are padded to three characters, so the leading blanks are part of the expected
    // text.
    EXPECT_EQ(g.rows[0].cells[6], "  4");
    EXPECT_EQ(g.rows[0].cells[7], "2:00.500");
    EXPECT_EQ(g.rows[0].cells[12], "Lead");
    // The column reads gap to the row ahead, then gap to the first. For C both are 4.5 s because A
    // is the row ahead and also the first; B is one lap behind each of them.
    EXPECT_EQ(g.rows[1].cells[12], "04.500 / 04.500");
    EXPECT_EQ(g.rows[2].cells[12], "Lp  1 / Lp  1");
    EXPECT_EQ(g.rows[2].cells[6], "  3");
    // The invalid lap is struck through in its cell.
    EXPECT_EQ(g.rows[2].cells[13 + 1 * 2 + 1],
              "<P align=\"center\"><FONT color=\"clGray\"><S>01.000</S></FONT></P>");
    EXPECT_EQ(g.columnCount(), 13 + 2 * 2);
}

TEST_F(Stages, EqualLapsAndTimeKeepTheGridOrder) {
    const int a = stagekit::Competitor(db(), "Alfa", "", "", 0);
    const int b = stagekit::Competitor(db(), "Bravo", "", "", 0);
    // Bravo is created second but stands first on the grid, so the expected order cannot come from
    // the order of creation.
    Exec(db(), "INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES (:h, :b, 1), (:h, :a, 2)",
         {{"h", s1}, {"a", a}, {"b", b}});
    StageLap(s1, a, 1, 30);
    StageLap(s1, b, 1, 30);
    StageResults(db()).UpdateStageResults();
    EXPECT_EQ(data->Order(s1), (QList<int>{b, a}));
    EXPECT_EQ(data->Get(s1, a).gap, 0);
}

// Sector 1 gives Alfa a 30 s lap. The finish in sector 2 has no start and so makes no lap, but it
// still shows in its cell and still makes the grid two sectors wide.
TEST_F(Stages, TheGridShowsWaitingPassingsTransponderRowsAndCorrections) {
    const int a = stagekit::Competitor(db(), "Alfa", "A", "  12", 1001);
    P(s1, a, 1001, kvl::ltStart, 1, UsAt(10, 0, 0));
    P(s1, a, 1001, kvl::ltFinish, 1, UsAt(10, 0, 30));
    P(s1, a, 1001, kvl::ltFinish, 2, UsAt(10, 0, 30));
    P(s1, 0, 4711, kvl::ltStart, 1, UsAt(10, 1, 0));
    P(s1, 0, 4711, kvl::ltFinish, 1, UsAt(10, 1, 40));
    Steps();
    // The summary is built once before the correction is inserted, so the rebuild in Refresh()
    // also has to keep the correction row.
    StageResults(db()).BuildOverallResult(summary);
    Exec(db(),
         "INSERT INTO giri (prog, idBatt, idNome, tipo, giro, tempo, nota) VALUES (0, :h, :n, 30, "
         "1, :t, 'late')",
         {{"h", summary}, {"n", a}, {"t", Days(10)}});
    const StageGrid g = Refresh();
    ASSERT_EQ(g.maxSectors, 2);
    const StageGrid::Row* ra = RowOf(g, a);
    ASSERT_TRUE(ra);
    // The start number is stored with leading blanks and shown without them.
    EXPECT_EQ(ra->cells[4], "12");
    // One driven lap and one from the correction make 2; 30 s and the corrected 10 s make 40.
    EXPECT_EQ(ra->cells[6], "  2");
    EXPECT_EQ(ra->cells[7], "40.000");
    // The comment on a corrected total holds the correction's own value and, on the next line, its
    // note, so the user can tell it from what was driven.
    EXPECT_EQ(ra->comments[6], "1\nlate");
    EXPECT_EQ(ra->comments[7], "10.000\nlate");
    EXPECT_EQ(ra->cells[13], "30.000");
    EXPECT_EQ(ra->cells[14], "<P align=\"left\"><FONT color=\"clGreen\">F 10:00:30</FONT></P>");
    EXPECT_FALSE(ra->cellKeys[1].isEmpty());
    // The row of a transponder without competitor has the negated transponder as key, which keeps
    // it apart from competitor ids.
    const StageGrid::Row* rt = RowOf(g, -4711);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->cells[5], "[4711]");
    EXPECT_EQ(rt->cells[13], "40.000");
    // The copy into the summary heat holds the competitor's own lap only.
    EXPECT_EQ(
        Value(db(), "SELECT COUNT(*) FROM giri WHERE idBatt = :h AND tipo = 0", {{"h", summary}})
            .toInt(),
        1);

    // A summary heat without rows keeps what the grid showed.
    Exec(db(), "DELETE FROM gara WHERE idBatt = :h", {{"h", summary}});
    EXPECT_FALSE(StageResults(db()).FillResultsGrid(summary, "", "").has_value());
}

// --- the commands ---

struct ScriptedGT : CorrectionDialog {
    // Plays the user: it may change the dialog's fields and returns the button. The default
    // confirms without changing anything.
    std::function<int(ScriptedGT&)> answer = [](ScriptedGT&) { return mrOk; };
    QStringList modes;
    double presetTempo = 0;
    int presetGiri = 0;
    // All dialog modes end here. The presets are copied before the answer runs, because the answer
    // overwrites the same fields the command filled in.
    int run(const char* mode) {
        modes << QLatin1String(mode);
        presetTempo = tempo;
        presetGiri = giri;
        return answer(*this);
    }
    int ShowTimeLaps(const QString&, const QString&) override { return run("TimeLaps"); }
    int ShowPoints(const QString&, const QString&) override { return run("Points"); }
    int ShowPositions(const QString&, const QString&) override { return run("Positions"); }
    int ShowTime(const QString&, const QString&) override { return run("Time"); }
    int ShowDriver(const QString&, const QString&) override { return run("Driver"); }
    int ShowTranspDriver(const QString&, int) override { return run("TranspDriver"); }
    int ShowAddPassing(const QString&) override { return run("AddPassing"); }
};

// Starts each test with Alfa's 30 s lap in Stage 1, sector 1, and a grid showing it. Questions,
// warnings and errors are collected in lists instead of being shown.
class StageEdits : public Stages {
protected:
    void SetUp() override {
        Stages::SetUp();
        // The last argument stands in for the worker: it runs both steps at once, so a test sees
        // the result as soon as the command returns.
        commands = std::make_unique<StageCommands>(
            [this] { return db(); }, gt,
            StageCommands::Prompts{[this](const QString& q) {
                                       asked << q;
                                       return yes;
                                   },
                                   [this](const QString& w) { warned << w; },
                                   [this](const QString& e) { errors << e; }},
            [this] {
                ++steps;
                Steps();
            });
        a = stagekit::Competitor(db(), "Alfa", "A", "1", 1001);
        P(s1, a, 1001, kvl::ltStart, 1, UsAt(10, 0, 0));
        P(s1, a, 1001, kvl::ltFinish, 1, UsAt(10, 0, 30));
        Steps();
        // grid is a snapshot. A test has to refresh it after a command before it takes another
        // cell from it, or the cell shows the old state.
        grid = Refresh();
    }
    // Finds the row by key, since ranking can move rows. CellOf takes the row number one higher
    // than the index in rows.
    StageCommands::Cell Cell(int key, int column) {
        for (int r = 0; r < grid.rows.size(); ++r)
            if (grid.rows[r].key == key)
                return StageCommands::CellOf(grid, r + 1, column);
        ADD_FAILURE() << "no row " << key;
        return {};
    }
    double LapSeconds(const QString& idx) {
        return Seconds(
            Value(db(), "SELECT tempo FROM giri WHERE idx = :i", {{"i", idx}}).toDouble());
    }

    // Declared before commands, so it is destroyed after them.
    ScriptedGT gt;
    std::unique_ptr<StageCommands> commands;
    // The answer given to each question; the text of the question goes to asked.
    bool yes = true;
    QStringList asked, warned, errors;
    int steps = 0;
    int a = 0;
    StageGrid grid;
};

TEST_F(StageEdits, TimeCorrectionsReplaceTheLastAndRefuseANegativeLap) {
    const StageCommands::Cell cell = Cell(a, 13);
    ASSERT_FALSE(cell.cellKey.isEmpty());
    Corrections(db()).CorrectLap(cell.cellKey, Days(1), QString()); // 30 s with +1 s: 31 s
    // The stored time is set to 30 s with the 1 s correction still in place, which leaves 29 s as
    // driven. The new correction of 2 s replaces the old one: 30 - 1 + 2 = 31, where adding it on
    // top would give 32.
    Exec(db(), "UPDATE giri SET tempo = :t WHERE idx = :i", {{"t", Days(30)}, {"i", cell.cellKey}});
    gt.answer = [](ScriptedGT& d) {
        d.tempo = Days(2);
        return CorrectionDialog::mrOk;
    };
    EXPECT_TRUE(commands->ACT_corrTExecute(cell));
    // The dialog opens with the correction in force, 1 s, and not with the lap's time.
    EXPECT_NEAR(Seconds(gt.presetTempo), 1, 1e-6);
    EXPECT_NEAR(LapSeconds(cell.cellKey), 31, 1e-6);
    gt.answer = [](ScriptedGT& d) {
        // 29 s driven and -31 s give -2 s, so the command refuses with an error and the lap keeps
        // its 31 s.
        d.tempo = Days(-31);
        return CorrectionDialog::mrOk;
    };
    EXPECT_FALSE(commands->ACT_corrTExecute(cell));
    EXPECT_EQ(errors, QStringList{qtTrId("gara.IDS06")});
    EXPECT_NEAR(LapSeconds(cell.cellKey), 31, 1e-6);
}

TEST_F(StageEdits, TotalsCorrectionsAreOneRowAndNeverNegative) {
    // Column 6 is the lap total.
    const StageCommands::Cell cell = Cell(a, 6);
    gt.answer = [](ScriptedGT& d) {
        d.giri = -2;
        return CorrectionDialog::mrOk;
    };
    EXPECT_FALSE(commands->ACT_giriTempoExecute(summary, cell)); // 1 lap - 2
    EXPECT_EQ(errors.size(), 1);
    gt.answer = [](ScriptedGT& d) {
        d.giri = 1;
        d.tempo = Days(10);
        d.nota = "x";
        return CorrectionDialog::mrOk;
    };
    EXPECT_TRUE(commands->ACT_giriTempoExecute(summary, cell));
    grid = Refresh();
    // The same answer is confirmed a second time. The dialog is preset with the existing
    // correction, and the one row is replaced, so the count stays at 1.
    EXPECT_TRUE(commands->ACT_giriTempoExecute(summary, Cell(a, 6)));
    EXPECT_EQ(gt.presetGiri, 1);
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM giri WHERE tipo = 30").toInt(), 1);
    // -2 laps on 2 laps of which one is the old correction: 1 - 2 < 0.
    gt.answer = [](ScriptedGT& d) {
        d.giri = -2;
        return CorrectionDialog::mrOk;
    };
    grid = Refresh();
    EXPECT_FALSE(commands->ACT_giriTempoExecute(summary, Cell(a, 6)));
    // Another competitor's correction is not a's.
    Exec(db(),
         "INSERT INTO giri (prog, idBatt, idNome, tipo, giro, transp) VALUES (0, :h, 55, 30, 7, 0)",
         {{"h", summary}});
    // The row for 55 carries 7 laps in the same heat; any result but 1 would mean it had been
    // mixed in.
    EXPECT_EQ(StageResults(db()).CorrPilota(summary, a, 0).giri, 1);
}

TEST_F(StageEdits, AssigningATransponderRowTouchesStageHeatsOnly) {
    const int c12 = stagekit::Competitor(db(), "Dodici", "D", "12", 0);
    const QString practice = data->Heat("Practice", {});
    P(s2, 0, 4711, kvl::ltStart, 1, UsAt(11, 0, 0));
    P(s2, 0, 4711, kvl::ltFinish, 1, UsAt(11, 0, 33));
    // The same transponder in a heat that is not a stage; it must keep idNome 0 when the row is
    // assigned.
    const QString foreign = P(practice, 0, 4711, kvl::ltFinish, 1, UsAt(11, 0, 33));
    Steps();
    grid = Refresh();
    gt.answer = [c12](ScriptedGT& d) {
        d.idNome = c12;
        return CorrectionDialog::mrOk;
    };
    // Dodici has no row yet, so the assignment goes through without a question, and the lap
    // already paired in Stage 2 moves to him too.
    EXPECT_TRUE(commands->ACT_assegnaExecute(summary, Cell(-4711, 5)));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Laps(s2).value(0).idNome, c12);
    EXPECT_EQ(Value(db(), "SELECT idNome FROM posto WHERE idx = :i", {{"i", foreign}}).toInt(), 0);
    // A competitor who has a row of his own already.
    P(s2, 0, 4712, kvl::ltStart, 1, UsAt(11, 0, 0));
    P(s2, 0, 4712, kvl::ltFinish, 1, UsAt(11, 0, 35));
    Steps();
    grid = Refresh();
    // The script picks Dodici again, who now has the row taken over from 4711, so the command
    // warns and changes nothing.
    EXPECT_FALSE(commands->ACT_assegnaExecute(summary, Cell(-4712, 5)));
    EXPECT_EQ(warned, QStringList{qtTrId("gara.IDS04")});
}

TEST_F(StageEdits, ManualLapsGoToTheClickedSectorAndOnlyThoseAreDeleted) {
    // Sector 2 exists through a waiting passing of another competitor.
    P(s1, 0, 4711, kvl::ltFinish, 2, UsAt(11, 0, 0));
    Steps();
    grid = Refresh();
    // The column worked out below holds only for two sectors per stage, so the test stops here if
    // the grid has another width.
    ASSERT_EQ(grid.maxSectors, 2);
    gt.answer = [](ScriptedGT& d) {
        d.tempo = Days(44);
        d.nota = "hand";
        return CorrectionDialog::mrOk;
    };
    // 13 fixed columns, one stage of 2 sectors skipped, second sector: column 16, an empty cell in
    // Stage 2. The new lap takes its heat and sector from the cell.
    const int s2sector2 = 13 + 1 * 2 + 1;
    EXPECT_TRUE(commands->ACT_addLapExecute(Cell(a, s2sector2)));
    grid = Refresh();
    EXPECT_EQ(Cell(a, s2sector2).text, "44.000");
    EXPECT_EQ(grid.rows[0].cells[6], "  2");
    // Column 13 holds the lap paired from passings. It is refused with an error; the lap entered
    // by hand is deleted two lines on.
    EXPECT_FALSE(commands->ACT_delGiroExecute(Cell(a, 13)));
    EXPECT_EQ(errors, QStringList{qtTrId("gara.IDS10")});
    EXPECT_TRUE(commands->ACT_delGiroExecute(Cell(a, s2sector2)));
    EXPECT_EQ(Laps(s2).size(), 0);
}

TEST_F(StageEdits, InvalidatingALapTwiceRestoresIt) {
    EXPECT_TRUE(commands->ACT_invalidExecute(Cell(a, 13)));
    grid = Refresh();
    // With no valid lap left the total is an empty text, not a padded 0, while the lap itself
    // stays in its cell, struck through.
    EXPECT_EQ(grid.rows[0].cells[6], "");
    EXPECT_TRUE(grid.rows[0].cells[13].contains("<S>"));
    EXPECT_TRUE(commands->ACT_invalidExecute(Cell(a, 13)));
    grid = Refresh();
    EXPECT_EQ(grid.rows[0].cells[6], "  1");
}

// Two hand-entered keyboard passings make a 20 s lap, with a transponder passing between them that
// is not manual. The commands treat the two kinds differently when given them together.
TEST_F(StageEdits, PassingCommands) {
    const QString k1 = P(s2, a, 3, kvl::ltStart, 1, UsAt(11, 0, 0), true);
    const QString k2 = P(s2, a, 3, kvl::ltFinish, 1, UsAt(11, 0, 20), true);
    const QString normal = P(s2, a, 1001, kvl::ltIntermediate, 1, UsAt(11, 0, 10));
    Steps();
    ASSERT_EQ(Laps(s2).size(), 1);
    // Three at once: one question, each toggled, and back.
    EXPECT_TRUE(commands->ACT_invalidPostoExecute({k1, k2, normal}));
    EXPECT_EQ(asked, QStringList{qtTrId("gara.IDS13A")});
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM posto WHERE invalid").toInt(), 3);
    EXPECT_TRUE(commands->ACT_invalidPostoExecute({k1, k2, normal}));
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM posto WHERE invalid").toInt(), 0);
    // The keyboard passing leaves its competitor; a transponder passing keeps it.
    asked.clear();
    EXPECT_TRUE(commands->ACT_assDisPostoExecute({k2}));
    // The question names the competitor the passing would leave.
    EXPECT_EQ(asked, QStringList{qtTrId("gara.IDS15") + "\nAlfa A"});
    EXPECT_EQ(Value(db(), "SELECT idNome FROM posto WHERE idx = :i", {{"i", k2}}).toInt(), 0);
    EXPECT_TRUE(ToSend(k2)); // the keyboard without competitor waits
    EXPECT_FALSE(commands->ACT_assDisPostoExecute({normal}));
    // Two manual and one normal: the manual ones go, with the lap made from them.
    EXPECT_TRUE(commands->ACT_delPassoExecute({k1, k2, normal}));
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM posto WHERE idBatt = :h", {{"h", s2}}).toInt(), 1);
    EXPECT_EQ(Laps(s2).size(), 0);
    // Counts links whose lap no longer exists; deleting the lap has to take its links along.
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM linkPosto l WHERE NOT EXISTS (SELECT 1 FROM giri "
                          "WHERE idx = l.idGiro)")
                  .toInt(),
              0);
}

TEST_F(StageEdits, AnInsertedPassingIsDatedFromTheHeatsPassings) {
    gt.answer = [this](ScriptedGT& d) {
        // The dialog gives a time of day only, as a fraction of a day: 10 x 3600 + 30 s is
        // 10:00:30. The date has to come from the passings Stage 1 already has.
        d.tempo = Days(10 * 3600 + 30);
        d.idNome = a;
        d.tipoPosto = kvl::ltFinish;
        d.idBatt = s1;
        d.settore = 2;
        return CorrectionDialog::mrOk;
    };
    EXPECT_TRUE(commands->ACT_addPostoExecute());
    // The fixture's own passings are in sector 1 and not manual, so this finds just the inserted
    // one.
    const qint64 us = Value(db(), "SELECT usRx FROM posto WHERE manu AND settore = 2").toLongLong();
    EXPECT_EQ(us, UsAt(10, 0, 30));
    EXPECT_EQ(StagePassings::TimeText(us), "10:00:30.000");
    gt.answer = [](ScriptedGT& d) {
        // An idNome of -1 is refused with an error.
        d.idNome = -1;
        return CorrectionDialog::mrOk;
    };
    EXPECT_FALSE(commands->ACT_addPostoExecute());
    EXPECT_EQ(errors, QStringList{qtTrId("gara.IDS16")});
}

TEST(StagePassingsTexts, TransponderAndSignalTexts) {
    EXPECT_EQ(StagePassings::TranspText(1), "FC1");
    EXPECT_EQ(StagePassings::TranspText(2), "FC2");
    EXPECT_EQ(StagePassings::TranspText(3), "KBD");
    EXPECT_EQ(StagePassings::TranspText(0), "");
    EXPECT_EQ(StagePassings::TranspText(4711), "4711");
    EXPECT_EQ(StagePassings::HitsText(0, 0), "");
    EXPECT_EQ(StagePassings::HitsText(5, 0), "5");
    EXPECT_EQ(StagePassings::HitsText(5, 40), "5 / 40");
    // Two type names, and the bounds for colouring the hits. Only the first two bounds matter
    // here: 5 is below 10 and gives red, 15 is below 20 and gives yellow, 30 passes both and gets
    // no colour.
    StagePassings page({"Start", "Finish"}, {10, 20, 50, 90});
    PassingRow r;
    r.transp = 4711;
    r.hits = 5;
    EXPECT_EQ(page.Look(r, 0, StagePassings::colHS, false).background, QColor(Qt::red));
    r.hits = 15;
    EXPECT_EQ(page.Look(r, 0, StagePassings::colHS, false).background, QColor(Qt::yellow));
    r.hits = 30;
    EXPECT_FALSE(page.Look(r, 0, StagePassings::colHS, false).background.isValid());
    // The hits are still 30, so no signal colour applies and the second row shows a background of
    // its own.
    EXPECT_EQ(page.Look(r, 1, StagePassings::colHS, false).background, QColor(30, 30, 30));
    r.manu = true;
    EXPECT_EQ(page.Look(r, 0, StagePassings::colGiro, false).text, QColor(Qt::yellow));
    // The passing is still manual, yet its text is now grey and no longer yellow: the look of an
    // invalid passing wins.
    r.invalid = true;
    EXPECT_EQ(page.Look(r, 0, StagePassings::colGiro, true).text, QColor(83, 83, 83));
    EXPECT_TRUE(page.Look(r, 0, StagePassings::colGiro, true).struck);
    // Type 7 lies outside the two names given above, and the text is empty instead of an index
    // past the end of the list.
    r.tipo = 7;
    EXPECT_EQ(page.Text(r, StagePassings::colTipo), "");
}

} // namespace
