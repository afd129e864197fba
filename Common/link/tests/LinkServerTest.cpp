/*
 * Runs a LinkServer on loopback sockets and checks what it sends to its peers and what it hands to
 * its owner. Peers log in and send frames; the server passes on the commands that their kind may
 * send, and the fixture's recorder collects them, while broadcasts go the other way. The server
 * works beside the test's thread, so results are waited for and lists filled by its callbacks are
 * guarded by a mutex. To show that something was not sent or taken, a test often waits for a later
 * message and then checks that nothing else came.
 */
#include "Common/link/LinkServer.h"
#include "LinkTestPeer.h"

#include "Common/util/Error.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QThread>

#include <memory>

using namespace kvl;
using namespace kvl::test;

namespace {

// The console's race commands that the timing server hands over.
constexpr quintptr rcLoop2Updates = 8, rcEventStatus = 13, rcForwardCompetitor = 17,
                   rcDisplayCommand = 19, rcLoop2Connected = 21, rcSendDbToLoop2 = 3,
                   rcLoop2Disconnected = 22;

// Port 0 lets the system choose a free port, so tests do not collide with each other or with a
// running server; serverPort() tells which one it was. The command table maps message names to the
// codes the recorder sees, and the kind notice gives LOOP2 two codes for its login and one for its
// close.
LinkServerConfig timingConfig() {
    LinkServerConfig c = LinkServerConfig::timing();
    c.address = QHostAddress::LocalHost;
    c.port = 0;
    c.commands = {{"L2DB_AGG", rcLoop2Updates},
                  {"EVENT_STATUS", rcEventStatus},
                  {"NEW_NAME", rcForwardCompetitor},
                  {"CMD_FLAG", rcDisplayCommand}};
    c.kindNotices = {{"LOOP2", rcLoop2Connected, rcSendDbToLoop2, rcLoop2Disconnected}};
    return c;
}

QByteArray message(const QString& name, const QStringList& body = {}) {
    return EncodeLinkLines(LinkMessageLines(name, body));
}

class LinkServerTest : public ::testing::Test {
protected:
    // The notify port is set before start(), so that the first connection is already reported. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void startServer(LinkServerConfig config = timingConfig()) {
        server = std::make_unique<LinkServer>(std::move(config));
        server->setNotifyPort(&rec.port);
        server->start();
        ASSERT_NE(server->serverPort(), 0);
    }
    // Uses EXPECT because ASSERT returns without a value and would not compile in a function that
    // returns one.
    std::unique_ptr<RawPeer> connectPeer() {
        auto p = std::make_unique<RawPeer>();
        EXPECT_TRUE(p->connectTo(server->serverPort()));
        return p;
    }
    // Leaves out the connection and LOOP2 notices, which arrive in the same list. A new command
    // code has to be added both here and in the recorder's condition below.
    QList<Recorded> commands() const {
        QList<Recorded> c;
        for (const auto& r : rec.got)
            if (r.wParam == rcEventStatus || r.wParam == rcLoop2Updates ||
                r.wParam == rcForwardCompetitor || r.wParam == rcDisplayCommand)
                c << r;
        return c;
    }
    // A reply on the same connection proves that everything queued for it before was written.
    void roundTrip(RawPeer& p, const QString& kind) { p.loginAndWait(kind); }

    Recorder rec{[](const WindowMessage& m) {
        return m.wParam == rcEventStatus || m.wParam == rcLoop2Updates ||
               m.wParam == rcForwardCompetitor || m.wParam == rcDisplayCommand;
    }};
    // Declared after rec and therefore destroyed before it, while the port handed to the server
    // still exists.
    std::unique_ptr<LinkServer> server;
};

