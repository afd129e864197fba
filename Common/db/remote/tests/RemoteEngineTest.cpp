// Engine work through a remote session and remote stores: it runs on the server, in the server's
// stores, with the error kinds of a local session.

#include "Common/db/remote/tests/RemoteFixture.h"

#include "Common/db/BoundStatement.h"
#include "Common/db/DbError.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/db/remote/RemoteStore.h"
#include "Common/settings/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kvl;
using namespace kvl::test;

namespace {

// Runs backups, restores, repairs, scripts and store access from a client and checks the outcome,
// mostly through the server's own connection or folders. The fixture serves a small race database
// with one store, bk: session_ is a remote login to it, and local_ sees the same database
// directly. Refusals go through ExpectKind, which compares the kind of the error and, where one is
// given, a piece of its message. The last test adds a second local session that reaches this
// server's stores through remote entries in its own catalogue.
void ExpectKind(DbError::Kind kind, const std::function<void()>& work, const char* code = nullptr) {
    try {
        work();
        // Reached only when work() returns normally. An exception that is not a DbError passes
        // through and fails the test in GoogleTest itself.
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(int(e.kind()), int(kind)) << e.message().toStdString();
        if (code) {
            EXPECT_TRUE(e.message().contains(code)) << e.message().toStdString();
        }
    }
}

// Returns the first column of the rows in query order. No rows give an empty list, and a NULL
// gives an empty string.
QStringList Names(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q = Exec(db, sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

class RemoteEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The busy time-out is 200 ms instead of the default 10000, so the test that provokes a
        // lock conflict gets its error quickly.
        served_ =
            std::make_unique<ServedDatabase>(QStringLiteral("served"), EngineServerOptions{}, 200);
        local_ = served_->local().database();
        Exec(local_, "CREATE TABLE giri (idx TEXT PRIMARY KEY, prog INTEGER, nome TEXT)");
        // The table versions that make it a race database, which a restore asks for.
        Exec(local_, "CREATE TABLE nomi (idx INTEGER PRIMARY KEY)");
        // Has to precede the INSERT, which needs kvl_tables to exist.
        EnsureEngineTables(local_);
        Exec(local_, "INSERT INTO kvl_tables VALUES ('nomi', 1.13), ('giri', 1.13)");
        // The catalogue name bk and the folder name store differ, so a client asking for
        // "../store" finds no such entry.
        served_->local().stores().createLocal("bk", "store");
        session_ = served_->remoteSession();
    }

    // Declared first and so destroyed last: the remote session closes while its server still runs.
    std::unique_ptr<ServedDatabase> served_;
    QSqlDatabase local_;
    std::unique_ptr<RemoteSession> session_;
};

TEST_F(RemoteEngineTest, BackupAndRestoreRunOnTheServerAndTheSessionGoesOn) {
    QSqlDatabase db = session_->database();
    Exec(db, "INSERT INTO giri VALUES ('{A}', 1, 'kept')");
    const BackupInfo b = session_->backupDatabase("bk", "KVL_1", "before the race");
    EXPECT_EQ(b.name, "KVL_1");
    EXPECT_EQ(b.description, "before the race");
    // The client gave only a store and a backup name; the file is looked for in the folder the
    // server keeps for that store.
    EXPECT_TRUE(QFile::exists(
        served_->local().localStores().folderOf(*served_->local().stores().find("bk")) + "/KVL_1" +
        BackupFileExtension()));
    session_->backupDatabase("bk", "KVL_2", "later");
    const QList<BackupInfo> list = session_->listBackups("bk");
    // An ASSERT, since list[0] below must not be read from an empty list.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, "KVL_2"); // newest first

    // Prepared but not yet run, so the restore replaces the database underneath a statement the
    // client still holds.
    QSqlQuery prepared(db);
    ASSERT_TRUE(prepared.prepare("SELECT nome FROM giri ORDER BY prog"));
    // KVL_1 holds the row and the live table no longer does, so 'kept' can come back only from the
    // backup.
    Exec(db, "DELETE FROM giri");
    // A temporary table belongs to its connection and is not part of the backup.
    Exec(db, "CREATE TEMP TABLE repass (n INTEGER)");
    session_->restoreDatabase("bk", "KVL_1");

    // The statement prepared before the restore runs on the restored database.
    ASSERT_TRUE(prepared.exec()) << prepared.lastError().text().toStdString();
    ASSERT_TRUE(prepared.next());
    EXPECT_EQ(prepared.value(0).toString(), "kept");
    // The server's own connection, opened before the restore, must see the restored rows too.
    EXPECT_EQ(Names(local_, "SELECT nome FROM giri"), QStringList{"kept"});
    // Per-connection state does not survive a restore, as on a local session.
    EXPECT_FALSE(QSqlQuery(db).exec("SELECT * FROM repass"));

    session_->deleteBackup("bk", "KVL_2");
    EXPECT_EQ(session_->listBackups("bk").size(), 1);
}

TEST_F(RemoteEngineTest, ABackupThatIsNoRaceDatabaseIsNotRestored) {
    Exec(local_, "INSERT INTO giri VALUES ('{A}', 1, 'kept')");
    const QString folder =
        served_->local().localStores().folderOf(*served_->local().stores().find("bk"));
    {
        // The backup record alone, in an otherwise empty database.
        PrivateConnection f(folder + "/hollow" + BackupFileExtension());
        // The block closes this connection before the restore reads the file. The record names a
        // backup, but there are no nomi or giri tables and no versions behind it.
        Exec(f.db(), "CREATE TABLE kvl_backup_info (name TEXT, description TEXT, created TEXT)");
        Exec(f.db(), "INSERT INTO kvl_backup_info VALUES ('hollow', '', '2024-01-01T10:00:00')");
    }
    ExpectKind(
        DbError::Kind::BadInput, [&] { session_->restoreDatabase("bk", "hollow"); },
        "is not a race database");
    // The refusal must come before anything is replaced, so the live row is still there.
    EXPECT_EQ(Names(local_, "SELECT nome FROM giri"), QStringList{"kept"});
    const QList<BackupInfo> list = session_->listBackups("bk");
    // The hollow file stays in the list, marked as not readable, rather than being left out.
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list[0].readable);
}

