// The commands of the laps grid and the live grid that edit the laps of a running race by hand.

#include "EditFixture.h"

#include "Time/console/editing/LapEditCommands.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

struct LapsObserver : RaceObserver {
    void NewLaps(int slot, bool, double lapTime) override { newLaps.push_back({slot, lapTime}); }
    void DriverChanged(int team, int driver, const QString& name) override {
        changes.push_back({team, driver});
        names << name;
    }
    std::vector<std::pair<int, double>> newLaps;
    std::vector<std::pair<int, int>> changes;
    QStringList names;
};

struct LocatingViews : CountingViews {
    void LocateLapTime(double t) override { located.push_back(DaysToMs(t)); }
    void RefreshLapsAt(const QString& idx) override { at << idx; }
    std::vector<qint64> located;
    QStringList at;
};

// Competitors 1 and 2 (transponders 101, 102) in a grid race, green at 10 s, laps of 60 s:
// prog 1 race ready, 2 green, 3 101@70, 4 102@75, 5 101@130, 6 102@136, 7 101@190.
class LapEdit : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        core->SetViews(&grids);
        core->AddRaceObserver(&observer);
        ids = Load(Grid(), 2);
        Green(10 * kSec);
        for (auto [t, s] : {std::pair{101, 70}, {102, 75}, {101, 130}, {102, 136}, {101, 190}})
            Cross(t, s * kSec);
        cmd = std::make_unique<LapEditCommands>(*core);
    }
    void TearDown() override {
        cmd.reset();
        core->RemoveRaceObserver(&observer);
        EditFixture::TearDown();
    }
    type_pilota& first() { return entry(ids[0]); }
    // Stops the race of SetUp and loads a new one of one competitor, armed at 1 s.
    void NewRace() {
        core->control().ACT_stopExecute(false);
        Load(Grid(), 1);
        ASSERT_TRUE(g().inAttesa);
    }

    LocatingViews grids;
    LapsObserver observer;
    QList<int> ids;
    std::unique_ptr<LapEditCommands> cmd;
};

TEST_F(LapEdit, CancelThenRestoreKeepsTheNextLapTime) {
    const QString lap2 = IdxAt(5), lap3 = IdxAt(7);
    ASSERT_EQ(first().laps, 3);
    cmd->ACT_inValidExecute(One(lap2));
    EXPECT_EQ(edit.asked.back().text,
              QStringLiteral("Progressive 5.\nDo you confirm the status change?"));
    EXPECT_TRUE(Giro(lap2).invalidMan);
    EXPECT_EQ(Ms(lap3), 120000); // from the lap before the cancelled one
    EXPECT_EQ(first().laps, 2);
    EXPECT_FALSE(observer.newLaps.empty());

    // Restoring clears the engine's own invalid mark too.
    Exec(QStringLiteral("UPDATE giri SET invalid = 1 WHERE idx = '%1'").arg(lap2));
    cmd->ACT_inValidExecute(One(lap2));
    EXPECT_FALSE(Giro(lap2).invalidMan);
    EXPECT_FALSE(Giro(lap2).invalid);
    EXPECT_EQ(Ms(lap3), 60000);
    EXPECT_EQ(first().laps, 3);

    // No at the question changes nothing.
    edit.answers = {false};
    cmd->ACT_inValidExecute(One(lap2));
    EXPECT_FALSE(Giro(lap2).invalidMan);
}

TEST_F(LapEdit, ASelectionChangesItsLapsOnlyAndSaysWhatItCannotCancel) {
    const QString green = IdxAt(2), lap2 = IdxAt(5);
    const QString correction = Insert({8, lkCorrection, ids[0], 0, 0, 5, 1, true});
    cmd->ACT_inValidExecute({{green, correction, lap2}, green});
    EXPECT_EQ(edit.asked.back().text,
              QStringLiteral("Do you confirm the status change of the selected progressives?"));
    EXPECT_FALSE(Giro(green).invalidMan);
    EXPECT_FALSE(Giro(correction).invalidMan);
    EXPECT_TRUE(Giro(lap2).invalidMan);
    EXPECT_TRUE(edit.Texts().contains(QStringLiteral("I can't invalidate a correction!")));
    // Alone, the green flag is cancelled and the race counted again without it.
    cmd->ACT_inValidExecute(One(green));
    EXPECT_TRUE(Giro(green).invalidMan);
    EXPECT_EQ(first().laps, 0);
}

