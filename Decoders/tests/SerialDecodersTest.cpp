// Keyboard, AMB 20 and compatible decoders through the facade, over pseudo-terminals.

#include "DecoderTestKit.h"
#include "Decoders/TDecoder.h"
#include "Decoders/TThSeriale.h"

#include "Common/util/Error.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

TEST(Amb20, HandsOverPassingsAndClocksAroundBadBytes) {
    Pty pty(7);
    ASSERT_TRUE(pty.Ok());
    Recorder owner;
    // A frame waiting before the start-up only makes the decoder connected.
    pty.Write("@05120000000100\r\n");
    TDecoder deco(&owner.port, {}, 7, dtAmb20, 3);
    EXPECT_TRUE(deco.IsReady());
    EXPECT_TRUE(deco.IsConnected());
    EXPECT_EQ(deco.ConnectionText(), "Com: 7");
    Settle();
    EXPECT_TRUE(owner.got.empty());

    pty.Write("junk@07120304"); // garbage, then half a frame ...
    Settle(50);
    pty.Write("567800\r\n@0012030400\r\n@08120305000100\n@09120306100200\r\n");
    ASSERT_TRUE(owner.WaitFor(dkPassing, 2));
    ASSERT_TRUE(owner.WaitFor(dkClock, 1));

    const auto passings = owner.Of(dkPassing);
    ASSERT_EQ(passings.size(), 2u); // the frame without CR is dropped
    const TDatiDecoder& p = passings[0];
    EXPECT_EQ(p.nDeco, 3);
    EXPECT_EQ(p.transp, 7);
    EXPECT_EQ(p.hour, 12);
    EXPECT_EQ(p.minute, 3);
    EXPECT_EQ(p.second, 4);
    EXPECT_EQ(p.milli, 560);
    EXPECT_EQ(p.hits, 78);
    EXPECT_EQ(p.usRx, 43384560000ull);
    EXPECT_EQ(p.progDeco, -1);
    EXPECT_EQ(passings[1].transp, 9);
    EXPECT_EQ(passings[1].milli, 100);
    const auto clock = owner.Of(dkClock).at(0);
    EXPECT_EQ(clock.hour, 12);
    EXPECT_EQ(clock.second, 4);
    EXPECT_EQ(clock.milli, 0);
}

TEST(Amb20, TimesGoOnPastMidnight) {
    // The decoder counts the time of day: a race that goes on past midnight must not see its
    // passings go back by a day, or every lap after it is negative and dropped.
    Pty pty(7);
    ASSERT_TRUE(pty.Ok());
    Recorder owner;
    pty.Write("@0023595900\r\n");
    TDecoder deco(&owner.port, {}, 7, dtAmb20, 1);
    Settle();
    const uint64_t day = 86400000000ull;
    pty.Write("@07235958000100\r\n@0000000000\r\n@07000030500100\r\n@08235959500100\r\n"
              "@0000010000\r\n@07000100000100\r\n@07000059990100\r\n");
    ASSERT_TRUE(owner.WaitFor(dkPassing, 5));
    ASSERT_TRUE(owner.WaitFor(dkClock, 2));
    const auto passings = owner.Of(dkPassing);
    EXPECT_EQ(passings[0].usRx, 86398000000ull);
    EXPECT_EQ(passings[1].usRx, day + 30500000ull);
    EXPECT_EQ(passings[1].hour, 0); // the frame's own time of day
    EXPECT_EQ(passings[1].second, 30);
    // Read after midnight, a passing from just before it keeps its day.
    EXPECT_EQ(passings[2].usRx, 86399500000ull);
    EXPECT_EQ(passings[3].usRx, day + 60000000ull);
    // A passing a moment older than the clock frame before it stays on the same day.
    EXPECT_EQ(passings[4].usRx, day + 59990000ull);
    const auto clocks = owner.Of(dkClock);
    EXPECT_EQ(clocks.at(0).hour, 24); // the console times its flags on this clock
    EXPECT_EQ(clocks.at(1).hour, 24);
    EXPECT_EQ(clocks.at(1).minute, 1);
}

