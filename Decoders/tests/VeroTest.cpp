// Frames of the display radio, and the radio thread against a transmitter on a pseudo-terminal.

#include "DecoderTestKit.h"
#include "Decoders/TThVero.h"
#include "Decoders/VeroFrames.h"

#include <gtest/gtest.h>

using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

namespace {

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray FrameOf(const QString& text, vero::DisplaySettings* keep = nullptr) {
    vero::DisplaySettings settings;
    const auto f = vero::BuildFrame(text, 1, keep ? *keep : settings);
    return f ? f->bytes : QByteArray();
}

const QString kLap = "5;3;0.5000000000;2;1500;0.0000000000;0;0;0;0.0000000000;0.0000000000;0;";

// A lap text of `kLap` with field `n` (1-based) replaced.
QString LapWith(int n, const QString& value) {
    QStringList f = kLap.split(';');
    f[n - 1] = value;
    return f.join(';');
}

// The transmitter: reads the frames the radio writes and answers each with a line.
struct Transmitter {
    explicit Transmitter(Pty& p) : pty(p) {}
    void Pump() {
        for (auto& r : reader.Feed(pty.Read())) {
            frames.push_back(r.bytes);
            if (answer)
                pty.Write(r.bytes.at(3) == vero::ftSettings ? "OK0000000\r" : "OK00000000\r");
        }
    }
    bool WaitFrames(size_t n, int limitMs = 5000) {
        return WaitUntil(
            [&] {
                Pump();
                return frames.size() >= n;
            },
            limitMs);
    }
    Pty& pty;
    vero::FrameReader reader;
    std::vector<QByteArray> frames;
    bool answer = true;
};

} // namespace

TEST(VeroFrames, WholeFramesOfEachType) {
    EXPECT_EQ(FrameOf(vero::SettingsText(5, 1, 120, 10, 7, 1)),
              Hex("00 00 01 18 18 05 78 0A 0F FF 01 C6 0D"));
    EXPECT_EQ(FrameOf("6;-1;155;0;0;0;"), Hex("00 00 01 16 FF FF FE 9B 00 00 FF 04 AD 0D"));
    EXPECT_EQ(vero::LapInfoText(3, 0.5, 2, 1500, 0, 0, 0, 0, 0, 0, 0), kLap);
    EXPECT_EQ(FrameOf(kLap), Hex("00 00 01 15 00 00 03 0C 00 00 00 00 02 05 DC 01 FF F8 00 FF 00"
                                 "00 00 FF 00 00 00 04 FE 0D"));
    EXPECT_TRUE(FrameOf("7;1;2;").isEmpty());
    EXPECT_EQ(FrameOf("8;70;9;120;100;0;9;"), Hex("00 00 01 18 08 FE 78 FF 0F FF 03 A4 0D"));
}

