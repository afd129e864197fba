// The simulator of the AMBrc, XTra, TranX and MyWER families against the decoder library: it
// answers the readers' commands and its passings reach the owner with the right times.

#include "tools/decosim/DecoSim.h"

#include "Decoders/ComPorts.h"
#include "Decoders/TDecoder.h"
#include "Decoders/TThSerMyWer.h"
#include "Decoders/tests/DecoderTestKit.h"
#include "Decoders/tests/FamilyPeers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace kvl::decosim;
using namespace kvl::decoders;
using namespace kvl::decoders::testkit;

namespace {

// The simulator behind a peer: every command it gets is answered at the clock `clockUs`.
struct SimPeer {
    SimPeer(Family family, bool network, quint64 clock) : sim(family, network), clockUs(clock) {}
    // The returned function keeps `this`, so a SimPeer must outlive the peer that calls it; the
    // tests declare it first, which destroys it last.
    Peer::Answer Answer() {
        return [this](const QByteArray& bytes) {
            // Lets one command at a time into the simulator, whose state changes with the answers.
            QMutexLocker l(&mutex);
            return sim.Answer(bytes, clockUs);
        };
    }
    Simulator sim;
    // Stands still during a test, so the expected times can be compared exactly.
    quint64 clockUs;
    QMutex mutex;
};

} // namespace