TEST(Amb20, ARaceLoadedAgainAfterMidnightGoesOnFromItsLatestTime) {
    // The program started again after midnight: the line reads times of day from 0 while the
    // race's laps are a day on.
    const uint64_t day = 86400000000ull;
    const struct {
        int64_t latestUs;
        uint64_t expectedUs;
    } cases[] = {
        {int64_t(day) + 2650000000, day + 2701000000}, // 24:44:10: the race went round midnight
        {int64_t(day) - 60000000, day + 2701000000},   // 23:59: it is about to
        {2600000000, 2701000000},                      // 00:43:20: a race of today
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latestUs);
        Pty pty(7);
        ASSERT_TRUE(pty.Ok());
        Recorder owner;
        pty.Write("@0000450000\r\n");
        TDecoder deco(&owner.port, {}, 7, dtAmb20, 1);
        Settle();
        deco.ContinueTimes(c.latestUs, 0);
        pty.Write("@07004501000100\r\n");
        ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
        EXPECT_EQ(owner.Of(dkPassing).at(0).usRx, c.expectedUs);
    }
}

TEST(Amb20, ManualPassingOnlyWhileTiming) {
    FakeTicks ticks;
    Pty pty(7);
    Recorder owner;
    pty.Write("@00000000\r\n");
    TDecoder deco(&owner.port, {}, 7, dtAmb20, 1);

    deco.SetManualTransponder(5); // timing off: lost
    Settle();
    EXPECT_EQ(owner.Count(dkPassing), 0u);

    deco.StartTiming();
    ticks.Advance(61500);
    deco.SetManualTransponder(6);
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    const TDatiDecoder p = owner.Of(dkPassing).at(0);
    EXPECT_EQ(p.transp, 6);
    EXPECT_EQ(p.minute, 1);
    EXPECT_EQ(p.second, 1);
    EXPECT_EQ(p.milli, 500);
    EXPECT_EQ(p.usRx, 0u);
    EXPECT_EQ(p.hits, -1);
}

TEST(Compatible, TimesPassingsOnThePcClock) {
    FakeTicks ticks; // frozen at 1,000,000 ms
    Pty pty(4);
    Recorder owner;
    TDecoder deco(&owner.port, {}, 4, dtCompatible, 2);
    EXPECT_FALSE(deco.IsConnected());

    pty.Write("@12\r\n@00\r\n"); // before StartTiming: timed from the tick origin
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    EXPECT_TRUE(deco.IsConnected());
    TDatiDecoder p = owner.Of(dkPassing).at(0);
    EXPECT_EQ(p.transp, 12);
    EXPECT_EQ(p.minute, 16);
    EXPECT_EQ(p.second, 40);
    EXPECT_EQ(p.usRx, 1000000000ull);
    EXPECT_EQ(p.hits, -1);

    deco.StartTiming();
    ASSERT_TRUE(owner.WaitFor(dkClock, 1)); // second 0 of the race clock
    ticks.Advance(2345);
    ASSERT_TRUE(owner.WaitFor(dkClock, 2));
    const TDatiDecoder c = owner.Of(dkClock).back();
    EXPECT_EQ(c.second, 2);
    EXPECT_EQ(c.milli, 345);

    pty.Write("@13\r\n");
    ASSERT_TRUE(owner.WaitFor(dkPassing, 2));
    p = owner.Of(dkPassing).back();
    EXPECT_EQ(p.transp, 13);
    EXPECT_EQ(p.usRx, 2345000ull);
    EXPECT_EQ(p.milli, 345);
    EXPECT_EQ(owner.Count(dkPassing), 2u); // "@00" is no passing
}

TEST(Keyboard, ManualPassingsAndIdentity) {
    FakeTicks ticks;
    Recorder owner;
    for (int type : {0, 9, -1}) {
        TDecoder deco(&owner.port, "ignored", 0, type, 5);
        EXPECT_EQ(deco.DecoderType(), 0);
        EXPECT_EQ(deco.ConnectionText(), "Kbd");
        EXPECT_TRUE(deco.IsReady());
        EXPECT_TRUE(deco.IsConnected());
    }
    Settle();
    EXPECT_TRUE(owner.got.empty()); // the start-up status goes nowhere

    TDecoder deco(&owner.port, {}, 0, dtKeyboard, 5);
    deco.SetManualTransponder(3); // before StartTiming: at once, from the tick origin
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    TDatiDecoder p = owner.Of(dkPassing).at(0);
    EXPECT_EQ(p.nDeco, 0);
    EXPECT_EQ(p.transp, 3);
    EXPECT_EQ(p.minute, 16);
    EXPECT_EQ(owner.Count(dkClock), 0u);

    EXPECT_EQ(deco.StartTiming(), 0);
    ticks.Advance(3000);
    deco.SetManualTransponder(3);
    ASSERT_TRUE(owner.WaitFor(dkPassing, 2));
    p = owner.Of(dkPassing).back();
    EXPECT_EQ(p.hour, 0);
    EXPECT_EQ(p.minute, 0);
    EXPECT_EQ(p.second, 3);
    EXPECT_GE(owner.Count(dkClock), 1u);
}

