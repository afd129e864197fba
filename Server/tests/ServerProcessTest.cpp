// KVLServer as a process, on a database made by kvldb: the management program's station link
// logs in as MANAGER and linkprobe as a second client; imports run through the standard input
// (in place of the file dialog); posts reach the data link with the station client and raw
// sockets.

#include "Server/tests/ServerTestKit.h"

#include "Manager/net/TDataNet.h"

#include "Common/link/tests/LinkTestPeer.h"
#include "Common/settings/SecretStore.h"
#include "Common/station/StationClient.h"
#include "Common/station/tests/StationTestKit.h"
#include "Common/testmain/TestProcess.h"
#include "Common/util/ProgramLog.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlQuery>
#include <QSslConfiguration>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace kvl;
using namespace kvl::test;
using namespace kvlserver::test;

namespace {

using Process = kvl::test::TestProcess;

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString serverLog() {
    QFile f(ProgramLog(ProgramLogFormat::stationServer()).LogFileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class ServerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        QProcess kvldb;
        kvldb.start(KVLDB_PATH, {"create"});
        ASSERT_TRUE(kvldb.waitForFinished(60000));
        ASSERT_EQ(kvldb.exitCode(), 0) << kvldb.readAllStandardError().toStdString();
    }
    bool startServer(quint16 port = 0) {
        server.start(KVLSERVER_PATH, {"--notice-port", QString::number(port), "--station-port", "0",
                                      "--stdin-actions"});
        if (!server.waitOut("KVLServer station port: ") || !server.waitOut("\n"))
            return false;
        noticePort =
            quint16(server.out.section("notices ", 1).section('\n', 0, 0).trimmed().toUInt());
        stationPort = quint16(server.out.section("station port: ", 1).section('\n', 0, 0).toUInt());
        return true;
    }
    bool import(const QList<Passing>& rows, const QString& expect = "Import done!") {
        const QString file = WriteFile(dir.filePath("posto.txt"), PostoFile(rows).toUtf8());
        const qsizetype before = server.out.count(expect);
        server.writeLine("import " + file);
        return WaitUntil(
            [&] {
                server.pump();
                return server.out.count(expect) > before;
            },
            30000);
    }

    QTemporaryDir dir;
    Process server;
    quint16 noticePort = 0;
    quint16 stationPort = 0;
};

bool isStationNotice(const WindowMessage& m) {
    return m.code == kvlmanager::WM_NET_DATA && m.wParam == 2;
}

int notices(const Recorder& window) {
    int n = 0;
    for (const Recorded& r : window.got)
        n += isStationNotice({r.code, r.wParam, r.lParam, {}}) ? 1 : 0;
    return n;
}

TEST_F(ServerProcess, AnImportTellsTheLoggedInManagerOnly) {
    ASSERT_TRUE(startServer());
    ASSERT_NE(noticePort, 0);

    Recorder managerWindow([](const WindowMessage&) { return false; });
    kvlmanager::TDataNet manager("MANAGER");
    manager.setPorts(FreePort(), noticePort);
    manager.StartStationLink("127.0.0.1", &managerWindow.port);
    Process probe;
    probe.start(LINKPROBE_PATH, {"--port", QString::number(noticePort), "--kind", "MANAGER"});
    ASSERT_TRUE(probe.waitErr("# login reply 0 OK"));
    RawPeer silent, late;
    ASSERT_TRUE(silent.connectTo(noticePort));
    ASSERT_TRUE(late.connectTo(noticePort));
    EXPECT_EQ(late.loginAndWait("MANAGER", -30 * 60 * 1000), 101);
    ASSERT_TRUE(WaitUntil([&] { return manager.stationLoggedIn(); }));

    ASSERT_TRUE(import({{"{P1}", 17, 3456}, {"{P2}", 0, 3456}}));
    ASSERT_TRUE(WaitUntil([&] { return notices(managerWindow) == 1; }));
    ASSERT_TRUE(probe.waitOut("<TAB_POSTO>\n<sect= 0>\n<prog= 0>\n<END_TAB_POSTO>\n"));

    // Garbage and a line that never ends harm nobody: the next import reaches the manager too.
    RawPeer garbage, endless;
    ASSERT_TRUE(garbage.connectTo(noticePort));
    garbage.send(QByteArray("\x03\x03<END_X>\xff\xfe\x00junk\x03", 17));
    ASSERT_TRUE(endless.connectTo(noticePort));
    endless.send(QByteArray(2 * 1024 * 1024, 'A'));
    ASSERT_TRUE(import({{"{P3}", 18, 4444}}));
    ASSERT_TRUE(WaitUntil([&] { return notices(managerWindow) == 2; }));
    ASSERT_TRUE(WaitUntil([&] {
        probe.pump();
        return probe.out.count("<TAB_POSTO>") == 2;
    }));

    // A file that is not a passings file: the box, and no notice.
    server.writeLine("import " + WriteFile(dir.filePath("bad.txt"), "not a table"));
    ASSERT_TRUE(server.waitOut("KVLServer box: Error! "));

    for (RawPeer* p : {&silent, &late, &garbage}) {
        p->pump();
        EXPECT_FALSE(p->raw.contains("TAB_POSTO"));
    }
    // One notice per import: a second one of the first would have come before the last.
    EXPECT_EQ(notices(managerWindow), 2);
    EXPECT_EQ(probe.out.count("<TAB_POSTO>"), 2);
    manager.StopStationLink();
    EXPECT_EQ(server.end(), 0);
    EXPECT_FALSE(serverLog().contains("[200]"));
}

TEST_F(ServerProcess, APortInUseIsLoggedAndShownAndTheProgramRunsOn) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    ASSERT_TRUE(startServer(taken.serverPort()));
    ASSERT_TRUE(server.waitErr("KVLServer: Init net server!"));
    ASSERT_TRUE(WaitUntil([] { return serverLog().contains("[200]: Init net server! "); }));
    // The exchange files work without the notices.
    ASSERT_TRUE(import({{"{P1}", 17, 3456}}));
    EXPECT_EQ(server.end(), 0);
}

} // namespace

