// MyWER: frames, records and assembly byte for byte, the passing ring, and the reader against a
// scripted decoder on a pseudo-terminal and over TCP, in listen-only mode, and discovering.

#include "DecoderTestKit.h"
#include "Decoders/MyWerProtocol.h"
#include "Decoders/TDecoder.h"
#include "Decoders/TThSerMyWer.h"
#include "FamilyPeers.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace kvl::decoders;
using namespace kvl::decoders::testkit;
using namespace kvl::decoders::mywer;

namespace {

// Tests the MyWER protocol from the bytes up to the running decoder. The first tests pin frames,
// records and their base64 network form to literal bytes; the record builders checked there then
// serve as input for the later ones. Next come the assemblers, which cut a stream into records,
// and the ring that drops repeated passings. The remaining tests build a decoder object against
// MyWerPeer, which answers commands and logs their codes and payloads, and read what reaches the
// owner through a Recorder. The peer must exist before the decoder object, because the start-up
// dialogue is over when the constructor returns.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// The 'T' record of transponder 1234, passing 7, on photocell code 2 (input 1), at
// 2024-05-17 14:30:05.345 with 12 hits.
const char* photocellRecord = "00540118051"
                              "10e1e0500000007000004d2000001"
                              "59000c02000000000000"
                              "0d0a";
// This lies 65345 ms after clockMs, so a race started at clockMs shows this passing at
// 0:01:05.345.
const qint64 passingMs = 1715956205345; // that date and time, in any time zone
const qint64 clockMs = 1715956140000;   // 2024-05-17 14:29:00, the decoder's clock at the start

} // namespace

TEST(MyWerFrames, CommandsAndTheirNetworkForm) {
    // A frame is a zero byte, the command code, a 01, the payload, further bytes and CR LF; the
    // squelch frame below has its payload byte 05 at offset 3.
    EXPECT_EQ(BuildFrame(cmdClock), Hex("0034010000001a0d0a"));
    EXPECT_EQ(ToNetwork(BuildFrame(cmdClock)), "{ADQBAAAAGg0K}");
    EXPECT_EQ(BuildFrame(cmdSquelch, "\x05"), Hex("000d01050000000"
                                                  "90d0a"));

    // An empty expected value means that the whole text is refused, not that part of it was
    // decoded.
    const struct {
        const char* text;
        const char* hex;
    } texts[] = {
        {"{ADQBAAAAGg0K}", "0034010000001a0d0a"},
        {"{AD QB\r\nAAAA-Gg0K}", "0034010000001a0d0a"}, // outside the alphabet: skipped
        {"{AFQ=}", "0054"},                             // padding shortens the last group
        {"{ADQ}", ""},                                  // not a multiple of 4
        {"{}", ""},
        {"{=AAA}", ""}, // padding in the middle
    };
    for (const auto& t : texts)
        EXPECT_EQ(FromNetwork(t.text), Hex(t.hex)) << t.text;

    const auto c = ParseCommand(BuildFrame(cmdPhotocells, Hex("0064000a0102")));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->code, cmdPhotocells);
    EXPECT_EQ(c->payload, Hex("0064000a0102"));
    // Offset 7 is the CR of this 9-byte frame; without an intact line end the command is not
    // accepted.
    EXPECT_FALSE(ParseCommand(BuildFrame(cmdClock).replace(7, 1, "\x1b")));
}

