// The database tools page as the user drives it, offscreen, on a real database, with KVLSapp
// faked and a relay of our own on 127.0.0.1.

#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/net/TDataNet.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormMenu.h"
#include "Manager/ui/TFormTools.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Session.h"
#include "Common/link/LinkFrameReader.h"
#include "Common/link/tests/LinkTestPeer.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace kvlmanager;

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand in the
// one QString lives in. The macros open that namespace if Qt was built with one and are empty
// otherwise. Failed comparisons then show the text and not raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Runs the tools page on a real database, with `sapp` counting the stops and starts of the relay
// program and `ui` answering the dialogs. `treeLoads` notes each reload of the race tree along
// with the heat it was asked for.
class ToolsForm : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        main = std::make_unique<TFormMain>(*dataB);
        QObject::connect(main.get(), &TFormMain::raceTreeLoaded,
                         [this](const QString& heat) { treeLoads << heat; });
        page = new TFormTools(*dataB, *main, sapp, &net);
        main->SetPage(TFormMain::pgTools, page);
        page->SetDialogs(ui.dialogs());
        // Replaces the page's clock by one that moves on a second at each reading: the first gives
        // 14:07:10, the next 14:07:11. Backups made in quick succession so never share a time.
        page->tools().now = [this] { return clock = clock.addSecs(1); };
        main->show();
        main->ShowPage(TFormMain::pgTools);
    }
    // The window and its page go first, then the database. The explicit reset of `dataB` is needed
    // because `shown`, which it was given by address, is declared after it and would otherwise be
    // destroyed before it.
    void TearDown() override {
        main.reset();
        dataB.reset();
    }

    // The ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed and runs on.
    void exec(const QString& sql) {
        QSqlQuery q(dataB->database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Index 0 is the manual backups, 1 the automatic ones. The node is looked up at each call, so
    // tests needn't hold pointers over a reload of the list.
    QTreeWidgetItem* root(int i) { return page->TRV_dati->topLevelItem(i); }
    // Makes a backup with the given description and exports the first entry under Manual, so it
    // relies on the new backup standing at the top. It returns the path it was given without
    // checking the file; the caller counts the success messages.
    QString exportedBackup(const QString& description, const QString& file) {
        ui.typed = description;
        page->ACT_backup->trigger();
        page->TRV_dati->setCurrentItem(root(0)->child(0));
        ui.chosenFile = file;
        page->ACT_esporta->trigger();
        return file;
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormMain> main;
    TDataNet net{QStringLiteral("MANAGER")};
    TFormTools* page = nullptr;
    test::FakeSappControl sapp;
    test::DialogRecorder ui;
    QDateTime clock{QDate(2024, 3, 5), QTime(14, 7, 9)};
    QStringList shown, treeLoads;
};

TEST_F(ToolsForm, TheToolsTileOpensThePageOnItsMessages) {
    main->ACT_menu->trigger();
    // The tile's signal is emitted directly, so the test doesn't depend on where the tile lies on
    // the screen.
    emit main->formMenu()->LAB_tools->clicked();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgTools);
    EXPECT_EQ(main->PageWidget(TFormMain::pgTools), page);
    EXPECT_EQ(page->PGC_tools->currentIndex(), TFormTools::tabMessaggi);
    EXPECT_EQ(page->PGC_tools->tabText(TFormTools::tabMessaggi), "Messages");
    emit page->LMDPanelFill1->clicked();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgMenu);
}