namespace {

using kvl::station::Client;
using kvl::station::Row;
using namespace kvl::station::test;

// The station's side of the data link, with a post's raw socket and the log to check.
class StationLinkProcess : public ServerProcess {
protected:
    void SetUp() override {
        ServerProcess::SetUp();
        ASSERT_TRUE(startServer());
        ASSERT_NE(stationPort, 0);
        // The key was made at the first start; the setup dialog shows it for the posts.
        key = kvl::station::KeyFromText(kvl::SecretStore::Read("Server", "stationKey"));
        ASSERT_EQ(key.size(), kvl::station::kKeyBytes);
        manager.setPorts(FreePort(), noticePort);
        manager.StartStationLink("127.0.0.1", &managerWindow.port);
        ASSERT_TRUE(WaitUntil([&] { return manager.stationLoggedIn(); }));
    }
    void TearDown() override {
        manager.StopStationLink();
        EXPECT_EQ(server.end(), 0);
    }

    Client post(const QString& name = "post1") {
        return Client("127.0.0.1", stationPort, name, key);
    }
    // Every row of posto as text, to tell that nothing changed.
    QStringList posto() {
        QSqlQuery q(db.database());
        q.exec("SELECT * FROM posto ORDER BY idx");
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values << q.value(c).toString();
            rows << values.join('|');
        }
        return rows;
    }
    QString sessions() {
        const qsizetype before = server.out.count("KVLServer sessions: ");
        server.writeLine("sessions");
        WaitUntil([&] {
            server.pump();
            return server.out.count("KVLServer sessions: ") > before &&
                   server.out.section("KVLServer sessions: ", -1).contains('\n');
        });
        return server.out.section("KVLServer sessions: ", -1).section('\n', 0, 0);
    }
    std::unique_ptr<QSslSocket> tls() {
        auto s = std::make_unique<QSslSocket>();
        s->setSslConfiguration(kvl::station::LinkTlsConfiguration());
        QObject::connect(s.get(), &QSslSocket::preSharedKeyAuthenticationRequired,
                         [this](QSslPreSharedKeyAuthenticator* a) {
                             a->setIdentity("raw");
                             a->setPreSharedKey(key);
                         });
        s->connectToHostEncrypted("127.0.0.1", stationPort);
        EXPECT_TRUE(s->waitForEncrypted(10000));
        return s;
    }
    // True when the station closes the socket.
    static bool closedByStation(QAbstractSocket& s) {
        return WaitUntil(
            [&] {
                s.waitForReadyRead(20);
                s.readAll();
                return s.state() == QAbstractSocket::UnconnectedState;
            },
            20000);
    }

    kvl::LocalSession db;
    QByteArray key;
    Recorder managerWindow{[](const WindowMessage&) { return false; }};
    kvlmanager::TDataNet manager{"MANAGER"};
};

