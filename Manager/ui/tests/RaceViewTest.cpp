// The race view offscreen on a real database: the summary grid and the passings page, the
// commands through the menus with the correction dialog scripted, and a notice of the station
// server (linkprobe standing in for it) giving one refresh cycle of the worker.

#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/net/TDataNet.h"
#include "Manager/results/THR_tempi.h"
#include "Manager/results/tests/StageKit.h"
#include "Manager/ui/TFormGara.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"
#include "Common/testmain/WaitUntil.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

using namespace kvlmanager;
using kvl::Exec;
using kvl::Value;
using stagekit::UsAt;

// gtest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of QString,
// which these macros open when Qt is built with one. A failed comparison then prints readable text
// instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Stands in for the correction dialog without opening a window. Each Show override ends in run(),
// where the answer of the current test fills the dialog's fields, as an operator would, and
// returns the button pressed.
struct ScriptedGT : CorrectionDialog {
    // Until a test replaces it, this confirms with mrOk and leaves the fields as they are.
    std::function<int(ScriptedGT&)> answer = [](ScriptedGT&) { return mrOk; };
    QStringList modes;
    int run(const char* mode) {
        modes << QLatin1String(mode);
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

class RaceView : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        main = std::make_unique<TFormMain>(*dataB);
        page = new TFormGara(*dataB, *main, gt);
        main->SetPage(TFormMain::pgGara, page);
        page->SetDialogs(ui.dialogs());
        const QSqlDatabase db = dataB->database();
        s1 = stagekit::StageHeat(db, "Stage A", "2026-12-18T09:00:00.000");
        s2 = stagekit::StageHeat(db, "Stage B", "2026-12-18T10:00:00.000");
        summary = stagekit::StageHeat(db, "result");
        a = stagekit::Competitor(db, "Alfa", "Anna", "7", 1001);
        b = stagekit::Competitor(db, "Bravo", "Bea", "8", 1002);
        // Alfa takes 30.250 s in sector 1 of Stage A and Bravo 35.000 s, so the gap is 4.750 s.
        // Neither has a start in sector 2. The expected cells and counts of the tests derive from
        // these six passings.
        pass(s1, a, kvl::ltStart, 1, UsAt(10, 0, 0));
        pass(s1, a, kvl::ltFinish, 1, UsAt(10, 0, 30, 250000));
        pass(s1, b, kvl::ltStart, 1, UsAt(10, 0, 10));
        pass(s1, b, kvl::ltFinish, 1, UsAt(10, 0, 45));
        pass(s1, b, kvl::ltFinish, 2, UsAt(10, 5, 0)); // sector 2 waits for its start
        pass(s2, b, kvl::ltFinish, 2, UsAt(11, 0, 30));
        page->heatId = summary;
    }
    // The form goes before the database it refers to. Resetting it here also ends it before gt and
    // ui: they are declared after main, so plain member destruction would remove them first.
    void TearDown() override {
        main.reset();
        dataB.reset();
    }
    // The transponder is derived as 1000 + id, which matches the 1001 and 1002 registered in SetUp
    // only while the competitors get ids 1 and 2. An id of 0 gives a passing with no competitor
    // and transponder 0.
    QString pass(const QString& heat, int id, int tipo, int sector, qint64 us) {
        return stagekit::Insert(dataB->database(),
                                {heat, id, id > 0 ? 1000 + id : 0, tipo, sector, us});
    }
    // Counts the passings still flagged for processing; 0 means a cycle has taken them all.
    int toSend() {
        return Value(dataB->database(), "SELECT COUNT(*) FROM posto WHERE toSend").toInt();
    }
    QString cell(int row, int column) {
        return page->gridModel()->index(row, column).data().toString();
    }
    // Looks the row up by key, so a test need not know where a competitor is ranked. With no match
    // the current cell stays as it was.
    void select(int key, int column) {
        const StageGrid& g = page->gridModel()->grid();
        for (int r = 0; r < g.rows.size(); ++r)
            if (g.rows[r].key == key)
                page->STG_gara->setCurrentIndex(page->gridModel()->index(r, column));
    }

    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormMain> main;
    ScriptedGT gt;
    test::DialogRecorder ui;
    TFormGara* page = nullptr;
    QString s1, s2, summary;
    int a = 0, b = 0;
};