TEST_F(RemoteEngineTest, ErrorsKeepTheirKindsAndCodes) {
    QSqlDatabase db = session_->database();
    Exec(db, "INSERT INTO giri VALUES ('{A}', 1, 'x')");
    ExpectKind(
        DbError::Kind::Constraint, [&] { Exec(db, "INSERT INTO giri VALUES ('{A}', 2, 'y')"); },
        "#1004");

    // A local writer holds the database: the remote writer is told "#300" after the busy time-out.
    {
        Transaction busy(local_);
        // The insert makes the open transaction hold SQLite's single write lock, so the remote
        // insert of '{C}' has to wait and then gives up.
        Exec(local_, "INSERT INTO giri VALUES ('{B}', 3, 'local')");
        ExpectKind(
            DbError::Kind::Busy, [&] { Exec(db, "INSERT INTO giri VALUES ('{C}', 4, 'r')"); },
            "#300");
        busy.commit();
    }
    // The same row now goes in, which shows that the refused attempt left nothing behind and that
    // the session is still usable.
    Exec(db, "INSERT INTO giri VALUES ('{C}', 4, 'r')");

    // A script over the remote session rolls back whole, with its outputs as far as it came.
    const Script addTwo("S_addTwo", [](ScriptRun& s) {
        // '{D}' is written, done is set to 1, and then '{A}' clashes with the row from the start
        // of the test. The error undoes '{D}', but the output already set is still returned.
        s.exec("INSERT INTO giri VALUES ('{D}', 5, 'first')");
        s.setOut("done", 1);
        s.exec("INSERT INTO giri VALUES ('{A}', 6, 'clash')");
    });
    QString error;
    // tryRun reports the failure through the string instead of throwing, which is why the outputs
    // can be checked as well.
    const QVariantMap out = addTwo.tryRun(db, {}, &error);
    EXPECT_TRUE(error.contains("#1004")) << error.toStdString();
    EXPECT_EQ(out.value("done").toInt(), 1);
    EXPECT_TRUE(Names(local_, "SELECT nome FROM giri WHERE idx = '{D}'").isEmpty());
}