TEST(Keyboard, ARaceLoadedAgainGoesOnFromItsLatestTime) {
    // The program started again: its race clock counts from 0 while the race's laps are an hour
    // on, stored 2 s ago. A clock already ahead is not put back.
    FakeTicks ticks;
    Recorder owner;
    TDecoder deco(&owner.port, {}, 0, dtKeyboard, 5);
    deco.StartTiming();
    ticks.Advance(1000);
    deco.ContinueTimes(3600000000, 2000);
    ticks.Advance(500);
    deco.SetManualTransponder(4);
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    TDatiDecoder p = owner.Of(dkPassing).back();
    EXPECT_EQ(p.hour, 1);
    EXPECT_EQ(p.second, 2);
    EXPECT_EQ(p.milli, 500);

    deco.ContinueTimes(60000000, 0);              // behind the clock
    deco.ContinueTimes(7200000000, 3 * 86400000); // a race of days ago
    deco.SetManualTransponder(4);
    ASSERT_TRUE(owner.WaitFor(dkPassing, 2));
    p = owner.Of(dkPassing).back();
    EXPECT_EQ(p.hour, 1);
    EXPECT_EQ(p.second, 2);
}

TEST(Facade, PortErrors) {
    Recorder owner;
    for (int type : {dtCompatible, dtAmb20, dtP3, dtAmbRc, dtTranX, dtXtra, dtMyWer}) {
        try {
            TDecoder deco(&owner.port, {}, 0, type, 1);
            ADD_FAILURE() << "type " << type << " took port 0";
        } catch (const kvl::Error& e) {
            EXPECT_EQ(e.message(), "Invalid port number (0)!");
        }
    }

    ComPorts::Bind(8, "/dev/nonexistent-serial-device");
    TDecoder missing(&owner.port, {}, 8, dtAmb20, 1);
    EXPECT_EQ(missing.LastError(), errInvalidHandle);
    EXPECT_EQ(missing.LastErrorText(), "Error opening COM (8).\nInvalid Handle!");
    EXPECT_TRUE(missing.IsReady());
    EXPECT_FALSE(missing.IsConnected());
    EXPECT_EQ(missing.ConnectionText(), "Com: 0");

    QTemporaryDir dir;
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ComPorts::Bind(9, file.fileName());
    TDecoder notSerial(&owner.port, {}, 9, dtCompatible, 1);
    EXPECT_EQ(notSerial.LastError(), errNotCharDevice);
    EXPECT_TRUE(notSerial.LastErrorText().endsWith("Not a COM Handle!"));
}

TEST(Facade, FreedWhileItsReaderWaitsToHandOver) {
    Pty pty(6);
    Recorder owner;
    auto deco = std::make_unique<TDecoder>(&owner.port, QString(), 6, dtCompatible, 1);
    QByteArray many;
    for (int i = 1; i <= 50; ++i)
        many += QStringLiteral("@%1\r\n").arg(i % 90 + 10).toLatin1();
    pty.Write(many);
    // The reader blocks handing over, for this thread does not serve the owner's events.
    while (kvl::WaitingSendCount() == 0)
        QThread::yieldCurrentThread();
    // Must neither hang nor let the reader touch freed memory; what it had read is handed over
    // while it ends, and nothing after.
    deco.reset();
    EXPECT_EQ(owner.Count(dkPassing), 50u);
    Settle();
    EXPECT_EQ(owner.Count(dkPassing), 50u);
}

