// The management program at the race secretary's desk: only the track office's database, through
// its server; nothing created, upgraded or started; the relay on this PC only.

#include "Manager/data/StartFailure.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/ui/TFormMain.h"

#include "Common/db/Schema.h"
#include "Common/db/SettingsTable.h"
#include "Common/settings/Registry.h"
#include "Common/util/Error.h"
#include "Common/util/Paths.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>

using namespace kvlmanager;

// Starts TDataB in the secretary role against a served database and checks what it reads, writes
// and refuses to do. Addresses and printers go into the registry before DataBCreate, which either
// opens the remote session or throws; a thrown start is then passed to AskServerAddress or
// HandleStartFailure with scripted answers. Whether sessionIsRemote() was already true decides
// between asking for another address and showing the error. The tests also look for database files
// in the local configuration folder, where none may appear.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// What the start-up dialogs were asked to show, and the answer the operator gives.
struct Dialogs {
    // No value means that the operator cancelled the prompt, while an empty string is an address
    // confirmed empty. The start-up code treats the two differently.
    std::optional<QString> answer;
    QStringList asked, warned, errors;

    // The callbacks capture this and append to the lists, so the Dialogs object must outlive the
    // returned StartFailureUi. Title and prompt are joined with a bar so that one string checks
    // both.
    StartFailureUi ui() {
        StartFailureUi u;
        u.ask = [this](const QString& title, const QString& prompt, const QString&) {
            asked << title + "|" + prompt;
            return answer;
        };
        u.warn = [this](const QString& t) { warned << t; };
        u.error = [this](const QString& t) { errors << t; };
        return u;
    }
};

// Records which links are started and to which host, without opening any. Stops are not recorded,
// so closing the window adds nothing to calls.
struct FakeLinks : LinkControl {
    QStringList calls;
    void StartTimeLink(const QString& host, kvl::MessagePort*) override { calls << "time " + host; }
    void StartStationLink(const QString& host, kvl::MessagePort*) override {
        calls << "station " + host;
    }
    void StopTimeLink() override {}
    void StopStationLink() override {}
};

// Any database file this PC would have opened as its own.
QStringList localDatabaseFiles() {
    return QDir(kvl::Paths::configDir()).entryList({"*.db"}, QDir::Files);
}

kvl::Registry secretaryKey() {
    return kvl::Registry("Secretary");
}

} // namespace

// Covers the successful start from the registry to the window title, then compares the server's
// tables with their state before the start.
TEST(Secretary, WorksOnTheServersDatabaseAndCreatesOrStartsNothing) {
    test::ServedDatabase served;
    // The test keeps its own session to the server, so it can prepare settings and inspect tables
    // independently of the program's connection.
    const QSqlDatabase server = served.session->database();
    kvl::SetSetting(server, "evnTitolo", "Spring Cup");
    kvl::SetSetting(server, "language", "2");
    // Taken before the start as the reference. It is compared once after DataBCreate and again
    // after the window has closed, as either step could create a table.
    const QStringList tablesBefore = kvl::UserTables(server);

    // The management program on the same PC keeps its own address and printers.
    kvl::Registry("Manager").writeString("dbServer", "10.9.9.9");
    kvl::Registry("Manager").writeString("reportPrinter", "Office laser");
    secretaryKey().writeString("reportPrinter", "Desk inkjet");
    secretaryKey().writeString("dbServer", QString("localhost:%1").arg(served.port()));
    secretaryKey().writeString("addrTime", "10.0.0.7");
    secretaryKey().writeString("addrServerP", "127.0.0.1");
    // The common switch that the management program obeys is no concern here.
    kvl::Registry().writeBool("abDBServer", false);

    TDataB dataB(Role::Secretary);
    QStringList shown;
    // Set before DataBCreate so that error messages raised during the start are collected too.
    dataB.SetErrorPresenter([&](const QString&, const QString& text) { shown << text; });
    dataB.DataBCreate();
    EXPECT_TRUE(dataB.sessionIsRemote());
    EXPECT_EQ(dataB.settings().reportPrinter, "Desk inkjet");
    EXPECT_EQ(dataB.settings().dbServer, QString("localhost:%1").arg(served.port()));
    // The address stored under the other key must be untouched, as both programs can be installed
    // on one PC.
    EXPECT_EQ(kvl::Registry("Manager").readString("dbServer"), "10.9.9.9");
    // Both starters must have no program set, so there is nothing for them to launch.
    EXPECT_TRUE(dataB.LMDStarter1.fileName().isEmpty());
    EXPECT_TRUE(dataB.LMDStarter2.fileName().isEmpty());
    EXPECT_TRUE(localDatabaseFiles().isEmpty()) << localDatabaseFiles().join(',').toStdString();
    EXPECT_EQ(kvl::UserTables(server), tablesBefore);

    // Declared before the window that receives its address, so it is still alive when the window
    // is destroyed.
    FakeLinks links;
    {
        TFormMain main(dataB);
        // Installed before show() so that the links the window starts are recorded rather than
        // opened.
        main.SetLinkControl(&links);
        main.show();
        EXPECT_EQ(main.windowTitle(), "KVL Secretary - Spring Cup");
        main.close();
    }
    // The relay of this PC whatever addrTime says; never the station server.
    EXPECT_EQ(links.calls, QStringList{"time 127.0.0.1"});
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(kvl::UserTables(server), tablesBefore);
    dataB.DataBDestroy();
}

