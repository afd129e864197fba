// The competitors page as the user drives it, offscreen, on a real database, with the boxes
// answered by a recorder and a relay of our own on 127.0.0.1.

#include "Manager/data/NomiGridModel.h"
#include "Manager/data/NomiRegister.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/net/TDataNet.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormNomi.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"
#include "Common/link/LinkFrameReader.h"
#include "Common/link/tests/LinkTestPeer.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace kvlmanager;

namespace {

class NomiForm : public ::testing::Test {
protected:
    // The order is fixed: the window is built on the data module, and makePage() needs both.
    // StartDataB() gets the address of `shown`, which is where the numbered errors such as "201:
    // ..." turn up.
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        main = std::make_unique<TFormMain>(*dataB);
        makePage();
        main->show();
    }
    // The window goes before the data module it was built on. `page` is not deleted here, since
    // SetPage() handed it to the window.
    void TearDown() override {
        main.reset();
        dataB.reset();
    }
    // Builds a new page on the same database and window. A second call within a test plays a
    // restart of the program: what the new page still knows must have come from storage, and
    // `page` points to the new one from then on.
    void makePage() {
        page = new TFormNomi(*dataB, *main, &net);
        main->SetPage(TFormMain::pgNomi, page);
        page->SetDialogs(ui.dialogs());
        // Stands in for the search box. It notes which field was to get the focus, then hands out
        // the queued answers in order; an empty queue is the same as Cancel.
        page->SetSearchDialog([this](int focus) -> std::optional<SearchFields> {
            focuses << focus;
            if (searches.isEmpty())
                return std::nullopt;
            return searches.takeFirst();
        });
        // The flag is read at the moment of the action, so a test can change `shift` long after
        // the page was built.
        page->SetShiftState([this] { return shift; });
    }

    QSqlDatabase db() { return dataB->database(); }
    void exec(const QString& sql) { kvl::Exec(db(), sql); }
    int count(const QString& sql) { return kvl::Value(db(), sql).toInt(); }
    // Id 0 asks SaveNome() for a new row, and the id of that row is returned. `cognome` and `nome`
    // replace the same keys in `more`. The place in slotList becomes the slot: {"11", "12"} is
    // read back as "11/1" and "12/2".
    int add(const QString& cognome, const QString& nome, const SlotTexts& slotList = {},
            const QVariantMap& more = {}) {
        QVariantMap row = more;
        row["cognome"] = cognome;
        row["nome"] = nome;
        return SaveNome(db(), 0, row, slotList);
    }
    // Call this after the add() calls: they write behind the page's back, and RefreshGrid()
    // fetches their rows.
    void open() {
        main->ShowPage(TFormMain::pgNomi);
        page->RefreshGrid();
    }
    QStringList transponders(int id) { return test::Transponders(db(), id); }
    // The path depends on the format alone, so picture("PNG") twice writes the same photo.png
    // again. The photo test relies on this to replace a file it has spoilt.
    QString picture(const char* format) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("photo.%1").arg(format).toLower());
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // A file that cannot be opened gives an empty array, so a missing export fails the comparison
    // that follows.
    QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormMain> main;
    // Handed to the page by pointer. It has no connection until a test calls StartTimeLink(), so
    // the other tests run without a relay.
    TDataNet net{QStringLiteral("MANAGER")};
    TFormNomi* page = nullptr;
    test::DialogRecorder ui;
    // Answers for the coming searches, first in, first out.
    QList<SearchFields> searches;
    // The focus index asked for at each opening of the search box, cancelled ones included.
    QList<int> focuses;
    bool shift = false;
    QTemporaryDir dir;
    QStringList shown;
};

