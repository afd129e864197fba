// kvlreport as a person runs it: a template over a dataset of the race database to a file, and its
// errors with their exit codes.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The -1 is no exit code of the program, so an untouched Result cannot pass for a success.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Waits up to two minutes. A run that takes longer fails the expectation, but the helper still
// returns what it has, so the checks of the caller run too.
Result Exec(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Result Report(const QStringList& args) {
    return Exec(QStringLiteral(KVLREPORT_PATH), args);
}

// Fills tables through kvldb, so these tests need no database code of their own. A failed
// statement is recorded with its error text, and the test goes on.
void Sql(const QString& statement) {
    const Result r = Exec(QStringLiteral(KVLDB_PATH), {QStringLiteral("sql"), statement});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

// A race database with the heat "{h}" and its one entry, competitor 1.
void OneEntryHeat() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(Exec(QStringLiteral(KVLDB_PATH), {QStringLiteral("create")}).code, 0);
    // numGara is stored padded to four characters here, with the digit at the right.
    Sql(QStringLiteral(
        "INSERT INTO nomi (idx, nome, cognome, numGara) VALUES (1, 'Anna', 'Rossi', '   7')"));
    Sql(QStringLiteral(
        "INSERT INTO batt (idBatt, descriz, meteo) VALUES ('{h}', 'Finale', 'Sole')"));
    Sql(QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES ('{h}', 1, 1)"));
}

} // namespace

TEST(Kvlreport, DatasetFromTheRaceDatabaseToCsv) {
    ASSERT_EQ(Exec(QStringLiteral(KVLDB_PATH), {QStringLiteral("create")}).code, 0);
    // The values are bound by name from the "n=" and "c=" arguments; idx is left out.
    ASSERT_EQ(Exec(QStringLiteral(KVLDB_PATH),
                   {QStringLiteral("sql"),
                    QStringLiteral("INSERT INTO nomi (nome, cognome, numGara) VALUES (:n, :c, 7)"),
                    QStringLiteral("n=Anna"), QStringLiteral("c=Rossi")})
                  .code,
              0);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("laps.csv"));
    // The dataset must be called Laps, because the sample template reads its fields under that
    // name. Times are fractions of a day: 61.5 seconds are 61.5 / 86400, which the report shows as
    // 1:01.500.
    const Result r = Report(
        {QStringLiteral("--var"), QStringLiteral("evento=Prova"), QStringLiteral("--dataset"),
         QStringLiteral("Laps=SELECT cognome || ' ' || nome AS pilota, numGara, 1 AS giro, "
                        "61.5 / 86400.0 AS tempo FROM nomi"),
         QStringLiteral(KVLREPORT_SAMPLE), csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1 page: %1\n").arg(csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One row in, one line out: the lap number and the time, separated by a semicolon and ended by
    // CR LF. The evento variable and the competitor's name do not show up in the CSV.
    EXPECT_EQ(f.readAll(), QByteArray("1;1:01.500\r\n"));
}

TEST(Kvlreport, ErrorsAndUsage) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("RGara.kvr"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\n<report/>\n");
    f.close();
    Result r = Report({bad, dir.filePath(QStringLiteral("out.pdf"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("kvlreport: RGara.kvr line 2: not a report template: "
                                             "the root element must be <kvreport>\n")))
        << r.err.toStdString();
    // The template fails to load before anything is exported, so no half-written file may be left.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));

    // The sample is valid, but no --dataset supplies Laps. That shows up when the report is built,
    // so it is a failed report (1) and not wrong usage.
    r = Report({QStringLiteral(KVLREPORT_SAMPLE), dir.filePath(QStringLiteral("out.pdf"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(
        QLatin1String("kvlreport: sample.kvr line 22, band master4: unknown dataset 'Laps'")))
        << r.err.toStdString();

    // The output file is missing as well, but options are read before the arguments are counted,
    // so the complaint is about --var.
    r = Report(
        {QStringLiteral("--var"), QStringLiteral("novalue"), QStringLiteral(KVLREPORT_SAMPLE)});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(
        r.err.contains(QLatin1String("kvlreport: --var wants NAME=VALUE\n\nUsage: kvlreport")))
        << r.err.toStdString();
}

TEST(Kvlreport, LapHistoryOfAHeatByThePrintItself) {
    OneEntryHeat();
    // The result row goes with the two laps inserted next, which is why giri is 2.
    Sql(QStringLiteral("INSERT INTO gara (idBatt, idNome, posiz, giri) VALUES ('{h}', 1, 1, 2)"));
    Sql(QStringLiteral("INSERT INTO giri (prog, idBatt, idNome, giro, tempo) VALUES "
                       "(1, '{h}', 1, 1, 61.5 / 86400.0), (2, '{h}', 1, 2, 60.25 / 86400.0)"));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("laps.csv"));
    const Result r = Report({QStringLiteral("laps"), QStringLiteral("{h}"), csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1 page: %1\n").arg(csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 61.5 seconds become 1:01.500 and 60.25 become 1:00.250, in the order of the laps.
    EXPECT_EQ(f.readAll(), QByteArray("1;1:01.500\r\n2;1:00.250\r\n"));

    // A heat that does not exist passes the argument check and fails in the print, so the code is
    // 1.
    const Result gone = Report({QStringLiteral("laps"), QStringLiteral("{none}"), csv});
    EXPECT_EQ(gone.code, 1);
    // In the language of the race database: the heading of a build error naming the template.
    EXPECT_TRUE(gone.err.contains(QLatin1String("003: ")) &&
                gone.err.contains(QLatin1String("RGiri.kvr")))
        << gone.err.toStdString();
}

TEST(Kvlreport, HeatPrintsByTheirCommands) {
    OneEntryHeat();
    // One lap with its position, in addition to the entry, so that the four prints below have
    // something to show.
    Sql(QStringLiteral("INSERT INTO giri (prog, idBatt, idNome, giro, tempo, posiz) VALUES "
                       "(1, '{h}', 1, 1, 61.5 / 86400.0, 1)"));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    for (const QStringList& command :
         {QStringList{"results", "--with-laps"}, QStringList{"grid", "--right", "--per-row=3"},
          QStringList{"grid-num"}, QStringList{"line", "start"}}) {
        // The heat and the output file are appended last, which puts the flags before them and
        // makes the "start" of the line print its first argument.
        const Result r = Report(command + QStringList{QStringLiteral("{h}"), csv});
        EXPECT_EQ(r.code, 0) << command.join(u' ').toStdString() << r.err.toStdString();
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("Rossi")) << command.join(u' ').toStdString();
    }
    // With the output file taken off, one argument is left where line needs two, so this is
    // refused before the database is opened.
    EXPECT_EQ(Report({QStringLiteral("line"), QStringLiteral("{h}"), csv}).code, 2);
    // Zero is a valid number but lies outside the accepted 1 to 6.
    EXPECT_EQ(
        Report({QStringLiteral("grid"), QStringLiteral("--per-row=0"), QStringLiteral("{h}"), csv})
            .code,
        2);
}

TEST(Kvlreport, EventPrintsByTheirCommands) {
    OneEntryHeat();
    // The competitor and the team row inserted next share the team name 'Blu'. The team commands
    // below take the id of the team row, 2, and find competitor 1 through it.
    Sql(QStringLiteral("UPDATE nomi SET team = 'Blu' WHERE idx = 1"));
    Sql(QStringLiteral("INSERT INTO nomi (idx, cognome, team, flTeam) VALUES (2, 'Squadra', "
                       "'Blu', 1)"));
    // Gives the labels print its number to show, 4711.
    Sql(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (1, 4711, 1)"));
    Sql(QStringLiteral("INSERT INTO gara (idBatt, idNome, posiz, giri) VALUES ('{h}', 1, 1, 1)"));
    Sql(QStringLiteral("INSERT INTO giri (prog, idBatt, idNome, giro, tempo, usRx) VALUES "
                       "(1, '{h}', 1, 1, 61.5 / 86400.0, 61500000)"));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    // Each print and a text of its rows (the pit-lane speeds of a heat without readings: none).
    const QList<QPair<QStringList, QByteArray>> commands{
        {{"driver-laps", "1"}, "1:01.500"},
        {{"driver-laps", "--time-only", "1", "2"}, "1:01.500"},
        {{"best-laps"}, "Rossi"},
        {{"pit-speed", "{h}"}, ""},
        {{"classification", "{h}"}, "Rossi"},
        {{"entries", "--with-transponder"}, "Rossi"},
        {{"labels"}, "4711"},
        {{"team-codes", "2"}, "Rossi"},
        {{"wristbands", "2", "1"}, "Rossi"},
        {{"driver-stay", "1"}, "Total"},
    };
    for (const auto& [command, text] : commands) {
        // All runs write to the same path, so the old file is removed first; otherwise a print
        // that wrote nothing would be checked against the output of the one before.
        QFile::remove(csv);
        const Result r = Report(command + QStringList{csv});
        EXPECT_EQ(r.code, 0) << command.join(u' ').toStdString() << r.err.toStdString();
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << command.join(u' ').toStdString();
        // Any content contains the empty text, so for pit-speed this checks no more than that the
        // print succeeded and a file was written.
        EXPECT_TRUE(f.readAll().contains(text)) << command.join(u' ').toStdString();
    }
    // A wristband for someone outside the team, an id that is no number, a team that is gone.
    const Result other =
        Report({QStringLiteral("wristbands"), QStringLiteral("2"), QStringLiteral("7"), csv});
    // Both ids are valid numbers, so the usage check lets them through. The print then fails
    // without a message of its own, and the general text of RunPrintCommand appears.
    EXPECT_EQ(other.code, 1);
    EXPECT_TRUE(other.err.contains(QLatin1String("the wristbands print did not run")))
        << other.err.toStdString();
    // The ids of driver-laps go to the print as text and are refused there (1), whereas team-codes
    // below converts its id first and reports wrong usage (2).
    const Result bad = Report({QStringLiteral("driver-laps"), QStringLiteral("1;x"), csv});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(QLatin1String("1;x"))) << bad.err.toStdString();
    EXPECT_EQ(Report({QStringLiteral("team-codes"), QStringLiteral("x"), csv}).code, 2);
    // best-laps takes no arguments, so "extra" is one too many once the output file is taken off.
    EXPECT_EQ(Report({QStringLiteral("best-laps"), QStringLiteral("extra"), csv}).code, 2);
    // 99 is a proper id without a row in nomi: a failed print, not wrong usage.
    EXPECT_EQ(Report({QStringLiteral("team-codes"), QStringLiteral("99"), csv}).code, 1);
}
