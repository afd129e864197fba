// What a hostile or broken peer can do to the engine server: it is refused, and the sessions of
// everybody else go on.

#include "Common/db/remote/tests/RemoteFixture.h"

#include "Common/db/remote/LoginThrottle.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/SilentFlood.h"
#include "Common/testmain/WaitUntil.h"
#include "Common/util/TickCount.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <thread>

using namespace kvl;
using namespace kvl::remote;
using namespace kvl::test;

namespace {

// A peer that speaks the wire by hand.
class RawPeer {
public:
    // `from`: the address this side connects from (the loopback network has many).
    explicit RawPeer(quint16 port, const QHostAddress& from = QHostAddress::LocalHost) {
        socket_.bind(from);
        socket_.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket_.waitForConnected(5000));
        WireReader hello(readFrame());
        EXPECT_EQ(hello.op(), Op::Hello);
        hello.u32();
        hello.u16();
        nonce_ = hello.bytes();
    }

    QByteArray readFrame(int timeoutMs = 10000) {
        QByteArray payload;
        while (frames_.next(payload) != FrameBuffer::State::Frame) {
            if (!socket_.waitForReadyRead(timeoutMs) && socket_.bytesAvailable() == 0)
                return {};
            frames_.append(socket_.readAll());
        }
        return payload;
    }

    void send(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.waitForBytesWritten(5000);
    }

    void login(const QString& password) {
        const QByteArray mine = NewNonce();
        const QString user = TestLogin().user;
        send(WireWriter(Op::Login)
                 .u16(kVersion)
                 .text(user)
                 .text("Korvalin")
                 .bytes(mine)
                 .bytes(ClientProof(password, nonce_, mine, user))
                 .frame());
    }

    // The server's error text, or empty when the reply was not an error.
    QString errorReply() {
        const QByteArray payload = readFrame();
        if (payload.isEmpty())
            return QStringLiteral("<no reply>");
        WireReader r(payload);
        return r.op() == Op::Error ? r.error().text() : QString();
    }

    // True once the server has closed the connection.
    bool closedByServer() {
        for (int i = 0; i < 100 && socket_.state() == QAbstractSocket::ConnectedState; ++i) {
            socket_.waitForReadyRead(100);
            socket_.readAll();
        }
        return socket_.state() != QAbstractSocket::ConnectedState;
    }

    QTcpSocket& socket() { return socket_; }

private:
    QTcpSocket socket_;
    FrameBuffer frames_;
    QByteArray nonce_;
};

QByteArray Header(quint32 length) {
    QByteArray h(4, '\0');
    qToBigEndian(length, h.data());
    return h;
}

class RemoteSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        served_ = std::make_unique<ServedDatabase>();
        bystander_ = served_->openRemote(connections_.add("bystander"));
        QSqlQuery q(bystander_);
        ASSERT_TRUE(q.exec("CREATE TABLE t (n INTEGER)"));
    }

    // The session that was open all along still reads and writes.
    void expectBystanderServed() {
        QSqlQuery q(bystander_);
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (1)")) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM t"));
        ASSERT_TRUE(q.next());
    }

    Connections connections_;
    std::unique_ptr<ServedDatabase> served_;
    QSqlDatabase bystander_;
};

TEST_F(RemoteSecurityTest, AWrongPasswordOrUserIsRefused) {
    const EngineLogin wrongPassword{TestLogin().user, "guess"};
    const EngineLogin wrongUser{"Guest", TestLogin().password};
    for (const EngineLogin& login : {wrongPassword, wrongUser}) {
        try {
            served_->openRemote(connections_.add("intruder-" + login.user), login);
            FAIL() << "logged in as " << login.user.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("Login failed")) << e.message().toStdString();
        }
    }
    // The user name is not case sensitive, the password is.
    EXPECT_NO_THROW(served_->openRemote(connections_.add("upper"),
                                        {TestLogin().user.toUpper(), TestLogin().password}));
    EXPECT_ANY_THROW(served_->openRemote(connections_.add("case"),
                                         {TestLogin().user, TestLogin().password.toUpper()}));
    expectBystanderServed();
}

