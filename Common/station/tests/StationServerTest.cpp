// The station link server on loopback: the main path of a post through the client, and every way a
// peer without the key, or with a broken stream, is refused and logged.

#include "Common/station/StationServer.h"
#include "Common/station/StationClient.h"
#include "Common/station/tests/StationTestKit.h"

#include "Common/db/tests/RaceDatabaseKit.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QSqlQuery>
#include <QSslConfiguration>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpSocket>

using namespace kvl::station;
using namespace kvl::station::test;
using kvl::test::WaitUntil;

namespace {

// Each test talks to a real server over loopback, with a fresh database and a fresh key. Server
// signals are gathered into `log` and `applied`; the tests poll those and the session count
// through WaitUntil, and read stored rows straight from `db`.
class Server : public ::testing::Test {
protected:
    void SetUp() override {
        db = kvl::test::CreateRaceDatabase();
        key = NewKey();
        start({});
    }
    // Members are destroyed in reverse order of declaration, so `applied`, `log` and `mutex` would
    // go before `server`. Dropping the server here keeps its signal handlers from touching members
    // that no longer exist.
    void TearDown() override { server.reset(); }

    // Replaces the running server, so a test can call it again with other limits. `adjust` runs
    // after the defaults and may override them; an empty function leaves them alone. `log` and
    // `applied` are not cleared, so their counts carry over a restart.
    void start(const std::function<void(StationServerOptions&)>& adjust) {
        server.reset();
        StationServerOptions o;
        o.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port, which is why `port` is read back only after
        // start(), and why clients must be made after the last restart.
        o.port = 0;
        o.database = db;
        o.key = [this] { return key; };
        if (adjust)
            adjust(o);
        server = std::make_unique<StationServer>(o);
        // A direct connection runs the handler in whichever thread emits, without waiting for the
        // test's event loop. Hence the mutex around `log` and the atomic `applied`.
        QObject::connect(
            server.get(), &StationServer::logLine, server.get(),
            [this](int code, const QString& text) {
                QMutexLocker lock(&mutex);
                log << QString("[%1] %2").arg(code).arg(text);
            },
            Qt::DirectConnection);
        QObject::connect(
            server.get(), &StationServer::dataApplied, server.get(), [this] { ++applied; },
            Qt::DirectConnection);
        server->start();
        port = server->serverPort();
    }

    Client client(const QString& name = "post1") { return Client("127.0.0.1", port, name, key); }

    // Counts lines that contain `text` anywhere, so a test can match the code prefix, such as
    // "[210]", or just a part of the message.
    int logged(const QString& text) {
        QMutexLocker lock(&mutex);
        return int(log.filter(text).size());
    }
    // Gives -1 when the query yields no row, so a failed query cannot pass for an empty table.
    int passings() {
        QSqlQuery q(db->database());
        q.exec("SELECT COUNT(*) FROM posto");
        return q.next() ? q.value(0).toInt() : -1;
    }

    // A TLS socket past the handshake with the post's key, for raw frames.
    std::unique_ptr<QSslSocket> tls(const QByteArray& withKey) {
        // A failed handshake is not reported here: the socket comes back either way, and the
        // caller must check isEncrypted().
        auto s = std::make_unique<QSslSocket>();
        s->setSslConfiguration(LinkTlsConfiguration());
        QObject::connect(s.get(), &QSslSocket::preSharedKeyAuthenticationRequired,
                         [withKey](QSslPreSharedKeyAuthenticator* a) {
                             a->setIdentity("post1");
                             a->setPreSharedKey(withKey);
                         });
        s->connectToHostEncrypted("127.0.0.1", port);
        s->waitForEncrypted(10000);
        return s;
    }
    // Waits for the peer to close; all it was sent before.
    static QByteArray untilClosed(QAbstractSocket& s) {
        QByteArray got;
        // Gives up after 20 s and returns what came until then, so a caller that must know the
        // peer really closed has to check the socket's state.
        WaitUntil(
            [&] {
                s.waitForReadyRead(20);
                got += s.readAll();
                return s.state() == QAbstractSocket::UnconnectedState;
            },
            20000);
        return got + s.readAll();
    }
    // Skips the four length bytes in front of the reply. Four bytes or fewer hold no reply and
    // give an empty string, which matches none of the expected texts.
    static QString errorIn(const QByteArray& frames) {
        return frames.size() > 4 ? DecodeReply(frames.mid(4), Call::Hello).error : QString();
    }

