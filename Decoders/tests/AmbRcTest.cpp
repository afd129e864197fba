// AMBrc: commands and records byte for byte, and the reader against a scripted decoder on a
// pseudo-terminal (serial and as a USB byte stream).

#include "DecoderTestKit.h"
#include "Decoders/AmbRcProtocol.h"
#include "Decoders/TDecoder.h"
#include "Decoders/TThSerAMBrc.h"
#include "FamilyPeers.h"

#include <gtest/gtest.h>

using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

namespace {

// Wraps the text as it travels on the wire: a 0x01 byte in front, CR LF behind. The CRC is part of
// the text given, so the expected values do not depend on the code under test.
QByteArray Soh(const char* text) {
    return QByteArray(1, '\x01') + text + "\r\n";
}

} // namespace

TEST(AmbRcFrames, CommandsAndRecordsAreByteExact) {
    struct Case {
        QByteArray got, want;
    } cases[] = {
        {ambrc::Command(0, "37;0"), Soh("?;0;0;37;0;x1465")},
        {ambrc::Command(0, "10"), Soh("?;0;0;10;x13A3")},
        {ambrc::Command(0, "33"), Soh("?;0;0;33;x30E1")},
        {ambrc::Command(0, "0"), Soh("?;0;0;0;x908B")},
        {ambrc::Command(5, "37;0"), Soh("?;5;0;37;0;x6DC2")},
        {ambrc::RecordFrame('$', {"5", "0", "10", "1.000"}), Soh("$;5\t0\t10\t1.000\tx7DC4")},
        {ambrc::RecordFrame('@', {"1", "27", "1234", "61.345", "33", "120", "1"}),
         Soh("@;1\t27\t1234\t61.345\t33\t120\t1\txDD3E")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.want.toStdString();
    // A command text that is too long is cut to MaxCommand characters instead of being refused.
    EXPECT_EQ(ambrc::Command(1, QByteArray(300, 'a')).count('a'), ambrc::MaxCommand);
}

TEST(AmbRcFrames, FieldsAndChecks) {
    // With a point the value is in thousandths and further digits are cut, not rounded: 1.23456
    // gives 1234. Without a point the number is taken as it is, so "12" gives 12 and not 12000.
    // Text that is not a number gives 0.
    const struct {
        const char* field;
        int64_t want;
    } values[] = {{"12.345", 12345}, {"12", 12},  {"61.345", 61345}, {"1.5", 1500},
                  {"1.23456", 1234}, {".5", 500}, {"-0.5", -500},    {"abc", 0},
                  {"1.2.3", 0},      {"", 0},     {"7x", 0}};
    for (const auto& v : values)
        EXPECT_EQ(ambrc::FieldValue(v.field), v.want) << v.field;

    bool badCrc = false;
    EXPECT_TRUE(ambrc::ParseRecord("$;5\t0\t10\t1.000\tx7DC4", nullptr, &badCrc));
    EXPECT_FALSE(ambrc::ParseRecord("@;1\t27\t1234\t61.345\t33\t120\t1\tx0DD3E", nullptr, &badCrc))
        << "a CRC written with a leading zero does not match";
    EXPECT_TRUE(badCrc);
    const auto noTab = ambrc::ParseRecord("#;anything at all");
    ASSERT_TRUE(noTab); // no TAB, no check
    EXPECT_TRUE(noTab->fields.isEmpty());

    // ParseRecord takes the bare record, so the leading 0x01 and the closing CR LF are taken off
    // first. The description starts at the fourth field, puts a space after each part and stops at
    // the empty field, so "later" must not show up.
    const auto answer = ambrc::ParseRecord(
        ambrc::RecordFrame('$', {"5", "0", "33", "AMBrc", "decoder", "", "later"})
            .mid(1)
            .chopped(2));
    ASSERT_TRUE(answer);
    EXPECT_EQ(ambrc::Description(*answer), "AMBrc decoder ");
}

namespace {

// An AMBrc decoder with id 5 that answers the mode, description and time commands.
struct AmbRcPeer {
    // Answer runs on the peer's thread, while the test changes the fields below from its own.
    explicit AmbRcPeer(int masterFd)
        : peer(masterFd, [this](const QByteArray& frame) { return Answer(frame); }) {}

    // The command text of a frame whose CRC is right; empty otherwise.
    static QByteArray Text(const QByteArray& frame) {
        // "?;5;0;37;0;xCRC" splits into six parts; the four that are not text are dropped and "37"
        // and "0" are joined again to "37;0". A text without a semicolon leaves five parts, the
        // least accepted.
        const QList<QByteArray> parts = frame.mid(1).split(';'); // ?, id, 0, text..., xCRC
        if (parts.size() < 5)
            return {};
        const QByteArray text = parts.mid(3, parts.size() - 4).join(';');
        // Building the command again and comparing whole frames checks the CRC, the line end and
        // the fixed parts in one go.
        return frame == ambrc::Command(parts[1].toInt(), text) ? text : QByteArray();
    }

    QByteArray Answer(const QByteArray& frame) {
        const QByteArray text = Text(frame);
        if (text == "37;0")
            return ambrc::RecordFrame('$', {"5", "0", "37", "0"});
        if (text == "33")
            return ambrc::RecordFrame('$', {"5", "0", "33", "AMBrc", "test", ""});
        if (text == "10" && answerTime) {
            const int64_t ms = timeMs;
            // The thousandths are padded to three digits: 61005 ms must go out as 61.005, since
            // 61.5 would be read as 61500.
            const QByteArray t = QByteArray::number(ms / 1000) + "." +
                                 QByteArray::number(ms % 1000).rightJustified(3, '0');
            return beforeTimeAnswer + ambrc::RecordFrame('$', {"5", "0", "10", t});
        }
        return {};
    }

    std::atomic<int64_t> timeMs{1000};
    std::atomic<bool> answerTime{true};
    QByteArray beforeTimeAnswer; // set while no command is on its way
    // Declared last: its thread starts when the fields used by Answer are built, and is joined
    // before they are destroyed.
    PtyPeer peer;
};

// The fixed fields 33, 120 and 1 come back as hits, strength and flags in the tests below.
QByteArray PassingRecord(const char* number, const char* transponder, const char* time) {
    return ambrc::RecordFrame('@', {"1", number, transponder, time, "33", "120", "1"});
}

} // namespace

TEST(AmbRcDecoder, HandShakeIdTimeBaseAndPassings) {
    Pty pty(11);
    ASSERT_TRUE(pty.Ok());
    // Declared after the Pty so that its thread is joined before the descriptor it polls is
    // closed.
    AmbRcPeer fake(pty.master);
    Recorder owner;
    auto deco = std::make_unique<TDecoder>(&owner.port, QString(), 11, dtAmbRc, 4);
    EXPECT_TRUE(deco->IsReady());
    EXPECT_TRUE(deco->IsConnected());
    EXPECT_EQ(deco->DescriptionText(), "AMBrc test ");
    EXPECT_EQ(deco->ConnectionText(), "Com. 11");
    const auto sent = fake.peer.Received();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], Soh("?;0;0;37;0;x1465")); // before the decoder's id is known
    EXPECT_EQ(sent[1], Soh("?;5;0;37;0;x6DC2")); // once more when it is
    EXPECT_EQ(AmbRcPeer::Text(sent[2]), "33");
    EXPECT_EQ(AmbRcPeer::Text(sent[3]), "10");

    fake.peer.Send(PassingRecord("26", "1233", "61.345")); // timing off: ignored
    EXPECT_EQ(deco->StartTiming(), 1000000);
    // One write carries every case, with the status at the end. Records are read in order, so once
    // the status has arrived those before it have been dealt with; the short settle then catches a
    // passing too many.
    fake.peer.Send(
        PassingRecord("27", "1234", "1.000") + // at the time base: ignored
        "junk\x01@;1\t2" +                     // cut by the next record
        PassingRecord("28", "1234", "61.345") +
        ambrc::RecordFrame('@', {"1", "29", "1235", "62.000", "1", "2", "0"}).replace("x", "x0") +
        ambrc::RecordFrame('#', {"1", "0", "42"}));
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
    Settle(50);
    const auto passings = owner.Of(dkPassing);
    ASSERT_EQ(passings.size(), 1u);
    const TDatiDecoder& p = passings[0];
    EXPECT_EQ(p.nDeco, 4);
    EXPECT_EQ(p.transp, 1234);
    EXPECT_EQ(p.progDeco, 28);
    // The time of day counts from the time base: 61.345 - 1.000 = 60.345 s, which is 0:01:00.345.
    // usRx keeps the decoder's own time, 61345000.
    EXPECT_EQ(p.hour, 0);
    EXPECT_EQ(p.minute, 1);
    EXPECT_EQ(p.second, 0);
    EXPECT_EQ(p.milli, 345);
    EXPECT_EQ(p.usRx, 61345000u);
    EXPECT_EQ(p.hits, 33);
    EXPECT_EQ(p.strength, 120);
    EXPECT_EQ(p.flags, 1);
    EXPECT_TRUE(p.batLow);
    // Left by record 29, whose CRC was given a leading zero.
    EXPECT_EQ(deco->LastError(), errBadCrc);
    EXPECT_EQ(owner.Of(dkStatus)[0].noise, 42);

    deco.reset();
    // The closing command may still be on its way to the peer's thread when reset returns, so the
    // test waits for it before looking at the last frame.
    ASSERT_TRUE(WaitUntil([&] { return fake.peer.Received().size() >= 6; }));
    EXPECT_EQ(AmbRcPeer::Text(fake.peer.Received().back()), "0"); // the last word to the decoder
}