TEST(MyWerFrames, RecordsFromTheDecoder) {
    // Offsets worth knowing: 3 to 8 hold year, month, day, hour, minute and second, 9 the passing
    // number, 13 the transponder, 17 the milliseconds, 21 the hits and 23 the photocell code.
    // Numbers are big-endian, so 00 00 04 D2 is 1234.
    const QByteArray r = Hex(photocellRecord);
    ASSERT_EQ(r.size(), 32);
    EXPECT_TRUE(IsComplete(r));
    // These 31 bytes end in CR LF and still do not count, so the length required by the record
    // type is checked as well as the line end.
    EXPECT_FALSE(IsComplete(r.left(29) + "\r\n")); // shorter than a passing
    // The record carries only two digits of the year; the second argument supplies the century, so
    // 0x18 becomes 2024.
    const Passing p = DecodePassing(r, 2000);
    EXPECT_EQ(p.input, 1);
    EXPECT_EQ(p.number, 7u);
    EXPECT_EQ(p.transponder, 1234);
    EXPECT_EQ(p.hits, 12);
    EXPECT_EQ(p.flags, 2);
    EXPECT_FALSE(p.batLow);
    EXPECT_EQ(p.when, passingMs);
    // The builder must reproduce the literal bytes, since the later tests rely on it for their
    // input.
    EXPECT_EQ(PassingRecord(rcPhotocell, passingMs, 7, 1234, 12, 2), r);
    // The codes 2, 4 and 6 stand for the inputs 1, 2 and 3; the odd code 3 belongs to no input and
    // gives 0.
    for (const auto& [code, input] : {std::pair{4, 2}, {6, 3}, {3, 0}})
        EXPECT_EQ(DecodePassing(PassingRecord(rcPhotocell, passingMs, 1, 1, 1, code), 2000).input,
                  input);
    // In an ordinary passing the last argument is a set of flags, and its lowest bit reports a low
    // battery.
    EXPECT_TRUE(DecodePassing(PassingRecord(rcPassing, passingMs, 1, 1, 1, 1), 2000).batLow);
    QByteArray month13 = r;
    // Byte 4 is the month. An impossible date leaves the time empty instead of rolling over into
    // the next year.
    month13[4] = 13;
    EXPECT_FALSE(DecodePassing(month13, 2000).when);

    const ClockAnswer a = DecodeClockAnswer(ClockAnswerRecord(clockMs), 2000);
    EXPECT_EQ(a.kind, ClockKind);
    EXPECT_EQ(a.when, clockMs);
    // In this record the date starts at offset 13, not 3 as in a passing: 24, 5, 17, 14, 29, 0.
    EXPECT_EQ(ClockAnswerRecord(clockMs).mid(13, 6), Hex("1805110e1d00"));

    Status s = DecodeStatus(StatusRecord(clockMs, 9, 124, -5), 2000);
    EXPECT_EQ(s.noise, 9);
    EXPECT_EQ(s.voltTenths, 124);
    EXPECT_EQ(s.temperature, -5);
    QByteArray hot = StatusRecord(clockMs, 9, 124, 20);
    // Byte 14 is the temperature. A high positive value has to survive next to the negative one
    // above.
    hot[14] = 118;
    EXPECT_EQ(DecodeStatus(hot, 2000).temperature, 118);
    // The text ends at the first zero byte, so the "xx" behind it is ignored.
    EXPECT_EQ(IdentityText(Record(rcIdentity, QByteArrayLiteral("MCI 3.1") + '\0' + "xx")),
              "MCI 3.1");
}

namespace {

// Runs a stream through a fresh assembler in pieces of chunk bytes and returns the complete
// records in order. Finish flushes what is still buffered at the end. An item without a record
// counts as a reject only if it carries rejected bytes.
template <class Assembler>
std::vector<QByteArray> Assemble(const QByteArray& bytes, int chunk, int* rejects = nullptr) {
    Assembler a;
    std::vector<Item> items;
    for (qsizetype i = 0; i < bytes.size(); i += chunk)
        a.Feed(bytes.constData() + i, std::min<qsizetype>(chunk, bytes.size() - i), items);
    a.Finish(items);
    std::vector<QByteArray> out;
    for (const Item& item : items) {
        if (!item.record.isEmpty())
            out.push_back(item.record);
        else if (rejects && !item.reject.isEmpty())
            ++*rejects;
    }
    return out;
}

} // namespace