TEST_F(ToolsForm, BackupsAreListedAndTheActionsFollowTheSelection) {
    EXPECT_EQ(root(0)->text(0), "Manual");
    EXPECT_EQ(root(1)->text(0), "Automatic");
    // An empty optional is Cancel, which differs from an empty description. The question is still
    // recorded, hence two questions but one success message.
    ui.typed.reset(); // Cancel
    page->ACT_backup->trigger();
    EXPECT_EQ(root(0)->childCount(), 0);
    ui.typed = "Kart's day";
    page->ACT_backup->trigger();
    EXPECT_EQ(ui.asked, (QStringList{"Backup description:", "Backup description:"}));
    EXPECT_EQ(ui.informed, QStringList{"Backup completed!"});
    ASSERT_EQ(root(0)->childCount(), 1);
    EXPECT_TRUE(root(0)->child(0)->text(0).endsWith(" - Kart's day"));
    // Made directly in the session, behind the page's back, so the list must be reloaded before
    // the automatic entry appears.
    dataB->session()->backupDatabase("bkauto", "auto1", "End of heat");
    page->LoadBackupList();
    EXPECT_TRUE(root(0)->isExpanded());
    EXPECT_FALSE(root(1)->isExpanded());

    struct Case {
        QTreeWidgetItem* node;
        bool restore, remove, exportable;
    };
    // The rule in three rows: a heading allows nothing, a manual backup everything, an automatic
    // one can be restored and deleted but not exported. The nodes are read after the reload, so
    // they stay valid during the loop.
    for (const Case& c :
         {Case{root(0), false, false, false}, Case{root(0)->child(0), true, true, true},
          Case{root(1)->child(0), true, true, false}}) {
        page->TRV_dati->setCurrentItem(c.node);
        EXPECT_EQ(page->ACT_ripristina->isEnabled(), c.restore) << c.node->text(0).toStdString();
        EXPECT_EQ(page->ACT_elimina->isEnabled(), c.remove);
        EXPECT_EQ(page->ACT_esporta->isEnabled(), c.exportable);
    }
}

TEST_F(ToolsForm, NoToTheQuestionsLeavesTheRelayAndTheDatabaseAlone) {
    exec("INSERT INTO nomi (nome) VALUES ('Ada')");
    ui.typed = "First";
    page->ACT_backup->trigger();
    // Bob is added after the backup, so the row count tells whether a restore took place: two rows
    // without it, one with it.
    exec("INSERT INTO nomi (nome) VALUES ('Bob')");
    page->TRV_dati->setCurrentItem(root(0)->child(0));
    ui.answer = false;
    page->ACT_ripristina->trigger();
    page->ACT_ripara->trigger();
    page->ACT_vuota->trigger();
    EXPECT_EQ(sapp.stops, 0);
    EXPECT_EQ(sapp.starts, 0);
    // The first entry is the description asked for by the backup; the three confirmations follow
    // at 1 to 3.
    ASSERT_EQ(ui.asked.size(), 4);
    EXPECT_EQ(ui.asked[1], "First\nConfirm restore?\nEvery automatic backup will be deleted.");
    EXPECT_EQ(ui.asked[2], "Confirm table repair?");
    EXPECT_EQ(ui.asked[3], "WARNING!!\nConfirm the deletion of the full database?\nEvery automatic "
                           "backup will be deleted.");
    EXPECT_FALSE(page->Memo1->isVisible());

    ui.answer = true;
    page->TRV_dati->setCurrentItem(root(0)->child(0));
    page->ACT_ripristina->trigger();
    EXPECT_EQ(ui.informed.last(), "Restore completed!");
    // A restore stops the relay once, and it must be running again afterwards. The race tree is
    // reloaded with an empty heat, so nothing from before the restore stays selected.
    EXPECT_EQ(sapp.stops, 1);
    EXPECT_TRUE(sapp.running);
    EXPECT_EQ(treeLoads.last(), "");
    QSqlQuery q(dataB->database());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM nomi") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(ToolsForm, RepairWritesTheMemoAndTheBarHidesAtTheEnd) {
    // isVisible is true only if the parents are visible as well, so the memo's tab has to be the
    // current one.
    page->PGC_tools->setCurrentIndex(TFormTools::tabDatabase);
    page->ACT_ripara->trigger();
    EXPECT_TRUE(page->Memo1->isVisible());
    const QStringList lines = page->Memo1->toPlainText().split('\n');
    EXPECT_TRUE(lines.first().startsWith("*** Repair of database Korvalin started on"));
    EXPECT_TRUE(lines.last().contains(" completed on "));
    EXPECT_FALSE(main->ProgressShown());
    EXPECT_EQ(ui.informed, QStringList{"Operation done!"});
    EXPECT_EQ(sapp.stops, 1);
    EXPECT_TRUE(sapp.running);
    // A text edit receives its mouse events on the viewport, so the double click that hides the
    // memo is sent there.
    QTest::mouseDClick(page->Memo1->viewport(), Qt::LeftButton);
    EXPECT_FALSE(page->Memo1->isVisible());
}

