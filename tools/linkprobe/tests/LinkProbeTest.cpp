#include "Common/link/LinkServer.h"
#include "Common/link/tests/LinkTestPeer.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace kvl;
using namespace kvl::test;

TEST(LinkProbe, LogsInSendsAndPrintsWhatArrives) {
    LinkServerConfig config = LinkServerConfig::timing();
    config.address = QHostAddress::LocalHost;
    config.port = 0;
    config.commands = {{"EVENT_STATUS", 13}, {"NEW_NAME", 17}};
    LinkServer server(config);
    Recorder window([](const WindowMessage& m) { return m.wParam == 13 || m.wParam == 17; });
    server.setNotifyPort(&window.port);
    server.start();

    QProcess probe;
    probe.start(LINKPROBE_PATH,
                {"--port", QString::number(server.serverPort()), "--kind", "SAPP", "--send",
                 "<EVENT_STATUS>\\n<idBatt= \"{H}\">\\n<END_EVENT_STATUS>", "--stdin", "--count",
                 "1", "--timeout-ms", "20000"});
    ASSERT_TRUE(probe.waitForStarted());
    probe.write("noise\n<NEW_NAME>\n<idNome= \"7\">\n<END_NEW_NAME>\n");
    ASSERT_TRUE(
        waitUntil([&] { return window.got.size() == 3; })); // connect notice and two commands
    EXPECT_EQ(window.got[1].wParam, 13u);
    EXPECT_EQ(window.got[1].body, QStringList{"<idBatt= \"{H}\">"});
    EXPECT_EQ(window.got[2].body, QStringList{"<idNome= \"7\">"});
    EXPECT_EQ(server.peers().value(0).kind, "SAPP");

    server.broadcast(QStringList{"<FINE_GARA>", "<END_FINE_GARA>"});
    ASSERT_TRUE(waitUntil([&] { return probe.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput(), "<FINE_GARA>\n<END_FINE_GARA>\n");
    EXPECT_TRUE(probe.readAllStandardError().contains("# login reply 0 OK"));
}

TEST(LinkProbe, RefusesMissingArguments) {
    QProcess probe;
    probe.start(LINKPROBE_PATH, {"--kind", "SAPP"});
    ASSERT_TRUE(probe.waitForFinished());
    EXPECT_EQ(probe.exitCode(), 2);
}