TEST(MyWerFrames, SerialAssemblyKeepsRecordsAroundCutsAndGarbage) {
    // Milliseconds 0x0D0A put a CR LF inside the record: it is not complete there.
    const QByteArray crlfInside =
        PassingRecord(rcPassing, passingMs - 345 + 0x0D0A % 1000, 8, 99, 0x0D0A, 0);
    // The CR LF comes from the hit count 0x0D0A at offsets 21 and 22, hence the look at the first
    // 23 bytes. An assembler that cut at every CR LF would break this record in two.
    ASSERT_TRUE(crlfInside.left(23).contains("\r\n"));
    // The pieces test different ways to lose step: a stray zero just before a record that itself
    // begins with zero, a false start with an unknown code, and a long run without any start byte.
    // The explicit length 8 is needed because that literal begins with a zero byte.
    const QByteArray stream = "garbage" + QByteArray(1, '\0') + Hex(photocellRecord) + // 00 00
                              crlfInside + QByteArray("\x00\x01junk\r\n", 8) +
                              QByteArray(120, '\x01') + "\r\n" + StatusRecord(clockMs, 1, 2, 3);
    // One byte at a time, cuts within fields and everything at once must give the same records.
    for (int chunk : {1, 5, 4096}) {
        int rejects = 0;
        const auto records = Assemble<SerialAssembler>(stream, chunk, &rejects);
        ASSERT_EQ(records.size(), 3u) << chunk;
        EXPECT_EQ(records[0], Hex(photocellRecord));
        EXPECT_EQ(records[1], crlfInside);
        EXPECT_EQ(static_cast<uint8_t>(records[2][1]), rcStatus);
        // Only a lower bound, because the number of rejects depends on how the garbage falls into
        // chunks.
        EXPECT_GE(rejects, 2);
    }
}

TEST(MyWerFrames, NetworkAssemblyJoinsEveryPieceOfAFrame) {
    const QByteArray r = Hex(photocellRecord);
    // A frame split over texts, the first of 2 bytes only, then garbage, then a whole frame.
    const QByteArray stream = ToNetwork(r.left(2)) + ToNetwork(r.mid(2)) + "{!!}" +
                              ToNetwork(QByteArray(3, '\x07')) + ToNetwork(r);
    for (int chunk : {1, 3, 4096}) {
        const auto records = Assemble<NetworkAssembler>(stream, chunk);
        ASSERT_EQ(records.size(), 2u) << chunk;
        EXPECT_EQ(records[0], r);
        EXPECT_EQ(records[1], r);
    }
}

// A passing is a duplicate if the same transponder was remembered on the same input less than
// about a second before. The remembered time is 5 s in microseconds, so 900000 asks about 5.9 s.
// Low numbers such as 5 are pseudo-transponders that stand for a photocell, and they escape the
// filter only while exemptPseudoTransp is set.
TEST(MyWerRing, SecondPassingWithinOneSecond) {
    const struct {
        const char* what;
        bool filterOff, exempt;
        int32_t input, transponder;
        uint64_t after;
        bool duplicate;
    } cases[] = {
        {"0.9 s later", false, true, 1, 1234, 900000, true},
        {"1.1 s later", false, true, 1, 1234, 1100000, false},
        {"other input", false, true, 2, 1234, 900000, false},
        {"earlier", false, true, 1, 1234, 0, true},
        {"photocell", false, true, 1, 5, 100, false},
        {"filter off", true, true, 1, 1234, 100, false},
        {"photocell, no exemption", false, false, 1, 5, 100, true},
    };
    for (const auto& c : cases) {
        PassingRing ring;
        ring.filterOff = c.filterOff;
        ring.exemptPseudoTransp = c.exempt;
        ring.Remember(1, c.transponder, 5000000);
        EXPECT_EQ(ring.IsDuplicate(c.input, c.transponder, 5000000 + c.after), c.duplicate)
            << c.what;
    }
    PassingRing ring;
    // Transponders 100 to 159 go in, more than the ring holds. The last 49 are 111 to 159, so 110
    // is the newest one overwritten.
    for (int i = 0; i < 60; ++i)
        ring.Remember(1, 100 + i, 1000);
    EXPECT_TRUE(ring.IsDuplicate(1, 159, 1000));
    EXPECT_TRUE(ring.IsDuplicate(1, 111, 1000));  // the 49 most recent are held
    EXPECT_FALSE(ring.IsDuplicate(1, 110, 1000)); // older ones are gone
    ring.Clear();
    EXPECT_FALSE(ring.IsDuplicate(1, 159, 1000));
}

