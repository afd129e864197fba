// Memory of the engine server under large requests: eight peers send a request of the largest size
// at once. What the server holds for them stays within its bound for requests in flight; the peak
// is measured and reported, and each request is answered (served, or refused because the server
// is busy) while the server goes on.

#include "Common/db/remote/tests/RemoteFixture.h"

#include "Common/testmain/PeakMemory.h"

#include <QDeadlineTimer>
#include <QtEndian>

#include <atomic>
#include <iostream>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kvl;
using namespace kvl::remote;
using namespace kvl::test;

namespace {

// A peer on a plain blocking socket, so that the peers themselves copy nothing: the bytes of one
// request, shared by all, go straight to the kernel.
class BlockingPeer {
public:
    explicit BlockingPeer(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~BlockingPeer() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool login() {
        WireReader hello(readFrame());
        if (!ok_ || hello.op() != Op::Hello)
            return false;
        hello.u32();
        hello.u16();
        const QByteArray serverNonce = hello.bytes();
        const QByteArray mine = NewNonce();
        const QString user = TestLogin().user;
        sendAll(WireWriter(Op::Login)
                    .u16(kVersion)
                    .text(user)
                    .text("Korvalin")
                    .bytes(mine)
                    .bytes(ClientProof(TestLogin().password, serverNonce, mine, user))
                    .frame());
        const QByteArray reply = readFrame();
        return ok_ && !reply.isEmpty() && WireReader(reply).op() == Op::Ok;
    }

    void sendAll(const QByteArray& bytes) {
        qsizetype done = 0;
        while (ok_ && done < bytes.size()) {
            const ssize_t n =
                ::send(fd_, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                ok_ = false;
            else
                done += n;
        }
    }

    QByteArray readFrame() {
        char header[4];
        if (!readAll(header, 4))
            return {};
        QByteArray payload(qFromBigEndian<quint32>(header), Qt::Uninitialized);
        return readAll(payload.data(), payload.size()) ? payload : QByteArray();
    }

private:
    bool readAll(char* into, qsizetype size) {
        for (qsizetype done = 0; ok_ && done < size;) {
            const ssize_t n = ::recv(fd_, into + done, size_t(size - done), 0);
            if (n <= 0)
                ok_ = false;
            else
                done += n;
        }
        return ok_;
    }

    int fd_ = -1;
    bool ok_ = false;
};

// A statement whose text is one long literal: of the longest a value may be, or of nearly the
// frame limit, which the engine refuses as too long once it has the text.
QByteArray LargeRequest(bool frameSized) {
    const int chars =
        frameSized ? int(kMaxFrameBytes) - 1024 : EngineServerOptions{}.maxValueBytes / 2 - 1024;
    const QString sql =
        QStringLiteral("SELECT length(x) AS n FROM (SELECT '%1' AS x)").arg(QString(chars, u'x'));
    return WireWriter(Op::ExecDirect).u32(1).u8(0).u32(kFirstBatchRows).text(sql).frame();
}

TEST(RemoteMemory, EightLargestRequestsAtOnceStayWithinTheBound) {
    EngineServerOptions o;
    ServedDatabase served(QStringLiteral("served"), o);
    const QByteArray requests[] = {LargeRequest(false), LargeRequest(true)};
    ASSERT_LE(requests[1].size() - 4, qsizetype(kMaxFrameBytes));
    constexpr int kPeers = 8;
    std::vector<std::unique_ptr<BlockingPeer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<BlockingPeer>(served.port()));
        ASSERT_TRUE(peers.back()->login());
    }

