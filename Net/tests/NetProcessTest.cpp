// KVLNet as a process (offscreen, own KORVALIN_HOME, free ports): with racestream as its relay and
// kvldb serving the race database, and against a relay stand-in that refuses the login, splits,
// merges and breaks frames, vanishes and comes back.

#include "Common/link/LinkProtocol.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/TestProcess.h"

#include "ServedDatabase.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using kvl::test::portAfter;
using kvl::test::ServedDatabase;
using kvl::test::TestProcess;
using kvl::test::WaitUntil;

namespace {

void startBoard(TestProcess& board, quint16 relayPort, bool grid = true) {
    kvl::Registry net("Net");
    net.writeInteger("gridGaraRig", grid ? 10 : 0);
    net.writeInteger("gridGaraCol", 3);
    kvl::Registry gara("Net\\Gara");
    gara.writeInteger("colField_0", 2);
    gara.writeInteger("colField_1", 1);
    gara.writeInteger("colField_2", 3);
    // The environment is read at this call, so variables the test process has set for itself up to
    // now reach the board too.
    board.process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    board.start(KVLNET_PATH, {"--relay-port", QString::number(relayPort), "--print-board"});
}

// Builds well-formed messages with the link library's own encoder. Malformed ones are written out
// as raw bytes in the tests, since this path could not produce them.
QByteArray frame(const QString& name, const QStringList& body) {
    return kvl::EncodeLinkLines(kvl::LinkMessageLines(name, body));
}

TEST(NetProcess, FollowsARaceFromTheRelay) {
    // The database comes first because its start also writes addrServer, which must be in the
    // settings before the board is launched.
    ServedDatabase database;
    ASSERT_TRUE(database.start()) << database.db.err.toStdString();
    TestProcess relay;
    // Port 0 lets the system choose a free port. The number is known once racestream prints it, so
    // the board cannot be started before that line has been read.
    relay.start(RACESTREAM_PATH, {"--serve", "0", "--wait", "1", "--speed", "20"});
    const quint16 linkPort = portAfter(relay, "serving on port ");
    ASSERT_NE(linkPort, 0) << relay.err.toStdString();

    TestProcess board;
    startBoard(board, linkPort);
    ASSERT_TRUE(board.waitOut("KVLNet database connected")) << board.err.toStdString();
    // 65535 stands for a login that has been sent and not yet answered, 65280 for an accepted one.
    // The blank before the line end shows that no error text came with the state.
    ASSERT_TRUE(board.waitOut("KVLNet link 65535 \n")) << board.out.toStdString();
    ASSERT_TRUE(board.waitOut("KVLNet link 65280 \n"));
    ASSERT_TRUE(board.waitOut("KVLNet data 1 title "));
    ASSERT_TRUE(board.waitOut("KVLNet data 2 grid 1|", 60000)) << board.out.toStdString();
    // The dialog text carries no-break spaces, so the literal is decoded as UTF-8. With plain
    // blanks the search would never match. The title ahead of the bar is empty here.
    ASSERT_TRUE(board.waitOut(
        QString::fromUtf8(
            "KVLNet data 10 dialog |Warm-up\u00a0over:\u00a0cars\u00a0to\u00a0the\u00a0grid"),
        60000));
    ASSERT_TRUE(board.waitOut("KVLNet data 9 strip Welcome to the sprint final", 60000));
    EXPECT_EQ(board.end(), 0) << "SIGTERM closes the board";
    relay.end();
    database.db.end();
}

// A team race of 40 cars with pit stops: the picture page pages through the drivers six at a
// time (260 x 360 panels on the 800 x 730 page of the offscreen screen: 3 x 2), and the pit page
// comes up while a car is in the pit lane and goes when the lane is empty.
TEST(NetProcess, PagesOfATeamRace) {
    ServedDatabase database;
    ASSERT_TRUE(database.start()) << database.db.err.toStdString();
    TestProcess relay;
    relay.start(RACESTREAM_PATH, {"--serve", "0", "--wait", "1", "--endurance", "40", "--hours",
                                  "1", "--speed", "100"});
    const quint16 linkPort = portAfter(relay, "serving on port ");
    ASSERT_NE(linkPort, 0) << relay.err.toStdString();
    // startBoard writes grid keys alone, so these four page settings survive the call and are in
    // place when the board reads them.
    kvl::Registry net("Net");
    net.writeInteger("tipoGrafica", 0);
    net.writeString("gridGaraImgSize", "260 360");
    net.writeInteger("scrollTime", 1);
    net.writeInteger("pitGridOpt", 1);
    TestProcess board;
    startBoard(board, linkPort, false);
    // The line end is part of the expected text: without it a page listing 1 to 12 would match as
    // well, and a wrong page size would pass.
    ASSERT_TRUE(board.waitOut("KVLNet data 2 page Grafica shown 1,2,3,4,5,6\n", 60000))
        << board.out.toStdString() << board.err.toStdString();
    ASSERT_TRUE(board.waitOut("KVLNet scroll page Grafica shown 7,8,9,10,11,12\n", 60000))
        << board.out.right(3000).toStdString();
    // The \S asks for at least one driver after "shown ", so a pit page that comes up empty does
    // not count.
    const QRegularExpression pit(QStringLiteral("KVLNet data 6 page Pit shown \\S"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            board.pump();
            return board.out.contains(pit);
        },
        120000))
        << board.out.right(4000).toStdString();
    // The output keeps everything printed so far, so this offset stays valid while more text
    // arrives. It marks where the pit page first appeared.
    const qsizetype pitShown = board.out.indexOf(pit);
    ASSERT_TRUE(WaitUntil(
        [&] {
            board.pump();
            // The search starts at the pit page, because the same Grafica line may already have
            // been printed before it. A missing line gives -1 and keeps the wait going.
            return board.out.indexOf("KVLNet data 6 page Grafica", pitShown) > 0;
        },
        120000))
        << "the race page comes back when the lane is empty";
    EXPECT_EQ(board.end(), 0);
    relay.end();
    database.db.end();
}

