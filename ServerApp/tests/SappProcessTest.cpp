// KVLSapp as a process between a stand-in timing server and its clients: the management
// program's network module, linkprobe as board, publisher and unannounced client, raw sockets.

#include "ServerApp/tests/SappProcess.h"
#include "ServerApp/tests/SappTestKit.h"

#include "Manager/net/TDataNet.h"

#include "Common/link/LinkServer.h"
#include "Common/settings/Registry.h"
#include "Common/util/ProgramLog.h"
#include "Common/util/SingleInstance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace kvl;
using namespace kvl::test;
using namespace kvlsapp::test;

namespace {

// Gives the bytes of one message as sent, so that several can be joined and written as one burst.
QByteArray message(const QString& name, const QStringList& body = {}) {
    return EncodeLinkLines(LinkMessageLines(name, body));
}

// The relay runs in another process, so its log is read from the file. A file that cannot be
// opened yet counts as empty, which lets waitLog go on polling.
QString relayLog() {
    QFile f(ProgramLog(ProgramLogFormat::relay()).LogFileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool waitLog(const QString& text) {
    return WaitUntil([&] { return relayLog().contains(text); }, 20000);
}

// In the routing test, 3 arrives with EVENT_STATUS_OK and 4 with the scroll history.
bool isNetData(const WindowMessage& m) {
    return m.code == kvlmanager::WM_NET_DATA && m.wParam >= 3 && m.wParam <= 5;
}

// What the management program's window received of the relay's messages.
QList<Recorded> netData(const Recorder& window) {
    QList<Recorded> got;
    for (const Recorded& r : window.got)
        if (r.code == kvlmanager::WM_NET_DATA)
            got << r;
    return got;
}

class SappProcess : public ::testing::Test {
protected:
    // The database and the timing address must be in place before a test starts KVLSapp, which
    // reads them as a separate process. The test keeps no session of its own here.
    void SetUp() override {
        AddCompetitors(CreateRaceDatabase()->database());
        Registry("Manager").writeString("addrTime", "127.0.0.1");
    }
};

TEST_F(SappProcess, TwoInstallationsOnOnePcEachFindAndEndOnlyTheirOwnRelay) {
    // Another installation on the same PC: its own KORVALIN_HOME, database and relay.
    QTemporaryDir other;
    const QByteArray mine = qgetenv("KORVALIN_HOME");
    // A child process inherits the environment it is started with, so the variable needs to point
    // to the other home only until that relay has started.
    qputenv("KORVALIN_HOME", other.path().toLocal8Bit());
    AddCompetitors(CreateRaceDatabase()->database());
    // Declared after `other`, so it is destroyed before the directory is removed.
    Sapp theirs;
    const bool theirsStarted = theirs.start(FreePort());
    // The home is restored before the result is asserted: an ASSERT leaves the test at once, and
    // later tests would otherwise run in the other home.
    qputenv("KORVALIN_HOME", mine);
    ASSERT_TRUE(theirsStarted);
    // The other relay is running by now, yet it must not be found from this home.
    EXPECT_FALSE(SingleInstance::RunningCopy("KVLSapp"));

    Sapp own;
    ASSERT_TRUE(own.start(FreePort()));
    EXPECT_EQ(SingleInstance::RunningCopy("KVLSapp"), own.process.processId());
    // A second copy of the same installation cannot start, and its status says so.
    Process second;
    // All ports are 0, so no port conflict can be the reason this copy does not start.
    second.start(QStringLiteral(KVLSAPP_PATH),
                 {"--relay-port", "0", "--data-port", "0", "--time-port", "0", "--db-port", "0"});
    ASSERT_TRUE(second.process.waitForFinished(20000));
    EXPECT_EQ(second.process.exitCode(), kExitNotStarted);

    // A restore stops this installation's relay only.
    EXPECT_TRUE(SingleInstance::EndRunningCopy("KVLSapp"));
    EXPECT_TRUE(own.process.waitForFinished(20000));
    EXPECT_FALSE(SingleInstance::RunningCopy("KVLSapp"));
    EXPECT_EQ(theirs.process.state(), QProcess::Running);
}

// Seven connections show who gets what: the management module, a board, a publisher and an
// unannounced client are accepted, one raw socket stays silent and one is refused. The timing side
// starts last.
TEST_F(SappProcess, RoutesByKindAndOnlyToAcceptedClients) {
    const quint16 timePort = FreePort();
    Sapp sapp;
    ASSERT_TRUE(sapp.start(timePort));

    Recorder managerWindow(isNetData);
    kvlmanager::TDataNet manager("MANAGER");
    manager.setPorts(sapp.relay, 1);
    manager.StartTimeLink("127.0.0.1", &managerWindow.port);
    Probe board, publisher, unannounced;
    ASSERT_TRUE(board.start(sapp.relay, "NET"));
    ASSERT_TRUE(publisher.start(sapp.relay, "WEB"));
    ASSERT_TRUE(unannounced.start(sapp.relay, "-"));
    RawPeer silent, refused;
    ASSERT_TRUE(silent.connectTo(sapp.relay));
    ASSERT_TRUE(refused.connectTo(sapp.relay));
    // The offset puts this login 11 minutes (660,000 ms) away from the present time, and it is
    // refused with 101. Below, the silent peer tries the same distance in the other direction.
    ASSERT_EQ(refused.loginAndWait("MANAGER", 11 * 60 * 1000), 101);
    // The manager must be accepted before the timing side sends anything, because messages go only
    // to accepted clients.
    ASSERT_TRUE(WaitUntil([&] { return manager.loggedIn(); }));

    // The timing side comes up: the relay logs in, and its login reply reaches the clients too.
    TimingStandIn timing;
    ASSERT_TRUE(timing.start(timePort));
    // The first reply answers the client's own login; the second is the timing side's answer to
    // the relay, passed on.
    ASSERT_TRUE(unannounced.waitErr("# login reply 0 OK\n# login reply 0 OK"));

    timing.broadcast("<EVENT_STATUS_OK>\n<idBatt= \"{H1}\">\n<END_EVENT_STATUS_OK>");
    const QString statusOk = "<EVENT_STATUS_OK>\n<idBatt= \"{H1}\">\n<END_EVENT_STATUS_OK>\n";
    for (Probe* p : {&board, &publisher, &unannounced})
        ASSERT_TRUE(p->waitOut(statusOk));
    ASSERT_TRUE(WaitUntil([&] { return netData(managerWindow).size() == 1; }));
    EXPECT_EQ(netData(managerWindow)[0].wParam, 3u);
    // The window gets the body without its opening and closing tags.
    EXPECT_EQ(netData(managerWindow)[0].body, QStringList{"<idBatt= \"{H1}\">"});

    // What the unannounced or refused connections send is discarded (a login attempt after it
    // shows that the relay has read it); the management program's request arrives unchanged.
    silent.send(message("EVENT_STATUS", {"<idBatt= \"{SILENT}\">"}));
    ASSERT_EQ(silent.loginAndWait("MANAGER", -11 * 60 * 1000), 101);
    refused.send(message("EVENT_STATUS", {"<idBatt= \"{REFUSED}\">"}));
    ASSERT_EQ(refused.loginAndWait("MANAGER", 11 * 60 * 1000), 101);
    ASSERT_TRUE(manager.SendEventStatus("{H1}"));
    ASSERT_TRUE(timing.waitOut("<EVENT_STATUS>\n<idBatt= \"{H1}\">\n<END_EVENT_STATUS>\n"));
    // The relay had read both discarded messages before the manager sent its own, so if they had
    // been passed on, they would be counted here.
    EXPECT_EQ(timing.out.count("<EVENT_STATUS>"), 1) << timing.out.toStdString();

    // A display message: unchanged to the board and the publisher, its history to everybody.
    manager.SendScrollMessage("Bandiera gialla", 3);
    const QString scroll = "<SCROLL_MSG>\n"
                           "{\"messaggio\":{\"testo\":\"Bandiera gialla\",\"veloce\":3,"
                           "\"sender\":\"MANAGER\"}}\n<END_SCROLL_MSG>\n";
    for (Probe* p : {&board, &publisher})
        ASSERT_TRUE(p->waitOut(scroll));
    for (Probe* p : {&board, &publisher, &unannounced})
        ASSERT_TRUE(p->waitOut("Bandiera gialla\n\n\n<END_HIST_SCROLL_MSG>\n"));
    // The display message goes out before its history. As the history has arrived here, the
    // missing SCROLL_MSG was not merely late.
    EXPECT_FALSE(unannounced.out.contains("<SCROLL_MSG>"));
    ASSERT_TRUE(WaitUntil([&] { return netData(managerWindow).size() == 2; }));
    EXPECT_EQ(netData(managerWindow)[1].wParam, 4u);
    const QStringList history = netData(managerWindow)[1].body;
    // Header, text, the blank that ends the entry and the blank that ends the history.
    ASSERT_EQ(history.size(), 4);
    // The relay writes the date in the locale it runs under, so only a four-digit year, the time
    // and the sender are checked.
    EXPECT_TRUE(QRegularExpression(R"(^----- .*\d{4}.* \d\d:\d\d:\d\d  \(MANAGER\)$)")
                    .match(history[0])
                    .hasMatch())
        << history[0].toStdString();
    EXPECT_EQ(history.mid(1), QStringList({"Bandiera gialla", "", ""}));

    // The unlogged and refused connections got only the replies to their own logins.
    for (RawPeer* p : {&silent, &refused}) {
        p->pump();
        // The two counts are equal only if each message received is a login reply; anything
        // relayed would make them differ.
        EXPECT_EQ(p->names().count("CLIENT_LOGIN"), p->messages.size()) << p->raw.toStdString();
    }
    manager.StopTimeLink();
    EXPECT_EQ(sapp.end(), 0);
    EXPECT_FALSE(sapp.err.contains("KVLSapp:")) << sapp.err.toStdString(); // no box
}

TEST_F(SappProcess, FourHundredMessagesWaitForTheTimingSideAndTheNextIsDropped) {
    // Nothing listens on this port yet, so what the client sends has to wait in the relay.
    const quint16 timePort = FreePort();
    Sapp sapp;
    ASSERT_TRUE(sapp.start(timePort));
    RawPeer manager;
    ASSERT_TRUE(manager.connectTo(sapp.relay));
    ASSERT_EQ(manager.loginAndWait("MANAGER"), 0);
    QByteArray burst;
    for (int i = 1; i <= 401; ++i)
        burst += message("NEW_NAME", {QStringLiteral("<idNome= \"%1\">").arg(i)});
    // The display message goes last in the same burst. Its history comes back only after the relay
    // has read the 401 messages before it, so the wait below needs no delay.
    manager.send(burst + message("SCROLL_MSG", {"{}"}));
    ASSERT_TRUE(WaitUntil([&] {
        manager.pump();
        return manager.names().contains("HIST_SCROLL_MSG");
    }));
    ASSERT_TRUE(waitLog("further messages for it are dropped"));

    TimingStandIn timing;
    ASSERT_TRUE(timing.start(timePort));
    ASSERT_TRUE(timing.waitOut("<idNome= \"400\">"));
    // Sent once the waiting messages have arrived, to show that the relay takes new ones again
    // after dropping one.
    manager.send(message("NEW_NAME", {"<idNome= \"9999\">"}));
    ASSERT_TRUE(timing.waitOut("<idNome= \"9999\">"));
    // 400 that waited and the one sent afterwards. The dropped one is the newest, number 401, and
    // the others keep their order.
    EXPECT_EQ(timing.out.count("<NEW_NAME>"), 401);
    EXPECT_FALSE(timing.out.contains("<idNome= \"401\">"));
    EXPECT_LT(timing.out.indexOf("<idNome= \"1\">"), timing.out.indexOf("<idNome= \"2\">"));
}

TEST_F(SappProcess, ARefusedLoginOfTheRelayIsLoggedAndRelayed) {
    // A bare socket server lets the test write the login answer itself, and so refuse the relay.
    QTcpServer timing;
    ASSERT_TRUE(timing.listen(QHostAddress::LocalHost, 0));
    Sapp sapp;
    ASSERT_TRUE(sapp.start(timing.serverPort()));
    ASSERT_TRUE(WaitUntil([&] { return timing.hasPendingConnections(); }));
    // The socket is a child of the server. Declared later, it is deleted first and leaves its
    // parent, so it is not deleted twice.
    std::unique_ptr<QTcpSocket> relay(timing.nextPendingConnection());
    QByteArray login;
    ASSERT_TRUE(WaitUntil([&] {
        login += relay->readAll();
        // The login is complete only with its ETX; one read may bring just a part of it.
        return login.contains('\x03');
    }));
    EXPECT_TRUE(login.startsWith("<CLIENT_LOGIN>\n<client=\"SAPP\"><pcname=\"-\"><login="))
        << login.toStdString();

    RawPeer client;
    ASSERT_TRUE(client.connectTo(sapp.relay));
    // The client is accepted before the refusal is written, or it would not be among those the
    // answer is passed on to.
    ASSERT_EQ(client.loginAndWait("-"), 0);
    relay->write("<CLIENT_LOGIN>\r\n<RO=101,\"LOGIN ERRATO\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
    ASSERT_TRUE(waitLog("[999]: KVLTime login error! LOGIN ERRATO"));
    // The client's own accepted login is the first message, the relayed refusal the second.
    ASSERT_TRUE(client.waitMessages(2));
    EXPECT_EQ(client.messages[1].body, QStringList{"<RO=101,\"LOGIN ERRATO\">"});
}

TEST_F(SappProcess, GarbageEndlessLinesVanishingPeersAndNonReadersHarmNobody) {
    LinkServerConfig config = LinkServerConfig::timing();
    config.address = QHostAddress::LocalHost;
    config.port = 0;
    LinkServer timing(config);
    timing.start();
    Sapp sapp;
    ASSERT_TRUE(sapp.start(timing.serverPort()));
    // The relay has to be connected before the first broadcast, which reaches only the peers
    // present.
    ASSERT_TRUE(WaitUntil([&] { return timing.peers().size() == 1; }));

    RawPeer good, stuck, garbage, endless, vanishing, dataGarbage;
    ASSERT_TRUE(good.connectTo(sapp.relay));
    ASSERT_EQ(good.loginAndWait("WEB"), 0);
    // Set before connecting: Qt then holds at most 1 KB unread, the system's buffers fill up, and
    // the rest piles up in the relay.
    stuck.socket.setReadBufferSize(1024); // logs in, then never reads
    ASSERT_TRUE(stuck.connectTo(sapp.relay));
    ASSERT_EQ(stuck.loginAndWait("NET"), 0);
    ASSERT_TRUE(garbage.connectTo(sapp.relay));
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string.
    garbage.send(QByteArray("\x00\xff<CLIENT_LOGIN>\x03<<<>>>\x03<END_X>\r\n\x03", 30));
    ASSERT_TRUE(endless.connectTo(sapp.relay));
    endless.send(QByteArray(9 << 20, 'x')); // longer than any message, and no ETX
    ASSERT_TRUE(vanishing.connectTo(sapp.relay));
    vanishing.send("<CLIENT_LOGIN>\r\n<client=\"NET\">");
    // The connection is torn down in the middle of a login, before any ETX.
    vanishing.socket.abort();
    ASSERT_TRUE(dataGarbage.connectTo(sapp.data));
    dataGarbage.send(QByteArray(64 << 10, '<') + QByteArray("\x03\x03\xff\x03", 4));

    // Lap messages of a full field, each taken by the good client before the next: the one that
    // never reads falls behind by megabytes and is closed; nobody else waits for it.
    const QString bulk = "{\"drivers\":\"" + QString(1 << 20, 'd') + "\"}";
    constexpr int Laps = 30;
    for (int i = 1; i <= Laps; ++i) {
        timing.broadcast(QStringList{"<NEW_LAPJS>", bulk, "<END_NEW_LAPJS>"});
        // Waiting for each message keeps the good client from falling behind itself and being
        // closed for it.
        ASSERT_TRUE(WaitUntil([&] {
            good.pump();
            return good.names().count("NEW_LAPJS") == i;
        }));
    }
    // The relay drops it as soon as what waits for it passes the bound, during the laps above.
    // What the kernel took for it before that is read whole: a kilobyte at a time it took seconds
    // before the end showed.
    ASSERT_TRUE(waitLog("relay link closes the client 127.0.0.1 (NET, -) that does not read"));
    stuck.socket.setReadBufferSize(0);
    ASSERT_TRUE(stuck.waitClosed(60000));
    timing.broadcast(QStringList{"<FINE_GARA>", "<END_FINE_GARA>"});
    // Its login reply, the 30 laps and FINE_GARA make 32 messages.
    ASSERT_TRUE(good.waitMessages(2 + Laps));
    EXPECT_EQ(good.names().last(), "FINE_GARA");

    // The race-data service still answers.
    RawPeer asker;
    ASSERT_TRUE(asker.connectTo(sapp.data));
    asker.send("<COMMAND_1>\r\n<raceno=12>\r\n<END_COMMAND_1>\r\n\x03");
    ASSERT_TRUE(asker.waitMessages(1));
    EXPECT_EQ(asker.messages[0].body, QStringList{Competitor17Json()});
    EXPECT_EQ(sapp.end(), 0);
}

TEST_F(SappProcess, RaceDataGoesToTheRequesterAloneAndOnlyToAllowedAddresses) {
    {
        // The inner block closes this session before the relay starts.
        const auto session = CreateRaceDatabase();
        AddHeat(session->database(), "{H}", "Prove", "2026-05-01T10:00:00.000", 0,
                {{0, 3, 62.345}});
    }
    Sapp sapp;
    ASSERT_TRUE(sapp.start(FreePort()));
    RawPeer asker, other;
    ASSERT_TRUE(asker.connectTo(sapp.data));
    ASSERT_TRUE(other.connectTo(sapp.data));
    // Three messages in one write: the LOGIN is no race-data request and gets no answer, so two
    // replies are expected.
    asker.send("<LOGIN>\r\n<user=x>\r\n<END_LOGIN>\r\n\x03"
               "<COMMAND_1>\r\n<raceno=12>\r\n<END_COMMAND_1>\r\n\x03"
               "<COMMAND_2>\r\n<raceno=12>\r\n<END_COMMAND_2>\r\n\x03");
    ASSERT_TRUE(asker.waitMessages(2));
    // The first bytes received are the drivers reply, which also shows that nothing was sent for
    // the LOGIN.
    EXPECT_TRUE(asker.raw.startsWith(QByteArray("<COMMAND_1>\r\n") + Competitor17Json() +
                                     "\r\n<END_COMMAND_1>\r\n\x03"))
        << asker.raw.toStdString();
    EXPECT_TRUE(asker.messages[1].body.value(0).contains(R"({"lp":"3","tm":"00:01:02.345"})"));
    // Entry 002 is written after 001, so once it shows, a single read of the log is enough for the
    // other.
    ASSERT_TRUE(waitLog("[002]: <COMMAND_2>"));
    EXPECT_TRUE(relayLog().contains("[001]: <COMMAND_1>   <raceno=12>  "));
    // Checked after both requests were answered and logged, when a reply sent to the wrong
    // connection would be on its way.
    other.pump();
    EXPECT_TRUE(other.raw.isEmpty());

    RawPeer stranger;
    // Binding to another loopback address changes the source the relay sees, although the peer is
    // on the same PC.
    ASSERT_TRUE(stranger.socket.bind(QHostAddress("127.0.0.2")));
    stranger.socket.connectToHost(QHostAddress::LocalHost, sapp.data);
    ASSERT_TRUE(stranger.waitClosed());
    EXPECT_TRUE(stranger.raw.isEmpty());
    ASSERT_TRUE(waitLog("connection from 127.0.0.2 refused"));
}

TEST_F(SappProcess, ServesTheDatabaseAndASecondStartGoesOnWithLocalAccess) {
    // The database port is taken by another installation's server (one relay per installation).
    QTemporaryDir other;
    const QByteArray mine = qgetenv("KORVALIN_HOME");
    qputenv("KORVALIN_HOME", other.path().toLocal8Bit());
    AddCompetitors(CreateRaceDatabase()->database());
    Sapp first;
    // As above, the result is kept until the home is restored.
    const bool firstStarted = first.start(FreePort());
    qputenv("KORVALIN_HOME", mine);
    ASSERT_TRUE(firstStarted);
    // KVLSapp was given database port 0 and tells the one it got; 0 here would mean that no server
    // runs.
    ASSERT_NE(first.db, 0);
    QProcess kvldb;
    // A separate tool reads through the relay's database server, so the answer comes over the
    // network and not from a session in this test.
    kvldb.start(KVLDB_PATH, {"--remote", QStringLiteral("127.0.0.1:%1").arg(first.db), "sql",
                             "SELECT cognome FROM nomi WHERE idx = 17"});
    ASSERT_TRUE(kvldb.waitForFinished(30000));
    EXPECT_EQ(kvldb.exitCode(), 0) << kvldb.readAllStandardError().toStdString();
    EXPECT_EQ(kvldb.readAllStandardOutput(), "cognome\nRossi\n");

    Sapp second;
    ASSERT_TRUE(second.start(FreePort(), first.db));
    // The start succeeds although the port is taken; the 0 tells that this relay serves no
    // database to others.
    EXPECT_EQ(second.db, 0);
    RawPeer asker;
    ASSERT_TRUE(asker.connectTo(second.data));
    asker.send("<COMMAND_1>\r\n<raceno=12>\r\n<END_COMMAND_1>\r\n\x03");
    ASSERT_TRUE(asker.waitMessages(1));
    // The race-data reply is complete all the same, read by this relay through its local access.
    EXPECT_EQ(asker.messages[0].body, QStringList{Competitor17Json()});
    EXPECT_EQ(second.end(), 0);
    EXPECT_FALSE(second.err.contains("KVLSapp:")) << second.err.toStdString(); // no box
    EXPECT_EQ(first.end(), 0);
}

} // namespace
