// KVLTime and KVL2nd as processes, each with its own KORVALIN_HOME, on free ports: the second
// loop logs in as LOOP2, the main station makes its copy and announces it, and the second loop
// restores it into its own database; then a whole race of both loops, each timed by a simulated
// decoder on a pseudo-terminal, ends in both databases.

#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/TestInstallation.h"
#include "Common/testmain/TestProcess.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using kvl::test::FreePort;
using kvl::test::InHome;
using kvl::test::TestProcess;
using kvl::test::WaitUntil;

namespace {

// Must be called before the process is started, because QProcess hands the environment over at
// start only. The copy of the system environment keeps the library and search paths, and the
// offscreen platform lets the window programs run without a display.
void InHomeProcess(TestProcess& p, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVALIN_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.process.setProcessEnvironment(env);
}

// The day's link log of an installation.
QString LinkLog(const QString& home) {
    // The folder is listed and read anew at each call, so the function can be polled while the
    // program writes. Before the first log exists the list is empty and so is the text.
    const QDir log(QDir(home).filePath(QStringLiteral("log")));
    QString text;
    for (const QString& f : log.entryList({QStringLiteral("L2*.txt")}, QDir::Files)) {
        QFile file(log.filePath(f));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

TEST(Loop2Process, TheSecondLoopLogsInAndRestoresTheMainStationsCopy) {
    QTemporaryDir mainHome, loopHome;
    ASSERT_TRUE(mainHome.isValid() && loopHome.isValid());
    const quint16 linkPort = FreePort();
    // The link port is passed to the second call because the main station listens on both ports at
    // once, so they must differ.
    const quint16 enginePort = FreePort(linkPort);
    const QString loopDb = loopHome.filePath(QStringLiteral("loop2db"));
    // Written before the loop's program starts, so that its first reading of the settings finds
    // the main station's address and its own database folder. dbconfig names a folder; the
    // database file is opened inside it further down.
    InHome(loopHome.path(), [&] {
        kvl::Registry loop2(QStringLiteral("Loop2"));
        loop2.writeString(QStringLiteral("addrTime"), QStringLiteral("127.0.0.1"));
        return loop2.writeString(QStringLiteral("dbconfig"), loopDb);
    });

    TestProcess prepare;
    InHomeProcess(prepare, mainHome.path());
    prepare.start(QStringLiteral(REPLAY_PATH), {QStringLiteral("--prepare-only"),
                                                QStringLiteral("--entries"), QStringLiteral("3")});
    // The preparation has to end before the main station starts, because both work on the database
    // in the same home. The exit code is checked apart from the wait, since a program that fails
    // also finishes in time.
    ASSERT_TRUE(prepare.process.waitForFinished(60000));
    ASSERT_EQ(prepare.process.exitCode(), 0) << prepare.err.toStdString();

    TestProcess main, loop;
    InHomeProcess(main, mainHome.path());
    main.start(QStringLiteral(KVLTIME_PATH),
               {QStringLiteral("--link-port"), QString::number(linkPort),
                QStringLiteral("--engine-port"), QString::number(enginePort)});
    InHomeProcess(loop, loopHome.path());
    loop.start(QStringLiteral(KVL2ND_PATH),
               {QStringLiteral("--main-link-port"), QString::number(linkPort),
                QStringLiteral("--main-engine-port"), QString::number(enginePort)});

    // Both processes are pumped first so that the captured error output is current. The texts go
    // into a single arg call, which fills all the places in one pass, so a %1 inside a log line is
    // not taken for a place. The assertions evaluate this only when they fail.
    const auto logs = [&] {
        main.pump();
        loop.pump();
        return QStringLiteral("main:\n%1\n%2\nloop:\n%3\n%4")
            .arg(main.err, LinkLog(mainHome.path()), loop.err, LinkLog(loopHome.path()))
            .toStdString();
    };
    // The sending side is awaited before the restoring side, so a time-out tells which half of the
    // exchange got stuck.
    ASSERT_TRUE(WaitUntil(
        [&] { return LinkLog(mainHome.path()).contains(QLatin1String("26- invio DB a L2")); },
        60000))
        << logs();
    ASSERT_TRUE(WaitUntil(
        [&] {
            return LinkLog(loopHome.path())
                .contains(QLatin1String("24- finite operazioni caricamento DB"));
        },
        60000))
        << logs();
    // The restore takes place under a running program, so the test also checks that the program
    // survived it.
    EXPECT_EQ(loop.process.state(), QProcess::Running) << logs();
    // The main station's heat is in the second loop's own database now.
    kvl::PrivateConnection copy(QDir(loopDb).filePath(QStringLiteral("Korvalin.db")), 10000, true);
    EXPECT_GE(kvl::Value(copy.db(), QStringLiteral("SELECT count(*) FROM batt")).toInt(), 1)
        << logs();
    EXPECT_EQ(kvl::Value(copy.db(), QStringLiteral("SELECT count(*) FROM kvl_published")).toInt(),
              4);
    // The whole log is read again, so a refusal at any moment up to here counts, even one that a
    // later attempt made good.
    EXPECT_FALSE(LinkLog(loopHome.path()).contains(QLatin1String("refused")));
    loop.end();
    main.end();
}

// A database file of an installation, read while its program runs.
QString Query(const QString& file, const QString& sql) {
    // Each call opens its own connection and drops it on return, so polling keeps nothing open
    // between two looks. Columns are joined by a bar and rows by a line break: the rows (1, a) and
    // (2, b) give "1|a", a line break and "2|b". A single count comes out as a bare number, and no
    // rows give an empty text, which toInt turns into 0.
    kvl::PrivateConnection c(file, 10000, true);
    QStringList out;
    QSqlQuery q = kvl::Exec(c.db(), sql);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// The name given to the main station's race below, with the suffix of the loop's copy. It is
// placed between quotes in the SQL as it stands, so it must not contain an apostrophe.
const QString kLoopRace = QStringLiteral("Finale A [L2]");

// The rows of a table that belong to the second loop's race.
QString RaceRows(const QString& file, const QString& table) {
    // The race is found by its name, so the same call serves both databases. The sort goes by the
    // second to fourth column of the table, which gives two equal sets of rows the same order and
    // lets the caller compare them as plain text.
    return Query(file, QStringLiteral("SELECT t.* FROM %1 t JOIN batt b ON b.idBatt = t.idBatt "
                                      "WHERE b.descriz = '%2' ORDER BY 2, 3, 4")
                           .arg(table, kLoopRace));
}

// The condition is appended after an AND, so one with an OR at its top level would need its own
// brackets.
int RaceCount(const QString& file, const QString& where) {
    return Query(file, QStringLiteral("SELECT count(*) FROM giri g JOIN batt b ON b.idBatt = "
                                      "g.idBatt WHERE b.descriz = '%1' AND %2")
                           .arg(kLoopRace, where))
        .toInt();
}

// A simulated decoder of the installation on a new pseudo-terminal bound to its COM 1 (a family
// that answers the console's time request, so that a flag has the decoder's time), holding
// its ten laps of karts 11 and 12 (1.5 s apart) until told to play.
void StartDecoder(TestProcess& d, const QString& home, const QString& script) {
    InHomeProcess(d, home);
    d.start(QStringLiteral(DECOSIM_PATH),
            {QStringLiteral("--family"), QStringLiteral("ambrc"), QStringLiteral("--pty"),
             QStringLiteral("--com"), QStringLiteral("1"), QStringLiteral("--script"), script,
             QStringLiteral("--hold")});
}

// Everything the two consoles read at start-up is made first: settings, the renamed race, the lap
// script and the bound decoders. After that each operator command waits until its effect is seen
// in the databases before the next one is given, because the processes share no other clock.
TEST(Loop2Process, ARaceOfBothLoopsEndsInBothDatabases) {
    QTemporaryDir mainHome, loopHome;
    ASSERT_TRUE(mainHome.isValid() && loopHome.isValid());
    const quint16 linkPort = FreePort();
    const quint16 enginePort = FreePort(linkPort);
    const QString loopDir = loopHome.filePath(QStringLiteral("loop2db"));
    // porta_1 is 1 in both homes, the same number that StartDecoder passes with --com, so each
    // console opens the port its own simulated decoder is bound to.
    InHome(mainHome.path(), [&] {
        kvl::Registry time(QStringLiteral("Time"));
        time.writeInteger(QStringLiteral("tipoTransp"), 3);
        return time.writeString(QStringLiteral("porta_1"), QStringLiteral("1"));
    });
    InHome(loopHome.path(), [&] {
        kvl::Registry loop2(QStringLiteral("Loop2"));
        loop2.writeString(QStringLiteral("addrTime"), QStringLiteral("127.0.0.1"));
        loop2.writeInteger(QStringLiteral("tipoTransp"), 3);
        loop2.writeString(QStringLiteral("porta_1"), QStringLiteral("1"));
        loop2.writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
        return loop2.writeString(QStringLiteral("dbconfig"), loopDir);
    });

    // The main station's race: two karts, 11 and 12, named "Finale A".
    TestProcess prepare;
    InHomeProcess(prepare, mainHome.path());
    prepare.start(QStringLiteral(REPLAY_PATH),
                  {QStringLiteral("--prepare-only"), QStringLiteral("--entries"),
                   QStringLiteral("2"), QStringLiteral("--first-transp"), QStringLiteral("11"),
                   QStringLiteral("--laps"), QStringLiteral("20")});
    ASSERT_TRUE(prepare.process.waitForFinished(60000));
    prepare.pump();
    ASSERT_EQ(prepare.process.exitCode(), 0) << prepare.err.toStdString();
    // The race's id is the second word the tool prints: from "a 7 b" this takes "7". Output
    // without a space gives an empty text, which the next assertion catches.
    const QString race = prepare.out.section(QLatin1Char(' '), 1, 1);
    ASSERT_FALSE(race.isEmpty()) << prepare.out.toStdString();
    // The test does not assume where under the home the database lies; it searches the subfolders
    // and takes the first match.
    QDirIterator found(mainHome.path(), {QStringLiteral("Korvalin.db")}, QDir::Files,
                       QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext());
    const QString mainDb = found.next();
    {
        // The inner block closes this connection before the consoles start. Renaming by id touches
        // just the prepared race, and the new name is what the loop's race name is built from.
        kvl::PrivateConnection c(mainDb);
        kvl::Exec(c.db(), QStringLiteral("UPDATE batt SET descriz = 'Finale A' WHERE idBatt = :b"),
                  {{QStringLiteral("b"), race}});
    }
    const QString loopDb = QDir(loopDir).filePath(QStringLiteral("Korvalin.db"));

    QTemporaryDir scripts;
    const QString script = scripts.filePath(QStringLiteral("laps.txt"));
    {
        // The inner block closes the file, and so writes out its buffer, before a decoder opens
        // it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each line holds a time in milliseconds and a kart. Lap 1 gives "1500 11" and "1800 12",
        // lap 10 gives "15000 11" and "15300 12", so the lines are in time order and there are 20
        // of them, the number of laps awaited later.
        for (int lap = 1; lap <= 10; ++lap)
            for (int kart = 11; kart <= 12; ++kart)
                f.write(QByteArray::number(lap * 1500 + (kart - 11) * 300) + ' ' +
                        QByteArray::number(kart) + '\n');
    }
    TestProcess mainDecoder, loopDecoder;
    StartDecoder(mainDecoder, mainHome.path(), script);
    StartDecoder(loopDecoder, loopHome.path(), script);
    // Both ports must exist before the consoles start, since a console starts its decoders when
    // its window is shown.
    ASSERT_TRUE(mainDecoder.waitOut(QStringLiteral("bound to COM1")))
        << mainDecoder.err.toStdString();
    ASSERT_TRUE(loopDecoder.waitOut(QStringLiteral("bound to COM1")))
        << loopDecoder.err.toStdString();

    TestProcess main, loop;
    InHomeProcess(main, mainHome.path());
    main.start(QStringLiteral(MAIN_STATION_PATH),
               {QStringLiteral("--link-port"), QString::number(linkPort),
                QStringLiteral("--engine-port"), QString::number(enginePort)});
    InHomeProcess(loop, loopHome.path());
    loop.start(QStringLiteral(KVL2ND_PATH),
               {QStringLiteral("--main-link-port"), QString::number(linkPort),
                QStringLiteral("--main-engine-port"), QString::number(enginePort)});
    const auto logs = [&] {
        main.pump();
        loop.pump();
        return QStringLiteral("main:\n%1\n%2\n%3\nloop:\n%4\n%5")
            .arg(main.out, main.err, LinkLog(mainHome.path()), loop.err, LinkLog(loopHome.path()))
            .toStdString();
    };
    // The log only grows, so the number of these lines is the number of restores so far: one after
    // the login, and at least one more after the race.
    const auto restores = [&] {
        return LinkLog(loopHome.path())
            .count(QLatin1String("24- finite operazioni caricamento DB"));
    };
    // The loop's database must hold the main station's data before a race is armed on it.
    ASSERT_TRUE(WaitUntil([&] { return restores() == 1; }, 60000)) << logs();

    // The main station arms its race; the loop arms the " [L2]" copy.
    main.writeLine(QStringLiteral("load ") + race);
    ASSERT_TRUE(main.waitOut(QStringLiteral("ok loaded Finale A"))) << logs();
    // The query gives an empty text while the copy does not exist and 0 while it is not in use.
    // Both read as 0, so one condition covers the making and the arming of the copy.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Query(
                       loopDb,
                       QStringLiteral("SELECT inUso FROM batt WHERE descriz = '%1'").arg(kLoopRace))
                       .toInt() != 0;
        },
        60000))
        << logs();
    // Warm-up, then the green flag: the loop writes kinds 20 and 21.
    main.writeLine(QStringLiteral("warmup 5"));
    ASSERT_TRUE(main.waitOut(QStringLiteral("ok warm-up"))) << logs();
    // The green flag is held back until the warm-up row is stored; the later check that the
    // warm-up is not after the start relies on this order.
    ASSERT_TRUE(
        WaitUntil([&] { return RaceCount(loopDb, QStringLiteral("g.tipo = 20")) == 1; }, 60000))
        << logs();
    main.writeLine(QStringLiteral("start"));
    ASSERT_TRUE(main.waitOut(QStringLiteral("ok started"))) << logs();
    ASSERT_TRUE(
        WaitUntil([&] { return RaceCount(loopDb, QStringLiteral("g.tipo = 21")) == 1; }, 60000))
        << logs();