namespace {

// A MyWER decoder: answers the clock query with `clock`, the identification, the settings.
struct MyWerPeer {
    // Binds the peer to the callback of the pseudo-terminal or TCP side. The lambda keeps the bare
    // pointer, so the MyWerPeer must outlive the peer that calls it.
    static Peer::Answer Answering(MyWerPeer* self, bool network) {
        return [self, network](const QByteArray& bytes) { return self->Answer(bytes, network); };
    }

    // Collects bytes until ParseCommand finds a whole command, logs it and returns the answer in
    // the form of the connection. The log is written before the answer flag is looked at, so tests
    // can also see what was sent to a silent decoder.
    QByteArray Answer(const QByteArray& bytes, bool network) {
        QMutexLocker l(&mutex);
        pending += network ? FromNetwork(bytes) : bytes;
        const auto c = ParseCommand(pending);
        if (!c) {
            // A beginning that starts with a zero byte is kept for the next call; other bytes, or
            // more than 100 without a command, are thrown away so that they cannot spoil the next
            // one.
            if (pending.isEmpty() || pending[0] != '\0' || pending.size() > 100)
                pending.clear();
            return {};
        }
        pending.clear();
        codes.push_back(c->code);
        payloads.push_back(c->payload);
        if (!answer)
            return {};
        QByteArray r;
        switch (c->code) {
        case cmdClock:
            r = ClockAnswerRecord(clock);
            break;
        case cmdPostClock:
            r = PostClockRecord(clock);
            // Month 0 at offset 4 makes the answer well-formed but not a date.
            if (badMonth)
                r[4] = 0;
            break;
        case cmdIdentify:
            r = Record(rcIdentity, QByteArrayLiteral("MCI test") + '\0');
            break;
        // Settings are only acknowledged, with the command code plus 128 and a zero byte. Setting
        // the clock does not change the peer's clock member, so later queries still return the
        // value the test chose.
        case cmdSetClock:
        case cmdSquelch:
        case cmdPhotocells:
            r = Record(c->code + 128, QByteArray(1, '\0'));
            break;
        default:
            return {};
        }
        return network ? ToNetwork(r) : r;
    }
    // Returns a copy taken under the lock, so a test can compare it while the peer goes on
    // logging.
    std::vector<uint8_t> Codes() {
        QMutexLocker l(&mutex);
        return codes;
    }

    QMutex mutex;
    QByteArray pending;
    std::vector<uint8_t> codes;
    std::vector<QByteArray> payloads;
    // Atomic, like the switches below, because tests change them while the peer is answering.
    std::atomic<qint64> clock{clockMs};
    std::atomic<bool> answer{true};
    std::atomic<bool> badMonth{false};
};

// Passing 7 with 12 hits on input 1; only time and transponder vary, which are what the duplicate
// filter and the start time depend on.
QByteArray PhotocellAt(qint64 ms, uint32_t transponder) {
    return PassingRecord(rcPhotocell, ms, 7, transponder, 12, 2);
}

} // namespace