TEST_F(LinkServerTest, LoginRepliesAndWhoReceivesWhat) {
    startServer();
    const QByteArray ok("<CLIENT_LOGIN>\r\n<RO=0,\"OK\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
    const QByteArray refused(
        "<CLIENT_LOGIN>\r\n<RO=101,\"LOGIN ERRATO\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
    // Used by the comma case alone, so that its value would be in time if it were written with a
    // point.
    const QByteArray now = QByteArray::number(LoginValue(QDateTime::currentDateTime()), 'f', 9);
    struct Case {
        const char* what;
        QByteArray login;
        QByteArray reply;
        bool announced; // receives broadcast()
        bool loggedIn;  // receives broadcastToLoggedIn()
    };
    // Takes the clock at each call and writes the login in the format of its kind, so the cases
    // also cover the different line ends.
    auto loginOf = [](const QString& kind, qint64 offsetMs) {
        return EncodeClientLogin(kind, "-",
                                 LoginValue(QDateTime::currentDateTime().addMSecs(offsetMs)),
                                 DefaultLoginFormat(kind));
    };
    // Being accepted is not enough to receive: the unannounced "-" gets only what goes to
    // logged-in clients, and the unknown NET gets its OK and then nothing.
    const QList<Case> cases = {
        {"manager", loginOf("MANAGER", 0), ok, true, true},
        {"second loop, clock 9 min ahead", loginOf("LOOP2", 9 * 60000), ok, true, true},
        {"relay, clock 11 min behind", loginOf("SAPP", -11 * 60000), refused, false, false},
        {"unannounced", loginOf("-", 0), ok, false, true},
        {"unknown kind", loginOf("NET", 0), ok, false, false},
        {"comma decimal",
         "<CLIENT_LOGIN>\n<client=\"MANAGER\"><pcname=\"-\"><login=" +
             QByteArray(now).replace('.', ',') + ">\n<END_CLIENT_LOGIN>\x03",
         refused, false, false},
        {"no login value",
         "<CLIENT_LOGIN>\n<client=\"MANAGER\"><pcname=\"-\">\n<END_CLIENT_LOGIN>\x03", refused,
         false, false},
        {"two-line login", "<CLIENT_LOGIN>\r\n<END_CLIENT_LOGIN>\r\n\x03", refused, false, false},
    };
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (const Case& c : cases) {
        peers.push_back(connectPeer());
        peers.back()->send(c.login);
        ASSERT_TRUE(peers.back()->waitMessages(1)) << c.what;
        // Compares the raw bytes, which is possible only before the broadcasts below add to them.
        EXPECT_EQ(peers.back()->raw, c.reply) << c.what;
    }
    // Sent after every login has been answered, so each peer's standing is settled. One call
    // passes lines and the other a finished text.
    server->broadcast(QStringList{"<NEW_LAPJS>", "{}", "<END_NEW_LAPJS>"});
    server->broadcastToLoggedIn("<HIST_SHOW_MSG>\r\n<END_HIST_SHOW_MSG>");
    for (size_t i = 0; i < peers.size(); ++i) {
        const Case& c = cases[i];
        RawPeer& p = *peers[i];
        // The flags add as 0 or 1: the manager waits for 1 + 1 + 1 = 3 messages, a refused peer
        // for its reply alone.
        ASSERT_TRUE(p.waitMessages(1 + c.announced + c.loggedIn)) << c.what;
        // The second login is answered behind anything already queued for this peer, so an
        // unwanted broadcast would show up between the two replies.
        roundTrip(p, "MANAGER");
        // Exactly what its login allows, in the order sent, and nothing more.
        QStringList expected{"CLIENT_LOGIN"};
        if (c.announced)
            expected << "NEW_LAPJS";
        if (c.loggedIn)
            expected << "HIST_SHOW_MSG";
        expected << "CLIENT_LOGIN";
        EXPECT_EQ(p.names(), expected) << c.what;
    }
}

TEST_F(LinkServerTest, AClientThatNeverLogsInGetsNothingAndIsNotHeard) {
    startServer();
    auto p = connectPeer();
    p->send(message("EVENT_STATUS", {"<idBatt= \"{A}\">"}) + message("L2DB_AGG"));
    // Sent before the login: had it been queued for this peer, STATE_CHANGE would stand before
    // FINE_GARA in the names checked below.
    server->broadcast(QStringList{"<STATE_CHANGE>", "<stato= 2>", "<END_STATE_CHANGE>"});
    ASSERT_EQ(p->loginAndWait("SAPP"), 0);
    p->send(message("EVENT_STATUS", {"<idBatt= \"{B}\">"}));
    // The server has to have taken the command with {B} by now; {A} went ahead of it on the same
    // connection, so it would be in the list too if it had been heard.
    ASSERT_TRUE(WaitUntil([&] { return !commands().isEmpty(); }));
    server->broadcast(QStringList{"<FINE_GARA>", "<END_FINE_GARA>"});
    ASSERT_TRUE(p->waitMessages(2));
    EXPECT_EQ(p->names(), QStringList({"CLIENT_LOGIN", "FINE_GARA"}));
    ASSERT_EQ(commands().size(), 1);
    EXPECT_EQ(commands()[0].wParam, rcEventStatus);
    EXPECT_EQ(commands()[0].body, QStringList{"<idBatt= \"{B}\">"});
}

TEST_F(LinkServerTest, RaceCommandsAreTakenOnlyFromTheKindsThatSendThem) {
    startServer();
    auto loop2 = connectPeer();
    ASSERT_EQ(loop2->loginAndWait("LOOP2"), 0);
    auto sapp = connectPeer();
    ASSERT_EQ(sapp->loginAndWait("SAPP"), 0);
    auto manager = connectPeer();
    ASSERT_EQ(manager->loginAndWait("MANAGER"), 0);

    // The second loop may not save results; its own updates are taken.
    loop2->send(message("EVENT_STATUS", {"<idBatt= \"{L}\">"}) +
                message("NEW_NAME", {"<idNome= \"7\">"}) + message("L2DB_AGG"));
    // L2DB_AGG is the last of the three messages, so when it arrives the two before it have
    // already been passed over. Waiting here also fixes the order between the connections.
    ASSERT_TRUE(WaitUntil([&] { return !commands().isEmpty(); }));
    // The relay may not hand in second-loop updates; the management programs' results requests
    // and new competitors come through it and are taken.
    sapp->send(message("L2DB_AGG") + message("UNKNOWN") +
               message("EVENT_STATUS", {"<idBatt= \"{S}\">"}) +
               message("NEW_NAME", {"<idNome= \"9\">"}));
    // One command from the second loop and two from the relay make three; the relay's L2DB_AGG and
    // the unknown name add nothing.
    ASSERT_TRUE(WaitUntil([&] { return commands().size() == 3; }));
    // A manager logged in here directly sends none of them; only the display command is taken.
    manager->send(message("L2DB_AGG") + message("EVENT_STATUS", {"<idBatt= \"{M}\">"}) +
                  message("NEW_NAME", {"<idNome= \"8\">"}) +
                  message("CMD_FLAG", {"<8=1,2,3,4,5,6>"}));
    // CMD_FLAG comes last in the manager's block, so it too arrives after the refused ones were
    // looked at.
    ASSERT_TRUE(WaitUntil([&] { return commands().size() == 4; }));
    // The replies show that the server has gone through what each peer sent, and processEvents()
    // lets notices still queued for this thread arrive before the final count.
    roundTrip(*loop2, "LOOP2");
    roundTrip(*sapp, "SAPP");
    roundTrip(*manager, "MANAGER");
    QCoreApplication::processEvents();

    const QList<Recorded> got = commands();
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0].wParam, rcLoop2Updates);
    EXPECT_EQ(got[1].wParam, rcEventStatus);
    EXPECT_EQ(got[1].body, QStringList{"<idBatt= \"{S}\">"});
    EXPECT_EQ(got[2].wParam, rcForwardCompetitor);
    EXPECT_EQ(got[2].body, QStringList{"<idNome= \"9\">"});
    EXPECT_EQ(got[3].wParam, rcDisplayCommand);
}