    std::shared_ptr<kvl::LocalSession> db;
    QByteArray key;
    std::unique_ptr<StationServer> server;
    quint16 port = 0;
    QMutex mutex;
    QStringList log;
    std::atomic<int> applied{0};
};

TEST_F(Server, APostPullsAndUploadsInOneSession) {
    Client c = client();
    EXPECT_NE(c.open(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return server->sessionCount() == 1; }));
    const Client::Table settings = c.pullTable("imposta");
    EXPECT_EQ(settings.columns.size(), 2);
    QList<Row> rows;
    for (int i = 0; i < 250; ++i)
        rows << PostoRow(NewIdx(), i);
    // The last slice is shorter than kMaxRows, so the expected count is taken from the slice
    // itself. With one dataApplied per slice, the three awaited below need a kMaxRows from 84 to
    // 124: at 125, the 250 rows would fit in two.
    for (qsizetype at = 0; at < rows.size(); at += kMaxRows)
        EXPECT_EQ(c.upsertPosto(PostoNames(), rows.mid(at, kMaxRows)).written,
                  int(rows.mid(at, kMaxRows).size()));
    EXPECT_EQ(passings(), 250);
    EXPECT_TRUE(WaitUntil([&] { return applied == 3; }));
    // A refused call leaves the session usable.
    EXPECT_THROW(c.pullTable("sqlite_master"), kvl::Error);
    c.close();
    EXPECT_TRUE(WaitUntil([&] { return server->sessionCount() == 0; }));
    EXPECT_EQ(logged("[210]"), 0);
}

TEST_F(Server, PeersWithoutTheKeyAreClosedAndLogged) {
    // A wrong key.
    Client wrong("127.0.0.1", port, "post1", NewKey());
    try {
        wrong.open();
        FAIL() << "a wrong key was accepted";
    } catch (const kvl::Error& e) {
        EXPECT_TRUE(e.message().startsWith("No link with the station at 127.0.0.1"));
    }
    // Waiting for this line before the next peers connect ties it to the wrong key; the final
    // count then shows that later failures added no second one.
    EXPECT_TRUE(WaitUntil([&] { return logged("handshake with 127.0.0.1 failed") == 1; }));

    // Plain TCP: the server reads no request from it.
    QTcpSocket plain;
    plain.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(plain.waitForConnected(10000));
    Request r;
    r.postName = "post1";
    plain.write(EncodeRequest(r));
    EXPECT_FALSE(untilClosed(plain).contains("\x65"));

    // A TLS client that offers no pre-shared key.
    QSslSocket noPsk;
    noPsk.setPeerVerifyMode(QSslSocket::VerifyNone);
    noPsk.connectToHostEncrypted("127.0.0.1", port);
    EXPECT_FALSE(noPsk.waitForEncrypted(10000));

    // A name that is not a post's.
    Client badName("127.0.0.1", port, QString(41, u'p'), key);
    EXPECT_THROW(badName.open(), kvl::Error);
    EXPECT_EQ(server->sessionCount(), 0);
    EXPECT_EQ(passings(), 0);
    // Once a minute per address: the first line only, the rest counted.
    EXPECT_EQ(logged("handshake with 127.0.0.1 failed"), 1);
}