TEST(MyWerDecoder, SerialHandShakeTimingRingAndSettings) {
    Pty pty(16);
    MyWerPeer fake;
    PtyPeer peer(pty.master, MyWerPeer::Answering(&fake, false));
    Recorder owner;
    // Created last on purpose: the constructor already talks to the peer, and on leaving the test
    // it is destroyed before the owner it reports to.
    TDecoder deco(&owner.port, QString(), 16, dtMyWer, 8);
    EXPECT_TRUE(deco.IsReady());
    EXPECT_EQ(deco.DescriptionText(), "MCI test");
    EXPECT_EQ(deco.ConnectionText(), "Com. 16");
    // The decoder's clock is years off the PC's: it is set before the identification.
    EXPECT_EQ(fake.Codes(), (std::vector<uint8_t>{cmdClock, cmdSetClock, cmdIdentify}));

    // StartTiming asks the decoder for its clock and returns it in microseconds; this is the zero
    // point of the passings below.
    EXPECT_EQ(deco.StartTiming(), clockMs * 1000);
    // The third passing is 1.1 s after the first but only 0.2 s after the dropped second. It is
    // kept, so a dropped passing does not extend the filter time. The last one carries exactly the
    // start time and is not handed over.
    peer.Send(PhotocellAt(passingMs, 1234) +                                // handed over
              PhotocellAt(passingMs + 900, 1234) +                          // 0.9 s later: dropped
              PhotocellAt(passingMs + 1100, 1234) +                         // 1.1 s later: kept
              PhotocellAt(passingMs, 5) + PhotocellAt(passingMs + 100, 5) + // never filtered
              PhotocellAt(clockMs, 77));                                    // at the start
    ASSERT_TRUE(owner.WaitFor(dkPassing, 4));
    // Gives a wrongly kept fifth passing time to arrive before the count is checked.
    Settle();
    const auto p = owner.Of(dkPassing);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].nDeco, 8);
    EXPECT_EQ(p[0].input, 1);
    EXPECT_EQ(p[0].transp, 1234);
    EXPECT_EQ(p[0].progDeco, 7);
    // Hour to milli count from the start, 65.345 s here, while usRx keeps the decoder's own
    // absolute time.
    EXPECT_EQ(p[0].hour, 0);
    EXPECT_EQ(p[0].minute, 1);
    EXPECT_EQ(p[0].second, 5);
    EXPECT_EQ(p[0].milli, 345);
    EXPECT_EQ(p[0].hits, 12);
    EXPECT_EQ(p[0].flags, 2);
    EXPECT_EQ(p[0].strength, -1);
    EXPECT_EQ(p[0].usRx, 1715956205345000u);
    EXPECT_EQ(p[1].usRx, 1715956206445000u);
    EXPECT_EQ(p[2].transp, 5);
    EXPECT_EQ(p[3].transp, 5);

    EXPECT_EQ(deco.SetSquelch(5), 0);
    EXPECT_EQ(BuildFrame(cmdSquelch, fake.payloads.back()), Hex("000d01050000000"
                                                                "90d0a"));
    // The payload is two 16-bit numbers, a flag byte and the photocell: 5000 goes out as 0, 5 as
    // 10, false as 0 and photocell 7 as 2.
    EXPECT_EQ(deco.SetPhotocells(5000, 5, false, 7), 0);
    EXPECT_EQ(fake.payloads.back(), Hex("0000000a0002")); // out of range: 0, 10; photocell 2
    fake.answer = false;
    // The value 99 is sent as 5, and the result reports only that no acknowledgement came.
    EXPECT_EQ(deco.SetSquelch(99), TThSerMyWer::NoAnswer);
    EXPECT_EQ(fake.payloads.back(), Hex("05"));
}

