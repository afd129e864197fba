// The timing program's start: the splash's minimum time on an injected PC clock, and the data
// module's session with the engine server it hosts, a port another program serves, and a
// database server that cannot be reached.

#include "Time/console/ui/TimeProgram.h"

#include "Common/db/remote/EngineServer.h"
#include "Common/settings/Registry.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTcpServer>

#include <atomic>

using namespace kvltime;

namespace {

TEST(Splash, ShownForAtLeastThreeSecondsAndNotLonger) {
    struct Case {
        quint32 startUpMs; // how long the start took before the wait
        quint32 waitedMs;  // the clock when the wait returned, from the start
    };
    // The clock moves 100 ms each time it is read.
    for (const Case c : {Case{500, 3000}, Case{5000, 5000}}) {
        std::atomic<quint32> now{1000 + c.startUpMs};
        kvl::SetTickSource([&now] { return now += 100; });
        WaitForSplash(1000, 3000);
        const quint32 waited = now.load() - 1000;
        EXPECT_GE(waited, 3000u);
        EXPECT_LT(waited, c.waitedMs + 200) << c.startUpMs;
        kvl::SetTickSource({});
    }
}

struct Answers {
    QStringList asked, warned, errors;
    std::optional<QString> answer;
    TDataB::StartUi ui() {
        TDataB::StartUi u;
        u.ask = [this](const QString& title, const QString&, const QString& text) {
            asked << title << text;
            return answer;
        };
        u.warn = [this](const QString& t) { warned << t; };
        u.error = [this](const QString& t) { errors << t; };
        return u;
    }
};

TEST(DataModule, LocalDatabaseWithItsEngineServer) {
    kvl::SetLanguage(kvl::LangEnglish);
    RaceRecords records;
    TDataB d(records);
    Answers a;
    TDataB::StartOptions o;
    o.engineServerPort = 0;
    ASSERT_TRUE(d.DataBCreate(a.ui(), o));
    ASSERT_NE(d.session(), nullptr);
    EXPECT_FALSE(d.session()->isRemote());
    ASSERT_NE(d.engineServer(), nullptr);
    EXPECT_TRUE(d.engineServer()->isListening());
    QSqlQuery q(d.database());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM repass")));
    EXPECT_TRUE(a.errors.isEmpty());
}

TEST(DataModule, APortServedByAnotherProgramIsNoError) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    RaceRecords records;
    TDataB d(records);
    Answers a;
    TDataB::StartOptions o;
    o.engineServerPort = other.serverPort();
    ASSERT_TRUE(d.DataBCreate(a.ui(), o));
    EXPECT_EQ(d.engineServer(), nullptr);
    EXPECT_TRUE(a.errors.isEmpty());
    EXPECT_TRUE(d.database().isOpen());
}

TEST(DataModule, AnUnreachableServerAsksForAnotherAddress) {
    kvl::SetLanguage(kvl::LangEnglish);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    kvl::Registry common;
    common.writeBool(QStringLiteral("abDBServer"), true);
    kvl::Registry time(QStringLiteral("Time"));
    time.writeString(QStringLiteral("dbServer"), address);
    {
        // A new address (empty: the local database next time) is written; the program ends.
        RaceRecords records;
        TDataB d(records);
        Answers a;
        a.answer = QString();
        EXPECT_FALSE(d.DataBCreate(a.ui(), {}));
        ASSERT_EQ(a.asked.size(), 2);
        EXPECT_EQ(a.asked[0], QStringLiteral("Connection failed!  Insert new DB address"));
        EXPECT_EQ(a.asked[1], address);
        EXPECT_EQ(a.warned, QStringList{QStringLiteral("Application will close, please Restart")});
        EXPECT_EQ(time.readString(QStringLiteral("dbServer")), QString());
    }
    time.writeString(QStringLiteral("dbServer"), address);
    {
        RaceRecords records;
        TDataB d(records);
        Answers a;
        EXPECT_FALSE(d.DataBCreate(a.ui(), {}));
        EXPECT_EQ(a.errors,
                  QStringList{QStringLiteral("Invalid server address, application will close.")});
        EXPECT_EQ(time.readString(QStringLiteral("dbServer")), address);
    }
}

} // namespace
