// The board thread against the simulated board: Modbus TCP and the framed protocol, the
// outputs programme on an injected clock, and the boardsim program itself.

#include "tools/boardsim/BoardSim.h"

#include "Decoders/TThIO.h"
#include "Decoders/tests/DecoderTestKit.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kvl::boardsim;
using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

namespace {

// Spaces go out first, so the expected frames can be written in byte groups.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A Modbus request without its transaction id.
QByteArray Body(const QByteArray& request) {
    // The client numbers its own requests, so comparing from the third byte on keeps the tests
    // free of that numbering.
    return request.mid(2);
}

// Picks the requests with one function code, which stands at offset 7 after transaction id (2),
// protocol (2), length (2) and unit (1). The order of arrival is kept, so back() is the newest
// request.
std::vector<QByteArray> OfFunction(const BoardSim& sim, int function) {
    std::vector<QByteArray> out;
    for (const QByteArray& r : sim.Requests())
        if (r.size() > 7 && static_cast<uint8_t>(r.at(7)) == function)
            out.push_back(r);
    return out;
}

// The default password equals that of Board, so a test that passes neither logs in.
Options Framed(const QString& password = "bexul") {
    Options o;
    o.framed = true;
    o.password = password;
    return o;
}

// Port 0 lets the system choose a free port, which the test then reads from board.Port(). A failed
// Listen is an EXPECT here because ASSERT cannot be used in a constructor; ok lets the test stop
// by itself.
struct Sim {
    explicit Sim(const Options& o, quint16 port = 0) : board(o) {
        QString error;
        ok = board.Listen(QHostAddress::LocalHost, port, &error);
        EXPECT_TRUE(ok) << error.toStdString();
    }
    BoardSim board;
    bool ok = false;
};

// The callback of io writes into told, so told must stay declared before io: members are destroyed
// in reverse order, and io must be gone before the vector is.
struct Board {
    Board(quint16 port, int protocol, const QString& define = {}, const QStringList& prog = {},
          const QString& password = "bexul")
        : io("127.0.0.1", define, port, protocol, prog, password,
             [this](uint32_t m) { told.push_back(m); }) {}
    std::vector<uint32_t> told;
    TThIO io;
};

} // namespace

// Input 2 is set before the client exists, so reading it as 1 means that a whole round of write
// and read has been answered and both requests can be indexed.
TEST(BoardModbus, WritesOutputsOnConnectionAndChangeAndPollsInputs) {
    Sim sim({});
    sim.board.SetInput(2, true);
    Board b(sim.board.Port(), bpModbus);
    ASSERT_TRUE(WaitUntil([&] { return b.io.GetInput(2) == 1; }));
    // The outputs first (the board may have restarted), then the inputs.
    ASSERT_GE(sim.board.Requests().size(), 2u);
    // Function 0F from address 0 for 0x10 outputs in 2 data bytes, all off. The length 9 counts
    // the bytes from the unit on.
    EXPECT_EQ(Body(sim.board.Requests()[0]), Hex("00 00 00 09 01 0F 00 00 00 10 02 00 00"));
    EXPECT_EQ(Body(sim.board.Requests()[1]), Hex("00 00 00 06 01 02 00 00 00 08"));

    b.io.SetOutput(9, 1);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Output(9); }));
    // Outputs count from 1 and the low byte goes first: output 9 is bit 8 of the mask, 0x0100, and
    // so bit 0 of the second data byte.
    EXPECT_EQ(Body(OfFunction(sim.board, 0x0F).back()),
              Hex("00 00 00 09 01 0F 00 00 00 10 02 00 01"));
    EXPECT_EQ(sim.board.Outputs(), 0x0100);
    // The callback came once, for the change; the all-off write on connection is not reported.
    EXPECT_EQ(b.told, std::vector<uint32_t>{0x0100});

    sim.board.SetInput(2, false);
    sim.board.SetInput(8, true);
    // Seeing both changes needs at least one more poll, which gives a needless write the chance to
    // show up in the count below.
    ASSERT_TRUE(WaitUntil([&] { return b.io.GetInput(8) == 1 && b.io.GetInput(2) == 0; }));
    EXPECT_EQ(OfFunction(sim.board, 0x0F).size(), 2u); // nothing changed, nothing written
    EXPECT_EQ(sim.board.Connections(), 1);
}

