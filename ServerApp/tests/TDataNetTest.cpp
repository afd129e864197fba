#include "ServerApp/core/TDataNet.h"
#include "ServerApp/core/TDataB.h"

#include "Common/link/LinkServer.h"
#include "Common/link/tests/LinkTestPeer.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using namespace kvl;
using namespace kvl::test;
using namespace kvlsapp;

namespace {

bool logHas(TDataB& dataB, const QString& text) {
    return dataB.log().lines().join('\n').contains(text);
}

TEST(RelayNet, ATakenPortLeavesOnlyThatServiceDownAndWithoutTimingAddressNothingWaits) {
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, 0));
    TDataB dataB;
    TDataNet net(dataB, {squatter.serverPort(), 0, 1});
    Recorder window([](const WindowMessage&) { return false; });
    net.Start(&window.port, 20, "");
    EXPECT_TRUE(logHas(dataB, "[300]: relay link: port"))
        << dataB.log().lines().join('\n').toStdString();
    EXPECT_EQ(net.relayPort(), 0);
    ASSERT_NE(net.dataPort(), 0);

    RawPeer asker;
    ASSERT_TRUE(asker.connectTo(net.dataPort()));
    ASSERT_TRUE(WaitUntil([&] { return net.DataClientCount() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return window.params().contains(5); }));

    EXPECT_FALSE(net.QueueToTime({"<NEW_NAME>", "<idNome= \"1\">", "<END_NEW_NAME>"}));
    EXPECT_FALSE(net.QueueToTime({"<NEW_NAME>", "<idNome= \"2\">", "<END_NEW_NAME>"}));
    EXPECT_EQ(dataB.log().lines().join('\n').count("No link to KVLTime"), 1);
    EXPECT_FALSE(net.TimeLinkConnected());
    net.Stop();
}

TEST(RelayNet, MessagesDroppedForTheTimingSideAreLoggedOnceAMinuteNotOnceEach) {
    // Management clients that send faster than the link to the timing program empties its queue
    // make it overflow again and again: a log line for each overflow rewrote the log file and the
    // window's list hundreds of times a second, starving the race-data requests. Here the
    // overflows come from the timing program going away twice.
    LinkServerConfig config = LinkServerConfig::timing();
    config.address = QHostAddress::LocalHost;
    config.port = 0;
    LinkServer timing(config);
    timing.start();
    const quint16 port = timing.serverPort();
    timing.stop();
    TDataB dataB;
    TDataNet net(dataB, {0, 0, port});
    Recorder window([](const WindowMessage&) { return false; });
    net.Start(&window.port, 20, "127.0.0.1");
    const QStringList request{"<EVENT_STATUS>", "<idBatt= \"{X}\">", "<END_EVENT_STATUS>"};
    const auto overflow = [&] {
        int queued = 0;
        while (net.QueueToTime(request))
            ++queued;
        return queued;
    };
    EXPECT_EQ(overflow(), 400);
    for (int round = 0; round < 2; ++round) {
        config.port = port;
        LinkServer back(config);
        back.start();
        ASSERT_TRUE(WaitUntil([&] { return net.TimeLinkConnected(); }, 10000));
        back.stop();
        ASSERT_TRUE(WaitUntil([&] { return !net.TimeLinkConnected(); }));
        EXPECT_GT(overflow(), 0);
    }
    EXPECT_EQ(dataB.log().lines().join('\n').count("400 messages wait for it"), 1)
        << dataB.log().lines().join('\n').toStdString();
    net.Stop();
}

} // namespace
