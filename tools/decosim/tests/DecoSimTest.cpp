// The simulator's scripts, and the simulator against the decoder library it stands in for.

#include "tools/decosim/DecoSim.h"

#include "Decoders/TDecoder.h"
#include "Decoders/tests/DecoderTestKit.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace kvl::decosim;
using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

// The first text has a comment line, an empty line and two passings at the same time, all of which
// are allowed. It leaves three passings, and the index counts those and not the lines.
TEST(DecoSimScript, ParsesAndRejectsLines) {
    QString error;
    const auto ok =
        ParseScript("# warm-up\n0 11\n1500 12 30\n\n1500 13 30 80 # same time\n", &error);
    ASSERT_TRUE(ok) << error.toStdString();
    ASSERT_EQ(ok->size(), 3u);
    EXPECT_EQ((*ok)[1].atMs, 1500);
    EXPECT_EQ((*ok)[1].hits, 30);
    EXPECT_EQ((*ok)[2].strength, 80);

    // In turn: a missing transponder, a time that is no number, a negative transponder, a time
    // earlier than the one before, and a field too many. Lines count from 1, and the reason
    // follows the place.
    struct Bad {
        const char* text;
        const char* where;
    } bad[] = {{"100\n", "line 1"},
               {"0 1\nabc 2\n", "line 2"},
               {"0 -4\n", "line 1"},
               {"500 1\n400 2\n", "line 2"},
               {"0 1 2 3 4\n", "line 1"}};
    for (const auto& b : bad) {
        EXPECT_FALSE(ParseScript(b.text, &error)) << b.text;
        EXPECT_TRUE(error.startsWith(b.where)) << error.toStdString();
    }
    EXPECT_FALSE(DemoScript().empty());
}

TEST(DecoSimScript, TwoDigitReceiversRefuseWhatTheirFramesCannotCarry) {
    // Transponder 100 would go out as code "00", which the console reads as a clock frame.
    const std::vector<ScriptPassing> wide{{0, 7, 20, 100}, {10, 100, 20, 100}};
    const std::vector<ScriptPassing> manyHits{{0, 7, 120, 100}};
    QString error;
    EXPECT_FALSE(ScriptFits(Family::Amb20, wide, &error));
    // Passings count from 1 in the message, so the second entry is "passing 2" although its index
    // is 1.
    EXPECT_TRUE(error.startsWith("passing 2")) << error.toStdString();
    EXPECT_FALSE(ScriptFits(Family::Compatible, wide, &error));
    EXPECT_FALSE(ScriptFits(Family::Amb20, manyHits, &error));
    EXPECT_TRUE(ScriptFits(Family::Compatible, manyHits, &error)); // sends no hits
    EXPECT_TRUE(ScriptFits(Family::P3, wide, &error));
    for (Family f : {Family::Amb20, Family::Compatible, Family::P3})
        EXPECT_TRUE(ScriptFits(f, DemoScript(), &error));
}

TEST(DecoSim, Amb20FramesReachTheLibraryOverAPseudoTerminal) {
    Pty pty(5);
    ASSERT_TRUE(pty.Ok());
    Recorder owner;
    // This receiver only talks and answers no query, so a clock frame is already in the line when
    // TDecoder opens it.
    pty.Write("@00000000\r\n");
    TDecoder deco(&owner.port, {}, 5, dtAmb20, 1);
    Simulator sim(Family::Amb20);
    const quint64 at = (13ull * 3600 + 5 * 60 + 9) * 1000000 + 250000; // 13:05:09.25
    // Passing() is called without ScriptFits(), so the 123 that a script could not use here
    // reaches the frame and is cut to its last two digits.
    pty.Write(sim.Passing({0, 123, 17, 0}, at) + sim.Heartbeat(at));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    ASSERT_TRUE(owner.WaitFor(dkClock, 1));
    const TDatiDecoder p = owner.Of(dkPassing)[0];
    EXPECT_EQ(p.transp, 23); // the receiver's code has two digits
    EXPECT_EQ(p.hits, 17);
    // The quarter second comes through as well: the passing carries more than the whole seconds of
    // the clock frame.
    EXPECT_EQ(p.usRx, at);
}

TEST(DecoSim, P3SimulatorServesTheLibraryOverTcp) {
    FakeTicks ticks;
    Simulator sim(Family::P3);
    // Microseconds since 1970, as P3 counts. The answers use this fixed value, so StartTiming()
    // must return exactly it.
    const quint64 start = 1700000000000000ull;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* client = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        client = server.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead,
                         [&] { client->write(sim.Answer(client->readAll(), start)); });
    });

    Recorder owner;
    TDecoder deco(&owner.port, QStringLiteral("127.0.0.1:%1").arg(server.serverPort()), 0, dtP3, 1);
    ASSERT_TRUE(deco.IsReady());
    EXPECT_TRUE(deco.DescriptionText().contains("decosim"));
    EXPECT_EQ(deco.StartTiming(), static_cast<int64_t>(start));
    // 83456000 us is 1 min 23.456 s after the start, checked below in its parts.
    client->write(sim.Passing({0, 4711, 9, 77}, start + 83456000) + sim.Heartbeat(start));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
    const TDatiDecoder p = owner.Of(dkPassing)[0];
    EXPECT_EQ(p.transp, 4711);
    EXPECT_EQ(p.minute, 1);
    EXPECT_EQ(p.second, 23);
    EXPECT_EQ(p.milli, 456);
    EXPECT_EQ(p.progDeco, 1);
    EXPECT_EQ(owner.Of(dkStatus)[0].noise, 20);

    // The decoder keeps what it sent and sends it again on request.
    deco.StopTiming();
    deco.ResendPassings(1, 1, true, static_cast<int64_t>(start), nullptr);
    // One passing was there before, so two more must come: the repeated one at index 1 and an
    // entry marked as the answer to the request at index 2.
    ASSERT_TRUE(owner.WaitFor(dkPassing, 3));
    EXPECT_EQ(owner.Of(dkPassing)[1].transp, 4711);
    EXPECT_TRUE(owner.Of(dkPassing)[2].resendAnswer);
}
