// The post's replication thread against the station link server on loopback, with the race
// database of the station and the post's own database side by side in the test's KORVALIN_HOME.

#include "PostoTestKit.h"

#include "Posto/data/ThCopiaDB.h"

#include "Common/db/tests/RaceDatabaseKit.h"
#include "Common/station/StationServer.h"
#include "Common/station/tests/StationTestKit.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QMutex>

using namespace kvlposto;
using namespace kvlposto::test;
using kvl::test::WaitUntil;

namespace {

// The fixture runs a real station server and the real ThCopiaDB thread in one process, each on its
// own database. What the thread does comes back as messages to owner, which sorts them into
// reports, progress and status; tests wait on these lists or on the rows themselves. Both ends can
// be stopped and started again within a test, because the databases, the key and the port outlive
// them. The thread starts only with startCopy, so rows can be prepared first.
class Replication : public ::testing::Test {
protected:
    void SetUp() override {
        station = kvl::test::CreateRaceDatabase();
        key = kvl::station::NewKey();
        startStation();
        post = StartDataB();
        // Reports become "[code] text". Progress packs two numbers into one: wParam 5 with lParam
        // 1 is 51, and 2 with 0 is 20.
        owner = std::make_unique<kvl::MessagePort>([this](const kvl::WindowMessage& m) {
            if (m.code == WM_COPY_CALL && m.wParam == 1)
                reports << QStringLiteral("[%1] %2").arg(m.lParam).arg(m.payload.toString());
            else if (m.code == WM_COPY_PROGRESS)
                progress << int(m.wParam * 10 + m.lParam);
            else if (m.code == WM_POST_STATUS && m.wParam == 7)
                status << m.payload.toString();
            return qintptr(0);
        });
    }
    void TearDown() override {
        // The thread goes first, while the server, its owner and the post's session are still
        // there.
        copy.reset();
        server.reset();
    }
    void startStation() {
        kvl::station::StationServerOptions o;
        o.address = QHostAddress::LocalHost;
        // 0 on the first start, so the system picks a free port. The number is kept below, and a
        // second start listens on the same one.
        o.port = stationPort;
        o.database = station;
        o.key = [this] { return key; };
        server = std::make_unique<kvl::station::StationServer>(o);
        // The direct connection counts in the thread that emits the signal, at once and without an
        // event loop, so the upload hook can read an exact number from another thread; hence the
        // atomic.
        QObject::connect(
            server.get(), &kvl::station::StationServer::dataApplied, server.get(),
            [this] { ++applied; }, Qt::DirectConnection);
        server->start();
        stationPort = server->serverPort();
    }
    // Without an argument the post uses the station's own key; a test passes another to be
    // refused.
    void startCopy(const QByteArray& withKey = {}) {
        ThCopiaConfig c;
        c.stationPort = stationPort;
        c.periodMs = 200;
        c.idleSleepMs = 5;
        copy = std::make_unique<ThCopiaDB>(
            owner.get(), post->session(),
            ThCopiaDB::Station{"127.0.0.1", "post1", withKey.isEmpty() ? key : withKey}, c);
    }
    // Makes passings one second apart over 20 transponders: the first is 3000 at 1000000, the 21st
    // is 3000 again at 21000000. They go through the heat's own code, with a minimum lap of 0.
    void addPassings(int n) {
        auto gara = std::make_unique<TDM_gara>(*post);
        LoadHeat(*gara, 0);
        for (int i = 0; i < n; ++i)
            gara->ProcessPassing(Passing(3000 + i % 20, qint64(i + 1) * 1000000), false);
    }
    int stationRows() {
        return kvl::Value(station->database(), "SELECT count(*) FROM posto").toInt();
    }
    int pending() {
        return kvl::Value(post->database(), "SELECT count(*) FROM posto WHERE toSend").toInt();
    }
    // progress is not emptied between waits, so a code that came earlier satisfies the wait at
    // once.
    bool waitProgress(int code) {
        return WaitUntil([&] { return progress.contains(code); }, 20000);
    }

    std::shared_ptr<kvl::LocalSession> station;
    QByteArray key;
    quint16 stationPort = 0;
    std::unique_ptr<kvl::station::StationServer> server;
    std::atomic<int> applied{0};
    std::unique_ptr<TDataB> post;
    std::unique_ptr<kvl::MessagePort> owner;
    std::unique_ptr<ThCopiaDB> copy;
    QStringList reports, status;
    QList<int> progress;
};

} // namespace

