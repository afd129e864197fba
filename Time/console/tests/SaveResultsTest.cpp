// Saving the results: the qualification rule as a table of cases, the gara rows replaced whole,
// and ending a running race with its end time and automatic backup.

#include "ConsoleFixture.h"

#include "Time/console/control/QualifyingRule.h"

#include "Common/db/Backup.h"
#include "Common/db/Session.h"

#include <cmath>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Checks how a finished heat is turned into results, in two layers. The first tests call
// ApplyQualifyingRule directly on entries built by Field, without a database, and compare the
// flags and the description. The others run a short race through the console fixture, stop it,
// which saves the results, and read the gara and batt tables back. Triggers and hand-set state
// stand in for a refused write, a red-flag pause and a race that is not running.
std::vector<QualifyingEntry> Field(std::initializer_list<std::tuple<int, int, double>> entries) {
    std::vector<QualifyingEntry> out;
    int id = 1;
    for (auto [position, laps, bestSeconds] : entries) {
        QualifyingEntry e;
        e.idNome = id++;
        e.position = position;
        e.laps = laps;
        // Rounded, not cut: 64.201 s times 1000 may fall just under 64201 as a double, and the 107
        // % case depends on that one millisecond.
        e.bestLap = MsToDays(std::llround(bestSeconds * 1000));
        e.bestAverage = e.bestLap;
        out.push_back(e);
    }
    return out;
}

TEST(QualifyingRules, LimitsFlagsAndDescriptions) {
    struct Case {
        const char* name;
        QualifyingRule rule;
        std::vector<QualifyingEntry> field;
        std::vector<bool> flagged;
        QString description;
    };
    // Types 1 and 2 flag entries below the limit, rounded down or up; type 3 flags entries above
    // it. bestLap compares best laps instead of lap counts, and vedi yields the description
    // without flagging anybody.
    const auto rule = [](int tipoQ, float valQ, bool bestLap = false, bool vedi = false) {
        QualifyingRule r;
        r.tipoQ = tipoQ;
        r.valQ = valQ;
        r.byBestLap = bestLap;
        r.vediQ = vedi;
        return r;
    };
    // The leader's 11 laps make 50 % equal 5.5, and the second entry has exactly 5: it passes the
    // limit rounded down and misses the one rounded up.
    const auto laps = Field({{1, 11, 60}, {2, 5, 61}, {3, 4, 62}});
    const Case cases[] = {
        {"floor of 5.5 is 5",
         rule(1, 50),
         laps,
         {false, false, true},
         QStringLiteral("50% = 5 laps")},
        {"ceiling of 5.5 is 6",
         rule(2, 50),
         laps,
         {false, true, true},
         QStringLiteral("50% = 6 laps")},
        {"nobody beats 100 %",
         rule(3, 100),
         Field({{1, 10, 60}, {2, 9, 61}}),
         {false, false},
         QStringLiteral("100% = 10 laps")},
        {"107 % of 60 s is 64.2 s",
         rule(3, 107, true),
         Field({{1, 10, 60}, {2, 10, 64.2}, {3, 10, 64.201}}),
         {false, false, true},
         QStringLiteral("107% = 1:04 time")},
        {"only described",
         rule(1, 50, false, true),
         laps,
         {false, false, false},
         QStringLiteral("50% = 5 laps")},
        {"no rule", rule(0, 50), laps, {false, false, false}, QString()},
        {"nobody in first place: no rule",
         rule(3, 100),
         Field({{2, 10, 60}, {3, 9, 61}}),
         {false, false},
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QualifyingResult r = ApplyQualifyingRule(c.rule, c.field);
        // One flag per entry, in the order of the field passed in. A value equal to the limit
        // passes, as 64.2 s does at 107 %, while 64.201 s is flagged.
        EXPECT_EQ(r.notQualified, c.flagged);
        EXPECT_EQ(r.description, c.description);
    }
}

TEST(QualifyingRules, AReferencePerValueOfTheColumn) {
    // Each value of the column is represented by its best-placed qualifying entry; the last
    // value's leader is the reference and the description names it.
    auto field = Field({{1, 10, 60}, {2, 10, 61}, {3, 8, 70}, {4, 7, 71}});
    field[0].fieldValue = QStringLiteral("Senior");
    field[1].fieldValue = QStringLiteral("Senior");
    field[2].fieldValue = QStringLiteral("Junior");
    field[3].fieldValue = QStringLiteral("Junior");
    QualifyingRule rule;
    rule.tipoQ = 1;
    rule.valQ = 90;
    rule.byField = true;
    const QualifyingResult r = ApplyQualifyingRule(rule, field);
    // Reference: the Junior leader, 8 laps: floor(7.2) = 7.
    EXPECT_EQ(r.notQualified, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(r.description, QStringLiteral("90% = 7 laps 'Junior'"));
    rule.tipoQ = 0;
    // The name of the value is added even when no rule applies, and its leading space stays.
    EXPECT_EQ(ApplyQualifyingRule(rule, field).description, QStringLiteral(" 'Junior'"));
}

class Saving : public ConsoleFixture {};

TEST_F(Saving, ResultRowsAndDnsDnfByHeatType) {
    for (int type : {htFreePractice, htPractice, htQualifying, htFinal}) {
        SCOPED_TRACE(type);
        HeatParams spec = Grid(5);
        spec.tipoG = type;
        Load(spec, 2);
        Green(2 * kSec);
        Pass(101, 62 * kSec);
        // The stop is what writes the gara rows; no explicit save is needed.
        core->control().ACT_stopExecute(false);
        // Entry 2 never crossed: did not start (only counted from finals on).
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT idNome, posiz, giri, flDNS, flDNF FROM gara "
                                          "WHERE idBatt = '%1' ORDER BY idNome")
                               .arg(heat)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toInt(), 1);
        EXPECT_EQ(q.value(2).toInt(), 1);
        EXPECT_EQ(q.value(3).toBool(), false);
        // The final counts its single lap against the planned five, while the other three types
        // leave the mark unset for the same race.
        EXPECT_EQ(q.value(4).toBool(), type == htFinal); // 1 of 5 laps
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(3).toBool(), type == htFinal);
        // Exactly two rows, one for each entry, including the one that never crossed.
        EXPECT_FALSE(q.next());
    }
}