TEST_F(LinkServerTest, SecondLoopLoginAndCloseAreAnnouncedInOrder) {
    startServer();
    auto loop2 = connectPeer();
    ASSERT_EQ(loop2->loginAndWait("LOOP2"), 0);
    ASSERT_TRUE(WaitUntil([&] { return rec.got.size() >= 3; }));
    // Here 1 is the notice of an opened connection, followed by the two LOOP2 codes in the order
    // of the configuration. The extra parentheses keep the macro from splitting the list at its
    // commas.
    EXPECT_EQ(rec.params(), (QList<quintptr>{1, rcLoop2Connected, rcSendDbToLoop2}));
    EXPECT_EQ(rec.got[0].lParam, 1); // connections now open
    EXPECT_EQ(server->peers().size(), 1);
    EXPECT_EQ(server->peers()[0].kind, "LOOP2");

    auto other = connectPeer();
    ASSERT_EQ(other->loginAndWait("SAPP"), 0);
    // SAPP has no kind notice, so its login adds one entry, the opened connection, at index 3.
    ASSERT_TRUE(WaitUntil([&] { return rec.got.size() >= 4; }));
    EXPECT_EQ(rec.got[3].lParam, 2);
    loop2->socket.disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return rec.got.size() >= 6; }));
    // mid(4) skips the four entries already checked. The kind's own notice comes first, then 2,
    // the notice of a closed connection.
    EXPECT_EQ(rec.params().mid(4), (QList<quintptr>{rcLoop2Disconnected, 2}));
    EXPECT_EQ(rec.got[5].lParam, 1); // connections left
    EXPECT_EQ(server->clientCount(), 1);
}