    const bool measured = ResetResidentPeak();
    const qint64 before = ResidentBytes();
    std::atomic<int> answered{0}, tooLong{0};
    std::vector<std::thread> threads;
    threads.reserve(kPeers);
    for (int i = 0; i < kPeers; ++i) {
        threads.emplace_back([&, i, peer = peers[size_t(i)].get()] {
            const bool frameSized = i % 2 == 1;
            peer->sendAll(requests[frameSized ? 1 : 0]);
            const QByteArray reply = peer->readFrame();
            if (reply.isEmpty())
                return;
            WireReader r(reply);
            if (!frameSized && r.op() == Op::Ok)
                ++answered;
            if (frameSized && r.op() == Op::Error && r.error().text().contains("too big"))
                ++tooLong;
        });
    }
    for (auto& t : threads)
        t.join();
    const qint64 growth = ResidentPeakBytes() - before;
    std::cout << "[ memory   ] " << kPeers << " requests of " << requests[0].size() / (1024 * 1024)
              << " and " << requests[1].size() / (1024 * 1024) << " MiB at once: peak growth "
              << growth / (1024 * 1024) << " MiB (bound " << o.maxRequestMemory / (1024 * 1024)
              << " MiB)\n";
    EXPECT_EQ(answered, kPeers / 2);
    EXPECT_EQ(tooLong, kPeers / 2);
    // The server goes on.
    {
        QSqlDatabase db = served.openRemote(QStringLiteral("after"));
        EXPECT_TRUE(QSqlQuery(db).exec("SELECT 1"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after"));
    if (!kMemoryMeasurable)
        GTEST_SKIP() << kMemoryNotMeasurable;
    if (measured) {
        EXPECT_LT(growth, o.maxRequestMemory + qint64(64) * 1024 * 1024) << growth;
    }
}

// A large request waits while another holds the request memory, and is refused with the reason
// when it has waited as long as a request may take to arrive; once the memory is free, large
// requests are served again.
TEST(RemoteMemory, ALargeRequestWaitsForMemoryAndIsRefusedAfterItsTimeLimit) {
    EngineServerOptions o;
    o.maxRequestMemory = 1024 * 1024;
    o.frameTimeoutMs = 300;
    o.requestTimeoutMs = 3000;
    ServedDatabase served(QStringLiteral("served"), o);
    const QByteArray padding(100 * 1024, 'x');
    const auto request = [&](const char* sql) {
        return WireWriter(Op::ExecDirect)
            .u32(1)
            .u8(0)
            .u32(kFirstBatchRows)
            .text(QStringLiteral("%1 -- %2").arg(QLatin1String(sql), QLatin1String(padding)))
            .frame();
    };
    BlockingPeer holder(served.port()), waiter(served.port()), later(served.port());
    ASSERT_TRUE(holder.login() && waiter.login() && later.login());

    // A statement that runs until the request time limit ends it, holding the memory meanwhile.
    holder.sendAll(request("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                           "SELECT count(*) FROM c"));
    const QDeadlineTimer deadline(10000);
    while (served.server().requestMemoryInUse() == 0 && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_GT(served.server().requestMemoryInUse(), 0);
    waiter.sendAll(request("SELECT 1"));
    WireReader refused(waiter.readFrame());
    ASSERT_EQ(refused.op(), Op::Error);
    EXPECT_TRUE(refused.error().text().contains("busy with other large requests"));

    WireReader interrupted(holder.readFrame());
    EXPECT_EQ(interrupted.op(), Op::Error);
    later.sendAll(request("SELECT 1"));
    const QByteArray served_ = later.readFrame();
    ASSERT_FALSE(served_.isEmpty());
    EXPECT_EQ(WireReader(served_).op(), Op::Ok);
    EXPECT_EQ(served.server().requestMemoryInUse(), 0);
}

// What the engine takes for a session's statement (values, sorting, temporary tables, the
// rows of a recursive query) is bounded in memory and on disk: each statement below fails with
// the bound it met, while another session and the program's own connection go on.
TEST(RemoteMemory, ASessionsEngineMemoryAndTemporaryDiskAreBounded) {
    EngineServerOptions o;
    o.maxSessionMemory = 24 * 1024 * 1024;
    o.maxSessionsMemory = 48 * 1024 * 1024;
    o.maxSessionTempBytes = 32 * 1024 * 1024;
    o.maxSessionsTempBytes = 64 * 1024 * 1024;
    o.requestTimeoutMs = 120000;
    ServedDatabase served(QStringLiteral("served"), o);
    Connections connections;
    QSqlDatabase attacker = served.openRemote(connections.add("attacker"));
    QSqlDatabase other = served.openRemote(connections.add("other"));
    ASSERT_TRUE(QSqlQuery(other).exec("CREATE TABLE t (n INTEGER)"));
    ASSERT_TRUE(QSqlQuery(attacker).exec("CREATE TEMP TABLE big (v BLOB)"));
    QSqlQuery fill(attacker);
    ASSERT_TRUE(fill.exec("INSERT INTO big WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                          "SELECT x + 1 FROM c WHERE x < 20) SELECT randomblob(1000000) FROM c"))
        << fill.lastError().text().toStdString();

    const struct {
        const char* sql;
        const char* bound;
    } attacks[] = {
        {"SELECT randomblob(5000000), randomblob(5000000), randomblob(5000000), "
         "randomblob(5000000), randomblob(5000000), randomblob(5000000)",
         "more memory"},
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION SELECT x + 1 FROM c) SELECT count(*) FROM c",
         "remote sessions"},
        {"INSERT INTO big WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
         "WHERE x < 100) SELECT randomblob(1000000) FROM c",
         "temporary disk"},
        {"SELECT v FROM big ORDER BY randomblob(5000000)", "remote sessions"},
    };
    for (const auto& a : attacks) {
        SCOPED_TRACE(a.sql);
        QSqlQuery q(attacker);
        EXPECT_FALSE(q.exec(a.sql) && q.next());
        EXPECT_TRUE(q.lastError().text().contains(a.bound)) << q.lastError().text().toStdString();
        // The bounds are for the statement: the session itself goes on.
        QSqlQuery after(attacker);
        EXPECT_TRUE(after.exec("SELECT length(randomblob(1000000))") && after.next())
            << after.lastError().text().toStdString();
        QSqlQuery fine(other);
        EXPECT_TRUE(fine.exec("INSERT INTO t VALUES (1)")) << fine.lastError().text().toStdString();
    }
    // The program's own connection is not bound by them.
    QSqlQuery local(served.local().database());
    ASSERT_TRUE(local.exec("SELECT length(randomblob(60000000))") && local.next())
        << local.lastError().text().toStdString();
    EXPECT_EQ(local.value(0).toInt(), 60000000);
}

} // namespace
