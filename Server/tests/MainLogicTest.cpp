// The station server's window logic without widgets: the lamps and texts, the servers' window
// messages, the two questions and the log, on a set clock.

#include "Server/core/MainLogic.h"
#include "Server/core/TDataB.h"
#include "Server/core/TDataNet.h"
#include "Server/tests/ServerTestKit.h"

#include "Common/link/tests/LinkTestPeer.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace kvlserver;
using namespace kvlserver::test;
using kvl::test::RawPeer;
using kvl::test::WaitUntil;

namespace {

// A fixed set of sessions of the data link, as the station link will give them.
class TwoSessions : public StationSessions {
public:
    // Reporting success is what lets the data link lamp turn green in the first test.
    bool StartDataLink(kvl::MessagePort*, QString*) override { return true; }
    // The first id has only four hex digits, so the session lines show the padding to eight:
    // 0x1a2b becomes 00001A2B.
    QList<StationSession> Sessions() const override {
        return {{0x1a2b, "192.168.1.20", QDateTime({2026, 3, 5}, {9, 5})},
                {0xdeadbeef, "10.0.0.7", QDateTime({2026, 3, 5}, {10, 0})}};
    }
};

// No race database is made here; a test that needs one calls CreateRaceDatabase itself, and the
// test of a missing database relies on its absence.
class Logic : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is set before anything can be logged, so that log lines and the name of the
        // daily file carry a known date.
        dataB.log().setClock([] { return QDateTime({2026, 3, 5}, {10, 0}); });
        dataB.DataBCreate();
    }
    TDataB dataB;
    TDataNet net{dataB, 0};
    FakePrompts prompts;
};

TEST_F(Logic, ShowsTheStateAndTellsTheManagersWhenTheDataLinkApplied) {
    CreateRaceDatabase();
    TwoSessions sessions;
    MainLogic logic(dataB, net, prompts, &sessions);
    logic.FormCreate();
    // FormCreate alone lights nothing; opening the database and starting the servers is left to
    // FormShow.
    EXPECT_EQ(logic.dbLamp(), MainLogic::Lamp::Off);
    logic.FormShow();
    EXPECT_EQ(logic.dbLamp(), MainLogic::Lamp::Green);
    EXPECT_EQ(logic.dataLinkLamp(), MainLogic::Lamp::Green);
    EXPECT_EQ(logic.ipLamp(), MainLogic::Lamp::Off);
    EXPECT_EQ(logic.dbAddressText(), "Local");
    EXPECT_EQ(logic.ipText(), "xxx.xxx.xxx.xxx"); // no lookup address: nothing runs
    EXPECT_EQ(logic.sessionCountText(), "-");
    // The fixture asked for port 0, so a nonzero value shows that FormShow has started the server
    // and a real port was given.
    ASSERT_NE(net.serverPort(), 0);

    RawPeer manager, silent;
    ASSERT_TRUE(manager.connectTo(net.serverPort()));
    ASSERT_EQ(manager.loginAndWait("MANAGER"), 0);
    ASSERT_TRUE(silent.connectTo(net.serverPort()));
    // The count is of connections, not logins: silent never logs in and still makes it 2.
    ASSERT_TRUE(WaitUntil([&] { return logic.statusText(0) == "Nw: 2"; }));
    EXPECT_EQ(logic.statusText(1), "");

    // Posted to the port and not called directly, so the event takes the way through the message
    // queue that a server's message would take.
    kvl::postMessage(logic.port(), {WM_SERVER_EVENT, DataApplied, 0, {}});
    ASSERT_TRUE(manager.waitMessages(2));
    // The notice is the second message because the login has already brought the first.
    EXPECT_EQ(manager.messages[1].lines(),
              QStringList({"<TAB_POSTO>", "<sect= 0>", "<prog= 0>", "<END_TAB_POSTO>"}));
    silent.socket.disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return logic.statusText(0) == "Nw: 1"; }));
    // silent was connected when the event was handled, so an empty list shows that a client
    // without a login gets no notice.
    EXPECT_TRUE(silent.messages.isEmpty());

    // The number given with the event becomes the text in brackets, while the lines are read from
    // Sessions().
    logic.WMServerEvent(SessionOpened, 2);
    EXPECT_EQ(logic.sessionCountText(), "(2)");
    EXPECT_EQ(logic.sessionLines(),
              QStringList({"00001A2B 192.168.1.20  (09:05)", "DEADBEEF 10.0.0.7  (10:00)"}));
    // A count of 0 is shown as "-" and not as "(0)".
    logic.WMServerEvent(SessionClosed, 0);
    EXPECT_EQ(logic.sessionCountText(), "-");

    dataB.DataBDestroy();
    // The lamp follows the closed database through the event loop, so the test has to wait for it.
    ASSERT_TRUE(WaitUntil([&] { return logic.dbLamp() == MainLogic::Lamp::Off; }));
}

