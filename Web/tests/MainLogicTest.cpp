// The publisher's window logic without widgets: the lamps, the LEDs, the login refusal, and when
// the window closes with or without asking.

#include "Web/data/MainLogic.h"
#include "Web/data/TDataB.h"
#include "Web/data/TDataNet.h"

#include <gtest/gtest.h>

using namespace kvlweb;

namespace {

// Stands in for the window: it answers each question from a preset value and keeps the texts, so a
// test can check both what was asked and that nothing was asked.
struct Prompts : MainPrompts {
    bool ConfirmShutdown(const QString& text) override {
        asked << text;
        return answer;
    }
    bool RunSetup() override { return setupSaved; }
    void Warning(const QString& text) override { warnings << text; }
    QStringList asked, warnings;
    bool answer = false;
    bool setupSaved = false;
};

class Logic : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is fixed before the logic writes its first line, so whole log lines can be
        // compared; the date is printed day first, 5 March as 05/03.
        dataB.log().setClock([] { return QDateTime({2026, 3, 5}, {10, 0}); });
        logic.FormCreate();
        logic.FormShow();
        // An empty address opens no link. Messages reach the logic only through the HandleMessage
        // calls the tests make.
        net.StartTimeLink(&logic, QString());
    }
    TDataB dataB;
    TDataNet net{dataB, 0};
    Prompts prompts;
    // Declared last because it holds references to the three members above; it is therefore also
    // destroyed before them.
    MainLogic logic{dataB, net, prompts};
};

TEST_F(Logic, StartLampsAndLeds) {
    EXPECT_EQ(dataB.log().lines(), QStringList{"05/03/2026 10:00:00 : Starting..."});
    EXPECT_EQ(logic.addrTimeText(), "127.0.0.1");
    // The tick is called by hand, as no timer runs here. The count it shows, 1, is the single
    // "Starting..." line in the log.
    logic.TimerMainTimer();
    EXPECT_EQ(logic.statusText(0), "Msg: 1");
    EXPECT_EQ(logic.dbLamp(), MainLogic::Lamp::Off);

    net.HandleMessage({"RACE_DATAJS", {"{\"racedata\":{}}"}});
    EXPECT_TRUE(logic.led1());
    // Each message flips the LED of its kind. Two race messages bring led1 back to off, while one
    // lap message leaves led2 on.
    net.HandleMessage({"RACE_DATAJS", {"{\"racedata\":{}}"}});
    net.HandleMessage({"NEW_LAPJS", {"{\"drivers\":[]}"}});
    EXPECT_FALSE(logic.led1());
    EXPECT_TRUE(logic.led2());
    const QStringList name{"live/page.xml"};
    logic.RaceFeed(FeedRemoteName, &name);
    EXPECT_EQ(logic.statusText(2), "live/page.xml");
}

TEST_F(Logic, LoginRefusalAndAcceptance) {
    // Result 0 means accepted: no lamp is lit and the log keeps its one line.
    net.HandleMessage({"CLIENT_LOGIN", {"<RO=0,\"OK\">"}});
    EXPECT_EQ(logic.timeLamp(), MainLogic::Lamp::Off);
    EXPECT_EQ(dataB.LogCount(), 1) << "an accepted login changes nothing";
    net.HandleMessage({"CLIENT_LOGIN", {"<RO=101,\"LOGIN ERRATO\">"}});
    EXPECT_EQ(logic.timeLamp(), MainLogic::Lamp::Red);
    // The error is at the front although "Starting..." was written earlier, so the log lists the
    // newest line first.
    EXPECT_EQ(dataB.log().lines().front(),
              "05/03/2026 10:00:00 [001]: KVLTime login error! LOGIN ERRATO");
    // Losing the link also clears the red of a refused login; the lamp does not stay red for a
    // relay that is gone.
    logic.NetLink(LinkDisconnected, -1);
    EXPECT_EQ(logic.timeLamp(), MainLogic::Lamp::Off);
}

TEST_F(Logic, ClosingAsksUnlessTheSessionEndsOrTheSetupWasSaved) {
    EXPECT_FALSE(logic.FormCloseQuery());
    EXPECT_EQ(prompts.asked, QStringList{"Confirm shutdown?"});
    prompts.answer = true;
    EXPECT_TRUE(logic.FormCloseQuery());

    prompts.asked.clear();
    int closeRequests = 0;
    QObject::connect(&logic, &MainLogic::closeRequested, [&] { ++closeRequests; });
    logic.ACT_setupExecute(); // not saved: nothing
    EXPECT_EQ(closeRequests, 0);
    prompts.setupSaved = true;
    // A saved setup gives the warning and then one closeRequested signal. The logic does not close
    // anything itself; the window is expected to act on the signal.
    logic.ACT_setupExecute();
    EXPECT_EQ(prompts.warnings, QStringList{"Setup has changed, program will be closed!"});
    EXPECT_EQ(closeRequests, 1);
    // With the answer back at No, a question asked by mistake would make the close fail as well as
    // show up in prompts.asked.
    prompts.answer = false;
    EXPECT_TRUE(logic.FormCloseQuery());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST(LogicEnd, SessionEndClosesWithoutAsking) {
    TDataB dataB;
    TDataNet net(dataB, 0);
    Prompts prompts;
    MainLogic logic(dataB, net, prompts);
    // Neither FormCreate nor FormShow has run here, so the end of the session must let the window
    // close even when the logic was never started.
    logic.SetEndSession();
    EXPECT_TRUE(logic.FormCloseQuery());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

} // namespace
