// Race control on the window, offscreen: the warm-up panel, the clock labels, the minimum and
// duration labels, the wet-race box and the replay command of the race page, and the three small
// dialogs driven by keys and clicks.

#include "Time/console/tests/RaceControlFixture.h"

#include "Common/ui/TFormChkColonne.h"
#include "Time/console/ui/PassingsPage.h"
#include "Time/console/ui/RacePageControls.h"
#include "Time/console/ui/TFormMain.h"
#include "Time/console/ui/TFormNGara.h"
#include "Time/console/ui/TFormTempoGiri.h"

#include "Common/db/Script.h"
#include "Common/settings/Registry.h"
#include "Common/util/TimeConv.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

class RacePage : public RaceControlFixture {
protected:
    void SetUp() override {
        RaceControlFixture::SetUp();
        form = std::make_unique<TFormMain>(*core);
        // The window's boxes would wait for a click: the test answers instead.
        core->SetPrompts(&operatorSays);
    }
    void TearDown() override {
        form.reset();
        RaceControlFixture::TearDown();
    }
    RacePageControls& controls() { return *form->raceControls(); }
    // Mouse events sent as they are, so that no two clicks make a double click.
    static void Send(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent e(type, at, w->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
        Send(w, QEvent::MouseButtonPress, button);
        Send(w, QEvent::MouseButtonRelease, button);
    }
    static void DoubleClick(QWidget* w) {
        Click(w);
        Send(w, QEvent::MouseButtonDblClick, Qt::LeftButton);
        Send(w, QEvent::MouseButtonRelease, Qt::LeftButton);
    }
    int LapRowsOf(int transp) {
        return Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo <= 1 AND transp = %1")
                         .arg(transp));
    }

    std::unique_ptr<TFormMain> form;
};

TEST_F(RacePage, WarmUpPanelClockLabelsAndParameters) {
    form->show();
    HeatParams spec = Grid(0, 1200000);
    spec.tipoG = htPractice;
    Load(spec, 1);
    g().tWup = MsToDays(60000);

    // A double click starts the warm-up, a click pauses it, a right click sets its length.
    DoubleClick(form->LAB_wup);
    EXPECT_TRUE(core->warmupTicking);
    EXPECT_EQ(Rows(QStringLiteral("tipo = 20")).size(), 1u);
    control().WarmupTick();
    EXPECT_EQ(form->LAB_wup->text(), QStringLiteral("00:59"));
    Click(form->PAN_wup);
    EXPECT_FALSE(core->warmupTicking);
    EXPECT_TRUE(form->PAN_wup->styleSheet().contains(QStringLiteral("#ff9900")));
    operatorSays.inputs = {QStringLiteral("30")};
    Click(form->LAB_wup, Qt::RightButton);
    EXPECT_EQ(form->LAB_wup->text(), QStringLiteral("00:30"));
    Click(form->LAB_wup);
    EXPECT_TRUE(core->warmupTicking);
    EXPECT_TRUE(form->PAN_wup->styleSheet().contains(QStringLiteral("#c0c0c0")));

    // The green flag ends the warm-up; the clock shows the time left and the time gone.
    tick = 1000;
    Green(2 * kSec);
    EXPECT_EQ(form->LAB_wup->text(), QStringLiteral("-"));
    Wait(65000);
    ClockTick();
    EXPECT_EQ(form->LAB_resta->text(), QStringLiteral("00:18:55"));
    EXPECT_EQ(form->LAB_trascorso->text(), QStringLiteral("00:01:05"));
    form->action(ConsoleAction::bRossaP)->trigger();
    EXPECT_TRUE(form->PAN_durata->styleSheet().contains(QStringLiteral("#ffff00")));
    Click(form->LAB_trascorso);
    EXPECT_FALSE(replay->dataB().elapsedFromFirstStart);

    // Double clicks on the limits change them; the duration's menu offers the dialog.
    operatorSays.inputs = {QStringLiteral("40")};
    operatorSays.answers = {false};
    DoubleClick(form->LAB_minimo);
    EXPECT_EQ(form->LAB_minimo->text(), QStringLiteral("t.Min: 0:40"));
    operatorSays.inputs = {QStringLiteral("5"), std::nullopt};
    operatorSays.answers = {false};
    DoubleClick(form->LAB_durata);
    EXPECT_EQ(form->LAB_durata->text(), QStringLiteral("00:20 + 5 Lp"));
    EXPECT_EQ(controls().ACT_durataGara->text(), QStringLiteral("Race duration"));

    form->CHB_wetRace->click();
    EXPECT_TRUE(rec().wetRace);
    // The replay is hidden without the debug setting.
    EXPECT_FALSE(form->PAG_passaggi->POP_passaggi->actions().contains(controls().ACT_resendDebug));
}