TEST(MyWerDecoder, OverTcpFramesTravelInBracesAndAClockCloseEnoughIsLeftAlone) {
    MyWerPeer fake;
    // The offset is 17940000 ms. Compared with the previous test, the absence of cmdSetClock from
    // the log is the point.
    fake.clock = PcCalendarMs() + (4 * 60 + 59) * 60000; // 4 h 59 min off
    TcpPeer peer(MyWerPeer::Answering(&fake, true), '}');
    Recorder owner;
    TDecoder deco(&owner.port, peer.Host(), 0, dtMyWer, 3);
    EXPECT_TRUE(deco.IsReady());
    EXPECT_EQ(fake.Codes(), (std::vector<uint8_t>{cmdClock, cmdIdentify}));
    EXPECT_EQ(peer.Received().front(), "{ADQBAAAAGg0K}");

    // Changed after the start-up to show that StartTiming queries the clock again instead of
    // reusing the first answer.
    fake.clock = clockMs;
    EXPECT_EQ(deco.StartTiming(), clockMs * 1000);
    const QByteArray r = PhotocellAt(passingMs, 1234);
    // The pieces have 3, 2 and 27 bytes, so even the record's header is spread over two texts.
    peer.Send(ToNetwork(r.left(3)) + ToNetwork(r.mid(3, 2)) + ToNetwork(r.mid(5)));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    EXPECT_EQ(owner.Of(dkPassing)[0].usRx, 1715956205345000u);
}

TEST(MyWerDecoder, ListenOnlySendsNothingAndTakesTheClockFromTheStatus) {
    Pty pty(17);
    MyWerPeer fake;
    PtyPeer peer(pty.master, MyWerPeer::Answering(&fake, false));
    Recorder owner;
    // The last argument selects listen-only mode: the object is ready at once, without a dialogue.
    TDecoder deco(&owner.port, QString(), 17, dtMyWer, 2, false, true);
    EXPECT_TRUE(deco.IsReady());
    EXPECT_EQ(deco.StartTiming(), 0); // no status yet: the next one sets the time base
    EXPECT_EQ(deco.SetSquelch(5), TThSerMyWer::ListenOnlyResult);
    EXPECT_EQ(deco.SetPhotocells(100, 100, true, 1), TThSerMyWer::ListenOnlyResult);
    // Started at 9 so that the zeros must have been written by the call, which cannot ask the
    // decoder here.
    int booster = 9, level = 9;
    deco.GetSensitivity(booster, level);
    EXPECT_EQ(booster + level, 0);

    // This status supplies the decoder time that StartTiming could not get; the voltage travels in
    // tenths, so 120 becomes 12.0.
    peer.Send(StatusRecord(clockMs, 3, 120, 25));
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
    const TDatiDecoder s = owner.Of(dkStatus)[0];
    EXPECT_EQ(s.noise, 3);
    EXPECT_FLOAT_EQ(s.voltStatus, 12.0f);
    EXPECT_FLOAT_EQ(s.tempStatus, 25.0f);
    peer.Send(PhotocellAt(clockMs + 2000, 1234));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    const TDatiDecoder p = owner.Of(dkPassing)[0];
    EXPECT_EQ(p.usRx, uint64_t(clockMs + 2000) * 1000);
    // The absolute time is exact, but the time since the start gets some room because its base
    // came from a status that arrived after StartTiming.
    EXPECT_NEAR(p.second * 1000 + p.milli, 2000, 50);
    // Checked at the end so that it covers the start-up, the refused settings and the status
    // handling.
    EXPECT_TRUE(peer.Received().empty());
}

