// The P3 reader against a scripted decoder over TCP (127.0.0.1, port 0) and a pseudo-terminal.

#include "DecoderTestKit.h"
#include "Decoders/TDecoder.h"
#include "Decoders/TThSerAMBrc3.h"
#include "FakeP3.h"

#include "Common/settings/Registry.h"

#include <QBuffer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

namespace {

// Tests the P3 reader end to end: a fake decoder takes the requests and sends frames, TDecoder
// reads them, and the Recorder collects what the owner would get. The fixture sets up the TCP
// case; discovery and the serial line build their own surroundings. Connect runs the start-up
// dialogue within the constructor, so switches of the fake that concern it must be set before.
// Start then fixes the race start at T0, against which the passing times are worked out. FakeTicks
// stands still until a test advances it, so timeouts are triggered and not waited for.
constexpr uint64_t T0 = 1000000000000ull; // the fake decoder's clock at the race start

// The members are built before a test calls Connect, and the decoder object belongs to the test
// body, so it is gone before the fake server and the owner are destroyed.
struct P3Fixture : ::testing::Test {
    FakeTicks ticks;
    FakeP3Server fake;
    Recorder owner;

    // With port 0 the host decides, so this connects over TCP. The default number 2 comes back as
    // nDeco in the records.
    std::unique_ptr<TDecoder> Connect(int number = 2) {
        auto d = std::make_unique<TDecoder>(&owner.port, fake.Host(), 0, dtP3, number);
        return d;
    }
    // Starts timing at T0 and forgets what came before.
    void Start(TDecoder& d) {
        fake.decoderUs = T0;
        // The value returned must be the fake's clock; a different base would shift every time
        // checked afterwards.
        EXPECT_EQ(d.StartTiming(), static_cast<int64_t>(T0));
        owner.got.clear();
    }
};

} // namespace

TEST_F(P3Fixture, StartUpAsksTimeVersionInfoAndAnswersTheChallenge) {
    // Written before Connect, because the start-up already uses both values to answer the
    // challenge.
    kvl::Registry().writeString("p3AuthKey", "00112233445566778899AABBCCDDEEFF");
    kvl::Registry().writeString("p3AppNumber", "4242");
    auto d = Connect();
    EXPECT_TRUE(d->IsReady());
    EXPECT_TRUE(d->IsConnected());
    EXPECT_EQ(d->DecoderType(), dtP3);
    EXPECT_EQ(d->DescriptionText(), "0x42 \"P3 test\" \"1.0\" 2023-11-14");
    EXPECT_EQ(d->VersionText(), "0x5 \"Finish\" 2");
    EXPECT_EQ(d->ConnectionText(), fake.Host());

    // The first of these messages is the request and the second the answer to the challenge. The
    // answer may arrive after the object is ready, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return fake.CountOf(p3::mtAuth) == 2; }));
    const auto got = fake.Received();
    std::vector<uint16_t> types;
    types.reserve(got.size());
    for (const auto& m : got)
        types.push_back(m.type);
    EXPECT_EQ(types, (std::vector<uint16_t>{p3::mtGetTime, p3::mtVersion, p3::mtInfo, p3::mtAuth,
                                            p3::mtAuth}));
    const p3::Message& answer = got.back();
    // The 32 hex digits of the key are used as four 32-bit words from left to right.
    EXPECT_EQ(answer.Int(0x02),
              p3::AuthAnswer(fake.challenge, {0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF}));
    EXPECT_EQ(answer.Int(0x03), 4242u);
    Settle();
    EXPECT_TRUE(owner.got.empty()); // nothing of the start-up reaches the owner
}

