// The station exchange files on a real race database: the passings import with its merge and
// its competitor assignment, and the export of competitors, transponders and heats.

#include "Server/core/ExchangeFiles.h"
#include "Server/core/TDataB.h"
#include "Server/tests/ServerTestKit.h"

#include "Common/db/Backup.h"
#include "Common/db/DatabaseSetup.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kvlserver;
using namespace kvlserver::test;

namespace {

// Each test runs against its own station database. files is declared last because it is built from
// dataB and prompts and its callback writes notices, so it must be created after them and
// destroyed before them.
class Exchange : public ::testing::Test {
protected:
    // The order is fixed: the database has to exist before OpenDatabase can succeed, and db is the
    // handle the SQL helpers below use, so it is taken only once the database is open.
    void SetUp() override {
        CreateRaceDatabase();
        dataB.DataBCreate();
        ASSERT_TRUE(dataB.OpenDatabase());
        db = dataB.database();
    }
    // Each call overwrites the same export.txt, so a second import in one test reads the new rows
    // from an unchanged path.
    QString postoFile(const QList<Passing>& rows) {
        return WriteFile(dir.filePath("export.txt"), PostoFile(rows).toUtf8());
    }
    // Runs the whole user action: the rows are written to disk, the fake open dialog answers with
    // that path, and the result is that of the action itself. The prompts' record is not cleared
    // here, so entries of earlier imports stay in it.
    bool import(const QList<Passing>& rows) {
        prompts.file = postoFile(rows);
        return files.ACT_importaExecute();
    }
    // A column name cannot be bound as an SQL parameter, so it is put into the text and must be a
    // plain name given by the test; the idx is bound.
    QVariant field(const QString& idx, const QString& column) {
        return kvl::Value(db, QString("SELECT %1 FROM posto WHERE idx = :i").arg(column),
                          {{"i", idx}});
    }
    int rows() { return kvl::Value(db, "SELECT COUNT(*) FROM posto").toInt(); }

