// KVLPosto and KVLServer as processes, each with its own KORVALIN_HOME, on free ports: the copies
// reach the post, its passings reach the station, and twenty rounds of kill -9 of either one while
// kvldb adds and edits the post's rows lose nothing and write nothing twice.

#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/station/StationProtocol.h"
#include "Common/testmain/TestInstallation.h"
#include "Common/testmain/TestProcess.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>

using kvl::test::FreePort;
using kvl::test::InHome;
using kvl::test::TestProcess;
using kvl::test::WaitUntil;

namespace {

// The fixture runs the two programs as real processes that share no files: each has a temporary
// home, and they meet only through the station port and a common key. SetUp creates the station's
// database, starts the station and copies its key to the post's home; the test starts the post
// itself, once the station has rows to offer. Rows are written through kvldb, a third process, and
// results are read straight from the two database files. A process may therefore die at any moment
// without the test losing sight of the data.
class PostAndStation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stationHome.isValid() && postHome.isValid());
        ASSERT_EQ(kvldb(stationHome.path(), {"create"}), 0);
        // Chosen once and kept for the whole test: a restarted station must listen where the
        // running post already calls.
        stationPort = FreePort();
        ASSERT_TRUE(startStation());
        const QByteArray key = InHome(stationHome.path(), [] {
            return kvl::station::KeyFromText(kvl::SecretStore::Read("Server", "stationKey"));
        });
        // Checked before the key is handed over, so that a bad key fails here and not later as a
        // post that never gets through.
        ASSERT_EQ(key.size(), kvl::station::kKeyBytes);
        InHome(postHome.path(), [&] {
            kvl::Registry reg("Posto");
            reg.writeString("postName", "post1");
            reg.writeString("webAddress", "127.0.0.1");
            return kvl::SecretStore::Write("Posto", "stationKey", kvl::station::KeyToText(key));
        });
    }
    void TearDown() override {
        post.end();
        station.end();
    }

    // Gives the exit code, or -1 when the program did not start, crashed or took over 60 seconds.
    // The home is set in a copy of the environment, so the test's own process keeps its own. After
    // a timeout lastKvldb still holds the output of the call before.
    int kvldb(const QString& home, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVALIN_HOME", home);
        p.setProcessEnvironment(env);
        p.start(KVLDB_PATH, args);
        if (!p.waitForFinished(60000))
            return -1;
        lastKvldb = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // SQL on the post's own database, as a person would run it.
    int postSql(const QStringList& args) {
        // The arguments are the statement and then its values: "p=251" fills :p.
        return kvldb(postHome.path(), QStringList{"--config", postHome.filePath("KVLPosto"),
                                                  "--database", "KVLPosto", "sql"} +
                                          args);
    }
    // Must run before each start, since a process takes its environment when it starts. Output of
    // the previous run is dropped, or startStation could take the port line of a killed station
    // for that of the new one.
    void inHome(TestProcess& p, const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVALIN_HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.process.setProcessEnvironment(env);
        p.out.clear();
        p.err.clear();
    }
    bool startStation() {
        inHome(station, stationHome.path());
        station.start(KVLSERVER_PATH,
                      {"--notice-port", "0", "--station-port", QString::number(stationPort)});
        return station.waitOut("KVLServer station port: ");
    }
    // Returns without waiting for the post to be ready, so a kill in a later round may also hit a
    // post that is still starting.
    void startPost() {
        inHome(post, postHome.path());
        post.start(KVLPOSTO_PATH, {"--link-port", "0", "--station-port",
                                   QString::number(stationPort), "--copy-period", "300"});
    }
    static void kill9(TestProcess& p) {
        // A process that has ended has process id 0, and kill with 0 would signal the whole
        // process group, this test included.
        if (p.process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(p.process.processId()), SIGKILL);
        // The old process must be gone, with its port and file locks released, before the next one
        // starts.
        p.process.waitForFinished(15000);
    }

    QString stationFile() { return stationHome.filePath("config/Korvalin.db"); }
    QString postFile() { return postHome.filePath("KVLPosto/KVLPosto.db"); }
    // Every row of posto that the station holds, and the post's own, by idx.
    QStringList rows(const QString& file) {
        kvl::PrivateConnection c(file);
        QSqlQuery q = kvl::Exec(c.db(), "SELECT idx, giro, usRx, nota FROM posto ORDER BY idx");
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString());
        return out;
    }
    // Rows of a table; -1 while the file or the table is not there yet.
    static int count(const QString& file, const QString& table) {
        // Looked for first, because SQLite by default creates a missing file when it is opened.
        if (!QFile::exists(file))
            return -1;
        try {
            kvl::PrivateConnection c(file);
            return kvl::Value(c.db(), QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
        } catch (const kvl::Error&) {
            return -1;
        }
    }
    // The post's error log and what both programs wrote, for a failure's message.
    std::string logs() {
        post.pump();
        station.pump();
        QString text;
        for (const QString& name : QDir(postHome.filePath("log")).entryList(QDir::Files)) {
            QFile f(postHome.filePath("log/" + name));
            if (f.open(QIODevice::ReadOnly))
                text += f.readAll();
        }
        return (text + post.err + station.err +
                QStringLiteral("\npost %1, station %2")
                    .arg(int(post.process.state()))
                    .arg(int(station.process.state())))
            .toStdString();
    }
    // Does not catch errors as count does, so call it only once the post has created its tables.
    int pending() {
        kvl::PrivateConnection c(postFile());
        return kvl::Value(c.db(), "SELECT count(*) FROM posto WHERE toSend").toInt();
    }

    // Members are destroyed in reverse order, so the homes outlive the process objects below.
    QTemporaryDir stationHome, postHome;
    quint16 stationPort = 0;
    TestProcess station, post;
    QString lastKvldb;
};

} // namespace

