/*
 * Checks how changes captured in one database travel as files to another. The fixture's session
 * publishes four tables and saves what changed in them to the store "fromL2"; a second session,
 * main, loads the files from there, applies them and takes the applied ones out of the store. Both
 * use the same folders, so a test can also put files into the store by hand or bring back one
 * already applied.
 */
#include "DbFixture.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/db/UpdateFiles.h"

#include <QFile>
#include <QSqlQuery>

using namespace kvl;

namespace {

// The second loop's copy (published) and the main station's database, sharing the stores.
class UpdateFilesTest : public DbFixture {
protected:
    // The base class goes first, as session and the paths are used right after. nomi is not among
    // the published tables, and the first test relies on that.
    void SetUp() override {
        DbFixture::SetUp();
        LocalSession::Options o;
        o.databaseName = "Main";
        main = std::make_unique<LocalSession>(o);
        CreateDatabase(*main, Paths::dataDir());
        session->publishTables({"batt", "giri", "gara", "linkBatt"});
        session->stores().createLocal("fromL2", "fromL2");
    }
    void TearDown() override {
        main.reset();
        DbFixture::TearDown();
    }

    // Puts three tables into one string, with rows sorted by key, so two databases can be compared
    // whatever their storage order. An empty table makes its group_concat NULL and with it the
    // whole result, so each table needs a row for the comparison to mean something.
    QString dump(const QSqlDatabase& d) {
        return Value(d, "SELECT (SELECT group_concat(idBatt || descriz, ';') FROM (SELECT * FROM "
                        "batt ORDER BY idBatt)) || '/' ||"
                        " (SELECT group_concat(idNome || '@' || nPilota, ';') FROM (SELECT * FROM "
                        "linkBatt ORDER BY idNome)) || '/' ||"
                        " (SELECT group_concat(idx || ':' || giro || ':' || tempo || ':' || usRx, "
                        "';') FROM (SELECT * FROM giri ORDER BY idx))")
            .toString();
    }

    std::unique_ptr<LocalSession> main;
};

} // namespace

TEST_F(UpdateFilesTest, ChangesTravelOnceAndAreNotCapturedAgain) {
    const QSqlDatabase l2 = db();
    Exec(l2, "INSERT INTO batt (idBatt, descriz) VALUES ('{B1}', 'Final [L2]')");
    Exec(l2,
         "INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES ('{B1}', 7, 1), ('{B1}', 8, 2)");
    // The values are demanding to carry over: tempo differs by 1e-9 from row to row, and 1 << 40 =
    // 1099511627776 does not fit in 32 bits.
    for (int i = 1; i <= 3; ++i)
        Exec(l2,
             "INSERT INTO giri (idx, prog, idBatt, idNome, giro, tempo, usRx) VALUES (:x, :p, "
             "'{B1}', 7, :p, :t, :u)",
             {{"x", QString("{G%1}").arg(i)},
              {"p", i},
              {"t", 0.0007 + i * 1e-9},
              {"u", qint64(1) << 40}});
    Exec(l2, "UPDATE giri SET giro = 20 WHERE idx = '{G2}'");
    Exec(l2, "DELETE FROM giri WHERE idx = '{G3}'");
    Exec(l2, "DELETE FROM linkBatt WHERE idNome = 8");
    Exec(l2, "INSERT INTO nomi (cognome) VALUES ('not published')");

    // The capture lives in the database: a new session (a restart) still has it.
    session->closeDatabase();
    session = std::make_unique<LocalSession>();
    const QString file = session->saveUpdates("fromL2", "AggL2-1");
    EXPECT_EQ(file, "AggL2-1" + UpdateFileExtension());
    EXPECT_EQ(session->saveUpdates("fromL2", "AggL2-2"), QString()); // nothing new: no file
    EXPECT_EQ(session->stores().open("fromL2")->files().size(), 1);

    // The main station had the rows deleted later on the second loop: they go there too.
    Exec(main->database(), "INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES ('{B1}', 8, 2)");
    main->publishTables({"giri"}); // a published main station does not capture what it loads
    const UpdateLoadReport r = main->loadUpdates("fromL2");
    EXPECT_EQ(r.applied, QStringList({file}));
    EXPECT_TRUE(r.failed.isEmpty());
    // Inserts, the update and the deletes have all arrived: G1 and G2 remain, G2 with giro 20, and
    // linkBatt has just the row for 7.
    EXPECT_EQ(dump(main->database()), dump(session->database()));
    EXPECT_EQ(PendingChanges(main->database()), 0);
    EXPECT_EQ(Value(main->database(), "SELECT count(*) FROM nomi").toInt(), 0);
    EXPECT_TRUE(session->stores().open("fromL2")->files().isEmpty());

    // The same file again (copied back) is recognised and not applied twice.
    Exec(main->database(), "UPDATE giri SET giro = 99 WHERE idx = '{G1}'");
    const QString kept = Paths::dataDir() + "/copy";
    session->saveUpdates("fromL2", "AggL2-3"); // nothing: still empty
    Exec(session->database(), "UPDATE batt SET descriz = 'Final [L2] bis'");
    const QString again = session->saveUpdates("fromL2", "AggL2-4");
    auto store = session->stores().open("fromL2");
    // Loading removes an applied file from the store, so the copy is taken beforehand and put back
    // under the same name.
    store->copyOut(again, kept);
    EXPECT_EQ(main->loadUpdates("fromL2").applied.size(), 1);
    store->copyIn(kept, again);
    const UpdateLoadReport twice = main->loadUpdates("fromL2");
    EXPECT_TRUE(twice.applied.isEmpty());
    EXPECT_EQ(twice.skipped, QStringList({again}));
    EXPECT_EQ(Value(main->database(), "SELECT giro FROM giri WHERE idx = '{G1}'").toInt(), 99);
}

TEST_F(UpdateFilesTest, FilesApplyInCreationOrderAndABadOneDoesNotBlock) {
    const QSqlDatabase l2 = db();
    Exec(l2, "INSERT INTO batt (idBatt, descriz) VALUES ('{B1}', 'first')");
    // The names sort opposite to the order of creation. Applied by name, 'first' would overwrite
    // 'second' and the check on descriz would fail.
    const QString older = session->saveUpdates("fromL2", "zz_older");
    Exec(l2, "UPDATE batt SET descriz = 'second'");
    const QString newer = session->saveUpdates("fromL2", "aa_newer");
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    const QString bad = "mm_bad" + UpdateFileExtension();
    {
        QFile f(Paths::configDir() + "/fromL2/" + bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garbage");
    }
    const UpdateLoadReport r = main->loadUpdates("fromL2");
    EXPECT_EQ(r.applied, QStringList({older, newer}));
    ASSERT_EQ(r.failed.size(), 1);
    EXPECT_TRUE(r.failed[0].startsWith(bad));
    EXPECT_EQ(Value(main->database(), "SELECT descriz FROM batt").toString(), "second");
    EXPECT_EQ(session->stores().open("fromL2")->files().size(), 1); // the bad file is kept

    EXPECT_THROW(session->publishTables({"no_table"}), DbError);
    // Without publication the update below is not captured, so there is nothing to save and the
    // file name comes back empty.
    session->unpublishDatabase();
    Exec(l2, "UPDATE batt SET descriz = 'third'");
    EXPECT_EQ(session->saveUpdates("fromL2", "none"), QString());
}
