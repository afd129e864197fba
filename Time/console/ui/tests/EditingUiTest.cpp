// The hand-editing commands on the window, offscreen: the lap editor and the missed-passings
// dialog driven by keys and clicks, the grids' menus that start the commands, and the quick
// race-number keys.

#include "Time/console/tests/EditFixture.h"

#include "Time/console/ui/EditMenus.h"
#include "Time/console/ui/LapsPanel.h"
#include "Time/console/ui/RaceGridView.h"
#include "Time/console/ui/RacePageControls.h"
#include "Time/console/ui/TFormDoppi.h"
#include "Time/console/ui/TFormGT.h"
#include "Time/console/ui/TFormMain.h"
#include "Time/console/ui/TFormNGara.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// The window's own editing dialogs; the message boxes answered by the test.
struct WindowDialogs : FakePrompts {
    EditMenus* menus = nullptr;
    // Both overrides open the real dialogs through menus, which must be set before a command runs;
    // SetUp does so before it hands this object to the core.
    int ShowLapEditor(ManualLapEditor& editor) override { return menus->ShowLapEditor(editor); }
    void ShowMissedPassings(MissedPassings& dialog) override { menus->ShowMissedPassings(dialog); }
};

class EditingUi : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        form = std::make_unique<TFormMain>(*core);
        dialogs.menus = form->editing();
        core->SetPrompts(&dialogs);
        // Refused input is noted in errors, so that no message box stops the test.
        gtForm().showError = [this](const QString& text) { errors << text; };
    }
    void TearDown() override {
        // The window is built on the base fixture's core, so it is freed before the base is torn
        // down.
        form.reset();
        EditFixture::TearDown();
    }
    TFormGT& gtForm() { return *form->editing()->FormGT; }
    // Selects one row of the laps grid and opens its menu's enabling.
    void SelectLap(int prog) {
        // The grid is refreshed first so that passings just made have a row. prog is the number in
        // the race, IdxAt turns it into the row's key, and the key gives the place in the grid.
        form->PAN_giri->RefreshLaps();
        const int row = form->PAN_giri->lapsModel().rowOfIdx(IdxAt(prog));
        ASSERT_GE(row, 0);
        form->PAN_giri->grid()->selectRow(row);
        form->PAN_giri->POP_storicoPopup();
    }
    void SelectEntry(int idNome) {
        form->RefreshRaceGrid(false);
        const RaceGridModel& model = form->STG_gara->gridModel();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.idOfRow(row) == idNome) {
                form->STG_gara->selectRow(row);
                form->STG_gara->setCurrentIndex(model.index(row, 1));
            }
        // Called directly, this works out which commands are enabled without opening the menu, so
        // a state changed afterwards needs another SelectEntry.
        form->STG_gara->POP_garaPopup();
    }

    WindowDialogs dialogs;
    std::unique_ptr<TFormMain> form;
    QStringList errors;
};

// Invalid text must leave the dialog open with the error reported, valid text must be taken over
// on Enter, and Escape must leave the values from the first round untouched.
TEST_F(EditingUi, LapEditorTypedTimeRefusedThenTakenAndEscapeCancels) {
    Load(Grid(), 1);
    gt().tempo = MsToDays(5000);
    gt().giri = 0;
    // ShowTimeLapsNote blocks until the dialog closes, so the typing is queued beforehand and runs
    // inside the dialog's event loop.
    QTimer::singleShot(0, &gtForm(), [this] {
        TFormGT& d = gtForm();
        EXPECT_TRUE(d.EDI_giri->isVisible());
        EXPECT_FALSE(d.CBX_piloti->isVisible());
        EXPECT_EQ(d.EDI_tempo->text(), QStringLiteral("00:00:05.000"));
        d.EDI_tempo->clear();
        QTest::keyClicks(d.EDI_tempo, QStringLiteral("1.-5"));
        QTest::keyClick(d.EDI_tempo, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()); // the dialog stays
        d.EDI_tempo->clear();
        QTest::keyClicks(d.EDI_tempo, QStringLiteral("+1:02.25"));
        d.EDI_giri->clear();
        QTest::keyClicks(d.EDI_giri, QStringLiteral("-2"));
        QTest::keyClicks(d.Memo1, QStringLiteral("late"));
        QTest::keyClick(d.Memo1, Qt::Key_Return); // no new line: OK
    });
    EXPECT_EQ(gt().ShowTimeLapsNote(QStringLiteral("Laps / time correction"), QString()),
              ManualLapEditor::mrOk);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Time not valid!")});
    // "+1:02.25" is 60000 + 2250 = 62250 ms.
    EXPECT_EQ(DaysToMs(gt().tempo), 62250);
    EXPECT_EQ(gt().giri, -2);
    EXPECT_EQ(gt().nota, QStringLiteral("late"));
    EXPECT_EQ(gtForm().windowTitle(), QStringLiteral("Laps / time correction"));

    QTimer::singleShot(0, &gtForm(), [this] {
        QTest::keyClicks(gtForm().EDI_tempo, QStringLiteral("9"));
        QTest::keyClick(&gtForm(), Qt::Key_Escape);
    });
    EXPECT_EQ(gt().ShowTime(QStringLiteral("Offset"), QString()), ManualLapEditor::mrCancel);
    // The 9 typed before Escape is dropped, so the time is still that of the first dialog.
    EXPECT_EQ(DaysToMs(gt().tempo), 62250);
}