TEST_F(LinkServerTest, TheConnectionOverTheLimitIsClosed) {
    LinkServerConfig config = timingConfig();
    // All peers of this test share one loopback address, so the limit per address has to be raised
    // or it would be reached before the total one.
    config.maxClientsPerAddress = config.maxConnections;
    startServer(config);
    // The places are those of logged-in clients.
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < config.maxConnections; ++i) {
        peers.push_back(connectPeer());
        ASSERT_EQ(peers.back()->loginAndWait("MANAGER"), 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return server->clientCount() == config.maxConnections; }));
    RawPeer extra; // the server may close it before this side has seen it open
    extra.socket.connectToHost(QHostAddress::LocalHost, server->serverPort());
    EXPECT_TRUE(extra.waitClosed());
    // This error means that the connection was made and then closed by the server, not that nobody
    // was listening.
    EXPECT_EQ(extra.socket.error(), QAbstractSocket::RemoteHostClosedError);
    for (auto& p : peers)
        EXPECT_EQ(p->socket.state(), QAbstractSocket::ConnectedState);
    // A freed place is taken again.
    peers.front()->socket.abort();
    // The server learns of the closed socket a little later; a client that connected before that
    // would still find it full.
    ASSERT_TRUE(WaitUntil([&] { return server->clientCount() == config.maxConnections - 1; }));
    auto next = connectPeer();
    EXPECT_EQ(next->loginAndWait("MANAGER"), 0);
}

// Connections that never log in, or whose login is refused, hold no place: over their own caps
// they are refused, and their login time ends them. A real client logs in meanwhile.
TEST_F(LinkServerTest, ConnectionsThatNeverLogInKeepNoClientOut) {
    LinkServerConfig config = timingConfig();
    // Short, so that the test can wait for silent connections to be ended by it.
    config.loginTimeoutMs = 300;
    startServer(config);
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < config.maxConnections; ++i) {
        // Not waited for: most are closed at once.
        silent.push_back(std::make_unique<RawPeer>());
        // Each group of peers gets its own loopback address, so the limits per address are used up
        // by the silent ones and not by the real client.
        silent.back()->socket.bind(QHostAddress("127.0.0.2"));
        silent.back()->socket.connectToHost(QHostAddress::LocalHost, server->serverPort());
    }
    RawPeer refused;
    ASSERT_TRUE(refused.connectTo(server->serverPort(), QHostAddress("127.0.0.3")));
    // Eleven minutes behind is outside the window, so the answer is 101; the connection stays open
    // until its login time ends.
    ASSERT_EQ(refused.loginAndWait("SAPP", -11 * 60000), 101);
    // Refused at a second login, a client gives its place back.
    RawPeer turned;
    ASSERT_TRUE(turned.connectTo(server->serverPort(), QHostAddress("127.0.0.4")));
    ASSERT_EQ(turned.loginAndWait("MANAGER"), 0);
    // The same connection had a place after its first login. The second, refused one takes it away
    // and puts the peer back under the login time.
    ASSERT_EQ(turned.loginAndWait("SAPP", -11 * 60000), 101);

    RawPeer real;
    ASSERT_TRUE(real.connectTo(server->serverPort()));
    ASSERT_EQ(real.loginAndWait("MANAGER"), 0);
    server->broadcast(QStringList{"<FINE_GARA>", "<END_FINE_GARA>"});
    ASSERT_TRUE(real.waitMessages(2));
    // Some were closed at once by the limits and the rest by the login time; the test does not
    // depend on which.
    for (auto& p : silent)
        EXPECT_TRUE(p->waitClosed());
    EXPECT_TRUE(refused.waitClosed());
    EXPECT_TRUE(turned.waitClosed());
    EXPECT_EQ(real.socket.state(), QAbstractSocket::ConnectedState);
    // The real client alone is counted, so neither the refused nor the turned peer kept a place.
    EXPECT_EQ(server->clientCount(), 1);
}