// Enters through the main window's action instead of open(), so it also shows that this way in
// loads the rows without a refresh by the test.
TEST_F(NomiForm, ThePageShowsTheRegisterWithItsMenuAndTotals) {
    add("Rossi", "Mario", {"11", "12"});
    add("Verdi", "Luca");
    main->ACT_nomi->trigger();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgNomi);
    EXPECT_EQ(page->LMDPanelFill1->text(), "REGISTER");
    EXPECT_EQ(page->PGC_nomi->tabText(TFormNomi::tabConcorrenti), "Competitors");
    EXPECT_EQ(page->model().rowCount(), 2);
    EXPECT_EQ(main->StatusText(4), "Total: 2");
    EXPECT_FALSE(page->ACT_succ->isEnabled());
    // Until their forms exist: no camera, no team prints.
    EXPECT_FALSE(page->ACT_nuovaFoto->isEnabled());
    EXPECT_FALSE(page->ACT_stampaTeam->isEnabled());

    // Separators become "-", so the comparison covers the grouping as well as the order: a moved,
    // missing or extra entry fails.
    QStringList menu;
    for (QAction* a : page->POP_nomi->actions())
        menu << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(menu, (QStringList{"Find", "-", "Add", "Edit", "Delete", "-", "Export Photo",
                                 "Import Photo", "Clear Photo", "New Photo", "-", "Export Entrants",
                                 "Normalise", "-", "Info"}));

    // Status field 4 is shared: it holds the total until several rows are selected, then their
    // number.
    page->DBG_nomi->selectAll();
    EXPECT_EQ(main->StatusText(4), "Selection: 2");
    page->ACT_importa->trigger();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgImportaNomi);
    main->ShowPage(TFormMain::pgNomi);
    emit page->LMDPanelFill1->clicked();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgMenu);
}

TEST_F(NomiForm, ASaveReachesTheRelayAsNewNameAfterTheCommit) {
    // Sets SQLite's counter for the table to 41, so the next new competitor gets 41 + 1 = 42. An
    // id like that cannot be mistaken for a default or a row number.
    exec("INSERT INTO sqlite_sequence (name, seq) VALUES ('nomi', 41)");
    QTcpServer relay;
    // Port 0 lets the system pick a free port, so tests running at the same time do not collide.
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
    kvl::test::Recorder window([](const kvl::WindowMessage&) { return false; });
    // The ports must be set before the link starts, or it would not go to this relay.
    net.setPorts(relay.serverPort(), 1);
    net.StartTimeLink("127.0.0.1", &window.port);
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return relay.hasPendingConnections(); }));
    // Qt makes the server the parent of this socket. `peer` is declared after `relay` and so
    // destroyed first, which takes it off the server's list before the server deletes its
    // children.
    std::unique_ptr<QTcpSocket> peer(relay.nextPendingConnection());

    open();
    page->ACT_aggiungi->trigger();
    ASSERT_TRUE(page->EditPanelShown());
    page->EDI_cognome->setText("Rossi");
    page->EDI_nome->setText("Mario");
    page->EDI_numGara->setText("7");
    // Plays the end of typing in a slot without an editor. Slots count from 0 in the grid and from
    // 1 in the database, so slot 0 comes back as "1234/1".
    page->EndSlotEdit(0, "1234", false);
    page->ACT_salva->trigger();
    EXPECT_FALSE(page->EditPanelShown());
    EXPECT_EQ(page->CurrentId(), 42);
    EXPECT_EQ(transponders(42), QStringList{"1234/1"});
    // The race number is stored right-aligned in four characters: "7" becomes three blanks and the
    // 7.
    EXPECT_EQ(LoadNome(db(), 42).value("numGara"), "   7");

    kvl::LinkFrameReader reader;
    QList<QByteArray> frames;
    // TCP may deliver a frame in pieces or several at once, so bytes are fed to the reader until
    // two frames are complete. The save's announcement is expected as the second.
    ASSERT_TRUE(kvl::test::WaitUntil([&] {
        frames << reader.feed(peer->readAll(), 0);
        return frames.size() >= 2;
    }));
    EXPECT_EQ(frames[1], "<NEW_NAME>\r\n<idNome= \"42\">\r\n<END_NEW_NAME>\r\n");
    // The link is stopped while the relay and the receiving window still exist; both are locals
    // that end with the test.
    net.StopTimeLink();
}

