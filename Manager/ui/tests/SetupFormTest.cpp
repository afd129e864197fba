// The setup page as the user drives it, offscreen, on a real database.

#include "Manager/data/PenaltyListModel.h"
#include "Manager/data/PointListModel.h"
#include "Manager/data/SappControl.h"
#include "Manager/data/ScaleListModel.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/TransponderListModel.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/ui/PrinterChoice.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormMenu.h"
#include "Manager/ui/TFormSetup.h"
#include "Manager/ui/TGridView.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/ui/TValueList.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace kvlmanager;

// The same helper as in the secretary's test; being inline, identical definitions may be linked
// into one test program.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using FakeSapp = test::FakeSappControl;

// Besides giving the prepared answer it records the printer each request named as current, so a
// test can see what the page passed in.
class FakePrinters : public PrinterChoice {
public:
    std::optional<QString> ChoosePrinter(const QString& current, QWidget*) override {
        asked << current;
        return next;
    }
    std::optional<QString> next;
    QStringList asked;
};

// Each test gets the full setup page, already open in the main window, on a database of its own.
// Input goes in as the user's would, through EnterValue(), key presses, focus changes and
// triggered actions. Results are read back from the database, from the registry, or from the
// recorders `ui`, `shown`, `printers` and `sapp`.
class SetupForm : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        main = std::make_unique<TFormMain>(*dataB);
        // Kept as a plain pointer and not deleted by the fixture: SetPage() hands the page to the
        // main window, so it must not be used once `main` is reset.
        page = new TFormSetup(*dataB, *main, sapp, printers);
        main->SetPage(TFormMain::pgSetup, page);
        // Comes before the page is shown, so that no question or warning opens a real box and
        // blocks the test.
        page->SetDialogs(ui.dialogs());
        main->show();
        main->ShowPage(TFormMain::pgSetup);
    }
    void TearDown() override {
        // The window goes first because it and its page work on *dataB. This also ends the page
        // while `sapp` and `printers`, declared later than `main`, still exist.
        main.reset();
        dataB.reset();
        kvl::SetLanguage(kvl::LangEnglish);
    }

    TValueList* list(int l) { return page->valueLists[size_t(l)]; }
    QString setting(const QString& key) { return dataB->GetSetting(key, "<none>"); }
    // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
    // recorded.
    void exec(const QString& sql) {
        QSqlQuery q(dataB->database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Returns the first column of the first row as a number, so it also reads a single value such
    // as puntiDNF. It gives -1 when there is no row, which no expected value here equals.
    int count(const QString& sql) {
        QSqlQuery q(dataB->database());
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Delivers the focus-out event directly and at once. The widget need not have had the focus,
    // so the tests do not depend on window activation.
    void leave(QWidget* w) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormMain> main;
    TFormSetup* page = nullptr;
    FakeSapp sapp;
    FakePrinters printers;
    test::DialogRecorder ui;
    QStringList shown;
};

TEST_F(SetupForm, TheSetupTileOpensThePageAndItsStripLeavesIt) {
    // SetUp() has already opened the setup page, so the test goes back to the menu first;
    // otherwise the tile would have nothing to change.
    main->ACT_menu->trigger();
    emit main->formMenu()->LAB_setup->clicked();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgSetup);
    EXPECT_EQ(main->PageWidget(TFormMain::pgSetup), page);
    EXPECT_EQ(page->PGC_setup->currentIndex(), TFormSetup::tabEvento);
    EXPECT_TRUE(page->PGC_setup->isTabVisible(TFormSetup::tabUscite));
    emit page->LMDPanelFill1->clicked();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgMenu);
}