TEST_F(RacePage, TheReplayCommandReplaysThePassingsSelectedInTheGrid) {
    kvl::Registry(QStringLiteral("Time")).writeBool(QStringLiteral("debug"), true);
    form = std::make_unique<TFormMain>(*core);
    core->SetPrompts(&operatorSays);
    EXPECT_TRUE(form->PAG_passaggi->POP_passaggi->actions().contains(controls().ACT_resendDebug));
    Load(Grid(), 1);
    Green(1 * kSec);
    for (int i = 0; i < 3; ++i)
        kvl::Exec(
            db,
            QStringLiteral("INSERT INTO passaggi (nDeco, progDeco, transp, usRx, tempo) "
                           "VALUES (1, :p, 101, :us, 0.5)"),
            {{QStringLiteral("p"), i + 1}, {QStringLiteral("us"), qint64(500 + 10 * i) * kSec}});
    form->ShowPage(TFormMain::pgPassaggi);
    form->PAG_passaggi->DBG_pass->selectAll();
    ASSERT_EQ(controls().SelectedPassings().size(), 3);
    operatorSays.answers = {true};
    controls().ACT_resendDebug->trigger();
    ASSERT_TRUE(control().replaying());
    for (int i = 0; i < 4; ++i)
        control().TIM_resendTimer();
    EXPECT_EQ(LapRowsOf(101) + Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo > 1 "
                                                    "AND transp = 101")),
              3);
    EXPECT_FALSE(control().replaying());
}

TEST_F(RacePage, QuickPassingWindowFindsTheRaceNumberAndTakesItsKeys) {
    Load(Grid(), 3);
    Green(1 * kSec);
    g().entries[m().FindEntry(2)].numGara = QStringLiteral("  12");
    g().entries[m().FindEntry(3)].numGara = QStringLiteral("12");
    TFormNGara& w = *controls().FormNGara;
    w.show();
    EXPECT_FALSE(w.BUT_ok->isEnabled());

    // Both numbers trimmed; of two entries with one number, the first.
    w.EDI_num->setText(QStringLiteral(" 12"));
    EXPECT_EQ(w.LAB_nome->text(), QStringLiteral("[12] Driver 2"));
    EXPECT_EQ(w.selectedTransponder(), 102);
    EXPECT_TRUE(w.BUT_ok->isEnabled());
    w.EDI_num->clear();
    QTest::keyClicks(w.EDI_num, QStringLiteral("12"));
    EXPECT_EQ(w.selectedTransponder(), 102);
    decoder->now = 61 * kSec;
    QTest::keyClick(w.EDI_num, Qt::Key_Return);
    EXPECT_EQ(LapRowsOf(102), 1);
    EXPECT_TRUE(w.EDI_num->text().isEmpty());
    EXPECT_FALSE(w.BUT_ok->isEnabled());

    // A number nobody carries: nothing to confirm; emptied, no earlier choice stays usable.
    QTest::keyClicks(w.EDI_num, QStringLiteral("99"));
    EXPECT_EQ(w.LAB_nome->text(), QStringLiteral("-"));
    EXPECT_FALSE(w.BUT_ok->isEnabled());
    QTest::keyClick(w.EDI_num, Qt::Key_Return);
    w.EDI_num->setText(QStringLiteral("1"));
    QTest::keyClick(w.EDI_num, Qt::Key_Delete);
    EXPECT_TRUE(w.EDI_num->text().isEmpty());
    EXPECT_FALSE(w.BUT_ok->isEnabled());
    EXPECT_EQ(LapRowsOf(101), 0);

    // Keypad digits typed while the button has the keys land in the number.
    QTest::keyClick(w.BUT_ok, Qt::Key_1, Qt::KeypadModifier);
    Pump();
    EXPECT_EQ(w.EDI_num->text(), QStringLiteral("1"));
    EXPECT_EQ(w.LAB_nome->text(), QStringLiteral("[1] Driver 1"));

    // Insert: a passing of the keyboard.
    decoder->now = 62 * kSec;
    QTest::keyClick(w.BUT_ok, Qt::Key_Insert);
    EXPECT_EQ(LapRowsOf(TranspKeyboard), 1);

    w.hide();
    EXPECT_FALSE(
        kvl::Registry(QStringLiteral("Time")).readBinary(QStringLiteral("Form1")).isEmpty());
}

