// The console window's views on a replayed race, offscreen: both grids follow the passings, the
// pages and F5, the close request that keeps the live grid's column states, what a restart brings
// back, and the laps grid's keys and wheel.

#include "Time/console/tests/ConsoleFixture.h"

#include "Common/ui/DropDownList.h"
#include "Time/console/ui/LapsPanel.h"
#include "Time/console/ui/PassingsPage.h"
#include "Time/console/ui/PitSpeedPage.h"
#include "Time/console/ui/RaceGridView.h"
#include "Time/console/ui/RaceSplitter.h"
#include "Time/console/ui/TFormMain.h"
#include "Time/console/views/LapsModel.h"
#include "Time/console/views/PassingsModel.h"
#include "Time/console/views/RaceGridModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

class FormViews : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        MakeForm();
    }
    void TearDown() override {
        form.reset();
        ConsoleFixture::TearDown();
    }
    void MakeForm() {
        form = std::make_unique<TFormMain>(*core);
        // The window's boxes would wait for a click: the test answers instead.
        core->SetPrompts(&prompts);
    }
    void Passing(int transp, int64_t us) {
        TDatiDecoder p;
        p.nDeco = 1;
        p.transp = transp;
        p.usRx = uint64_t(us);
        p.progDeco = ++progDeco;
        core->Dispatch({kvl::decoders::WM_DECODER_DATA, kvl::decoders::dkPassing, qintptr(&p), {}});
    }
    // A race of three, started, a lap each.
    void RaceUnderWay() {
        Load(Grid(), 3);
        Green(1 * kSec);
        for (int i = 0; i < 3; ++i)
            Passing(101 + i, (61 + i) * kSec);
        Pump();
    }
    RaceGridModel& grid() { return form->STG_gara->gridModel(); }
    LapsModel& laps() { return form->PAN_giri->lapsModel(); }
    QString Panel1() { return core->window().statusText(spMessage); }

    std::unique_ptr<TFormMain> form;
    int progDeco = 0;
};

TEST_F(FormViews, BothGridsFollowTheRace) {
    form->show();
    Pump();
    RaceUnderWay();
    EXPECT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(grid().cell(0, RaceGridModel::colGiri), "  1");
    const int rows = laps().rowCount();
    EXPECT_GE(rows, 4); // the flags and the three laps
    QSignalSpy resets(&laps(), &QAbstractItemModel::modelReset);
    Passing(101, 121 * kSec);
    EXPECT_EQ(laps().rowCount(), rows + 1);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(form->PAN_giri->grid()->currentIndex().row(), rows); // the view follows the race
    EXPECT_EQ(grid().cell(0, RaceGridModel::colGiri), "  2");
    EXPECT_EQ(Panel1(), QString::number(rows + 1));
}

TEST_F(FormViews, PagesAndRefresh) {
    form->show();
    Pump();
    RaceUnderWay();
    QSignalSpy lapsResets(&laps(), &QAbstractItemModel::modelReset);

    // "Decoder": the raw passings, read again, their number in the status bar; F5 does nothing.
    form->ShowPage(TFormMain::pgPassaggi);
    EXPECT_EQ(form->PAG_passaggi->passingsModel().rowCount(), 3);
    EXPECT_EQ(Panel1(), "3");
    form->ACT_aggiorna->trigger();
    Pump();
    EXPECT_EQ(lapsResets.size(), 0);
    // A passing while the page shows arrives on it.
    Passing(102, 122 * kSec);
    EXPECT_EQ(form->PAG_passaggi->passingsModel().rowCount(), 4);

    // "Pit speed": its timer reads the race once.
    form->ShowPage(TFormMain::pgPit);
    EXPECT_TRUE(form->PAG_pit->TIM_pit.isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PAG_pit->PAN_titPit->isVisible(); }, 30000));
    EXPECT_FALSE(form->PAG_pit->TIM_pit.isActive());

    // "In corso": F5 rewrites the grid and reloads the laps keeping the current row.
    form->ShowPage(TFormMain::pgGara);
    const int last = laps().rowCount() - 1;
    EXPECT_EQ(form->PAN_giri->grid()->currentIndex().row(), last);
    lapsResets.clear();
    form->ACT_aggiorna->trigger();
    Pump();
    EXPECT_EQ(lapsResets.size(), 1);
    EXPECT_EQ(form->PAN_giri->grid()->currentIndex().row(), last);
}

TEST_F(FormViews, ClosingWhileRunningKeepsTheWindowAndTheColumnStates) {
    form->show();
    Pump();
    RaceUnderWay();
    ASSERT_TRUE(g().inCorso);
    form->STG_gara->setColumnWidth(RaceGridModel::colNome, 222);
    form->close();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QLatin1String("Race in progress")));
    EXPECT_FALSE(Registry(QStringLiteral("Time")).readString(QStringLiteral("stg_col")).isEmpty());
}