TEST_F(SetupForm, ARefusedValueIsWarnedOfOnce) {
    TValueList* evento = list(slEvento);
    const QModelIndex cell = evento->model()->index(erPenaltyBoxTime, 1);
    evento->setCurrentIndex(cell);
    evento->edit(cell);
    // A QPointer becomes null when the editor is deleted, and the warning below may run at a
    // moment when that has happened.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(evento->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // The warning's box takes the focus from the editor, which hands its text over again.
    PageDialogs d = ui.dialogs();
    // Replaces only the warning of the recorder's dialogs. Leaving the editor from inside it
    // starts a second hand-over of "-1" while the first is still being refused, and that one must
    // not warn again.
    d.warn = [&](const QString& text) {
        ui.warned << text;
        if (editor)
            leave(editor);
    };
    page->SetDialogs(d);
    editor->setText("-1");
    leave(editor);
    EXPECT_EQ(ui.warned.size(), 1) << ui.warned.join(" | ").toStdString();
}

TEST_F(SetupForm, EachEditedCellSavesTheWholePageOrRefusesIt) {
    list(slVarie)->EnterValue(vrHideFC, "250");
    EXPECT_EQ(setting("hideFC"), "250");
    // This output was not touched; that it is stored shows one edited cell saving the whole page.
    EXPECT_EQ(setting("progOut_1"), "1_0_0_0");

    // SetValue() places the text without confirming it, so 90 waits on the page for the next
    // successful save.
    list(slVarie)->SetValue(vrMaxSpeed1, "90"); // ui.typed, not yet confirmed
    list(slEvento)->EnterValue(erPenaltyBoxTime, "-1");
    ASSERT_EQ(ui.warned.size(), 1);
    EXPECT_EQ(ui.warned[0], "Pit penalty under the minimum time (sec)\nEnter a positive value");
    EXPECT_EQ(list(slEvento)->currentRow(), int(erPenaltyBoxTime));
    // Still the 0 from the first save: one refused value keeps every other pending value out too.
    EXPECT_EQ(setting("maxSpeedBox1"), "0");

    // A yes/no row through its drop-down.
    TValueList* evento = list(slEvento);
    // With the bad value corrected the page can be saved again, and the waiting 90 can go with it.
    evento->EnterValue(erPenaltyBoxTime, "5");
    const QModelIndex cell = evento->model()->index(erDNxFondo, 1);
    evento->setCurrentIndex(cell);
    evento->edit(cell);
    auto* combo = qobject_cast<QComboBox*>(evento->indexWidget(cell));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    // Entry 1 of the two is YES, which is stored as "1"; Return then confirms the choice.
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents(); // the editor hands its text over queued
    EXPECT_EQ(setting("flDNxFondo"), "1");
    EXPECT_EQ(setting("maxSpeedBox1"), "90");
    EXPECT_EQ(evento->Value(erDNxFondo), "YES");
}

TEST_F(SetupForm, ChoosingEnglishRetranslatesAtOnceAndANonNameChangesNothing) {
    kvl::SetLanguage(kvl::LangItalian);
    // The page was built in English; its texts change when the posted language events are handled.
    QApplication::processEvents();
    EXPECT_EQ(page->PGC_setup->tabText(TFormSetup::tabEvento), "Evento");
    list(slEvento)->EnterValue(erDNxFondo, "SI");
    EXPECT_EQ(list(slEvento)->Value(erDNxFondo), "SI");

    list(slVarie)->EnterValue(vrLanguage, "English");
    EXPECT_EQ(setting("language"), "2");
    QApplication::processEvents();
    EXPECT_EQ(page->PGC_setup->tabText(TFormSetup::tabEvento), "Event");
    // The row was entered as SI. The same answer now reads YES, so the value is translated with
    // the captions instead of being kept as text.
    EXPECT_EQ(list(slEvento)->Value(erDNxFondo), "YES");
    EXPECT_EQ(list(slVarie)->item(vrLanguage, 0)->text(), "Program language");

    // "Inglese" is not a language name the row accepts, so both the stored setting and the
    // language in use stay as they were.
    list(slVarie)->EnterValue(vrLanguage, "Inglese");
    EXPECT_EQ(setting("language"), "2");
    EXPECT_EQ(kvl::CurrentLanguage(), kvl::LangEnglish);
}