TEST_F(NomiForm, TheCountryComboShowsCodeNameAndFlag) {
    const int id = add("Rossi", "Mario", {}, {{"naz", "XXX"}}); // a code the list lacks
    open();
    const int ita = int(page->CountryCodes.indexOf("ITA"));
    // Stops here if the code is missing, because -1 would be used as a combo index below.
    ASSERT_GE(ita, 0);
    EXPECT_EQ(page->CBX_naz->itemText(ita), "ITA Italy");
    EXPECT_FALSE(page->CBX_naz->itemIcon(ita).isNull());
    page->ACT_modifica->trigger();
    // No entry fits the stored "XXX", so nothing is selected. Saving in this state must not be
    // taken for a choice of no country.
    EXPECT_EQ(page->CBX_naz->currentIndex(), -1);
    page->Save();
    EXPECT_EQ(LoadNome(db(), id).value("naz"), "XXX"); // kept while nobody chose another
    page->ACT_modifica->trigger();
    page->ChooseCountry(ita);
    page->Save();
    EXPECT_EQ(LoadNome(db(), id).value("naz"), "ITA");
    // The grid shows the new code without another open(), so Save() also updates the model.
    EXPECT_EQ(page->model().CellText(0, NomiGridModel::ColumnOf("naz")), "ITA");
}

TEST_F(NomiForm, PreviousAndNextSaveAndKeepThePanelOpen) {
    const int a = add("Anna", "A");
    const int b = add("Bruno", "B");
    open();
    page->GoToId(a);
    page->ACT_modifica->trigger();
    page->EDI_nome->setText("Alba");
    // "Next" first saves Anna's changed name, then loads Bruno into the panel, which stays open.
    page->BBT_dopo->click();
    EXPECT_TRUE(page->EditPanelShown());
    EXPECT_EQ(page->EditId(), b);
    EXPECT_EQ(page->EDI_cognome->text(), "Bruno");
    EXPECT_EQ(LoadNome(db(), a).value("nome"), "Alba");
    // Bruno / B becomes B / Bruno in the panel only. "Previous" then saves it, which is why the
    // stored `cognome` is "B".
    page->SwapNames();
    page->BBT_prima->click();
    EXPECT_EQ(page->EditId(), a);
    EXPECT_EQ(LoadNome(db(), b).value("cognome"), "B");
    page->Cancel();
    EXPECT_FALSE(page->EditPanelShown());
}

TEST_F(NomiForm, ASlotTypedJustBeforeOkIsSavedWithTheRest) {
    const int id = add("Rossi", "Mario");
    // Links the short code 12 to transponder 4567. The test types "12" and expects "4567/1", so
    // the short code has to be resolved before the save writes the slot.
    exec("INSERT INTO transp (transp, rapido) VALUES (4567, '12')");
    open();
    page->ACT_modifica->trigger();
    page->STG_transp->editItem(page->STG_transp->item(0, 0));
    // An open cell editor is a child of the table's viewport, which is the only way to reach it
    // from outside.
    auto* editor = page->STG_transp->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "12");
    // The editor hands its text over as the focus moves to "Ok", whose click follows at once.
    emit page->STG_transp->itemDelegate()->commitData(editor);
    page->ACT_salva->trigger();
    EXPECT_EQ(transponders(id), QStringList{"4567/1"});
    EXPECT_FALSE(page->EditPanelShown());
}

