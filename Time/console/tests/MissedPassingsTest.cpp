// The missed-passings dialog's logic: which long laps look like several, the split into equal
// manual laps, and the alarm.

#include "EditFixture.h"

#include "Time/console/editing/LapEditCommands.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Competitor 1's laps after a green flag at 880 s: 60, 60, 180, 121, 150 and 360 s; a row of
// competitor 2 comes last.
class Missed : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        ids = Load(Grid(), 2);
        ClearRows();
        Insert({1, lkGreenFlag, 0, 0, 880 * kSec});
        const int64_t at[] = {940, 1000, 1180, 1301, 1451, 1811};
        int64_t before = 880;
        for (int i = 0; i < 6; ++i) {
            Insert({i + 2, lkLap, ids[0], 101, at[i] * kSec, double(at[i] - before), i + 1});
            before = at[i];
        }
        Insert({8, lkLap, ids[1], 102, 1812 * kSec, 932, 1});
        core->devices().StartDecoders();
        g().firstStartUs = 880 * kSec;
        core->race().RecalculateRace(-1);
        slot = m().FindEntry(ids[0]);
        g().entries[slot].doubleLapMark = true;
        cmd = std::make_unique<LapEditCommands>(*core);
    }
    MissedPassings& dialog() { return cmd->missedPassings(); }

    QList<int> ids;
    int slot = -1;
    std::unique_ptr<LapEditCommands> cmd;
};

TEST_F(Missed, LongLapsThatLookLikeTwoToFiveLapsAreListed) {
    ASSERT_EQ(DaysToMs(g().entries[slot].bestLap), 60000);
    std::vector<std::pair<int, int>> seen; // prog, n
    QStringList lines;
    QString header;
    edit.onMissed = [&](MissedPassings& d) {
        for (const TDatiGiro& c : d.candidates())
            seen.emplace_back(c.prog, c.n);
        lines = d.lines();
        header = d.header();
        EXPECT_TRUE(d.buttonsEnabled());
    };
    cmd->ACT_doppiExecute(slot);
    EXPECT_EQ(edit.missedShown, 1);
    // 180 s is three laps, 121 s two; 150 s is neither, 360 s is six.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 3}, {5, 2}}));
    EXPECT_EQ(lines[0],
              QStringLiteral("Prog: <FONT color=\"clYellow\"><B>   4</B></FONT><IND x=\"80\">Lap: "
                             "<FONT color=\"clYellow\"><B>3</B></FONT><IND x=\"140\">Time: <FONT "
                             "color=\"#FFA500\"><B>3:00.000</B>  (3)</FONT><IND x=\"270\">Ref: "
                             "<FONT color=\"clLime\">1:00.000</FONT>\r"));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("(2)")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("<IND x=\"260\">")));
    EXPECT_EQ(header, QStringLiteral("<B>[1]</B> Driver 1<BR>Best: <FONT "
                                     "color=\"clLime\"><B>1:00.000</B></FONT>"));
    EXPECT_TRUE(g().entries[slot].doubleLapMark);
}

