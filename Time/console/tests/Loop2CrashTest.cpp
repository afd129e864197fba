// Both stations of a second-loop exchange killed (SIGKILL) at each named step of a round and at
// random moments, then started again: the main station holds every lap of the loop once, one
// " [L2]" race, and no update file is left over.

#include "Common/testmain/TestProcess.h"
#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Starts the station program as a child process, has it killed in the middle of a round, runs the
// same round again and then looks at what is left on disk. Each test begins with a clean first
// round, so the kills hit stations that already hold a first copy. How a child ended comes back as
// a small record, while the final check opens the main station's database file directly, after the
// last child has run.
struct Outcome {
    bool killed = false;
    int exitCode = -1;
    QString err;
};

// Blocks until the child ends or two minutes pass. Death by a signal is reported as CrashExit,
// whereas a failed round is a normal exit with code 1 and its reason on stderr, so the two stay
// distinct.
Outcome RunStation(int round, const QStringList& extra) {
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(QStringLiteral(LOOP2_CRASH_STATION_PATH), QStringList{QString::number(round)} + extra);
    p.waitForFinished(120000);
    Outcome o;
    o.killed = p.exitStatus() == QProcess::CrashExit;
    o.exitCode = p.exitCode();
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

// Gives the first column of each row as text, so a count comes back as a one-item list such as
// "1".
QStringList Column(const QString& file, const QString& sql) {
    QStringList out;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next())
            out << q.value(0).toString();
    }
    // Qt wants no database or query object alive on a connection that is being removed, hence the
    // inner block above. Removal also frees the name "check" for the next call.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return out;
}

QStringList UpdateFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.kvlupd")}, QDir::Files);
}

QString DatabaseFile(const QString& station) {
    return QDir(QDir(kvl::Paths::dataDir()).filePath(station))
        .filePath(QStringLiteral("Korvalin.db"));
}

// The main station holds rounds 1..`rounds` of the loop's laps, each once, one " [L2]" race,
// and neither station keeps an update file.
void ExpectEveryLapOnce(int round) {
    const QString mainFile = DatabaseFile(QStringLiteral("main"));
    ASSERT_FALSE(mainFile.isEmpty());
    QStringList expected;
    for (int r = 1; r <= round; ++r)
        for (int lap = 1; lap <= 5; ++lap)
            expected << QStringLiteral("%1-%2").arg(r).arg(lap);
    // Both lists go through the same text sort, in which "10-1" comes before "2-1", so only a
    // missing, extra or doubled lap can make them differ.
    expected.sort();
    QStringList onMain = Column(mainFile, QStringLiteral("SELECT g.idx FROM giri g JOIN batt b ON "
                                                         "b.idBatt = g.idBatt WHERE b.descriz = "
                                                         "'Finale A [L2]' ORDER BY g.idx"));
    onMain.sort();
    EXPECT_EQ(onMain, expected);
    // The trailing % also counts a race whose name goes on after the suffix, so a copy of the copy
    // would raise the count above 1.
    EXPECT_EQ(Column(mainFile, QStringLiteral("SELECT count(*) FROM batt WHERE descriz LIKE "
                                              "'% [L2]%'")),
              QStringList{QStringLiteral("1")});
    const QString data = kvl::Paths::dataDir();
    EXPECT_TRUE(UpdateFiles(QDir(data).filePath(QStringLiteral("main/fromL2"))).isEmpty());
    EXPECT_TRUE(UpdateFiles(QDir(data).filePath(QStringLiteral("loop/fromL2"))).isEmpty());
    EXPECT_TRUE(UpdateFiles(QDir(data).filePath(QStringLiteral("loop/sentL2"))).isEmpty());
}

// A clean first round makes both databases and the first copy.
int FirstRound() {
    const Outcome first = RunStation(1, {});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    return 1;
}

// Fourteen steps after the first round end at round 15, so the final check expects 75 laps.
TEST(Loop2Crash, EveryLapOnceAfterAKillAtEachStep) {
    const QStringList steps{QStringLiteral("laps written"),
                            QStringLiteral("copy in fromL2"),
                            QStringLiteral("copied into fromL2"),
                            QStringLiteral("file saved"),
                            QStringLiteral("copy in ToTime"),
                            QStringLiteral("file copied"),
                            QStringLiteral("file kept"),
                            QStringLiteral("before L2DB_AGG"),
                            QStringLiteral("inside the main's load"),
                            QStringLiteral("after the main's load"),
                            QStringLiteral("during BackupForLoop2"),
                            QStringLiteral("copy fetched"),
                            QStringLiteral("copy restored"),
                            QStringLiteral("confirmed deleted")};
    int round = FirstRound();
    for (const QString& step : steps) {
        SCOPED_TRACE(step.toStdString());
        // A new round number gives new lap ids, so the killed run has fresh laps to carry.
        ++round;
        const Outcome killed = RunStation(round, {QStringLiteral("--kill"), step});
        // Proves that the step was reached, since a name that never comes up lets the run finish
        // normally. The backup step is excused because its kill comes from a 2 ms timer that races
        // with the rest of the round.
        EXPECT_TRUE(killed.killed || step == QLatin1String("during BackupForLoop2"))
            << killed.err.toStdString();
        // Same round number on purpose: laps already written are ignored by their ids, and missing
        // ones are added now.
        const Outcome again = RunStation(round, {});
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    }
    ExpectEveryLapOnce(round);
}

TEST(Loop2Crash, EveryLapOnceAfterKillsAtRandomMoments) {
    int round = FirstRound();
    for (int i = 0; i < 20; ++i) {
        ++round;
        // Below 1.5 seconds. The round may finish before the timer fires, so the outcome of that
        // run is not checked.
        const quint32 us = QRandomGenerator::global()->bounded(1500000u);
        SCOPED_TRACE(us);
        RunStation(round, {QStringLiteral("--kill-after-us"), QString::number(us)});
        const Outcome again = RunStation(round, {});
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    }

    // Round 1 plus twenty more makes 105 laps.
    ExpectEveryLapOnce(round);
}

} // namespace
