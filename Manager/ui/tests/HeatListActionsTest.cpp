// The heat list actions through their dialogs, answered by a recorder, on a real database.

#include "Manager/ui/HeatListActions.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace kvlmanager;

namespace {

// Runs the export and import of the heat list as plain function calls, with a recorder answering
// the file choice and the questions. Each test sets the file and the answer, calls the action, and
// then looks at the return value, the recorded boxes, the message log, the files and the rows in
// the database. The recorder keeps its lists between calls, so the counts checked late in a test
// include earlier boxes.
class HeatListActions : public ::testing::Test {
protected:
    void SetUp() override { dataB = test::StartDataB(&shown); }
    void TearDown() override { dataB.reset(); }

    int heats() { return kvl::Value(dataB->database(), "SELECT count(*) FROM batt").toInt(); }
    // Returns the full path, ready to be used as the chosen file. The file is closed when the
    // helper returns, so the import finds its whole content.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    bool logHas(const QString& text) {
        for (const QString& line : dataB->messageLog().lines())
            if (line.contains(text))
                return true;
        return false;
    }

    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    test::DialogRecorder dialogs;
    QTemporaryDir dir;
};

TEST_F(HeatListActions, ExportAddsTheExtensionAndReportsAFailure) {
    // No file has been chosen yet, which the recorder passes on as a cancelled dialog.
    ExportHeatListAction(*dataB, dialogs.dialogs()); // cancelled
    EXPECT_TRUE(dialogs.errors.isEmpty());

    dialogs.chosenFile = dir.filePath("heats");
    ExportHeatListAction(*dataB, dialogs.dialogs());
    QFile f(dir.filePath("heats.CSV"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // With no heats stored the export is just the header line, 40 bytes with its line end.
    EXPECT_EQ(f.readAll(), "id,desc,group,time,laps,type,date,note\r\n");

    // The name with the extension exists now: No keeps it.
    dialogs.answer = false;
    // With a heat in the table a new export would be longer, so the unchanged 40 bytes prove that
    // No left the file alone.
    kvl::Exec(dataB->database(), "INSERT INTO batt (idBatt, descriz) VALUES ('{A}', 'A')");
    ExportHeatListAction(*dataB, dialogs.dialogs());
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].contains("already exists"));
    EXPECT_EQ(QFile(dir.filePath("heats.CSV")).size(), 40);

    // The folder does not exist, so the file cannot be created. The failure must reach both the
    // error box and the log.
    dialogs.chosenFile = dir.path() + "/missing/heats.csv";
    ExportHeatListAction(*dataB, dialogs.dialogs());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith("Cannot write " + dialogs.chosenFile));
    EXPECT_TRUE(logHas("Cannot write " + dialogs.chosenFile));
}

TEST_F(HeatListActions, ImportCountsAsksAndAddsTheRows) {
    EXPECT_FALSE(ImportHeatListAction(*dataB, dialogs.dialogs())); // cancelled

    dialogs.chosenFile = write("empty.csv", "");
    EXPECT_FALSE(ImportHeatListAction(*dataB, dialogs.dialogs()));
    EXPECT_EQ(dialogs.warned, QStringList{"No batteries found for import!"});
    EXPECT_TRUE(dialogs.asked.isEmpty());

    // Short rows are allowed, the last line needs no line end, and the group name comes in two
    // spellings that must end up as one group.
    dialogs.chosenFile =
        write("three.csv", "Heat 1,New group,0:10,5\nHeat 2,New group\nHeat 3,new GROUP");
    dialogs.answer = false;
    EXPECT_FALSE(ImportHeatListAction(*dataB, dialogs.dialogs()));
    // The count is made before anything is written, so a No leaves the table empty.
    EXPECT_EQ(dialogs.asked, QStringList{"There are 3 new batteries to import!\nContinue?"});
    EXPECT_EQ(heats(), 0);

    dialogs.answer = true;
    EXPECT_TRUE(ImportHeatListAction(*dataB, dialogs.dialogs()));
    EXPECT_EQ(heats(), 3);
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM gruppi").toInt(), 1);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // Still the one warning from the empty file; the good import adds none.
    EXPECT_EQ(dialogs.warned.size(), 1);
}

TEST_F(HeatListActions, ImportNamesTheFailedRowsAndRefusesABadFile) {
    dialogs.chosenFile = write("bad.xlsx", "not a zip");
    EXPECT_FALSE(ImportHeatListAction(*dataB, dialogs.dialogs()));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("not an .xlsx workbook"));
    EXPECT_TRUE(dialogs.asked.isEmpty());

    // Makes the insert of R3 fail and no other. A temporary trigger belongs to its connection, so
    // it works because the import uses the same one.
    kvl::Exec(dataB->database(), "CREATE TEMP TRIGGER inject BEFORE INSERT ON batt WHEN "
                                 "NEW.descriz = 'R3' BEGIN SELECT RAISE(ABORT, 'injected'); END");
    dialogs.chosenFile = write("five.csv", "R1\nR2\nR3\nR4\nR5\n");
    // A partly failed import still returns true: four rows are in, and the warning names the fifth
    // by its place in the file, counted from 1.
    EXPECT_TRUE(ImportHeatListAction(*dataB, dialogs.dialogs()));
    EXPECT_EQ(heats(), 4);
    ASSERT_EQ(dialogs.warned.size(), 1);
    EXPECT_TRUE(dialogs.warned[0].startsWith("1 of 5 rows were not imported:\nrow 3 (R3): "))
        << dialogs.warned[0].toStdString();
    EXPECT_TRUE(logHas("row 3 (R3): "));
}

} // namespace
