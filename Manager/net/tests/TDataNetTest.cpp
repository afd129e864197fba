/*
 * Runs TDataNet and EventStatusWait against servers on the local machine and checks both the bytes
 * written and the window messages received. Plain sockets serve where exact frames or floods
 * matter, LinkServer where a real login and broadcasts do. Window messages are handed over on the
 * main thread, so they arrive while WaitUntil() or a nested wait runs its event loop. Server ports
 * are chosen at run time and have to be set with setPorts() before a link starts.
 */
#include "Manager/net/TDataNet.h"
#include "Manager/net/EventStatusWait.h"

#include "Common/link/LinkServer.h"
#include "Common/link/tests/LinkTestPeer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kvl;
using namespace kvl::test;
using namespace kvlmanager;

namespace {

// Tells the recorder when lParam points to a list of body lines. Code 2 and the link notices carry
// 0 there, so reading a body from them would follow a null pointer.
bool netDataBody(const WindowMessage& m) {
    return m.code == WM_NET_DATA && m.wParam >= 3 && m.wParam <= 5;
}

// Port 0 lets the system pick a free port, which the tests read back with serverPort(); parallel
// runs then do not collide.
LinkServerConfig local(LinkServerConfig c) {
    c.address = QHostAddress::LocalHost;
    c.port = 0;
    return c;
}

// Reads what the management program writes, on a plain socket.
QList<QByteArray> readFrames(QTcpSocket& s, LinkFrameReader& reader, QList<QByteArray>& frames,
                             int n) {
    // Frames are appended, so a later call with the same list counts the earlier ones too: asking
    // for 402 after 401 waits for one more. After a timeout the list is shorter than n, which is
    // why callers check its size.
    WaitUntil([&] {
        frames << reader.feed(s.readAll(), 0);
        return frames.size() >= n;
    });
    return frames;
}

TEST(TDataNet, WritesTheLoginAndEachMessageAsTheRelayExpects) {
    for (const char* kind : {"MANAGER", "SECRETARY"}) {
        QTcpServer relay;
        ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
        Recorder window(netDataBody);
        TDataNet net(kind);
        // The station link is not started here, so its port is a mere filler.
        net.setPorts(relay.serverPort(), 1);
        net.StartTimeLink("127.0.0.1:6000", &window.port); // the address's own port is not used
        ASSERT_TRUE(WaitUntil([&] { return relay.hasPendingConnections(); }));
        std::unique_ptr<QTcpSocket> peer(relay.nextPendingConnection());

        // Sent before the relay has answered the login. The login still has to be the first frame,
        // followed by these four in call order, which makes the five frames read below.
        net.SendEventStatus("{0A1B2C3D-0000-4000-8000-00000000ABCD}");
        EXPECT_TRUE(net.SendNewName(42));
        net.SendScrollMessage(QString::fromUtf8("Caff\xc3\xa8 \"pronto\"\nsecond line"), 3);
        net.SendShowMessage("", "Titolo", 10);
        LinkFrameReader reader;
        QList<QByteArray> frames;
        readFrames(*peer, reader, frames, 5);
        ASSERT_EQ(frames.size(), 5) << kind;
        // The computer name and the login number vary in real use, but the number must have
        // exactly nine decimals.
        const QRegularExpression login(
            QStringLiteral(
                "^<CLIENT_LOGIN>\r\n<client=\"%1\"><pcname=\"-\"><login=\\d+\\.\\d{9}>\r\n"
                "<END_CLIENT_LOGIN>\r\n$")
                .arg(kind));
        EXPECT_TRUE(login.match(QString::fromUtf8(frames[0])).hasMatch())
            << frames[0].toStdString();
        EXPECT_EQ(frames[1],
                  "<EVENT_STATUS>\r\n<idBatt= \"{0A1B2C3D-0000-4000-8000-00000000ABCD}\">\r\n"
                  "<END_EVENT_STATUS>\r\n");
        EXPECT_EQ(frames[2], "<NEW_NAME>\r\n<idNome= \"42\">\r\n<END_NEW_NAME>\r\n");
        // The accented letter stays as its two UTF-8 bytes, while the quotes and the line break
        // are escaped, so the body remains a single line. The keys keep the order in which they
        // were set.
        EXPECT_EQ(
            frames[3],
            QByteArray("<SCROLL_MSG>\r\n{\"messaggio\":{\"testo\":\"Caff\xc3\xa8 \\\"pronto\\\"\\n"
                       "second line\",\"veloce\":3,\"sender\":\"") +
                kind + "\"}}\r\n<END_SCROLL_MSG>\r\n");
        EXPECT_EQ(frames[4],
                  QByteArray("<SHOW_MSG>\r\n{\"messaggio\":{\"testo\":\"\",\"titolo\":\"Titolo\","
                             "\"durata\":10,\"sender\":\"") +
                      kind + "\"}}\r\n<END_SHOW_MSG>\r\n");

        // A refused login does not count as logged in.
        peer->write("<CLIENT_LOGIN>\r\n<RO=101,\"LOGIN ERRATO\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
        // Follows the refusal on the same connection. Once it has reached the window, the refusal
        // has been read as well, so the loggedIn() check below cannot pass merely by being early.
        peer->write(EncodeLinkLines({"<HIST_SHOW_MSG>", "", "<END_HIST_SHOW_MSG>"}));
        ASSERT_TRUE(WaitUntil([&] { return window.got.size() == 2; }));
        EXPECT_FALSE(net.loggedIn());
        EXPECT_EQ(window.got[0].code, WM_NET_LINK);
        EXPECT_EQ(window.got[1].wParam, 5u);
    }
}

TEST(TDataNet, MessagesWaitForAStoppedRelayWithinTheirBoundAndLeaveOnceItStarts) {
    QTcpServer relay;
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
    // Remembers the port so that the same server can listen on it again after the link has started
    // without it.
    const quint16 port = relay.serverPort();
    relay.close(); // the relay of this PC is not running yet
    TDataNet net("SECRETARY");
    net.setPorts(port, 1);
    // With a null window deliver() returns at once, so this test queues nothing for the main
    // thread.
    net.StartTimeLink("127.0.0.1", nullptr);
    for (int i = 0; i < 401; ++i)
        net.SendScrollMessage(QString::number(i), 1);

    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, port));
    // The long limit leaves room for the link's next connection attempt after the earlier ones
    // failed.
    ASSERT_TRUE(WaitUntil([&] { return relay.waitForNewConnection(100); }, 60000));
    std::unique_ptr<QTcpSocket> peer(relay.nextPendingConnection());
    LinkFrameReader reader;
    QList<QByteArray> frames;
    readFrames(*peer, reader, frames, 401);
    ASSERT_EQ(frames.size(), 401); // the login, then the first 400 in their order
    EXPECT_TRUE(frames[0].startsWith("<CLIENT_LOGIN>\r\n<client=\"SECRETARY\">"));
    EXPECT_TRUE(frames[1].contains("\"testo\":\"0\""));
    EXPECT_TRUE(frames[400].contains("\"testo\":\"399\""));
    // The 401st was dropped: the next frame is the next message.
    net.SendScrollMessage("next", 1);
    // The list already holds 401 frames, so this waits for a single new one.
    readFrames(*peer, reader, frames, 402);
    ASSERT_EQ(frames.size(), 402);
    EXPECT_TRUE(frames[401].contains("\"testo\":\"next\"")) << frames[401].toStdString();
    net.StopTimeLink();
}