TEST_F(Missed, SplittingInsertsTheMissingPassingsAndTheLastSplitClearsTheAlarm) {
    edit.onMissed = [&](MissedPassings& d) {
        d.BUT_splittaClick(0);
        EXPECT_EQ(edit.asked.back().text, QStringLiteral("Split the time into 3 laps?"));
        ASSERT_EQ(d.candidates().size(), 1u);
        EXPECT_EQ(d.candidates()[0].prog, 7); // the 121 s lap, two places further
        d.BUT_splittaClick(0);
        EXPECT_TRUE(d.candidates().empty());
        EXPECT_FALSE(d.buttonsEnabled());
    };
    cmd->ACT_doppiExecute(slot);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 11u);
    // The 180 s lap from 1,000,000,000 us: two manual passings 60 s apart, then the lap itself.
    EXPECT_EQ(rows[3].usRx, 1060000000);
    EXPECT_EQ(rows[4].usRx, 1120000000);
    for (int i : {3, 4}) {
        EXPECT_TRUE(rows[i].manu);
        EXPECT_EQ(rows[i].ms(), 60000);
        EXPECT_EQ(rows[i].idNome, ids[0]);
        EXPECT_EQ(rows[i].transp, 0);
    }
    EXPECT_EQ(rows[5].usRx, 1180 * kSec);
    EXPECT_EQ(rows[5].ms(), 60000);
    // The 121 s lap in two, and competitor 2's row four places down.
    EXPECT_EQ(rows[6].usRx, 1240500000);
    EXPECT_EQ(rows[7].ms(), 60500);
    EXPECT_EQ(rows[10].idNome, ids[1]);
    EXPECT_EQ(rows[10].prog, 11);
    EXPECT_TRUE(ProgsDense());
    EXPECT_EQ(m().lastProg, 0);
    EXPECT_FALSE(g().entries[slot].doubleLapMark);
    EXPECT_EQ(g().entries[slot].laps, 9);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE manu = 1 AND idPass = '%1'")
                        .arg(kNilGuid)),
              3);
}

TEST_F(Missed, NoCandidateClearsTheAlarmWithoutShowingAndResetAsksFirst) {
    // The long lap before any normal one has no reference but itself.
    Exec(QStringLiteral("UPDATE giri SET giro = 1 WHERE prog = 3"));
    Exec(QStringLiteral("UPDATE giri SET invalidMan = 1 WHERE prog = 7"));
    cmd->ACT_doppiExecute(slot);
    EXPECT_EQ(edit.missedShown, 0);
    EXPECT_FALSE(g().entries[slot].doubleLapMark);
    EXPECT_EQ(dialog().slot(), slot);

    // Without the alarm there is nothing to analyse.
    cmd->ACT_doppiExecute(slot);
    EXPECT_EQ(dialog().slot(), -1);

    Exec(QStringLiteral("UPDATE giri SET invalidMan = 0"));
    g().entries[slot].doubleLapMark = true;
    edit.answers = {false, true};
    bool closes = true;
    edit.onMissed = [&](MissedPassings& d) {
        closes = d.BUT_azzeraClick();
        EXPECT_FALSE(closes);
        EXPECT_TRUE(g().entries[slot].doubleLapMark);
        closes = d.BUT_azzeraClick();
    };
    cmd->ACT_doppiExecute(slot);
    EXPECT_EQ(edit.asked.back().text, QStringLiteral("Do you confirm the reset of the alarm?"));
    EXPECT_TRUE(closes);
    EXPECT_FALSE(g().entries[slot].doubleLapMark);
}

// The second inserted lap refused, or the long lap's new time: nothing of the split stays.
TEST_F(Missed, AFailedSplitLeavesTheLapsAsTheyWere) {
    const auto before = Rows();
    for (const char* trigger :
         {"CREATE TRIGGER refuse AFTER INSERT ON giri WHEN NEW.manu = 1 AND NEW.usRx > 1100000000 "
          "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
          "CREATE TRIGGER refuse BEFORE UPDATE OF tempo ON giri BEGIN SELECT RAISE(ABORT, 'disk "
          "full'); END"}) {
        SCOPED_TRACE(trigger);
        Exec(QString::fromLatin1(trigger));
        edit.onMissed = [&](MissedPassings& d) { d.BUT_splittaClick(0); };
        cmd->ACT_doppiExecute(slot);
        EXPECT_TRUE(edit.Texts().last().contains(QStringLiteral("disk full")));
        const auto after = Rows();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].usRx, before[i].usRx) << i;
            EXPECT_EQ(after[i].tempo, before[i].tempo) << i;
        }
        EXPECT_TRUE(g().entries[slot].doubleLapMark);
        EXPECT_EQ(g().entries[slot].laps, 6);
        Exec(QStringLiteral("DROP TRIGGER refuse"));
    }
}

} // namespace