    // Ten laps on each loop.
    mainDecoder.writeLine(QStringLiteral("play"));
    loopDecoder.writeLine(QStringLiteral("play"));
    const QString laps = QStringLiteral("g.tipo IN (0, 1)");
    // Ten laps of two karts make 20 rows. The kinds 20 and 21 stay out of the count, and a surplus
    // row would make the equality fail and the wait run out.
    ASSERT_TRUE(WaitUntil([&] { return RaceCount(loopDb, laps) == 20; }, 120000)) << logs();
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The name is compared in full, so the rows of the loop's copy, whose name merely
            // begins the same, are not counted as the main station's.
            return Query(mainDb, QStringLiteral("SELECT count(*) FROM giri g JOIN batt b ON "
                                                "b.idBatt = g.idBatt WHERE b.descriz = 'Finale A' "
                                                "AND g.tipo IN (0, 1)"))
                       .toInt() == 20;
        },
        120000))
        << logs();
    // The warm-up, the start and the laps all at the loop's decoder time: its clock of the day,
    // in order, the laps within the minute after the start.
    const auto usRx = [&](const QString& where) {
        // The earliest time of the matching rows. Without rows the minimum is null, which becomes
        // an empty text and then 0. The value needs 64 bits: a day has 86,400,000,000
        // microseconds.
        return Query(loopDb, QStringLiteral("SELECT min(g.usRx) FROM giri g JOIN batt b ON "
                                            "b.idBatt = g.idBatt WHERE b.descriz = '%1' AND %2")
                                 .arg(kLoopRace, where))
            .toLongLong();
    };
    const qint64 warmup = usRx(QStringLiteral("g.tipo = 20"));
    const qint64 start = usRx(QStringLiteral("g.tipo = 21"));
    const qint64 firstLap = usRx(laps);
    // Zero is what the helper gives for a missing row or time, so this also proves that the
    // warm-up has a time at all.
    EXPECT_GT(warmup, 0);
    EXPECT_LE(warmup, start);
    EXPECT_LT(start, firstLap);
    // The limit is 60,000,000 microseconds. The first passing comes 1.5 s into the script, which
    // leaves ample time for the steps between the flag and the play command.
    EXPECT_LT(firstLap - start, qint64(60) * 1000000);

    // FINE_GARA: the loop's file, L2DB_AGG, the main station's load, its next copy restored.
    main.writeLine(QStringLiteral("stop"));
    ASSERT_TRUE(main.waitOut(QStringLiteral("ok stopped"))) << logs();
    // Both conditions are needed: the first shows the loop's laps in the main database, the second
    // that the loop has restored a copy made later. Comparing earlier could read the loop's tables
    // in the middle of the exchange.
    ASSERT_TRUE(WaitUntil([&] { return RaceCount(mainDb, laps) == 20 && restores() >= 2; }, 120000))
        << logs();
    for (const QString& table :
         {QStringLiteral("giri"), QStringLiteral("gara"), QStringLiteral("linkBatt")}) {
        // Two empty results would be equal as well, so the rows must first be shown to exist.
        const QString rows = RaceRows(mainDb, table);
        EXPECT_FALSE(rows.isEmpty()) << table.toStdString();
        EXPECT_EQ(RaceRows(loopDb, table), rows) << table.toStdString();
    }
    // Loading the loop's file must leave a single race of that name, not add a second one beside
    // it.
    EXPECT_EQ(Query(mainDb,
                    QStringLiteral("SELECT count(*) FROM batt WHERE descriz = '%1'").arg(kLoopRace))
                  .toInt(),
              1);
    loop.end();
    main.end();
}

} // namespace