// With `pistaRT` naming a stored track the board shows only the track page, with moving dots.
TEST(NetProcess, DotsRunAlongTheTrack) {
    ServedDatabase database;
    // The recursive query makes 600 points in a straight line from (1, 100) to (600, 100), with
    // the counter serving as both order number and x. The points belong to the track through the
    // same identifier in both tables.
    ASSERT_TRUE(database.start(
        {"INSERT INTO piste (idx, nome) VALUES ('{A1B2C3D4-0000-0000-0000-000000000001}', 'Ring')",
         "INSERT INTO pisteXY (idPista, prog, posX, posY) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
         "SELECT '{A1B2C3D4-0000-0000-0000-000000000001}', i, i, 100 FROM n"}))
        << database.db.err.toStdString();
    TestProcess relay;
    relay.start(RACESTREAM_PATH, {"--serve", "0", "--wait", "1", "--endurance", "12", "--hours",
                                  "1", "--speed", "20"});
    const quint16 linkPort = portAfter(relay, "serving on port ");
    ASSERT_NE(linkPort, 0) << relay.err.toStdString();
    // The name must equal the one inserted above, since it is how the setting refers to the stored
    // track.
    kvl::Registry("Net").writeString("pistaRT", "Ring");
    TestProcess board;
    startBoard(board, linkPort, false);
    ASSERT_TRUE(board.waitOut("KVLNet data 2 page Realtime shown ", 60000))
        << board.out.toStdString() << board.err.toStdString();
    ASSERT_TRUE(board.waitOut("KVLNet dots moved ", 120000)) << board.out.right(4000).toStdString();
    EXPECT_EQ(board.end(), 0);
    relay.end();
    database.db.end();
}