TEST_F(RaceView, ShowsTheSummaryAndThePassings) {
    // The expectations follow FormShow without any wait, so the steps have to be finished when it
    // returns.
    page->RunStepsDirect();
    page->FormShow();
    EXPECT_EQ(toSend(), 0);
    QAbstractItemModel* m = page->gridModel();
    ASSERT_EQ(m->rowCount(), 2);
    // Thirteen fixed columns, then one for each of two sectors in each of two stages: 13 and 14
    // belong to Stage A, 15 and 16 to Stage B.
    ASSERT_EQ(m->columnCount(), 13 + 2 * 2);
    EXPECT_EQ(m->headerData(13, Qt::Horizontal).toString(), "Stage A - S1");
    EXPECT_EQ(m->headerData(16, Qt::Horizontal).toString(), "Stage B - S2");
    EXPECT_EQ(m->headerData(10, Qt::Horizontal).toString(), dataB->settings().userCaption1);
    EXPECT_TRUE(page->STG_gara->isColumnHidden(1));
    EXPECT_EQ(cell(0, 5), "Alfa Anna");
    EXPECT_EQ(cell(0, 13), "30.250");
    EXPECT_EQ(cell(1, 12), "04.750 / 04.750");
    // A finish without its start gives no duration, so the cell shows the clock time of the
    // passing.
    EXPECT_TRUE(cell(1, 16).contains("F 11:00:30"));
    EXPECT_EQ(main->StatusText(1), "Rows: 2");

    // The passings page, newest first, with its menu's refresh hidden.
    PassingsModel* p = page->passingsModel();
    ASSERT_EQ(p->rowCount(), 6);
    EXPECT_EQ(p->index(0, StagePassings::colOra).data().toString(), "11:00:30.000");
    EXPECT_EQ(p->index(0, StagePassings::colBatt).data().toString(), "Stage B");
    EXPECT_EQ(p->index(0, StagePassings::colNome).data().toString(), "Bravo Bea");
    EXPECT_EQ(p->index(0, StagePassings::colTransp).data().toString(), "1002");
    EXPECT_FALSE(page->ACT_aggiornaPosto->isVisible());
    page->PGC_gara->setCurrentIndex(TFormGara::PAG_passaggi);
    EXPECT_EQ(main->StatusText(1), "");
}

TEST_F(RaceView, ThePassingsPageReadsAsItScrolls) {
    // UsAt counts microseconds, so these are 1 ms apart and no two share a time. With the six from
    // SetUp they make 456.
    for (int i = 0; i < 450; ++i)
        pass(s2, 0, kvl::ltIntermediate, 1, UsAt(12, 0, 0) + i * 1000);
    page->FormShow();
    PassingsModel* p = page->passingsModel();
    EXPECT_EQ(p->rowCount(), PassingsModel::PageSize);
    while (p->canFetchMore({}))
        p->fetchMore({});
    EXPECT_EQ(p->rowCount(), 456);
    // The row count alone would miss a passing read twice at a page boundary while another is
    // skipped; 456 distinct keys rule that out.
    QSet<QString> keys;
    for (int r = 0; r < p->rowCount(); ++r)
        keys.insert(p->Row(r)->idx);
    EXPECT_EQ(keys.size(), 456);
    EXPECT_EQ(p->Row(455)->usRx, UsAt(10, 0, 0));
    // A command keeps the rows read so far.
    page->DBG_posto->selectRow(300);
    // The question is answered with false, and the model must still hold 456 rows instead of
    // falling back to its first page.
    ui.answer = false;
    page->ACT_invalidPosto->trigger();
    EXPECT_EQ(p->rowCount(), 456);
}