TEST_F(SetupForm, LeavingAnEventEditStoresItAndTheTitleIsTheCaption) {
    page->eventEdits[efTitolo]->setText("Night Race");
    // Unlike a cell of the value lists, an event field stores itself alone; the untouched
    // minboxtime below confirms it.
    leave(page->eventEdits[efTitolo]);
    EXPECT_EQ(main->windowTitle(), "KVL Manager - Night Race");
    EXPECT_EQ(setting("evnTitolo"), "Night Race");
    EXPECT_EQ(setting("minboxtime"), "<none>"); // nothing else saved

    page->eventEdits[efLunga]->setText("1200");
    leave(page->eventEdits[efLunga]);
    EXPECT_EQ(setting("evnLenPista"), "1200");
}

TEST_F(SetupForm, TextTypedAndNotYetLeftIsStoredWhenTheProgramCloses) {
    // Real focus and key presses are used here instead of leave(), because the point is which
    // texts get stored without an explicit hand-over.
    page->eventEdits[efPista]->setFocus();
    QTest::keyClicks(page->eventEdits[efPista], "Adria");
    page->PGC_setup->setCurrentIndex(TFormSetup::tabPunti);
    emit page->DBG_puntiT->appendRequested();
    // Return completes the appended scale, giving the DNF field below a row to be stored in.
    QTest::keyClick(page->DBG_puntiT, Qt::Key_Return);
    page->dnxEdits[ScaleListModel::dnxDNF]->setFocus();
    QTest::keyClicks(page->dnxEdits[ScaleListModel::dnxDNF], "3");
    page->PGC_setup->setCurrentIndex(TFormSetup::tabEvento);
    page->eventEdits[efTitolo]->setFocus();
    // This field still has the focus when the program is closed, so closing itself has to store
    // its text.
    QTest::keyClicks(page->eventEdits[efTitolo], "Winter Cup");

    main->ACT_esci->trigger();
    // The data module belongs to the fixture and outlives the exit, so the database can still be
    // read.
    EXPECT_EQ(setting("evnTitolo"), "Winter Cup");
    EXPECT_EQ(setting("evnPista"), "Adria");
    EXPECT_EQ(count("SELECT puntiDNF FROM impostaPuntiT"), 3);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SetupForm, APrinterIsSavedButAnAddressChangeClosesTheProgram) {
    EXPECT_FALSE(list(slServer)->RowSelectable(srDbServer)); // abDBServer is false
    printers.next = "Zebra";
    page->VAL_stampeEditButtonClick(prEtich);
    EXPECT_EQ(dataB->INI_dati().readString("etichPrinter"), "Zebra");
    EXPECT_EQ(list(slStampe)->Value(prEtich), "Zebra");
    printers.next.reset(); // Cancel
    page->VAL_stampeEditButtonClick(prReport);
    // Each request passes the printer of its own row: the second is empty although the label
    // printer is already Zebra.
    EXPECT_EQ(printers.asked, (QStringList{"", ""}));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(sapp.stops, 0);

    // An address takes effect at the next start, so after saving it the page stops KVLSapp once,
    // warns and closes the window. The printer changes above did none of this.
    list(slServer)->EnterValue(srTime, "10.0.0.7");
    EXPECT_EQ(sapp.stops, 1);
    ASSERT_EQ(ui.warned.size(), 1);
    EXPECT_EQ(ui.warned[0], "Attention!\nThe application will be closed to activate the changes!");
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(dataB->INI_dati().readString("addrTime"), "10.0.0.7");
}