// The number must match as a whole: 7 picks Rossi and not Bianchi, whose number 17 also contains a
// 7. Only Rossi is in the heat, yet both are offered.
TEST_F(EditingUi, TypingARaceNumberChoosesTheCompetitor) {
    const int a = replay->AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("A"),
                                        QStringLiteral("7"), {101});
    replay->AddCompetitor(QStringLiteral("Bianchi"), QStringLiteral("B"), QStringLiteral("17"),
                          {102});
    heat = replay->PrepareHeat(Grid(), {a});
    Select(heat);
    core->race().LoadSelectedRace(false);
    QStringList items;
    QTimer::singleShot(0, &gtForm(), [&] {
        TFormGT& d = gtForm();
        EXPECT_TRUE(d.EDI_nGara->isVisible());
        // Called with 0 as the competitor, the dialog opens with none chosen.
        EXPECT_EQ(d.CBX_piloti->currentIndex(), -1);
        QTest::keyClicks(d.EDI_nGara, QStringLiteral("17"));
        // The number is padded to four places inside the brackets, hence two spaces before 17 and
        // three before 7.
        EXPECT_EQ(d.CBX_piloti->currentText(), QStringLiteral("[  17] Bianchi B  "));
        d.EDI_nGara->clear();
        QTest::keyClicks(d.EDI_nGara, QStringLiteral("7"));
        for (int i = 0; i < d.CBX_piloti->count(); ++i)
            items << d.CBX_piloti->itemText(i);
        QTest::keyClick(d.EDI_nGara, Qt::Key_Return);
    });
    EXPECT_EQ(gt().ShowTranspDriver(QStringLiteral("Driver choice"), 0), ManualLapEditor::mrOk);
    EXPECT_EQ(gt().idNome, a);
    EXPECT_EQ(items, (QStringList{QStringLiteral("[   7] Rossi A  "),
                                  QStringLiteral("[  17] Bianchi B  ")}));
}