TEST_F(NomiForm, AFailedSaveIsShownAndWritesNothing) {
    const int id = add("Rossi", "Mario", {"11"});
    open();
    page->ACT_modifica->trigger();
    page->EDI_cognome->setText("Rossini");
    page->EndSlotEdit(1, "22", false);
    // Makes the insert of the new slot fail although the competitor's own row could be written.
    // The name must still be "Rossi" afterwards, so both belong to one transaction. A temporary
    // trigger exists only on the connection that made it, hence db().
    exec("CREATE TEMP TRIGGER fail BEFORE INSERT ON linkTransp BEGIN "
         "SELECT RAISE(ABORT, 'injected'); END");
    page->Save();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("201: Save driver error\n")) << shown[0].toStdString();
    EXPECT_TRUE(page->EditPanelShown());
    EXPECT_EQ(LoadNome(db(), id).value("cognome"), "Rossi");
    EXPECT_EQ(transponders(id), QStringList{"11/1"});
    // Without this the next failure could come from the trigger instead of the missing row.
    exec("DROP TRIGGER fail");

    // Another program deletes him while the panel shows him.
    exec("DELETE FROM nomi");
    page->Save();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains("no longer in the database")) << shown[1].toStdString();
    // Zero rows shows that saving a vanished competitor does not insert him again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 0);
}

TEST_F(NomiForm, SlotsWarnOnAnotherHolderAndExcludingEmptiesThem) {
    add("Bianchi", "Ada", {"500"});
    const int id = add("Rossi", "Mario", {"11", "12"});
    open();
    page->GoToId(id);
    page->ACT_modifica->trigger();
    EXPECT_EQ(page->SlotAt(0), "11");
    // With "No" the slot stays empty; the same entry is repeated below with "Yes" and then stays.
    ui.answer = false;
    page->EndSlotEdit(2, "500", false);
    EXPECT_EQ(ui.asked, QStringList{"Transponder already assigned to the driver\nBianchi Ada\n"
                                    "Do you still confirm the entry?"});
    EXPECT_EQ(page->SlotAt(2), "");
    ui.answer = true;
    page->EndSlotEdit(2, "500", false);
    EXPECT_EQ(page->SlotAt(2), "500");

    // Ticking "Excluded": No keeps the slotList and unticks, Yes empties them.
    ui.answer = false;
    page->CHB_escluso->click();
    EXPECT_FALSE(page->CHB_escluso->isChecked());
    EXPECT_EQ(page->SlotAt(0), "11");
    ui.answer = true;
    // The refusal took the tick away again, so this click sets it anew and asks a second time.
    page->CHB_escluso->click();
    EXPECT_EQ(ui.asked.last(), "The transponder list will be deleted!\nContinue?");
    EXPECT_TRUE(page->CHB_escluso->isChecked());
    // Writes the emptied slots together with the flag, so 11, 12 and the 500 accepted above are
    // all gone.
    page->Save();
    EXPECT_TRUE(transponders(id).isEmpty());
    EXPECT_EQ(count("SELECT escluso FROM nomi WHERE cognome = 'Rossi'"), 1);
}

