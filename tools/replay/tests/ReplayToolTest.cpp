// replay run as a program: the loop assignments of the timing program's settings, refused
// passings, batches, and a replay killed at random moments that leaves every passing whole.

#include "Common/db/LocalSession.h"
#include "Common/settings/Registry.h"
#include "Common/util/RaceCodes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <csignal>
#include <random>

namespace {

// usRx counts microseconds, so 61 * kSec is the 61000000 of the passings files.
constexpr qint64 kSec = 1000000;

// The programs started by these tests inherit the same environment, so they see the same
// directory.
QString Home() {
    return qEnvironmentVariable("KORVALIN_HOME");
}

// The file is closed and its text written out when f goes out of scope, before a replay reads it.
// EXPECT is used because a gtest ASSERT can only stand in a function returning void.
QString WriteFile(const QString& name, const QByteArray& text) {
    const QString path = QDir(Home()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

// Both streams can be read after the end because QProcess collects them while it waits, so a long
// report does not block the program on a full pipe. The test's limit is two minutes.
Outcome Replay(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(REPLAY_PATH), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Gives -1 when there is no row to read, which no COUNT can return, so a failed query cannot pass
// for an expected 0.
int Count(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

TEST(ReplayTool, LoopAssignmentsOfTheSettingsTimeThePitLaneAndRefuseOtherInputs) {
    // The settings are written before the program starts, because it is the program that reads
    // them.
    kvl::Registry time(QStringLiteral("Time"));
    ASSERT_TRUE(time.writeString(QStringLiteral("ant_1"), QStringLiteral("1"))); // start/finish
    ASSERT_TRUE(time.writeString(QStringLiteral("ant_6"), QStringLiteral("2"))); // pit in
    ASSERT_TRUE(time.writeString(QStringLiteral("ant_7"), QStringLiteral("3"))); // pit out
    const QString file = WriteFile(QStringLiteral("pit.txt"), "flag 21 1000000\n"
                                                              "1 0 101 61000000\n"
                                                              "2 0 101 100000000\n"
                                                              "3 0 101 130000000\n"
                                                              "4 0 101 131000000\n"
                                                              "1 1 101 132000000\n"
                                                              "1 0 101 150000000\n");
    const QString dbFile = QDir(Home()).filePath(QStringLiteral("pit.db"));
    const Outcome r = Replay({QStringLiteral("-d"), dbFile, QStringLiteral("--entries"),
                              QStringLiteral("1"), QStringLiteral("--quiet"), file});
    // Refused lines give status 1 although the other four passings are timed and stored.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 5: decoder 4 input 0 serves no loop function")))
        << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("line 6: decoder 1 input 1 serves no loop function")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("4 passings fed, 2 refused, 1 flags")))
        << r.err.toStdString();

    kvl::PrivateConnection c(dbFile);
    QSqlQuery q(c.db());
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT tipo, usRx FROM giri WHERE transp = 101 ORDER BY prog")));
    QList<std::pair<int, qint64>> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toLongLong()});
    // The refused passings at 131 and 132 s leave no row, and the pit lane rows stand between the
    // two laps in the order of prog.
    const QList<std::pair<int, qint64>> expected{{kvl::lkLap, 61 * kSec},
                                                 {kvl::lkPitIn, 100 * kSec},
                                                 {kvl::lkPitOut, 130 * kSec},
                                                 {kvl::lkLap, 150 * kSec}};
    EXPECT_EQ(rows, expected);
}

// The two refusals are of different kinds: a flag that the armed race cannot take and a passing
// earlier than the one before it. The refused flag is not among the flags counted, hence 1 flag
// from two flag lines. The passing at 121 s is still fed, so a refusal does not disturb what
// follows.
TEST(ReplayTool, ALineThatChangesNothingIsRefusedAndCounted) {
    kvl::Registry time(QStringLiteral("Time"));
    ASSERT_TRUE(time.writeString(QStringLiteral("ant_1"), QStringLiteral("1")));
    const QString file =
        WriteFile(QStringLiteral("nothing.txt"), "flag 20 500000\n" // warm-up of an armed race
                                                 "flag 21 1000000\n"
                                                 "1 0 101 61000000\n"
                                                 "1 0 101 30000000\n" // the clock went back
                                                 "1 0 101 121000000\n");
    const Outcome r =
        Replay({QStringLiteral("-d"), QDir(Home()).filePath(QStringLiteral("n.db")),
                QStringLiteral("--entries"), QStringLiteral("1"), QStringLiteral("--quiet"), file});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 1: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 4: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("2 passings fed, 2 refused, 1 flags")))
        << r.err.toStdString();
}