    QTemporaryDir dir;
    TDataB dataB;
    QSqlDatabase db;
    FakePrompts prompts;
    // Counts the calls of the callback given to files. The tests expect one for each successful
    // import and none for a failed or cancelled one.
    int notices = 0;
    ExchangeFiles files{dataB, prompts, [this] { ++notices; }};
};

TEST_F(Exchange, TheSameFileTwiceRewritesTheMergedColumnsAndAddsNoRow) {
    // The values follow the field order of Passing: idx, idNome, transp, giro, usRx. So {P2} is
    // lap value giro 2 with usRx 2000, which the checks after the second import rely on.
    const QList<Passing> file = {{"{P1}", 17, 3456, 1, 1000}, {"{P2}", 17, 3456, 2, 2000}};
    ASSERT_TRUE(import(file));
    EXPECT_EQ(prompts.shown.last(), "info: Import done!");
    EXPECT_EQ(prompts.shown.first(),
              "open: Percorso importazione file di backup | Text files (*.txt)");
    // The chosen file is called export.txt, so this checks the fixed name that the import uses in
    // the store folder.
    EXPECT_TRUE(QFile::exists(QDir(dataB.StoreFolder()).filePath("posto.txt")));
    ASSERT_EQ(rows(), 2);
    // The station worked on the rows since: merged columns go back, the others stay.
    kvl::Exec(db, "UPDATE posto SET giro = 9, usRx = 5, corrT = 3, settore = 4, hits = 1, "
                  "toSend = FALSE");
    ASSERT_TRUE(import(file));
    EXPECT_EQ(rows(), 2);
    // giro was set to 9 and usRx to 5 on both rows; the second import brings back 2 and 2000 from
    // the file. corrT goes from 3 to 0, the value PostoFile writes in each row.
    EXPECT_EQ(field("{P2}", "giro").toInt(), 2);
    EXPECT_EQ(field("{P2}", "usRx").toLongLong(), 2000);
    EXPECT_EQ(field("{P2}", "corrT").toLongLong(), 0);
    // The file says settore 1 and hits 12, yet the station's 4 and 1 remain: these two columns are
    // outside the merge.
    EXPECT_EQ(field("{P2}", "settore").toInt(), 4);
    EXPECT_EQ(field("{P2}", "hits").toInt(), 1);
    // The update cleared toSend on both rows, so a count of 2 shows that the merge has set it
    // again.
    EXPECT_EQ(kvl::Value(db, "SELECT COUNT(*) FROM posto WHERE toSend").toInt(), 2);
    // The second import added no row but still gives its notice.
    EXPECT_EQ(notices, 2);
}

TEST_F(Exchange, ImportedPassingsKeepTheirBatteryFlagAndGetTheirCompetitor) {
    // One round of the table below: stored is imported first, then file, and idNome is the
    // competitor that the passing idx must have at the end.
    struct Case {
        const char* what;
        QList<Passing> stored; // already in the station's posto
        QList<Passing> file;
        QString idx;
        int idNome;
    };
    // An idNome of 0 means that no competitor is known. In the last case {F1} comes before {F2},
    // the row that links transponder 4444 to competitor 21, so the assignment cannot be made row
    // by row while reading; it has to see the whole file.
    const Case cases[] = {
        {"a transponder of one competitor assigns him",
         {{"{S1}", 17, 3456}},
         {{"{F1}", 0, 3456}},
         "{F1}",
         17},
        {"so does a competitor's second transponder",
         {{"{S1}", 17, 3456}, {"{S2}", 17, 7890}},
         {{"{F1}", 0, 7890}, {"{F2}", 0, 3456}},
         "{F1}",
         17},
        {"a backup photocell assigns nobody", {{"{S1}", 17, 2}}, {{"{F1}", 0, 2}}, "{F1}", 0},
        {"a transponder of two competitors assigns none",
         {{"{S1}", 17, 5555}, {"{S2}", 18, 5555}},
         {{"{F1}", 0, 5555}},
         "{F1}",
         0},
        {"a known competitor is kept", {{"{S1}", 17, 3456}}, {{"{F1}", 18, 3456}}, "{F1}", 18},
        {"the file's own passings assign", {}, {{"{F1}", 0, 4444}, {"{F2}", 21, 4444}}, "{F1}", 21},
    };
    for (const Case& c : cases) {
        // The cases reuse the same idx values and transponders. A row left from an earlier case
        // would be merged with, or would give a transponder a second competitor.
        kvl::Exec(db, "DELETE FROM posto");
        // The stored rows go in through the import as well, in a round of their own, so that they
        // are in posto before the file under test is read.
        if (!c.stored.isEmpty()) {
            ASSERT_TRUE(import(c.stored)) << c.what;
        }
        QList<Passing> file = c.file;
        // The flag is false by default, so a 1 in the database afterwards can only have come from
        // the file.
        file.first().batLow = true;
        ASSERT_TRUE(import(file)) << c.what << prompts.shown.join('\n').toStdString();
        EXPECT_EQ(field(c.idx, "idNome").toInt(), c.idNome) << c.what;
        EXPECT_EQ(field(file.first().idx, "batLow").toInt(), 1) << c.what;
    }
}

TEST_F(Exchange, AFileThatIsNotATableFileChangesNothingAndCancelShowsNothing) {
    ASSERT_TRUE(import({{"{P1}", 17, 3456}}));
    // The imported row had giro 1. The 9 serves as a marker: a failed import that still touched
    // the row would put the 1 back.
    kvl::Exec(db, "UPDATE posto SET giro = 9");
    // The checks below use positions in the record, so it has to start with this import: entry 0
    // is the dialog, entry 1 the error box.
    prompts.shown.clear();
    prompts.file = WriteFile(dir.filePath("garbage.txt"), "Transponder;Time\n3456;10:00\n");
    EXPECT_FALSE(files.ACT_importaExecute());
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_TRUE(prompts.shown[1].startsWith("error: Error! \n")) << prompts.shown[1].toStdString();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(field("{P1}", "giro").toInt(), 9);
    // The one notice is that of the successful import at the start of the test.
    EXPECT_EQ(notices, 1);

    prompts.shown.clear();
    // An empty path is how the prompts report a cancelled dialog, for opening and saving alike.
    prompts.file.clear();
    EXPECT_FALSE(files.ACT_importaExecute());
    EXPECT_FALSE(files.ACT_esportaExecute());
    EXPECT_EQ(prompts.shown.size(), 2); // the two dialogs, no box
    EXPECT_EQ(notices, 1);
}

TEST_F(Exchange, TheExportRestoresCompetitorsTranspondersAndHeatsOnly) {
    // linkBatt and posto get a row too, so that their absence from the exported file proves that
    // the export leaves them out.
    kvl::Exec(db, "INSERT INTO nomi (idx, nome, cognome, numGara) VALUES (17, 'Mario', 'Rossi', "
                  "'  12')");
    kvl::Exec(db, "INSERT INTO linkTransp (idNome, transp, prog) VALUES (17, 3456, 1)");
    kvl::Exec(db, "INSERT INTO batt (idBatt, descriz, tipoG) VALUES ('{H1}', 'Stage 1', 4)");
    kvl::Exec(db, "INSERT INTO linkBatt (idBatt, idNome) VALUES ('{H1}', 17)");
    ASSERT_TRUE(import({{"{P1}", 17, 3456}}));

    // Set after the import, because the import helper stores its own path in the same member.
    prompts.file = dir.filePath("nomibatt" + kvl::BackupFileExtension());
    ASSERT_TRUE(files.ACT_esportaExecute());
    EXPECT_EQ(prompts.shown.last(), "info: Export done!");
    EXPECT_TRUE(prompts.shown[prompts.shown.size() - 2].startsWith(
        "save: Percorso esportazione file di backup | Backup files (*.kvlbk)"));

    // Beside the station's own backups it is no database to restore: that would leave three
    // tables.
    const QList<kvl::BackupInfo> listed = dataB.session().listBackups("posto");
    // The chosen file lies in the test's folder, so this entry is the copy that the export made in
    // the store before copying it out.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_FALSE(listed[0].readable);
    // A refused restore must also leave the open database alone, hence the row count that follows.
    EXPECT_THROW(dataB.session().restoreDatabase("posto", "nomibatt"), kvl::Error);
    EXPECT_EQ(kvl::Value(db, "SELECT COUNT(*) FROM posto").toInt(), 1);

    // The post's side: a fresh database of its own takes the three tables from the file.
    QTemporaryDir post;
    kvl::LocalSession::Options options;
    // A configFolder of its own keeps this database apart from the station's. The folder object is
    // declared before the session and so is removed after it.
    options.configFolder = post.path();
    kvl::LocalSession postSession(options);
    kvl::CreateDatabase(postSession, kvl::Paths::dataDir());
    QSqlDatabase target = postSession.database();
    kvl::Exec(target, "ATTACH DATABASE :f AS bk", {{"f", prompts.file}});
    QStringList tables;
    QSqlQuery q =
        kvl::Exec(target, "SELECT name FROM bk.sqlite_master WHERE type = 'table' "
                          "AND name NOT LIKE 'kvl_%' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    while (q.next())
        tables << q.value(0).toString();
    // SQLite does not detach a database while a statement is still reading from it, so the query
    // is released before the DETACH below.
    q.finish();
    EXPECT_EQ(tables, QStringList({"batt", "linkTransp", "nomi"}));
    // SELECT * matches columns by position, so this copy works only while the exported tables have
    // the same column layout as a newly created database.
    for (const char* t : {"nomi", "linkTransp", "batt"})
        kvl::Exec(target, QString("INSERT INTO %1 SELECT * FROM bk.%1").arg(t));
    kvl::Exec(target, "DETACH DATABASE bk");
    EXPECT_EQ(kvl::Value(target, "SELECT cognome FROM nomi WHERE idx = 17").toString(), "Rossi");
    EXPECT_EQ(kvl::Value(target, "SELECT transp FROM linkTransp WHERE idNome = 17").toInt(), 3456);
    EXPECT_EQ(kvl::Value(target, "SELECT descriz FROM batt").toString(), "Stage 1");
    EXPECT_EQ(kvl::Value(target, "SELECT COUNT(*) FROM linkBatt").toInt(), 0);
    EXPECT_EQ(kvl::Value(target, "SELECT COUNT(*) FROM posto").toInt(), 0);
}

TEST_F(Exchange, AFailingCopyLeavesTheOldFileWhole) {
    const QString chosen = WriteFile(dir.filePath("old.kvlbk"), "the backup of last week");
    // A store whose backup cannot be read: the copy fails after the backup was made.
    QTemporaryDir broken;
    // A folder takes the name the backup file would have, and a folder cannot be opened as a file.
    QDir(broken.path()).mkdir("nomibatt" + kvl::BackupFileExtension());
    // Calls the export below the dialog level, with the broken folder as the store, so that the
    // error arrives as an exception and not as a box.
    EXPECT_THROW(ExchangeFiles::ExportData(dataB.session(), db, broken.path(), chosen), kvl::Error);
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the backup of last week");
    // The old file must be the only one left: a partly written copy beside it would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.kvlbk"});
}

} // namespace
