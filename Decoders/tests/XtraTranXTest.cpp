// DeHaardt XTra and TranX: lines parsed as the decoders write them, and the readers against
// scripted decoders on pseudo-terminals.

#include "DecoderTestKit.h"
#include "Decoders/TDecoder.h"
#include "Decoders/TranXProtocol.h"
#include "Decoders/XtraProtocol.h"
#include "FamilyPeers.h"

#include <gtest/gtest.h>

using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

TEST(XtraLines, PassingsAndClockAnswers) {
    using namespace xtra;
    auto text = [](const QByteArray& line) { return LineText(line.chopped(2)); };
    const auto full = ParsePassing(text(PassingLine(1234, 61345, 33, 120)));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->transponder, 1234);
    EXPECT_EQ(full->timeMs, 61345u);
    EXPECT_EQ(full->hits, 33);
    EXPECT_EQ(full->strength, 120);

    const struct {
        const char* line; // as received, up to CR
        bool ok;
        int32_t transponder, hits, strength;
    } cases[] = {
        {"$/S77:\\LAP1,2,5000*0", true, 77, -1, -1},    // hits and strength missing
        {"$/S77:\\LAP1,2,5000,4,9*0", true, 77, 9, -1}, // strength missing
        {"$/Sx:\\LAP1,2,5000,4,9,8*0", false, 0, 0, 0}, // unreadable transponder: damaged
        {"$/S:\\LAP1,2,5000,4,9,8*0", false, 0, 0, 0},  // no transponder: damaged
        {"$/S77:\\LAP1,2*0", false, 0, 0, 0},           // no third number
        {"$/S77:LAP1,2,5000,4,9,8*0", false, 0, 0, 0},  // no \LAP
        {"$/S77:\\LAP1,2,5000,4,9,8", true, 77, 9, -1}, // the last two characters are cut
    };
    for (const auto& c : cases) {
        const auto p = ParsePassing(LineText(c.line));
        ASSERT_EQ(p.has_value(), c.ok) << c.line;
        if (!p)
            continue;
        EXPECT_EQ(p->transponder, c.transponder) << c.line;
        EXPECT_EQ(p->hits, c.hits) << c.line;
        EXPECT_EQ(p->strength, c.strength) << c.line;
    }

    EXPECT_TRUE(IsHostTime(text(HostTimeLine(3000000))));
    EXPECT_EQ(ParseHostTime(text(HostTimeLine(3000000))), 3000000);
    EXPECT_EQ(ParseHostTime("$HOST TIME 12 AT 345*"), 345); // the last number of the text
    EXPECT_FALSE(ParseHostTime("$HOST TIME *"));
    EXPECT_FALSE(IsHostTime("$/S1:HOST TIME"));
    EXPECT_EQ(HostTimeCommand(), "#0:2HOST TIME\r\n");
}

TEST(XtraLines, RepeatWindowCountsFromTheLastPassingHandedOver) {
    xtra::RepeatFilter f;
    std::vector<uint32_t> kept;
    for (uint32_t t : {1000u, 4000u, 7000u, 10000u, 13000u})
        if (!f.IsRepeat(9, t)) {
            f.Remember(9, t);
            kept.push_back(t);
        }
    EXPECT_EQ(kept, (std::vector<uint32_t>{1000, 7000, 13000}));
    EXPECT_TRUE(f.IsRepeat(9, 13000 - 4999)); // before it, too
    EXPECT_FALSE(f.IsRepeat(9, 13000 - 5000));
    EXPECT_FALSE(f.IsRepeat(10, 13000));
}

namespace {

// Answers "HOST TIME" or "t" with the decoder time `timeMs`; `beforeAnswer` goes out first.
struct ClockPeer {
    ClockPeer(int fd, const QByteArray& query, const std::function<QByteArray(int64_t)>& answerLine)
        : peer(fd, [this, query, answerLine](const QByteArray& command) -> QByteArray {
              if (command != query || !answer)
                  return {};
              return beforeAnswer + answerLine(timeMs);
          }) {}
    std::atomic<int64_t> timeMs{500};
    std::atomic<bool> answer{true};
    QByteArray beforeAnswer;
    PtyPeer peer;
};

} // namespace

