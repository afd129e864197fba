// The services that bring lap rows and entry slots back into agreement after an edit: best laps
// and their average, re-timing, inserting a flag row, and the correction of an entry's totals.

#include "RaceControlFixture.h"

#include "Time/console/LapRows.h"

#include "Common/db/Script.h"
#include "Common/util/TimeConv.h"

#include <cmath>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

constexpr int64_t kSentinelMs = 7777;

class LapServices : public RaceControlFixture {
protected:
    struct Lap {
        int prog, idNome;
        int64_t usRx;
        int64_t tempoMs = kSentinelMs;
        int giro = 1;
        int tipo = 0;
        bool invalid = false, noTime = false;
    };
    void Add(const Lap& l) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO giri (idx, prog, idBatt, idNome, usRx, tempo, giro, tipo, invalid, "
            "noTime) VALUES (CURRENT_GUID(), :prog, :b, :n, :us, :t, :giro, :tipo, :inv, :nt)"));
        q.bindValue(QStringLiteral(":prog"), l.prog);
        q.bindValue(QStringLiteral(":b"), g().idBatt);
        q.bindValue(QStringLiteral(":n"), l.idNome);
        q.bindValue(QStringLiteral(":us"), qint64(l.usRx));
        q.bindValue(QStringLiteral(":t"), MsToDays(l.tempoMs));
        q.bindValue(QStringLiteral(":giro"), l.giro);
        q.bindValue(QStringLiteral(":tipo"), l.tipo);
        q.bindValue(QStringLiteral(":inv"), l.invalid ? 1 : 0);
        q.bindValue(QStringLiteral(":nt"), l.noTime ? 1 : 0);
        ASSERT_TRUE(q.exec());
    }
    // Lap times (ms) of a competitor's rows by prog.
    std::vector<int64_t> Times(int idNome) {
        std::vector<int64_t> t;
        for (const Row& r : Rows(QStringLiteral("idNome = %1").arg(idNome)))
            t.push_back(r.ms());
        return t;
    }
    int Slot(int idNome) { return m().FindEntry(idNome); }
};

TEST_F(LapServices, RetimeLapsFromEachCompetitorsPreviousRow) {
    Load(Grid(), 2);
    Add({2, 1, 1000000});
    Add({3, 1, 62345678});
    Add({4, 1, 0});
    Add({5, 1, 125000000});
    Add({6, 2, 200 * kSec});
    Add({7, 2, 260 * kSec});
    Add({8, 2, 250 * kSec}); // before its previous row: kept
    core->RetimeLaps(1);
    EXPECT_EQ(Times(1), (std::vector<int64_t>{kSentinelMs, 61345, kSentinelMs, kSentinelMs}));
    EXPECT_EQ(Times(2), (std::vector<int64_t>{kSentinelMs, kSentinelMs, kSentinelMs}));
    core->RetimeLaps(0);
    EXPECT_EQ(Times(2), (std::vector<int64_t>{kSentinelMs, 60000, kSentinelMs}));
}

TEST_F(LapServices, BestLapsAndTheirAverageWithAnHourForEachMissingLap) {
    Load(Grid(), 2);
    int prog = 2;
    for (int64_t ms : {63000, 61000, 62000})
        Add({prog++, 1, 0, ms, prog - 2});
    Add({prog++, 1, 0, 50000, 4, 0, true});        // invalid
    Add({prog++, 1, 0, 40000, 5, 0, false, true}); // no time
    Add({prog++, 1, 0, 30000, 0});                 // lap 0
    Add({prog++, 1, 0, 20000, 6, lkCorrection});
    for (int i = 0; i < 21; ++i)
        Add({prog++, 2, 0, 60000 + i * 1000, i + 1});

    struct Case {
        int nMedia, idNome;
        double average; // seconds
        int64_t best;
        int bestNo;
    };
    const Case cases[] = {
        {5, 1, 62.0 + 2 * 3600, 61000, 2},
        {25, 1, 62.0 + 17 * 3600, 61000, 2}, // 25 counts as 20
        {3, 1, 62.0, 61000, 2},
        {25, 2, 69.5, 60000, 1}, // the best 20 of 21
    };
    for (const Case& c : cases) {
        g().nMedia = c.nMedia;
        const int slot = Slot(c.idNome);
        core->CalcBestLapsAverage(slot);
        const type_pilota& e = g().entries[slot];
        EXPECT_NEAR(e.bestAverage * 86400.0, c.average, 1e-6) << c.nMedia << " " << c.idNome;
        EXPECT_EQ(DaysToMs(e.bestLap), c.best);
        EXPECT_EQ(e.bestLapNo, c.bestNo);
    }
    EXPECT_EQ(DaysToMs(g().entries[Slot(1)].bestLaps[2]), 63000);
    EXPECT_EQ(g().entries[Slot(1)].bestLaps[3], 0);

    // Without a valid lap everything is 0, whatever the number of laps averaged.
    Exec(QStringLiteral("UPDATE giri SET invalid = 1 WHERE idNome = 1"));
    g().nMedia = 5;
    core->CalcBestLapsAverage(Slot(1));
    EXPECT_EQ(g().entries[Slot(1)].bestAverage, 0);
    EXPECT_EQ(g().entries[Slot(1)].bestLap, 0);
    EXPECT_EQ(g().entries[Slot(1)].bestLapNo, 0);
}