TEST(TDataNet, HandsMessagesToTheWindowsAndKeepsAFlagPerLink) {
    LinkServer relay(local(LinkServerConfig::relay()));
    relay.start();
    LinkServer station(local(LinkServerConfig::station()));
    station.start();
    // Separate recorders show which window a message was sent to, since both links share one
    // queue.
    Recorder timeWindow(netDataBody), stationWindow(netDataBody);
    TDataNet net;
    net.setPorts(relay.serverPort(), station.serverPort());
    net.StartTimeLink("127.0.0.1", &timeWindow.port);
    net.StartStationLink("localhost", &stationWindow.port);
    // The relay's login is needed because broadcastToLoggedIn() is used below; for the station a
    // connected peer is enough.
    ASSERT_TRUE(WaitUntil([&] { return net.loggedIn() && station.peers().size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return timeWindow.got.size() == 2; }));
    EXPECT_EQ(timeWindow.params(),
              (QList<quintptr>{1, 1})); // both links report to the relay's window

    // Five relay messages follow, but three reach the window: STATE_CHANGE has no code, and an end
    // tag without its start gives no message. With the two link notices that makes the five
    // awaited below.
    relay.broadcastToLoggedIn("<EVENT_STATUS_OK>\r\n<idBatt= \"{H}\">\r\n<END_EVENT_STATUS_OK>");
    relay.broadcastToLoggedIn("<STATE_CHANGE>\r\n<stato= 2>\r\n<END_STATE_CHANGE>");
    relay.broadcastToLoggedIn("<HIST_SCROLL_MSG>\r\nline\r\n\r\n<END_HIST_SCROLL_MSG>");
    relay.broadcastToLoggedIn("<END_HIST_SHOW_MSG>");
    relay.broadcastToLoggedIn("<HIST_SHOW_MSG>\r\n\r\n<END_HIST_SHOW_MSG>");
    station.broadcast(QStringList{"<TAB_POSTO>", "<END_TAB_POSTO>"});
    ASSERT_TRUE(
        WaitUntil([&] { return timeWindow.got.size() == 5 && stationWindow.got.size() == 1; }));
    EXPECT_EQ(timeWindow.params().mid(2), (QList<quintptr>{3, 4, 5}));
    EXPECT_EQ(timeWindow.got[2].code, WM_NET_DATA);
    EXPECT_EQ(timeWindow.got[2].body, QStringList{"<idBatt= \"{H}\">"});
    EXPECT_EQ(timeWindow.got[3].body, QStringList({"line", ""}));
    // An empty line between the tags is a body of one empty string, not an empty body.
    EXPECT_EQ(timeWindow.got[4].body, QStringList{""});
    EXPECT_EQ(stationWindow.got[0].code, WM_NET_DATA);
    EXPECT_EQ(stationWindow.got[0].wParam, 2u);
    EXPECT_EQ(stationWindow.got[0].lParam, 0);

    // The station server going away does not touch the relay link's login.
    station.stop();
    // The sixth message is the station link's disconnect notice, again sent to the relay link's
    // window.
    ASSERT_TRUE(WaitUntil([&] { return timeWindow.got.size() == 6; }));
    EXPECT_EQ(timeWindow.got[5].code, WM_NET_LINK);
    EXPECT_EQ(timeWindow.got[5].wParam, 2u);
    EXPECT_TRUE(net.loggedIn());
    net.StopTimeLink();
    EXPECT_FALSE(net.loggedIn());
}