// Seven laps of three transponders make 21 passings, 1 ms apart within a lap. With batches of 5
// that is four full ones and a single passing left over, so the count of 21 also proves that an
// unfinished batch is committed at the end.
TEST(ReplayTool, ABatchStoresWhatEachPassingAloneStores) {
    QByteArray text = "flag 21 1000000\n";
    for (int lap = 1; lap <= 7; ++lap)
        for (int t = 0; t < 3; ++t)
            text += QByteArray::number(1) + " 0 " + QByteArray::number(101 + t) + ' ' +
                    QByteArray::number(lap * 60 * kSec + t * 1000) + '\n';
    const QString file = WriteFile(QStringLiteral("race.txt"), text);
    QStringList reports;
    for (const char* batch : {"1", "5"}) {
        const QString dbFile =
            QDir(Home()).filePath(QStringLiteral("batch%1.db").arg(QLatin1String(batch)));
        const Outcome r =
            Replay({QStringLiteral("-d"), dbFile, QStringLiteral("--entries"), QStringLiteral("3"),
                    QStringLiteral("--batch"), QString::fromLatin1(batch), file});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Section 1 onwards leaves out the first line of the output, so the comparison covers what
        // stands below it.
        reports << r.out.section(QLatin1Char('\n'), 1); // the giri rows and the standings
        kvl::PrivateConnection c(dbFile);
        EXPECT_EQ(Count(c.db(), QStringLiteral("SELECT COUNT(*) FROM passaggi")), 21);
    }
    EXPECT_EQ(reports[0], reports[1]);
    // A batch of 0 is turned down while the options are checked, before any database is opened;
    // that is why this call can go without -d.
    EXPECT_EQ(Replay({QStringLiteral("--batch"), QStringLiteral("0"), file}).exitCode, 2);
}

// The timing program's promise that a passing is stored whole or not at all, tested where it
// matters: the process dies with SIGKILL at a moment the test does not choose.
TEST(ReplayTool, KilledAtRandomMomentsLeavesEveryPassingWhole) {
    // 70 teams over 300 laps give 21000 passings, far more than a round lets through. They are 0.8
    // s apart, so the last of lap 1 is at 60 + 69 * 0.8 = 115.2 s, before lap 2 begins at 120 s:
    // the clock never goes back and no line is refused for it.
    constexpr int kTeams = 70;
    QByteArray text = "flag 21 1000000\n";
    for (int lap = 1; lap <= 300; ++lap)
        for (int t = 0; t < kTeams; ++t)
            text += "1 0 " + QByteArray::number(1000 + t) + ' ' +
                    QByteArray::number(lap * 60 * kSec + t * 800000) + '\n';
    const QString file = WriteFile(QStringLiteral("long.txt"), text);
    const QString dbFile = QDir(Home()).filePath(QStringLiteral("killed.db"));
    // The seed is shown with a failure, so the same targets can be drawn again. The exact moment
    // of the kill still depends on timing.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> after(20, 700);

    // The rounds share one database file, so from the second on the program starts on what a
    // killed one left behind. Each start replays the whole file.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int before = 0;
        if (QFile::exists(dbFile)) {
            kvl::PrivateConnection c(dbFile);
            before = Count(c.db(), QStringLiteral("SELECT COUNT(*) FROM passaggi"));
        }
        // Counted from what earlier rounds stored, so each round has to add 20 to 700 passings of
        // its own before the kill.
        const int target = before + after(random);
        QProcess p;
        p.start(QStringLiteral(REPLAY_PATH),
                {QStringLiteral("-d"), dbFile, QStringLiteral("--entries"), QString::number(kTeams),
                 QStringLiteral("--first-transp"), QStringLiteral("1000"),
                 QStringLiteral("--quiet"), file});
        ASSERT_TRUE(p.waitForStarted());
        // Poll the passings stored so far, from a connection of our own.
        QElapsedTimer waited;
        waited.start();
        bool reached = false;
        // Also ends when the program stops by itself or two minutes pass; reached then stays false
        // and the assertion below shows the program's error output.
        while (!reached && p.state() == QProcess::Running && waited.elapsed() < 120000) {
            if (QFile::exists(dbFile)) {
                kvl::PrivateConnection c(dbFile, 10000, true);
                QSqlQuery q(c.db());
                // Early polls may find the file before its tables exist. The failed exec then cuts
                // the condition short and the loop simply tries again.
                reached = q.exec(QStringLiteral("SELECT COUNT(*) FROM passaggi")) && q.next() &&
                          q.value(0).toInt() >= target;
            }
            if (!reached)
                QThread::msleep(1);
        }
        ASSERT_TRUE(reached) << p.readAllStandardError().toStdString();
        ::kill(pid_t(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(20000));
        // On Unix a process ended by a signal reports CrashExit. This makes sure the kill hit a
        // running replay and not one that had already finished.
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit);

        kvl::PrivateConnection c(dbFile);
        // A passing and its giri row must be committed together. This query looks for passings
        // without a row and the next for rows without a passing; zero in both means no kill fell
        // between the two. Only transponders above 3 are looked at, which covers the competitors'
        // numbers from 1000.
        EXPECT_EQ(Count(c.db(), QStringLiteral("SELECT COUNT(*) FROM passaggi p WHERE p.transp > "
                                               "3 AND NOT EXISTS (SELECT 1 FROM giri g WHERE "
                                               "g.idPass = p.idx)")),
                  0);
        EXPECT_EQ(Count(c.db(), QStringLiteral("SELECT COUNT(*) FROM giri g WHERE g.transp > 3 "
                                               "AND NOT EXISTS (SELECT 1 FROM passaggi p WHERE "
                                               "p.idx = g.idPass)")),
                  0);
        // SQLite answers with the single row "ok" when the file's structure is sound, and with
        // descriptions of the damage otherwise.
        QSqlQuery check(c.db());
        ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA integrity_check")));
        ASSERT_TRUE(check.next());
        EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    }
}