// The caption depends on role, language and event title, so TDataB is used here without
// DataBCreate and needs no server.
TEST(Secretary, CaptionInEachLanguageWithAndWithoutAnEventTitle) {
    struct Case {
        int language;
        const char* title;
        const char* caption;
    };
    const Case cases[] = {
        {kvl::LangItalian, "", "KVL Segreteria"},
        {kvl::LangItalian, "Coppa", "KVL Segreteria - Coppa"},
        {kvl::LangEnglish, "", "KVL Secretary"},
        {kvl::LangEnglish, "Cup", "KVL Secretary - Cup"},
        {kvl::LangGerman, "", "KVL-Sekretariat"},
        {kvl::LangGerman, "Pokal", "KVL-Sekretariat - Pokal"},
    };
    TDataB dataB(Role::Secretary);
    for (const Case& c : cases) {
        kvl::SetLanguage(c.language);
        dataB.settings().eventTitle = c.title;
        EXPECT_EQ(dataB.MainCaption(), c.caption);
    }
    // The language is set by a free function and outlasts the loop, which ends in German, so the
    // English title below needs it set back.
    kvl::SetLanguage(kvl::LangEnglish);
    EXPECT_EQ(TDataB::ApplicationTitle(Role::Secretary), "KVL Secretary");
}

TEST(Secretary, FirstStartAsksForTheServerAndEnds) {
    kvl::SetLanguage(kvl::LangEnglish);
    struct Case {
        std::optional<QString> answer;
        bool abDBServer;
        bool stored;
    };
    const Case cases[] = {
        {QString("192.168.1.20"), true, true},
        {QString(), false, true}, // an empty address is stored: the next start asks again
        {std::nullopt, true, false},
    };
    // The address is removed at the start of each round because a round may have stored one.
    // abDBServer takes both values to show that it makes no difference in this role.
    for (const Case& c : cases) {
        secretaryKey().deleteValue("dbServer");
        kvl::Registry().writeBool("abDBServer", c.abDBServer);
        TDataB dataB(Role::Secretary);
        // A missing address has its own exception type and is raised before a session is marked
        // remote, unlike the failures in the next test.
        EXPECT_THROW(dataB.DataBCreate(), ServerAddressMissing);
        EXPECT_FALSE(dataB.sessionIsRemote());
        Dialogs seen{c.answer, {}, {}, {}};
        AskServerAddress(dataB, seen.ui());
        EXPECT_EQ(
            seen.asked,
            QStringList{"Connection failed!  Insert new DB address|Name or IP server address"});
        // valueExists tells a stored empty address from none at all, which reading the value
        // without a default could not do.
        EXPECT_EQ(secretaryKey().valueExists("dbServer"), c.stored);
        EXPECT_EQ(secretaryKey().readString("dbServer", "unset"), c.answer.value_or("unset"));
        // The request to restart appears when an address was stored; after a cancelled prompt
        // nothing changed, so nothing is announced.
        EXPECT_EQ(seen.warned, c.stored ? QStringList{"Application will close, please Restart."}
                                        : QStringList());
        EXPECT_TRUE(seen.errors.isEmpty());
    }
    EXPECT_TRUE(localDatabaseFiles().isEmpty());
}

