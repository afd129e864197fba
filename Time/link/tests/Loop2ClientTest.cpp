// The loop-2 client against a link server standing in for the main timing station: the message
// table, the login and its repetition, and L2DB_AGG as one pending block.

#include "Time/link/Loop2Client.h"

#include "Common/link/LinkServer.h"
#include "Common/link/tests/LinkTestPeer.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>

namespace kvltime {
namespace {

using kvl::test::Recorder;

// The main station's server: takes L2DB_AGG from LOOP2 and counts it.
struct MainLink {
    // The handler is set before the start, so no message can arrive without being counted.
    MainLink() : server(config()) {
        server.setMessageHandler([this](const kvl::LinkPeer&, const kvl::LinkMessage& m) {
            QMutexLocker lock(&mutex);
            received << m.name;
        });
        server.start();
    }
    // Static, because the constructor needs it to initialise `server`, and a test uses it to start
    // a second server of its own.
    static kvl::LinkServerConfig config() {
        kvl::LinkServerConfig c = kvl::LinkServerConfig::timing();
        c.port = 0;
        c.address = QHostAddress::LocalHost;
        return c;
    }
    int count(const QString& name) {
        QMutexLocker lock(&mutex);
        return int(received.count(name));
    }
    bool loop2LoggedIn() const {
        for (const kvl::LinkPeer& p : server.peers())
            if (p.kind == QLatin1String("LOOP2"))
                return true;
        return false;
    }
    // The server is declared last and so destroyed first, while the mutex and list its handler
    // uses still exist.
    QMutex mutex;
    QStringList received;
    kvl::LinkServer server;
};

// Tells the Recorder which window messages carry a body to collect: those with a non-zero lParam.
bool HasBody(const kvl::WindowMessage& m) {
    return m.lParam != 0;
}

// The second part matters as much as the first: names meant for other clients, and NEW_NAME, which
// stations send to the main server, must give no command here.
TEST(Loop2Client, MessageTable) {
    const std::pair<const char*, int> rows[] = {
        {"DB_PRONTO", rcDbReceived},      {"L2_LOAD", rcLoadRace},
        {"L2_START", rcStartRace},        {"L2_WARMUP", rcWarmup},
        {"FINE_GARA", rcEndRace},         {"L2_MANUL", rcManualPassing},
        {"L2_NEW_NAME", rcNewCompetitor}, {"CH_DURA", rcChangeDuration},
        {"CH_MINIMO", rcChangeMinimum},   {"CAMBIO_PILOTA", rcTeamDriverChange}};
    for (const auto& [name, code] : rows)
        EXPECT_EQ(Loop2Command(QString::fromLatin1(name)),
                  std::optional<RaceCommand>(RaceCommand(code)))
            << name;
    for (const char* other :
         {"RACE_DATAJS", "NEW_LAPJS", "STATE_CHANGE", "CLIENT_LOGIN", "NEW_NAME"})
        EXPECT_FALSE(Loop2Command(QString::fromLatin1(other))) << other;
}

// Four broadcasts lead to two commands. The first block opens as CH_DURA but closes as CH_MINIMO
// and is dropped, and RACE_DATAJS isn't a loop-2 command, so only L2_LOAD and DB_PRONTO reach the
// window, in that order.
TEST(Loop2Client, CommandsInOrderWithTheirBodiesAndAMismatchedPairDropped) {
    MainLink main;
    Recorder window(HasBody);
    Loop2Client link(main.server.serverPort());
    link.StartLoop2Link(QStringLiteral("127.0.0.1"), &window.port);
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return !window.got.isEmpty(); }));
    EXPECT_EQ(window.got.first().wParam, quintptr(rcLinkUp));
    // Link-up at the client isn't enough: the server must list the peer too, or the broadcasts
    // below might go to nobody.
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return main.loop2LoggedIn(); }));

    main.server.broadcast(QStringList{"<CH_DURA>", "<durata=10,0>", "<END_CH_MINIMO>"});
    main.server.broadcast(kvl::LinkMessageLines("RACE_DATAJS", {"{}"}));
    main.server.broadcast(kvl::LinkMessageLines("L2_LOAD", {"<idBatt=\"{A}\">"}));
    main.server.broadcast(kvl::LinkMessageLines("DB_PRONTO"));
    // Three in all: the link-up notice and the two commands.
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return window.got.size() >= 3; }));
    // A condition that is never true makes this a plain 200 ms pause, long enough for a wrongly
    // forwarded message to show up in the count below.
    kvl::test::WaitUntil([&] { return false; }, 200); // nothing further arrives
    ASSERT_EQ(window.got.size(), 3);
    EXPECT_EQ(window.got[1].wParam, quintptr(rcLoadRace));
    EXPECT_EQ(window.got[1].body, QStringList{"<idBatt=\"{A}\">"});
    EXPECT_EQ(window.got[2].wParam, quintptr(rcDbReceived));
    EXPECT_EQ(window.got[2].lParam, 0) << "DB_PRONTO carries no body";
    link.StopLoop2Link();
}