TEST_F(LapEdit, InsertedLapIsTimedFromTheCompetitorsLapBeforeOrTheStart) {
    // On row 4 (the other competitor's), a lap of 30 s for competitor 1 after its lap at 70 s.
    edit.OkDriver(ids[0], QStringLiteral("30"));
    cmd->ACT_addLapExecute(One(IdxAt(4)));
    EXPECT_EQ(edit.editorCaptions.last(), QStringLiteral("Manual lap entry"));
    // The next lap (60 s) is below twice the best: asked, and Yes.
    EXPECT_EQ(edit.asked.back().text,
              QStringLiteral("The next time seems normal!\nDo you confirm the entry?"));
    const auto inserted = Giro(IdxAt(5));
    EXPECT_TRUE(inserted.manu);
    EXPECT_EQ(inserted.idNome, ids[0]);
    EXPECT_EQ(inserted.usRx, 100 * kSec);
    EXPECT_EQ(inserted.transp, 0);
    EXPECT_EQ(inserted.idPass, kNilGuid);
    EXPECT_EQ(Giro(IdxAt(6)).usRx, 130 * kSec);
    EXPECT_EQ(Ms(IdxAt(6)), 30000);
    EXPECT_EQ(first().laps, 4);
    EXPECT_EQ(m().lastProg, 0);
    EXPECT_TRUE(ProgsDense());
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("Operation done!"));

    // Competitor 2 has no lap at or before row 3: its lap is timed from the start.
    edit.OkDriver(ids[1], QStringLiteral("20"));
    edit.answers = {true};
    cmd->ACT_addLapExecute(One(IdxAt(3)));
    EXPECT_EQ(Giro(IdxAt(4)).usRx, 30 * kSec);

    // Refused: a time longer than the next lap; a negative time.
    const int rows = int(Rows().size());
    edit.OkDriver(ids[0], QStringLiteral("1:30"));
    cmd->ACT_addLapExecute(One(IdxAt(3)));
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("Time higher than that of the next lap!"));
    edit.OkDriver(ids[0], QStringLiteral("-5"));
    cmd->ACT_addLapExecute(One(IdxAt(3)));
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("Time not valid!"));
    EXPECT_EQ(int(Rows().size()), rows);
}

TEST_F(LapEdit, InsertBeforeTheStartDoesNothingAndAPlaceholderKeepsItsTransponder) {
    // A placeholder entry of an unknown transponder gets its transponder on the new row.
    Cross(999, 80 * kSec);
    const int placeholder = m().FindEntryByTransponder(999);
    const int phId = g().entries[placeholder].idNome;
    ASSERT_LT(phId, 0);
    edit.OkDriver(phId, QStringLiteral("40"));
    cmd->ACT_addLapExecute(One(IdxAt(8)));
    const auto row = Giro(IdxAt(9));
    EXPECT_EQ(row.idNome, phId);
    EXPECT_EQ(row.transp, 999);

    // A new race, armed but not started: nothing is inserted and nothing is said.
    NewRace();
    const auto before = Rows().size();
    const auto said = edit.shown.size();
    edit.OkDriver(g().entries[0].idNome, QStringLiteral("40"));
    cmd->ACT_addLapExecute(One(IdxAt(1)));
    EXPECT_EQ(Rows().size(), before);
    EXPECT_EQ(edit.shown.size(), said);
}

