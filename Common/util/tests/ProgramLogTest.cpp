/*
 * Exercises the program log against real files, with a clock the tests set by hand. Each case
 * writes through one log object and then often opens another on the same day, as a restarted
 * program would, to see what the file kept. Lines are held newest first, both in memory and in the
 * file, so the checks read index 0 as the latest entry.
 */
#include "Common/util/ProgramLog.h"

#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kvl;

namespace {

const QDateTime Day(QDate(2026, 12, 16), QTime(10, 5, 9));

// The clock callback captures this, so a Clocked must stay where it was built: a copy or a move
// would leave its log reading the old object's time.
struct Clocked {
    explicit Clocked(ProgramLogFormat f, QString folder = QString())
        : log(std::move(f), std::move(folder)) {
        // Reads the member at each call, so a test moves the log to another day by assigning to
        // it.
        log.setClock([this] { return when; });
    }
    QDateTime when = Day;
    ProgramLog log;
};

TEST(ProgramLog, LinesAndFileNamesOfEachProgram) {
    Clocked relay(ProgramLogFormat::relay());
    relay.log.AddLog(0, "Starting...");
    relay.log.AddLog(999, "KVLTime login error! LOGIN ERRATO");
    // Each carriage return and line feed becomes one space, which keeps the entry on one line: the
    // space before the first pair makes three in a row. Code 1 is padded to [001], and code 0
    // prints no brackets.
    relay.log.AddLog(1, "<COMMAND_1> \r\n<raceno=12>\r\n");
    EXPECT_EQ(relay.log.lines(),
              QStringList({"16/12/2026 10:05:09 [001]: <COMMAND_1>   <raceno=12>  ",
                           "16/12/2026 10:05:09 [999]: KVLTime login error! LOGIN ERRATO",
                           "16/12/2026 10:05:09 : Starting..."}));
    // The date order differs by program: 16 December 2026 gives 20261612 here (year, day, month),
    // while the station server writes day, month, year.
    EXPECT_EQ(QFileInfo(relay.log.LogFileName()).fileName(), "KVLSapp_20261612.txt");
    EXPECT_EQ(QFileInfo(relay.log.LogFileName()).absolutePath(), QDir(Paths::logDir()).path());

    Clocked station(ProgramLogFormat::stationServer());
    station.when = QDateTime(QDate(2026, 3, 5), QTime(8, 0));
    station.log.AddLog(0, "IPAddr 1.2.3.4");
    station.log.AddLog(200, "Init net server! busy");
    EXPECT_EQ(station.log.lines(), QStringList({"05/03/2026 08:00:00[200]: Init net server! busy",
                                                "05/03/2026 08:00:00: IPAddr 1.2.3.4"}));
    EXPECT_EQ(QFileInfo(station.log.LogFileName()).fileName(), "KVLServerERR_05032026.txt");

    Clocked web(ProgramLogFormat::publisher());
    EXPECT_EQ(QFileInfo(web.log.LogFileName()).fileName(), "KVLWeb_20261612.txt");
}

TEST(ProgramLog, CutsTheOldestHundredAndASecondStartLoadsTheDay) {
    {
        Clocked first(ProgramLogFormat::relay());
        // The last entry triggers the cut: 2001 lines less the oldest 100 leave 1901, from 2001
        // down to 101.
        for (int i = 1; i <= 2001; ++i)
            first.log.AddLog(0, QString::number(i));
        ASSERT_EQ(first.log.LogCount(), 1901);
        EXPECT_TRUE(first.log.lines().front().endsWith(": 2001"));
        EXPECT_TRUE(first.log.lines().back().endsWith(": 101"));
    }
    Clocked second(ProgramLogFormat::relay());
    second.log.LoadLog();
    ASSERT_EQ(second.log.LogCount(), 1901);
    second.log.AddLog(0, "again");
    EXPECT_EQ(second.log.LogCount(), 1902);
    EXPECT_TRUE(second.log.lines()[1].endsWith(": 2001"));

    // The list is emptied, the file only at the next entry; another day starts empty.
    second.log.ClearLog();
    EXPECT_EQ(second.log.LogCount(), 0);
    Clocked reread(ProgramLogFormat::relay());
    reread.log.LoadLog();
    EXPECT_EQ(reread.log.LogCount(), 1902);
    reread.when = Day.addDays(1);
    reread.log.LoadLog();
    EXPECT_EQ(reread.log.LogCount(), 1902); // no file for that day: the list stays
    // The list still held is written to the new day's file together with this entry, so 1902 + 1 =
    // 1903 lines are read back below.
    reread.log.AddLog(0, "next day");
    Clocked nextDay(ProgramLogFormat::relay());
    nextDay.when = Day.addDays(1);
    nextDay.log.LoadLog();
    EXPECT_EQ(nextDay.log.LogCount(), 1903);
}

TEST(ProgramLog, AnEntryBeforeTheDayIsLoadedKeepsTheDaysEarlierLines) {
    for (const auto& format : {ProgramLogFormat::relay(), ProgramLogFormat::stationServer(),
                               ProgramLogFormat::publisher()}) {
        {
            Clocked earlier(format);
            earlier.log.AddLog(0, "earlier start");
        }
        // A second start logs (its database, a port taken) before its window loads the day.
        Clocked later(format);
        later.log.AddLog(0, "early failure");
        later.log.LoadLog();
        later.log.AddLog(0, "window open");
        QFile file(later.log.LogFileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Without the trim, the newline at the end of the file would give an extra empty item and
        // break the count.
        const QStringList lines = QString::fromUtf8(file.readAll()).trimmed().split(u'\n');
        ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines[0].endsWith(": window open"));
        EXPECT_TRUE(lines[1].endsWith(": early failure"));
        EXPECT_TRUE(lines[2].endsWith(": earlier start"));
        EXPECT_EQ(later.log.lines(), lines);
        file.close();
        // The count of three holds only if the day had no file before the test, so none is left
        // behind for a repeated run.
        QFile::remove(later.log.LogFileName());
    }
}

TEST(ProgramLog, AFileThatCannotBeWrittenKeepsTheEntryAndSaysSoOnce) {
    const QString blocked = QDir(Paths::dataDir()).filePath("blocked");
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)); // a file where the folder should be
    f.close();
    Clocked log(ProgramLogFormat::relay(), blocked);
    log.log.AddLog(0, "one");
    log.log.AddLog(0, "two");
    // The warning follows the first failed write and is not repeated for the second entry: two
    // entries and one warning make three lines.
    const QStringList lines = log.log.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(": two"));
    EXPECT_TRUE(lines[1].contains("cannot be written")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(": one"));
    EXPECT_FALSE(log.log.SaveLog());
}

} // namespace
