// The competitor import page as the user drives it, offscreen, on a real database, with files made
// at test time and the boxes answered by a recorder.

#include "Manager/data/NomiImport.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormImportaNomi.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormNomi.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/db/Store.h"
#include "Common/settings/Registry.h"
#include "Common/sheet/tests/SheetFixtures.h"
#include "Common/util/SingleInstance.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

using namespace kvlmanager;

namespace {

// Takes the import page through its whole use: open a file, choose a field for each data column,
// import, and look at the register. The page lives in a real main window on a real database, and
// its file dialog and boxes are answered by a recorder. The grid has a mapping row on top and a
// column of row numbers at the left, so data rows and data columns both count from 1. A finished
// import empties the grid, while a refused one leaves it for another try.
class ImportaNomiForm : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        main = std::make_unique<TFormMain>(*dataB);
        page = new TFormImportaNomi(*dataB, *main);
        main->SetPage(TFormMain::pgImportaNomi, page);
        page->SetDialogs(ui.dialogs());
        main->show();
        main->ShowPage(TFormMain::pgImportaNomi);
    }
    // The window goes before the database it was built on. The page pointer is not deleted here
    // and is not valid afterwards.
    void TearDown() override {
        main.reset();
        dataB.reset();
    }

    QSqlDatabase db() { return dataB->database(); }
    void exec(const QString& sql) { kvl::Exec(db(), sql); }
    int count(const QString& sql) { return kvl::Value(db(), sql).toInt(); }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Tells whether the file opened without a new error box. It compares counts because the
    // recorder keeps the errors of earlier steps.
    bool open(const QString& file) {
        ui.chosenFile = file;
        const int errors = int(ui.errors.size());
        page->ACT_apriFile->trigger();
        return ui.errors.size() == errors;
    }
    // Chooses a field for a data column (from 1) as the drop-down list does.
    void map(int column, ImportField field) {
        // Row 0 is the mapping row and takes the text of the field, not its number.
        auto& grid = page->grid();
        ASSERT_TRUE(grid.setData(grid.index(0, column), page->MappingList[field]));
    }
    // One text per competitor, in the order of entry: last name, first name and race number.
    // Missing values become empty, so "Rossi||   7" has no first name.
    QStringList names() {
        QStringList out;
        QSqlQuery q = kvl::Exec(db(), "SELECT cognome, COALESCE(nome, ''), COALESCE(numGara, '') "
                                      "FROM nomi ORDER BY idx");
        while (q.next())
            out << q.value(0).toString() + '|' + q.value(1).toString() + '|' +
                       q.value(2).toString();
        return out;
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormMain> main;
    TFormImportaNomi* page = nullptr;
    test::DialogRecorder ui;
    QTemporaryDir dir;
    QStringList shown;
};