// Start and count of both definitions go into the requests: in=16,4 becomes 00 10 00 04 and
// out=100,12 becomes 00 64 00 0C.
TEST(BoardModbus, DefinitionShapesTheRequests) {
    {
        Sim sim({});
        Board b(sim.board.Port(), bpModbus, "in=16,4\nout=100,12");
        b.io.SetOutput(9, 1);
        b.io.SetOutput(12, 1);
        b.io.SetOutput(1, 1);
        // The three changes may go out in one write or several, so only the newest is compared.
        // Output 1 gives 01 in the first byte; outputs 9 and 12 are bits 0 and 3 of the second,
        // 09.
        ASSERT_TRUE(WaitUntil([&] {
            const auto w = OfFunction(sim.board, 0x0F);
            return !w.empty() && Body(w.back()) == Hex("00 00 00 09 01 0F 00 64 00 0C 02 01 09");
        }));
        ASSERT_TRUE(WaitUntil([&] { return !OfFunction(sim.board, 0x02).empty(); }));
        EXPECT_EQ(Body(OfFunction(sim.board, 0x02)[0]), Hex("00 00 00 06 01 02 00 10 00 04"));
        EXPECT_EQ(OfFunction(sim.board, 0x0F).back().size(), 15);
        // The simulated board has no output 100: its exception answers cost no connection.
        EXPECT_EQ(sim.board.Outputs(), 0);
        EXPECT_EQ(sim.board.Connections(), 1);
    }
    Sim sim({});
    // A count of 20 does not reach the wire: the request is the same 16 outputs from 0 as without
    // a definition.
    Board b(sim.board.Port(), bpModbus, "OUT=0,20");
    ASSERT_TRUE(WaitUntil([&] { return !OfFunction(sim.board, 0x0F).empty(); }));
    EXPECT_EQ(Body(OfFunction(sim.board, 0x0F)[0]), Hex("00 00 00 09 01 0F 00 00 00 10 02 00 00"));
}

TEST(BoardModbus, ExceptionAnswerChangesNothingAndIsNotRepeated) {
    Options refuse;
    refuse.refuseWrites = true;
    Sim sim(refuse);
    Board b(sim.board.Port(), bpModbus);
    // The first read follows the write made on connection, so the change below is sure to be a
    // second write.
    ASSERT_TRUE(WaitUntil([&] { return !OfFunction(sim.board, 0x02).empty(); }));
    b.io.SetOutput(9, 1);
    ASSERT_TRUE(WaitUntil([&] { return OfFunction(sim.board, 0x0F).size() == 2; }));
    // One more read after the refused write shows that polling went on; a repeated write would
    // have raised the count of 2 by then.
    const size_t reads = OfFunction(sim.board, 0x02).size();
    ASSERT_TRUE(WaitUntil([&] { return OfFunction(sim.board, 0x02).size() > reads; }));
    EXPECT_EQ(OfFunction(sim.board, 0x0F).size(), 2u);
    EXPECT_EQ(sim.board.Outputs(), 0);
    EXPECT_EQ(sim.board.Connections(), 1);
    EXPECT_TRUE(b.io.IsConnected());
}

// The Sim is held by pointer so that it can be destroyed and built again on the same port while
// the client lives on.
TEST(BoardModbus, RestartedBoardGetsTheOutputsAgain) {
    auto sim = std::make_unique<Sim>(Options{});
    const quint16 port = sim->board.Port();
    Board b(port, bpModbus);
    b.io.SetOutput(9, 1);
    b.io.SetOutput(2, 1);
    ASSERT_TRUE(WaitUntil([&] { return sim->board.Outputs() == 0x0102; }));
    sim.reset();
    // Waiting for the loss first makes the later IsConnected() speak of the new connection, not of
    // the old one.
    ASSERT_TRUE(WaitUntil([&] { return !b.io.IsConnected(); }));
    sim = std::make_unique<Sim>(Options{}, port);
    ASSERT_TRUE(sim->ok);
    // No SetOutput was called since the restart, so 0x0102 (outputs 9 and 2) can only come from
    // the client's own memory of them.
    ASSERT_TRUE(WaitUntil([&] { return sim->board.Outputs() == 0x0102; }));
    EXPECT_TRUE(b.io.IsConnected());
}