TEST_F(SetupForm, TheResetAsksAndReportsWhatHappened) {
    exec("INSERT INTO nomi (nome) VALUES ('Ada')");
    // Refusing the question must leave the competitor in place.
    ui.answer = false;
    page->ACT_vuota->trigger();
    EXPECT_EQ(ui.asked, QStringList{"Confirm the complete reset of all event data?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 1);

    ui.answer = true;
    // The cast is unchecked and relies on the fixture's session being a local one with a database
    // file.
    const QString file = static_cast<kvl::LocalSession*>(dataB->session())->databaseFile();
    {
        // A second connection with an open transaction stands for another program using the
        // database, which makes the reset fail. The braces end the transaction and then the
        // connection, so the next attempt is not held up by them.
        kvl::PrivateConnection other(file);
        kvl::Transaction holding(other.db());
        page->ACT_vuota->trigger();
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Error:\nOperation failed!\nClose all open programs and try again.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 1);

    // Now the database is free but the deletion itself fails: the trigger aborts it with the text
    // "kept", which must reach the user inside the message.
    exec("CREATE TRIGGER keep BEFORE DELETE ON nomi BEGIN SELECT RAISE(ABORT, 'kept'); END");
    page->ACT_vuota->trigger();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("313: Error:\n")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains("kept"));

    exec("DROP TRIGGER keep");
    page->ACT_vuota->trigger();
    EXPECT_EQ(ui.informed, QStringList{"Operation done!"});
    // The earlier failures left the row in place; only this run, with nothing in the way, empties
    // the table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 0);
}

TEST_F(SetupForm, ScalesSeriesDuplicatesAndTheDirectionWhenLeavingTheTab) {
    page->PGC_setup->setCurrentIndex(TFormSetup::tabPunti);
    emit page->DBG_puntiT->appendRequested();
    // Return stores the new scale, with "?" as its description until one is given.
    QTest::keyClick(page->DBG_puntiT, Qt::Key_Return);
    ASSERT_EQ(count("SELECT COUNT(*) FROM impostaPuntiT WHERE descriz = '?'"), 1);
    ASSERT_EQ(page->DBG_puntiT->CurrentRow(), 0);

    int seriesAsked = 0;
    page->SetSeriesDialog([&]() -> std::optional<TFormSetup::SeriesValues> {
        ++seriesAsked;
        // These three values produce the points 1, 2, 3.
        return TFormSetup::SeriesValues{"1", "1", "3"};
    });
    page->ACT_creaPunti->trigger();
    EXPECT_EQ(page->points()->Points(), (QList<double>{1, 2, 3}));
    // The replacement does not count its calls, so seriesAsked stays at 1. Its values are refused,
    // and the points 1, 2, 3 remain for the duplicate made below.
    page->SetSeriesDialog([] { return TFormSetup::SeriesValues{"25", "-2", "0"}; });
    page->ACT_creaPunti->trigger();
    EXPECT_EQ(ui.warned, QStringList{"Total value out of range"});
    EXPECT_EQ(seriesAsked, 1);

    page->dnxEdits[ScaleListModel::dnxDNS]->setText("2");
    leave(page->dnxEdits[ScaleListModel::dnxDNS]);
    // Reads the value of the single scale, so this has to come before the duplicate adds a second
    // row.
    EXPECT_EQ(count("SELECT puntiDNS FROM impostaPuntiT"), 2);

    ui.typed = "Halved";
    // Asks for a description, answered by ui.typed, and copies the scale with each point halved:
    // 1, 2, 3 become 0.5, 1, 1.5. The copy becomes the current row.
    page->ACT_duplicaMezzo->trigger();
    EXPECT_EQ(ui.asked.last(), "Score description");
    EXPECT_EQ(page->points()->Points(), (QList<double>{0.5, 1, 1.5}));
    EXPECT_EQ(page->scales()->ScaleAt(page->DBG_puntiT->CurrentRow())->descriz, "Halved");

    EXPECT_EQ(count("SELECT COUNT(*) FROM impostaPuntiT WHERE cresce"), 0);
    // The direction is worked out when the tab is left. Both scales have rising points, so the
    // count of rows with `cresce` set goes from 0 to 2.
    page->PGC_setup->setCurrentIndex(TFormSetup::tabTransp);
    EXPECT_EQ(count("SELECT COUNT(*) FROM impostaPuntiT WHERE cresce"), 2);
}

TEST_F(SetupForm, TransponderImportAndRefusedEditsAreReported) {
    QTemporaryDir dir;
    // The file object goes out of scope on return, which flushes and closes the file before the
    // import reads it.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    ui.chosenFile = write("good.csv", "rapido,transp,descriz\nA,1001,one\nB,1002,two\n");
    page->ACT_importaTransp->trigger();
    EXPECT_EQ(ui.informed, QStringList{"Copy successful!"});
    EXPECT_EQ(page->transponders()->rowCount(), 2);

    // Code C is new but transponder 1001 already belongs to A; one clash is enough to refuse the
    // row.
    ui.chosenFile = write("used.csv", "rapido,transp\nC,1001\n");
    page->ACT_importaTransp->trigger();
    EXPECT_EQ(ui.errors, QStringList{"Code or tranponder already used!"});
    // This file has none of the table's columns, so it fails as a copy and not as a duplicate.
    ui.chosenFile = write("bad.csv", "colour\nred\n");
    page->ACT_importaTransp->trigger();
    ASSERT_EQ(ui.errors.size(), 2);
    EXPECT_TRUE(ui.errors[1].startsWith("Copy failed!\n"));
    // Neither refused file left a row behind: these are still the two from the first import.
    EXPECT_EQ(count("SELECT COUNT(*) FROM transp"), 2);

    TransponderListModel* t = page->transponders();
    // Row 1 holds B; giving it the code of row 0 is refused, so setData() returns false and the
    // user is warned.
    EXPECT_FALSE(t->setData(t->index(1, TransponderListModel::colRapido), "A"));
    EXPECT_EQ(ui.warned, QStringList{"Code already used!"});

    ui.answer = true;
    page->ACT_cancellaTransp->trigger();
    EXPECT_EQ(ui.asked.last(), "Confirm the deletion of the entire table?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM transp"), 0);
}