// A relay on a plain socket that has logged the management program in: it writes what a test asks.
class RawRelay {
public:
    // Returns once the link is logged in. By then the connect notice has been issued, so the tests
    // below count one message more than they write.
    explicit RawRelay(TDataNet& net, MessagePort& window) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        net.setPorts(server_.serverPort(), 1);
        net.StartTimeLink("127.0.0.1", &window);
        EXPECT_TRUE(WaitUntil([&] { return server_.hasPendingConnections(); }));
        peer_.reset(server_.nextPendingConnection());
        write(EncodeLinkLines({"<CLIENT_LOGIN>", "<RO=0,\"OK\">", "<END_CLIENT_LOGIN>"}));
        EXPECT_TRUE(WaitUntil([&] { return net.loggedIn(); }));
    }
    // Written whole before it returns, without running the event loop.
    void write(const QByteArray& bytes) {
        peer_->write(bytes);
        // Blocks on the socket alone, so queued hand-overs do not run meanwhile. A failed or
        // timed-out wait ends the loop.
        while (peer_->bytesToWrite() > 0 && peer_->waitForBytesWritten(10000)) {
        }
    }

private:
    QTcpServer server_;
    std::unique_ptr<QTcpSocket> peer_;
};

// Without a text each message carries its own index, which lets a test check the order; with one,
// all bodies are the same.
QByteArray HistoryMessages(int count, const QString& text = {}) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += EncodeLinkLines(
            {"<HIST_SHOW_MSG>", text.isEmpty() ? QString::number(i) : text, "<END_HIST_SHOW_MSG>"});
    return bytes;
}