TEST_F(FormViews, ColumnStatesAndSplitterSurviveARestart) {
    form->resize(1200, 700);
    form->show();
    Pump();
    form->STG_gara->setColumnWidth(RaceGridModel::colNome, 222);
    form->STG_gara->setColumnHidden(RaceGridModel::colClasse, true);
    QSplitter* splitter = form->raceArea();
    splitter->setSizes({300, 800});
    form->SPL_garaLayout->SPL_garaDblClick(false); // the race panel goes on top, 300 high
    ASSERT_EQ(splitter->orientation(), Qt::Vertical);
    prompts.answers = {true};
    ASSERT_TRUE(form->close());
    form.reset();

    MakeForm();
    form->resize(1200, 700);
    form->show();
    Pump();
    EXPECT_EQ(form->STG_gara->columnWidth(RaceGridModel::colNome), 222);
    EXPECT_TRUE(form->STG_gara->isColumnHidden(RaceGridModel::colClasse));
    EXPECT_EQ(form->STG_gara->columnWidth(RaceGridModel::colInfo), 60);
    EXPECT_TRUE(form->STG_gara->isColumnHidden(RaceGridModel::colId));
    EXPECT_EQ(form->raceArea()->orientation(), Qt::Vertical);
    EXPECT_EQ(form->raceArea()->sizes().value(0), 300);
    // With Alt held the race panel goes to the left, 200 wide.
    form->SPL_garaLayout->PAG_garaShow(true);
    EXPECT_EQ(form->raceArea()->orientation(), Qt::Horizontal);
    EXPECT_EQ(form->raceArea()->sizes().value(0), RaceSplitter::kAltWidth);
}

TEST_F(FormViews, LapsGridFreezesAndSizesItsFont) {
    form->show();
    Pump();
    RaceUnderWay();
    LapsPanel* panel = form->PAN_giri;
    const int rows = laps().rowCount();
    panel->CHB_blocca->click();
    ASSERT_TRUE(laps().frozen());
    Passing(101, 121 * kSec);
    EXPECT_EQ(laps().rowCount(), rows);
    // Esc in the grid lets it follow the race again.
    QTest::keyClick(panel->grid(), Qt::Key_Escape);
    EXPECT_FALSE(panel->CHB_blocca->isChecked());
    EXPECT_EQ(laps().rowCount(), rows + 1);

    const auto ctrlWheel = [&](int delta) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel->grid()->viewport(), &e);
    };
    panel->SetFontSize(25);
    ctrlWheel(120);
    ctrlWheel(120);
    EXPECT_EQ(panel->fontSize(), LapsPanel::kMaxFont);
    EXPECT_EQ(panel->grid()->horizontalHeader()->font().pointSize(), LapsPanel::kMaxFont);
    panel->SetFontSize(7);
    ctrlWheel(-120);
    ctrlWheel(-120);
    EXPECT_EQ(panel->fontSize(), LapsPanel::kMinFont);
    // A movement of 100 units or less does nothing yet.
    ctrlWheel(60);
    EXPECT_EQ(panel->fontSize(), LapsPanel::kMinFont);
    ctrlWheel(60);
    EXPECT_EQ(panel->fontSize(), LapsPanel::kMinFont + 1);
}

TEST_F(FormViews, FilterBarAndStoredBoxes) {
    form->show();
    Pump();
    RaceUnderWay();
    LapsPanel* panel = form->PAN_giri;
    // "Only Flags" from the kind list.
    panel->CBX_filtroGiri->setCurrentIndex(panel->CBX_filtroGiri->findData(999));
    panel->CBX_filtroGiriSelect();
    for (int r = 0; r < laps().rowCount(); ++r)
        EXPECT_GE(laps().lapRow(r).tipo, kvl::lkGreenFlag);
    // The competitor list fills itself as it drops down; a competitor's laps and the flags.
    panel->CBX_filtroNomi->showPopup();
    panel->CBX_filtroNomi->hidePopup();
    ASSERT_EQ(panel->CBX_filtroNomi->count(), 4);
    EXPECT_EQ(panel->CBX_filtroNomi->itemText(1), "[   1] Driver 1");
    panel->CBX_filtroGiri->setCurrentIndex(panel->CBX_filtroGiri->findData(0));
    panel->CBX_filtroNomi->setCurrentIndex(2);
    panel->CBX_filtroGiriSelect();
    int laps2 = 0;
    for (int r = 0; r < laps().rowCount(); ++r)
        laps2 += laps().lapRow(r).tipo == kvl::lkLap ? 1 : 0;
    EXPECT_EQ(laps2, 1);
    // The ticked boxes come back with the window.
    panel->CHB_invalid->click();
    EXPECT_FALSE(panel->BarFilter().invalids);
    prompts.answers = {true};
    core->control().ACT_stopExecute(false);
    ASSERT_TRUE(form->close());
    form.reset();
    MakeForm();
    EXPECT_FALSE(form->PAN_giri->CHB_invalid->isChecked());
    EXPECT_TRUE(form->PAN_giri->CHB_bandiere->isChecked());
}

} // namespace