TEST_F(Saving, TheSavedTotalLeavesTheRedFlagPauseOutAsTheConsoleShowsIt) {
    Load(Grid(0, 600000), 1);
    Green(2 * kSec);
    Pass(101, 62 * kSec);
    g().pausedMs = 11371; // a pause ended before the next crossing
    Pass(101, 133371 * 1000);
    core->control().ACT_stopExecute(false);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT tempo FROM gara WHERE idBatt = '%1'").arg(heat)));
    ASSERT_TRUE(q.next());
    // 133.371 s less the green flag at 2 s gives 131.371 s; without the pause of 11.371 s exactly
    // 120 s remain.
    EXPECT_EQ(DaysToMs(q.value(0).toDouble()), 120000);
}

TEST_F(Saving, AFailingInsertKeepsTheOldRows) {
    Load(Grid(), 2);
    Green(2 * kSec);
    Pass(101, 62 * kSec);
    Pass(102, 63 * kSec);
    core->control().ACT_stopExecute(false);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 2);
    // The points mark the rows of the first save, so old rows can be told from newly written ones.
    Exec(QStringLiteral("UPDATE gara SET punti = 7"));
    // Only the row in second place is refused, so the save fails although the other row is
    // acceptable. Both marked rows must still be there, which shows that the replacement is taken
    // back as a whole.
    Exec(QStringLiteral("CREATE TRIGGER no_second BEFORE INSERT ON gara WHEN NEW.posiz = 2 BEGIN "
                        "SELECT RAISE(ABORT, 'gara refused'); END"));
    prompts.shown.clear();
    core->race().SaveResults();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara WHERE punti = 7")), 2);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("Internal error!\n")));
    EXPECT_TRUE(prompts.shown[0].text.contains(QLatin1String("gara refused")));
}

TEST_F(Saving, EndingTheRaceStampsItAndBacksItUp) {
    HeatParams spec = Grid(3);
    // The quotes in the description test that it reaches the database and the backup unchanged.
    spec.descriz = QStringLiteral("Rider's cup 'A'");
    Load(spec, 1);
    Green(2 * kSec);
    Pass(101, 62 * kSec);
    // Saving a race that is not running writes no end time and makes no backup.
    g().inCorso = false;
    core->race().SaveResults();
    // Checked before the real stop, so the single backup found later can only come from ending the
    // race.
    EXPECT_TRUE(base.session->listBackups(QStringLiteral("bkauto")).isEmpty());
    g().inCorso = true;
    core->control().ACT_stopExecute(false);
    // Ending the race changes the loaded state as well: it is no longer running and counts as
    // finished.
    EXPECT_FALSE(g().inCorso);
    EXPECT_TRUE(g().fineGara);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM batt WHERE oraFine IS NOT NULL")), 1);
    const QList<BackupInfo> backups = base.session->listBackups(QStringLiteral("bkauto"));
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].name.startsWith(QStringLiteral("a_")));
    // Windows does not allow a colon in file names, so a time of day in its usual form could not
    // be part of one.
    EXPECT_FALSE(backups[0].name.contains(QLatin1Char(':')));
    EXPECT_EQ(backups[0].description, QStringLiteral("Rider's cup 'A'"));
}

} // namespace