TEST_F(Server, ABrokenStreamAfterTheHandshakeIsAnsweredAndClosed) {
    start([](StationServerOptions& o) { o.requestTimeoutMs = 300; });
    Request pull;
    pull.call = Call::PullTable;
    pull.table = "batt";
    // In order: a whole frame of length 5 (the byte 0x7f, which is 127, and "junk"); a length of
    // 0x00900000, or 9437184, with only 1024 bytes behind it, so the refusal must rest on the
    // announced length; one byte that never completes a length; and a well-formed call sent before
    // Hello.
    const QList<std::pair<QByteArray, QString>> cases = {
        {QByteArray("\x00\x00\x00\x05\x7fjunk", 9), "Unknown call 127"},
        {QByteArray("\x00\x90\x00\x00", 4) + QByteArray(1024, 'x'),
         QString("A request may not exceed %1 bytes").arg(kMaxFrameBytes)},
        {QByteArray("\x00", 1), "A request must arrive whole within 300 ms"},
        {EncodeRequest(pull), "Hello first"},
    };
    for (const auto& [bytes, text] : cases) {
        auto s = tls(key);
        ASSERT_TRUE(s->isEncrypted());
        s->write(bytes);
        s->flush();
        EXPECT_EQ(errorIn(untilClosed(*s)), text);
    }
    EXPECT_TRUE(WaitUntil([&] { return server->sessionCount() == 0; }));
    EXPECT_EQ(passings(), 0);
}

TEST_F(Server, AHandshakeNotDoneInTimeIsClosedAndLogged) {
    start([](StationServerOptions& o) { o.handshakeTimeoutMs = 300; });
    QTcpSocket silent;
    silent.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(silent.waitForConnected(10000));
    // The result is dropped because nothing is expected from the server; the state check that
    // follows tells a real close from the 20 s limit running out.
    untilClosed(silent);
    EXPECT_EQ(silent.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(WaitUntil([&] { return logged("did not finish the handshake in 300 ms") == 1; }));
}

TEST_F(Server, SessionsOverTheLimitAreRefusedAndLoggedOnce) {
    start([](StationServerOptions& o) { o.maxSessions = 3; });
    // A list never moves its elements as it grows, so the open clients stay where they were built.
    std::list<Client> open;
    for (int i = 0; i < 3; ++i) {
        open.emplace_back("127.0.0.1", port, QString("post%1").arg(i), key);
        open.back().open();
    }
    for (int i = 0; i < 2; ++i) {
        Client over = client("late");
        try {
            over.open();
            FAIL() << "a session over the limit was opened";
        } catch (const kvl::Error& e) {
            EXPECT_EQ(e.message(), "Too many posts are connected to the station");
        }
    }
    // Still 3: neither refused client took a place. Two refusals but one log line also shows that
    // repeats are held back.
    EXPECT_EQ(server->sessionCount(), 3);
    EXPECT_TRUE(WaitUntil([&] { return logged("sessions are open") == 1; }));
    EXPECT_EQ(logged("[210] Station link: connection from 127.0.0.1 refused: 3 sessions are open"),
              1);
    // The sessions already open go on.
    EXPECT_EQ(open.front().pullTable("batt").rows.size(), 0);
}

TEST_F(Server, ASessionClosedByTheServerEndsTheClientsCall) {
    // 0 stands for "not opened yet", which works because a real session id is expected to be
    // nonzero. Atomic, since the handler may run in a server thread.
    std::atomic<quint32> id{0};
    QObject::connect(
        server.get(), &StationServer::sessionOpened, server.get(),
        [&](quint32 opened, const QString& peer, int count) {
            EXPECT_EQ(peer, "127.0.0.1");
            EXPECT_EQ(count, 1);
            id = opened;
        },
        Qt::DirectConnection);
    Client c = client();
    const quint32 session = c.open();
    ASSERT_TRUE(WaitUntil([&] { return id != 0; }));
    EXPECT_EQ(id.load(), session);
    server->closeSession(id.load());
    // The call below is made only once the session is gone, so it meets a closed link and must
    // throw instead of waiting for a reply.
    EXPECT_TRUE(WaitUntil([&] { return server->sessionCount() == 0; }));
    EXPECT_THROW(c.pullTable("batt"), kvl::Error);
}

} // namespace