// A flood of small messages reaches the window whole and in order, but a few per pass of its
// event loop: what else waits for the main thread (here a heartbeat that posts itself again at
// every pass) goes on meanwhile.
TEST(TDataNet, AFloodReachesTheWindowAFewMessagesPerPass) {
    Recorder window(netDataBody);
    TDataNet net;
    RawRelay relay(net, window.port);
    // Bodies have at most five digits, so each message counts for at most 64 + 32 + 10 = 106
    // bytes. All 20000 need about 2.1 MB, well under the bound, and none may be dropped.
    constexpr int kFlood = 20000;
    relay.write(HistoryMessages(kFlood));

    QObject heart;
    qsizetype lastBeat = 0, widestGap = 0;
    // Records how many messages the window got since the previous beat, then posts itself again
    // behind whatever is already queued. If handOver() emptied the whole queue in one pass, the
    // gap would be in the thousands instead of at most 16.
    std::function<void()> beat = [&] {
        const qsizetype handled = window.got.size();
        widestGap = std::max(widestGap, handled - lastBeat);
        lastBeat = handled;
        QMetaObject::invokeMethod(&heart, beat, Qt::QueuedConnection);
    };
    beat();
    // The extra message is the connect notice at index 0, hence the i + 1 below.
    ASSERT_TRUE(WaitUntil([&] { return window.got.size() == kFlood + 1; }, 120000));
    EXPECT_LE(widestGap, TDataNet::kBatchPerPass);
    for (int i = 0; i < kFlood; ++i)
        ASSERT_EQ(window.got[i + 1].body, QStringList{QString::number(i)});
}

// While the main thread is busy, what the links read waits within a bound: beyond it messages are
// dropped and the drop is logged; what was kept arrives afterwards.
TEST(TDataNet, MessagesWaitingForTheMainThreadStayWithinTheirBound) {
    // Static because a Qt message handler is a plain function pointer, so its lambda cannot
    // capture a local. Cleared for the case that the test runs more than once in a process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    Recorder window(netDataBody);
    TDataNet net;
    RawRelay relay(net, window.port);
    // Each message counts for 2097152 + 96 bytes. Sixteen would pass the 32 MB bound by their
    // overhead alone, so 15 are kept and 25 dropped.
    const QString megabyte(1024 * 1024, QChar('m'));
    constexpr int kSent = 40;
    relay.write(HistoryMessages(kSent, megabyte));
    // The main thread runs no event loop here: nothing is handed over.
    const QDeadlineTimer deadline(60000);
    // Every message ends up either queued or dropped, so the sum reaches 40 when the link's thread
    // has read them all. The deadline keeps a lost message from hanging the test.
    while (net.queuedMessages() + net.droppedMessages() < kSent && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    // Put back before the checks, so that their own output and later tests use the normal handler.
    qInstallMessageHandler(previous);
    const int kept = net.queuedMessages();
    EXPECT_GT(net.droppedMessages(), 0);
    EXPECT_LE(kept * megabyte.size() * qint64(sizeof(QChar)), TDataNet::kMaxQueuedBytes);
    // The drops form one unbroken run, and deliver() warns at the first of a run.
    EXPECT_TRUE(warnings.filter("drops messages of the links").size() == 1) << warnings.size();
    // Now the event loop runs, and the kept messages follow the connect notice that came earlier.
    ASSERT_TRUE(WaitUntil([&] { return window.got.size() == 1 + kept; }));
    EXPECT_EQ(net.queuedMessages(), 0);
}

// A relay that answers each results request for the heat that `answer` names ("" = no answer).
class WaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts under the mutex, as the handler need not run on the test's thread; requestCount()
        // takes the same lock.
        relay.setMessageHandler([this](const LinkPeer&, const LinkMessage& m) {
            QMutexLocker lock(&mutex);
            ++requests;
            if (m.name == u"EVENT_STATUS" && !answer.isEmpty())
                relay.broadcast(
                    QStringLiteral("<EVENT_STATUS_OK>\n<idBatt= \"%1\">\n<END_EVENT_STATUS_OK>")
                        .arg(answer));
        });
        relay.start();
        // Plays the main window's part: the answer is passed on at once, while WaitEventStatus()
        // sits in its nested loop. The list is valid during this call, so its pointer must not be
        // kept.
        window.onMessage = [this](const WindowMessage& m) {
            if (m.code == WM_NET_DATA && m.wParam == 3)
                wait.EventStatusOk(*reinterpret_cast<const QStringList*>(m.lParam));
        };
        wait.restoreCursor = [this] { ++cursorRestored; };
        wait.warnNoAnswer = [this] { ++warnings; };
        net.setPorts(relay.serverPort(), 1);
    }
    void startLink() {
        net.StartTimeLink("127.0.0.1", &window.port);
        ASSERT_TRUE(WaitUntil([&] { return net.loggedIn(); }));
    }
    int requestCount() {
        QMutexLocker lock(&mutex);
        return requests;
    }

    // Members are destroyed in reverse order: wait goes before the net it refers to, and net stops
    // its links while the window and the relay still exist.
    LinkServer relay{local(LinkServerConfig::relay())};
    QMutex mutex;
    QString answer;
    int requests = 0;
    Recorder window{netDataBody};
    TDataNet net;
    EventStatusWait wait{net};
    int cursorRestored = 0;
    int warnings = 0;
};