// Covers the file traffic of the backups: export, import by dropping, a path that can't be read,
// and a database on another host, where neither export nor import is offered.
TEST_F(ToolsForm, DroppedFilesImportTheFirstAndOtherHostsGetNoFiles) {
    QTemporaryDir dir;
    const QString a = exportedBackup("A", dir.filePath("A.kvlbk"));
    const QString b = exportedBackup("B", dir.filePath("B.kvlbk"));
    const QString c = exportedBackup("C", dir.filePath("C.kvlbk"));
    EXPECT_EQ(ui.informed.count("Copy successful!"), 3);
    EXPECT_EQ(root(0)->childCount(), 3);
    page->DropFiles({a, b, c});
    ASSERT_EQ(root(0)->childCount(), 4);
    // The imported backup takes its name from the file, A. There is a backup described as B in the
    // list, but none of that name, so the second check shows that the other dropped files were
    // left out.
    EXPECT_TRUE(page->SelectBackup("bk", "A"));
    EXPECT_FALSE(page->SelectBackup("bk", "B"));

    page->DropFiles({dir.filePath("../x")});
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].startsWith("Copy failed!\n"));
    EXPECT_EQ(root(0)->childCount(), 4);

    // FormShow makes the page look at the flag again. Restore stays possible, while the file
    // actions go off; a drop, which doesn't pass through the disabled action, must be ignored too,
    // and the count stays at 4.
    dataB->databaseOnOtherHost = true;
    page->FormShow();
    EXPECT_FALSE(page->ACT_importa->isEnabled());
    page->TRV_dati->setCurrentItem(root(0)->child(0));
    EXPECT_FALSE(page->ACT_esporta->isEnabled());
    EXPECT_TRUE(page->ACT_ripristina->isEnabled());
    page->DropFiles({b});
    EXPECT_EQ(root(0)->childCount(), 4);
}

TEST_F(ToolsForm, TracksNeedAChoiceAndAFolder) {
    exec("INSERT INTO piste (idx, nome) VALUES ('{T1}', 'Home')");
    QTemporaryDir dir;
    ui.chosenFile = dir.filePath("piste.XML");
    QStringList offered;
    // Returns an empty list and not an empty optional: the picker was answered, but without a
    // track. That has to end in an error and not in an empty file.
    page->SetTrackPicker([&](const QStringList& names) -> std::optional<QStringList> {
        offered = names;
        return QStringList{};
    });
    page->ACT_pisteOut->trigger();
    EXPECT_EQ(offered, QStringList{"Home"});
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].startsWith("Copy failed!"));
    page->SetTrackPicker([](const QStringList& names) { return names; });
    page->ACT_pisteOut->trigger();
    EXPECT_EQ(ui.informed, QStringList{"Copy successful!"});
    // The chosen name is piste.XML, but the export puts a number before the suffix, so the file to
    // look for is piste1.XML.
    EXPECT_TRUE(QFile::exists(dir.filePath("piste1.XML")));
    page->ACT_pisteIn->trigger();
    EXPECT_EQ(ui.informed.size(), 2);
}

// The page shows the histories with colour tags but must copy them as plain text, with neither
// tags nor colours.
TEST_F(ToolsForm, HistoriesAreColouredAndCopied) {
    const QStringList history = {"----- 05/03/2024 14:07:09  (MANAGER)", "Pit <closed>", ""};
    main->WMNetData(4, history);
    // Message 4 fills the first list and 5 the second, each with its own lines.
    main->WMNetData(5, {"----- 05/03/2024 14:08:00  (SECRETARY)", "deleted!", ""});
    THistoryList* scroll = page->HTMListBox1;
    ASSERT_EQ(scroll->count(), 3);
    // The header line is cut before the sender: date and time in one colour, the name in brackets
    // in another.
    EXPECT_EQ(scroll->item(0)->text(), "<FONT color=\"clYellow\">----- 05/03/2024 "
                                       "14:07:09</FONT><FONT color=\"clLime\">  (MANAGER)</FONT>");
    EXPECT_EQ(page->HTMListBox2->count(), 3);

    THistoryList* show = page->HTMListBox2;
    show->selectAll();
    QTest::keyClick(show, Qt::Key_C, Qt::ControlModifier);
    // The items are joined with CR LF. The third one is empty, which is why the text ends with a
    // line break.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "----- 05/03/2024 14:08:00  (SECRETARY)\r\ndeleted!\r\n");
}