// The passings at 70, 75, 130 and 190 s are numbers 3 to 6. The commands are triggered through the
// menu's actions and judged by the laps they leave behind.
TEST_F(EditingUi, LapsMenuStartsTheCommandsOnTheSelectedRow) {
    const QList<int> ids = Load(Grid(), 2);
    Green(10 * kSec);
    for (auto [t, s] : {std::pair{101, 70}, {102, 75}, {101, 130}, {101, 190}})
        Cross(t, s * kSec);
    LapsPanel& laps = *form->PAN_giri;

    // A lap row: its commands are on, the driver-change one is not.
    SelectLap(5);
    EXPECT_TRUE(laps.ACT_corrGiro->isEnabled());
    EXPECT_FALSE(laps.ACT_cambioPit->isEnabled());
    EXPECT_FALSE(laps.ACT_delMan->isEnabled());
    laps.ACT_inValid->trigger();
    EXPECT_TRUE(Giro(IdxAt(5)).invalidMan);
    // With the passing at 130 s invalid, the next lap runs from 70 to 190 s, which is 120000 ms.
    EXPECT_EQ(Ms(IdxAt(6)), 120000);

    // Insert a lap through the editor typed by keys.
    SelectLap(3);
    QTimer::singleShot(0, &gtForm(), [this, &ids] {
        TFormGT& d = gtForm();
        // The editor opens with the competitor of the selected row already chosen.
        EXPECT_EQ(d.CBX_piloti->currentIndex(), gt().itemOfId(ids[0]));
        d.EDI_tempo->clear();
        QTest::keyClicks(d.EDI_tempo, QStringLiteral("30"));
        QTest::keyClick(d.EDI_tempo, Qt::Key_Return);
    });
    laps.ACT_addLap->trigger();
    // The 30 s typed count from the selected passing: 70 + 30 = 100 s. The new lap takes number 4,
    // right after its row.
    EXPECT_EQ(Giro(IdxAt(4)).usRx, 100 * kSec);
    EXPECT_TRUE(Giro(IdxAt(4)).manu);

    // The manual row can be deleted; the grid stays on the row before it.
    QCoreApplication::processEvents();
    SelectLap(4);
    EXPECT_TRUE(laps.ACT_delMan->isEnabled());
    laps.ACT_delMan->trigger();
    // Number 4 belongs once more to a row that was not entered by hand.
    EXPECT_FALSE(Giro(IdxAt(4)).manu);
    EXPECT_EQ(laps.lapsModel().lapRow(laps.grid()->currentIndex().row()).prog, 3);

    // The rows are taken as the menu opens: the grid moving on meanwhile changes nothing.
    SelectLap(3);
    // Emitting the signal by hand stands for the menu opening. The selection then moves to lap 6,
    // but the command must still act on lap 3.
    emit laps.POP_storico->aboutToShow();
    laps.grid()->selectRow(laps.lapsModel().rowOfIdx(IdxAt(6)));
    laps.ACT_inValid->trigger();
    EXPECT_TRUE(Giro(IdxAt(3)).invalidMan);
    EXPECT_FALSE(Giro(IdxAt(6)).invalidMan);

    // Find best moves the grid to the competitor's best lap.
    SelectLap(6);
    laps.ACT_findBest->trigger();
    EXPECT_EQ(DaysToMs(laps.lapsModel().lapRow(laps.grid()->currentIndex().row()).tempo),
              DaysToMs(entry(ids[0]).bestLap));
}