TEST(AmbRcDecoder, APassingWhileTheConsoleAsksTheTimeKeepsTheLastBase) {
    Pty pty(12);
    AmbRcPeer fake(pty.master);
    Recorder owner;
    TDecoder deco(&owner.port, QString(), 12, dtAmbRc, 1);
    ASSERT_EQ(deco.StartTiming(), 1000000);
    // At a flag the console asks the time; the decoder sends a passing before its answer.
    fake.beforeTimeAnswer = PassingRecord("30", "77", "61.345");
    // The answer becomes 70.000 and moves the base to 70 s. The passing sent ahead of it, at
    // 61.345, must still count from the old base of 1 s and give 0:01:00.345; against the new base
    // it would lie in the past.
    fake.timeMs = 70000;
    EXPECT_EQ(deco.GetDecoderTime(), 70000000);
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    const TDatiDecoder p = owner.Of(dkPassing)[0];
    EXPECT_EQ(p.minute, 1);
    EXPECT_EQ(p.second, 0);
    EXPECT_EQ(p.milli, 345);

    // Later passings count from the new base; a decoder that does not answer leaves it alone.
    fake.beforeTimeAnswer.clear();
    fake.answerTime = false;
    EXPECT_EQ(deco.GetDecoderTime(), 0);
    // 71.500 - 70.000 = 1.5 s. Had the unanswered request reset the base to 0, the seconds would
    // read 11 instead of 1.
    fake.peer.Send(PassingRecord("31", "77", "71.500"));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 2));
    EXPECT_EQ(owner.Of(dkPassing)[1].second, 1);
    EXPECT_EQ(owner.Of(dkPassing)[1].milli, 500);
}

