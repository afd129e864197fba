// KVLWeb as a process (offscreen, own KORVALIN_HOME, free ports): with racestream as its relay and
// kvldb serving the race database, and against a relay stand-in that refuses the login, writes
// garbage and vanishes.

#include "Common/settings/Registry.h"
#include "Common/testmain/TestProcess.h"
#include "Common/util/ProgramLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using kvl::test::TestProcess;
using kvl::test::WaitUntil;

namespace {

// Returns empty text while the file cannot be opened, so callers can poll it before the program
// has written its first line.
QString webLog() {
    QFile f(kvl::ProgramLog(kvl::ProgramLogFormat::publisher()).LogFileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Output can arrive in pieces, so the port is read only when the line end behind it is there;
// otherwise "40" could be taken from a line that goes on to "40123". Returns 0 when the wait fails
// or the text is no number.
quint16 portAfter(TestProcess& p, const QString& text) {
    if (!p.waitOut(text) || !WaitUntil([&] {
            p.pump();
            return p.out.section(text, 1).contains('\n');
        }))
        return 0;
    return quint16(p.out.section(text, 1).section('\n', 0, 0).trimmed().toUInt());
}

// Every copy gets the relay's port on the command line. The tests then follow the program through
// the lines it prints for each link and feed event.
void startWeb(TestProcess& web, quint16 linkPort) {
    web.process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    web.start(KVLWEB_PATH, {"--link-port", QString::number(linkPort), "--print-feed"});
}

TEST(WebProcess, FollowsARaceFromTheRelayWithTheDatabaseServed) {
    QProcess create;
    create.start(KVLDB_PATH, {"create"});
    // The database has to be complete before a second kvldb can serve it, so the create run is
    // waited for and its exit code checked.
    ASSERT_TRUE(create.waitForFinished(60000));
    ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();
    TestProcess db;
    db.start(KVLDB_PATH, {"serve", "127.0.0.1:0"});
    const quint16 dbPort = portAfter(db, " port ");
    ASSERT_NE(dbPort, 0) << db.err.toStdString();
    // Must be written before KVLWeb starts, as this is where it finds the database. The port is
    // known only now because the server was started on port 0 and the system picked a free one.
    kvl::Registry("Web").writeString("addrServer", QString("127.0.0.1:%1").arg(dbPort));

    TestProcess relay;
    relay.start(RACESTREAM_PATH, {"--serve", "0", "--wait", "1", "--speed", "20"});
    const quint16 linkPort = portAfter(relay, "serving on port ");
    ASSERT_NE(linkPort, 0) << relay.err.toStdString();

    TestProcess web;
    startWeb(web, linkPort);
    ASSERT_TRUE(web.waitOut("KVLWeb database connected"))
        << web.out.toStdString() << web.err.toStdString();
    // Code 21 is the link coming up. The feeds follow once the race runs: 11 for race data, 12 for
    // laps.
    ASSERT_TRUE(web.waitOut("KVLWeb link 21 -1"));
    ASSERT_TRUE(web.waitOut("KVLWeb feed 11"));
    ASSERT_TRUE(web.waitOut("KVLWeb feed 12"));
    EXPECT_TRUE(webLog().contains(" : Starting..."));
    EXPECT_FALSE(web.out.contains("link 27 1")) << "racestream accepts the login";

    // The first copy is still running here, and that is what makes the second one refuse to start.
    TestProcess second;
    startWeb(second, linkPort);
    // The refusal goes to the terminal, then to a box that waits for its OK.
    ASSERT_TRUE(second.waitErr("KVLWeb: ")) << "a second KVLWeb is refused";
    second.end();
    EXPECT_FALSE(second.out.contains("database")) << "the refused copy opened nothing";

    EXPECT_EQ(web.end(), 0) << "SIGTERM closes without a question";
    relay.end();
    db.end();
}

// A relay stand-in under the test's control: one connection at a time.
class RawRelay {
public:
    RawRelay() {
        server.listen(QHostAddress::LocalHost, 0);
        // A new connection replaces the previous socket, which the unique_ptr deletes. The counter
        // lets a test tell a reconnect from the first connection.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer.reset(server.nextPendingConnection());
            ++connections;
        });
    }
    // Needs a connected peer, so the test waits for one before the first call. The flush sends the
    // bytes at once instead of leaving them to a later run of the event loop.
    void write(const QByteArray& bytes) {
        peer->write(bytes);
        peer->flush();
    }
    QTcpServer server;
    // Declared after the server, so it is deleted first. The socket is a child of the server,
    // which would otherwise delete it and leave this pointer to delete it again.
    std::unique_ptr<QTcpSocket> peer;
    int connections = 0;
};

TEST(WebProcess, RefusedLoginGarbageAndAVanishingRelayWithoutADatabase) {
    // Port 1 on this machine is expected to have no server, so the connection is refused and
    // KVLWeb must carry on without a database.
    kvl::Registry("Web").writeString("addrServer", "127.0.0.1:1");
    RawRelay relay;
    TestProcess web;
    startWeb(web, relay.server.serverPort());
    ASSERT_TRUE(web.waitOut("KVLWeb database not connected")) << web.err.toStdString();
    ASSERT_TRUE(web.waitOut("KVLWeb link 21 -1"));
    ASSERT_TRUE(WaitUntil([&] { return relay.peer != nullptr; }));

    // A whole message is the opening tag, the body and the closing tag, each on its own line, with
    // the byte 3 behind them.
    relay.write("<CLIENT_LOGIN>\r\n<RO=101,\"LOGIN ERRATO\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
    ASSERT_TRUE(web.waitOut("KVLWeb link 27 101"));
    ASSERT_TRUE(
        WaitUntil([&] { return webLog().contains("[001]: KVLTime login error! LOGIN ERRATO"); }));

    // The length is given because the data begins with a zero byte; read as a plain C string it
    // would be empty.
    relay.write(QByteArray("\x00\xff\x03<NEW_LAPJS>\r\n{\x03", 16));
    relay.write(QByteArray(3 * 1024 * 1024, 'x')); // an endless line, then its end
    // The leading byte 3 ends the endless line. The good message behind it must still be decoded,
    // which shows that garbage does not put the reader out of step for good.
    relay.write(
        "\x03<NEW_LAPJS>\r\n{\"drivers\":[{\"drv\":1,\"id\":5}]}\r\n<END_NEW_LAPJS>\r\n\x03");
    ASSERT_TRUE(web.waitOut("KVLWeb feed 12", 30000)) << web.out.toStdString();

    relay.peer->close();
    ASSERT_TRUE(web.waitOut("KVLWeb link 22 -1"));
    // The publisher comes back by itself once the relay is there again.
    ASSERT_TRUE(WaitUntil([&] { return relay.connections == 2; }, 20000));
    EXPECT_EQ(web.end(), 0);
}

} // namespace