TEST(MyWerDecoder, OneDisconnectionPerSilenceAndPassingsOnlyWithATimeBase) {
    // Replaces the tick source before the decoder object exists, so that the silence below is
    // simulated without waiting.
    FakeTicks ticks;
    Pty pty(18);
    MyWerPeer fake;
    fake.answer = false;
    PtyPeer peer(pty.master, MyWerPeer::Answering(&fake, false));
    Recorder owner;
    TDecoder deco(&owner.port, QString(), 18, dtMyWer, 1);
    EXPECT_FALSE(deco.IsReady());
    EXPECT_EQ(deco.StartTiming(), 0);
    // Incomplete at its CR LF, yet the decoder is talking.
    peer.Send(QByteArray("\x00Q\x01\r\n", 5));
    ASSERT_TRUE(WaitUntil([&] { return deco.IsConnected(); }));
    // The passing goes first on the stream, so once the status has arrived the passing has been
    // read too, and a count of 0 is conclusive.
    peer.Send(PhotocellAt(passingMs, 1234) + StatusRecord(clockMs, 1, 1, 1));
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
    EXPECT_EQ(owner.Count(dkPassing), 0u); // the decoder never told its time

    ticks.Advance(70001);
    ASSERT_TRUE(WaitUntil([&] { return Disconnections(owner) == 1; }));
    // The silence simply goes on; a second report would need the decoder to have spoken in
    // between.
    ticks.Advance(70001);
    Settle();
    EXPECT_EQ(Disconnections(owner), 1u);
    peer.Send(StatusRecord(clockMs, 1, 1, 1));
    ASSERT_TRUE(WaitUntil([&] { return deco.IsConnected(); }));
}

TEST(MyWerDecoder, DiscoveryListsTheDecodersThatAnswer) {
    FakeTicks ticks;
    QUdpSocket decoder;
    ASSERT_TRUE(decoder.bind(QHostAddress::LocalHost, 0));
    int requests = 0;
    // The socket lives on the test's thread, so this handler runs only while the waiting calls
    // process events, and a plain int is enough as counter.
    QObject::connect(&decoder, &QUdpSocket::readyRead, [&] {
        while (decoder.hasPendingDatagrams()) {
            const QNetworkDatagram d = decoder.receiveDatagram();
            if (d.data() != DiscoveryRequest())
                continue;
            ++requests;
            // The request comes back as on a broadcast, then the decoder's answer.
            decoder.writeDatagram(DiscoveryRequest(), d.senderAddress(), d.senderPort());
            decoder.writeDatagram("DID:1234:TRACK-A", d.senderAddress(), d.senderPort());
        }
    });
    MyWerEndpoints endpoints;
    // Port 0 above let the system choose a free port, which has to be read back after the bind.
    endpoints.discoveryRemotePort = decoder.localPort();
    endpoints.discoveryLocalPort = 0;
    endpoints.discoveryTarget = QHostAddress::LocalHost;
    Recorder owner;
    TThSerMyWer finder(QString(), 0, MyWerOptions{}, endpoints);
    finder.SetOwnerWindow(&owner.port);
    finder.StartDiscovery();
    ASSERT_TRUE(WaitUntil([&] { return requests == 1; }));
    // Lets both datagrams reach the finder before the collecting time is made to run out.
    Settle();
    ticks.Advance(1001);
    ASSERT_TRUE(owner.WaitFor(dkDiscovery, 1));
    // One line only: the echo of the request is not taken for a decoder.
    EXPECT_EQ(owner.got.back().lines, QStringList{"TRACK-A; Active IP: 127.0.0.1"});
    // The name is everything behind the second colon, so a colon within it is kept.
    EXPECT_EQ(DiscoveryLine("DID:7:PIT:LANE", "10.0.0.9"), "PIT:LANE; Active IP: 10.0.0.9");
}

