// KVLServer as a process, on a database made by kvldb: the management program's station link
// logs in as MANAGER and linkprobe as a second client; imports run through the standard input
// (in place of the file dialog).

#include "Server/tests/ServerTestKit.h"

#include "Manager/net/TDataNet.h"

#include "Common/link/tests/LinkTestPeer.h"
#include "Common/testmain/TestProcess.h"
#include "Common/util/ProgramLog.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace kvl;
using namespace kvl::test;
using namespace kvlserver::test;

namespace {

using Process = kvl::test::TestProcess;

// The system picks the port, and the probe gives it up again on return. Nothing reserves the
// number for the caller.
quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The ProgramLog object serves only to work out the file name. A missing file gives an empty
// string, so a wait can poll before the server has logged anything.
QString serverLog() {
    QFile f(ProgramLog(ProgramLogFormat::stationServer()).LogFileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class ServerProcess : public ::testing::Test {
protected:
    // The database is made by the real tool in a process of its own, and its error output is shown
    // if it fails, since no test can run without it.
    void SetUp() override {
        QProcess kvldb;
        kvldb.start(KVLDB_PATH, {"create"});
        ASSERT_TRUE(kvldb.waitForFinished(60000));
        ASSERT_EQ(kvldb.exitCode(), 0) << kvldb.readAllStandardError().toStdString();
    }
    // Port 0 leaves the choice to the system, so the number in use has to be read from the
    // server's output: "KVLServer ports: notices 40123" sets noticePort to 40123.
    bool startServer(quint16 port = 0) {
        server.start(KVLSERVER_PATH, {"--notice-port", QString::number(port), "--stdin-actions"});
        if (!server.waitOut("KVLServer ports: notices ") || !server.waitOut("\n"))
            return false;
        noticePort =
            quint16(server.out.section("notices ", 1).section('\n', 0, 0).trimmed().toUInt());
        return true;
    }
    bool import(const QList<Passing>& rows, const QString& expect = "Import done!") {
        const QString file = WriteFile(dir.filePath("posto.txt"), PostoFile(rows).toUtf8());
        // The output keeps growing over the test, so a text from an earlier import is still in it.
        // Only a count above this one shows that the new import is done.
        const qsizetype before = server.out.count(expect);
        server.writeLine("import " + file);
        return WaitUntil(
            [&] {
                server.pump();
                return server.out.count(expect) > before;
            },
            30000);
    }

    QTemporaryDir dir;
    Process server;
    quint16 noticePort = 0;
};

// The manager's link posts several kinds of data under one code; a wParam of 2 is the one counted
// here.
bool isStationNotice(const WindowMessage& m) {
    return m.code == kvlmanager::WM_NET_DATA && m.wParam == 2;
}

int notices(const Recorder& window) {
    int n = 0;
    // The payload is left empty because the test above reads only the code and wParam.
    for (const Recorded& r : window.got)
        n += isStationNotice({r.code, r.wParam, r.lParam, {}}) ? 1 : 0;
    return n;
}

TEST_F(ServerProcess, AnImportTellsTheLoggedInManagerOnly) {
    ASSERT_TRUE(startServer());
    ASSERT_NE(noticePort, 0);

    Recorder managerWindow([](const WindowMessage&) { return false; });
    kvlmanager::TDataNet manager("MANAGER");
    // Nobody listens on the first port; the second one leads to the server under test.
    manager.setPorts(FreePort(), noticePort);
    manager.StartStationLink("127.0.0.1", &managerWindow.port);
    Process probe;
    probe.start(LINKPROBE_PATH, {"--port", QString::number(noticePort), "--kind", "MANAGER"});
    ASSERT_TRUE(probe.waitErr("# login reply 0 OK"));
    RawPeer silent, late;
    ASSERT_TRUE(silent.connectTo(noticePort));
    ASSERT_TRUE(late.connectTo(noticePort));
    // The login is shifted by half an hour, -1,800,000 ms, and is refused with code 101. The
    // connection stays open, so the test can check that it gets no notice.
    EXPECT_EQ(late.loginAndWait("MANAGER", -30 * 60 * 1000), 101);
    // The import must wait for this login, as a notice sent before it would not reach the manager.
    ASSERT_TRUE(WaitUntil([&] { return manager.stationLoggedIn(); }));

    ASSERT_TRUE(import({{"{P1}", 17, 3456}, {"{P2}", 0, 3456}}));
    ASSERT_TRUE(WaitUntil([&] { return notices(managerWindow) == 1; }));
    ASSERT_TRUE(probe.waitOut("<TAB_POSTO>\n<sect= 0>\n<prog= 0>\n<END_TAB_POSTO>\n"));

    // Garbage and a line that never ends harm nobody: the next import reaches the manager too.
    RawPeer garbage, endless;
    ASSERT_TRUE(garbage.connectTo(noticePort));
    // The length is given because the bytes contain a zero, at which a plain string would end.
    garbage.send(QByteArray("\x03\x03<END_X>\xff\xfe\x00junk\x03", 17));
    ASSERT_TRUE(endless.connectTo(noticePort));
    // 2,097,152 bytes without an end mark, left pending while the next import has to work.
    endless.send(QByteArray(2 * 1024 * 1024, 'A'));
    ASSERT_TRUE(import({{"{P3}", 18, 4444}}));
    ASSERT_TRUE(WaitUntil([&] { return notices(managerWindow) == 2; }));
    ASSERT_TRUE(WaitUntil([&] {
        probe.pump();
        return probe.out.count("<TAB_POSTO>") == 2;
    }));

    // A file that is not a passings file: the box, and no notice.
    server.writeLine("import " + WriteFile(dir.filePath("bad.txt"), "not a table"));
    ASSERT_TRUE(server.waitOut("KVLServer box: Error! "));

    // The raw bytes are searched, not the parsed messages, so even an incomplete notice would be
    // found.
    for (RawPeer* p : {&silent, &late, &garbage}) {
        p->pump();
        EXPECT_FALSE(p->raw.contains("TAB_POSTO"));
    }
    // One notice per import: a second one of the first would have come before the last.
    EXPECT_EQ(notices(managerWindow), 2);
    EXPECT_EQ(probe.out.count("<TAB_POSTO>"), 2);
    manager.StopStationLink();
    EXPECT_EQ(server.end(), 0);
    // 200 is the code of a failed server start, so its absence shows that the port was opened.
    EXPECT_FALSE(serverLog().contains("[200]"));
}

TEST_F(ServerProcess, APortInUseIsLoggedAndShownAndTheProgramRunsOn) {
    // Held for the whole test, so the server cannot get the port at any time.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    // startServer still succeeds: the ports line is printed even when the notice port could not be
    // opened.
    ASSERT_TRUE(startServer(taken.serverPort()));
    ASSERT_TRUE(server.waitErr("KVLServer: Init net server!"));
    // The log is written by another process, so it is read again until the line appears.
    ASSERT_TRUE(WaitUntil([] { return serverLog().contains("[200]: Init net server! "); }));
    // The exchange files work without the notices.
    ASSERT_TRUE(import({{"{P1}", 17, 3456}}));
    EXPECT_EQ(server.end(), 0);
}

} // namespace