TEST_F(StationLinkProcess, PassingsArriveInCallsOf101EachTellingTheManager) {
    Client c = post();
    c.open();
    QList<Row> rows;
    for (int i = 0; i < 250; ++i)
        rows << PostoRow(NewIdx(), i);
    for (qsizetype at = 0; at < rows.size(); at += 101) {
        const auto w = c.upsertPosto(PostoNames(), rows.mid(at, 101));
        EXPECT_TRUE(w.rejected.isEmpty());
    }
    c.close();
    ASSERT_TRUE(WaitUntil([&] { return notices(managerWindow) == 3; }));
    QSqlQuery q(db.database());
    ASSERT_TRUE(q.exec("SELECT COUNT(*), SUM(toSend) FROM posto"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 250);
    EXPECT_EQ(q.value(1).toInt(), 250);

    // A second post's passings coexist; a re-upload changes every column of the row.
    Client other = post("post2");
    other.open();
    const Row changed = {rows[0][0],
                         qint64(5),
                         "{HEAT-2}",
                         qint64(18),
                         qint64(9999),
                         qint64(3),
                         qint64(2),
                         qint64(40),
                         qint64(77),
                         qint64(-3),
                         "2026-03-06T12:00:00.500",
                         qint64(1),
                         qint64(2),
                         11.5,
                         qint64(30),
                         qint64(1),
                         qint64(1),
                         qint64(0),
                         "edited",
                         qint64(1)};
    EXPECT_EQ(other.upsertPosto(PostoNames(), {changed, PostoRow(NewIdx(), 1)}).written, 2);
    other.close();
    ASSERT_TRUE(WaitUntil([&] { return notices(managerWindow) == 4; }));
    ASSERT_TRUE(q.exec(QString("SELECT %1 FROM posto WHERE idx = '%2'")
                           .arg(PostoNames().join(','), rows[0][0].toString())));
    ASSERT_TRUE(q.next());
    for (int col = 0; col < changed.size(); ++col)
        if (PostoNames()[col] != "toSend") {
            EXPECT_EQ(q.value(col).toString(), changed[col].toString()) << col;
        }
    EXPECT_EQ(posto().size(), 251);
}

TEST_F(StationLinkProcess, RefusedPeersAndCallsChangeNothing) {
    Client c = post();
    c.open();
    Row manual = PostoRow(NewIdx(), 1);
    manual[16] = qint64(1);
    const QString decoder = NewIdx();
    c.upsertPosto(PostoNames(), {manual, PostoRow(decoder, 2)});
    ASSERT_TRUE(WaitUntil([&] { return notices(managerWindow) == 1; }));
    const QStringList before = posto();

    // Calls the station refuses, each with its reason.
    QList<Row> tooMany;
    for (int i = 0; i < 102; ++i)
        tooMany << PostoRow(NewIdx(), i);
    EXPECT_THROW(c.upsertPosto(PostoNames(), tooMany), kvl::Error);
    c.open();
    EXPECT_THROW(c.pullTable("sqlite_master"), kvl::Error);
    c.open();
    try {
        c.pullTable("imposta", {"campo", "valb"});
        ADD_FAILURE() << "valb was served";
    } catch (const kvl::Error& e) {
        EXPECT_TRUE(e.message().contains("valb"));
    }
    c.open();
    const auto bad = c.upsertPosto(
        PostoNames(), {PostoRow(NewIdx().mid(1, 36), 3), PostoRow(NewIdx(), 4, QString(201, 'n'))});
    EXPECT_EQ(bad.written, 0);
    EXPECT_EQ(bad.rejected.size(), 2);
    const auto kept = c.deletePosto({decoder});
    EXPECT_EQ(kept.written, 0);
    EXPECT_EQ(kept.rejected.value(0).reason, "not a manual passing");
    c.close();

    // Peers without the key, and broken streams after the handshake.
    Client wrong("127.0.0.1", stationPort, "post1", kvl::station::NewKey());
    EXPECT_THROW(wrong.open(), kvl::Error);
    QTcpSocket plain;
    plain.connectToHost("127.0.0.1", stationPort);
    ASSERT_TRUE(plain.waitForConnected(10000));
    plain.write("GET / HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(closedByStation(plain));
    QSslSocket noPsk;
    noPsk.setPeerVerifyMode(QSslSocket::VerifyNone);
    noPsk.connectToHostEncrypted("127.0.0.1", stationPort);
    EXPECT_FALSE(noPsk.waitForEncrypted(10000));
    const QList<QByteArray> streams = {
        QByteArray("\x00\x00\x00\x04garb", 8),
        QByteArray("\x00\x90\x00\x00", 4) + QByteArray(64 * 1024, 'x'), // 9 MiB announced
        QByteArray("\x00", 1),                                          // stalls after a byte
    };
    for (const QByteArray& bytes : streams) {
        auto s = tls();
        s->write(bytes);
        EXPECT_TRUE(closedByStation(*s)) << bytes.left(8).toHex().toStdString();
    }

    EXPECT_EQ(posto(), before);
    EXPECT_EQ(notices(managerWindow), 1);
    EXPECT_TRUE(WaitUntil([] {
        return serverLog().contains("[210]: Station link: handshake "
                                    "with 127.0.0.1 failed");
    }));
}

TEST_F(StationLinkProcess, TheWindowShowsTwoPostsAndTheReaperClosesOldSessions) {
    Client a = post("post1"), b = post("post2");
    const quint32 idA = a.open();
    b.open();
    ASSERT_TRUE(WaitUntil([&] { return sessions().startsWith("(2) | "); }));
    const QString lines = sessions();
    EXPECT_TRUE(lines.contains(QString("%1 127.0.0.1  (").arg(idA, 8, 16, QChar('0')).toUpper()))
        << lines.toStdString();
    b.close();
    ASSERT_TRUE(WaitUntil([&] { return sessions().startsWith("(1) | "); }));

    // Nineteen minutes on, the session stays; twenty-five minutes on, it is cut.
    server.writeLine("clock 19");
    server.writeLine("reap");
    EXPECT_EQ(a.pullTable("batt").rows.size(), 0);
    server.writeLine("clock 25");
    server.writeLine("reap");
    ASSERT_TRUE(WaitUntil([&] { return sessions().startsWith("- | "); }))
        << server.out.toStdString() << server.err.toStdString();
    EXPECT_THROW(a.pullTable("batt"), kvl::Error);
}

TEST_F(StationLinkProcess, TheThirtyFirstSessionIsRefusedAndLoggedOnce) {
    std::list<Client> posts;
    for (int i = 0; i < 30; ++i) {
        posts.emplace_back("127.0.0.1", stationPort, QString("post%1").arg(i), key);
        ASSERT_NO_THROW(posts.back().open());
    }
    for (int i = 0; i < 2; ++i) {
        Client late = post("late");
        try {
            late.open();
            ADD_FAILURE() << "a 31st session was opened";
        } catch (const kvl::Error& e) {
            EXPECT_EQ(e.message(), "Too many posts are connected to the station");
        }
    }
    ASSERT_TRUE(WaitUntil([] { return serverLog().contains("sessions are open"); }));
    EXPECT_TRUE(WaitUntil([&] { return sessions().startsWith("(30) | "); }));
    EXPECT_EQ(serverLog().count("[210]: Station link: connection from 127.0.0.1 refused: 30 "
                                "sessions are open"),
              1);
}

TEST_F(StationLinkProcess, CompetitorsComeWithoutTransponderRowsOfNoOneAndSettingsWhole) {
    QSqlQuery q(db.database());
    ASSERT_TRUE(q.exec("INSERT INTO linkTransp (idNome, transp) VALUES (4, 11), (0, 12), "
                       "(-2, 13), (9, 14)"));
    ASSERT_TRUE(q.exec("INSERT INTO imposta (campo, valore, valb) VALUES ('evnPista', 'Pista 1', "
                       "NULL), ('logo', NULL, x'89504E47'), ('evnTitolo', '', NULL)"));
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM imposta"));
    ASSERT_TRUE(q.next());
    const int settings = q.value(0).toInt();
    Client c = post();
    c.open();
    const Client::Table transp = c.pullTable("linkTransp");
    ASSERT_EQ(transp.rows.size(), 2);
    EXPECT_EQ(transp.rows[0][0].toInt(), 4);
    EXPECT_EQ(transp.rows[1][0].toInt(), 9);
    const Client::Table imposta = c.pullTable("imposta");
    ASSERT_EQ(imposta.rows.size(), settings);
    EXPECT_GE(settings, 3);
    // Every row and its text columns; the blob stays at the station.
    EXPECT_EQ(imposta.columns.size(), 2);
    EXPECT_TRUE(imposta.rows.contains(Row{"evnPista", "Pista 1"}));
    EXPECT_TRUE(imposta.rows.contains(Row{"logo", QVariant()}));
    EXPECT_TRUE(imposta.rows.contains(Row{"evnTitolo", ""}));
}

} // namespace
