// The post's windows offscreen: the main window's pages over the logic, the keys the main window
// routes to the quick race-number window, the passing editor and the settings dialog.

#include "PostoTestKit.h"

#include "Posto/ui/TFormGT.h"
#include "Posto/ui/TFormImposta.h"
#include "Posto/ui/TFormMain.h"
#include "Posto/ui/TFormNGara.h"

#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/station/StationProtocol.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kvlposto;
using namespace kvlposto::test;

namespace {

// The fixture puts the real main window over the real logic and database, and replaces only the
// outer edges: the decoder is a FakeDecoder, prompts are recorded and answered from a list, and
// commands to the replication thread end up in a list. No copy is made, so a test plays the
// thread's part by dispatching its messages. Window stands on logic and logic on dataB, which is
// the order of building and, reversed, of taking down.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        kvl::SecretStore::SetKeyringEnabled(false);
        kvl::Registry(TDataB::Key()).writeInteger("porta1", 1);
        dataB = StartDataB();
        logic = std::make_unique<MainLogic>(*dataB, prompts, MainLogic::Options{0, {}});
        logic->SetCommandSink([this](int c) { commands << c; });
        // In place before the window is made. By the end of SetUp it has been called, as the first
        // test asserts on fake.
        logic->decoders().SetFactory(
            [this](const kvl::decoders::DecoderArgs& a, kvl::MessagePort*) {
                auto d = std::make_unique<FakeDecoder>(a.decoderType);
                d->now = 77000000;
                // Only a borrowed pointer: the decoder belongs to whoever called the factory.
                fake = d.get();
                return d;
            });
        AddCompetitor(*dataB, 12, "  12", "Mario", "Rossi", {4711});
        kvl::Exec(dataB->database(),
                  "INSERT INTO batt (idBatt, descriz, tipoG, settore) VALUES (:b, 'Stage 1', 4, "
                  "0)",
                  {{"b", kHeat}});
        window = std::make_unique<TFormMain>(*logic, prompts);
        window->show();
    }
    void TearDown() override {
        // The window holds references to the logic and must go before it.
        window.reset();
        logic.reset();
    }
    RecordingPrompts prompts;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<MainLogic> logic;
    std::unique_ptr<TFormMain> window;
    FakeDecoder* fake = nullptr;
    QList<int> commands;
};

} // namespace

TEST_F(Windows, TheHeatIsLoadedFromTheSelectionAndTheQuickNumberRecordsPassings) {
    ASSERT_TRUE(fake);
    window->PGC_tutti->setCurrentIndex(MainLogic::PAG_selezione);
    // Opening the page only asks for the heats; the sink records the command and nothing is
    // fetched.
    EXPECT_EQ(commands, QList<int>{ThCopiaDB::CmdHeats});
    // The heats arrive: the tree is rebuilt.
    logic->Dispatch({WM_COPY_PROGRESS, 2, 0, {}});
    // The message carries no heats: the tree is filled from the batt row that SetUp inserted.
    ASSERT_EQ(window->TRV_batt->topLevelItemCount(), 1);
    QTreeWidgetItem* item = window->TRV_batt->topLevelItem(0);
    EXPECT_EQ(item->text(4), "Stage 1");
    prompts.yes = true;
    emit window->TRV_batt->itemDoubleClicked(item, 0);
    EXPECT_EQ(window->PGC_tutti->currentIndex(), MainLogic::PAG_gara);
    EXPECT_TRUE(window->ACT_bVerde->isEnabled());
    window->ACT_bVerde->trigger();
    EXPECT_FALSE(window->ACT_bVerde->isEnabled());
    EXPECT_TRUE(logic->gara().gara.running);

    // A passing of decoder 1 shows in the grid and in the count.
    Hand(*logic, Passing(4711, 50000000));
    EXPECT_EQ(window->DBG_giri->model()->rowCount(), 1);
    EXPECT_EQ(window->statusPanel(1)->text(), "Tot.: 1");

    // With the quick window open, 1, 2 and Enter typed in the main window record a passing of 12.
    window->formNGara().show();
    window->DBG_giri->setFocus();
    QTest::keyClicks(window->DBG_giri, "12");
    // The keys went to the grid, yet the quick window has them, and "12" finds the number stored
    // with leading spaces.
    EXPECT_EQ(window->formNGara().LAB_nome->text(), "[  12] Mario Rossi");
    QTest::keyClick(window->DBG_giri, Qt::Key_Return);
    EXPECT_TRUE(window->formNGara().EDI_num->text().isEmpty());
    EXPECT_EQ(window->DBG_giri->model()->rowCount(), 2);
    // A passing entered by hand has transponder 0 and takes its time from the decoder's clock, the
    // 77000000 set in SetUp.
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT usRx FROM posto WHERE transp = 0").toLongLong(),
              77000000);
    // Enter on an empty field records nothing.
    QTest::keyClick(window->DBG_giri, Qt::Key_Return);
    EXPECT_EQ(window->DBG_giri->model()->rowCount(), 2);

    // Closing is refused while the race runs.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    prompts.yes = true;
    window->ACT_stop->trigger();
    EXPECT_FALSE(logic->gara().gara.running);
}