// Runs without -d, so the heat goes into the suite's own database, which the session below then
// opens to look at it.
TEST(ReplayTool, PreparesAHeatForTheTimingProgram) {
    const Outcome r =
        Replay({QStringLiteral("--prepare-only"), QStringLiteral("--entries"), QStringLiteral("5"),
                QStringLiteral("--first-transp"), QStringLiteral("11"), QStringLiteral("--laps"),
                QStringLiteral("10")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("heat {")));
    EXPECT_EQ(lines[1], QStringLiteral("transponders 11 12 13 14 15"));
    // The first line reads heat, id, then the quoted description. The second word is the id with
    // its braces, in the form idBatt is stored in.
    const QString heat = lines[0].section(QLatin1Char(' '), 1, 1);
    kvl::LocalSession session;
    const QSqlDatabase db = session.database();
    EXPECT_EQ(Count(db, QStringLiteral("SELECT gDurata FROM batt WHERE idBatt = '%1'").arg(heat)),
              10);
    EXPECT_EQ(
        Count(db, QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idBatt = '%1'").arg(heat)),
        5);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM giri")), 0); // not armed, not timed
    // A passings file together with --prepare-only is a usage error, hence 2 and not 1.
    EXPECT_EQ(Replay({QStringLiteral("--prepare-only"), QStringLiteral("file")}).exitCode, 2);
}

TEST(ReplayTool, ATeamRaceTimesItsCompetitorsAsTeams) {
    // A team race loads only teams: competitors prepared as drivers would be timed as strangers.
    const QString file = WriteFile(QStringLiteral("team.txt"), "flag 21 1000000\n"
                                                               "1 0 101 61000000\n"
                                                               "1 0 102 62000000\n");
    const QString dbFile = QDir(Home()).filePath(QStringLiteral("team.db"));
    const Outcome r = Replay({QStringLiteral("-d"), dbFile, QStringLiteral("--type"),
                              QStringLiteral("6"), QStringLiteral("--entries"), QStringLiteral("2"),
                              QStringLiteral("--first-transp"), QStringLiteral("101"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    kvl::PrivateConnection c(dbFile);
    // Each team crosses the line once, so two lap rows must belong to entered competitors. The
    // count of negative ids below covers the other side: nobody was added to the heat as a
    // stranger.
    EXPECT_EQ(
        Count(c.db(), QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo = 0 AND idNome > 0")),
        2);
    EXPECT_EQ(Count(c.db(), QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idNome < 0")), 0);
}