// Goes through the three outcomes of a search: no match warns, several are selected and can be
// stepped through, and a single one opens the edit panel on its first free slot.
TEST_F(NomiForm, OneMatchOpensTheFreeSlotAndEnterThereSavesAndSearchesAgain) {
    const int rossi = add("Rossi", "Mario", {"11"});
    add("ROMANO", "Ugo");
    add("Ferro", "Ivo", {}, {{"numGara", "7"}});
    open();

    searches << SearchFields{"", "", "nothing"};
    page->ACT_trova->trigger();
    EXPECT_EQ(ui.warned, QStringList{"Item non found!"});

    // Finds Rossi and ROMANO but not Ferro, which ends in "ro": the name is compared from its
    // start and without regard to case.
    searches << SearchFields{"ro", "", ""};
    page->ACT_trova->trigger();
    EXPECT_EQ(page->SelectedRows().size(), 2);
    EXPECT_EQ(main->StatusText(4), "Match: 2");
    EXPECT_TRUE(page->ACT_succ->isEnabled());
    EXPECT_EQ(page->CurrentId(), rossi);
    page->ACT_succ->trigger();
    EXPECT_EQ(page->model().CellText(page->DBG_nomi->currentIndex().row(),
                                     NomiGridModel::ColumnOf("cognome")),
              "ROMANO");
    // There is no third match, so this step warns, making two warnings in all, and switches the
    // action off.
    page->ACT_succ->trigger();
    EXPECT_FALSE(page->ACT_succ->isEnabled());
    EXPECT_EQ(ui.warned.size(), 2);

    // Only Rossi fits, so his panel opens. Slot 0 holds "11", which makes index 1 the first free
    // one.
    searches << SearchFields{"ross", "", ""};
    page->ACT_trova->trigger();
    ASSERT_TRUE(page->EditPanelShown());
    EXPECT_TRUE(page->OpenedBySearch);
    EXPECT_EQ(page->FocusedSlot(), 1);
    // The slot opens for typing; Enter there saves and opens the search again (cancelled here).
    QLineEdit* editor = nullptr;
    // The editor may open only after the action has returned, so the events have to run. The row
    // is checked too, to be sure that it is the editor of slot 1.
    ASSERT_TRUE(kvl::test::WaitUntil([&] {
        editor = page->STG_transp->viewport()->findChild<QLineEdit*>();
        return editor && page->STG_transp->currentRow() == 1;
    }));
    QTest::keyClicks(editor, "77");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return !page->EditPanelShown(); }));
    EXPECT_EQ(transponders(rossi), (QStringList{"11/1", "77/2"}));
    // The search box opened four times. The first had no field to return to (-1); the others start
    // in the field used last: "nothing" was in field 2, "ro" and "ross" in field 0. The fourth
    // opening is the one caused by Enter.
    EXPECT_EQ(focuses, (QList<int>{-1, 2, 0, 0}));

    // Searches by race number. Ferro has no transponder, so his free slot is 0.
    searches << SearchFields{"", "7", ""};
    page->ACT_trova->trigger();
    EXPECT_EQ(page->model().CellText(page->DBG_nomi->currentIndex().row(),
                                     NomiGridModel::ColumnOf("cognome")),
              "Ferro");
    EXPECT_EQ(page->FocusedSlot(), 0);
    page->Cancel();
}