TEST_F(RemoteSecurityTest, ThePasswordNeverTravels) {
    // A fake server that records what a client sends during its login.
    QTcpServer fake;
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    QObject::connect(&fake, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = fake.nextPendingConnection();
        s->write(WireWriter(Op::Hello).u32(kMagic).u16(kVersion).bytes(NewNonce()).frame());
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] { received += s->readAll(); });
    });
    RemoteOptions o;
    o.port = fake.serverPort();
    o.login = TestLogin();
    o.connectTimeoutMs = 300;
    o.replyTimeoutMs = 300;
    // The client blocks until its reply times out, while the fake server needs this event loop.
    std::atomic<bool> done{false};
    std::thread client([&] {
        RemoteClient c;
        EXPECT_ANY_THROW(c.open(o));
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    ASSERT_FALSE(received.isEmpty());
    EXPECT_FALSE(received.contains(TestLogin().password.toUtf8()));
    EXPECT_TRUE(received.contains(TestLogin().user.toUtf8()));
}

TEST_F(RemoteSecurityTest, RequestsBeforeLoginAreRefusedAndTheConnectionClosed) {
    RawPeer peer(served_->port());
    peer.send(WireWriter(Op::ExecDirect).u32(1).u8(0).u32(10).text("SELECT * FROM t").frame());
    EXPECT_TRUE(peer.errorReply().contains("log in first"));
    EXPECT_TRUE(peer.closedByServer());
    expectBystanderServed();
}

TEST_F(RemoteSecurityTest, OversizedAndEmptyRequestsAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* name;
        bool loggedIn;
        QByteArray bytes;
        const char* error;
    };
    // 100 MB announced; the first megabytes follow as a real client would send them.
    const QByteArray huge = Header(100u * 1024 * 1024) + QByteArray(4 * 1024 * 1024, 'x');
    const Case cases[] = {
        {"huge before login", false, huge, "104857600 bytes exceed the limit of 4096"},
        {"huge after login", true, huge, "104857600 bytes exceed the limit of 33554432"},
        {"empty before login", false, Header(0), "0 bytes is empty"},
        {"empty after login", true, Header(0), "0 bytes is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(served_->port());
        if (c.loggedIn) {
            peer.login(TestLogin().password);
            ASSERT_TRUE(peer.errorReply().isEmpty());
        }
        peer.send(c.bytes);
        const QString error = peer.errorReply();
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_TRUE(peer.closedByServer());
    }
    expectBystanderServed();
}

TEST_F(RemoteSecurityTest, MalformedAndRandomRequestsAreRefused) {
    QRandomGenerator random(20260517); // fixed seed: the same bytes on every run
    QList<QByteArray> garbage;
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(int(random.bounded(1, 3000)), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(256));
        garbage.append(bytes);
    }
    // Well framed but nonsense: a truncated field, a forged count, a zero-length frame.
    garbage.append(WireWriter(Op::ExecPrepared).u32(1).frame());
    garbage.append(WireWriter(Op::ExecPrepared).u32(1).u8(0).u32(1).u32(0x7fffffff).frame());
    garbage.append(Header(0));
    for (const bool loggedIn : {false, true}) {
        for (const QByteArray& bytes : garbage) {
            RawPeer peer(served_->port());
            if (loggedIn) {
                peer.login(TestLogin().password);
                ASSERT_TRUE(peer.errorReply().isEmpty());
            }
            peer.send(bytes);
            // Either refused at once or, for a frame still incomplete, dropped by its deadline;
            // the peer ends the wait here by leaving.
            const QByteArray reply = peer.readFrame(300);
            if (!reply.isEmpty()) {
                EXPECT_EQ(WireReader(reply).op(), Op::Error);
            }
        }
    }
    expectBystanderServed();
}