// What the server does to peers reaches the owner's message log, not only the debug output that
// nobody reads on a race PC.
TEST_F(LinkServerTest, RefusedAndTimedOutPeersAreToldToTheOwnersLog) {
    LinkServerConfig config = timingConfig();
    config.loginTimeoutMs = 300;
    // With one waiting login allowed for an address, the second connection from it is refused
    // while the first is still silent.
    config.maxWaitingLoginsPerAddress = 1;
    QMutex mutex;
    QStringList lines;
    startServer(config);
    // The server calls this from its own side while the test reads the list, hence the lock in
    // both places.
    server->setLogWriter([&](const QString& line) {
        QMutexLocker lock(&mutex);
        lines << line;
    });
    const auto logged = [&](const QString& part) {
        QMutexLocker lock(&mutex);
        return !lines.filter(part).isEmpty();
    };
    RawPeer waiting, second;
    ASSERT_TRUE(waiting.connectTo(server->serverPort(), QHostAddress("127.0.0.2")));
    // Refused at once: on a busy machine it may be closed before it is seen connected.
    second.startConnecting(server->serverPort(), QHostAddress("127.0.0.2"));
    EXPECT_TRUE(second.waitClosed());
    EXPECT_TRUE(waiting.waitClosed());
    // The line may be written just after the peer sees its close, so it is waited for as well.
    EXPECT_TRUE(WaitUntil([&] { return logged("no login in time"); }));
    QMutexLocker lock(&mutex);
    // Each event has to be logged exactly once: the refusal for the second peer and the close for
    // the waiting one.
    EXPECT_EQ(lines.filter("timing link refuses a connection from 127.0.0.2").size(), 1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("timing link closes the connection from 127.0.0.2").size(), 1);
}

// A client that vanished without closing (here: one that reads nothing) while data waits for it
// loses its place after the stall time, long before its unsent data reaches the bound; a new client
// takes the place.
TEST_F(LinkServerTest, ASilentPeersPlaceIsFreedForANewClient) {
    LinkServerConfig config = timingConfig();
    // With a single place, the new client at the end can get in only if the silent one has lost
    // its own.
    config.maxConnections = 1;
    config.stallTimeoutMs = 300;
    // Set out of reach: 200 broadcasts of about 1 MiB stay far below 512 MiB, so only the stall
    // time can close the peer here.
    config.maxPendingBytes = 512LL * 1024 * 1024;
    startServer(config);
    RawPeer gone;
    ASSERT_TRUE(gone.connectTo(server->serverPort()));
    ASSERT_EQ(gone.loginAndWait("MANAGER"), 0);
    // Once its buffer is full, Qt stops reading from the socket, so the kernel's buffers fill up
    // and the server's data stays unsent.
    gone.socket.setReadBufferSize(1); // from here on it takes no more than a byte
    const QString bulk(1024 * 1024, QChar('z'));
    // The kernel's socket buffers take some megabytes first; the bound only ends a broken test.
    for (int sent = 0; sent < 200 && server->clientCount() == 1; ++sent) {
        server->broadcast(QStringList{"<NEW_LAPJS>", bulk, "<END_NEW_LAPJS>"});
        // The result is not needed, since the loop checks the count again; the wait gives the
        // stall time a chance to pass between two broadcasts.
        WaitUntil([&] { return server->clientCount() == 0; }, 50);
    }
    ASSERT_TRUE(WaitUntil([&] { return server->clientCount() == 0; }));
    RawPeer next;
    ASSERT_TRUE(next.connectTo(server->serverPort()));
    EXPECT_EQ(next.loginAndWait("MANAGER"), 0);
}