TEST(MyWerPost, TheOlderClockAnswerAndTheRecordsThePostDoesNotKnow) {
    // 2024-03-05 14:30:15.250: year, month, day, an unused byte, hour, minute, second, then the
    // milliseconds in four bytes.
    const QByteArray r = Record(rcPostClock, Hex("180305000e1e0f000000fa"));
    ASSERT_EQ(r.size(), 20);
    EXPECT_TRUE(IsComplete(r, Dialect::Post));
    // Because of the unused byte after the day, the hour sits at offset 7 here and not at 6 as in
    // a passing. The last four bytes 00 00 00 FA are 250 ms.
    EXPECT_EQ(DecodePostClock(r, 2000), CalendarMs(2024, 3, 5, 14, 30, 15, 250));
    EXPECT_EQ(PostClockRecord(*CalendarMs(2024, 3, 5, 14, 30, 15, 250)), r);
    QByteArray noMonth = r;
    noMonth[4] = 0;
    EXPECT_FALSE(DecodePostClock(noMonth, 2000));

    // Both records are complete in the default dialect, so their refusal below is due to the
    // dialect alone.
    for (const QByteArray& unknown :
         {ClockAnswerRecord(clockMs), Record(rcPhotocells, QByteArray(1, '\0'))}) {
        EXPECT_TRUE(IsComplete(unknown));
        EXPECT_FALSE(IsComplete(unknown, Dialect::Post));
        SerialAssembler post;
        post.dialect = Dialect::Post;
        std::vector<Item> items;
        post.Feed(unknown.constData(), unknown.size(), items);
        // Rejected bytes may be reported, but no item may carry a record.
        for (const Item& i : items)
            EXPECT_TRUE(i.record.isEmpty());
    }
}

namespace {

// Decoder 1 of a timing post, a MyWER on COM `port`.
DecoderArgs PostMyWer(int port) {
    DecoderArgs args;
    args.port = port;
    args.decoderType = dtMyWer;
    args.decoderNumber = 1;
    args.post = true;
    return args;
}

} // namespace

TEST(MyWerDecoder, ThePostsDialectOnAPseudoTerminal) {
    Pty pty(17);
    MyWerPeer fake;
    // A 3 s difference is tolerated, so the log shows no command that sets the clock.
    fake.clock = PcCalendarMs() + 3000; // within 4 s: left alone
    PtyPeer peer(pty.master, MyWerPeer::Answering(&fake, false));
    Recorder owner;
    TDecoder deco(&owner.port, PostMyWer(17));
    EXPECT_TRUE(deco.IsReady());
    EXPECT_EQ(fake.Codes(), (std::vector<uint8_t>{cmdPostClock, cmdIdentify}));
    fake.clock = clockMs;
    EXPECT_EQ(deco.StartTiming(), clockMs * 1000);
    // No photocell command in this dialect.
    EXPECT_EQ(deco.SetPhotocells(100, 100, false, 1), TThSerMyWer::NoAnswer);
    // The last command is still the query from StartTiming: SetPhotocells gave up without sending
    // anything.
    EXPECT_EQ(fake.Codes().back(), cmdPostClock);
    // The duplicate filter holds for the photocells too; garbage between records loses nothing.
    peer.Send(PhotocellAt(passingMs, 1) + "\x07\x07" + PhotocellAt(passingMs + 500, 1) + "xyz\r\n" +
              PhotocellAt(passingMs + 1500, 1) + PhotocellAt(passingMs + 1600, 4711));
    // Of the four passings the one 0.5 s after the first is dropped. The one 1.5 s after it is
    // kept, and 4711 is kept although it follows only 0.1 s later, because it is another
    // transponder.
    ASSERT_TRUE(owner.WaitFor(dkPassing, 3));
    Settle();
    const auto p = owner.Of(dkPassing);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].usRx, quint64(passingMs + 1500) * 1000);
    EXPECT_EQ(p[2].transp, 4711);
}

TEST(MyWerDecoder, APostClockAnswerOfNoDateIsNoAnswer) {
    Pty pty(18);
    MyWerPeer fake;
    fake.badMonth = true;
    PtyPeer peer(pty.master, MyWerPeer::Answering(&fake, false));
    Recorder owner;
    TDecoder deco(&owner.port, PostMyWer(18));
    EXPECT_FALSE(deco.IsReady());
    // Two requests, then the start-up ends: no clock set, no version asked.
    EXPECT_EQ(fake.Codes(), (std::vector<uint8_t>{cmdPostClock, cmdPostClock}));
}