TEST(VeroFrames, FieldsAreLimitedAndPlacedAsTheDisplaysRead) {
    struct Case {
        QString text;
        int at;
        const char* bytes;
    } cases[] = {
        {LapWith(5, "2500"), 13, "07 CF"},          // number B above 1999
        {LapWith(5, "65535"), 13, "FF FF"},         // "none" kept
        {LapWith(5, "-5"), 13, "00 00"},            // negative B
        {LapWith(5, "x"), 13, "FF FF"},             // unreadable: the default
        {LapWith(4, "230"), 12, "C7"},              // number A above 199
        {LapWith(4, "-1"), 12, "FF"},               // negative A
        {LapWith(8, "999"), 16, "1F 38"},           // number D
        {LapWith(8, "5000"), 16, "1F 38"},          // capped at 999
        {LapWith(9, "13"), 18, "05"},               // number E, low 3 bits
        {LapWith(10, "2.0"), 19, "08 00 00 00"},    // two days: a count
        {LapWith(10, "75.0"), 19, "EC 00 00 00"},   // at most 59
        {LapWith(11, "0.0"), 23, "FF 00 00 00"},    // no time
        {LapWith(7, "5"), 15, "14"},                // number C
        {LapWith(6, "0.0451388889"), 15, "14 FF"},  // time 2 of 1:05:00 has hours
        {LapWith(6, "0.0006944444"), 15, "05"},     // time 2 of one minute
        {LapWith(12, "1"), 7, "FE"},                // no time 1
        {"6;3;161;0;7;42;", 8, "2A 07"},            // value 2 only for 161 and 163
        {"6;3;163;0;7;100;", 8, "00"},              // ... and only 0-99
        {"6;3;100;0;7;42;", 8, "00"},               //
        {"6;3;161;0;7;42", 8, "00 07"},             // a last field without ";" is not read
        {"6;3;x;0;;0;", 7, "FA 00 FF"},             // default code and value 1
        {"8;0;1;120;10;7;1;", 5, "FE"},             // settings target 0: all displays
        {"8;5;4;121;10;0;0;", 4, "08 05 79 FF 0F"}, // mode, value and settings out of range
        {"8;5;2;120;10;3;6;", 4, "28 05 78 0A 33"}, // settings A and B
    };
    for (const Case& c : cases) {
        const QByteArray f = FrameOf(c.text);
        const QByteArray want = Hex(c.bytes);
        ASSERT_FALSE(f.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(f.mid(c.at, want.size()).toHex(' '), want.toHex(' ')) << c.text.toStdString();
        EXPECT_EQ(f.size(), vero::FrameLength(static_cast<uint8_t>(f.at(3))));
        const auto read = vero::FrameReader().Feed(f);
        ASSERT_EQ(read.size(), 1u) << c.text.toStdString();
        EXPECT_TRUE(read[0].sumOk);
    }
}

TEST(VeroFrames, TimesAreSplitRoundedToTheMillisecond) {
    // 1:02:03.4567 would lose its last millisecond if cut instead of rounded.
    const double t = 3723.4567 / 86400.0;
    EXPECT_EQ(FrameOf(LapWith(3, QString::number(t, 'f', 10))).mid(7, 5), Hex("01 02 03 01 C9"));
    EXPECT_EQ(vero::TimeField(t), Hex("09 03 01 C9"));
    // A breath before midnight stays in the day it belongs to.
    EXPECT_EQ(FrameOf(LapWith(3, "0.9999999999")).mid(7, 5), Hex("17 3B 3B 03 E7"));
    EXPECT_EQ(vero::TimeField(1.0), Hex("04 00 00 00"));
}

TEST(VeroFrames, ReaderSkipsNoiseAndFlagsBadSums) {
    const QByteArray flag = FrameOf("6;-1;155;0;0;0;");
    QByteArray bad = FrameOf(kLap);
    bad[12] = 9;
    vero::FrameReader reader;
    std::vector<vero::FrameReader::Read> got;
    const QByteArray stream = QByteArray("\r\x05\x00\x01", 4) + flag + bad + flag.left(5);
    for (char c : stream)
        for (auto& r : reader.Feed(QByteArray(1, c)))
            got.push_back(r);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].bytes, flag);
    EXPECT_TRUE(got[0].sumOk);
    EXPECT_FALSE(got[1].sumOk);
    for (auto& r : reader.Feed(flag.mid(5)))
        got.push_back(r);
    EXPECT_EQ(got.size(), 3u);
}

TEST(TThVero, QueueIsBoundedButTheTestLapAlwaysGoes) {
    TThVero radio(0, 3, 1); // no port: nothing drains the queue
    EXPECT_FALSE(radio.HasPort());
    EXPECT_FALSE(radio.QueueSettings(5, 1, 120, 10, 7, 1));
    for (int i = 0; i < TThVero::kQueueLimit; ++i)
        ASSERT_TRUE(i % 2 ? radio.QueueFlag(-1, 155, 0, 0, 0)
                          : radio.QueueLapInfo(i, 0.001, 1, 2, 0, 0, 0, 0, 0, 0, false));
    EXPECT_FALSE(radio.QueueFlag(-1, 155, 0, 0, 0));
    EXPECT_FALSE(radio.QueueLapInfo(1, 0.001, 1, 2, 0, 0, 0, 0, 0, 0, false));
    radio.QueueTestLap();
    EXPECT_EQ(radio.Pending(), TThVero::kQueueLimit + 1);
}