TEST_F(LinkServerTest, SegmentationOfTheStreamDoesNotMatter) {
    startServer();
    auto p = connectPeer();
    ASSERT_EQ(p->loginAndWait("SAPP"), 0);
    const QByteArray one = message("EVENT_STATUS", {"<idBatt= \"{1}\">"});
    // Each byte is written by itself and the event loop runs in between, so the message can reach
    // the server in many pieces.
    for (char c : one) {
        p->send(QByteArray(1, c));
        QCoreApplication::processEvents();
    }
    // The opposite case: three messages in one block have to come out as three commands, in order.
    p->send(message("EVENT_STATUS", {"<idBatt= \"{2}\">"}) +
            message("NEW_NAME", {"<idNome= \"3\">"}) +
            message("EVENT_STATUS", {"<idBatt= \"{4}\">"}));
    ASSERT_TRUE(WaitUntil([&] { return commands().size() == 4; }));
    const QList<Recorded> got = commands();
    EXPECT_EQ(got[0].body, QStringList{"<idBatt= \"{1}\">"});
    EXPECT_EQ(got[1].body, QStringList{"<idBatt= \"{2}\">"});
    EXPECT_EQ(got[2].body, QStringList{"<idNome= \"3\">"});
    EXPECT_EQ(got[3].body, QStringList{"<idBatt= \"{4}\">"});
}

TEST_F(LinkServerTest, GarbageEndlessLinesAndVanishingPeersDoNoHarm) {
    LinkServerConfig config = timingConfig();
    config.maxMessageBytes = 4096;
    startServer(config);
    auto p = connectPeer();
    ASSERT_EQ(p->loginAndWait("SAPP"), 0);
    QByteArray garbage;
    // 7919 is odd, so the product runs through all 256 byte values in every 256 steps. The garbage
    // therefore holds ETX bytes too and falls into many short frames.
    for (int i = 0; i < 5000; ++i)
        garbage += char((i * 7919) % 256);
    // Ends the garbage, then sends a frame whose tags do not pair, empty frames and one of bare
    // brackets.
    p->send(garbage + "\x03<EVENT_STATUS>\r\n<END_NEW_NAME>\x03\x03\x03<<>>\x03");
    p->send(QByteArray(100000, 'x')); // an endless line, far over the bound
    // The leading ETX closes the endless line; without it the good message would be dropped as
    // part of that line.
    p->send(QByteArray("\x03") + message("EVENT_STATUS", {"<idBatt= \"{ok}\">"}));
    ASSERT_TRUE(WaitUntil([&] { return commands().size() == 1; }));
    EXPECT_EQ(commands()[0].body, QStringList{"<idBatt= \"{ok}\">"});

    // A peer that goes away in the middle of a message.
    auto gone = connectPeer();
    ASSERT_EQ(gone->loginAndWait("SAPP"), 0);
    // 20 bytes are the opening line with its break, 16 bytes, and "<idB", so no ETX is ever sent
    // for this message.
    gone->send(message("EVENT_STATUS", {"<idBatt= \"{lost}\">"}).left(20));
    gone->socket.abort();
    ASSERT_TRUE(WaitUntil([&] { return server->clientCount() == 1; }));
    roundTrip(*p, "SAPP");
    // The lost part was neither handed over nor joined to the messages of another connection.
    EXPECT_EQ(commands().size(), 1);
    auto fresh = connectPeer();
    EXPECT_EQ(fresh->loginAndWait("MANAGER"), 0);
}