TEST(XtraDecoder, RepeatsTimeBaseAndStoppedTiming) {
    FakeTicks ticks;
    Pty pty(14);
    ClockPeer fake(pty.master, xtra::HostTimeCommand(), xtra::HostTimeLine);
    Recorder owner;
    TDecoder deco(&owner.port, QString(), 14, dtXtra, 6);
    EXPECT_TRUE(deco.IsReady());
    EXPECT_EQ(deco.ConnectionText(), "Com. 14");

    fake.peer.Send(xtra::PassingLine(9, 900, 1, 1)); // timing off: ignored
    deco.SetManualTransponder(3);                    // timing off: dropped
    Settle();
    EXPECT_EQ(deco.StartTiming(), 500000);
    for (uint32_t t : {1000u, 4000u, 7000u, 10000u, 13000u})
        fake.peer.Send(xtra::PassingLine(9, t, 20, 90));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 3));
    Settle();
    auto times = [&] {
        std::vector<uint64_t> out;
        for (const auto& p : owner.Of(dkPassing))
            out.push_back(p.usRx / 1000);
        return out;
    };
    EXPECT_EQ(times(), (std::vector<uint64_t>{1000, 7000, 13000}));
    const TDatiDecoder first = owner.Of(dkPassing)[0];
    EXPECT_EQ(first.transp, 9);
    EXPECT_EQ(first.milli, 500);
    EXPECT_EQ(first.progDeco, 0); // reaches the console, not stored as a decoder passing
    EXPECT_EQ(first.hits, 20);
    EXPECT_EQ(first.strength, 90);

    // A passing before the time base is not handed over and must not hide the one after it.
    fake.timeMs = 10000;
    EXPECT_EQ(deco.GetDecoderTime(), 10000000);
    fake.peer.Send(xtra::PassingLine(21, 8000, 1, 1) + xtra::PassingLine(21, 11000, 1, 1));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 4));
    EXPECT_EQ(owner.Of(dkPassing)[3].transp, 21);
    EXPECT_EQ(owner.Of(dkPassing)[3].second, 1);

    deco.StopTiming();
    fake.peer.Send(xtra::PassingLine(22, 30000, 1, 1) + xtra::PassingLine(23, 40000, 1, 1));
    Settle();
    EXPECT_EQ(owner.Count(dkPassing), 4u);
}

TEST(TranXLines, FieldsByPosition) {
    using namespace tranx;
    auto text = [](const char* line) { return QByteArray(line).chopped(1); }; // up to CR, cut
    const Passing clock = *ParsePassing(text("$0100002709000003E80000X"));
    EXPECT_TRUE(clock.IsClock());
    EXPECT_EQ(clock.timeMs, 1000);

    const Passing p = *ParsePassing(text("$01800004D20000EFA10C50X"));
    EXPECT_EQ(p.transponder, 1234);
    EXPECT_EQ(p.timeMs, 61345);
    EXPECT_EQ(p.hits, 12);
    EXPECT_EQ(p.strength, 80);
    EXPECT_TRUE(p.batLow);
    EXPECT_EQ(ParsePassing(text("$01000004D2FFFFFFFF0C50X"))->timeMs, 0xFFFFFFFF); // unsigned
    EXPECT_EQ(ParseNoise(text("#012AX")), 42);
    // Line noise: a field that is not a hexadecimal number makes the line damaged, never 0.
    for (const char* damaged : {"$01G00004D20000EFA10C50X", "$0180 004D20000EFA10C50X",
                                "$01800004D20000EFA10C5", "$0180000", "#01G", "#0"})
        EXPECT_FALSE(damaged[0] == '#' ? ParseNoise(text(damaged)).has_value()
                                       : ParsePassing(text(damaged)).has_value())
            << damaged;
    EXPECT_FALSE(HexField("$01G0", 4, 2)); // unreadable
    EXPECT_FALSE(HexField("$01", 4, 2));   // beyond the line
    EXPECT_EQ(PassingLine(1234, 61345, 12, 80, 0x80), "$01800004D20000EFA10C50X\r\n");
    EXPECT_EQ(StatusLine(42), "#012AX\r\n");
}

