// What the servers use against floods: the cap on connections waiting to log in, and the log that
// tells a flood in one line a minute.

#include "Common/util/LoginGate.h"
#include "Common/util/SocketOptions.h"
#include "Common/util/ThrottledLog.h"
#include "Common/util/TickCount.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kvl;

TEST(LoginGate, RefusesOverTheAddressCapAndMakesRoomByTheOldest) {
    LoginGate gate(4, 2);
    EXPECT_TRUE(gate.admit(1, "10.0.0.1").admitted);
    EXPECT_TRUE(gate.admit(2, "10.0.0.1").admitted);
    EXPECT_FALSE(gate.admit(3, "10.0.0.1").admitted); // the address's cap
    EXPECT_TRUE(gate.admit(4, "10.0.0.2").admitted);
    EXPECT_TRUE(gate.admit(5, "10.0.0.2").admitted);
    // The whole cap is reached: a newcomer takes the oldest one's place.
    const LoginGate::Admission a = gate.admit(6, "10.0.0.3");
    EXPECT_TRUE(a.admitted);
    EXPECT_EQ(a.evicted, 1u);
    EXPECT_EQ(gate.waiting(), 4);
    // The evicted one's address has room again; one that logs in leaves the gate.
    EXPECT_TRUE(gate.admit(7, "10.0.0.1").admitted);
    gate.leave(7);
    gate.leave(7);
    EXPECT_EQ(gate.waiting(), 3);
    EXPECT_EQ(gate.admit(8, "10.0.0.1").evicted, 0u);
}

// When every waiting place is taken, the one closed is of the address that holds the most: a
// client that waits alone is never closed for another address's flood, however old it is.
TEST(LoginGate, MakesRoomFromTheAddressThatHoldsTheMost) {
    LoginGate gate(4, 3);
    EXPECT_TRUE(gate.admit(1, "10.0.0.9").admitted); // the real client, oldest of all
    for (quint64 id : {2, 3, 4})
        EXPECT_TRUE(gate.admit(id, "10.0.0.1").admitted);
    const LoginGate::Admission other = gate.admit(5, "10.0.0.2");
    EXPECT_TRUE(other.admitted);
    EXPECT_EQ(other.evicted, 2u);
    EXPECT_EQ(other.evictedAddress, "10.0.0.1");
    // A flood that reconnects replaces its own oldest.
    const LoginGate::Admission again = gate.admit(6, "10.0.0.1");
    EXPECT_EQ(again.evicted, 3u);
    gate.leave(1);
    EXPECT_EQ(gate.waiting(), 3);
}

// The keep-alive and the bound on unacknowledged data end a vanished peer at the same time: the
// second would otherwise overrule the first.
TEST(SocketOptions, KeepAliveAndUnacknowledgedDataAgree) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const auto closeIt = qScopeGuard([fd] { ::close(fd); });
    ASSERT_TRUE(SetShortKeepAlive(fd));
    int idle = 0, interval = 0, probes = 0;
    unsigned int unacknowledgedMs = 0;
    socklen_t len = sizeof idle;
    ::getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &len);
    ::getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &len);
    ::getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, &len);
    len = sizeof unacknowledgedMs;
    ::getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs, &len);
    EXPECT_EQ(unacknowledgedMs, unsigned((idle + interval * probes) * 1000));
    EXPECT_LE(unacknowledgedMs, 30000u);
}

TEST(ThrottledLog, TellsEachAddressOnceAMinuteWithTheCount) {
    quint32 now = 1000;
    SetTickSource([&] { return now; });
    const auto restore = qScopeGuard([] { SetTickSource({}); });
    QStringList lines;
    ThrottledLog log([&](const QString& l) { lines << l; });

    for (int i = 0; i < 100; ++i)
        log.note("Connection from %1 refused", "10.0.0.1");
    log.note("Connection from %1 refused", "10.0.0.2");
    log.note("Login refused from %1", "10.0.0.1");
    EXPECT_EQ(lines,
              QStringList({"Connection from 10.0.0.1 refused", "Connection from 10.0.0.2 refused",
                           "Login refused from 10.0.0.1"}));
    now += 30000;
    log.flush(); // the minute has not passed
    EXPECT_EQ(lines.size(), 3);

    now += 30000;
    log.flush();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], "Connection from 10.0.0.1 refused (99 times in the last minute)");
    // After a quiet minute the next event is told at once again.
    now += 60000;
    log.flush();
    log.note("Connection from %1 refused", "10.0.0.1");
    EXPECT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], "Connection from 10.0.0.1 refused");
}
