/*
 * Each test starts one or more relay data modules in-process and checks where their race database
 * comes from. The settings and the database on disk decide that, so a test writes them before it
 * builds a Started, which opens the module at once and collects its error boxes. Counting
 * competitors through the module then proves that the session really reads data.
 */
#include "ServerApp/core/TDataB.h"
#include "ServerApp/tests/SappTestKit.h"

#include "Common/db/Script.h"
#include "Common/settings/Registry.h"

#include <gtest/gtest.h>

using namespace kvlsapp;
using namespace kvlsapp::test;

namespace {

struct Started {
    explicit Started(quint16 port = 0) : dataB(port) {
        // The presenter is set before DataBCreate, so that a box raised while opening lands in
        // boxes.
        dataB.SetErrorPresenter([this](const QString& text) { boxes << text; });
        dataB.DataBCreate();
    }
    int competitors() { return kvl::Value(dataB.database(), "SELECT COUNT(*) FROM nomi").toInt(); }
    TDataB dataB;
    QStringList boxes;
};

bool logHas(TDataB& dataB, const QString& text) {
    return dataB.log().lines().join('\n').contains(text);
}

TEST(RelayDatabase, ServesThisPcsDatabaseAndASecondStartWorksLocallyWithoutABox) {
    AddCompetitors(CreateRaceDatabase()->database());
    kvl::Registry("Manager").writeString("dbServer", "10.0.0.9"); // without abDBServer: ignored
    Started first;
    EXPECT_TRUE(first.boxes.isEmpty()) << first.boxes.join('\n').toStdString();
    EXPECT_TRUE(first.dataB.serving());
    EXPECT_FALSE(first.dataB.sessionIsRemote());
    EXPECT_EQ(first.dataB.dbServer, "");
    EXPECT_EQ(first.competitors(), 2);

    // The port is the one that first still listens on, so this module cannot serve. A log line
    // with #505 tells it, not a box, and the two competitors are still read.
    Started second(first.dataB.serverPort());
    EXPECT_TRUE(second.boxes.isEmpty()) << second.boxes.join('\n').toStdString();
    EXPECT_FALSE(second.dataB.serving());
    EXPECT_TRUE(logHas(second.dataB, "#505"));
    EXPECT_EQ(second.competitors(), 2);
}

TEST(RelayDatabase, FollowsTheDatabaseServerOfTheSettingsWithItsPort) {
    AddCompetitors(CreateRaceDatabase()->database());
    Started server;
    ASSERT_TRUE(server.dataB.serving());
    // The address carries the port because server took a free one.
    kvl::Registry("Manager").writeString("dbServer",
                                         QString("127.0.0.1:%1").arg(server.dataB.serverPort()));
    // Without this flag, kept outside the Manager group, dbServer would be ignored as in the test
    // above.
    kvl::Registry().writeBool("abDBServer", true);
    Started client(0);
    EXPECT_TRUE(client.boxes.isEmpty()) << client.boxes.join('\n').toStdString();
    EXPECT_TRUE(client.dataB.sessionIsRemote());
    EXPECT_FALSE(client.dataB.serving());
    EXPECT_TRUE(client.dataB.CheckConnected());
    EXPECT_EQ(client.competitors(), 2);
    EXPECT_EQ(server.dataB.EngineSessionCount(), 1);

    // A server that cannot be reached: a box, and the relay goes on without a database.
    server.dataB.DataBDestroy();
    // The settings still name the stopped server.
    Started lost(0);
    ASSERT_EQ(lost.boxes.size(), 1);
    EXPECT_FALSE(lost.dataB.CheckConnected());
    EXPECT_THROW(lost.dataB.database(), kvl::Error);
}

TEST(RelayDatabase, NeverCreatesTheDatabaseButUsesItOnceItExists) {
    Started early;
    ASSERT_EQ(early.boxes.size(), 1);
    EXPECT_TRUE(early.boxes[0].contains("does not exist yet")) << early.boxes[0].toStdString();
    EXPECT_TRUE(logHas(early.dataB, "does not exist yet"));
    EXPECT_TRUE(early.dataB.serving()); // the management program may create it through the server
    EXPECT_FALSE(early.dataB.CheckConnected());
    EXPECT_THROW(early.dataB.database(), kvl::Error);

    // DataBCreate is not repeated: the module that started without a database picks it up here.
    AddCompetitors(CreateRaceDatabase()->database());
    EXPECT_TRUE(early.dataB.CheckConnected());
    EXPECT_EQ(early.competitors(), 2);
}

} // namespace