// What no program of the suite sends and a logged-in peer could use against the server: other files
// of the server, the file's structure behind the engine's back, function addresses.
TEST_F(RemoteSecurityTest, StatementsThatReachBeyondTheDatabaseAreRefused) {
    const QString outside = QDir(Paths::configDir()).filePath("outside.db");
    struct Case {
        QString sql;
        const char* refusal; // empty: allowed
    };
    const Case cases[] = {
        {"SELECT fts3_tokenizer('x', X'4141414141414141')", "fts3_tokenizer is not allowed"},
        {"SELECT fts3_tokenizer('simple')", "fts3_tokenizer is not allowed"},
        {"CREATE VIRTUAL TABLE temp.f USING fts3(x, tokenize=x)", "unknown tokenizer"},
        {"SELECT load_extension('/tmp/x.so')", "load_extension is not allowed"},
        {"ATTACH DATABASE '" + outside + "' AS o", "ATTACH and VACUUM INTO"},
        {"VACUUM INTO '" + outside + "'", "ATTACH and VACUUM INTO"},
        {"DETACH DATABASE temp", "DETACH is not allowed"},
        {"PRAGMA writable_schema = ON", "PRAGMA writable_schema is not allowed"},
        {"PRAGMA journal_mode = DELETE", "PRAGMA journal_mode is not allowed"},
        {"PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA wal_checkpoint is not allowed"},
        {"PRAGMA synchronous = OFF", "PRAGMA synchronous is not allowed"},
        // what the programs and the drivers do stays allowed
        {"PRAGMA table_info(t)", ""},
        {"SELECT name FROM pragma_table_info('t')", ""},
        {"PRAGMA journal_mode", ""},
        {"PRAGMA foreign_keys = ON", ""},
        {"PRAGMA quick_check", ""},
        {"CREATE TEMP TABLE scratch (x)", ""},
        {"VACUUM", ""},
    };
    QSqlDatabase db = served_->openRemote(connections_.add("hostile"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        QSqlQuery q(db);
        const bool ok = q.exec(c.sql);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(ok) << q.lastError().text().toStdString();
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(q.lastError().text().contains(c.refusal))
                << q.lastError().text().toStdString();
        }
    }
    // The same refusal through a bound value, which the full-text engine would otherwise trust.
    QSqlQuery bound(db);
    EXPECT_FALSE(bound.prepare("SELECT fts3_tokenizer('x', ?)"));
    EXPECT_FALSE(QFileInfo::exists(outside));
    ASSERT_TRUE(QSqlQuery(db).exec("SELECT 1")) << "the session ended";
    expectBystanderServed();
}

// A value the engine builds for a statement lives in the server's memory, whether or not it is
// ever sent: none may grow past the longest value the suite stores.
TEST_F(RemoteSecurityTest, ValuesLargerThanARequestAreNotBuiltInTheServer) {
    const qint64 bound = EngineServerOptions{}.maxValueBytes;
    QSqlDatabase db = served_->openRemote(connections_.add("builder"));
    for (const QString& sql :
         {QStringLiteral("SELECT length(randomblob(%1))").arg(bound + 1),
          QStringLiteral("SELECT length(hex(zeroblob(%1)))").arg(bound / 2 + 1),
          QStringLiteral("SELECT length(randomblob(1000000000))")}) {
        SCOPED_TRACE(sql.toStdString());
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec(sql));
        EXPECT_TRUE(q.lastError().text().contains("too big")) << q.lastError().text().toStdString();
    }
    QSqlQuery fits(db);
    ASSERT_TRUE(fits.exec("SELECT length(randomblob(1048576))"))
        << fits.lastError().text().toStdString();
    ASSERT_TRUE(fits.next());
    EXPECT_EQ(fits.value(0).toInt(), 1048576);
    expectBystanderServed();
}