TEST_F(P3Fixture, NoPassingIsLostToHowTheStreamIsCut) {
    auto d = Connect();
    Start(*d);
    // The offsets are 1.5 s, 61.234 s and exactly one hour, so carrying into seconds, minutes and
    // hours is covered.
    const QByteArray a = FakeP3::Passing(1, 101, T0 + 1500000);
    const QByteArray b = FakeP3::Passing(2, 102, T0 + 61234000);
    const QByteArray c = FakeP3::Passing(3, 103, T0 + 3600000000ull);
    QByteArray badCrc = FakeP3::Passing(4, 104, T0 + 5000000);
    // One flipped bit near the end makes the checksum fail. The frame is dropped, but c right
    // behind it must still be found.
    badCrc[badCrc.size() - 3] = static_cast<char>(badCrc[badCrc.size() - 3] ^ 0x10);

    fake.Send(a.left(7)); // a frame split over reads ...
    // Gives the reader time to take the 7 bytes alone; otherwise both sends could arrive in one
    // read.
    Settle(60);
    fake.Send(a.mid(7) + "\x01\x02garbage" + b + badCrc + c); // ... then several in one read
    ASSERT_TRUE(owner.WaitFor(dkPassing, 3));
    Settle();
    const auto p = owner.Of(dkPassing);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].transp, 101);
    EXPECT_EQ(p[0].second, 1);
    EXPECT_EQ(p[0].milli, 500);
    EXPECT_EQ(p[0].progDeco, 1);
    EXPECT_EQ(p[0].usRx, T0 + 1500000);
    EXPECT_EQ(p[0].hits, 12);
    EXPECT_EQ(p[0].strength, 99);
    EXPECT_EQ(p[0].nDeco, 2);
    EXPECT_EQ(p[1].minute, 1);
    EXPECT_EQ(p[1].second, 1);
    EXPECT_EQ(p[1].milli, 234);
    EXPECT_EQ(p[2].hour, 1);
    // The error stays readable although a good frame followed the bad one.
    EXPECT_EQ(d->LastError(), errBadCrc);
}

TEST_F(P3Fixture, PassingsAtOrBeforeTheStartAndWhileStoppedAreNotHandedOver) {
    auto d = Connect();
    fake.Send(FakeP3::Passing(1, 100, T0 + 1000)); // timing off
    // The status behind it on the stream shows the passing was read while stopped (one still
    // unread when the start begins is timed after the start and kept).
    fake.SendStatus(5);
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
    Start(*d);
    // The limit is strict: a passing at T0 itself is dropped, one 1000 microseconds later is kept.
    fake.Send(FakeP3::Passing(2, 101, T0));
    fake.Send(FakeP3::Passing(3, 102, T0 - 1000000));
    fake.Send(FakeP3::Passing(4, 103, T0 + 1000));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    Settle();
    ASSERT_EQ(owner.Count(dkPassing), 1u);
    EXPECT_EQ(owner.Of(dkPassing)[0].transp, 103);
}

TEST_F(P3Fixture, APassingRightBehindTheStartTimeIsKept) {
    auto d = Connect();
    Start(*d); // a race before: timing is on when the next one is loaded
    fake.decoderUs = T0 + 60000000;
    // The fake sends this directly behind its time answer, so it can be read before StartTiming
    // has returned. It is 5 ms after the new start and must not be lost in the change from the old
    // base to the new one.
    fake.afterTimeAnswer = FakeP3::Passing(8, 108, T0 + 60005000);
    EXPECT_EQ(d->StartTiming(), static_cast<int64_t>(T0 + 60000000));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    EXPECT_EQ(owner.Of(dkPassing)[0].transp, 108);
    EXPECT_EQ(owner.Of(dkPassing)[0].milli, 5);
}

TEST_F(P3Fixture, PassingsWaitForALateTimeBase) {
    auto d = Connect();
    // Switched off only after the start-up, so the object is ready but StartTiming gets no clock
    // and returns 0.
    fake.answerTime = false;
    EXPECT_EQ(d->StartTiming(), 0);
    const size_t asked = fake.CountOf(p3::mtGetTime);
    fake.Send(FakeP3::Passing(7, 107, T0 + 2000000));
    // The passing makes the reader ask for the time again, which shows that it was read and is
    // being held back.
    ASSERT_TRUE(WaitUntil([&] { return fake.CountOf(p3::mtGetTime) > asked; }));
    Settle();
    EXPECT_EQ(owner.Count(dkPassing), 0u); // no time of day from an unset base

    fake.answerTime = true;
    fake.decoderUs = T0; // the PC clock is frozen: the late answer is the race start
    // Sent unasked, like an answer that comes too late. The held passing is then timed against it:
    // 2000000 microseconds after T0 is second 2.
    fake.SendMessage(p3::mtGetTime, {{0x01, p3::FromInt(T0, 8)}});
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    EXPECT_EQ(owner.Of(dkPassing)[0].second, 2);
}