// Starts from the empty page, then cleans, maps and imports a file, and ends with two more files
// that use the remembered mapping.
TEST_F(ImportaNomiForm, ACsvMappedAndImportedFillsTheRegister) {
    // K7 is the short code of transponder 4711. The file names the short code, and the register
    // must end up with the number.
    exec("INSERT INTO transp (transp, rapido) VALUES (4711, 'K7')");
    EXPECT_EQ(page->LMDPanelFill1->text(), "EXTERNAL REGISTRY IMPORT");
    EXPECT_FALSE(page->ACT_importa->isEnabled());
    EXPECT_TRUE(page->CBX_foglio->isHidden());
    EXPECT_FALSE(page->CHB_azzeraNomi->isEnabled());
    EXPECT_EQ(page->MappingList.size(), ImportFieldCount);
    EXPECT_EQ(page->MappingList[ifCateg], "Gategory");

    const QString csv = write("entries.csv", "Surname;Transponder;No\r\nROSSI;K7;7\r\n"
                                             "de luca;1234;A-1.\r\nTOTAL;;\r\n");
    ASSERT_TRUE(open(csv));
    EXPECT_TRUE(page->ACT_importa->isEnabled());
    EXPECT_TRUE(page->CBX_foglio->isHidden());
    EXPECT_EQ(page->grid().rowCount(), 5); // the mapping row and four lines
    EXPECT_EQ(page->grid().data(page->grid().index(2, 0)).toString(), "2");
    // Grid row 2 is the second line of the file, the one with ROSSI; the title line is still row 1
    // here.
    EXPECT_EQ(page->grid().data(page->grid().index(2, 3)).toString(), "7");
    EXPECT_EQ(main->StatusText(4), "Rows: 4");
    EXPECT_EQ(page->STG_nomi->columnWidth(0), 40);
    EXPECT_GE(page->STG_nomi->columnWidth(1), 120);
    EXPECT_EQ(page->STG_nomi->rowHeight(0), page->STG_nomi->rowHeight(1) + 8);

    // The title line and the total go by the row menu.
    page->STG_nomi->setCurrentIndex(page->grid().index(1, 1));
    page->ACT_cancRiga->trigger();
    // Removing the title moved the other lines up, so TOTAL is now row 3 and not 4.
    page->STG_nomi->setCurrentIndex(page->grid().index(3, 1));
    page->ACT_cancFine->trigger();
    EXPECT_EQ(page->grid().DataRows(), 2);
    EXPECT_EQ(main->StatusText(4), "Rows: 2");

    map(1, ifCognome);
    map(2, ifTransp);
    map(3, ifNGara);
    page->ACT_importa->trigger();
    EXPECT_EQ(ui.informed, QStringList{"Included 2 drivers."});
    // Names are put into upper and lower case. The number 7 is padded on the left to four places,
    // and the hyphen in "A-1." becomes a space.
    EXPECT_EQ(names(), QStringList({"Rossi||   7", "De Luca||A 1."}));
    EXPECT_EQ(test::Transponders(db(), 1), QStringList{"4711/1"});
    EXPECT_FALSE(page->ACT_importa->isEnabled());
    // The mapping row and the number column are what is left of an emptied grid.
    EXPECT_EQ(page->grid().rowCount(), 1);
    EXPECT_EQ(page->grid().columnCount(), 1);

    // The mapping comes back by position for the next file, also in a new run of the program.
    kvl::Registry key(ImportMappingKey(*dataB));
    // Stored by column position: col0 is the number column, which has no field, and col1 is the
    // first data column.
    EXPECT_EQ(key.readString("col0"), "-");
    EXPECT_EQ(key.readString("col1"), "Last name");
    // The second line has no name, so of the two rows one competitor is added.
    ASSERT_TRUE(open(write("more.csv", "bianchi,11,9\r\n,,\r\n")));
    EXPECT_EQ(page->grid().Choices(), QStringList({"Last name", "Transponder", "Race n."}));
    page->ACT_importa->trigger();
    EXPECT_EQ(ui.informed.last(), "Included 1 drivers.");

    // A file whose rows have no names adds nobody.
    ASSERT_TRUE(open(write("empty.csv", ",11\r\n , 12\r\n")));
    // One name is empty and the other just a blank. Both count as missing, and the total stays at
    // the three added before.
    page->ACT_importa->trigger();
    EXPECT_EQ(ui.informed.last(), "No new name has been added!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 3);
}

// The check for a name column must not cost the user the work done so far: file and mapping stay,
// and adding the missing column is enough for a second try.
TEST_F(ImportaNomiForm, WithoutANameColumnNothingIsImportedAndTheGridStays) {
    ASSERT_TRUE(open(write("n.csv", "7,Rossi\r\n")));
    map(1, ifNGara);
    page->ACT_importa->trigger();
    EXPECT_EQ(ui.errors, QStringList{"The columns \"Name\" or \"Last name\" are required!"});
    EXPECT_TRUE(page->ACT_importa->isEnabled());
    EXPECT_EQ(page->grid().DataRows(), 1);
    map(2, ifCognome);
    page->ACT_importa->trigger();
    EXPECT_EQ(names(), QStringList{"Rossi||   7"});
}

// Tries the reset in four stages: no name column, the answer No, a running timing program, and
// then a Yes that goes through. The old heat and competitor must outlive the first three.
TEST_F(ImportaNomiForm, TheResetComesOnlyWithANameColumnAndAYes) {
    exec("INSERT INTO batt (idBatt, descriz) VALUES ('{B}', 'Heat')");
    exec("INSERT INTO nomi (cognome) VALUES ('Old')");
    ASSERT_TRUE(open(write("n.csv", "7,Rossi\r\n")));
    map(1, ifNGara);
    page->CHB_azzera->setChecked(true);
    // Emptying the competitors is offered just together with emptying the races, so the first box
    // opens the second.
    EXPECT_TRUE(page->CHB_azzeraNomi->isEnabled());
    page->CHB_azzeraNomi->setChecked(true);

    // No name column: nothing is asked and nothing emptied.
    page->ACT_importa->trigger();
    // The mapping is checked before the question, so nobody confirms a reset for an import that
    // cannot run.
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM batt"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 1);

    // No: nothing at all.
    map(2, ifCognome);
    ui.answer = false;
    page->ACT_importa->trigger();
    EXPECT_EQ(ui.asked, QStringList{"Do you confirm the reset of all races?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM batt"), 1);
    EXPECT_EQ(names(), QStringList{"Old||"});

    // The timing program has a heat loaded: refused, nothing emptied, nothing imported.
    ui.answer = true;
    exec("UPDATE batt SET inUso = TRUE");
    {
        // Holding the timing program's instance lock makes it look as if it were running. The
        // inner block frees the lock, so the last import is not refused.
        kvl::SingleInstance timing("KVLTime");
        ASSERT_TRUE(timing.tryAcquire());
        page->ACT_importa->trigger();
    }
    ASSERT_EQ(shown.size(), 1);
    // This refusal comes through the data module, so it is found in shown and not in the recorder.
    EXPECT_EQ(shown[0], "Error:\nOperation failed!\nClose all open programs and try again.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM batt"), 1);
    EXPECT_EQ(names(), QStringList{"Old||"});
    EXPECT_TRUE(page->ACT_importa->isEnabled());

    // Yes: the races and the competitors go, then the file comes in.
    exec("UPDATE batt SET inUso = FALSE");
    page->ACT_importa->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM batt"), 0);
    EXPECT_EQ(names(), QStringList{"Rossi||   7"});
    // The numbering starts again: the new competitor gets 1, the number Old had, and not 2.
    EXPECT_EQ(count("SELECT MAX(idx) FROM nomi"), 1);
    // Clearing the first box has to clear and close the second as well, or a hidden choice would
    // stay set.
    page->CHB_azzera->setChecked(false);
    EXPECT_FALSE(page->CHB_azzeraNomi->isChecked());
    EXPECT_FALSE(page->CHB_azzeraNomi->isEnabled());
}

