#include "ServerApp/core/TDataNet.h"
#include "ServerApp/core/TDataB.h"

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

} // namespace