TEST_F(RemoteSecurityTest, UnknownOperationsAreRefusedAndTheSessionStays) {
    RawPeer peer(served_->port());
    peer.login(TestLogin().password);
    ASSERT_TRUE(peer.errorReply().isEmpty());
    QByteArray unknown = WireWriter(Op::Ping).frame();
    unknown[4] = char(77);
    peer.send(unknown);
    EXPECT_TRUE(peer.errorReply().contains("unknown operation"));
    peer.send(WireWriter(Op::Ping).frame());
    EXPECT_TRUE(peer.errorReply().isEmpty());
}

TEST_F(RemoteSecurityTest, SlowAndSilentPeersAreDroppedByTheirDeadlines) {
    EngineServerOptions o;
    o.loginTimeoutMs = 200;
    o.frameTimeoutMs = 200;
    ServedDatabase strict(QStringLiteral("strict"), o);

    RawPeer silent(strict.port());
    EXPECT_TRUE(silent.errorReply().contains("Time-out"));
    EXPECT_TRUE(silent.closedByServer());

    RawPeer slow(strict.port());
    slow.login(TestLogin().password);
    ASSERT_TRUE(slow.errorReply().isEmpty());
    slow.send(Header(1000) + QByteArray(10, 'x')); // and never the rest
    EXPECT_TRUE(slow.errorReply().contains("Time-out"));
    EXPECT_TRUE(slow.closedByServer());
}

// Lines of the server's log, from whichever thread tells them.
class EventLog {
public:
    explicit EventLog(EngineServer& server) {
        QObject::connect(
            &server, &EngineServer::sessionEvent, &server,
            [this](const QString& line) {
                std::lock_guard lock(mutex_);
                lines_ << line;
            },
            Qt::DirectConnection);
    }
    int count(const QString& part) {
        std::lock_guard lock(mutex_);
        return int(std::count_if(lines_.begin(), lines_.end(),
                                 [&](const QString& l) { return l.contains(part); }));
    }

private:
    std::mutex mutex_;
    QStringList lines_;
};

// Connections that never log in, far more than there are places: from one address, most are
// refused; from several, the newest take the places of the oldest. A real client still logs in and
// queries, and each address's refusals make a line of the log, not one per connection.
TEST_F(RemoteSecurityTest, AFloodOfSilentConnectionsDoesNotKeepARealClientOut) {
    EventLog log(served_->server());
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    const auto connectFrom = [&](int count, const QStringList& addresses) {
        for (int i = 0; i < count; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->bind(QHostAddress(addresses[i % addresses.size()]));
            s->connectToHost(QHostAddress::LocalHost, served_->port());
            flood.push_back(std::move(s));
        }
        // Each is taken in (it reads the greeting) or turned away (it is closed).
        const QDeadlineTimer deadline(30000);
        for (auto& s : flood) {
            while (s->state() != QAbstractSocket::UnconnectedState && s->bytesAvailable() == 0 &&
                   !deadline.hasExpired())
                s->waitForReadyRead(50);
        }
        ASSERT_FALSE(deadline.hasExpired());
    };
    connectFrom(100, {"127.0.0.2"});
    connectFrom(100, {"127.0.0.3", "127.0.0.4"});

    QSqlDatabase real = served_->openRemote(connections_.add("real"));
    QSqlQuery q(real);
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM t")) << q.lastError().text().toStdString();
    expectBystanderServed();
    EXPECT_EQ(log.count("127.0.0.2 refused: too many of its connections wait to log in"), 1);
    for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
        EXPECT_LE(log.count(QStringLiteral("from %1 ").arg(address)), 2) << address;
}

