// The results tool on a database timed by the replay harness, run as its own process.

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/db/Script.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

using namespace kvltime;

// Runs the results program as a child process and checks its exit codes, its printed tables and
// the rows it leaves behind. The fixture prepares two heats with the same three drivers, one timed
// and one without passings, and each test starts from that state. Test and program meet just in
// the database: the tests arrange data with SQL, run a command and query again. PrintTo stands in
// QString's own namespace, where googletest finds it, so failed comparisons show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
    // The classification lines after the header, split into columns.
    QList<QStringList> rows() const {
        // Lines ahead of the header are passed over, such as the "Combined heat" line of a merge.
        // Empty columns within a line are kept, so the indexes hold: 3 name, 4 laps, 5 time, 8
        // difference to the first, 10 points, 12 print text.
        QList<QStringList> r;
        bool header = false;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith("pos\t"))
                header = true;
            else if (header)
                r.append(line.split(u'\t'));
        }
        return r;
    }
};

Result Results(const QStringList& args) {
    QProcess p;
    // The arguments go over as a list without a shell, so "Final A" arrives as one argument and ""
    // as an empty one.
    p.start(QStringLiteral(RESULTS_PATH), args);
    // A program that doesn't start or takes longer than 30 seconds fails the test here, but the
    // function still returns what it has.
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Passing times are in microseconds; this is one second.
constexpr int64_t kSec = 1000000;

class ResultsTool : public ::testing::Test {
protected:
    void SetUp() override {
        base = OpenReplayDatabase(); // the suite's database in this test's KORVALIN_HOME
        RaceReplay race(base.db);
        // Gives Driver A, B and C with numbers 1 to 3 and transponders 101 to 103; ids[2] is
        // Driver C.
        for (int i = 0; i < 3; ++i)
            ids << race.AddCompetitor("Driver", QString(QChar('A' + i)), QString::number(i + 1),
                                      {101 + i});
        HeatParams spec;
        spec.descriz = "Final A";
        final = race.PrepareHeat(spec, ids);
        ASSERT_TRUE(race.Load(final, 0));
        // The race starts at second 1, so a total is the last passing minus 1: A has 181 - 1 = 180
        // s and B 185 - 1 = 184 s. C's last passing, at 125 s, completes two laps.
        race.Flag(kvl::lkGreenFlag, 1 * kSec);
        // A: three laps of 60 s; B: three laps, 184 s; C: two laps.
        for (const auto& [t, s] : QList<std::pair<int, double>>{{101, 61},
                                                                {102, 62},
                                                                {103, 63},
                                                                {101, 121},
                                                                {102, 123},
                                                                {103, 125},
                                                                {101, 181},
                                                                {102, 185}})
            race.Passing(1, 0, t, int64_t(s * kSec));
        // This heat gets no flag and no passings, which gives the tests a heat without results.
        spec.descriz = "Final B";
        finalB = race.PrepareHeat(spec, ids);
    }
    void TearDown() override {
        // The copy of the connection is let go before the session is, so no handle is still open
        // on it when the session closes.
        base.db = QSqlDatabase();
        base.session.reset();
    }

    ReplayDatabase base;
    QList<int> ids;
    QString final, finalB;
};

TEST_F(ResultsTool, RecalculatesShowsAndMergesATimedHeat) {
    // Recalculated by description and shown by id, so both ways to name a heat are used. The order
    // matters, because show just reads what recalc stored.
    const Result recalc = Results({"recalc", "Final A"});
    ASSERT_EQ(recalc.code, 0) << recalc.err.toStdString();
    const Result show = Results({"show", final});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QList<QStringList> rows = show.rows();
    // An assertion that stops the test, because the rows are indexed directly below.
    ASSERT_EQ(rows.size(), 3) << show.out.toStdString();
    QStringList names, laps;
    for (const QStringList& r : rows) {
        names << r.value(3);
        laps << r.value(4);
    }
    EXPECT_EQ(names, (QStringList{"Driver A", "Driver B", "Driver C"}));
    EXPECT_EQ(laps, (QStringList{"3", "3", "2"}));
    // A's 180 s print as 3:00.000, B is 184 - 180 = 4 s behind, and C with two laps against three
    // is one lap down.
    EXPECT_EQ(rows[0].value(5), "3:00.000");
    EXPECT_EQ(rows[1].value(8), "04.000");
    EXPECT_EQ(rows[2].value(8), "1L");

    // Final B has no results yet: the merge recalculates it first (nobody has laps there).
    const Result merge = Results({"merge", "4", "Final A", finalB, "--description", "Sum"});
    ASSERT_EQ(merge.code, 0) << merge.err.toStdString();
    EXPECT_TRUE(merge.out.contains("Sum"));
    EXPECT_EQ(merge.rows().size(), 3);
    // The three laps and 180 s are those of Final A; Final B adds nothing to the sum.
    EXPECT_EQ(merge.rows().value(0).value(12), "3# 3:00.000");
    // One row for each driver shows that the merge stored results for Final B and didn't just read
    // it.
    EXPECT_EQ(
        kvl::Value(base.db, "SELECT COUNT(*) FROM gara WHERE idBatt = :b", {{"b", finalB}}).toInt(),
        3);
}

TEST_F(ResultsTool, MergesByPointsWithRulesAndRefusesAColumnThatIsNone) {
    kvl::Exec(base.db, "INSERT INTO impostaPuntiT (idx, descriz) VALUES ('{S}', 'Kart cup')");
    // Ten, six and four points for the first three places.
    kvl::Exec(base.db, "INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES ('{S}', 1, 10), "
                       "('{S}', 2, 6), ('{S}', 3, 4)");
    // Puts A and B in class X and C alone in class Y, so that C can win a class although last
    // overall.
    kvl::Exec(base.db, "UPDATE nomi SET classe = CASE WHEN idx = :c THEN 'Y' ELSE 'X' END",
              {{"c", ids[2]}});
    const Result scales = Results({"scales"});
    ASSERT_EQ(scales.code, 0) << scales.err.toStdString();
    EXPECT_TRUE(scales.out.contains("{S}\tKart cup\tno\t10, 6, 4")) << scales.out.toStdString();

    // Per class in each heat: A and C win theirs (nobody has laps in Final B: grid order).
    const Result merge = Results({"merge", "7", "Final A", "Final B", "--rule", "classe:Kart cup",
                                  "--split", "1", "--description", "Cup"});
    ASSERT_EQ(merge.code, 0) << merge.err.toStdString();
    QStringList names, points;
    for (const QStringList& r : merge.rows()) {
        names << r.value(3);
        points << r.value(10);
    }
    // In each heat A gets 10 and B 6 in class X, and C gets 10 as the first of class Y. Over two
    // heats that makes 20, 12 and 20. A and C also have the same points in the last heat, so the
    // tie rule leaves them level and A stays in front.
    EXPECT_EQ(names, (QStringList{"Driver A", "Driver C", "Driver B"}));
    EXPECT_EQ(points, (QStringList{"20", "20", "12"}));

    const int heats = kvl::Value(base.db, "SELECT COUNT(*) FROM batt").toInt();
    // A marker value: a refused merge that still rewrote points would leave rows that differ from
    // 5.
    kvl::Exec(base.db, "UPDATE gara SET punti = 5");
    // Neither text is a competitor column, and the second would change the statement if it were
    // pasted into it. Both have to end with error 148, with no heat added and no points touched.
    for (const char* column : {"nonsense", "idx) FROM nomi; --"}) {
        const Result bad = Results({"merge", "7", "Final A", "--rule", QString(column) + ":{S}"});
        EXPECT_EQ(bad.code, 1);
        EXPECT_TRUE(bad.err.contains("148")) << bad.err.toStdString();
    }
    EXPECT_EQ(kvl::Value(base.db, "SELECT COUNT(*) FROM batt").toInt(), heats);
    EXPECT_EQ(kvl::Value(base.db, "SELECT COUNT(*) FROM gara WHERE punti <> 5").toInt(), 0);
}

TEST_F(ResultsTool, BadArgumentsExit2AndUnknownHeats1) {
    // Each list breaks one rule of the command line, for example type 13 where 12 is the highest,
    // --split2 4 where 3 is, or an option of merge given to recalc. The usage text has to come
    // with the error.
    for (const QStringList& args : {QStringList{},
                                    {"recalc"},
                                    {"show", "a", "b"},
                                    {"merge", "13", "Final A"},
                                    {"merge", "2", "Final A", "--count", "x"},
                                    {"merge", "2"},
                                    {"frobnicate", "x"},
                                    {"recalc", "Final A", "--option"},
                                    {"--config"},
                                    {"merge", "7", "Final A", "--split2", "4"},
                                    {"merge", "7", "Final A", "--rule", ""},
                                    {"scales", "x"}}) {
        const Result r = Results(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Usage:")) << args.join(' ').toStdString();
    }
    // These are well formed, so they get past the usage checks and fail at the lookup. In the last
    // one a known heat stands before the unknown one.
    for (const QStringList& args : {QStringList{"show", "Nope"},
                                    {"recalc", "{00000000-0000-0000-0000-000000000001}"},
                                    {"merge", "1", "Final A", "Nope"}}) {
        const Result r = Results(args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("No heat")) << r.err.toStdString();
    }
    // Gives both heats the same description, so the name no longer decides and the message has to
    // offer the ids.
    kvl::Exec(base.db, "UPDATE batt SET descriz = 'Final A'");
    const Result twice = Results({"show", "Final A"});
    EXPECT_EQ(twice.code, 1);
    EXPECT_TRUE(twice.err.contains(final)) << twice.err.toStdString();
}

} // namespace