// A statement bound by position writes the same values on the file itself and through a remote
// session (where the position's placeholder is bound by name), and says why a row is refused.
TEST_F(RemoteEngineTest, AStatementBoundByPositionWritesAlikeLocallyAndRemotely) {
    Exec(local_, "CREATE TABLE bound (k TEXT PRIMARY KEY, i INTEGER, big INTEGER, r REAL, t TEXT)");
    // The accented letter takes two bytes in UTF-8 and the euro sign three, so a wrong conversion
    // on either path would change the text.
    const QString text = QStringLiteral("\u00c9tape \u20ac 7");
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote" : "local");
        // Both passes write to the same table, so each needs a key of its own.
        const QString key = remote ? QStringLiteral("{R}") : QStringLiteral("{L}");
        // The ':x' is inside a string literal and must not count as a placeholder. If it did, :t
        // would be the sixth position and the fifth value would go to the wrong place.
        BoundStatement s(remote ? session_->database() : local_,
                         QStringLiteral("INSERT INTO bound (k, i, big, r, t) "
                                        "VALUES (:k, :i, :big, :r, ':x' || :t)"));
        ASSERT_TRUE(s.isPrepared()) << s.errorText().toStdString();
        // 1 << 40 is 1099511627776, too large for 32 bits, and 0.25 is exact in binary, so both
        // can be compared for equality below.
        s.bind(1, key).bind(2, 7).bind(3, qint64(1) << 40).bind(4, 0.25).bind(5, text);
        ASSERT_TRUE(s.exec()) << s.errorText().toStdString();
        QSqlQuery q =
            Exec(local_, QStringLiteral("SELECT i, big, r, t FROM bound WHERE k = '%1'").arg(key));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 7);
        EXPECT_EQ(q.value(1).toLongLong(), qint64(1) << 40);
        EXPECT_EQ(q.value(2).toDouble(), 0.25);
        EXPECT_EQ(q.value(3).toString(), QStringLiteral(":x") + text);

        EXPECT_FALSE(s.exec()); // the same key again
        EXPECT_TRUE(s.errorText().contains(QStringLiteral("UNIQUE")))
            << s.errorText().toStdString();
        s.bind(1, key + QStringLiteral("2"));
        EXPECT_TRUE(s.exec()) << s.errorText().toStdString(); // and it runs on after a failure
    }
    // A statement that cannot be prepared does not throw. It reports false from isPrepared() and
    // exec() and keeps the error text.
    BoundStatement wrong(local_, QStringLiteral("INSERT INTO nowhere VALUES (:a)"));
    EXPECT_FALSE(wrong.isPrepared());
    EXPECT_FALSE(wrong.exec());
    EXPECT_TRUE(wrong.errorText().contains(QStringLiteral("nowhere")));
}

TEST_F(RemoteEngineTest, NoRequestReachesOutsideTheServersStores) {
    ExpectKind(DbError::Kind::BadInput, [&] { session_->backupDatabase("bk", "../escaped", ""); });
    ExpectKind(DbError::Kind::BadInput,
               [&] { session_->exportTable("giri", "bk", "/tmp/giri.xml"); });
    // Store names are looked up in the catalogue and not used as paths, so this one is simply
    // unknown.
    ExpectKind(DbError::Kind::NotFound, [&] { session_->listBackups("../store"); });
    ExpectKind(DbError::Kind::NotFound, [&] { session_->stores().open("nowhere"); });
    ExpectKind(DbError::Kind::Other, [&] { session_->stores().createLocal("evil", "/etc"); });
    // Opening bk is allowed; the refusals that follow concern the file name or pattern given to
    // it.
    auto store = session_->stores().open("bk");
    ExpectKind(DbError::Kind::BadInput, [&] { store->copyOut("../Korvalin.db", "/dev/null"); });
    ExpectKind(DbError::Kind::BadInput, [&] { store->files("../*"); });
    // A well-formed name without a file is NotFound, unlike the names with a path in them, which
    // are BadInput.
    ExpectKind(DbError::Kind::NotFound, [&] { store->remove("missing.txt"); });

    // A store of the server's catalogue that points at another server is not followed.
    StoreInfo elsewhere;
    elsewhere.name = "relay";
    elsewhere.remote = true;
    elsewhere.host = "127.0.0.1";
    // The entry points back at this very server and at a store that exists, so a refusal cannot be
    // put down to an unreachable host.
    elsewhere.port = served_->port();
    elsewhere.remoteStore = "bk";
    served_->local().stores().createRemote(elsewhere);
    ExpectKind(DbError::Kind::BadInput, [&] { session_->stores().open("relay")->files(); });
    // None of the refusals may cost the client its connection.
    EXPECT_TRUE(session_->database().isOpen());
}

// A link inside a store folder that points elsewhere on the server is not followed: neither read,
// nor written through, nor used by engine work.
TEST_F(RemoteEngineTest, LinksOutOfAStoreFolderAreNotFollowed) {
    const QString folder =
        served_->local().localStores().folderOf(*served_->local().stores().find("bk"));
    // One level above the store folder, so still on the server but outside what the store covers.
    const QString outside = QDir(folder).filePath("../outside.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("server secret");
    }
    ASSERT_TRUE(QFile::link(outside, folder + "/link.txt"));
    // With the backup extension, this link is what a restore of "link" would find.
    ASSERT_TRUE(QFile::link(outside, folder + "/link" + BackupFileExtension()));
    QTemporaryDir here;
    const QString mine = here.filePath("mine.txt");
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("overwritten");
    }
    auto store = session_->stores().open("bk");
    ExpectKind(DbError::Kind::BadInput, [&] { store->copyOut("link.txt", here.filePath("got")); });
    // A refused copy must not leave an empty or partial file at the client either.
    EXPECT_FALSE(QFile::exists(here.filePath("got")));
    ExpectKind(DbError::Kind::BadInput, [&] { store->copyIn(mine, "link.txt"); });
    ExpectKind(DbError::Kind::BadInput, [&] { session_->exportTable("giri", "bk", "link.txt"); });
    ExpectKind(DbError::Kind::BadInput, [&] { session_->restoreDatabase("bk", "link"); });
    // Read by its real path: the text would have changed if copyIn or exportTable had written
    // through the link.
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "server secret");
    ExpectKind(DbError::Kind::BadInput, [&] { store->remove("link.txt"); });
    EXPECT_TRUE(QFile::exists(outside));
    // isSymbolicLink() looks at the link itself, so this shows that the refused remove left it in
    // place.
    EXPECT_TRUE(QFileInfo(folder + "/link.txt").isSymbolicLink());
}

