// Two processes: kvldb serving a database and kvldb working on it as a remote client.

#include "Common/settings/Registry.h"
#include "Common/util/Paths.h"
#include "tools/kvldb/tests/KvldbRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using kvldbtest::Kvldb;
using kvldbtest::Result;

namespace {

// Starts a kvldb server process on a new database for each test and runs the client as further
// processes against it. SetUp stores the server's password in the settings, writes the same one to
// a file, creates the database, starts serve and reads the port from its first line. remote puts
// the connection options in front of a command, so tests read like local calls. TearDown ends the
// server and checks that it stopped in order.
class KvldbRemote : public ::testing::Test {
protected:
    void SetUp() override {
        // The server takes its account from the settings; the client is given the password.
        kvl::Registry common;
        ASSERT_TRUE(common.writeString("dbAdminPassword", "s3cret-of-the-site"));
        passwordFile_ = QDir(kvl::Paths::dataDir()).filePath("password.txt");
        QFile f(passwordFile_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("s3cret-of-the-site\n");
        // Closing writes the buffered text to disk, so the client processes can read the password.
        f.close();

        // serve requires an existing database, so create has to finish first.
        ASSERT_EQ(Kvldb({"create"}).code, 0);
        // With port 0 the system picks a free one, so the tests do not depend on a fixed port
        // being unused.
        server_.start(QStringLiteral(KVLDB_PATH), {"serve", "127.0.0.1:0"});
        ASSERT_TRUE(server_.waitForStarted(10000));
        QString banner;
        // The line may arrive in pieces, so they are joined until the line break. If nothing comes
        // for 10 seconds the loop ends, and the match below fails with the text read so far.
        while (!banner.contains('\n') && server_.waitForReadyRead(10000))
            banner += QString::fromUtf8(server_.readLine());
        const auto m = QRegularExpression("port (\\d+)").match(banner);
        ASSERT_TRUE(m.hasMatch()) << banner.toStdString();
        // The order matters: the wrong-password test takes the address from remote_[1].
        remote_ = {"--remote", "127.0.0.1:" + m.captured(1), "--password-file", passwordFile_};
    }

    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed assertion, and then the server may not
        // have been started.
        if (server_.state() == QProcess::Running) {
            server_.terminate(); // SIGTERM: the server ends its sessions and stops
            EXPECT_TRUE(server_.waitForFinished(10000));
            EXPECT_EQ(server_.exitCode(), 0);
            EXPECT_TRUE(server_.readAllStandardOutput().contains("Server stopped"));
        }
    }

    Result remote(const QStringList& args) { return Kvldb(remote_ + args); }

    QProcess server_;
    QStringList remote_;
    QString passwordFile_;
};

TEST_F(KvldbRemote, AClientInAnotherProcessQueriesBacksUpAndRestores) {
    // The two blanks before the 1 are part of the value; the expected row below shows that they
    // survive the way there and back.
    ASSERT_EQ(remote({"sql", "INSERT INTO nomi (cognome, numGara) VALUES (:c, :n)", "c=Nuvolari",
                      "n=  1"})
                  .code,
              0);
    const Result rows = remote({"sql", "SELECT idx, cognome, numGara, note FROM nomi"});
    EXPECT_EQ(rows.code, 0) << rows.err.toStdString();
    EXPECT_EQ(rows.out, "idx\tcognome\tnumGara\tnote\n1\tNuvolari\t  1\tNULL\n");

    ASSERT_EQ(remote({"backup", "bk", "KVL_remote", "from afar"}).code, 0);
    EXPECT_TRUE(remote({"backups", "bk"}).out.startsWith("KVL_remote\t"));
    // Emptying the table first proves that the row found afterwards came from the backup.
    ASSERT_EQ(remote({"sql", "DELETE FROM nomi"}).code, 0);
    ASSERT_EQ(remote({"restore", "bk", "KVL_remote"}).code, 0);
    EXPECT_TRUE(remote({"sql", "SELECT cognome FROM nomi"}).out.contains("Nuvolari"));
    // The server's own local view agrees.
    EXPECT_TRUE(Kvldb({"sql", "SELECT cognome FROM nomi"}).out.contains("Nuvolari"));

    // A constraint error keeps its code across the network.
    const Result dup = remote({"sql", "INSERT INTO nomi (idx, cognome) VALUES (1, 'x')"});
    // The restored row has idx 1 again, so this insert breaks the unique key.
    EXPECT_EQ(dup.code, 1);
    EXPECT_TRUE(dup.err.contains("#1004")) << dup.err.toStdString();
}

TEST_F(KvldbRemote, FilesTravelThroughTheServersStores) {
    const QString local = QDir(kvl::Paths::dataDir()).filePath("transp.csv");
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 12 bytes of header and 3 << 20 = 3145728 bytes of filler make 3145740, a file of several
    // megabytes to carry over the connection.
    const QByteArray content = QByteArray("transp,nome\n") + QByteArray(3 << 20, 'z');
    f.write(content);
    f.close();

    ASSERT_EQ(remote({"put", "fileIO", local}).code, 0);
    EXPECT_TRUE(remote({"files", "fileIO"})
                    .out.startsWith("transp.csv\t" + QString::number(content.size())));
    const QString back = QDir(kvl::Paths::dataDir()).filePath("back.csv");
    ASSERT_EQ(remote({"get", "fileIO", "transp.csv", back}).code, 0);
    QFile b(back);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Compares the content and not just the size, so lost or reordered pieces would show.
    EXPECT_EQ(b.readAll(), content);

    // A name that leads out of the store's folder is refused. That is a failed operation, so the
    // exit code is 1 and not 2.
    const Result escape = remote({"get", "fileIO", "../Korvalin.db", back});
    EXPECT_EQ(escape.code, 1);
    EXPECT_TRUE(escape.err.contains("Invalid file name")) << escape.err.toStdString();
    EXPECT_EQ(remote({"delete-file", "fileIO", "transp.csv"}).code, 0);
    EXPECT_EQ(remote({"files", "fileIO"}).out, "");
}

TEST_F(KvldbRemote, AWrongPasswordIsRefusedAndTheServerGoesOn) {
    QProcess wrong;
    // Starts from the full environment, so the child keeps the settings of this process and
    // differs in the password alone.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("KVLDB_PASSWORD", "TpkMorvaze"); // the old built-in default no longer opens it
    wrong.setProcessEnvironment(env);
    wrong.start(QStringLiteral(KVLDB_PATH),
                {"--remote", remote_[1], "sql", "SELECT COUNT(*) FROM nomi"});
    ASSERT_TRUE(wrong.waitForFinished(30000));
    EXPECT_EQ(wrong.exitCode(), 1);
    EXPECT_TRUE(wrong.readAllStandardError().contains("Login failed"));
    // The same server still accepts the right password after the refused login.
    EXPECT_EQ(remote({"sql", "SELECT COUNT(*) FROM nomi"}).code, 0);
    // Work that only the PC holding the database can do is refused with the reason.
    EXPECT_EQ(remote({"create"}).code, 2);
}

} // namespace