TEST(Facade, FreedFromInsideItsOwnHandOver) {
    Pty pty(6);
    Recorder owner;
    auto deco = std::make_unique<TDecoder>(&owner.port, QString(), 6, dtCompatible, 1);
    owner.onRecord = [&](const Received&) { deco.reset(); };
    pty.Write("@21\r\n@22\r\n@23\r\n");
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    Settle();
    EXPECT_FALSE(deco);
    EXPECT_EQ(owner.Count(dkPassing), 1u);
}

namespace {

// A reader that hands over for another decoder as well, as the X2 connection does for every line:
// once asked, one record of its own, then one for the other decoder.
class Relaying : public TThSeriale {
public:
    Relaying(int number, Relaying* other) : other_(other) {
        decoderNumber = number;
        StartReader(ReaderOptions::Every(1));
    }
    ~Relaying() override { Shutdown(); }
    std::atomic<bool> go{false};

protected:
    void OnIdle() override {
        if (!go.exchange(false))
            return;
        TDatiDecoder rec;
        rec.transp = 7;
        PostPassing(rec);
        if (other_)
            other_->PostPassing(rec);
    }

private:
    Relaying* other_;
};

} // namespace

// Freed while its reader waits for the owner, the reader then handing over for another decoder:
// neither hand-over is lost and the owner does not wait for ever on a reader that waits for it.
TEST(Facade, FreedWhileItsReaderHandsOverForAnotherDecoder) {
    Recorder owner;
    Relaying line(2, nullptr);
    auto master = std::make_unique<Relaying>(1, &line);
    line.SetOwnerWindow(&owner.port);
    master->SetOwnerWindow(&owner.port);
    master->go = true;
    // No event runs here: the reader stays blocked on its own record until the shutdown.
    while (kvl::WaitingSendCount() == 0)
        std::this_thread::yield();
    master.reset();
    ASSERT_EQ(owner.Count(dkPassing), 2u);
    EXPECT_EQ(owner.Of(dkPassing)[0].nDeco, 1);
    EXPECT_EQ(owner.Of(dkPassing)[1].nDeco, 2);
}

TEST(ComPortsMap, DefaultsAndBindings) {
    EXPECT_EQ(ComPorts::PathFor(1), "/dev/ttyS0");
    EXPECT_EQ(ComPorts::PathFor(0), "");
    ComPorts::Bind(3, "/dev/ttyUSB0");
    EXPECT_EQ(ComPorts::PathFor(3), "/dev/ttyUSB0");
    QStringList list{"keep"};
    TDecoder::ListComPorts(list);
    EXPECT_EQ(list.first(), "keep"); // appended, not cleared
    for (const QString& line : list.mid(1))
        EXPECT_TRUE(line.contains(QLatin1Char(';'))) << line.toStdString();
}

namespace {

// A serial family with no protocol, to watch the port itself.
class BareSerial : public TThSeriale {
public:
    explicit BareSerial(int com) : TThSeriale(dtAmb20, SerialLine{com}, 1) {
        StartReader(ReaderOptions::Every(40));
    }
    ~BareSerial() override { Shutdown(); }
    bool DeviceOpen() const { return LinkUp(); }
    bool PortOpen() const { return HasPort(); }
    std::atomic<int> reads{0};

protected:
    void OnBytes(const QByteArray&) override { ++reads; }
};

} // namespace

TEST(SerialLine, DeviceThatHangsUpIsClosedAndOpenedAgainWhenBack) {
    // The port is a link to the device, as a udev name is: unplugged, it comes back under it.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyDecoder"));
    auto first = std::make_unique<Pty>(7);
    ASSERT_TRUE(first->Ok());
    ASSERT_TRUE(QFile::link(first->path, link));
    ASSERT_TRUE(ComPorts::Bind(7, link));
    BareSerial deco(7);
    ASSERT_TRUE(deco.PortOpen());
    first->Write("@0012030400\r\n");
    ASSERT_TRUE(WaitUntil([&] { return deco.reads > 0; }));

    first.reset(); // unplugged: without the mend the reader polled the dead device for ever
    EXPECT_TRUE(WaitUntil([&] { return !deco.DeviceOpen(); }));
    EXPECT_TRUE(deco.PortOpen()); // still the decoder's port: timing may start meanwhile

    Pty second(8);
    ASSERT_TRUE(second.Ok());
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(second.path, link));
    ASSERT_TRUE(WaitUntil([&] { return deco.DeviceOpen(); }));
    const int before = deco.reads;
    second.Write("@0012030500\r\n");
    EXPECT_TRUE(WaitUntil([&] { return deco.reads > before; }));
}