// Runs each family through the same steps: connect, start timing, one passing, one heartbeat. The
// table holds what differs, such as the XTra, whose heartbeat is empty and brings no status.
TEST(DecoSimFamilies, SerialSimulatorsServeTheLibrary) {
    const quint64 noon = 12ull * 3600 * 1000000;
    // Read once, so that the table and the clock check below refer to the same moment.
    const QDateTime pc = QDateTime::currentDateTime();
    const struct Case {
        Family family;
        int type;
        quint64 clockUs;
        bool status;
        const char* description;
    } cases[] = {
        {Family::AmbRc, dtAmbRc, noon, true, "decosim AMBrc "},
        {Family::Xtra, dtXtra, noon, false, ""},
        {Family::TranX, dtTranX, noon, true, ""},
        // Five hours off the PC's clock: the reader sets the decoder's clock first.
        {Family::MyWer, dtMyWer, ClockUs(Family::MyWer, pc.addSecs(5 * 3600 + 60)), true,
         "decosim MyWER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.family));
        Pty pty(21);
        ASSERT_TRUE(pty.Ok());
        SimPeer sim(c.family, false, c.clockUs);
        PtyPeer peer(pty.master, sim.Answer());
        Recorder owner;
        TDecoder deco(&owner.port, QString(), 21, c.type, 3);
        ASSERT_TRUE(deco.IsReady());
        EXPECT_EQ(deco.DescriptionText(), c.description);
        // Read only now, because the reader sets the MyWER clock while TDecoder is being built.
        const qint64 offsetUs = sim.sim.ClockOffsetMs() * 1000;
        if (c.family == Family::MyWer) {
            // The simulator began 5 h and 60 s ahead, so the offset must come to about -18060 s.
            // What remains must stay under a minute, including the time the earlier families took.
            EXPECT_LT(std::llabs(qint64(c.clockUs) + offsetUs - qint64(ClockUs(c.family, pc))),
                      60000000ll); // set to the PC's clock
        }
        EXPECT_EQ(deco.StartTiming(), static_cast<int64_t>(c.clockUs) + offsetUs);

        // 83456000 us after the start is 1 min 23.456 s, which the checks below expect as minute
        // 1, second 23 and milli 456. Both frames go in one piece, so the reader also has to part
        // them.
        peer.Send(sim.sim.Passing({0, 4711, 9, 77}, c.clockUs + 83456000) +
                  sim.sim.Heartbeat(c.clockUs));
        ASSERT_TRUE(owner.WaitFor(dkPassing, 1));
        if (c.status) {
            ASSERT_TRUE(owner.WaitFor(dkStatus, 1));
        }
        const TDatiDecoder p = owner.Of(dkPassing)[0];
        EXPECT_EQ(p.transp, 4711);
        EXPECT_EQ(p.minute, 1);
        EXPECT_EQ(p.second, 23);
        EXPECT_EQ(p.milli, 456);
        // Unlike minute, second and milli, usRx is the full decoder time and not the time since
        // the start, so the offset counts here.
        EXPECT_EQ(p.usRx, c.clockUs + offsetUs + 83456000);
    }
}

TEST(DecoSimFamilies, MyWerOverTcpAnswersTheSettingCommands) {
    const quint64 clock = ClockUs(Family::MyWer, QDateTime::currentDateTime());
    SimPeer sim(Family::MyWer, true, clock);
    // Over the network a MyWER frame ends with a closing brace, hence the second argument.
    TcpPeer peer(sim.Answer(), '}');
    Recorder owner;
    TDecoder deco(&owner.port, peer.Host(), 0, dtMyWer, 2);
    ASSERT_TRUE(deco.IsReady());
    EXPECT_EQ(deco.DescriptionText(), "decosim MyWER");
    EXPECT_EQ(deco.SetSquelch(7), 0);
    EXPECT_EQ(deco.SetPhotocells(100, 100, true, 1), 0);
    // The values 0 and 3 both differ from the simulator's initial 1 and 4, so reading them back
    // shows that the command arrived. The -1 below would expose a result that was never filled in.
    deco.SetSensitivity(0, 3);
    int booster = -1, level = -1;
    deco.GetSensitivity(booster, level);
    EXPECT_EQ(booster, 0);
    EXPECT_EQ(level, 3);
    // One hour is 3600000000 us. The simulator's base clock does not move, so the whole hour must
    // show up as its offset.
    EXPECT_EQ(deco.SetDecoderClockConfirmed(static_cast<int64_t>(clock) + 3600000000ll), 0);
    EXPECT_NEAR(sim.sim.ClockOffsetMs() / 1000.0, 3600, 1); // whole seconds travel
}

TEST(DecoSimFamilies, TranXRefusesWhatItsFieldsCannotCarry) {
    QString error;
    // 9993 would fit the field but is reserved for the clock answer. The next two are one too
    // large: 0x1000000 needs a seventh hexadecimal digit, and 256 is 0x100, a third one.
    EXPECT_FALSE(ScriptFits(Family::TranX, {{0, 9993, 20, 100}}, &error));
    EXPECT_FALSE(ScriptFits(Family::TranX, {{0, 0x1000000, 20, 100}}, &error));
    EXPECT_FALSE(ScriptFits(Family::TranX, {{0, 12, 256, 100}}, &error));
    // The largest values that fit: six digits for the transponder, two each for hits and strength.
    EXPECT_TRUE(ScriptFits(Family::TranX, {{0, 0xFFFFFF, 255, 255}}, &error));
    EXPECT_TRUE(ScriptFits(Family::AmbRc, {{0, 1000000, 500, 500}}, &error));
    // Each listed name must be found again, in capitals too.
    for (const QString& name : FamilyNames())
        EXPECT_TRUE(FamilyByName(name.toUpper())) << name.toStdString();
}

namespace {

// decosim run as a program; its first lines tell where it talks.
struct DecoSimProcess {
    explicit DecoSimProcess(const QStringList& args) {
        process.start(QStringLiteral(DECOSIM_PATH), args);
        process.waitForStarted();
    }
    // The program may still be playing its script, so it is killed, then waited for, as a QProcess
    // should not be destroyed while its program runs.
    ~DecoSimProcess() {
        process.kill();
        process.waitForFinished();
    }
    // The rest of the first output line that contains `marker`.
    QString After(const QString& marker) {
        for (;;) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                if (const qsizetype at = line.indexOf(marker); at >= 0)
                    return line.mid(at + marker.size());
            }
            if (!process.waitForReadyRead(20000))
                return {};
        }
    }
    QProcess process;
};

} // namespace