// Requests merge only while one is still pending. The first two are made before the login and
// leave as one message; the third comes after that one has arrived and so gives a second.
TEST(Loop2Client, TwoRequestsBeforeThePassSendOneUpdate) {
    MainLink main;
    Recorder window(HasBody);
    Loop2Client link(main.server.serverPort());
    // Written while the link is down: it leaves after the login.
    link.StartLoop2Link(QStringLiteral("127.0.0.1"), &window.port);
    EXPECT_TRUE(link.SendLoop2Updates());
    EXPECT_TRUE(link.SendLoop2Updates());
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return main.count("L2DB_AGG") >= 1; }));
    kvl::test::WaitUntil([&] { return false; }, 300);
    EXPECT_EQ(main.count("L2DB_AGG"), 1);
    EXPECT_TRUE(link.SendLoop2Updates());
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return main.count("L2DB_AGG") == 2; }));
    link.StopLoop2Link();
}

// The client isn't restarted by the test: it has to notice the loss, find the new server and log
// in again by itself, and report link-up a second time.
TEST(Loop2Client, AReconnectRepeatsTheLoginAndLinkUp) {
    auto main = std::make_unique<MainLink>();
    const quint16 port = main->server.serverPort();
    Recorder window(HasBody);
    Loop2Client link(port);
    link.StartLoop2Link(QStringLiteral("127.0.0.1"), &window.port);
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return window.got.size() == 1; }));
    // The old server must be gone before the new one can listen on the same port, which is the
    // only one the client knows.
    main.reset();
    kvl::LinkServerConfig c = MainLink::config();
    c.port = port;
    kvl::LinkServer again(c);
    again.start();
    // The long limit leaves room for the client's pause between attempts.
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return window.got.size() == 2; }, 30000));
    EXPECT_EQ(window.got[1].wParam, quintptr(rcLinkUp));
    link.StopLoop2Link();
}

TEST(Loop2Client, ARefusedLoginIsLoggedAndGivesNoLinkUp) {
    // A main station that refuses every login.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            // The ETX byte ends a message, so the refusal is written only once the end of the
            // login request has come in.
            if (s->readAll().contains('\x03'))
                s->write(
                    "<CLIENT_LOGIN>\r\n<RO=101,\"LOGIN ERRATO\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
        });
    });
    // Declared before the link, so the log and its mutex outlive the writer that uses them.
    QStringList log;
    QMutex mutex;
    Recorder window(HasBody);
    Loop2Client link(server.serverPort());
    link.SetLogWriter([&](const QString& line) {
        QMutexLocker lock(&mutex);
        log << line;
    });
    link.StartLoop2Link(QStringLiteral("127.0.0.1"), &window.port);
    ASSERT_TRUE(kvl::test::WaitUntil([&] {
        QMutexLocker lock(&mutex);
        return !log.isEmpty();
    }));
    link.StopLoop2Link();
    EXPECT_TRUE(log.first().contains(QLatin1String("101")));
    EXPECT_TRUE(window.got.isEmpty()) << "no TIME after a refusal";
}

// The port is never tried, so any number would do. Without an active link an update request
// returns false rather than waiting for a later login.
TEST(Loop2Client, AnEmptyAddressStartsNothing) {
    Recorder window(HasBody);
    Loop2Client link(1);
    link.StartLoop2Link(QString(), &window.port);
    EXPECT_FALSE(link.isActive());
    EXPECT_FALSE(link.SendLoop2Updates());
}

} // namespace
} // namespace kvltime