// Silent connections from two addresses that connect again at once whenever they are closed: the
// closings they cause fall on their own addresses, never on a real client of a third address
// that waits to log in. Every half second it connects, logs in after a while and queries.
TEST(RemoteFlood, AReconnectingFloodFromTwoAddressesNeverClosesARealClientsLogin) {
    EngineServerOptions o;
    o.loginTimeoutMs = 60000; // the real client's wait below is not what ends it
    ServedDatabase served(QStringLiteral("flooded"), o);
    SilentFlood flood(served.port(), {"127.0.0.2", "127.0.0.3"}, 200);
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return flood.reconnects() > 200; }));
    int failures = 0;
    for (int round = 0; round < 30; ++round) {
        RawPeer real(served.port());
        QThread::msleep(500); // the pace of a client's queries, not a wait for an event
        real.login(TestLogin().password);
        const QByteArray reply = real.readFrame();
        if (reply.isEmpty() || WireReader(reply).op() != Op::Ok) {
            ++failures;
            continue;
        }
        real.send(
            WireWriter(Op::ExecDirect).u32(1).u8(0).u32(kFirstBatchRows).text("SELECT 1").frame());
        const QByteArray rows = real.readFrame();
        failures += !rows.isEmpty() && WireReader(rows).op() == Op::Ok ? 0 : 1;
    }
    EXPECT_EQ(failures, 0);
}

// Wrong passwords from one address: after a failure the next attempt waits its turn, while the
// right password from another address logs in at once; failures make one log line a minute.
TEST_F(RemoteSecurityTest, PasswordGuessingSlowsDownForItsAddressOnly) {
    quint32 now = 1000;
    std::mutex clock;
    SetTickSource([&] {
        std::lock_guard lock(clock);
        return now;
    });
    const auto restore = qScopeGuard([] { SetTickSource({}); });
    EventLog log(served_->server());
    const QHostAddress guesser(QStringLiteral("127.0.0.2"));

    RawPeer first(served_->port(), guesser);
    first.login("guess-1");
    EXPECT_TRUE(first.errorReply().contains("Login failed"));
    RawPeer second(served_->port(), guesser);
    second.login("guess-2");
    // Held: no answer while the guesser's turn has not come.
    EXPECT_TRUE(second.readFrame(300).isEmpty());
    EXPECT_NO_THROW(served_->openRemote(connections_.add("meanwhile")));
    {
        std::lock_guard lock(clock);
        now += LoginThrottle::delayAfter(1);
    }
    EXPECT_TRUE(second.errorReply().contains("Login failed"));
    EXPECT_EQ(log.count("Login refused from 127.0.0.2"), 1);

    // The right password from the guessing address, once its turn comes, ends the slow-down.
    RawPeer right(served_->port(), guesser);
    right.login(TestLogin().password);
    {
        std::lock_guard lock(clock);
        now += LoginThrottle::delayAfter(2);
    }
    EXPECT_TRUE(right.errorReply().isEmpty());
    RawPeer again(served_->port(), guesser);
    again.login(TestLogin().password);
    EXPECT_TRUE(again.errorReply().isEmpty());
}

