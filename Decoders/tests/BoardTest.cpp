// The output/input board's definition, programme and signals without a board, and the frames
// of its framed protocol. The board thread against a simulated board: tools/boardsim/tests.

#include "Decoders/BoardFrameReader.h"
#include "Decoders/TThIO.h"

#include <gtest/gtest.h>

using namespace kvl::decoders;

namespace {

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

TEST(BoardDefinition, ReadsInAndOutTagsLineByLine) {
    struct Case {
        const char* text;
        BoardDefinition want;
    } cases[] = {
        {"in=16,4\nout=100,12", {16, 4, 100, 12}},
        {"OUT=0,20", {0, 8, 0, 16}},           // at most 16 outputs
        {"In = 2, 12\r\n", {2, 8, 0, 16}},     // at most 8 inputs
        {"in=x,y", {0, 8, 0, 16}},             // unreadable: the defaults
        {"in=5\nout=3,4", {0, 8, 3, 4}},       // a tag with one value ends its line
        {"lamp=1,2\nout=-3,-4", {0, 8, 0, 0}}, // other tags ignored; no negatives
        {"", {0, 8, 0, 16}},
    };
    for (const Case& c : cases) {
        const BoardDefinition d = ParseBoardDefinition(c.text);
        EXPECT_EQ(d.inStart, c.want.inStart) << c.text;
        EXPECT_EQ(d.inCount, c.want.inCount) << c.text;
        EXPECT_EQ(d.outStart, c.want.outStart) << c.text;
        EXPECT_EQ(d.outCount, c.want.outCount) << c.text;
    }
}

TEST(BoardProgramme, ReadsCommandSecondsAndConditions) {
    const OutputProgramme p = ParseOutputProgramme("5_10_1_0", 3);
    EXPECT_EQ(p.command, 5);
    EXPECT_EQ(p.durationMs, 10000u);
    EXPECT_EQ(p.condition1, 1);
    EXPECT_EQ(p.condition2, 0);
    const OutputProgramme missing = ParseOutputProgramme("", 12);
    EXPECT_EQ(missing.command, 12); // output n shows signal n
    EXPECT_EQ(missing.durationMs, 0u);
    const OutputProgramme odd = ParseOutputProgramme("7_-3_x", 1);
    EXPECT_EQ(odd.command, 7);
    EXPECT_EQ(odd.durationMs, 0u);
    EXPECT_EQ(odd.condition1, 0);
}

TEST(TThIO, SignalsWithoutABoardAreKeptAndAnnounced) {
    std::vector<uint32_t> told;
    QStringList prog;
    prog << "1_0_0_0"
         << "2_0_0_0"
         << "5_10_1_0";
    TThIO io({}, {}, 0, 0, prog, "pw", [&](uint32_t m) { told.push_back(m); });
    EXPECT_FALSE(io.IsConnected());
    EXPECT_EQ(io.Programme(4).command, 4); // texts not given take the default

    io.SetOutputs(0x0100, 0x0100);
    EXPECT_EQ(io.OutputMask(), 0x0100);
    EXPECT_EQ(told, std::vector<uint32_t>{0x0100});
    io.SetOutputs(0xFFFF, 0x0100); // unselected signals stay as they are; nothing changed
    io.SetOutput(9, 1);
    io.SetOutput(17, 1);
    io.SetOutput(0, 1);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(io.OutputMask(), 0x0100);

    io.SetOutput(2, 2); // blinking counts as on
    EXPECT_EQ(io.OutputMask(), 0x0102);
    io.FireEvent(2); // no output waits for event 2
    io.FireEvent(0); // "no condition" is no event
    EXPECT_EQ(told.size(), 2u);
    io.FireEvent(1);
    EXPECT_EQ(told.size(), 3u);
    io.FireEvent(1); // already pulsing
    EXPECT_EQ(told.size(), 3u);

    io.SetOutputs(0, 0xFFFF);
    EXPECT_EQ(io.OutputMask(), 0);
    EXPECT_EQ(told.back(), 0u);
    for (int n : {0, 1, 8, 9})
        EXPECT_EQ(io.GetInput(n), 0);
}

TEST(BoardFrames, OutputAndInputFrames) {
    bool states[16] = {};
    states[8] = true; // output 9
    const QByteArray data = PackOutputs(states, 16);
    EXPECT_EQ(data, Hex("00 01"));
    EXPECT_EQ(BoardOutputFrame(data), Hex("55 AA 00 04 00 0B 00 01 10"));
    states[0] = states[11] = true;
    EXPECT_EQ(PackOutputs(states, 12), Hex("01 09")); // outputs 9-12 in the low bits
    EXPECT_EQ(BoardInputFrame(0x05), Hex("AA 55 00 03 00 94 05 9C"));
}

TEST(BoardFrames, ReaderFindsFramesWhereverTheReadsCut) {
    const QByteArray in = BoardInputFrame(0x81);
    const QByteArray other = Hex("AA 55 00 02 00 40 42");
    const QByteArray tooLong = Hex("AA 55 0B B8"); // announces 3005 bytes: noise
    const QByteArray stream = Hex("00 AA 13") + in + tooLong + other + Hex("AA") + in;
    for (int step : {1, 3, 100}) {
        BoardFrameReader reader;
        std::vector<QByteArray> got;
        for (qsizetype i = 0; i < stream.size(); i += step)
            for (auto& f : reader.Feed(stream.mid(i, step)))
                got.push_back(f);
        ASSERT_EQ(got.size(), 3u) << step;
        EXPECT_EQ(got[0], in);
        EXPECT_EQ(got[1], other);
        EXPECT_EQ(got[2], in);
        EXPECT_EQ(reader.Pending(), 0);
    }
    BoardFrameReader reader; // half a frame waits for its rest
    EXPECT_TRUE(reader.Feed(in.left(6)).empty());
    EXPECT_EQ(reader.Feed(in.mid(6)).size(), 1u);
}