TEST(AmbRcDecoder, NoPassingWithoutATimeBaseAndOneDisconnectionPerSilence) {
    // Declared first so that the fake clock outlives the decoder that is watched through it.
    FakeTicks ticks;
    Pty pty(13);
    AmbRcPeer fake(pty.master);
    fake.answerTime = false;
    Recorder owner;
    TDecoder deco(&owner.port, QString(), 13, dtAmbRc, 2);
    EXPECT_FALSE(deco.IsReady());
    EXPECT_EQ(deco.StartTiming(), 0);
    // The status follows the passing in the same write, so its arrival shows that the passing was
    // read and dropped, not merely late.
    fake.peer.Send(PassingRecord("1", "50", "5.000") + ambrc::RecordFrame('#', {"1", "0", "9"}));
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
    EXPECT_EQ(owner.Count(dkPassing), 0u); // never told its time: no time of day to give

    ticks.Advance(7001);
    ASSERT_TRUE(WaitUntil([&] { return !deco.IsConnected(); }));
    // A second span of the same silence must not be reported again. Only after a new record has
    // brought the connection back does the next silence count, which makes two.
    ticks.Advance(7001);
    Settle();
    EXPECT_EQ(Disconnections(owner), 1u);
    fake.peer.Send(ambrc::RecordFrame('#', {"1", "0", "9"}));
    ASSERT_TRUE(WaitUntil([&] { return deco.IsConnected(); }));
    ticks.Advance(7001);
    ASSERT_TRUE(WaitUntil([&] { return Disconnections(owner) == 2; }));
}

TEST(AmbRcDecoder, UsbDecoderIsChosenByIndex) {
    Pty pty(1);
    // The index given to the decoder picks the USB binding, here 2, although the same terminal is
    // also bound as COM 1.
    ComPorts::BindUsb(2, pty.path);
    AmbRcPeer fake(pty.master);
    Recorder owner;
    TDecoder usb(&owner.port, "USB", 2, dtAmbRc, 1);
    EXPECT_TRUE(usb.IsReady());
    EXPECT_EQ(usb.ConnectionText(), "USB");
    EXPECT_EQ(usb.LastError(), 0);

    // Nothing is bound to index 7, so opening fails with a text and leaves the decoder
    // disconnected; the kind is recognised in lower case too.
    TDecoder missing(&owner.port, "usb", 7, dtAmbRc, 2);
    EXPECT_EQ(missing.LastErrorText(), "Error opening USB (7).\nInvalid Handle!");
    EXPECT_FALSE(missing.IsConnected());
}