// A relay stand-in under the test's control: one connection at a time.
class RawRelay {
public:
    // Listens from construction, so the port can be read before any client exists. A new
    // connection replaces peer and deletes the previous socket, while received goes on collecting
    // across connections. The handlers capture this, so the object must stay where it was built.
    RawRelay() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer.reset(server.nextPendingConnection());
            QObject::connect(peer.get(), &QTcpSocket::readyRead,
                             [this] { received += peer->readAll(); });
            ++connections;
        });
    }
    // Needs a connected peer: before the first connection the pointer is null. Callers therefore
    // wait for a sign of the login first.
    void write(const QByteArray& bytes) {
        peer->write(bytes);
        // Hands the bytes to the system now rather than at the next turn of the event loop, so the
        // order of writes and waits in a test is the order on the wire.
        peer->flush();
    }
    QTcpServer server;
    // The server is also the parent of this socket. Being declared after the server, the pointer
    // is destroyed first and the socket leaves its parent before the server deletes its children.
    std::unique_ptr<QTcpSocket> peer;
    QByteArray received;
    int connections = 0;
};

// The board with its database served and a raw relay, started.
class BoardOnRawRelay : public ::testing::Test {
protected:
    // The relay already listens when this runs, so its port is valid. A failed assertion here
    // makes the test framework skip the test body.
    void SetUp() override {
        ASSERT_TRUE(database.start()) << database.db.err.toStdString();
        startBoard(board, relay.server.serverPort());
    }
    // Stops the database alone. The tests end the board themselves because they check its exit
    // code.
    void TearDown() override { database.db.end(); }
    // Code 0 accepts the login, while the refusal in the first test carries 101 and a text.
    void accept() { relay.write("<CLIENT_LOGIN>\r\n<RO=0,\"OK\">\r\n<END_CLIENT_LOGIN>\r\n\x03"); }
    ServedDatabase database;
    RawRelay relay;
    TestProcess board;
};