TEST_F(SetupForm, PenaltyTimeEditorDeleteSetsZeroAndEscapeIsSwallowed) {
    // Times are stored as fractions of a day, so ten seconds is 10.0 / 86400. The decimal point
    // matters: SQLite would divide two integers to 0.
    exec("INSERT INTO impena (ordProg, titolo, tempo) VALUES (1, 'Jump start', 10.0 / 86400)");
    page->PGC_setup->setCurrentIndex(TFormSetup::tabImpena);
    // The row was inserted by SQL after the page had opened, so the page is made to load again.
    page->FormShow();
    TGridView* grid = page->DBA_impena;
    const QModelIndex cell = page->penalties()->index(0, PenaltyListModel::colTempo);
    EXPECT_EQ(cell.data().toString(), "00:00:10");
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QTimeEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->time(), QTime(0, 0, 10));
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->time(), QTime(0, 0));
    // Escape normally makes an item view drop its editor and the change with it; here the editor
    // must stay open with the zero in it.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(grid->indexWidget(cell), editor); // still open
    grid->CloseEditor();
    // A zero time is shown as an empty cell but stored as 0, as the query below confirms, not as
    // NULL.
    EXPECT_EQ(cell.data().toString(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM impena WHERE tempo = 0"), 1);

    ui.answer = false;
    emit grid->deleteRequested();
    EXPECT_EQ(ui.asked, QStringList{"Confirm the deletion of the selected row?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM impena"), 1);
}

TEST_F(SetupForm, AnOutputEditSavesThePage) {
    page->PGC_setup->setCurrentIndex(TFormSetup::tabUscite);
    QAbstractItemModel* outputs = page->STG_uscite->model();
    // Rows count from 0 and outputs from 1, so row 9 is progOut_10. The 3 set in column 1 becomes
    // the first of its four stored numbers.
    ASSERT_TRUE(outputs->setData(outputs->index(9, 1), 3));
    EXPECT_EQ(setting("progOut_10"), "3_0_0_0");
    // An output that was not edited is stored as well, since the edit saves the whole page.
    EXPECT_EQ(setting("progOut_16"), "0_0_0_0");
}

} // namespace
