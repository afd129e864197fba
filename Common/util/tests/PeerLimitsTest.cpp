// What the servers use against floods: the cap on connections waiting to log in, and the log that
// tells a flood in one line a minute.

#include "Common/util/LoginGate.h"
#include "Common/util/ThrottledLog.h"
#include "Common/util/TickCount.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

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
