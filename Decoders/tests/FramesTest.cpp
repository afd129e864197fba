// CRC and the "@" frames of the AMB 20 and compatible receivers.

#include "Decoders/AtFrames.h"
#include "Decoders/Crc16.h"

#include <gtest/gtest.h>

using namespace kvl::decoders;

// Runs literal byte strings through the checksum, the two-character field reader, the frame
// decoders and the stream splitter. The work has two layers: AtFrameReader cuts a byte stream into
// frames that start with an at sign and end in CR LF, and DecodeAmb20 and DecodeCompatible take
// one such frame without its line end. Both layers report damage explicitly, as an item with an
// empty frame or as an empty optional, so that it cannot be mistaken for a real value of 0.
TEST(Crc16, KnownValues) {
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>("abc"), 3), 0xD278);
    EXPECT_EQ(Crc16Text("abc"), 0xD278);
    // With length 0 the result is the start value of the CRC, and the null pointer is not read.
    EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
    // Text bytes from 0x80 are widened as signed chars, so they differ from the byte CRC.
    const char high[] = "\xE9";
    EXPECT_NE(Crc16Text(high), Crc16(reinterpret_cast<const uint8_t*>(high), 1));
}

// A field is exactly two characters: a leading blank or sign is accepted, but "1x" is refused
// although %d would read a 1 from it, and so is a field cut off by the end of the frame.
TEST(ReadField2, ReadsLikePercentDAndRefusesWhatIsNoNumber) {
    struct Case {
        const char* frame;
        int pos;
        std::optional<int> want;
    } cases[] = {
        {"@07", 1, 7},
        {"@ 7", 1, 7},
        {"@-3", 1, -3},
        {"@+4", 1, 4},
        {"@12345", 3, 34},
        {"@x1", 1, std::nullopt},
        {"@1x", 1, std::nullopt},
        {"@1", 1, std::nullopt},
        {"@", 1, std::nullopt},
        {"@ -", 1, std::nullopt},
        {"@  ", 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadField2(c.frame, c.pos), c.want) << c.frame << " at " << c.pos;
}

namespace {

std::vector<AtFrameReader::Item> Split(const QByteArray& bytes, bool finish = false) {
    AtFrameReader r;
    std::vector<AtFrameReader::Item> out;
    r.Feed(bytes.constData(), bytes.size(), out);
    if (finish)
        r.Finish(out);
    return out;
}

} // namespace

TEST(Amb20Frame, ClockAndPassing) {
    const Amb20Frame clock = *DecodeAmb20("@00120304567800");
    EXPECT_TRUE(clock.clock);
    EXPECT_EQ(clock.rec.hour, 12);
    EXPECT_EQ(clock.rec.minute, 3);
    EXPECT_EQ(clock.rec.second, 4);

    const Amb20Frame pass = *DecodeAmb20("@07120304567800");
    ASSERT_FALSE(pass.clock);
    EXPECT_EQ(pass.rec.transp, 7);
    EXPECT_EQ(pass.rec.milli, 560);
    EXPECT_EQ(pass.rec.hits, 78);
    // 12:03:04 is 43384 s after midnight and the field 56 counts hundredths, which gives 43384.56
    // s in microseconds.
    EXPECT_EQ(pass.rec.usRx, 43384560000ull);
    EXPECT_EQ(pass.rec.progDeco, -1);
    EXPECT_EQ(pass.rec.strength, -1);

    // The hour is not checked against 24; only unreadable fields make a frame damaged.
    EXPECT_EQ(DecodeAmb20("@07250000000100")->rec.hour, 25);
    // A negative transponder marks a clock just as 00 does, and a clock frame may end after the
    // seconds.
    EXPECT_TRUE(DecodeAmb20("@-1120304")->clock);

    // Line noise is a damaged frame, never a passing or a clock at 0.
    const QByteArray control = QByteArray("@07\x01\xff") + "0304567800";
    for (const QByteArray& damaged :
         {QByteArray("@7"), QByteArray("@07"), control, QByteArray("@07120304 5x8"),
          QByteArray("@0712030456"), QByteArray("@00120x04"), QByteArray("@0012"),
          QByteArray("@ab120304567800")})
        EXPECT_FALSE(DecodeAmb20(damaged).has_value()) << damaged.toStdString();
}

TEST(AtFrameReader, KeepsGoodFramesAroundBadBytes) {
    const auto items = Split("xx@07120304567800\r\n" // garbage, then a frame
                             "@08120305000100\n"     // no CR: dropped
                             "@09120306000200\r\n"   // good
                             "noise\r\n"             // a line without at sign
                             "@10120307000300\r\n"); // good
    std::vector<QByteArray> frames;
    int rejects = 0;
    for (const auto& i : items) {
        if (i.frame.isEmpty())
            ++rejects;
        else
            frames.push_back(i.frame);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], "@07120304567800");
    EXPECT_EQ(frames[1], "@09120306000200");
    EXPECT_EQ(frames[2], "@10120307000300");
    // The three rejects are the leading "xx", the frame without CR and the line without an at
    // sign.
    EXPECT_EQ(rejects, 3);
}

TEST(AtFrameReader, FrameSplitAcrossFeedsAndOverlongFrame) {
    AtFrameReader r;
    std::vector<AtFrameReader::Item> out;
    const QByteArray frame = "@07120304567800\r\n";
    for (char c : frame)
        r.Feed(&c, 1, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].frame, "@07120304567800");

    out.clear();
    // Only the first and last items are checked, so the reader may report the overlong frame in
    // several pieces as long as it finds the next one.
    QByteArray longFrame = "@" + QByteArray(AtFrameReader::MaxFrame + 10, '1') + "\r\n@05\r\n";
    r.Feed(longFrame.constData(), longFrame.size(), out);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(out.front().frame.isEmpty());
    EXPECT_EQ(out.back().frame, "@05");
}

TEST(AtFrameReader, IncompleteFrameAtEndIsReported) {
    const auto items = Split("@0712", true);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].frame.isEmpty());
}

TEST(CompatibleFrame, TranspondersAndNonPassings) {
    EXPECT_EQ(DecodeCompatible("@42whatever"), 42);
    // Zero is a value here, distinct from the empty optional of a damaged frame.
    EXPECT_EQ(DecodeCompatible("@00"), 0);
    EXPECT_FALSE(DecodeCompatible("@ab")); // damaged
    EXPECT_FALSE(DecodeCompatible("@4"));
}