TEST(EngineServerAddress, TheSettingsChooseWhereTheServerListens) {
    Registry common;
    EXPECT_EQ(EngineServerAddressFromSettings(), QHostAddress(QHostAddress::Any));
    ASSERT_TRUE(common.writeString("dbListenAddress", "127.0.0.1"));
    EXPECT_EQ(EngineServerAddressFromSettings(), QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(common.writeString("dbListenAddress", "server-pc"));
    EngineServerOptions o;
    o.port = 0;
    o.session = NewLocalSession("named");
    EngineServer server(o);
    try {
        server.start();
        FAIL() << "listening on a name";
    } catch (const Error& e) {
        // Not the code of a port served by another program: a setting to mend.
        EXPECT_FALSE(e.message().contains("#505")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("dbListenAddress")) << e.message().toStdString();
    }
}

TEST_F(RemoteSecurityTest, SessionsBeyondTheLimitAreRefusedWithAReason) {
    EngineServerOptions o;
    o.maxSessions = 2;
    ServedDatabase small(QStringLiteral("small"), o);
    QSqlDatabase one = small.openRemote(connections_.add("one"));
    QSqlDatabase two = small.openRemote(connections_.add("two"));
    try {
        small.openRemote(connections_.add("three"));
        FAIL() << "a third session was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("Too many sessions")) << e.message().toStdString();
    }
    EXPECT_TRUE(QSqlQuery(one).exec("SELECT 1"));
}

// Built-in functions whose cost grows with the square of their input run as one call, which
// neither the time limit nor a stop can break into: a remote session's versions end at once with
// the built-ins' results.
TEST_F(RemoteSecurityTest, OneLongFunctionCallNeitherOutlivesItsLimitNorHoldsUpAStop) {
    const QString a8 = "printf('%.*c', 8000000, 'a')", a4 = "printf('%.*c', 4000000, 'a')";
    const struct {
        QString sql;
        QVariant result; // invalid: an error that says the value is too long
    } cases[] = {
        {QStringLiteral("SELECT instr(%1, %2 || 'b')").arg(a8, a4), 0},
        {QStringLiteral("SELECT length(replace(%1, %2 || 'b', 'x'))").arg(a8, a4), 8000000},
        {QStringLiteral("SELECT length(trim(%1, printf('%.*c', 1000000, 'b') || 'a'))").arg(a8), 0},
        {QStringLiteral("SELECT length(printf('%.*c', 2000000000, 'x'))"), QVariant()},
        {QStringLiteral("SELECT length(format('%*d', 2000000000, 1))"), QVariant()},
    };
    EngineServerOptions o;
    o.requestTimeoutMs = 30000;
    auto served = std::make_unique<ServedDatabase>(QStringLiteral("limited"), o);
    const QString address = served->address();
    std::atomic<int> done{0};
    std::thread client([&] {
        const QString name = QStringLiteral("long-calls");
        {
            QSqlDatabase db = OpenRemoteDatabase(name, address, TestLogin());
            for (const auto& c : cases) {
                SCOPED_TRACE(c.sql.toStdString());
                QSqlQuery q(db);
                const bool ok = q.exec(c.sql) && q.next();
                if (c.result.isValid()) {
                    EXPECT_TRUE(ok) << q.lastError().text().toStdString();
                    EXPECT_EQ(q.value(0), c.result);
                } else {
                    EXPECT_FALSE(ok);
                    EXPECT_TRUE(q.lastError().text().contains("too big"))
                        << q.lastError().text().toStdString();
                }
                ++done;
            }
            // Once more, while the server stops.
            QSqlQuery q(db);
            q.exec(cases[0].sql);
        }
        QSqlDatabase::removeDatabase(name);
    });
    // Each of them took minutes before (and a stop waited for it): a watchdog ends the test then.
    std::promise<void> finished;
    std::thread watchdog([over = finished.get_future()] {
        if (over.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
            std::fputs("a function call outlived its time limit or held up the stop\n", stderr);
            std::_Exit(1);
        }
    });
    EXPECT_TRUE(kvl::test::WaitUntil([&] { return done == int(std::size(cases)); }, 100000));
    served.reset();
    client.join();
    finished.set_value();
    watchdog.join();
}

// The remote versions of the built-in functions give what the built-ins give, edge cases too.
TEST_F(RemoteSecurityTest, RemoteFunctionVersionsGiveTheBuiltInsResults) {
    QSqlDatabase db = served_->openRemote(connections_.add("functions"));
    QSqlDatabase local = served_->local().database();
    const char* expressions[] = {
        "instr('abcabc', 'ca')",
        "instr('abc', '')",
        "instr('', 'a')",
        "instr(NULL, 'a')",
        "instr('a', NULL)",
        "instr('àèìòù', 'ìò')",
        "instr('aàa', 'a')",
        "instr(12345, 34)",
        "instr(x'00010203', x'0203')",
        "instr(x'414243', 'C')",
        "instr('xAy', x'41')",
        "instr(x'', x'')",
        "instr('abc', 'abcd')",
        "replace('aaaa', 'aa', 'b')",
        "replace('abc', '', 'x')",
        "replace('abc', 'b', '')",
        "replace(NULL, 'a', 'b')",
        "replace('a', NULL, 'b')",
        "replace('a', 'a', NULL)",
        "replace('àbà', 'à', 'èè')",
        "replace(123123, 2, 'x')",
        "replace(x'616263', 'b', 'X')",
        "trim('xxaxx', 'x')",
        "ltrim('xyxa', 'yx')",
        "rtrim('axyx', 'xy')",
        "trim('aàà', 'à')",
        "trim('abc', '')",
        "trim(NULL, 'a')",
        "trim('a', NULL)",
        "trim('àèà', 'è')",
        "trim(1221, 1)",
        "ltrim('  a  ', ' ')",
        "trim('aaa', 'a')",
        "printf('%d|%5.2f|%-4s|%%|%c', 42, 3.14159, 'ab', 'xyz')",
        "printf('%*d', 5, 7)",
        "printf('%.*s', 2, 'abcdef')",
        "printf('%-*d|', -4, 1)",
        "printf('%q %Q %w', 'it''s', NULL, 'a b')",
        "printf(NULL)",
        "printf('%s')",
        "format('%s=%d', 'n', 3)",
        "printf('%n%d', 5)",
        "printf('%lld', 9007199254740993)",
        "printf('%!.3g', 1.0)",
    };
    for (const char* e : expressions) {
        SCOPED_TRACE(e);
        const QString sql = QStringLiteral("SELECT quote(%1)").arg(QLatin1String(e));
        QSqlQuery builtIn(local), remote(db);
        ASSERT_TRUE(builtIn.exec(sql) && builtIn.next())
            << builtIn.lastError().text().toStdString();
        ASSERT_TRUE(remote.exec(sql) && remote.next()) << remote.lastError().text().toStdString();
        EXPECT_EQ(remote.value(0).toString(), builtIn.value(0).toString());
    }
}

// A statement that never ends: the server ends it at the request time limit, the session goes on,
// and stopping the server ends one that is still running instead of waiting for it for ever.
TEST_F(RemoteSecurityTest, ARunawayStatementIsEndedByItsTimeLimitAndByAShutdown) {
    const char* runaway = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                          "SELECT COUNT(*) FROM c";
    {
        EngineServerOptions o;
        o.requestTimeoutMs = 200;
        ServedDatabase limited(QStringLiteral("limited"), o);
        QSqlDatabase db = limited.openRemote(connections_.add("runaway"));
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec(runaway));
        EXPECT_TRUE(q.lastError().text().contains("interrupted"))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("SELECT 1")) << q.lastError().text().toStdString();
    }
    expectBystanderServed();

    auto served = std::make_unique<ServedDatabase>(QStringLiteral("stopped"));
    const QString address = served->address();
    std::atomic<bool> sent{false};
    std::thread client([&] {
        const QString name = QStringLiteral("runaway-thread");
        {
            QSqlDatabase db = OpenRemoteDatabase(name, address, TestLogin());
            QSqlQuery q(db);
            sent = true;
            EXPECT_FALSE(q.exec(runaway));
        }
        QSqlDatabase::removeDatabase(name);
    });
    // The statement runs on the server (the shutdown below must interrupt it).
    EXPECT_TRUE(
        kvl::test::WaitUntil([&] { return sent && served->server().requestsUnderWay() > 0; }));
    // Without the interruption the stop below waits for ever: a watchdog ends the test instead.
    std::promise<void> stopped;
    std::thread watchdog([done = stopped.get_future()] {
        if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            std::fputs("the server did not stop while a statement ran\n", stderr);
            std::_Exit(1);
        }
    });
    served.reset();
    stopped.set_value();
    watchdog.join();
    client.join();
}

} // namespace