TEST_F(P3Fixture, SilentDecoderTripsTheWatchdogAndIsReconnected) {
    auto d = Connect();
    ASSERT_EQ(fake.connections, 1);
    fake.SendStatus(17);
    ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
    EXPECT_TRUE(owner.Of(dkStatus)[0].connected);
    EXPECT_EQ(owner.Of(dkStatus)[0].noise, 17);

    // One millisecond past the limit is enough, as the ticks do not move by themselves.
    ticks.Advance(TThSerAMBrc3::WatchdogMs + 1);
    ASSERT_TRUE(owner.WaitFor(dkStatus, 2));
    const TDatiDecoder lost = owner.Of(dkStatus)[1];
    EXPECT_FALSE(lost.connected);
    // On a lost connection the noise is -1, so the last measured 17 is not shown as if it were
    // current.
    EXPECT_EQ(lost.noise, -1);
    EXPECT_FALSE(d->IsConnected());
    ASSERT_TRUE(WaitUntil([&] { return fake.connections == 2; }));

    fake.SendStatus(3);
    ASSERT_TRUE(owner.WaitFor(dkStatus, 3));
    EXPECT_TRUE(d->IsConnected());
    Settle();
    // Two real statuses and one disconnection; the reconnection itself reports nothing.
    EXPECT_EQ(owner.Count(dkStatus), 3u); // one disconnection report per silence
}

TEST_F(P3Fixture, StatusBeforeReadyRepeatsTheStartUpRequests) {
    // Must precede Connect: without a time answer the start-up cannot finish.
    fake.answerTime = false;
    auto d = Connect();
    EXPECT_FALSE(d->IsReady());
    const auto before = fake.Received().size();
    fake.SendStatus(1);
    // The whole sequence is repeated, not just the unanswered time request.
    ASSERT_TRUE(WaitUntil([&] { return fake.Received().size() >= before + 4; }));
    const auto got = fake.Received();
    std::vector<uint16_t> types;
    for (size_t i = before; i < got.size(); ++i)
        types.push_back(got[i].type);
    EXPECT_EQ(types, (std::vector<uint16_t>{p3::mtGetTime, p3::mtVersion, p3::mtInfo, p3::mtAuth}));
}

TEST_F(P3Fixture, ResendFiltersByNumberAndEndsWithTheAnswer) {
    auto d = Connect();
    Start(*d);
    // With timing off, passings get through only while the resend is running, which the passing
    // 160 below depends on.
    d->StopTiming();
    d->ResendPassings(100, 200, true, static_cast<int64_t>(T0), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return fake.CountOf(p3::mtResend) == 1; }));
    const auto req = fake.Received().back();
    EXPECT_EQ(req.Int(0x01), 100u);
    EXPECT_EQ(req.Int(0x02), 200u);

    // Numbers 99 and 201 lie just outside the range 100 to 200 and are filtered here, even though
    // the decoder sent them.
    fake.Send(FakeP3::Passing(99, 1, T0 + 1000000) + FakeP3::Passing(150, 2, T0 + 2000000) +
              FakeP3::Passing(201, 3, T0 + 3000000));
    fake.SendMessage(p3::mtResend, {{0x02, p3::FromInt(150, 4)}});
    fake.Send(FakeP3::Passing(160, 4, T0 + 4000000)); // resend over, timing off
    ASSERT_TRUE(owner.WaitFor(dkPassing, 2));
    Settle();
    const auto p = owner.Of(dkPassing);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].progDeco, 150);
    EXPECT_FALSE(p[0].resendAnswer);
    // The end of the resend reaches the owner as a record of its own, carrying the number 150 from
    // field 0x02 of the answer.
    EXPECT_TRUE(p[1].resendAnswer);
    EXPECT_EQ(p[1].progDeco, 150);
}

TEST_F(P3Fixture, ReplayOfARecordedStream) {
    auto d = Connect();
    QByteArray recorded =
        "xx" + FakeP3::Passing(5, 55, T0 + 10000000) + FakeP3::Passing(6, 66, T0 + 20000000);
    QBuffer stream(&recorded);
    stream.open(QIODevice::ReadOnly);
    // Position 5 is inside the first frame. Both passings are still expected, so the replay has to
    // start from the beginning of the stream and not from where it stands.
    stream.seek(5);
    Settle(); // let the start-up's last answer reach the decoder
    const auto sent = fake.Received().size();
    // With the third argument false the range 0 to 0 filters nothing. The start time comes from
    // the argument, so no StartTiming is needed.
    d->ResendPassings(0, 0, false, static_cast<int64_t>(T0), &stream);
    ASSERT_EQ(owner.Count(dkPassing), 2u); // handed over on this thread, during the call
    EXPECT_EQ(owner.Of(dkPassing)[1].second, 20);
    Settle();
    EXPECT_EQ(fake.Received().size(), sent); // nothing asked of the decoder
}

