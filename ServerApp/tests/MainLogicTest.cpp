/*
 * Checks the rules behind the main window without a window: when the program closes itself, how
 * link notices move lamps, counts and log, and how race-data requests are answered. Time is a
 * counter that the tests advance by 500 ms per timer tick, and the log has a fixed clock, so whole
 * log lines can be compared. State comes from FakeServices, which the logic reads again as the
 * tests change it.
 */
#include "ServerApp/core/MainLogic.h"
#include "ServerApp/core/TDataB.h"
#include "ServerApp/core/TDataNet.h"
#include "ServerApp/tests/FakeRelayServices.h"

#include "Common/util/TickCount.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kvlsapp;
using kvlsapp::test::FakeServices;

namespace {

class MainLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The members are built before SetUp runs, so a test calls FormShow afterwards, when the
        // counter is already in place.
        kvl::SetTickSource([this] { return tick; });
        dataB.log().setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
    }
    // The tick source captures the fixture, so it must go before the fixture is destroyed.
    void TearDown() override { kvl::SetTickSource({}); }
    // Ticks the 500 ms timer up to `seconds` after the start; true when the program closed.
    bool runUntil(double seconds) {
        QSignalSpy closed(&logic, &MainLogic::closeRequested);
        // The limit counts from `start`, not from this call: runUntil(61) after runUntil(60) adds
        // two ticks, at 60.5 and 61 s. The loop stops at the first close request.
        while (kvl::TickDiff(tick, start) < quint32(seconds * 1000) && closed.isEmpty()) {
            tick += 500;
            logic.TimerMainTick();
        }
        return !closed.isEmpty();
    }

    // Near the 32-bit wrap, so that the rule is seen to use the difference.
    const quint32 start = 0xFFFF0000u;
    // The counter wraps 65,536 ms after the start, so the runs to 111 s and beyond cross zero.
    quint32 tick = start;
    TDataB dataB;
    FakeServices services;
    MainLogic logic{dataB, services};
};

TEST_F(MainLogicTest, ClosesAfterSixtySecondsWithNobody) {
    logic.FormShow();
    EXPECT_EQ(dataB.log().lines(), QStringList{"16/12/2026 10:00:00 : Starting..."});
    EXPECT_FALSE(runUntil(60));
    EXPECT_TRUE(runUntil(61));
}

TEST_F(MainLogicTest, AClientOrAnEngineSessionOrTheTimingLinkKeepsItOpen) {
    logic.FormShow();
    EXPECT_FALSE(runUntil(50));
    // The ticks at 50.5 and 51 s see the client, so the idle minute starts again at 51 s: still
    // open at 111 s, closed by 112 s.
    services.data = 1; // a race-data client for a second at 50 s
    EXPECT_FALSE(runUntil(51));
    services.data = 0;
    EXPECT_FALSE(runUntil(111));
    EXPECT_TRUE(runUntil(112));

    tick = start;
    MainLogic held(dataB, services);
    held.FormShow();
    QSignalSpy closed(&held, &MainLogic::closeRequested);
    services.sessions = 1; // a secretary working on the database through this PC
    // 400 ticks are 200 s, far beyond the idle minute.
    for (int i = 0; i < 400; ++i, tick += 500)
        held.TimerMainTick();
    services.sessions = 0;
    services.timeLink = true; // the timing program alone keeps it too
    for (int i = 0; i < 400; ++i, tick += 500)
        held.TimerMainTick();
    EXPECT_TRUE(closed.isEmpty());
    services.timeLink = false;
    // With nobody left, 100 s are enough for the rule to apply.
    for (int i = 0; i < 200; ++i, tick += 500)
        held.TimerMainTick();
    EXPECT_FALSE(closed.isEmpty());
}

TEST_F(MainLogicTest, LinkMessagesMoveLampsCountsAndLog) {
    logic.WMNetLink(3, 2);
    logic.WMNetLink(5, 1);
    EXPECT_EQ(logic.statusText(1), "Nw: 2 - Dt: 1");
    logic.WMNetLink(4, 0);
    EXPECT_EQ(logic.statusText(1), "Nw: 0 - Dt: 1");
    // The text is emptied only when both counts are zero; above, one race-data client kept "Nw: 0"
    // visible.
    logic.WMNetLink(6, 0);
    EXPECT_EQ(logic.statusText(1), "");

    services.timeLink = true;
    services.loginText = "LOGIN ERRATO";
    logic.WMNetLink(1, -1);
    EXPECT_EQ(logic.timeLamp(), MainLogic::Lamp::Green);
    logic.WMNetLink(7, 101, "LOGIN ERRATO");
    EXPECT_EQ(logic.timeLamp(), MainLogic::Lamp::Red);
    EXPECT_EQ(dataB.log().lines().value(0),
              "16/12/2026 10:00:00 [999]: KVLTime login error! LOGIN ERRATO");
    // Reply code 0 adds no log entry, so the count stays at the one refusal.
    logic.WMNetLink(7, 0, "OK"); // an accepted login changes nothing
    EXPECT_EQ(dataB.LogCount(), 1);
    logic.WMNetLink(3, 1);
    EXPECT_EQ(logic.timeHint(), "LOGIN ERRATO");
    services.timeLink = false;
    logic.WMNetLink(2, -1);
    EXPECT_EQ(logic.timeLamp(), MainLogic::Lamp::Off);

    // The LED changes state with a notice, so it is compared with its previous state, not a fixed
    // one.
    const bool led = logic.raceDataLed();
    logic.WMNetLink(8, 0);
    EXPECT_NE(logic.raceDataLed(), led);

    logic.TimerMainTick();
    EXPECT_EQ(logic.statusText(0), "Msg: 1");
    EXPECT_EQ(logic.dbLamp(), MainLogic::Lamp::Off);
    services.database = true;
    logic.TimerMainTick();
    EXPECT_EQ(logic.dbLamp(), MainLogic::Lamp::Green);
}

TEST_F(MainLogicTest, RequestsAreAnsweredThenLoggedAndTheNetworkStartsOnce) {
    // The reply gets the trimmed number, while the log keeps the request text with each CR and LF
    // turned into a space.
    logic.WMNetData(1, "\r\n<raceno= 12 >\r\n", 4);
    logic.WMNetData(2, "", 5);
    // Kind 3 is no known request: it leaves neither a reply nor a log entry.
    logic.WMNetData(3, "<raceno=1>", 6);
    EXPECT_EQ(services.replies, QStringList({"1 12 4", "2  5"}));
    EXPECT_EQ(dataB.log().lines(),
              QStringList({"16/12/2026 10:00:00 [002]: <COMMAND_2> ",
                           "16/12/2026 10:00:00 [001]: <COMMAND_1>   <raceno= 12 >  "}));

    logic.TIM_dataNetTick();
    EXPECT_EQ(services.started, logic.port());
    logic.FormClose();
    EXPECT_EQ(services.stops, 1);
}

} // namespace