TEST_F(ImportaNomiForm, AWorkbookOpensOnItsActiveSheetAndSwitchesByTheCombo) {
    const QString xlsx = dir.filePath("two.xlsx");
    // The helper returns an empty text when the workbook was made. Sheets count from 0, so active
    // = 1 is the second one, "Late".
    ASSERT_EQ(kvl::test::MakeXlsx(xlsx, "ws.title = 'Entries'\n"
                                        "ws.append(['Rossi', datetime.datetime(1990, 2, 1)])\n"
                                        "ws2 = wb.create_sheet('Late')\n"
                                        "ws2.append(['Verdi', 'x'])\n"
                                        "ws2.append(['Neri', 'y'])\n"
                                        "wb.active = 1\n"),
              "");
    ASSERT_TRUE(open(xlsx));
    EXPECT_FALSE(page->CBX_foglio->isHidden());
    EXPECT_EQ(page->CBX_foglio->currentText(), "Late");
    EXPECT_EQ(page->grid().DataRows(), 2);
    EXPECT_EQ(page->grid().Rows()[0][0], "Verdi");

    page->CBX_foglio->setCurrentIndex(0);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit page->CBX_foglio->activated(0);
    // A date cell arrives as day/month/year. 1 February shows that the two are not swapped:
    // 01/02/1990 must be stored as 1990-02-01.
    EXPECT_EQ(page->grid().Rows(), QList<QStringList>({{"Rossi", "01/02/1990"}}));
    EXPECT_EQ(main->StatusText(4), "Rows: 1");
    map(1, ifCognome);
    map(2, ifNatoil);
    page->ACT_importa->trigger();
    EXPECT_EQ(kvl::Value(db(), "SELECT natoil FROM nomi").toString(), "1990-02-01");
    EXPECT_TRUE(page->CBX_foglio->isHidden());
}

TEST_F(ImportaNomiForm, ABadFileIsReportedAndTheGridStaysAsItWas) {
    ASSERT_TRUE(open(write("good.csv", "Rossi\r\nVerdi\r\n")));
    // Begins with the signature of a zip file but has nothing valid after it, so a look at the
    // first bytes is not enough to refuse it.
    const QString bad = write("bad.xlsx", "PK\x03\x04 truncated");
    EXPECT_FALSE(open(bad));
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("bad.xlsx")) << ui.errors[0].toStdString();
    // The rows of the good file are still there and can be imported, so the grid is replaced only
    // once a new file has been read.
    EXPECT_EQ(page->grid().DataRows(), 2);
    EXPECT_TRUE(page->ACT_importa->isEnabled());
}

TEST_F(ImportaNomiForm, OnlyTheFirstFifteenChoicesOfAWideFileAreRemembered) {
    QByteArray line;
    for (int c = 0; c < 20; ++c)
        line += (c ? "," : "") + QByteArray::number(c);
    ASSERT_TRUE(open(write("wide.csv", line + "\r\n")));
    // Column c gets field c: with 20 columns the remainder by 28 never wraps, so no field is
    // chosen twice.
    for (int c = 1; c <= 20; ++c)
        map(c, ImportField(1 + (c - 1) % 28));
    // No import runs here. The choices have to outlast leaving the page and coming back.
    main->ShowPage(TFormMain::pgNomi);
    main->ShowPage(TFormMain::pgImportaNomi);
    ASSERT_TRUE(open(write("wide2.csv", line + "\r\n")));
    EXPECT_EQ(page->grid().Choices().size(), 15);
    // The list counts from 0, so entry 14 is column 15 with field 15. Columns 16 to 20 come back
    // without a choice.
    EXPECT_EQ(page->grid().Choices()[14], page->MappingList[15]);
}

} // namespace