TEST(P3Discovery, CollectsAnswersForOneSecond) {
    FakeTicks ticks;
    Recorder owner;
    QUdpSocket decoder;
    ASSERT_TRUE(decoder.bind(QHostAddress::LocalHost, 0));
    int requests = 0;
    QObject::connect(&decoder, &QUdpSocket::readyRead, [&] {
        while (decoder.hasPendingDatagrams()) {
            const auto d = decoder.receiveDatagram();
            ++requests;
            // Later requests are counted but not answered, so that no decoder line appears twice.
            if (requests > 1)
                continue;
            using p3::FromInt;
            const QByteArray id = QByteArray::fromHex("563412");
            QByteArray bad = p3::Frame(p3::mtInfo, {{0x81, id}, {0x01, "Bad"}});
            // A damaged frame between two good ones in the same datagram must cost only itself;
            // its name "Bad" may not appear in the list.
            bad[6] = static_cast<char>(bad[6] ^ 1);
            // Identity, address and mask travel with the last byte first: 563412 is shown as
            // 12-34-56. The identity may be three or four bytes long and gives the same text.
            const QByteArray answers =
                p3::Frame(p3::mtNetworkSettings, {{0x81, id + QByteArray(1, '\0')},
                                                  {0x07, FromInt(1, 1)},
                                                  {0x08, QByteArray::fromHex("0501a8c0")},
                                                  {0x09, QByteArray::fromHex("00ffffff")}}) +
                bad + p3::Frame(p3::mtInfo, {{0x81, id}, {0x01, "Start"}, {0x02, FromInt(1, 1)}});
            decoder.writeDatagram(answers, d.senderAddress(), d.senderPort());
        }
    });

    P3Endpoints ep;
    ep.discoveryTarget = QHostAddress::LocalHost;
    ep.discoveryRemotePort = decoder.localPort();
    ep.discoveryLocalPort = 0;
    // No connection is opened here; discovery needs only its UDP endpoints and an owner for the
    // result.
    TThSerAMBrc3 deco(QString(), 0, ep);
    EXPECT_FALSE(deco.IsConnected());
    deco.SetOwnerWindow(&owner.port);
    deco.StartDiscovery();
    deco.StartDiscovery(); // ignored while the first one runs
    // A single discovery sends three requests; a second one running beside it would send more,
    // which the final count rules out.
    ASSERT_TRUE(WaitUntil([&] { return requests == 3; }));
    Settle();
    // Answers are collected and handed over together when the time is up, not one by one.
    EXPECT_EQ(owner.Count(dkDiscovery), 0u);
    ticks.Advance(TThSerAMBrc3::DiscoveryMs + 1);
    ASSERT_TRUE(WaitUntil([&] { return !owner.got.empty(); }));
    ASSERT_EQ(owner.got[0].kind, dkDiscovery);
    EXPECT_EQ(owner.got[0].lines,
              (QStringList{"MAC: 00-04-B7-12-34-56; Active IP: 192.168.1.5; Active Subnet: "
                           "255.255.255.0; Obtained: Static",
                           "MAC: 00-04-B7-12-34-56; Name: \"Start\"; Index: 1"}));
    EXPECT_EQ(requests, 3);
}

TEST(P3Serial, StartsAndTimesOverAPseudoTerminal) {
    FakeTicks ticks;
    Pty pty(11);
    ASSERT_TRUE(pty.Ok());
    FakeP3Pty fake(pty.master);
    fake.decoderUs = T0;
    Recorder owner;
    // A port number other than 0 selects the serial line, and the host is then not used.
    TDecoder d(&owner.port, "ignored-host", 11, dtP3, 4);
    EXPECT_TRUE(d.IsReady());
    EXPECT_EQ(d.ConnectionText(), "Com. 11");
    EXPECT_EQ(d.StartTiming(), static_cast<int64_t>(T0));
    const QByteArray p = FakeP3::Passing(9, 909, T0 + 42000);
    fake.Send(p.left(4));
    // Separates the two halves so that the frame has to be put together from two reads.
    QThread::msleep(30);
    fake.Send(p.mid(4));
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    EXPECT_EQ(owner.Of(dkPassing)[0].transp, 909);
    EXPECT_EQ(owner.Of(dkPassing)[0].milli, 42);
    EXPECT_EQ(owner.Of(dkPassing)[0].nDeco, 4);
}
