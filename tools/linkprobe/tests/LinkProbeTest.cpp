/*
 * Runs the linkprobe program as a child process and judges it from outside, by its exit code, its
 * two output streams and what reaches the other end of the link. One test has it log in to a
 * server living in the test, one starts it without a port, and one makes it the server for a raw
 * peer. In both link tests the port is chosen at run time, so the listening side must be up before
 * the other can be told where to connect.
 */
#include "Common/link/LinkServer.h"
#include "Common/link/tests/LinkTestPeer.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace kvl;
using namespace kvl::test;

TEST(LinkProbe, LogsInSendsAndPrintsWhatArrives) {
    LinkServerConfig config = LinkServerConfig::timing();
    config.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free one; serverPort() gives the real number after start().
    config.port = 0;
    config.commands = {{"EVENT_STATUS", 13}, {"NEW_NAME", 17}};
    LinkServer server(config);
    Recorder window([](const WindowMessage& m) { return m.wParam == 13 || m.wParam == 17; });
    server.setNotifyPort(&window.port);
    server.start();

    QProcess probe;
    // The doubled backslash hands the probe the two characters \n, which it turns into line
    // breaks. The login reply does not count towards --count 1, so the broadcast below ends the
    // run.
    probe.start(LINKPROBE_PATH,
                {"--port", QString::number(server.serverPort()), "--kind", "SAPP", "--send",
                 "<EVENT_STATUS>\\n<idBatt= \"{H}\">\\n<END_EVENT_STATUS>", "--stdin", "--count",
                 "1", "--timeout-ms", "20000"});
    ASSERT_TRUE(probe.waitForStarted());
    // The first line opens no message, so the probe must skip it.
    probe.write("noise\n<NEW_NAME>\n<idNome= \"7\">\n<END_NEW_NAME>\n");
    ASSERT_TRUE(
        WaitUntil([&] { return window.got.size() == 3; })); // connect notice and two commands
    // The --send text comes first because the probe queues it before it starts reading standard
    // input.
    EXPECT_EQ(window.got[1].wParam, 13u);
    EXPECT_EQ(window.got[1].body, QStringList{"<idBatt= \"{H}\">"});
    EXPECT_EQ(window.got[2].body, QStringList{"<idNome= \"7\">"});
    EXPECT_EQ(server.peers().value(0).kind, "SAPP");

    server.broadcast(QStringList{"<FINE_GARA>", "<END_FINE_GARA>"});
    ASSERT_TRUE(WaitUntil([&] { return probe.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(probe.exitCode(), 0);
    // An exact comparison works because notices go to standard error and only messages to standard
    // output.
    EXPECT_EQ(probe.readAllStandardOutput(), "<FINE_GARA>\n<END_FINE_GARA>\n");
    EXPECT_TRUE(probe.readAllStandardError().contains("# login reply 0 OK"));
}

TEST(LinkProbe, RefusesMissingArguments) {
    QProcess probe;
    // Without --port the number fails to parse, and the probe exits with 2 before connecting.
    probe.start(LINKPROBE_PATH, {"--kind", "SAPP"});
    ASSERT_TRUE(probe.waitForFinished());
    EXPECT_EQ(probe.exitCode(), 2);
}

TEST(LinkProbe, StandsInForTheTimingServer) {
    QProcess probe;
    probe.start(LINKPROBE_PATH, {"--serve", "0", "--stdin", "--count", "1", "--send",
                                 "<RACE_DATAJS>\\n{}\\n<END_RACE_DATAJS>"});
    ASSERT_TRUE(probe.waitForStarted());
    QString said;
    // Waits for the line's end too, since the output may arrive in pieces and a port number cut
    // short would still parse.
    ASSERT_TRUE(WaitUntil([&] {
        said += QString::fromUtf8(probe.readAllStandardError());
        return said.contains("serving on port ") && said.endsWith('\n');
    }));
    const quint16 port = quint16(said.section("serving on port ", 1).trimmed().toUInt());
    ASSERT_NE(port, 0);

    RawPeer relay;
    ASSERT_TRUE(relay.connectTo(port));
    ASSERT_EQ(relay.loginAndWait("SAPP"), 0);
    ASSERT_TRUE(relay.waitMessages(2)); // the login reply and what --send gave
    EXPECT_EQ(relay.messages[1].name, "RACE_DATAJS");
    probe.write("<FINE_GARA>\n<END_FINE_GARA>\n");
    ASSERT_TRUE(relay.waitMessages(3));
    EXPECT_EQ(relay.messages[2].name, "FINE_GARA");

    // What the timing program takes from the relay is printed; the rest is not.
    relay.send(EncodeLinkLines({"<STATE_CHANGE>", "<END_STATE_CHANGE>"}));
    // The message before this one is neither printed nor counted, so this one alone fills --count
    // 1 and ends the probe.
    relay.send(EncodeLinkLines({"<EVENT_STATUS>", "<idBatt= \"{H}\">", "<END_EVENT_STATUS>"}));
    ASSERT_TRUE(WaitUntil([&] { return probe.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput(),
              "<EVENT_STATUS>\n<idBatt= \"{H}\">\n<END_EVENT_STATUS>\n");
}