TEST(TThVero, SendsEachFrameAsOftenAsSetAndWaitsForTheAnswer) {
    for (auto [setting, sends] : {std::pair{0, 3}, {9, 3}, {2, 2}}) {
        Pty pty(6);
        ASSERT_TRUE(pty.Ok());
        Transmitter tx(pty);
        TThVero radio(6, setting, 1);
        ASSERT_TRUE(radio.HasPort()) << radio.PortError().toStdString();
        EXPECT_EQ(radio.Transmissions(), sends);
        ASSERT_TRUE(radio.QueueSettings(5, 1, 120, 10, 7, 1));
        ASSERT_TRUE(radio.QueueFlag(-1, 155, 0, 0, 0)); // after every answered transmission
        ASSERT_TRUE(tx.WaitFrames(static_cast<size_t>(2 * sends)));
        ASSERT_TRUE(WaitUntil([&] { return radio.Pending() == 0; }));
        Settle(100);
        tx.Pump();
        ASSERT_EQ(tx.frames.size(), static_cast<size_t>(2 * sends));
        for (int i = 0; i < sends; ++i) {
            EXPECT_EQ(tx.frames[i], Hex("00 00 01 18 18 05 78 0A 0F FF 01 C6 0D"));
            EXPECT_EQ(tx.frames[sends + i].at(3), vero::ftFlag);
        }
    }
}

TEST(TThVero, SecondFrameToOneDisplayWaitsHalfASecond) {
    FakeTicks ticks; // frozen: only the test moves the radio's clock
    Pty pty(8);
    Transmitter tx(pty);
    TThVero radio(8, 1, 1);
    ASSERT_TRUE(radio.HasPort());
    radio.QueueFlag(3, 10, 0, 0, 0);
    radio.QueueFlag(4, 11, 0, 0, 0); // another display: at once
    radio.QueueFlag(4, 12, 0, 0, 0);
    ASSERT_TRUE(tx.WaitFrames(2));
    Settle(300);
    tx.Pump();
    EXPECT_EQ(tx.frames.size(), 2u);
    ticks.Advance(499);
    Settle(100);
    tx.Pump();
    EXPECT_EQ(tx.frames.size(), 2u);
    ticks.Advance(1);
    ASSERT_TRUE(tx.WaitFrames(3));
    EXPECT_EQ(tx.frames[2].at(7), 12);
}

TEST(TThVero, SilentTransmitterCostsTheAnswerWaitOnly) {
    FakeTicks ticks;
    Pty pty(9);
    Transmitter tx(pty);
    tx.answer = false;
    TThVero radio(9, 2, 1);
    radio.QueueFlag(3, 10, 0, 0, 0);
    ASSERT_TRUE(tx.WaitFrames(1));
    Settle(150);
    tx.Pump();
    EXPECT_EQ(tx.frames.size(), 1u); // still waiting for an answer
    ticks.Advance(800);
    ASSERT_TRUE(tx.WaitFrames(2));
    // A short line, or one not ended by CR, is no answer either.
    pty.Write("OK\r");
    Settle(100);
    ticks.Advance(800);
    ASSERT_TRUE(WaitUntil([&] { return radio.Pending() == 0; }));
}

TEST(TThVero, TransmitterThatHungUpLosesFramesWithoutWaitingForAnswers) {
    FakeTicks ticks; // frozen: an answer wait would never end
    auto pty = std::make_unique<Pty>(9);
    Transmitter tx(*pty);
    TThVero radio(9, 2, 1);
    ASSERT_TRUE(radio.HasPort());
    radio.QueueFlag(3, 10, 0, 0, 0);
    ASSERT_TRUE(tx.WaitFrames(2));
    ASSERT_TRUE(WaitUntil([&] { return radio.Pending() == 0; }));
    pty.reset(); // unplugged
    radio.QueueFlag(4, 11, 0, 0, 0);
    radio.QueueFlag(5, 12, 0, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return radio.Pending() == 0; }));
}
