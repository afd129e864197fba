// The post's timing link on loopback: who logs in, who hears NEW_POSTO, and its bytes.

#include "PostoTestKit.h"

#include "Posto/data/MainLogic.h"
#include "Posto/data/TDataNet.h"

#include "Common/link/tests/LinkTestPeer.h"
#include "Common/settings/Registry.h"

#include <gtest/gtest.h>

using namespace kvlposto;
using namespace kvlposto::test;
using kvl::test::RawPeer;
using kvl::test::WaitUntil;

namespace {

class Link : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = StartDataB();
        dataB->tipoPosto = kvl::ltStartFinish;
        AddCompetitor(*dataB, 12, "  12", "Mario", "Rossi", {4711});
        AddCompetitor(*dataB, 14, "", "Luca", "Verdi", {4800});
        logic = std::make_unique<MainLogic>(*dataB, prompts, MainLogic::Options{0, {}});
        logic->net().SetNotifyWindow(logic->port());
        logic->net().SetServerActive(true);
        port = logic->net().serverPort();
        LoadHeat(logic->gara(), 40);
    }
    // A passing of decoder 1 as its reader hands it over.
    void hand(int transp, qint64 us, int decoder = 1) {
        Hand(*logic, Passing(transp, us, decoder));
    }
    RecordingPrompts prompts;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<MainLogic> logic;
    quint16 port = 0;
};

} // namespace

TEST_F(Link, NewPostoByteForByte) {
    RawPeer net;
    ASSERT_TRUE(net.connectTo(port));
    ASSERT_EQ(net.loginAndWait("NET"), 0);
    PassingResult r;
    r.competitor = 12;
    r.elapsedUs = 65432100;
    r.valid = true;
    logic->net().SendNewPosto(r);
    ASSERT_TRUE(net.waitMessages(2));
    const QByteArray expected =
        "<NEW_POSTO>\r\n{\"drivers\":[{\"drv\":0,\"id\":\"12\",\"name\":\"[  12] Mario Rossi\","
        "\"time\":25569.000757314814}]}\r\n<END_NEW_POSTO>\r\n\x03";
    EXPECT_TRUE(net.raw.endsWith(expected)) << net.raw.toStdString();

    // A first counted passing is the epoch itself; a competitor without race number is his name.
    hand(4800, 100000000);
    ASSERT_TRUE(net.waitMessages(3));
    EXPECT_EQ(net.messages[2].body,
              QStringList({"{\"drivers\":[{\"drv\":0,\"id\":\"14\",\"name\":\"Luca Verdi\","
                           "\"time\":25569.0}]}"}));
}

TEST_F(Link, OnlyAnnouncedKindsHearCountedPassingsOfAStartFinishPost) {
    RawPeer net, sapp, dash, late;
    for (RawPeer* p : {&net, &sapp, &dash, &late})
        ASSERT_TRUE(p->connectTo(port));
    ASSERT_EQ(net.loginAndWait("NET"), 0);
    ASSERT_EQ(sapp.loginAndWait("SAPP"), 0);
    ASSERT_EQ(dash.loginAndWait("-"), 0);
    EXPECT_EQ(late.loginAndWait("NET", 10 * 60 * 1000 + 1000), 101);
    EXPECT_TRUE(WaitUntil([&] { return logic->statusPanel(3) == "Nw: 4"; }));

    hand(4711, 100000000);    // lap 1: announced
    hand(4711, 101000000);    // too soon: invalid, not announced
    hand(4711, 142000000, 2); // decoder 2: shown only
    hand(0, 150000000);       // transponder 0: not stored
    hand(1, 151000000);       // photocell
    hand(4711, 160000000);    // lap 2
    ASSERT_TRUE(net.waitMessages(3));
    EXPECT_TRUE(net.messages[2].body[0].contains("\"time\":25569.00069444"));
    EXPECT_EQ(logic->decoders().panel().transp, "4711");

    dataB->tipoPosto = kvl::ltFinish;
    hand(4711, 220000000);
    // The NET client's next message would be here by now if one had been queued before it.
    RawPeer probe;
    ASSERT_TRUE(probe.connectTo(port));
    ASSERT_EQ(probe.loginAndWait("WEB"), 0);
    dataB->tipoPosto = kvl::ltStartFinish;
    hand(4711, 280000000);
    ASSERT_TRUE(probe.waitMessages(2));
    ASSERT_TRUE(net.waitMessages(4));
    EXPECT_EQ(net.messages.size(), 4);
    for (RawPeer* p : {&sapp, &dash, &late}) {
        p->pump();
        EXPECT_EQ(p->names().count("NEW_POSTO"), 0);
    }
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM posto").toInt(), 6);

    net.socket.disconnectFromHost();
    sapp.socket.disconnectFromHost();
    dash.socket.disconnectFromHost();
    late.socket.disconnectFromHost();
    probe.socket.disconnectFromHost();
    EXPECT_TRUE(WaitUntil([&] { return logic->statusPanel(3).isEmpty(); }))
        << logic->statusPanel(3).toStdString();
}