TEST(BoardFramed, LogsInOncePerConnectionAndKeepsTheBoardInStep) {
    QStringList messages;
    // A message handler is a plain function pointer, so the lambda cannot capture; it reaches the
    // local list through this static pointer.
    static QStringList* sink;
    sink = &messages;
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });

    Sim sim(Framed("s3cret-pw"));
    Board b(sim.board.Port(), bpFramed, {}, {}, "s3cret-pw");
    ASSERT_TRUE(WaitUntil([&] { return !sim.board.Requests().empty(); }));
    EXPECT_EQ(sim.board.Logins(), 1);
    // Logins are counted apart, so the first request is already the output frame. Its last byte is
    // the sum of those after 55 AA: 04 + 0B = 0F, and 10 once output 9 adds 01.
    EXPECT_EQ(sim.board.Requests()[0], Hex("55 AA 00 04 00 0B 00 00 0F"));

    b.io.SetOutput(9, 1);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Output(9); }));
    EXPECT_EQ(sim.board.Requests().back(), Hex("55 AA 00 04 00 0B 00 01 10"));
    sim.board.SetInput(3, true);
    ASSERT_TRUE(WaitUntil([&] { return b.io.GetInput(3) == 1; }));
    EXPECT_EQ(b.io.GetInput(1), 0);

    // The link drops: a new connection, a new login, the outputs written again.
    const size_t before = sim.board.Requests().size();
    sim.board.DropClients();
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Requests().size() > before; }));
    EXPECT_EQ(sim.board.Connections(), 2);
    EXPECT_EQ(sim.board.Logins(), 2);
    EXPECT_EQ(sim.board.Requests().back(), Hex("55 AA 00 04 00 0B 00 01 10"));

    qInstallMessageHandler(previous);
    EXPECT_FALSE(messages.isEmpty()); // the lost link was reported ...
    for (const QString& m : messages)
        EXPECT_FALSE(m.contains("s3cret")) << m.toStdString(); // ... the password never
}

TEST(BoardFramed, WrongPasswordNeverDrivesTheOutputs) {
    Sim sim(Framed("right"));
    Board b(sim.board.Port(), bpFramed, {}, {}, "wrong");
    b.io.SetOutput(1, 1);
    // A second connection means that the first attempt with the wrong password has run its course,
    // so the zeros below are not just read too early.
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Connections() >= 2; }));
    EXPECT_EQ(sim.board.Logins(), 0);
    EXPECT_EQ(sim.board.Outputs(), 0);
}

// Time for the programme moves only through ticks.Advance, while Settle waits in real time to let
// the board thread act on it.
TEST(BoardProgrammeOnTheClock, PulseHoldsTheOutputThenItFollowsItsSignal) {
    FakeTicks ticks;
    Sim sim(Framed());
    QStringList prog;
    // The place in the list is the output: the third entry drives output 3. Its 5 and 10 show
    // below as the signal followed and the length of the pulse in seconds.
    prog << ""
         << ""
         << "5_10_1_0";
    Board b(sim.board.Port(), bpFramed, {}, prog);
    ASSERT_TRUE(WaitUntil([&] { return !sim.board.Requests().empty(); }));

    b.io.SetOutput(5, 1);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Output(3) && sim.board.Output(5); }));
    b.io.SetOutput(5, 0);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Outputs() == 0; }));

    b.io.FireEvent(1); // on for 10 s whatever signal 5 is
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Outputs() == 0x0004; }));
    // The end is exact: after 10000 ms the pulse still holds, and one millisecond more ends it.
    ticks.Advance(10000);
    Settle(150);
    EXPECT_TRUE(sim.board.Output(3));
    ticks.Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Outputs() == 0; }));
    b.io.SetOutput(5, 1);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Outputs() == 0x0014; }));

    // A pulse that ends while its signal is on leaves the output on.
    b.io.FireEvent(1);
    Settle(100);
    // The mask is 0x0014 (outputs 3 and 5) before, during and after this pulse, so only a newer
    // frame tells that the board has heard from the client since the clock moved.
    const size_t frames = sim.board.Requests().size();
    ticks.Advance(10001);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Requests().size() > frames; }));
    Settle(100);
    EXPECT_EQ(sim.board.Outputs(), 0x0014);
}

