/*
 * Runs a LinkClient over loopback sockets, either against a real LinkServer or against a bare
 * QTcpServer through which the test reads and writes the bytes itself. The client's handlers run
 * on the link's thread and record what they see, while the test thread polls those records with
 * WaitUntil before it checks them. Between them the tests cover the order of login and messages,
 * the bounded queue, reconnecting after a refusal and a lost server, and stopping during a blocked
 * handler.
 */
#include "Common/link/LinkClient.h"
#include "Common/link/LinkServer.h"
#include "LinkTestPeer.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>

using namespace kvl;
using namespace kvl::test;

namespace {

// Records what the link's handlers see; they run on the link's thread.
struct Seen {
    // Guards both lists below, which the link's thread fills while the test thread reads.
    QMutex mutex;
    QStringList events;
    QList<LinkMessage> messages;

    void add(const QString& e) {
        QMutexLocker lock(&mutex);
        events << e;
    }
    QStringList all() {
        QMutexLocker lock(&mutex);
        return events;
    }
    qsizetype count(const QString& e) {
        QMutexLocker lock(&mutex);
        return events.count(e);
    }
};

// The handlers keep a reference to `seen`, so it must outlive the client: declare it before the
// LinkClient, which is then destroyed first.
LinkClient::Handlers handlersFor(Seen& seen) {
    LinkClient::Handlers h;
    h.connected = [&seen] { seen.add("up"); };
    h.disconnected = [&seen] { seen.add("down"); };
    h.loginReply = [&seen](const LoginReply& r) { seen.add(QStringLiteral("RO %1").arg(r.code)); };
    h.message = [&seen](const LinkMessage& m) {
        // One lock covers both appends, so a test that has counted the event also finds its
        // message. Calling add() here would deadlock, as QMutex is not recursive.
        QMutexLocker lock(&seen.mutex);
        seen.events << m.name;
        seen.messages << m;
    };
    return h;
}

LinkServerConfig serverConfig() {
    LinkServerConfig c = LinkServerConfig::relay();
    c.address = QHostAddress::LocalHost;
    c.port = 0;
    // The empty list takes the message from any kind.
    c.senders.insert("EVENT_STATUS", {});
    return c;
}

// A port where nothing listens: bound once, then released.
quint16 closedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

TEST(LinkClient, LogsInReceivesAndSendsInOrder) {
    QList<LinkMessage> received;
    QMutex mutex;
    LinkServer server(serverConfig());
    // Runs on the connection's thread, hence the mutex.
    server.setMessageHandler([&](const LinkPeer& peer, const LinkMessage& m) {
        QMutexLocker lock(&mutex);
        EXPECT_EQ(peer.kind, "MANAGER");
        received << m;
    });
    server.start();

    Seen seen;
    LinkClient client({.kind = "MANAGER"});
    client.setHandlers(handlersFor(seen));
    client.start("127.0.0.1", server.serverPort());
    ASSERT_TRUE(WaitUntil([&] { return seen.count("RO 0") == 1; }));
    EXPECT_TRUE(client.isLoggedIn());
    EXPECT_EQ(seen.all(), QStringList({"up", "RO 0"}));
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(client.queueMessage(
            QStringLiteral("<EVENT_STATUS>\n<idBatt= \"%1\">\n<END_EVENT_STATUS>").arg(i)));
    ASSERT_TRUE(WaitUntil([&] {
        QMutexLocker lock(&mutex);
        return received.size() == 50;
    }));
    // No lock is needed here: all 50 messages have arrived and the client sends no more.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(received[i].body, QStringList{QStringLiteral("<idBatt= \"%1\">").arg(i)});

    server.broadcast(
        QStringList{"<EVENT_STATUS_OK>", "<idBatt= \"{A}\">", "<END_EVENT_STATUS_OK>"});
    ASSERT_TRUE(WaitUntil([&] { return seen.count("EVENT_STATUS_OK") == 1; }));
    QMutexLocker lock(&seen.mutex);
    EXPECT_EQ(seen.messages[0].body, QStringList{"<idBatt= \"{A}\">"});
}

TEST(LinkClient, QueueHoldsFourHundredWhileDownAndSendsThemAfterTheLogin) {
    LinkClient client({.kind = "MANAGER"});
    EXPECT_FALSE(client.queueMessage(QStringList{"<A>", "<END_A>"})); // not started: dropped
    // With nothing listening the client is started but never connects, so each message stays in
    // its queue.
    client.start("127.0.0.1", closedPort());
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(client.queueMessage(
            LinkMessageLines("NEW_NAME", {QStringLiteral("<idNome= \"%1\">").arg(i)})));
    // Numbers 0 to 399 fill the queue; the 401st message is refused and displaces none of them.
    EXPECT_FALSE(client.queueMessage(LinkMessageLines("NEW_NAME", {"<idNome= \"400\">"})));
    EXPECT_EQ(client.queuedCount(), 400);

    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    // Starting again with another port keeps the queued messages.
    client.start("127.0.0.1", listener.serverPort());
    ASSERT_TRUE(WaitUntil([&] { return listener.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(listener.nextPendingConnection());
    LinkFrameReader reader;
    QList<QByteArray> frames;
    ASSERT_TRUE(WaitUntil([&] {
        frames << reader.feed(peer->readAll(), 0);
        return frames.size() >= 401;
    }));
    // The login goes out ahead of messages queued long before it. The peer never answers it, so
    // the 400 that follow do not wait for a reply.
    EXPECT_TRUE(
        frames[0].startsWith("<CLIENT_LOGIN>\r\n<client=\"MANAGER\"><pcname=\"-\"><login="));
    // Frame 0 is the login, so message i is in frame i + 1.
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(ParseLinkFrame(frames[i + 1])->body,
                  QStringList{QStringLiteral("<idNome= \"%1\">").arg(i)});
    EXPECT_EQ(frames.size(), 401);
    EXPECT_EQ(client.queuedCount(), 0);
}

TEST(LinkClient, ARefusedLoginIsNotLoggedInAndAServerRestartIsFollowed) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const quint16 port = listener.serverPort();
    Seen seen;
    // Short retry times keep the wait for the reconnection brief.
    LinkClient client({.kind = "SAPP", .retryMinMs = 10, .retryMaxMs = 40});
    client.setHandlers(handlersFor(seen));
    client.start("127.0.0.1", port);
    ASSERT_TRUE(WaitUntil([&] { return listener.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(listener.nextPendingConnection());
    // The closing \x03 is the ETX that ends the message.
    peer->write("<CLIENT_LOGIN>\r\n<RO=101,\"LOGIN ERRATO\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
    ASSERT_TRUE(WaitUntil([&] { return seen.count("RO 101") == 1; }));
    EXPECT_TRUE(client.isConnected());
    EXPECT_FALSE(client.isLoggedIn());

    // The server goes away and comes back: the link finds it again and logs in anew.
    peer->abort();
    // Frees the port so that the server below can bind the same one.
    listener.close();
    ASSERT_TRUE(WaitUntil([&] { return seen.count("down") == 1; }));
    EXPECT_FALSE(client.isConnected());
    LinkServerConfig config = LinkServerConfig::timing();
    config.address = QHostAddress::LocalHost;
    config.port = port;
    LinkServer server(config);
    server.start();
    ASSERT_TRUE(WaitUntil([&] { return seen.count("RO 0") == 1; }));
    EXPECT_TRUE(client.isLoggedIn());
    // Attempts that fail while nothing listens add no event: there is a single "down" between the
    // two connections.
    EXPECT_EQ(seen.all(), QStringList({"up", "RO 101", "down", "up", "RO 0"}));
    client.stop();
    EXPECT_FALSE(client.isActive());
    EXPECT_FALSE(client.queueMessage(QStringList{"<A>", "<END_A>"}));
}

TEST(LinkClient, StopReturnsWhileAHandlerWaitsForTheMainThread) {
    LinkServer server(serverConfig());
    server.start();
    Recorder window([](const WindowMessage&) { return false; });
    LinkClient client({.kind = "MANAGER"});
    LinkClient::Handlers h;
    h.message = [&](const LinkMessage&) {
        // Blocks the link's thread until this window's thread serves the message or the client's
        // cancel flag is raised.
        sendMessage(&window.port, {WM_USER + 1, 3, 0, {}}, client.cancelFlag());
    };
    client.setHandlers(h);
    client.start("127.0.0.1", server.serverPort());
    ASSERT_TRUE(WaitUntil([&] { return client.isLoggedIn(); }));
    server.broadcastToLoggedIn("<HIST_SCROLL_MSG>\n\n<END_HIST_SCROLL_MSG>");
    // The link now waits for this thread, which does not serve its events.
    while (kvl::WaitingSendCount() == 0)
        QThread::yieldCurrentThread();
    // The handler waits for this thread while stop() waits for the link, so only the cancel flag
    // can end the wait on both sides.
    client.stop();
    EXPECT_FALSE(client.isActive());
}

} // namespace