TEST_F(PostAndStation, CopiesComeAndPassingsGoThroughKillsOfEither) {
    ASSERT_EQ(kvldb(stationHome.path(),
                    {"sql", "INSERT INTO batt (idBatt, descriz, tipoG, settore) VALUES ('{H1}', "
                            "'Stage 1', 4, 0)"}),
              0);
    ASSERT_EQ(kvldb(stationHome.path(), {"sql", "INSERT INTO nomi (idx, nome, cognome) VALUES "
                                                "(12, 'Mario', 'Rossi')"}),
              0);
    ASSERT_EQ(kvldb(stationHome.path(), {"sql", "INSERT OR REPLACE INTO imposta (campo, valore) "
                                                "VALUES ('evnTitolo', 'Cup')"}),
              0);
    startPost();
    // 0 means that the table exists and is empty; -1, for no file or no table yet, keeps the wait
    // going.
    ASSERT_TRUE(WaitUntil([&] { return count(postFile(), "posto") == 0; }, 60000))
        << post.err.toStdString();
    // 250 rows go, in calls of at most 101; the connection that takes them (or the first one at
    // the start) brings the competitors and the settings.
    ASSERT_EQ(
        postSql({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                 "250) INSERT INTO posto (prog, idBatt, transp, giro, usRx) SELECT i, '{H1}', "
                 "4711, i, i * 1000000 FROM n"}),
        0)
        << lastKvldb.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return pending() == 0; }, 60000)) << logs();
    ASSERT_TRUE(WaitUntil(
        [&] { return count(postFile(), "nomi") == 1 && count(postFile(), "imposta") == 1; }, 60000))
        << post.err.toStdString();
    // The lists include idx, so the station must keep the post's own row numbers.
    EXPECT_EQ(rows(stationFile()), rows(postFile()));

    // Seeded afresh at each run, so the kills fall at other moments every time.
    auto* random = QRandomGenerator::global();
    // The first free prog after the 250 rows above.
    int next = 251;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 3; ++i, ++next)
            ASSERT_EQ(postSql({"INSERT INTO posto (prog, idBatt, transp, giro, usRx) VALUES (:p, "
                               "'{H1}', 4711, :p, :p * 1000000)",
                               QStringLiteral("p=%1").arg(next)}),
                      0);
        // Picks any row so far: in round 0 next is 254, bounded(253) gives 0 to 252, and prog is 1
        // to 253. The row may have been sent long ago; toSend makes it pending again, and the
        // station must then change its row, not add a second.
        ASSERT_EQ(postSql({"UPDATE posto SET nota = :n, toSend = TRUE WHERE prog = :p",
                           QStringLiteral("n=round %1").arg(round),
                           QStringLiteral("p=%1").arg(1 + random->bounded(next - 1))}),
                  0);
        // A pause of 0 to 599 ms lets the kill land before, during or after an upload.
        QThread::msleep(random->bounded(600));
        if (random->bounded(2) == 0) {
            kill9(post);
            startPost();
        } else {
            kill9(station);
            ASSERT_TRUE(startStation());
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return pending() == 0; }, 120000)) << logs();
    // Every row once, with its last values.
    const QStringList atStation = rows(stationFile());
    // 250 rows and 20 rounds of 3 leave next at 311, so 310 rows are due; a row sent again after a
    // kill and stored twice would raise the count.
    EXPECT_EQ(atStation.size(), next - 1);
    EXPECT_EQ(atStation, rows(postFile()));
}