TEST_F(LapEdit, LapCorrectionWritesTheLapWithoutItsEarlierCorrection) {
    const QString lap = IdxAt(5);
    edit.Ok(QStringLiteral("5"), QString(), QStringLiteral("slow"));
    cmd->ACT_corrGiroExecute(One(lap));
    EXPECT_EQ(edit.editorCaptions.last(), QStringLiteral("Lap time correction"));
    EXPECT_EQ(edit.editorMessages.last(), QStringLiteral("[   1] Driver 1"));
    EXPECT_EQ(Ms(lap), 65000);
    EXPECT_EQ(DaysToMs(Giro(lap).corrT), 5000);
    EXPECT_EQ(Giro(lap).nota, QStringLiteral("slow"));
    EXPECT_EQ(DaysToMs(first().bestLap), 60000);

    // 65 - 62 would pass the old check; the lap written would be 60 - 62 < 0.
    edit.Ok(QStringLiteral("-1:02"));
    cmd->ACT_corrGiroExecute(One(lap));
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("Value too low!"));
    EXPECT_EQ(Ms(lap), 65000);
    // The editor opened with the correction; 0 restores the lap.
    edit.editorSteps.push_back([](ManualLapEditor& e) {
        EXPECT_EQ(e.fields.tempo, QStringLiteral("00:00:05.000"));
        e.fields.tempo = QStringLiteral("0");
        return true;
    });
    cmd->ACT_corrGiroExecute(One(lap));
    EXPECT_EQ(Ms(lap), 60000);
    EXPECT_EQ(Giro(lap).corrT, 0);
}

TEST_F(LapEdit, GreenFlagInsertedWhileArmedStartsTheRaceAtItsTime) {
    NewRace();
    // The row the flag follows was written at 1 s: the editor offers the next whole second.
    edit.editorSteps.push_back([](ManualLapEditor& e) {
        EXPECT_EQ(e.fields.tempo, QStringLiteral("00:00:02.000"));
        e.fields.tempo = QStringLiteral("00:00:20");
        return true;
    });
    cmd->ACT_addFlagExecute(One(IdxAt(1)));
    EXPECT_TRUE(g().inCorso);
    EXPECT_EQ(g().firstStartUs, 20 * kSec);
    EXPECT_EQ(g().currentFlag, lkGreenFlag);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u); // one green row, the inserted one
    EXPECT_EQ(rows[1].tipo, lkGreenFlag);
    EXPECT_EQ(rows[1].usRx, 20 * kSec);
    EXPECT_TRUE(rows[1].manu);
    EXPECT_EQ(core->window().actionTag(ConsoleAction::bVerde), 0);

    // A kind that is not a flag inserts nothing.
    edit.editorSteps.push_back([](ManualLapEditor& e) {
        e.fields.tipoBandiera = -1;
        return true;
    });
    cmd->ACT_addFlagExecute(One(IdxAt(1)));
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(LapEdit, DeletingManualRowsRenumbersAndTakesCorrectionsOut) {
    Insert({8, lkCorrection, ids[0], 0, 0, 5, 2, true});
    core->race().RecalculateRace(-1);
    ASSERT_EQ(first().lapCorrection, 2);
    ASSERT_EQ(first().timeCorrectionMs, 5000);
    cmd->ACT_delManExecute(One(IdxAt(8)));
    EXPECT_EQ(edit.asked.back().text,
              QStringLiteral("8\nDo you confirm the deletion of the progressive?"));
    EXPECT_EQ(first().lapCorrection, 0);
    EXPECT_EQ(first().timeCorrectionMs, 0);
    EXPECT_EQ(Rows().size(), 7u);
    EXPECT_EQ(grids.at.last(), IdxAt(7));

    // A manual lap in the middle: the next lap is timed again, later rows move up.
    edit.OkDriver(ids[0], QStringLiteral("30"));
    cmd->ACT_addLapExecute(One(IdxAt(3)));
    ASSERT_EQ(Ms(IdxAt(6)), 30000);
    cmd->ACT_delManExecute(One(IdxAt(4)));
    EXPECT_EQ(Ms(IdxAt(5)), 60000);
    EXPECT_EQ(Giro(IdxAt(5)).usRx, 130 * kSec);
    EXPECT_EQ(first().laps, 3);
    EXPECT_TRUE(ProgsDense());
    // A row of the lap engine is not deleted.
    cmd->ACT_delManExecute(One(IdxAt(5)));
    EXPECT_EQ(Rows().size(), 7u);
}