TEST_F(LinkServerTest, AClientThatDoesNotReadIsClosedAndOthersGetEverything) {
    LinkServerConfig config = timingConfig();
    // About five unsent messages of 60000 bytes pass this bound: four make 240000 and five 300000,
    // against 262144.
    config.maxPendingBytes = 256 * 1024;
    startServer(config);
    RawPeer slow;
    ASSERT_TRUE(slow.connectTo(server->serverPort()));
    ASSERT_EQ(slow.loginAndWait("MANAGER"), 0);
    slow.socket.setReadBufferSize(1); // from here on it takes no more than a byte
    auto good = connectPeer();
    ASSERT_EQ(good->loginAndWait("MANAGER"), 0);

    const QString bulk(60000, QChar('z'));
    int sent = 0;
    // The kernel's socket buffers take some megabytes first; the bound only ends a broken test.
    while (server->clientCount() == 2 && sent < 4000) {
        server->broadcast(QStringList{"<NEW_LAPJS>", bulk, "<END_NEW_LAPJS>"});
        ++sent;
        // Waiting for the reading client at each step keeps its own unsent data small, so that it
        // is not closed by the same bound. The 1 is its login reply.
        good->waitMessages(1 + sent);
        QCoreApplication::processEvents();
    }
    // Shows that the loop ended because the slow client was closed and not because the tries ran
    // out.
    EXPECT_LT(sent, 4000);
    ASSERT_EQ(server->peers().size(), 1);
    server->broadcast(QStringList{"<FINE_GARA>", "<END_FINE_GARA>"});
    ASSERT_TRUE(good->waitMessages(2 + sent));
    // Login reply, the bulk messages and FINE_GARA: nothing was lost or doubled while the other
    // client was being closed.
    EXPECT_EQ(good->messages.size(), 2 + sent);
    EXPECT_EQ(good->messages.back().name, "FINE_GARA");
    EXPECT_EQ(server->clientCount(), 1);
}

TEST_F(LinkServerTest, ServerWithoutLoginHandsMessagesToItsHandler) {
    LinkServerConfig config = LinkServerConfig::relayData();
    config.address = QHostAddress::LocalHost;
    config.port = 0;
    QList<LinkMessage> handled;
    QMutex mutex;
    // Built by hand instead of with startServer(), because the handler has to be in place before
    // start().
    server = std::make_unique<LinkServer>(config);
    server->setMessageHandler([&](const LinkPeer& peer, const LinkMessage& m) {
        QMutexLocker lock(&mutex);
        // Without a login, a peer counts as client index 1 from the moment it connects.
        EXPECT_EQ(peer.clientIndex, 1);
        handled << m;
    });
    server->setNotifyPort(&rec.port);
    server->start();
    auto p = connectPeer();
    p->send(message("COMMAND_1", {"<raceno=5>"}) + message("EVENT_STATUS"));
    ASSERT_TRUE(WaitUntil([&] {
        QMutexLocker lock(&mutex);
        return !handled.isEmpty();
    }));
    // The peer never logged in, yet it receives the broadcast, and as its first message, so no
    // login reply was sent either.
    server->broadcast(QStringList{"<COMMAND_1>", "{}", "<END_COMMAND_1>"});
    ASSERT_TRUE(p->waitMessages(1));
    EXPECT_EQ(p->messages[0].body, QStringList{"{}"});
    p->socket.abort();
    ASSERT_TRUE(WaitUntil([&] { return rec.got.size() == 2; }));
    EXPECT_EQ(rec.params(), (QList<quintptr>{5, 6})); // connection notices of this server
    QMutexLocker lock(&mutex);
    // EVENT_STATUS went out in the same block but is not passed to the handler of this
    // configuration.
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled[0].body, QStringList{"<raceno=5>"});
}