TEST_F(BoardOnRawRelay, LinkStatesFramesAndReconnection) {
    // The login may arrive in pieces, so the comparison waits for the closing \x03. The login
    // value itself is not compared, just what stands before and after it.
    ASSERT_TRUE(WaitUntil([&] { return relay.received.endsWith('\x03'); }));
    EXPECT_TRUE(
        relay.received.startsWith("<CLIENT_LOGIN>\r\n<client=\"NET\"><pcname=\"-\"><login="));
    EXPECT_TRUE(relay.received.endsWith(">\r\n<END_CLIENT_LOGIN>\x03"))
        << relay.received.toStdString();
    ASSERT_TRUE(board.waitOut("KVLNet link 65535 \n")) << board.err.toStdString();
    // A refusal does not end the connection: the acceptance that follows goes over the same socket
    // and is taken. That is also why the connection count is still 1 when the restart begins.
    relay.write("<CLIENT_LOGIN>\r\n<RO=101,\"LOGIN ERRATO\">\r\n<END_CLIENT_LOGIN>\r\n\x03");
    ASSERT_TRUE(board.waitOut("KVLNet link 255 LOGIN ERRATO"));
    accept();
    ASSERT_TRUE(board.waitOut("KVLNet link 65280 \n"));

    // The remaining time is in milliseconds: 5000 shows as 0:05 in the title.
    const QByteArray race = frame("RACE_DATAJS", {R"({"racedata":{"descriz":"Heat A",)"
                                                  R"("incorso":true,"tkresta":5000}})"});
    // Seven bytes end inside the opening tag, after "<RACE_D", so the board has to keep the
    // fragment until the rest comes.
    relay.write(race.left(7)); // split
    relay.write(race.mid(7) + frame("NEW_LAPJS", {R"({"drivers":[{"drv":"4","id":9,"ps":1,)"
                                                  R"("ng":" 31","na":"Rossi"}]})"})); // merged
    relay.write("<RACE_DATAJS>\r\n{}\r\n<END_NEW_LAPJS>\r\n\x03");                    // mismatched
    relay.write("<FINE_GARA>\r\n\x03");                                               // one line
    // The text holds angle brackets, quotes and something that looks like an image tag. It must
    // come out as plain characters, with blanks turned into no-break spaces.
    relay.write(frame("SHOW_MSG", {R"({"messaggio":{"titolo":"Info","durata":0,)"
                                   R"("testo":"a < b <img src=\"x.png\">","sender":"MANAGER"}})"}));
    ASSERT_TRUE(board.waitOut("KVLNet data 1 title Heat A | <SHAD>0:05</SHAD>"))
        << board.out.toStdString();
    ASSERT_TRUE(board.waitOut("KVLNet data 2 grid 1|31|Rossi"));
    ASSERT_TRUE(board.waitOut(QString::fromUtf8("KVLNet data 10 dialog Info|a\u00a0<\u00a0b\u00a0"
                                                "<img\u00a0src=\"x.png\">")));
    // The dialog awaited above comes from the last message sent, so both bad frames have already
    // been read when these two checks look for their absence.
    EXPECT_EQ(board.out.count("KVLNet data 1 "), 1) << "the mismatched frame is dropped";
    EXPECT_FALSE(board.out.contains("KVLNet data 3")) << "a one-line frame is dropped";

    // An endless frame is dropped up to its end; the next message counts again.
    for (int i = 0; i < 9; ++i)
        relay.write(QByteArray(1024 * 1024, 'x'));
    // Nine writes have sent 9 MiB without a \x03. This one ends that frame and brings a good
    // message in the same bytes, so dropping too much would lose Heat B.
    relay.write("\x03" + frame("RACE_DATAJS", {R"({"racedata":{"descriz":"Heat B"}})"}));
    ASSERT_TRUE(board.waitOut("KVLNet data 1 title Heat B", 30000));

    // The relay restarts on its port: the board logs in again once it is back.
    const quint16 port = relay.server.serverPort();
    // Closing the server stops new connections but leaves the open one alive, so the peer is
    // closed separately. In this order the board cannot reconnect in between. The port was read
    // earlier because a closed server reports 0.
    relay.server.close();
    relay.peer->close();
    ASSERT_TRUE(WaitUntil(
        [&] {
            board.pump();
            return board.out.contains("KVLNet link 0 \n");
        },
        30000));
    // The board got this port on its command line and knows no other, so the relay must come back
    // on the same one.
    ASSERT_TRUE(relay.server.listen(QHostAddress::LocalHost, port));
    ASSERT_TRUE(WaitUntil([&] { return relay.connections == 2; }, 30000));
    ASSERT_TRUE(WaitUntil([&] {
        board.pump();
        // The first of the two comes from the start of the test, so a count of 2 means exactly one
        // further login after the restart.
        return board.out.count("KVLNet link 65535 \n") == 2;
    }));
    EXPECT_EQ(board.end(), 0);
}

TEST_F(BoardOnRawRelay, StopsCleanlyWhileTheLinkWaitsForTheWindow) {
    ASSERT_TRUE(board.waitOut("KVLNet link 65535 \n")) << board.err.toStdString();
    accept();
    // All 2000 messages are collected first and sent in one write, so that many are still on their
    // way when the first grid line appears.
    QByteArray flood;
    for (int i = 0; i < 2000; ++i)
        flood +=
            frame("NEW_LAPJS",
                  {QStringLiteral(R"({"drivers":[{"drv":"%1","id":1,"ps":1}]})").arg(i % 500)});
    relay.write(flood);
    ASSERT_TRUE(board.waitOut("KVLNet data 2 "));
    // The single line awaited before shows that hand-overs had begun. Exit code 0 then means an
    // orderly end, not a hang that had to be killed.
    EXPECT_EQ(board.end(), 0) << "ended while hand-overs wait";
}

} // namespace