TEST_F(Replication, TheThreeCopiesReplaceTheLocalTables) {
    const QSqlDatabase s = station->database();
    kvl::Exec(s, "INSERT INTO batt (idBatt, descriz, tipoG, settore, opzioni, tMinimo) VALUES "
                 "('{B1}', 'Heat 1', 4, 1, 6, 0.0005), ('{B2}', 'Heat 2', 4, 0, 0, 0)");
    kvl::Exec(s, "INSERT INTO nomi (idx, nome, cognome, numGara) VALUES (7, 'Mario', 'Rossi', "
                 "'   7'), (8, 'Anna', 'Bianchi', '   8')");
    kvl::Exec(s, "INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES ('{B1}', 7, 1), ('{B1}', "
                 "8, 2)");
    // Transponder 999 belongs to idNome 0, not to a competitor, and must not arrive at the post.
    kvl::Exec(s, "INSERT INTO linkTransp (idNome, transp, prog) VALUES (7, 700, 1), (8, 800, 1), "
                 "(0, 999, 1)");
    kvl::Exec(s, "INSERT OR REPLACE INTO imposta (campo, valore) VALUES ('evnTitolo', 'Cup')");
    const QSqlDatabase p = post->database();
    // This heat and the setting below exist only at the post. They must vanish, which shows that a
    // copy replaces the table and does not merge into it.
    kvl::Exec(p, "INSERT INTO batt (idBatt, descriz) VALUES ('{OLD}', 'old')");
    kvl::Exec(p, "INSERT INTO imposta (campo, valore) VALUES ('stale', 'x')");

    startCopy();
    // The first connection asks nothing by itself: the window sends the commands.
    ASSERT_TRUE(waitProgress(51));
    copy->PostCommand(ThCopiaDB::CmdHeats);
    copy->PostCommand(ThCopiaDB::CmdDrivers);
    copy->PostCommand(ThCopiaDB::CmdSettings);
    // Commands are done in the order they were posted, so 40, from the settings, comes after 20
    // for the heats and 10 for the drivers.
    ASSERT_TRUE(waitProgress(40));
    EXPECT_EQ(progress.indexOf(20) < progress.indexOf(10), true);
    EXPECT_EQ(progress.indexOf(10) < progress.indexOf(40), true);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();

    // The columns are joined without a separator: "{B1}", "Heat 1" and opzioni 6 give "{B1}Heat
    // 16". The inner query fixes the order of the rows.
    EXPECT_EQ(kvl::Value(p, "SELECT group_concat(idBatt || descriz || opzioni, ';') FROM (SELECT "
                            "* FROM batt ORDER BY idBatt)")
                  .toString(),
              "{B1}Heat 16;{B2}Heat 20");
    EXPECT_EQ(kvl::Value(p, "SELECT count(*) FROM linkBatt").toInt(), 2);
    EXPECT_EQ(kvl::Value(p, "SELECT group_concat(transp) FROM (SELECT transp FROM linkTransp "
                            "ORDER BY transp)")
                  .toString(),
              "700,800");
    EXPECT_EQ(kvl::Value(p, "SELECT numGara FROM nomi WHERE idx = 7").toString(), "   7");
    EXPECT_EQ(post->GetSetting("evnTitolo", ""), "Cup");
    // The default comes back only if the row is gone.
    EXPECT_EQ(post->GetSetting("stale", "gone"), "gone");
    EXPECT_TRUE(status.contains("101 - batterie"));
    EXPECT_TRUE(status.contains("102 - Concorrenti"));
    EXPECT_TRUE(status.contains("103 - Impostazioni"));
}

TEST_F(Replication, PassingsGoInBatchesAndRejectedOrEditedRowsStayPending) {
    addPassings(250);
    const QSqlDatabase p = post->database();
    // One row the station refuses: its note is too long.
    kvl::Exec(p, "UPDATE posto SET nota = :n WHERE prog = 7", {{"n", QString(201, 'x')}});
    // Both are written in the hook, which runs in the replication thread. -1 means that no second
    // upload has begun.
    std::atomic<int> uploads{0}, appliedBeforeSecond{-1};
    startCopy();
    copy->SetUploadHook([&] {
        // Only the first upload falls through to the edit; the second notes how many calls the
        // station had applied by then, and later ones do nothing.
        if (++uploads > 1) {
            if (appliedBeforeSecond < 0)
                appliedBeforeSecond = applied.load();
            return;
        }
        // An edit made while the rows travel.
        kvl::PrivateConnection c(post->session().databaseFile());
        // A private connection is needed because a Qt database connection may be used only in the
        // thread that made it. The edit does not name toSend, yet row 100 must still be pending
        // after the upload, or the new note would never reach the station.
        kvl::Exec(c.db(), "UPDATE posto SET nota = 'edited' WHERE prog = 100");
    });
    // 249 is every row but the refused one: a bad row must not hold back the others in its call.
    ASSERT_TRUE(WaitUntil([&] { return stationRows() >= 249; }, 20000));
    ASSERT_TRUE(waitProgress(30));
    EXPECT_EQ(kvl::Value(p, "SELECT group_concat(prog) FROM posto WHERE toSend").toString(),
              "7,100");
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    // Two spaces, one from the format in owner and one that begins the payload.
    EXPECT_TRUE(reports[0].startsWith("[404]  {") && reports[0].contains("nota is longer"));
    // The edit goes with the next upload.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return kvl::Value(station->database(), "SELECT nota FROM posto WHERE prog = 100")
                       .toString() == "edited";
        },
        20000));
    // Row 7 alone is left, since its note is still too long.
    EXPECT_TRUE(WaitUntil([&] { return pending() == 1; }));
    // 101 + 101 + 48 rows: three calls before the second upload.
    EXPECT_EQ(appliedBeforeSecond.load(), 3);
}