TEST(BoardProgrammeOnTheClock, BlinkingIsOneSecondOffOneSecondOn) {
    FakeTicks ticks;
    Sim sim(Framed());
    Board b(sim.board.Port(), bpFramed);
    ASSERT_TRUE(WaitUntil([&] { return !sim.board.Requests().empty(); }));
    const size_t frames = sim.board.Requests().size();
    b.io.SetOutput(6, 2);
    // The mask tells what was asked for, not the blink phase: bit 5 is set although output 6
    // starts with its off second.
    EXPECT_EQ(b.io.OutputMask(), 0x20);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Requests().size() > frames; }));
    Settle(100);
    EXPECT_FALSE(sim.board.Output(6));
    ticks.Advance(999);
    Settle(100);
    EXPECT_FALSE(sim.board.Output(6));
    ticks.Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Output(6); }));
    ticks.Advance(1000);
    ASSERT_TRUE(WaitUntil([&] { return !sim.board.Output(6); }));
    // Two seconds after the start a blinking output would be off, so its coming on shows that the
    // steady value has taken over.
    b.io.SetOutput(6, 1); // steady again
    ASSERT_TRUE(WaitUntil([&] { return sim.board.Output(6); }));
    ticks.Advance(1000);
    Settle(100);
    EXPECT_TRUE(sim.board.Output(6));
}

TEST(BoardSimProgram, ServesPrintsAndTakesInputsFromStandardInput) {
    QProcess sim;
    sim.start(BOARDSIM_PATH, {"--port", "0"});
    ASSERT_TRUE(sim.waitForStarted());
    QByteArray out;
    // Each read empties the process buffer, so the text is gathered in out and a search also finds
    // what came in earlier pieces.
    auto lines = [&] {
        out += sim.readAllStandardOutput();
        return out;
    };
    ASSERT_TRUE(WaitUntil([&] { return lines().contains("listening on 127.0.0.1:"); }));
    const QByteArray first = out.left(out.indexOf('\n'));
    // The port is the text between the last colon and the next space. Text that is no number gives
    // 0, which the check below catches.
    const quint16 port =
        static_cast<quint16>(first.mid(first.lastIndexOf(':') + 1).split(' ').at(0).toUInt());
    ASSERT_NE(port, 0);

    Board b(port, bpModbus);
    // Input 2 is taken; input 9 lies beyond the eight inputs polled and must be refused on
    // standard error without ending the program.
    sim.write("in 2 1\nin 9 1\n");
    ASSERT_TRUE(WaitUntil([&] { return b.io.GetInput(2) == 1; }));
    b.io.SetOutput(9, 1);
    ASSERT_TRUE(WaitUntil([&] { return lines().contains("out 9 1"); }));
    // The leading space stands after the transaction id, which is left open, and the line end
    // makes sure that nothing follows the request.
    EXPECT_TRUE(out.contains(" 00 00 00 09 01 0F 00 00 00 10 02 00 01\n"));
    EXPECT_TRUE(out.contains(" 00 00 00 06 01 02 00 00 00 08\n"));
    EXPECT_TRUE(out.contains("in 2 1\n"));
    sim.kill();
    sim.waitForFinished();
    EXPECT_TRUE(sim.readAllStandardError().contains("not understood: in 9 1"));
}