TEST(TranXDecoder, TimesPassingsAndWatchesTheLine) {
    FakeTicks ticks;
    Pty pty(15);
    ClockPeer fake(pty.master, tranx::ClockCommand(), [](int64_t ms) {
        return tranx::PassingLine(tranx::ClockTransponder, ms, 0, 0, 0);
    });
    fake.timeMs = 1000;
    Recorder owner;
    TDecoder deco(&owner.port, QString(), 15, dtTranX, 5);
    EXPECT_TRUE(deco.IsReady()); // the clock answer counts also while not timing

    fake.peer.Send(tranx::PassingLine(1234, 61345, 12, 80, 0x80) + tranx::StatusLine(42));
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1)); // status lines flow at all times, passings do not
    EXPECT_EQ(owner.Of(dkStatus)[0].noise, 42);
    EXPECT_EQ(deco.StartTiming(), 1000000);
    fake.peer.Send(tranx::PassingLine(1000, 1000, 1, 1, 0) + // at the time base
                   tranx::PassingLine(1234, 61345, 12, 80, 0x80));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    TDatiDecoder p = owner.Of(dkPassing)[0];
    EXPECT_EQ(p.transp, 1234);
    EXPECT_EQ(p.minute, 1);
    EXPECT_EQ(p.second, 0);
    EXPECT_EQ(p.milli, 345);
    EXPECT_EQ(p.usRx, 61345000u);
    EXPECT_EQ(p.hits, 12);
    EXPECT_EQ(p.strength, 80);
    EXPECT_TRUE(p.batLow);
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.progDeco, 0);

    // While the console asks the time at a flag, a passing comes before the answer.
    fake.beforeAnswer = tranx::PassingLine(1234, 61345, 12, 80, 0x80);
    fake.timeMs = 90000;
    EXPECT_EQ(deco.GetDecoderTime(), 90000000);
    ASSERT_TRUE(owner.WaitFor(dkPassing, 2));
    p = owner.Of(dkPassing)[1];
    EXPECT_EQ(p.minute, 1);
    EXPECT_EQ(p.second, 0);
    EXPECT_EQ(p.milli, 345);

    ticks.Advance(7100);
    ASSERT_TRUE(WaitUntil([&] { return Disconnections(owner) == 1; }));
    ticks.Advance(7100);
    Settle();
    EXPECT_EQ(Disconnections(owner), 1u);
    const size_t statuses = owner.Count(dkStatus);
    fake.peer.Send("#0107\n" + tranx::StatusLine(5)); // a line without CR is dropped
    ASSERT_TRUE(owner.WaitFor(dkStatus, statuses + 1));
    EXPECT_TRUE(deco.IsConnected());
    EXPECT_EQ(owner.Of(dkStatus).back().noise, 5);
}

TEST(TranXDecoder, TimesPassingsPastHalfAndPastTheWrapOfItsCounter) {
    // The decoder's millisecond counter runs for weeks: past 0x7FFFFFFF and round past 2^32.
    struct Case {
        uint32_t base, passing;
        uint64_t usRx;
    };
    const Case cases[] = {{0x7FFFFF00u, 0x80000100u, uint64_t(0x80000100u) * 1000},
                          {0xFFFFFF00u, 0x00000100u, uint64_t(0x100000100u) * 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        FakeTicks ticks;
        Pty pty(15);
        ClockPeer fake(pty.master, tranx::ClockCommand(), [](int64_t ms) {
            return tranx::PassingLine(tranx::ClockTransponder, ms, 0, 0, 0);
        });
        fake.timeMs = c.base;
        Recorder owner;
        TDecoder deco(&owner.port, QString(), 15, dtTranX, 5);
        EXPECT_EQ(deco.StartTiming(), int64_t(c.base) * 1000);
        fake.peer.Send(tranx::PassingLine(1234, c.base - 5, 1, 1, 0) + // before the base
                       tranx::PassingLine(1234, c.passing, 12, 80, 0));
        ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
        Settle();
        ASSERT_EQ(owner.Count(dkPassing), 1u);
        const TDatiDecoder p = owner.Of(dkPassing)[0];
        EXPECT_EQ(p.usRx, c.usRx);
        EXPECT_EQ(p.second, 0);
        EXPECT_EQ(p.milli, 512);
        // The clock the console asks goes on with the passings.
        fake.timeMs = c.passing + 0x100;
        EXPECT_EQ(deco.GetDecoderTime(), int64_t(c.usRx) + 0x100 * 1000);
    }
}