TEST_F(Replication, AWrongKeyIsLoggedOnceAndADownStationKeepsTheRows) {
    addPassings(5);
    startCopy(kvl::station::NewKey());
    // Three failed connections, so that the single [401] checked below shows that repeats are not
    // logged.
    ASSERT_TRUE(WaitUntil([&] { return reports.filter("[410]").size() >= 3; }, 20000));
    copy->PostCommand(ThCopiaDB::CmdHeats);
    // Without a connection the heats command still ends, but with 21 in place of 20, so whoever
    // waits for it is released.
    ASSERT_TRUE(waitProgress(21));
    EXPECT_EQ(reports.filter("[401]").size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(status.contains("1 - Err. DS"));
    EXPECT_EQ(pending(), 5);
    EXPECT_EQ(stationRows(), 0);
    // The thread with the wrong key must be gone before reports is cleared, or its last tries
    // could land among the new ones.
    copy.reset();

    // The right key, then the station goes: every try is 404 and 410, and nothing is lost.
    reports.clear();
    startCopy();
    ASSERT_TRUE(WaitUntil([&] { return stationRows() == 5; }, 20000));
    server.reset();
    // Written while the station is down: passings go to the post's own database and need no
    // connection.
    addPassings(3);
    ASSERT_TRUE(WaitUntil([&] { return reports.filter("[410]").size() >= 2; }, 20000));
    EXPECT_GE(reports.filter("[404]").size(), 2);
    EXPECT_EQ(pending(), 3);
    // Same port, key and database, so the copy that is still running finds the station again by
    // itself.
    startStation();
    EXPECT_TRUE(WaitUntil([&] { return pending() == 0; }, 20000));
    // 5 and 3: the first rows are not stored a second time after the break.
    EXPECT_EQ(stationRows(), 8);
}

TEST_F(Replication, AFailedCopyKeepsTheRowsItWouldHaveReplaced) {
    const QSqlDatabase p = post->database();
    kvl::Exec(p, "INSERT INTO batt (idBatt, descriz) VALUES ('{OLD}', 'old')");
    // A link to the old heat, to show that both tables are kept when the heats cannot be copied.
    kvl::Exec(p, "INSERT INTO linkBatt (idBatt, idNome) VALUES ('{OLD}', 1)");
    // A column the station does not serve: its heats cannot be copied.
    kvl::Exec(p, "ALTER TABLE batt ADD COLUMN onlyHere INTEGER");
    startCopy();
    ASSERT_TRUE(waitProgress(51));
    copy->PostCommand(ThCopiaDB::CmdHeats);
    // 20 comes for a failed copy too: it tells that the command is over, not that it worked. The
    // reports tell the difference.
    ASSERT_TRUE(waitProgress(20));
    ASSERT_TRUE(WaitUntil([&] { return reports.filter("[411]").size() == 1; }));
    EXPECT_EQ(reports.filter("[405]").size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports.contains("[411] Copy Batt"));
    EXPECT_EQ(kvl::Value(p, "SELECT count(*) FROM batt").toInt(), 1);
    EXPECT_EQ(kvl::Value(p, "SELECT count(*) FROM linkBatt").toInt(), 1);
}

TEST_F(Replication, RecordedDeletionsReachTheStation) {
    const QSqlDatabase p = post->database();
    kvl::Exec(p, "INSERT INTO posto (idBatt, transp, manu) VALUES ('{H}', 0, TRUE), ('{H}', 4711, "
                 "FALSE)");
    startCopy();
    // Both rows must be at the station before they are deleted here, or there would be nothing
    // there to delete or to refuse.
    ASSERT_TRUE(WaitUntil([&] { return stationRows() == 2 && pending() == 0; }, 20000));
    // Both deleted at the post: only the manual one goes at the station too.
    kvl::Exec(p, "INSERT INTO postoDel (idx) SELECT idx FROM posto");
    kvl::Exec(p, "DELETE FROM posto");
    // The list empties although one deletion is refused: a refused one is reported once and not
    // tried for ever.
    ASSERT_TRUE(WaitUntil(
        [&] { return kvl::Value(p, "SELECT count(*) FROM postoDel").toInt() == 0; }, 20000));
    EXPECT_EQ(kvl::Value(station->database(), "SELECT transp FROM posto").toInt(), 4711);
    EXPECT_EQ(reports.filter("not a manual passing").size(), 1) << reports.join('\n').toStdString();
}