TEST_F(Windows, ThePassingEditorReadsWhatWasTyped) {
    TFormGT& gt = window->formGT();
    // Times are held in days, so 1.5 seconds is divided by 86400.
    gt.timeValue = -1.5 / 86400.0;
    QString shown;
    // ShowEdit blocks until the dialog closes. The timer is set beforehand and fires inside the
    // dialog's own event loop, where it can read the fields and press OK.
    QTimer::singleShot(0, &gt, [&] {
        shown = gt.EDI_tempo->text();
        gt.Memo1->setPlainText("a\nb");
        gt.OKBtn->click();
    });
    ASSERT_TRUE(gt.ShowEdit("caption", "<B>header</B>"));
    EXPECT_EQ(shown, "-00:00:01.500");
    // The text is parsed back into days, so it is compared with a tolerance.
    EXPECT_NEAR(gt.timeValue * 86400.0, -1.5, 1e-9);
    // The editor's single line feed comes back as a carriage return and line feed.
    EXPECT_EQ(gt.noteText, "a\r\nb");

    // Assign: typing 12 selects the competitor stored as "  12".
    int selected = -2;
    // selected starts at -2 because -1 is what a combo box reports for no selection.
    QTimer::singleShot(0, &gt, [&] {
        QTest::keyClicks(gt.EDI_nGara, "12");
        selected = gt.CBX_piloti->currentIndex();
        gt.OKBtn->click();
    });
    ASSERT_TRUE(gt.ShowAssign("caption", ""));
    EXPECT_EQ(selected, 0);
    // The list position is 0, but the result is the competitor's idx.
    EXPECT_EQ(gt.competitorId, 12);
}

TEST_F(Windows, TheSettingsDialogNeverShowsTheStationKey) {
    const QByteArray key = kvl::station::NewKey();
    ASSERT_TRUE(kvl::SecretStore::Write(TDataB::Key(), "stationKey", kvl::station::KeyToText(key)));
    TFormImposta& d = window->formImposta();
    QString keyText;
    bool masked = false;
    QTimer::singleShot(0, &d, [&] {
        keyText = d.EDI_stationKey->text();
        masked = d.EDI_stationKey->echoMode() == QLineEdit::Password;
        d.CBX_transponder->setCurrentIndex(5); // MyLAPS X2: the loop name shows
        // Checked while the dialog is open, since a widget in a closed dialog is never visible.
        EXPECT_TRUE(d.EDI_nome1->isVisible());
        d.CBX_transponder->setCurrentIndex(1);
        EXPECT_FALSE(d.EDI_nome1->isVisible());
        d.reject();
    });
    EXPECT_FALSE(d.Execute());
    // A key was stored before opening, so the empty field is not just a missing key.
    EXPECT_TRUE(keyText.isEmpty());
    EXPECT_TRUE(masked);
}