TEST_F(LinkServerTest, RawTextReachesItsHandlerWholeAndRepliesGoToOnePeer) {
    LinkServerConfig config = LinkServerConfig::relayData();
    // Any listens on IPv4 and IPv6 together, while the filter compares with the plain IPv4
    // loopback address.
    config.address = QHostAddress::Any;
    config.port = 0;
    config.rawText = true;
    QMutex mutex;
    QList<QHostAddress> asked;
    // Records each address before deciding, so the test can also see that the refused peer was
    // asked about.
    config.acceptPeer = [&](const QHostAddress& a) {
        QMutexLocker lock(&mutex);
        asked << a;
        return a == QHostAddress::LocalHost;
    };
    QList<QPair<quint64, QString>> texts;
    server = std::make_unique<LinkServer>(config);
    server->setRawHandler([&](const LinkPeer& peer, const QString& text) {
        QMutexLocker lock(&mutex);
        texts << qMakePair(peer.id, text);
    });
    server->start();

    // A peer that the filter refuses is closed before it gets anything.
    RawPeer stranger;
    // Has to come before connecting, because it sets the source address that the filter sees.
    ASSERT_TRUE(stranger.socket.bind(QHostAddress("127.0.0.2")));
    stranger.socket.connectToHost(QHostAddress::LocalHost, server->serverPort());
    ASSERT_TRUE(stranger.waitClosed());
    EXPECT_EQ(server->clientCount(), 0);

    auto asker = connectPeer();
    auto other = connectPeer();
    // In raw mode the tags need not pair up or stand first; the text is cut at the ETX and handed
    // over with its line breaks as they came.
    asker->send("junk <COMMAND_1><raceno=5>\n<END_COMMAND_1>\x03" + message("CLIENT_LOGIN"));
    ASSERT_TRUE(WaitUntil([&] {
        QMutexLocker lock(&mutex);
        return texts.size() == 2 && asked.size() == 3;
    }));
    {
        QMutexLocker lock(&mutex);
        EXPECT_EQ(texts[0].second, "junk <COMMAND_1><raceno=5>\n<END_COMMAND_1>");
        EXPECT_EQ(texts[1].second, "<CLIENT_LOGIN>\r\n<END_CLIENT_LOGIN>\r\n"); // no login here
        EXPECT_EQ(asked, (QList<QHostAddress>{QHostAddress("127.0.0.2"), QHostAddress::LocalHost,
                                              QHostAddress::LocalHost}));
        // The peer id stored with the text is what ties a reply to the connection that asked.
        server->sendTo(texts[0].first, {"<COMMAND_1>", "{}", "<END_COMMAND_1>"});
    }
    ASSERT_TRUE(asker->waitMessages(1));
    // Holds this one reply and nothing before it, so the CLIENT_LOGIN text was not answered by the
    // server itself.
    EXPECT_EQ(asker->raw, "<COMMAND_1>\r\n{}\r\n<END_COMMAND_1>\r\n\x03");
    // The other connection gets nothing: one more reply to the asker arrives first.
    server->sendTo(texts[0].first, {"<COMMAND_2>", "<END_COMMAND_2>"});
    ASSERT_TRUE(asker->waitMessages(2));
    // Reads in whatever has arrived for the other peer, since an empty buffer would otherwise
    // prove nothing.
    other->pump();
    EXPECT_TRUE(other->raw.isEmpty());
}

TEST_F(LinkServerTest, StopReturnsWhileACommandWaitsForTheMainThread) {
    startServer();
    auto p = connectPeer();
    ASSERT_EQ(p->loginAndWait("SAPP"), 0);
    p->send(message("EVENT_STATUS", {"<idBatt= \"{A}\">"}));
    // The command waits for the main thread, which does not serve its events now.
    while (kvl::WaitingSendCount() == 0)
        QThread::yieldCurrentThread();
    // The server's side is waiting for this thread. If stop() simply waited for that side to
    // finish, neither could go on and the test would hang.
    server->stop();
    EXPECT_FALSE(server->isActive());
    EXPECT_EQ(server->clientCount(), 0);
}

TEST_F(LinkServerTest, ATakenPortIsReportedAsAnError) {
    startServer();
    LinkServerConfig config = timingConfig();
    // The fixture's server is still listening on this port, so the second one cannot bind it.
    config.port = server->serverPort();
    LinkServer second(config);
    // The failure has to come out of start() itself, and the server must not count as active
    // afterwards.
    EXPECT_THROW(second.start(), Error);
    EXPECT_FALSE(second.isActive());
}

} // namespace