namespace {

// A family whose parser throws on what it cannot read, and hands over a passing otherwise.
class ThrowingParser : public TThSeriale {
public:
    explicit ThrowingParser(int com) : TThSeriale(dtAmb20, SerialLine{com}, 3) {
        StartReader(ReaderOptions::Every(40));
    }
    ~ThrowingParser() override { Shutdown(); }

protected:
    void OnBytes(const QByteArray& data) override {
        if (data.contains('?'))
            throw std::runtime_error("frame without its end");
        TDatiDecoder rec;
        rec.transp = data.trimmed().toInt();
        PostPassing(rec);
    }
};

} // namespace

// A parser that throws loses what it was reading, but not unseen: every failed pass is counted,
// the owner's message log hears of each kind once a minute, and the reader goes on.
TEST(SerialLine, AThrowingParserIsCountedToldOnceAMinuteAndReadingGoesOn) {
    quint32 now = 5000;
    kvl::SetTickSource([&] { return now; });
    const auto restore = qScopeGuard([] { kvl::SetTickSource({}); });
    Pty pty(9);
    ASSERT_TRUE(pty.Ok());
    Recorder owner;
    ThrowingParser deco(9);
    deco.SetOwnerWindow(&owner.port);
    for (int i = 1; i <= 3; ++i) {
        pty.Write("?\r\n");
        ASSERT_TRUE(WaitUntil([&] { return deco.ReadFailures() == i; }));
    }
    pty.Write("42\r\n");
    ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
    EXPECT_EQ(owner.Of(dkPassing)[0].transp, 42);
    QStringList told;
    for (const Received& r : owner.got)
        if (r.kind == dkFailure)
            told << r.lines;
    EXPECT_EQ(told, QStringList{"Decoder 3: reading failed in OnBytes: frame without its end"});

    now += 60000; // the next idle pass tells the count of the minute
    ASSERT_TRUE(owner.WaitFor(dkFailure, 2));
    EXPECT_EQ(owner.got.back().lines,
              QStringList{"Decoder 3: reading failed in OnBytes: frame without its end "
                          "(2 times in the last minute)"});
}

namespace {

// A decoder reached over TCP, with no protocol, to watch the link itself.
class BareTcp : public TThSeriale {
public:
    explicit BareTcp(quint16 port) {
        ReaderOptions o = ReaderOptions::Every(20);
        o.tcpHost = QStringLiteral("127.0.0.1");
        o.tcpPort = port;
        StartReader(o);
    }
    ~BareTcp() override { Shutdown(); }
    bool Up() const { return LinkUp(); }
};

// Local ports of this machine's connections to `port` still waiting for the SYN answer.
std::set<int> SynSentTo(int port) {
    std::set<int> out;
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> c = line.simplified().split(' ');
        if (c.size() > 3 && c[3] == "02" &&
            c[2].endsWith(':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0')))
            out.insert(c[1].mid(c[1].indexOf(':') + 1).toInt(nullptr, 16));
    }
    return out;
}

} // namespace

TEST(TcpLink, ConnectLeftUnansweredIsStartedAgain) {
    // A listener whose queue is full drops new SYNs, as a decoder behind a pulled cable does.
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(server, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &len);
    const int port = ntohs(a.sin_port);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    FakeTicks ticks;
    BareTcp deco(static_cast<quint16>(port));
    std::set<int> first;
    ASSERT_TRUE(WaitUntil([&] { return !(first = SynSentTo(port)).empty(); }));
    // Left to the system, the attempt would wait through its SYN back-off (a minute and more)
    // while the decoder may be back.
    ticks.Advance(5000);
    EXPECT_TRUE(WaitUntil([&] {
        const std::set<int> now = SynSentTo(port);
        return !now.empty() &&
               std::none_of(first.begin(), first.end(), [&](int p) { return now.count(p) > 0; });
    }));

    ::close(::accept(server, nullptr, nullptr)); // the queue has room: the decoder is back
    ::close(filler);
    ticks.Advance(5000);
    EXPECT_TRUE(WaitUntil([&] { return deco.Up(); }));
    ::close(server);
}