TEST_F(NomiForm, DeleteAsksOnceOrTwiceAndReportsAFailure) {
    const int rossi = add("Rossi", "Mario", {"11"});
    const int verdi = add("Verdi", "Luca");
    add("Bianchi", "Ada");
    // One stored lap for Rossi is what brings up the second question.
    exec(QStringLiteral("INSERT INTO giri (idx, idBatt, idNome, tipo) VALUES "
                        "('{00000000-0000-4000-8000-000000000001}', 'b', %1, 0)")
             .arg(rossi));
    open();
    page->GoToId(rossi);
    ui.answer = false;
    page->ACT_elimina->trigger();
    EXPECT_EQ(ui.askedDefaultNo, QStringList{"Rossi Mario\nConfirm deletion?"});
    ui.answer = true;
    page->ACT_elimina->trigger();
    // The refused attempt left one entry. The accepted one adds the same question and the one
    // about laps: 1 + 2 = 3.
    EXPECT_EQ(ui.askedDefaultNo.size(), 3);
    EXPECT_TRUE(ui.askedDefaultNo.last().startsWith("Warning!\nThere are some laps"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM giri"), 0);
    EXPECT_EQ(page->CurrentId(), verdi); // the next row

    exec("CREATE TEMP TRIGGER fail BEFORE DELETE ON nomi BEGIN "
         "SELECT RAISE(ABORT, 'injected'); END");
    page->DBG_nomi->selectAll();
    ui.askedDefaultNo.clear();
    page->ACT_elimina->trigger();
    // Several rows share one question with their number, and no lap question follows because
    // neither of the two has laps.
    EXPECT_EQ(ui.askedDefaultNo, QStringList{"2 selected competitors!\n"
                                             "Do you confirm the cancellation?"});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("202: Delete driver error\n"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 2);
    exec("DROP TRIGGER fail");
    page->DBG_nomi->selectAll();
    page->ACT_elimina->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 0);
}

TEST_F(NomiForm, PhotosAreImportedExportedAndCleared) {
    add("Rossi", "Mario");
    open();
    page->GoToId(1);

    ui.chosenFile = dir.filePath("not-a-picture.jpg");
    // The name promises a JPEG but the content is text, so the import has to look at the content.
    QFile junk(ui.chosenFile);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no picture");
    junk.close();
    page->ACT_importaFoto->trigger();
    EXPECT_EQ(ui.errors, QStringList{"Error in picture importing!"});
    // A picture of 50 MB is refused before it is read.
    ui.chosenFile = picture("PNG");
    QFile huge(ui.chosenFile);
    // Growing the file leaves the valid PNG data at its start, so the size is the only thing wrong
    // with it.
    ASSERT_TRUE(huge.resize(50 * 1024 * 1024));
    page->ACT_importaFoto->trigger();
    EXPECT_EQ(ui.errors.size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomiImg"), 0);
    ui.errors.clear();

    // Writes photo.png anew in place of the 50 MB file.
    ui.chosenFile = picture("PNG");
    page->ACT_importaFoto->trigger();
    EXPECT_EQ(ui.informed, QStringList{"Import  successfully!"});
    EXPECT_EQ(Q_foto(db(), 1), fileBytes(ui.chosenFile)); // the file's bytes, unchanged

    // The stored photo is a PNG, yet the export must begin with the JPEG signature: the extension
    // picks the format, in capitals too.
    ui.chosenFile = dir.filePath("out.JPG");
    page->ACT_esportaFoto->trigger();
    EXPECT_TRUE(fileBytes(ui.chosenFile).startsWith("\xff\xd8\xff"));
    EXPECT_EQ(ui.informed.last(), "Export  successfully!");
    ui.chosenFile = dir.filePath("out.gif");
    // Counts both kinds of boxes, because a format that cannot be written is passed over without a
    // message and without a file.
    const int boxes = int(ui.informed.size() + ui.errors.size());
    page->ACT_esportaFoto->trigger();
    EXPECT_FALSE(QFile::exists(ui.chosenFile));
    EXPECT_EQ(ui.informed.size() + ui.errors.size(), boxes);

    page->ACT_info->trigger();
    EXPECT_TRUE(page->InfoShown());
    EXPECT_FALSE(page->Photo().isNull());
    page->ACT_clearFoto->trigger();
    EXPECT_TRUE(page->Photo().isNull());
    ui.chosenFile = dir.filePath("empty.png");
    page->ACT_esportaFoto->trigger();
    EXPECT_TRUE(page->Photo().isNull());
    // Clearing keeps the row and sets its picture to NULL, so the next import updates that row
    // instead of inserting one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomiImg WHERE immagine IS NULL"), 1);

    // A failing write: said, and the stored photo stays.
    ui.chosenFile = picture("PNG");
    page->ACT_importaFoto->trigger();
    // Set only after a photo is stored again. The trigger acts on updates, which is what both the
    // import and the clearing do to the existing row.
    exec("CREATE TEMP TRIGGER fail BEFORE UPDATE ON nomiImg BEGIN "
         "SELECT RAISE(ABORT, 'injected'); END");
    ui.errors.clear();
    // A BMP goes to another path, so photo.png stays on disk for the comparison at the end.
    ui.chosenFile = picture("BMP");
    page->ACT_importaFoto->trigger();
    EXPECT_EQ(ui.errors, QStringList{"Error in picture importing!"});
    page->ACT_clearFoto->trigger();
    ASSERT_EQ(ui.errors.size(), 2);
    EXPECT_TRUE(ui.errors[1].contains("injected"));
    EXPECT_EQ(Q_foto(db(), 1), fileBytes(dir.filePath("photo.png")));
}

TEST_F(NomiForm, TheExportWritesTheSelectedRowsAndTheLayoutSurvivesARestart) {
    for (const char* name : {"Uno", "Due", "Tre", "Quattro"})
        add(name, "X");
    open();
    // Rows 0 to 2 of four. The last row stays out, so an export of the whole grid would be
    // noticed.
    page->DBG_nomi->selectionModel()->select(
        QItemSelection(page->model().index(0, 0), page->model().index(2, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ui.chosenFile = dir.filePath("iscritti");
    page->ACT_esportaFile->trigger();
    EXPECT_EQ(ui.informed, QStringList{"3 members exported!"});
    // A header line and three rows make four line ends. The name was given without an extension,
    // and ".csv" was added.
    EXPECT_EQ(fileBytes(dir.filePath("iscritti.csv")).count('\n'), 4);

    page->SortByColumn(NomiGridModel::ColumnOf("cognome"), false);
    EXPECT_EQ(page->model().CellText(0, NomiGridModel::ColumnOf("cognome")), "Due");
    page->DBG_nomi->setColumnHidden(NomiGridModel::ColumnOf("email"), true);
    // Stores the sort and the hidden column, which the page built below has to read back.
    page->SaveColumnLayout();

    makePage(); // the next run of the program
    open();
    EXPECT_EQ(page->model().SortFields(), QStringList{"cognome"});
    EXPECT_TRUE(page->DBG_nomi->isColumnHidden(NomiGridModel::ColumnOf("email")));
    EXPECT_EQ(page->model().CellText(0, NomiGridModel::ColumnOf("cognome")), "Due");
    // Without a sort the rows return to the order in which they were added, so "Uno" is first
    // again.
    page->RemoveSort();
    EXPECT_EQ(page->model().CellText(0, NomiGridModel::ColumnOf("cognome")), "Uno");
}

TEST_F(NomiForm, NormalisingAndZeroingTransponders) {
    const int id = add("DE LUCA", "mario", {"5"}, {{"numGara", "A7"}});
    open();
    // With Shift the names go to capitals, without it to initial capitals: "mario" becomes
    // "MARIO", and then "DE LUCA" becomes "De Luca".
    shift = true;
    page->ACT_normalizza->trigger();
    EXPECT_EQ(LoadNome(db(), id).value("nome"), "MARIO");
    shift = false;
    page->ACT_normalizza->trigger();
    EXPECT_EQ(LoadNome(db(), id).value("cognome"), "De Luca");
    // Column 0 shows the race number aligned to four characters: "A7" gets two blanks in front.
    EXPECT_EQ(page->model().CellText(0, 0), "  A7");
    page->ACT_zeroTransp->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM linkTransp"), 0);
    EXPECT_EQ(ui.informed.last(), "Operation done!");
}

TEST_F(NomiForm, TheTeamTabListsTeamsAndMembers) {
    // A team is itself an entry, marked by flTeam and carrying its own name in `team`. That is why
    // the member list has five lines: the team and its four drivers.
    add("Tigers", "", {}, {{"flTeam", 1}, {"team", "Tigers"}, {"numGara", "9"}});
    for (const char* name : {"Uno", "Due", "Tre", "Quattro"})
        add(name, "X", {}, {{"team", "Tigers"}});
    open();
    page->PGC_nomi->setCurrentIndex(TFormNomi::tabTeam);
    ASSERT_EQ(page->TRV_team->topLevelItemCount(), 1);
    EXPECT_EQ(page->TRV_team->topLevelItem(0)->text(0), "   9 Tigers");
    ASSERT_EQ(page->TRV_membri->topLevelItemCount(), 5);
    EXPECT_EQ(main->StatusText(4), "Team: 5");
    EXPECT_TRUE(page->TRV_membri->font().fixedPitch());
}

} // namespace