TEST_F(LapEdit, KeyboardPassingTimedFromTheCompetitorsLapAndGivenBack) {
    // prog 8 102@196, 9 the keyboard at 220, 10 101@250.
    Cross(102, 196 * kSec);
    Cross(3, 220 * kSec);
    Cross(101, 250 * kSec);
    const QString key = IdxAt(9);
    ASSERT_EQ(Giro(key).idNome, kPhotocellIdBase - 3);
    // Given to competitor 1: timed from its lap at 190 s, not from the row before (196 s).
    edit.OkDriver(ids[0]);
    cmd->ACT_assDissFCExecute(One(key));
    EXPECT_EQ(edit.editorCaptions.last(), QStringLiteral("Lap assignment"));
    EXPECT_EQ(Giro(key).idNome, ids[0]);
    EXPECT_EQ(Ms(key), 30000);
    EXPECT_FALSE(Giro(key).invalid);
    EXPECT_EQ(observer.newLaps.back().first, m().FindEntry(ids[0]));
    EXPECT_EQ(DaysToMs(observer.newLaps.back().second), 30000);
    EXPECT_EQ(Ms(IdxAt(10)), 30000);
    EXPECT_EQ(first().laps, 5);

    cmd->ACT_assDissFCExecute(One(key));
    EXPECT_EQ(edit.asked.back().text,
              QStringLiteral("Prog: 9\nConfirm the disassociation of the manual lap from the "
                             "driver:\nDriver 1?"));
    EXPECT_EQ(Giro(key).idNome, -100003);
    EXPECT_EQ(Giro(key).tempo, 0);
    EXPECT_TRUE(Giro(key).invalid);
    EXPECT_EQ(Ms(IdxAt(10)), 60000);
    EXPECT_EQ(first().laps, 4);
}

TEST_F(LapEdit, MovingAPassingByZeroPutsBackTheRawTime) {
    Cross(102, 196 * kSec);
    Cross(3, 220 * kSec);
    Cross(101, 250 * kSec);
    const QString key = IdxAt(9);
    edit.OkDriver(ids[0]);
    cmd->ACT_assDissFCExecute(One(key));
    struct Case {
        const char* offset;
        int64_t usRx; // 0: refused
    } cases[] = {{"-5", 215 * kSec}, {"0", 220 * kSec},    {"+30", 0},
                 {"-0:30", 0},       {"+29.5", 249500000}, {"0", 220 * kSec}};
    for (const Case& c : cases) {
        edit.Ok(QString::fromLatin1(c.offset));
        cmd->ACT_spostaFCExecute(One(key));
        if (c.usRx == 0) {
            EXPECT_EQ(edit.Texts().last(), QStringLiteral("I can't override an existing lap!"))
                << c.offset;
            continue;
        }
        EXPECT_EQ(Giro(key).usRx, c.usRx) << c.offset;
        EXPECT_EQ(Ms(key), (c.usRx - 190 * kSec) / 1000) << c.offset;
        EXPECT_EQ(Ms(IdxAt(10)), (250 * kSec - c.usRx) / 1000) << c.offset;
    }
    // A transponder's own passing cannot be moved.
    cmd->ACT_spostaFCExecute(One(IdxAt(5)));
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("I can't move this lap!"));
}

TEST_F(LapEdit, NoTimeFindBestAndForcedPit) {
    const QString lap = IdxAt(5);
    edit.Ok(QString(), QString(), QStringLiteral("cut the chicane"));
    cmd->ACT_noTempoExecute(One(lap));
    EXPECT_EQ(edit.asked.back().text, QStringLiteral("Do you confirm the cancellation of time?"));
    EXPECT_EQ(edit.editorMessages.last(), QStringLiteral("[   1] Driver 1<BR>Lap: 2"));
    EXPECT_TRUE(Giro(lap).noTime);
    EXPECT_EQ(Giro(lap).nota, QStringLiteral("cut the chicane"));
    // Cancelled note: the row keeps its note, the time is revalidated all the same.
    edit.Cancel();
    cmd->ACT_noTempoExecute(One(lap));
    EXPECT_EQ(edit.asked.back().text, QStringLiteral("Do you confirm the rehabilitation of time?"));
    EXPECT_FALSE(Giro(lap).noTime);
    EXPECT_EQ(Giro(lap).nota, QStringLiteral("cut the chicane"));

    cmd->ACT_findBestExecute(One(IdxAt(7)));
    EXPECT_EQ(grids.located, std::vector<qint64>{60000});

    // A forced pit entry carries the start/finish decoder's time and names no raw passing.
    const auto before = Rows().size();
    cmd->ACT_pitManIExecute(g().entryCount + 5, false);
    EXPECT_EQ(Rows().size(), before);
    decoder->now = 200 * kSec;
    cmd->ACT_pitManIExecute(m().FindEntry(ids[1]), false);
    const auto pit = Rows(QStringLiteral("tipo = 12"));
    ASSERT_EQ(pit.size(), 1u);
    EXPECT_EQ(pit[0].usRx, 200 * kSec);
    EXPECT_EQ(pit[0].idNome, ids[1]);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo = 12 AND idPass = '%1'")
                        .arg(kNilGuid)),
              1);
}