TEST_F(RacePage, RaceDurationDialog) {
    Load(Grid(10), 1);
    TFormTempoGiri& d = *controls().FormTempoGiri;
    d.show();
    EXPECT_EQ(d.SPE_giri->value(), 10);
    EXPECT_TRUE(d.RAD_griglia->isChecked());
    EXPECT_FALSE(d.BUT_salva->isEnabled());
    // Nothing at all keeps Confirm off; minutes clear the laps.
    d.SPE_giri->setValue(0);
    EXPECT_FALSE(d.BUT_salva->isEnabled());
    d.SPE_giri->setValue(12);
    d.SPE_timeM->setValue(5);
    EXPECT_EQ(d.SPE_giri->value(), 0);
    EXPECT_TRUE(d.BUT_salva->isEnabled());
    d.BUT_salva->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(g().tDurata, 300000);
    EXPECT_EQ(g().gDurata, 0);

    // Only the start kind changed: No.
    d.show();
    EXPECT_EQ(d.SPE_timeM->value(), 5);
    d.RAD_norm->click();
    EXPECT_TRUE(d.BUT_salva->isEnabled());
    d.BUT_salva->click();
    EXPECT_EQ(d.result(), TFormTempoGiri::ResultNo);
    EXPECT_FALSE(g().has(hoGridStart));

    // From the duration label's menu: the new duration is stored and shown.
    QTimer::singleShot(0, &d, [&d] {
        d.SPE_giri->setValue(15);
        d.BUT_salva->click();
    });
    controls().ShowRaceDuration();
    EXPECT_EQ(g().gDurata, 15);
    EXPECT_EQ(Count(QStringLiteral("SELECT gDurata FROM batt")), 15);
    EXPECT_EQ(form->LAB_durata->text(), QStringLiteral("15 Laps"));

    // A running race is not changed here.
    Green(1 * kSec);
    d.show();
    d.SPE_giri->setValue(20);
    d.BUT_salva->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(g().gDurata, 15);
}

TEST(VisibleColumns, TicksShowAndHideEveryColumnButTheFirst) {
    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("Pos"), QStringLiteral("Name"),
                                     QStringLiteral("Laps"), QStringLiteral("Time")});
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(2, true);
    kvl::ui::TFormChkColonne dialog;
    const auto tick = [&dialog](int row, bool on) {
        dialog.CheckListBox1->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.CheckListBox1->item(1)->text(), QStringLiteral("Name"));
        EXPECT_EQ(dialog.CheckListBox1->item(2)->checkState(), Qt::Unchecked);
        tick(0, false);
        tick(2, true);
        tick(3, false);
        dialog.Button2->click(); // Cancel
    });
    dialog.Execute(&grid);
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_FALSE(grid.isColumnHidden(3));
    QTimer::singleShot(0, &dialog, [&] {
        tick(0, false);
        tick(2, true);
        tick(3, false);
        dialog.Button1->click();
    });
    EXPECT_EQ(dialog.Execute(&grid), QDialog::Accepted);
    EXPECT_FALSE(grid.isColumnHidden(0));
    EXPECT_FALSE(grid.isColumnHidden(2));
    EXPECT_TRUE(grid.isColumnHidden(3));
}

} // namespace
