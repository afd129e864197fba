// The simulated transmitter: what it tells of each frame, and the radio thread against the
// radiosim program.

#include "tools/radiosim/RadioSim.h"

#include "Decoders/TThVero.h"
#include "Decoders/tests/DecoderTestKit.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kvl::decoders;
using namespace kvl::decoders::testkit;
using namespace kvl::radiosim;

namespace {

// Base address 258 needs two bytes, so it shows that both are read back. The result of BuildFrame
// is dereferenced unchecked, so the text must be one it can build.
QString Told(const QString& text) {
    vero::DisplaySettings s;
    return Describe(vero::BuildFrame(text, 258, s)->bytes);
}

} // namespace

TEST(RadioSim, TellsWhatEachFrameCarries) {
    // Times are passed as fractions of a day: 3723.4567 seconds is 1 h 2 min 3.4567 s, rounded to
    // 1:02:03.457, while 2.0 is two whole days.
    EXPECT_EQ(
        Told(vero::LapInfoText(7, 3723.4567 / 86400, 3, 1500, 0, 0, 999, 5, 2.0, 61.25 / 86400, 0)),
        "base 258 lap to 7 time1 1:02:03.457 A 3 B 1500 C 0x01 D 999 E 5 time3 2 days "
        "time4 1:01.250");
    EXPECT_EQ(Told(vero::LapInfoText(-1, 0, 255, 65535, 0, 0, 0, 0, 0, 0, 1)),
              "base 258 lap to all time1 none A 255 B 65535 C 0x01 D 0 E 0 time3 none time4 none");
    EXPECT_EQ(Told(vero::FlagText(-1, 161, 0, 7, 42)),
              "base 258 flag to all code 161 value1 7 value2 42");
    // The last two arguments come out in reverse: 2, 5 is told as A 5 B 2.
    EXPECT_EQ(Told(vero::SettingsText(0, 3, 120, 10, 2, 5)),
              "base 258 settings to all mode 3 code 120 value 10 A 5 B 2");
    EXPECT_EQ(Describe("\x00\x01"), "unknown frame");
    // Of 1234567 only the last six digits, 234567, end the answer, which keeps it at 11 characters
    // with the CR.
    const QByteArray a = Answer(vero::ftSettings, 1234567);
    EXPECT_EQ(a, "OK18234567\r");
}

TEST(RadioSimProgram, AnswersEveryGoodFrameOrStaysSilent) {
    for (bool silent : {false, true}) {
        QProcess sim;
        QStringList args{"--com", "4"};
        if (silent)
            args << "--silent";
        sim.start(RADIOSIM_PATH, args);
        ASSERT_TRUE(sim.waitForStarted());
        QByteArray out;
        // Reading drains the process buffer, so the text is gathered in out, which the checks
        // below search as a whole.
        auto lines = [&] {
            out += sim.readAllStandardOutput();
            return out;
        };
        ASSERT_TRUE(WaitUntil([&] { return lines().contains("(COM4)\n"); }));

        TThVero radio(4, silent ? 1 : 3, 2);
        ASSERT_TRUE(radio.HasPort()) << radio.PortError().toStdString();
        radio.QueueFlag(-1, 155, 0, 0, 0);
        radio.QueueSettings(5, 1, 120, 10, 7, 1);
        // Answered: three transmissions of each; silent: one, after which the radio goes on.
        ASSERT_TRUE(WaitUntil([&] { return radio.Pending() == 0; }));
        // An empty queue does not mean the simulator's output has arrived yet, hence a second
        // wait: two messages sent three times give 6 lines, sent once 2.
        ASSERT_TRUE(WaitUntil([&] { return lines().count("base 2 ") == (silent ? 2 : 6); }));
        EXPECT_TRUE(out.contains("base 2 flag to all code 155 value1 0 value2 0 | 00 00 02 16"));
        EXPECT_TRUE(out.contains("base 2 settings to 5 mode 1 code 120 value 10 A 1 B 7 | "));
        // The simulator runs until stopped; waiting for its end keeps the next round from
        // overlapping with it on COM4.
        sim.kill();
        sim.waitForFinished();
    }
}