TEST_F(LapEdit, ADatabaseErrorLeavesProgsAndSlotsAsTheyWere) {
    const auto rows = Rows();
    const int laps = first().laps;
    const double total = first().totalTime;
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON giri BEGIN SELECT "
                        "RAISE(ABORT, 'disk full'); END"));
    edit.OkDriver(ids[0], QStringLiteral("30"));
    cmd->ACT_addLapExecute(One(IdxAt(4)));
    EXPECT_TRUE(edit.Texts().last().contains(QStringLiteral("disk full")));
    EXPECT_TRUE(core->messageLog().lines().first().contains(QStringLiteral("disk full")));
    const auto after = Rows();
    ASSERT_EQ(after.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(after[i].usRx, rows[i].usRx) << i;
    EXPECT_TRUE(ProgsDense());
    EXPECT_EQ(first().laps, laps);
    EXPECT_EQ(first().totalTime, total);
    EXPECT_EQ(m().lastProg, 0);
}

// An edit writes a row and times the competitor's next lap again: when the second write fails,
// the first goes too, so that the laps' times still add up to their passings.
TEST_F(LapEdit, AnEditThatFailsHalfWayLeavesEveryRowAsItWas) {
    // prog 8 102@196, 9 the keyboard at 220 (given to competitor 1), 10 101@250.
    Cross(102, 196 * kSec);
    Cross(3, 220 * kSec);
    Cross(101, 250 * kSec);
    const QString key = IdxAt(9);
    edit.OkDriver(ids[0]);
    cmd->ACT_assDissFCExecute(One(key));
    // A manual lap of competitor 1 at 100 s, to be deleted.
    edit.OkDriver(ids[0], QStringLiteral("30"));
    cmd->ACT_addLapExecute(One(IdxAt(3)));
    const QString manual = IdxAt(4);
    ASSERT_TRUE(Giro(manual).manu);
    const auto rowsNow = [this] {
        return kvl::Value(db, QStringLiteral("SELECT group_concat(idx || ' ' || prog || ' ' || "
                                             "idNome || ' ' || tempo || ' ' || usRx || ' ' || "
                                             "COALESCE(invalidMan, 0), ';') FROM (SELECT * FROM "
                                             "giri ORDER BY prog)"))
            .toString();
    };
    // Timing a lap again writes only its time; the edits themselves write more.
    const QString retimingFails = QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE OF tempo ON giri WHEN OLD.idNome = NEW.idNome AND "
        "OLD.usRx = NEW.usRx BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const QString deletingFails = QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON giri BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    struct Case {
        const char* name;
        QString trigger;
        std::function<void()> edit;
    } cases[] = {
        {"insert a lap", retimingFails,
         [&] {
             edit.OkDriver(ids[0], QStringLiteral("20"));
             cmd->ACT_addLapExecute(One(IdxAt(6)));
         }},
        {"delete a manual lap", deletingFails, [&] { cmd->ACT_delManExecute(One(manual)); }},
        {"cancel a lap", retimingFails, [&] { cmd->ACT_inValidExecute(One(IdxAt(6))); }},
        {"give a passing back", retimingFails, [&] { cmd->ACT_assDissFCExecute(One(key)); }},
        {"move a passing", retimingFails,
         [&] {
             edit.Ok(QStringLiteral("-5"));
             cmd->ACT_spostaFCExecute(One(key));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(c.trigger);
        const QString before = rowsNow();
        const auto said = edit.shown.size();
        c.edit();
        ASSERT_GT(edit.shown.size(), said);
        EXPECT_TRUE(edit.Texts().last().contains(QStringLiteral("disk full")));
        EXPECT_EQ(rowsNow(), before);
        Exec(QStringLiteral("DROP TRIGGER refuse"));
    }
}

} // namespace