TEST_F(WaitTest, AnswerForTheHeatEndsTheWaitWithZero) {
    answer = "{H1}";
    startLink();
    EXPECT_EQ(wait.WaitEventStatus("{H1}"), 0);
    EXPECT_FALSE(wait.eventStatusWaiting());
    EXPECT_EQ(wait.eventStatusHeat(), "{H1}");
    EXPECT_EQ(warnings, 0);
}

TEST_F(WaitTest, AnswerForAnotherHeatOrNoneWarnsAndGivesOne) {
    // The first pass ends early with a heat that does not match. The second runs into the timeout
    // with {H2} still stored, so the result rests on waiting_ being true.
    for (const char* other : {"{H2}", ""}) {
        answer = other;
        startLink();
        // Without this the pass that gets no answer would take the default 15 seconds.
        wait.setTimeoutMs(300);
        warnings = 0;
        EXPECT_EQ(wait.WaitEventStatus("{H1}"), 1) << other;
        EXPECT_EQ(warnings, 1) << other;
    }
}

TEST_F(WaitTest, WithoutALoggedInLinkItGivesOneAtOnce) {
    net.StartTimeLink("", &window.port); // empty address: the link never starts
    EXPECT_FALSE(net.timeLinkActive());
    EXPECT_EQ(wait.WaitEventStatus("{H1}"), 1);
    // The early return restores the cursor but gives no warning, as no request was made.
    EXPECT_EQ(cursorRestored, 1);
    EXPECT_EQ(warnings, 0);
    EXPECT_FALSE(wait.eventStatusWaiting());
}

TEST_F(WaitTest, ACallWhileWaitingDoesNotAskAgain) {
    answer = "{H1}";
    startLink();
    // A value that WaitEventStatus() does not return, so the check below also shows that the
    // nested call ran.
    int nested = -1;
    // Set after the login, so that it fires inside the outer wait's loop. Earlier it could run
    // during startLink(), where inWait_ is false and it would start a wait of its own.
    QTimer::singleShot(0, [&] { nested = wait.WaitEventStatus("{H1}"); });
    EXPECT_EQ(wait.WaitEventStatus("{H1}"), 0);
    EXPECT_EQ(nested, 1);
    // One request reached the relay, so the nested call returned before sending.
    EXPECT_EQ(requestCount(), 1);
}

} // namespace
