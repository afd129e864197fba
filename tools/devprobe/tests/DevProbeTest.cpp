// devprobe drives the board and the radio from its standard input.

#include "tools/boardsim/BoardSim.h"

#include "Decoders/tests/DecoderTestKit.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kvl::boardsim;
using namespace kvl::decoders::testkit;

// Runs devprobe as a child process against simulators and checks both what it prints and what
// reaches the other side. Each test waits for its simulator to be ready, writes commands to the
// child's standard input, closes that channel so that devprobe ends, and then compares the
// results. As the processes run at their own pace, states are polled with WaitUntil.
TEST(DevProbe, DrivesTheBoard) {
    BoardSim sim({});
    QString error;
    // Port 0 lets the system choose a free port, which sim.Port() then passes to devprobe.
    ASSERT_TRUE(sim.Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    sim.SetInput(2, true);
    QProcess probe;
    probe.start(DEVPROBE_PATH, {"board", "--port", QString::number(sim.Port()), "--prog",
                                "3=5_10_1_0", "--define", "out=0,8"});
    ASSERT_TRUE(probe.waitForStarted());
    QByteArray out;
    // Reading empties the process buffer, so the text is gathered in out and each check sees all
    // output so far.
    auto lines = [&] {
        out += probe.readAllStandardOutput();
        return out;
    };
    probe.write("out 9 1\nout 5 1\nbogus\n");
    // 0x0014 is bits 2 and 4: output 5 from the command, and output 3, the one given a programme
    // by --prog.
    ASSERT_TRUE(WaitUntil([&] { return sim.Outputs() == 0x0014; })); // output 9 is not used
    // The command is sent again on each try, because an early answer may come before the board's
    // inputs have been read.
    ASSERT_TRUE(WaitUntil([&] {
        probe.write("in 2\n");
        return lines().contains("in 2 = 1");
    }));
    // Value 0 with all 16 outputs selected switches every one of them off.
    probe.write("outs 0 ffff\nmask\n");
    probe.closeWriteChannel();
    ASSERT_TRUE(WaitUntil([&] { return probe.state() == QProcess::NotRunning; }, 10000));
    lines();
    EXPECT_EQ(sim.Outputs(), 0);
    EXPECT_TRUE(out.contains("board 127.0.0.1:")) << out.toStdString();
    // 0x100 is output 9 and 0x110 adds output 5, so the announced mask counts output 9 although
    // the board does not get it.
    EXPECT_TRUE(out.contains("announce <out= 100>\nannounce <out= 110>\n"));
    EXPECT_TRUE(out.contains("announce <out= 0>\nmask 0000 connected"));
    EXPECT_TRUE(probe.readAllStandardError().contains("not understood: bogus"));
}

TEST(DevProbe, DrivesTheRadio) {
    QProcess sim;
    sim.start(RADIOSIM_PATH, {"--com", "3"});
    ASSERT_TRUE(sim.waitForStarted());
    QByteArray simOut;
    // devprobe starts after the simulator has named its port, so the port is there to be opened.
    ASSERT_TRUE(WaitUntil([&] {
        simOut += sim.readAllStandardOutput();
        return simOut.contains("(COM3)");
    }));
    QProcess probe;
    probe.start(DEVPROBE_PATH, {"radio", "--com", "3", "--tx", "1"});
    ASSERT_TRUE(probe.waitForStarted());
    probe.write("settings 5 1 120 10 7 1\nflag -1 155 0 0 0\nlap 3 12:00:00.000 2 1500 0 0 0 0 "
                "0 0 0\nlap 3 x\n");
    probe.closeWriteChannel();
    ASSERT_TRUE(WaitUntil([&] { return probe.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(probe.readAllStandardError().contains("not understood: lap 3 x"));
    // Three frames and one more line make four; the frames may arrive after devprobe has ended.
    ASSERT_TRUE(WaitUntil([&] {
        simOut += sim.readAllStandardOutput();
        return simOut.count("\n") >= 4;
    }));
    EXPECT_TRUE(simOut.contains("| 00 00 01 18 18 05 78 0A 0F FF 01 C6 0D\n"));
    EXPECT_TRUE(simOut.contains("| 00 00 01 16 FF FF FE 9B 00 00 FF 04 AD 0D\n"));
    EXPECT_TRUE(simOut.contains("| 00 00 01 15 00 00 03 0C 00 00 00 00 02 05 DC 01 FF F8 00 FF "
                                "00 00 00 FF 00 00 00 04 FE 0D\n"));
    sim.kill();
    sim.waitForFinished();
}
