// KVLTime and KVL2nd as processes, each with its own KORVALIN_HOME, on free ports: the second
// loop logs in as LOOP2, the main station makes its copy and announces it, and the second loop
// restores it into its own database.

#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/TestProcess.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

using kvl::test::TestProcess;
using kvl::test::WaitUntil;

namespace {

// A free port below the system's ephemeral range, which the tests beside this one use.
quint16 FreePort(quint16 other = 0) {
    for (;;) {
        const auto port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        QTcpServer probe;
        if (port != other && probe.listen(QHostAddress::Any, port))
            return port;
    }
}

template <typename F> auto InHome(const QString& home, F fn) {
    const QByteArray before = qgetenv("KORVALIN_HOME");
    qputenv("KORVALIN_HOME", home.toLocal8Bit());
    struct Restore {
        QByteArray v;
        ~Restore() { qputenv("KORVALIN_HOME", v); }
    } restore{before};
    return fn();
}

void InHomeProcess(TestProcess& p, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVALIN_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.process.setProcessEnvironment(env);
}

// The day's link log of an installation.
QString LinkLog(const QString& home) {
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
    const quint16 enginePort = FreePort(linkPort);
    const QString loopDb = loopHome.filePath(QStringLiteral("loop2db"));
    InHome(loopHome.path(), [&] {
        kvl::Registry loop2(QStringLiteral("Loop2"));
        loop2.writeString(QStringLiteral("addrTime"), QStringLiteral("127.0.0.1"));
        return loop2.writeString(QStringLiteral("dbconfig"), loopDb);
    });

    TestProcess prepare;
    InHomeProcess(prepare, mainHome.path());
    prepare.start(QStringLiteral(REPLAY_PATH), {QStringLiteral("--prepare-only"),
                                                QStringLiteral("--entries"), QStringLiteral("3")});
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

    const auto logs = [&] {
        main.pump();
        loop.pump();
        return QStringLiteral("main:\n%1\n%2\nloop:\n%3\n%4")
            .arg(main.err, LinkLog(mainHome.path()), loop.err, LinkLog(loopHome.path()))
            .toStdString();
    };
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
    EXPECT_EQ(loop.process.state(), QProcess::Running) << logs();
    // The main station's heat is in the second loop's own database now.
    kvl::PrivateConnection copy(QDir(loopDb).filePath(QStringLiteral("Korvalin.db")), 10000, true);
    EXPECT_GE(kvl::Value(copy.db(), QStringLiteral("SELECT count(*) FROM batt")).toInt(), 1)
        << logs();
    EXPECT_EQ(kvl::Value(copy.db(), QStringLiteral("SELECT count(*) FROM kvl_published")).toInt(),
              4);
    EXPECT_FALSE(LinkLog(loopHome.path()).contains(QLatin1String("refused")));
    loop.end();
    main.end();
}

} // namespace