TEST_F(LapServices, RetimeNextLapFromThePreviousRowOrTheStart) {
    Load(Grid(), 1);
    Add({2, 1, 61 * kSec});
    Add({3, 1, 121 * kSec});
    Add({4, 1, 181 * kSec});
    const int slot = Slot(1);

    // The first lap of a competitor without an earlier row: from the first start, if any.
    g().firstStartUs = 0;
    core->RetimeNextLap(slot, 1, false);
    EXPECT_EQ(Times(1)[0], kSentinelMs);
    g().firstStartUs = 1 * kSec;
    core->RetimeNextLap(slot, 1, false);
    EXPECT_EQ(Times(1)[0], 60000);

    // Row 3 left out (it was just invalidated): row 4 is timed from row 2.
    core->RetimeNextLap(slot, 3, true);
    EXPECT_EQ(Times(1)[2], 120000);
    // After the last row only the entry's lap start moves.
    g().entries[slot].lapStartUs = 0;
    core->RetimeNextLap(slot, 4, false);
    EXPECT_EQ(g().entries[slot].lapStartUs, 181 * kSec);
    EXPECT_EQ(Times(1), (std::vector<int64_t>{60000, kSentinelMs, 120000}));

    // A lap that would come out negative keeps its time.
    Exec(QStringLiteral("UPDATE giri SET usRx = 100000000 WHERE prog = 4"));
    core->RetimeNextLap(slot, 3, false);
    EXPECT_EQ(Times(1)[2], 120000);
}

TEST_F(LapServices, InsertFlagRowMakesRoomInTheProgOrder) {
    Load(Grid(), 1);
    for (int p = 2; p <= 5; ++p)
        Add({p, 1, p * 60 * kSec});
    m().lastProg = 5;
    core->InsertFlagRow(-1, 3, 0);
    core->InsertFlagRow(lkFcy, 3, 99 * kSec);
    EXPECT_EQ(m().lastProg, 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].prog, 3);
    EXPECT_EQ(rows[2].tipo, lkFcy);
    EXPECT_EQ(rows[2].usRx, 99 * kSec);
    EXPECT_TRUE(rows[2].manu);
    EXPECT_EQ(rows[3].usRx, 3 * 60 * kSec); // old row 3 is row 4 now
    EXPECT_EQ(rows[5].prog, 6);
    EXPECT_EQ(Value(db, QStringLiteral("SELECT idPass FROM giri WHERE tipo = 22")).toString(),
              kNilGuid);
    // The next appended row follows them.
    m().AddFlagRow(lkRedFlag, 400 * kSec);
    EXPECT_EQ(Rows(QStringLiteral("tipo = 23"))[0].prog, 7);
}

TEST_F(LapServices, CorrectTotalsAddsACorrectionRowAndNewTotals) {
    Load(Grid(), 2);
    Green(1 * kSec);
    Pass(101, 61 * kSec);
    Pass(555, 62 * kSec);                     // nobody's transponder: a placeholder entry
    Exec(QStringLiteral("DELETE FROM gara")); // the load's own save
    const int slot = Slot(1);
    type_pilota& e = g().entries[slot];

    // Cancelled: nothing.
    core->ACT_corrGTgaraExecute(slot);
    EXPECT_EQ(Rows(QStringLiteral("tipo = 30")).size(), 0u);
    EXPECT_EQ(operatorSays.queried.back().title, QStringLiteral("Laps / time correction"));
    EXPECT_EQ(operatorSays.queried.back().prompt,
              QStringLiteral("<P align=\"center\">Driver 1<BR>Total time corr.: "
                             "<B>00:00:00.000</B><BR>Totale laps corr.: <B>0                 "
                             "</B></P>"));

    // Below zero laps asks first; No changes nothing.
    operatorSays.corrections = {ConsolePrompts::TotalsCorrection{0, -2, QString()}};
    operatorSays.answers = {false};
    core->CorrectTotals(slot);
    EXPECT_EQ(operatorSays.asked.back().text, QStringLiteral("Too low value!\nContinue anyway?"));
    EXPECT_EQ(Rows(QStringLiteral("tipo = 30")).size(), 0u);
    EXPECT_EQ(e.lapCorrection, 0);

    const size_t asked = operatorSays.asked.size();
    operatorSays.corrections = {
        ConsolePrompts::TotalsCorrection{-MsToDays(10000) - 0.4 / 86400000.0, 1, "judges"}};
    core->ACT_corrGTstorExecute(1);
    EXPECT_EQ(operatorSays.asked.size(), asked); // not below zero: no question
    EXPECT_EQ(e.timeCorrectionMs, -10000);
    EXPECT_EQ(e.lapCorrection, 1);
    EXPECT_EQ(m().EntryTotalLaps(slot), 2);
    const auto rows = Rows(QStringLiteral("tipo = 30"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].giro, 1);
    EXPECT_EQ(rows[0].idNome, 1);
    EXPECT_EQ(rows[0].transp, 0);
    EXPECT_EQ(rows[0].nota, QStringLiteral("judges"));
    EXPECT_EQ(Value(db, QStringLiteral("SELECT idPass FROM giri WHERE tipo = 30")).toString(),
              kNilGuid);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 0); // running: saved at the end

    // A placeholder's correction carries its transponder; a stopped race is saved at once.
    core->ACT_stopExecute(false);
    Exec(QStringLiteral("DELETE FROM gara"));
    const int placeholder = m().FindPlaceholderByTransponder(555);
    ASSERT_GE(placeholder, 0);
    operatorSays.corrections = {ConsolePrompts::TotalsCorrection{MsToDays(5000), 0, QString()}};
    core->CorrectTotals(placeholder);
    const auto second = Rows(QStringLiteral("tipo = 30 AND idNome < 0"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].transp, 555);
    EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 0);
}

} // namespace