// Covers the disqualification mark, which each trigger flips, and the dialog that splits a lap too
// long to be a single one.
TEST_F(EditingUi, RaceGridMenusAndTheMissedPassingsDialog) {
    const QList<int> ids = Load(Grid(), 2);
    Green(10 * kSec);
    for (auto [t, s] : {std::pair{101, 70}, {101, 130}, {101, 310}, {102, 311}})
        Cross(t, s * kSec);
    RaceGridView& grid = *form->STG_gara;
    const int slot = m().FindEntry(ids[0]);
    // The mark is set by hand in both directions, so that the menu's enabling is tested apart from
    // the detection of long laps.
    g().entries[slot].doubleLapMark = false;
    SelectEntry(ids[0]);
    EXPECT_FALSE(grid.ACT_doppi->isEnabled());
    // The check mark is toggled by the click, then the command runs.
    grid.ACT_squalifica->trigger();
    EXPECT_TRUE(g().entries[slot].flDSQ);
    grid.ACT_squalifica->trigger();
    EXPECT_FALSE(g().entries[slot].flDSQ);

    // The 180 s lap looks like three: split from the dialog, then the alarm reset.
    g().entries[slot].doubleLapMark = true;
    // Selected again because the enabling is worked out when the menu is prepared, not when the
    // mark changes.
    SelectEntry(ids[0]);
    ASSERT_TRUE(grid.ACT_doppi->isEnabled());
    TFormDoppi& d = *form->editing()->FormDoppi;
    int linesBefore = 0;
    QTimer::singleShot(0, &d, [&] {
        linesBefore = d.LSB_tempi->count();
        EXPECT_TRUE(d.HAB_pilota->text().contains(QStringLiteral("Driver 1")));
        d.LSB_tempi->setCurrentRow(0);
        QTest::mouseClick(d.BUT_splitta, Qt::LeftButton);
        EXPECT_FALSE(d.BUT_splitta->isEnabled());
        QTest::mouseClick(d.BUT_azzera, Qt::LeftButton); // disabled: nothing
        d.reject();
    });
    grid.ACT_doppi->trigger();
    EXPECT_EQ(linesBefore, 1);
    // The lap before took 130 - 70 = 60 s and this one 310 - 130 = 180 s, hence three laps.
    EXPECT_EQ(dialogs.asked.back().text, QStringLiteral("Split the time into 3 laps?"));
    // Three passings were recorded, and cutting one lap into three adds two more: 3 + 2 = 5.
    EXPECT_EQ(
        Count(
            QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo = 0 AND idNome = %1").arg(ids[0])),
        5);
    // The split itself has cleared the mark, as the click on BUT_azzera found the button disabled.
    EXPECT_FALSE(g().entries[slot].doubleLapMark);
    EXPECT_FALSE(d.isVisible());
}

// The keys are sent to the laps grid throughout, never to the quick window, so the test shows that
// they are passed on while that window is visible and no longer once it is hidden.
TEST_F(EditingUi, QuickRaceNumberKeysReachTheQuickWindow) {
    Load(Grid(), 1);
    Green(10 * kSec);
    form->show();
    form->ShowPage(TFormMain::pgGara);
    TFormNGara* quick = form->raceControls()->FormNGara;
    ASSERT_NE(quick, nullptr);
    form->editing()->CheckBox1->click();
    EXPECT_TRUE(quick->isVisible());
    // Digits typed on the laps grid go to the quick window's number.
    QTest::keyClick(form->PAN_giri->grid(), Qt::Key_1);
    QTest::keyClick(form->PAN_giri->grid(), Qt::Key_2);
    // Events are run before the text is read, so that digits passed on through the event queue
    // have arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(quick->EDI_num->text(), QStringLiteral("12"));
    QTest::keyClick(form->PAN_giri->grid(), Qt::Key_Delete);
    EXPECT_TRUE(quick->EDI_num->text().isEmpty());
    // Insert gives the keyboard a passing at the decoder's time.
    decoder->now = 95 * kSec;
    QTest::keyClick(form->PAN_giri->grid(), Qt::Key_Insert);
    const auto keyboard = LapRows(3);
    ASSERT_EQ(keyboard.size(), 1u);
    // The passing carries the time set on the decoder, 95 s.
    EXPECT_EQ(keyboard[0].usRx, 95 * kSec);
    // Hidden, the window gets no digits; the box follows the window.
    quick->hide();
    // Hiding the window directly must clear the box too, or the box would claim a window that is
    // gone.
    EXPECT_FALSE(form->editing()->CheckBox1->isChecked());
    QTest::keyClick(form->PAN_giri->grid(), Qt::Key_3);
    // Gives a digit passed on by mistake the time to arrive; the field was emptied by Delete, so
    // it must still be empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(quick->EDI_num->text().isEmpty());
}

} // namespace

namespace {

// Transponder 916 belongs to none of the competitors set up here, so its passing creates a
// placeholder entry. Assigning that passing to Verdi, who is not in the heat, must replace the
// placeholder's row with hers.
TEST_F(EditingUi, AssignedPlaceholderLeavesTheLiveGrid) {
    Load(Grid(), 1);
    const int c = replay->AddCompetitor(QStringLiteral("Verdi"), QStringLiteral("Carla"),
                                        QStringLiteral("8"), {308});
    Green(10 * kSec);
    Cross(101, 70 * kSec);
    Cross(916, 71 * kSec);
    // The id is kept now because the placeholder should be gone from the grid after the
    // assignment.
    const int phId = g().entries[m().FindEntryByTransponder(916)].idNome;
    form->RefreshRaceGrid(false);
    const auto rowsOf = [this](int id) {
        int n = 0;
        const RaceGridModel& model = form->STG_gara->gridModel();
        // Each comparison adds 0 or 1, so the result also shows a competitor listed twice.
        for (int row = 0; row < model.rowCount(); ++row)
            n += model.idOfRow(row) == id;
        return n;
    };
    ASSERT_EQ(rowsOf(phId), 1);
    // Number 4 is the passing of 916 at 71 s, right after that of 101 at 70 s.
    SelectLap(4);
    QTimer::singleShot(0, &gtForm(), [this] {
        QTest::keyClicks(gtForm().EDI_nGara, QStringLiteral("8"));
        QTest::keyClick(gtForm().EDI_nGara, Qt::Key_Return);
    });
    form->PAN_giri->ACT_assegnaDBG->trigger();
    // The grid is not refreshed by the test here: the command itself has to bring it up to date.
    EXPECT_EQ(rowsOf(phId), 0);
    EXPECT_EQ(rowsOf(c), 1);
    EXPECT_EQ(dialogs.Texts().last(), QStringLiteral("Operation done!"));
}

} // namespace