TEST(Secretary, AFailedStartAsksForAnotherServerOrShowsTheErrorAndNeverGoesLocal) {
    kvl::SetLanguage(kvl::LangEnglish);
    test::ServedDatabase served;
    // Listening on port 0 lets the system pick a free port. Closing the socket afterwards leaves a
    // number where a connection is refused.
    QTcpServer closed; // a port of this machine where nothing answers
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString unreachable = QString("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    // Unreachable server, and a server that refuses the installation's password.
    const QString served127 = QString("127.0.0.1:%1").arg(served.port());
    for (const QString& address : {unreachable, served127}) {
        const bool wrongPassword = address != unreachable;
        if (wrongPassword)
            kvl::Registry().writeString("dbAdminPassword", "not the server's");
        secretaryKey().writeString("dbServer", address);
        TDataB dataB(Role::Secretary);
        EXPECT_THROW(dataB.DataBCreate(), kvl::Error);
        // The session counts as remote although the connection failed. That is what leads
        // HandleStartFailure to ask for another address.
        EXPECT_TRUE(dataB.sessionIsRemote());
        // Cancelling comes first, so the original address must still be stored. The second answer
        // replaces it, and the next outer round writes its own address again.
        const std::optional<QString> answers[] = {std::nullopt, QString("10.1.1.1")};
        for (const std::optional<QString>& answer : answers) {
            Dialogs seen{answer, {}, {}, {}};
            HandleStartFailure(dataB, "refused", seen.ui());
            EXPECT_EQ(seen.asked, QStringList{"Connection failed!  Insert new DB address|"});
            EXPECT_EQ(seen.warned, answer ? QStringList{"Application will close, please Restart."}
                                          : QStringList());
            EXPECT_EQ(secretaryKey().readString("dbServer"), answer.value_or(address));
        }
        // Removed so that the wrong password cannot cause the later failure, which must come from
        // the configuration folder.
        kvl::Registry().deleteValue("dbAdminPassword");
    }

    // A failure before the session: the folder of the engine's configuration cannot be made.
    const QString blocker = kvl::Paths::dataDir() + "/blocker";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    secretaryKey().writeString("dbconfig", blocker + "/config");
    secretaryKey().writeString("dbServer", served127);
    TDataB early(Role::Secretary);
    // A try block instead of EXPECT_THROW, because the exception's own message is needed to check
    // the text in the error box.
    try {
        early.DataBCreate();
        ADD_FAILURE() << "the start went on";
    } catch (const kvl::Error& e) {
        EXPECT_FALSE(early.sessionIsRemote());
        // An address is ready as the answer, yet it must not be asked for or stored: another
        // server would not cure a local failure.
        Dialogs seen{QString("10.2.2.2"), {}, {}, {}};
        HandleStartFailure(early, e.message(), seen.ui());
        EXPECT_TRUE(seen.asked.isEmpty());
        EXPECT_EQ(seen.errors, QStringList{"KVL Manager - Error!\n" + e.message()});
        EXPECT_EQ(secretaryKey().readString("dbServer"), served127);
    }
    secretaryKey().deleteValue("dbconfig");
    EXPECT_TRUE(localDatabaseFiles().isEmpty());
}

// A server can be reachable and still have no race tables. The start must then fail and leave the
// database as empty as it was.
TEST(Secretary, AServerWithoutTheRaceTablesEndsTheStartAndGetsNone) {
    test::ServedDatabase served(false);
    secretaryKey().writeString("dbServer", QString("127.0.0.1:%1").arg(served.port()));
    TDataB dataB(Role::Secretary);
    EXPECT_THROW(dataB.DataBCreate(), kvl::Error);
    EXPECT_TRUE(dataB.sessionIsRemote()); // the remote path: another address is asked for
    dataB.DataBDestroy();
    // Read through the test's own session after DataBDestroy, so the program's shutdown is covered
    // by the check as well.
    EXPECT_TRUE(kvl::UserTables(served.session->database()).isEmpty());
    EXPECT_TRUE(localDatabaseFiles().isEmpty());
}
