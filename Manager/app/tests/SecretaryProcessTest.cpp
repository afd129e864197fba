// KVLSecretary as a process, with a home of its own, on the database that kvldb serves from
// another home: it opens its window, logs in to the relay of its PC, never to the station server,
// and leaves the served database as it was and this PC without one.

#include "Common/db/LocalSession.h"
#include "Common/db/Schema.h"
#include "Common/testmain/TestProcess.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using kvl::test::TestProcess;
using kvl::test::WaitUntil;

namespace {

QProcessEnvironment homeOf(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVALIN_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

QStringList tablesOf(const QString& home) {
    kvl::LocalSession::Options o;
    o.configFolder = home + "/config";
    kvl::LocalSession session(o);
    return kvl::UserTables(session.database());
}

} // namespace

TEST(SecretaryProcess, OpensOnTheServedDatabaseAndLogsInToTheRelayOfItsPC) {
    QTemporaryDir office, desk;

    QProcess create;
    create.setProcessEnvironment(homeOf(office.path()));
    create.start(KVLDB_PATH, {"create"});
    ASSERT_TRUE(create.waitForFinished(60000));
    ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();
    const QStringList tablesBefore = tablesOf(office.path());
    ASSERT_TRUE(tablesBefore.contains("imposta"));

    TestProcess served;
    served.process.setProcessEnvironment(homeOf(office.path()));
    served.start(KVLDB_PATH, {"serve", "127.0.0.1:0"});
    ASSERT_TRUE(served.waitOut(" port ") && served.waitOut("\n")) << served.err.toStdString();
    const QString port = served.out.section(" port ", 1).section('\n', 0, 0).trimmed();

    {
        QSettings ini(desk.path() + "/config/Korvalin.ini", QSettings::IniFormat);
        ini.setValue("Secretary/dbServer", "127.0.0.1:" + port);
        ini.setValue("Secretary/addrServerP", "127.0.0.1");
    }
    QTcpServer relay, station;
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(station.listen(QHostAddress::LocalHost, 0));

    TestProcess secretary;
    secretary.process.setProcessEnvironment(homeOf(desk.path()));
    secretary.start(KVLSECRETARY_PATH, {"--relay-port", QString::number(relay.serverPort()),
                                        "--station-port", QString::number(station.serverPort())});

    // The relay link starts with the main window's first show, so the window is up.
    ASSERT_TRUE(WaitUntil([&] { return relay.waitForNewConnection(100); }, 60000))
        << secretary.err.toStdString();
    QTcpSocket* link = relay.nextPendingConnection();
    QByteArray login;
    ASSERT_TRUE(WaitUntil(
        [&] {
            link->waitForReadyRead(100);
            login += link->readAll();
            return login.endsWith('\x03');
        },
        30000));
    const QByteArray head = "<CLIENT_LOGIN>\r\n<client=\"SECRETARY\"><pcname=\"-\"><login=";
    EXPECT_TRUE(login.startsWith(head)) << login.toStdString();
    EXPECT_TRUE(login.endsWith(">\r\n<END_CLIENT_LOGIN>\r\n\x03")) << login.toStdString();
    EXPECT_FALSE(station.hasPendingConnections());
    EXPECT_EQ(secretary.process.state(), QProcess::Running);

    secretary.end();
    served.end();
    EXPECT_FALSE(station.hasPendingConnections());
    EXPECT_TRUE(QDir(desk.path() + "/config").entryList({"*.db"}, QDir::Files).isEmpty());
    EXPECT_EQ(tablesOf(office.path()), tablesBefore);
}