TEST_F(RemoteEngineTest, RepairReportsItsProgressFromTheServer) {
    QList<int> percents;
    QStringList log;
    RepairCallbacks cb;
    cb.progress = [&](int p) { percents << p; };
    cb.log = [&](const QString& line) { log << line; };
    // The lists filled by the callbacks are read straight after this call, so the reports must
    // have arrived by the time it returns.
    const RepairResult r = session_->repairDatabase(false, cb);
    EXPECT_TRUE(r.ok());
    EXPECT_GE(r.tables, 1);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(log.first().startsWith("*** "));
}

// The second timing loop: it fetches the main station's copy through one remote store and sends
// its changes back through another; the main station loads them exactly once.
TEST_F(RemoteEngineTest, ASecondLoopExchangesCopiesAndUpdatesThroughRemoteStores) {
    Registry common;
    // The remote entries below name a user but no password, so the server's password is stored in
    // the settings before they are opened.
    ASSERT_TRUE(common.writeString("dbAdminPassword", TestLogin().password));
    RegisterRemoteEngine();
    LocalSession& main = served_->local();
    // One store for each direction: the main station puts its copy in toL2 and receives updates in
    // fromL2.
    main.stores().createLocal("toL2", "toL2");
    main.stores().createLocal("fromL2", "fromL2");
    Exec(local_, "INSERT INTO giri VALUES ('{A}', 1, 'main')");
    main.backupDatabase("toL2", "CopiaL2", "");

    auto loop2 = NewLocalSession("loop2");
    // Same name as the main station's store, but in the catalogue of loop2, which has its own
    // configuration folder.
    loop2->stores().createLocal("fromL2", "fromL2");
    // DaTime leads to the main station's toL2 and ToTime to its fromL2.
    for (const auto& [name, there] : {std::pair{"DaTime", "toL2"}, std::pair{"ToTime", "fromL2"}}) {
        StoreInfo info;
        info.name = name;
        info.remote = true;
        info.host = "127.0.0.1";
        info.port = served_->port();
        info.remoteStore = there;
        info.user = "Administrator";
        loop2->stores().createRemote(info);
    }
    QTemporaryDir tmp;
    const QString copy = "CopiaL2" + BackupFileExtension();
    // The copy takes two hops, from the remote store to a temporary file and from there into a
    // local store, because restoreDatabase takes a store name and not a path.
    loop2->stores().open("DaTime")->copyOut(copy, tmp.filePath(copy));
    loop2->stores().open("fromL2")->copyIn(tmp.filePath(copy), copy);
    loop2->restoreDatabase("fromL2", "CopiaL2", true);
    // This test creates no giri in loop2, so table and row both come from the copy.
    EXPECT_EQ(Names(loop2->database(), "SELECT nome FROM giri"), QStringList{"main"});

    // Published after the restore and before the insert, so that the new row is a change to send.
    loop2->publishTables({"giri"});
    Exec(loop2->database(), "INSERT INTO giri VALUES ('{L2}', 2, 'second loop')");
    const QString file = loop2->saveUpdates("fromL2", NewUpdateFileName());
    ASSERT_FALSE(file.isEmpty());
    auto toTime = loop2->stores().open("ToTime");
    loop2->stores().open("fromL2")->copyOut(file, tmp.filePath(file));
    toTime->copyIn(tmp.filePath(file), file);
    EXPECT_EQ(toTime->files().size(), 1);

    // The main station loads them (here through its own remote session, as a relay PC would).
    UpdateLoadReport report = session_->loadUpdates("fromL2");
    EXPECT_EQ(report.applied, QStringList{file});
    EXPECT_TRUE(report.failed.isEmpty());
    EXPECT_EQ(Names(local_, "SELECT nome FROM giri ORDER BY prog"),
              QStringList({"main", "second loop"}));
    // A loaded file is gone from the store, so the second loadUpdates has nothing to apply and
    // '{L2}' is not inserted twice.
    EXPECT_TRUE(toTime->files().isEmpty());
    EXPECT_TRUE(session_->loadUpdates("fromL2").applied.isEmpty());
}

} // namespace