TEST_F(RaceView, MenuCommandsChangeTheGrid) {
    page->RunStepsDirect();
    page->FormShow();
    // An empty stage cell of a competitor: a lap may be added, not corrected.
    select(a, 16);
    page->PopupMenu1Popup();
    EXPECT_TRUE(page->ACT_addLap->isEnabled());
    EXPECT_FALSE(page->ACT_corrT->isEnabled());
    gt.answer = [](ScriptedGT& d) {
        // The dialog carries times as fractions of a day; here it is a duration of 50 s.
        d.tempo = kvl::MsToDays(50000);
        return CorrectionDialog::mrOk;
    };
    page->ACT_addLap->trigger();
    EXPECT_EQ(cell(0, 16), "50.000");
    EXPECT_EQ(cell(0, 6), "  2");
    // Invalidating it from the menu.
    select(a, 16);
    page->ACT_invalid->trigger();
    // One question in total: invalidating asks for confirmation, adding the lap did not.
    EXPECT_EQ(ui.asked.size(), 1);
    EXPECT_TRUE(cell(0, 16).contains("<S>50.000</S>"));
    // The passings page's own commands: a passing inserted by hand, then the refresh pairs it.
    gt.answer = [this](ScriptedGT& d) {
        // Here the same field holds a time of day: 39660 s after midnight is 11:01:00.
        d.tempo = kvl::MsToDays((11 * 3600 + 1 * 60) * 1000);
        d.idNome = b;
        d.tipoPosto = kvl::ltStart;
        d.idBatt = s2;
        d.settore = 2;
        return CorrectionDialog::mrOk;
    };
    page->PGC_gara->setCurrentIndex(TFormGara::PAG_passaggi);
    page->ACT_addPosto->trigger();
    // Six from SetUp plus this one; the lap added through the grid is not among the passings.
    EXPECT_EQ(page->passingsModel()->rowCount(), 7);
    EXPECT_EQ(toSend(), 1);
    page->ACT_aggiorna->trigger();
    EXPECT_EQ(toSend(), 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

TEST_F(RaceView, AStationNoticeGivesOneCycle) {
    QProcess probe;
    // Port 0 lets the system pick a free port, which the probe then reports on its standard error.
    probe.start(QStringLiteral(LINKPROBE_PATH), {"--serve", "0", "--stdin"});
    ASSERT_TRUE(probe.waitForStarted());
    QString err;
    int port = 0;
    ASSERT_TRUE(kvl::test::WaitUntil([&] {
        // The output may arrive in pieces, so it is accumulated and the whole text is matched each
        // time.
        err += QString::fromUtf8(probe.readAllStandardError());
        const auto m = QRegularExpression("serving on port (\\d+)").match(err);
        port = m.hasMatch() ? m.captured(1).toInt() : 0;
        return port > 0;
    }));
    TDataNet net;
    net.setPorts(1, quint16(port));
    net.StartStationLink("127.0.0.1", main->messagePort());
    // The notice must not be written before the link is logged in, or it could go out with nobody
    // listening.
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return net.stationLoggedIn(); }));
    int cycles = 0;
    QObject::connect(&page->worker(), &THR_tempi::cycleEnded, [&] { ++cycles; });
    probe.write("<TAB_POSTO>\n<END_TAB_POSTO>\n");
    // The worker runs on its own here, so the test waits until one cycle has ended and it is idle
    // before reading the database.
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return cycles == 1 && !page->worker().Active(); }));
    EXPECT_EQ(toSend(), 0);
    // Stage A has two complete start and finish pairs; Bravo's lone finish in sector 2 adds no
    // row.
    EXPECT_EQ(Value(dataB->database(), "SELECT COUNT(*) FROM gara WHERE idBatt = :h", {{"h", s1}})
                  .toInt(),
              2);
    // The link is closed before its server is killed, and the wait keeps QProcess from being
    // destroyed while the probe still runs.
    net.StopStationLink();
    probe.closeWriteChannel();
    probe.kill();
    probe.waitForFinished();
}

} // namespace