// Lets the page talk to a socket of the test's own and compares the frames byte by byte, so any
// change in field order or escaping shows up here.
TEST_F(ToolsForm, MessagesGoToTheRelayWithTheSliderPositions) {
    QTcpServer relay;
    // Port 0 lets the system pick a free port, which is then passed to `net`.
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
    kvl::test::Recorder window([](const kvl::WindowMessage&) { return false; });
    net.setPorts(relay.serverPort(), 1);
    net.StartTimeLink("127.0.0.1", &window.port);
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return relay.hasPendingConnections(); }));
    // The test takes over the socket. As it is declared after the server, it is destroyed first.
    std::unique_ptr<QTcpSocket> peer(relay.nextPendingConnection());

    page->TRB_scorr->setValue(37);
    EXPECT_EQ(page->LAB_msgVeloce->text(), "37%");
    // Zero has a meaning of its own, Fixed in place of a number of seconds.
    page->TRB_immed->setValue(0);
    EXPECT_EQ(page->LAB_msgDurata->text(), "Fixed");
    page->TRB_immed->setValue(12);
    EXPECT_EQ(page->LAB_msgDurata->text(), "12 Sec");
    page->MEM_msgScorri->setPlainText("Slow\ndown");
    page->Button1->click();
    page->EDI_showMessageTit->setText("Flag");
    page->MEM_showMessage->setPlainText("A\nB\nC");
    page->CHB_centrato->setChecked(true);
    page->Button3->click();
    page->Button4->click();

    kvl::LinkFrameReader reader;
    QList<QByteArray> frames;
    // TCP keeps no message borders, so data may arrive in pieces or several frames at once; the
    // reader puts them together until four are there. The first frame precedes those of the three
    // buttons and isn't compared.
    ASSERT_TRUE(kvl::test::WaitUntil([&] {
        frames << reader.feed(peer->readAll(), 0);
        return frames.size() >= 4;
    }));
    EXPECT_EQ(frames[1], "<SCROLL_MSG>\r\n{\"messaggio\":{\"testo\":\"Slow\\ndown\",\"veloce\":37,"
                         "\"sender\":\"MANAGER\"}}\r\n<END_SCROLL_MSG>\r\n");
    // With the centre box ticked, each of the three lines gets its own IND tag in front. The
    // duration is the slider's 12.
    EXPECT_EQ(frames[2], "<SHOW_MSG>\r\n{\"messaggio\":{\"testo\":\"<IND x=\\\"0\\\">A\\n<IND "
                         "x=\\\"0\\\">B\\n<IND x=\\\"0\\\">C\",\"titolo\":\"Flag\",\"durata\":12,"
                         "\"sender\":\"MANAGER\"}}\r\n<END_SHOW_MSG>\r\n");
    // Button4 sends the same kind of frame with empty text and title, but still with the slider's
    // duration.
    EXPECT_EQ(frames[3], "<SHOW_MSG>\r\n{\"messaggio\":{\"testo\":\"\",\"titolo\":\"\",\"durata\":"
                         "12,\"sender\":\"MANAGER\"}}\r\n<END_SHOW_MSG>\r\n");
    net.StopTimeLink();

    // The positions come back at the next start.
    TFormTools again(*dataB, *main, sapp, nullptr);
    // A second page on the same database reads the stored positions. It gets no net object, as
    // nothing is sent from it.
    EXPECT_EQ(again.TRB_scorr->value(), 37);
    EXPECT_EQ(again.TRB_immed->value(), 12);
}

} // namespace