TEST(DecoSimProgram, TranXOnAPseudoTerminalBoundToACom) {
    QTemporaryDir dir;
    QFile script(dir.filePath("laps.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Play starts with the program and not with the connection; the 1500 ms give the library time
    // to connect before the first passing.
    script.write("1500 101 20 90\n2500 102 21 91\n");
    // Closing writes the buffered text out before the program reads the file.
    script.close();
    DecoSimProcess sim(
        {"--family", "tranx", "--pty", "--com", "23", "--script", script.fileName()});
    ASSERT_EQ(sim.After("bound to COM"), "23");
    Recorder owner;
    TDecoder deco(&owner.port, QString(), 23, dtTranX, 1);
    ASSERT_TRUE(deco.IsReady());
    EXPECT_GT(deco.StartTiming(), 0);
    ASSERT_TRUE(owner.WaitFor(dkPassing, 2, 20000));
    EXPECT_EQ(owner.Of(dkPassing)[0].transp, 101);
    EXPECT_EQ(owner.Of(dkPassing)[1].hits, 21);
}

TEST(DecoSimProgram, TheAmb20ClockFrameGoesOutWhenItsSecondBegins) {
    // The frame carries whole seconds: sent later in the second it would stamp flags and manual
    // passings early by as much.
    QTemporaryDir dir;
    QFile script(dir.filePath("laps.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The only passing is ten minutes away, far beyond the 30 s limit below, so none gets among
    // the clock frames.
    script.write("600000 11 20\n");
    script.close();
    DecoSimProcess sim(
        {"--family", "amb20", "--pty", "--com", "24", "--script", script.fileName()});
    ASSERT_EQ(sim.After("bound to COM"), "24");
    const int fd = ::open(ComPorts::PathFor(24).toLocal8Bit().constData(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(fd, 0);
    std::vector<int> lateMs;
    QByteArray pending;
    QElapsedTimer waited;
    waited.start();
    while (lateMs.size() < 5 && waited.elapsed() < 30000) {
        pollfd p{fd, POLLIN, 0};
        // The timeout brings control back to the 30 s limit even when nothing arrives.
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // Taken right after the read, so that parsing adds no delay. Frames that came in one read
        // share this time.
        const int nowMs = QTime::currentTime().msecsSinceStartOfDay();
        if (n <= 0)
            continue;
        pending.append(buf, n);
        // Takes out each complete frame and leaves an unfinished one in `pending` for the next
        // read.
        for (qsizetype end; (end = pending.indexOf("\r\n")) >= 0; pending.remove(0, end + 2)) {
            const QByteArray frame = pending.left(end);
            if (!frame.startsWith("@00") || frame.size() < 9)
                continue;
            // Hours, minutes and seconds follow the "@00" as two digits each: "@00130509" gives
            // 47109.
            const int second = frame.mid(3, 2).toInt() * 3600 + frame.mid(5, 2).toInt() * 60 +
                               frame.mid(7, 2).toInt();
            // The added day covers midnight: a frame for 23:59:59 read 10 ms after midnight gives
            // 10 - 86399000 + 86400000 = 1010 ms, not a negative number.
            lateMs.push_back((nowMs - second * 1000 + 86400000) % 86400000);
        }
    }
    ::close(fd);
    ASSERT_EQ(lateMs.size(), 5u);
    std::sort(lateMs.begin(), lateMs.end());
    // The median of five: up to two frames may be late, for instance because they waited in the
    // terminal before it was opened.
    EXPECT_LT(lateMs[2], 250) << "sent " << lateMs[2] << " ms into its second";
}

TEST(DecoSimProgram, MyWerOverTcpAnswersDiscovery) {
    FakeTicks ticks;
    DecoSimProcess sim(
        {"--family", "mywer", "--tcp", "0", "--discovery", "0", "--name", "TRACK-B"});
    const QString address = sim.After("listening on ");
    // Asked for after the address, because the program prints the discovery line second.
    const quint16 udp = sim.After("discovery on UDP port ").toUShort();
    ASSERT_FALSE(address.isEmpty());
    ASSERT_NE(udp, 0);
    Recorder owner;
    TDecoder deco(&owner.port, address, 0, dtMyWer, 1);
    EXPECT_TRUE(deco.IsReady());
    EXPECT_EQ(deco.DescriptionText(), "decosim MyWER");

    MyWerEndpoints endpoints;
    // Sends the request to the program's own port on the loopback instead of broadcasting it on
    // the network.
    endpoints.discoveryRemotePort = udp;
    endpoints.discoveryLocalPort = 0;
    endpoints.discoveryTarget = QHostAddress::LocalHost;
    TThSerMyWer finder(QString(), 0, MyWerOptions{}, endpoints);
    finder.SetOwnerWindow(&owner.port);
    finder.StartDiscovery();
    Settle(300); // the answer comes back over the loopback
    // Settle waits in real time for the socket; the faked ticks move only by this call.
    ticks.Advance(1001);
    ASSERT_TRUE(owner.WaitFor(dkDiscovery, 1));
    EXPECT_EQ(owner.got.back().lines, QStringList{"TRACK-B; Active IP: 127.0.0.1"});
}