TEST_F(Logic, AsksBeforeClosingAndAfterASavedSetupOnly) {
    MainLogic logic(dataB, net, prompts);
    prompts.confirm = false;
    EXPECT_FALSE(logic.FormCloseQuery());
    prompts.confirm = true;
    EXPECT_TRUE(logic.FormCloseQuery());
    EXPECT_EQ(prompts.shown,
              QStringList({"confirm: Confirm shutdown?", "confirm: Confirm shutdown?"}));
    prompts.shown.clear();
    // confirm is still true here, so the result alone would prove nothing; the empty record shows
    // that no question was asked.
    logic.SetEndSession();
    EXPECT_TRUE(logic.FormCloseQuery());
    EXPECT_TRUE(prompts.shown.isEmpty());

    // The first run has setupSaves false and must end without the warning; only the second, saved
    // one brings it.
    logic.ACT_setupExecute();
    prompts.setupSaves = true;
    logic.ACT_setupExecute();
    EXPECT_EQ(prompts.shown,
              QStringList({"setup", "setup", "warning: Setup has changed, please restart!"}));
}

TEST_F(Logic, AMissingDatabaseIsShownAndTheProgramRunsOn) {
    QStringList boxes;
    dataB.SetErrorPresenter([&](const QString& text) { boxes << text; });
    MainLogic logic(dataB, net, prompts);
    logic.FormShow();
    EXPECT_EQ(logic.dbLamp(), MainLogic::Lamp::Off);
    // One failure must give one box, even though the program goes on to start its server.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("The race database does not exist")) << boxes[0].toStdString();
    EXPECT_TRUE(net.serverActive());
    // With no database open and no such file, the import has to end in an error box and not in an
    // exception.
    prompts.file = "/nonexistent/posto.txt";
    logic.ACT_importaExecute();
    ASSERT_FALSE(prompts.shown.isEmpty());
    EXPECT_TRUE(prompts.shown.last().startsWith("error: Error! \n"));
}

TEST_F(Logic, LogLinesCarryNoBlankBeforeTheColonAndGoToTheDailyFile) {
    // Code 0 leaves out the bracket, while 200 is written as [200] directly after the time.
    dataB.AddLog(0, "IPAddr 1.2.3.4");
    dataB.AddLog(200, "Init net server! Address in use");
    // The newest line comes first, so the second entry added is at index 0.
    EXPECT_EQ(dataB.log().lines(),
              QStringList({"05/03/2026 10:00:00[200]: Init net server! Address in use",
                           "05/03/2026 10:00:00: IPAddr 1.2.3.4"}));
    // The date in the name is day, month, year without separators: 5 March 2026 gives 05032026.
    EXPECT_EQ(QFileInfo(dataB.LogFileName()).fileName(), "KVLServerERR_05032026.txt");
    EXPECT_TRUE(QFileInfo::exists(dataB.LogFileName()));
}

TEST_F(Logic, APortInUseIsLoggedAndShown) {
    QStringList boxes;
    dataB.SetErrorPresenter([&](const QString& text) { boxes << text; });
    TDataNet first(dataB, 0);
    ASSERT_TRUE(first.SetServerActive(true));
    // The first server got its port from the system; giving that number to the second makes the
    // clash certain.
    TDataNet second(dataB, first.serverPort());
    EXPECT_FALSE(second.SetServerActive(true));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Init net server!\n"));
    // The box has a line break after the title where the log has a blank. value(0) gives an empty
    // string for an empty log, so the check fails without a crash.
    EXPECT_TRUE(dataB.log().lines().value(0).contains("[200]: Init net server! "));
}

} // namespace
