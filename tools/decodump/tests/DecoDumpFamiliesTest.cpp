// decodump's view of the AMBrc, XTra, TranX and MyWER streams, and of an X2 script played
// through the scripted SDK.

#include "Decoders/AmbRcProtocol.h"
#include "Decoders/DumpDecoder.h"
#include "Decoders/MyWerProtocol.h"
#include "Decoders/P3Protocol.h"
#include "Decoders/TranXProtocol.h"
#include "Decoders/XtraProtocol.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kvl::decoders;

// Expected lines use decodump's columns: kind, decoder, input, transponder, microseconds, hits,
// strength and flags. Seconds and milliseconds in a frame both end as microseconds, so 61.345 and
// 61345 print as 61345000.
TEST(DecoDumpFamilies, OneLinePerRecordOrRejectedFrame) {
    const qint64 at = 1715956205345; // 2024-05-17 14:30:05.345
    // The record number 7 has no column and is not printed; the time is printed with three zeros
    // more.
    const QByteArray mywer = mywer::PassingRecord(mywer::rcPhotocell, at, 7, 1234, 12, 2);
    const struct {
        const char* family;
        // Good frames come from the library's own builders and broken ones are written by hand, so
        // one stream can show that parsing goes on after a rejected frame.
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"ambrc",
         ambrc::RecordFrame('@', {"1", "27", "1234", "61.345", "33", "120", "1"}) +
             ambrc::RecordFrame('$', {"5", "0", "10", "1.000"}) + "\x01@;1\t2\tx0000\r\n" +
             "\x01@;1\t2\tx\x1b[2J\r\n",
         // Control bytes of a rejected frame are escaped, never sent raw to the terminal.
         {"passing - - 1234 61345000 33 120 1 low", "time 5 - - 1000000 - - -",
          "rejected CRC 0000 where C05C was due", "rejected CRC \\x1b[2J where C05C was due"}},
        {"xtra",
         xtra::PassingLine(1234, 61345, 33, 120) + "$/S9:no lap*0\r\n",
         {"passing - - 1234 61345000 33 120 -", "rejected passing without \\LAP"}},
        // Fields a frame does not carry print as "-"; the others as the decoder line hands them
        // over: the number of a transponder code, the last of a repeated tag, the battery flag.
        {"p3",
         p3::Frame(p3::mtPassing, {{0x01, p3::FromInt(1, 4)},
                                   {0x03, p3::FromInt(0x70000001u, 4)},
                                   {0x04, p3::FromInt(61345000, 8)},
                                   {0x08, p3::FromInt(0x8001, 2)}}) +
             p3::Frame(p3::mtPassing, {{0x03, p3::FromInt(7, 4)}, {0x05, p3::FromInt(40000, 2)}}) +
             p3::Frame(p3::mtPassing, {{0x0A, QByteArray("FL-94890")}}) +
             p3::Frame(p3::mtPassing, {{0x03, p3::FromInt(7, 4)}, {0x03, p3::FromInt(9, 4)}}),
         {"passing - - 1879048193 61345000 - - 32769 low", "passing - - 7 - - 40000 -",
          "passing - - 94890 - - - -", "passing - - 9 - - - -"}},
        {"tranx",
         tranx::PassingLine(1234, 61345, 12, 80, 0x80) + tranx::StatusLine(42),
         {"passing - - 1234 61345000 12 80 0 low", "status - - - - - - -"}},
        {"mywer",
         "xx" + mywer,
         {"rejected 2 bytes before a record", "passing - 1 1234 1715956205345000 12 - 2"}},
        {"mywer-tcp",
         mywer::ToNetwork(mywer.left(2)) + mywer::ToNetwork(mywer.mid(2)),
         {"passing - 1 1234 1715956205345000 12 - 2"}},
    };
    for (const auto& c : cases) {
        auto dump = DumpDecoder::ForFamily(c.family);
        // An unknown family gives a null decoder, so the test must stop here before using it.
        ASSERT_TRUE(dump) << c.family;
        QStringList out;
        // All bytes go in with one call, so a case with several frames also checks that one Feed
        // prints each of them.
        dump->Feed(c.bytes.constData(), c.bytes.size(), out);
        dump->Finish(out);
        // The whole list is compared, so an extra or missing line fails as well as a wrong one.
        EXPECT_EQ(out, c.lines) << c.family << ": " << out.join(" | ").toStdString();
    }
}

TEST(DecoDumpFamilies, LineNoiseOfFamiliesWithoutACheckGivesNoRecords) {
    // Random bytes on the line: frames whose fields are not numbers are rejected, never read as
    // passings or clocks at 0.
    std::mt19937 random(31);
    // The bytes need no first value, since the loop below writes every one of them.
    QByteArray noise(16 * 1024 * 1024, Qt::Uninitialized);
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    for (const char* family : {"amb20", "xtra", "tranx"}) {
        auto dump = DumpDecoder::ForFamily(family);
        QStringList out;
        dump->Feed(noise.constData(), noise.size(), out);
        dump->Finish(out);
        // Whatever is neither "rejected" nor "other" counts as a record, so a new kind of line
        // would be noticed here too.
        const auto records = std::count_if(out.begin(), out.end(), [](const QString& line) {
            return !line.startsWith(QLatin1String("rejected")) &&
                   !line.startsWith(QLatin1String("other"));
        });
        // Only the first five wrong lines are shown, as 16 MiB of noise could give very many.
        EXPECT_EQ(records, 0) << family << ": "
                              << out.filter(QRegularExpression("^(?!rejected|other)"))
                                     .mid(0, 5)
                                     .join(" | ")
                                     .toStdString();
    }
}

TEST(DecoDumpFamilies, PlaysAnX2ScriptThroughTheStandIn) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x2.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("time 1700000000000000\n"
            "loop 10 FINISH\nloop 11 PIT\nloop 12 Pit\n"
            "transponder 500 1234 4\ntransponder 501 77\ndevice 7 8 10\n"
            "line 1 FINISH\nline 2 PIT\n"
            "passing 1700000061345000 11 500 -7000 5   # the PIT line\n"
            "passing 1700000001000000 12 501 -7000 5   # no line named Pit\n"
            "passing 1700000000000000 10 501 -12000 3\n"
            "passing 1699999999999999 10 501           # before the time base\n"
            "loopstatus 10 255\ndevicestatus 7 8 36 124\n");
    // Closing writes the buffered text to disk, which must happen before the program opens the
    // file.
    f.close();
    QProcess dump;
    dump.start(QStringLiteral(DECODUMP_PATH), {"--family", "x2", path});
    ASSERT_TRUE(dump.waitForFinished(20000));
    EXPECT_EQ(dump.exitCode(), 0);
    // The third column is the transponder's number, not its id in the script: 500 prints as 1234
    // and 501 as 77. Only 500 was given a third value, and only its passing prints low.
    EXPECT_EQ(dump.readAllStandardOutput(), "passing 2 0 1234 1700000061345000 5 84 0 low\n"
                                            "passing 1 0 77 1700000000000000 3 0 0\n"
                                            "status 1 - - - - - -\n");

    // Without a file name the script comes from standard input.
    QProcess bad;
    bad.start(QStringLiteral(DECODUMP_PATH), {"--family", "x2"});
    bad.write("loop 1 A\nlaunch 3\n");
    // The program reads the script to its end before parsing, so without this it would wait for
    // more and the test would time out.
    bad.closeWriteChannel();
    ASSERT_TRUE(bad.waitForFinished(20000));
    // A script error ends with 2, like a wrong argument, and the message counts lines from 1.
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("line 2: unknown item"));
}
