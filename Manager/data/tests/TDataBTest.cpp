/*
 * Drives the manager's data module through its real start-up and checks what it leaves behind:
 * settings read from the database and the INI stores, the choice between a local and a remote
 * session, the error log, captions and the launch of companion programs. Tests on the fixture get
 * a started module whose messages land in a list; the others build their own module, and some
 * never start it because the methods under test work without a database. The current language is
 * process-wide and a start may change it, so tests that compare translated text set it first. INI
 * values must be written before DataBCreate, which reads them to pick the session.
 */
#include "Manager/data/TDataB.h"
#include "Manager/data/StartFailure.h"
#include "Manager/data/tests/ManagerTestKit.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/db/SettingsTable.h"
#include "Common/util/Error.h"
#include "Common/util/Paths.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kvlmanager;

// googletest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// QString. With it a failed comparison prints the quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// A data module on a database of its own, built by the program's own start-up.
class DataB : public ::testing::Test {
protected:
    // The presenter is installed before DataBCreate so that messages raised during the start are
    // caught too. If the database is not open, the fatal assertion here makes googletest skip the
    // test body.
    void SetUp() override {
        dataB = std::make_unique<TDataB>();
        dataB->SetErrorPresenter([this](const QString&, const QString& text) { shown << text; });
        dataB->DataBCreate();
        ASSERT_TRUE(dataB->database().isOpen());
    }
    // Destroys the module while the message list still exists. Members die in reverse order, so
    // without this the list would go first and a message raised on closing would write to a dead
    // object.
    void TearDown() override { dataB.reset(); }

    // The fatal assertion leaves only this helper, not the calling test; the test goes on with the
    // failure recorded.
    void exec(const QString& sql) {
        QSqlQuery q(dataB->database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Returns the first column of the first row. A failed statement or an empty result gives -1,
    // which cannot be mistaken for a count of 0.
    int rows(const QString& sql) {
        QSqlQuery q(dataB->database());
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<TDataB> dataB;
    // Texts of the messages, without their titles. It outlives a restart of the module within a
    // test, so an empty list covers both starts.
    QStringList shown;
};

} // namespace

TEST_F(DataB, KeysAreFoundInAnyLetterCaseAndKeepTheirSpelling) {
    ASSERT_TRUE(dataB->SetSetting("percBest", "5"));
    EXPECT_EQ(dataB->GetSetting("PERCBEST"), "5");
    EXPECT_EQ(dataB->GetSetting("percbest", "9"), "5");

    ASSERT_TRUE(dataB->SetSetting("PERCBEST", "7"));
    // The first count shows that the row kept its first spelling, the second that writing PERCBEST
    // did not add another row beside it.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM imposta WHERE campo = 'percBest'"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM imposta WHERE lower(campo) = 'percbest'"), 1);
    EXPECT_EQ(dataB->GetSetting("percBest"), "7");

    EXPECT_EQ(dataB->GetSetting("noSuchKey", "dflt"), "dflt");
}

TEST_F(DataB, LoadSettingsConvertsTextsAndKeepsDefaults) {
    struct Row {
        const char* key;
        const char* value;
    };
    // The values mix good and bad texts: "12a" must become 0 and not 12, "TRUE" counts as true,
    // "x" as false. textUser3 gets no row, so its caption must stay at the default "User3".
    for (const Row& r :
         {Row{"percBest", "12a"}, Row{"hideFC", "250"}, Row{"flDNxFondo", "1"},
          Row{"flAutoCambioE", "TRUE"}, Row{"flnoStartLight", "x"}, Row{"evnTitolo", "Winter Cup"},
          Row{"evnLenPista", "1200"}, Row{"textUser1", "Shirt"}})
        ASSERT_TRUE(dataB->SetSetting(r.key, r.value));
    QString caption;
    // Connected after the fixture's start, so the caption seen is the one sent by the explicit
    // LoadSettings below. A lambda connected without a context object runs directly, hence it is
    // filled when that call returns.
    QObject::connect(dataB.get(), &TDataB::mainCaptionChanged,
                     [&](const QString& c) { caption = c; });

    dataB->LoadSettings();

    const ManagerSettings& s = dataB->settings();
    EXPECT_EQ(s.highTimePercent, 0);
    EXPECT_EQ(s.photocellHideTime, 250);
    EXPECT_TRUE(s.dnxAtBottom);
    EXPECT_TRUE(s.autoDriverChange);
    EXPECT_FALSE(s.noStartLight);
    EXPECT_EQ(s.eventTrackLength, 1200);
    EXPECT_EQ(s.userCaption1, "Shirt");
    EXPECT_EQ(s.userCaption3, "User3");
    EXPECT_EQ(s.addrTime, "127.0.0.1");
    EXPECT_EQ(caption, "KVL Manager - Winter Cup");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DataB, BlobIsReplacedWholeAndAppendedAtTheTargetPosition) {
    QBuffer big;
    big.setData(QByteArray(100, 'a'));
    big.open(QIODevice::ReadOnly);
    ASSERT_TRUE(dataB->SetSettingBlob("stili", big));
    QBuffer small;
    small.setData(QByteArray("0123456789"));
    small.open(QIODevice::ReadOnly);
    // The second blob is shorter than the first and uses another spelling of the key. If only the
    // start were overwritten, 90 bytes of 'a' would follow the ten digits.
    ASSERT_TRUE(dataB->SetSettingBlob("STILI", small));

    QBuffer target;
    target.open(QIODevice::ReadWrite);
    // Leaves the position at 5; the blob must go in from there, giving 5 + 10 = 15 bytes.
    target.write("head:");
    ASSERT_TRUE(dataB->GetSettingBlob("stili", target));
    EXPECT_EQ(target.data(), QByteArray("head:0123456789"));

    QBuffer none;
    none.open(QIODevice::ReadWrite);
    // A blob that was never stored is no error: the call succeeds and writes nothing.
    EXPECT_TRUE(dataB->GetSettingBlob("pits", none));
    EXPECT_TRUE(none.data().isEmpty());
}

TEST_F(DataB, AFailedWriteIsReportedAndAFailedReadIsEmpty) {
    ASSERT_TRUE(dataB->SetSetting("evnTitolo", "Cup"));
    // Without its table each later access to the settings fails, while the connection itself stays
    // open.
    exec("ALTER TABLE imposta RENAME TO imposta_gone");

    EXPECT_FALSE(dataB->SetSetting("evnTitolo", "Other"));
    EXPECT_FALSE(dataB->lastSettingError().isEmpty());
    ASSERT_FALSE(dataB->errorLog.isEmpty());
    EXPECT_TRUE(dataB->errorLog.last().contains("evnTitolo"));
    // The default stands in for a missing key only; a read that fails gives an empty text, not
    // "dflt".
    EXPECT_EQ(dataB->GetSetting("evnTitolo", "dflt"), "");

    // The load stops at the first failing key, says so, and still reads the registry.
    dataB->INI_dati().writeString("addrTime", "10.1.1.9");
    dataB->LoadSettings();
    ASSERT_EQ(shown.size(), 1);
    // The message may come as the English text or as the translation for the current language, so
    // either start is accepted.
    EXPECT_TRUE(shown[0].startsWith("Loading boot parameters error!\n") ||
                shown[0].startsWith(qtTrId("datab.IDS05")));
    EXPECT_EQ(dataB->settings().addrTime, "10.1.1.9");
}

TEST_F(DataB, ClosingAndStartingAgainKeepsTheDatabaseAndUpgradesNothing) {
    ASSERT_TRUE(dataB->SetSetting("evnTitolo", "Kept"));
    const QString script = kvl::ReadScriptFile(dataB->dataFolder + kvl::SchemaScriptName());
    // The comparison returns the list of differences, so an empty list means the database matches
    // the script. It is repeated after the second start to show that nothing drifted.
    EXPECT_EQ(kvl::CompareWithScript(dataB->database(), script), QStringList());
    // The old module must be gone before the new one is built. Assigning directly would construct
    // the second while the first still had the database open.
    dataB.reset();
    dataB = std::make_unique<TDataB>();
    // The presenter went with the destroyed module and has to be set again before the start.
    dataB->SetErrorPresenter([this](const QString&, const QString& text) { shown << text; });
    dataB->DataBCreate();
    EXPECT_EQ(dataB->GetSetting("evnTitolo"), "Kept");
    EXPECT_EQ(dataB->settings().eventTitle, "Kept");
    EXPECT_EQ(kvl::CompareWithScript(dataB->database(), script), QStringList());
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(DataB, LanguageSettingSelectsTheLanguage) {
    struct Case {
        const char* setting;
        int before;
        int expected;
    };
    const int otherwise = kvl::SystemIsItalian() ? kvl::LangItalian : kvl::LangEnglish;
    // Each row begins in Italian, so a setting that leaves the language alone ("5", "0") can be
    // told from one that selects another. The text "x" is no number and falls back to the system's
    // language.
    for (const Case& c :
         {Case{"2", kvl::LangItalian, kvl::LangEnglish},
          Case{"3", kvl::LangItalian, kvl::LangGerman},
          Case{"5", kvl::LangItalian, kvl::LangItalian},
          Case{"0", kvl::LangItalian, kvl::LangItalian}, Case{"x", kvl::LangItalian, otherwise}}) {
        // Stored through the fixture's module and read by the second one below, so both work on
        // the same database.
        ASSERT_TRUE(dataB->SetSetting("language", c.setting));
        kvl::SetLanguage(c.before);
        TDataB again;
        again.DataBCreate();
        EXPECT_EQ(kvl::CurrentLanguage(), c.expected) << c.setting;
    }
    // Later tests run in the same process and would otherwise inherit the last case's language.
    kvl::SetLanguage(kvl::LangEnglish);
}

TEST_F(DataB, NameListsAndFoldersAreFilled) {
    EXPECT_EQ(dataB->lapKindNames.size(), 32);
    EXPECT_EQ(dataB->mergeTypeNames.size(), 12);
    EXPECT_EQ(dataB->loopTypeNames.size(), 5);
    // File names are appended without a separator, as in dataFolder + SchemaScriptName() above, so
    // the slash has to be there.
    EXPECT_TRUE(dataB->dataFolder.endsWith('/'));
    EXPECT_TRUE(dataB->logFolder.startsWith(dataB->dataFolder));
    EXPECT_FALSE(dataB->versionText.isEmpty());
    EXPECT_TRUE(dataB->LMDStarter1.programFile().endsWith("/KVLTime"));
    EXPECT_TRUE(dataB->LMDStarter2.programFile().endsWith("/KVLSapp"));
    EXPECT_FALSE(dataB->nomiFieldList.isEmpty());
    EXPECT_TRUE(std::is_sorted(dataB->nomiFieldList.begin(), dataB->nomiFieldList.end()));
}

TEST(DataBStart, RemoteSessionFailureIsReportedAsRemote) {
    TDataB dataB;
    dataB.INI_common().writeBool("abDBServer", true);
    // The switch and the address sit in different stores, and a remote session needs both. Port 1
    // on the loopback address normally has no listener, so the connection is refused.
    dataB.INI_dati().writeString("dbServer", "127.0.0.1:1");
    EXPECT_THROW(dataB.DataBCreate(), kvl::Error);
    // The flag must survive the exception, because HandleStartFailure uses it to choose between
    // asking for an address and showing an error.
    EXPECT_TRUE(dataB.sessionIsRemote());

    TDataB ignored;
    ignored.INI_common().writeBool("abDBServer", false);
    ignored.DataBCreate();
    EXPECT_FALSE(ignored.sessionIsRemote());
    // With the switch off, a stored address must not reach the settings.
    EXPECT_TRUE(ignored.settings().dbServer.isEmpty());
}

TEST(DataBStart, AFileOfAnotherProgramEndsTheStartAndKeepsItsTables) {
    QTemporaryDir folder;
    {
        // The block closes this connection before the module opens the same file.
        kvl::PrivateConnection foreign(folder.filePath("Korvalin.db"));
        kvl::Exec(foreign.db(), "CREATE TABLE nomi (a INTEGER, b TEXT)");
        kvl::Exec(foreign.db(), "INSERT INTO nomi VALUES (1, 'x')");
    }
    TDataB dataB;
    QStringList shown;
    dataB.SetErrorPresenter([&](const QString&, const QString& text) { shown << text; });
    dataB.INI_dati().writeString("dbconfig", folder.path());
    EXPECT_THROW(dataB.DataBCreate(), kvl::Error);
    // Points the setting away from the temporary folder, which is deleted at the end of this test.
    // The check above is non-fatal so that this line runs even when it fails.
    dataB.INI_dati().writeString("dbconfig", "");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString(); // the start failure tells it
    dataB.DataBDestroy();
    kvl::PrivateConnection after(folder.filePath("Korvalin.db"));
    // Exactly one table shows that the refused start created none of its own in the file.
    EXPECT_EQ(kvl::UserTables(after.db()), QStringList{"nomi"});
    EXPECT_EQ(kvl::Value(after.db(), "SELECT b FROM nomi").toString(), "x");
}

TEST(SessionChoice, AddressAndSwitchCases) {
    struct Case {
        const char* dbServer;
        bool abDBServer;
        bool remote;
        const char* host;
        const char* ipv4;
        int port;
        bool otherHost;
    };
    for (const Case& c : {
             Case{"192.168.1.20:4000", true, true, "", "192.168.1.20", 4000, true},
             Case{"192.168.1.20", true, true, "", "192.168.1.20", 12010, true},
             Case{"LocalHost", true, true, "LocalHost", "", 12010, false},
             Case{"localhost:12011", true, true, "localhost", "", 12011, false},
             Case{"127.0.0.1:12011", true, true, "", "127.0.0.1", 12011, false},
             Case{"racepc", true, true, "racepc", "", 12010, true},
             Case{"192.168.1.20", false, false, "", "", 12010, false},
             Case{"", true, false, "", "", 12010, false},
         }) {
        const SessionChoice s = ChooseSession(c.dbServer, c.abDBServer);
        SCOPED_TRACE(c.dbServer);
        EXPECT_EQ(s.remote, c.remote);
        EXPECT_EQ(s.host, c.host);
        EXPECT_EQ(s.ipv4, c.ipv4);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.databaseOnOtherHost, c.otherHost);
        // The address is kept for a remote session only; a local one leaves it empty.
        EXPECT_EQ(s.dbServer.isEmpty(), !c.remote);
    }
}

TEST(StartupRules, VersionAndValueConversions) {
    // The first three parts form the version and the fourth the build. A text with no such parts
    // is all version and has no build.
    EXPECT_EQ(SplitFileVersion("1.13.6.304").versionText, "1.13.6");
    EXPECT_EQ(SplitFileVersion("1.13.6.304").buildText, "304");
    EXPECT_EQ(SplitFileVersion("7").versionText, "7");
    EXPECT_EQ(SplitFileVersion("7").buildText, "");

    // The whole text must be a number, so "12a" gives 0. An empty text takes the fallback, here 9.
    EXPECT_EQ(SettingToInt("12a"), 0);
    EXPECT_EQ(SettingToInt("-3"), -3);
    EXPECT_EQ(SettingToInt("", 9), 9);
    // True is any non-zero number or the word "true" in any letter case; other words, even "yes",
    // are false.
    for (const char* yes : {"1", "-1", "true", "True", "2"})
        EXPECT_TRUE(SettingToBool(yes)) << yes;
    for (const char* no : {"0", "false", "FALSE", "", "yes", "x"})
        EXPECT_FALSE(SettingToBool(no)) << no;
}

TEST(DataBServices, LogErrorFormatsShowsAndBoundsTheLog) {
    TDataB dataB;
    QStringList shown;
    dataB.SetErrorPresenter(
        [&](const QString& title, const QString& text) { shown << title + "|" + text; });
    dataB.LogError(7, "disk full", true, "Error:");
    dataB.LogError(0, "plain", true, "Error:");
    dataB.LogError(130, "quiet", false, "Error:");
    ASSERT_EQ(shown.size(), 2);
    // The code is padded to three digits, 7 becoming "007". Code 0 drops the number and its colon,
    // as the next line shows.
    EXPECT_EQ(shown[0], "KVL Manager|007: Error:\ndisk full");
    EXPECT_EQ(shown[1], "KVL Manager|Error:\nplain");
    // The log puts the message in brackets, unlike the text shown to the user.
    EXPECT_TRUE(dataB.errorLog[0].endsWith(": 007: Error:\n(disk full)"));
    EXPECT_EQ(dataB.errorLog[0].indexOf(": 007"), 16); // "dd/mm/yyyy hh:nn"

    dataB.errorLog.clear();
    // 500 entries fit. The 501st makes the log drop its ten oldest, leaving 501 - 10 = 491 with
    // entry 11 first.
    for (int i = 1; i <= 500; ++i)
        dataB.LogError(i, QString::number(i), false, "E");
    EXPECT_EQ(dataB.errorLog.size(), 500);
    dataB.LogError(501, "501", false, "E");
    EXPECT_EQ(dataB.errorLog.size(), 491);
    EXPECT_TRUE(dataB.errorLog.first().endsWith("(11)"));
}

TEST_F(DataB, HeatIsFreeWarnsOnlyWhenAskedAndTheHeatIsInUse) {
    // Set after the fixture's start, which may select a language itself; the text expected below
    // is English.
    kvl::SetLanguage(2);
    exec("INSERT INTO batt (idBatt, inUso) VALUES ('{A}', TRUE), ('{B}', FALSE)");
    EXPECT_TRUE(dataB->HeatIsFree("{B}", true));
    // An empty id is not free, but no message appears even though a warning was asked for.
    EXPECT_FALSE(dataB->HeatIsFree("", true));
    EXPECT_FALSE(dataB->HeatIsFree("{A}", false));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(dataB->HeatIsFree("{A}", true));
    EXPECT_EQ(shown, QStringList{"Race running!"});
}

TEST(DataBServices, AddMsNeverGoesBeforeTheZeroDateTime) {
    const double noon = 45000.5; // a day at 12:00
    // Times are days with the clock as fraction: 3600000 ms is 1/24 of a day, and 43200000 ms is
    // half a day.
    EXPECT_DOUBLE_EQ(TDataB::AddMs(noon, 3600000), 45000.5 + 1.0 / 24);
    EXPECT_DOUBLE_EQ(TDataB::AddMs(noon, -43200000), 45000.0);
    EXPECT_DOUBLE_EQ(TDataB::AddMs(0.25, -21600000), 0.0);
    // 0.25 is 06:00, or 21600000 ms after zero. Going back one millisecond more would be negative
    // and stops at 0.
    EXPECT_DOUBLE_EQ(TDataB::AddMs(0.25, -21600001), 0.0);
    EXPECT_DOUBLE_EQ(TDataB::AddMs(0.0, -1), 0.0);
}

TEST(DataBServices, CaptionsOfUserFields) {
    kvl::SetLanguage(kvl::LangEnglish);
    TDataB dataB;
    dataB.BuildNomiCaptions();
    // Set after the captions were built, and still found below, so user captions are taken from
    // the settings at the time of the lookup.
    dataB.settings().userCaption1 = "Shirt";
    EXPECT_EQ(dataB.CaptionToField("(Shirt)"), "User1");
    EXPECT_EQ(dataB.CaptionToField("surname"), "Cognome");
    EXPECT_EQ(dataB.CaptionToField("Birth date"), "");
    EXPECT_EQ(dataB.UserFieldCaption("USER1"), "(Shirt)");
    // A name that is not a user field comes back unchanged, whereas CaptionToField answers an
    // unknown caption with an empty text.
    EXPECT_EQ(dataB.UserFieldCaption("Cognome"), "Cognome");
    EXPECT_EQ(dataB.nomiCaptions.size(), 23);
}

TEST(DataBServices, MainCaptionWithAndWithoutEventTitle) {
    TDataB dataB;
    EXPECT_EQ(dataB.MainCaption(), "KVL Manager");
    dataB.settings().eventTitle = "Spring Trophy";
    EXPECT_EQ(dataB.MainCaption(), "KVL Manager - Spring Trophy");
    EXPECT_NE(TDataB::TickCount(), 0u);
}

TEST(Launcher, StartsOnlyAnExistingProgramThatIsNotRunning) {
    kvl::SetLanguage(kvl::LangEnglish);
    TDataB dataB;
    // A name no other process on this machine has: a KVLTime running elsewhere (another test, a
    // person trying the suite) would make this one "already running".
    const Launcher missing(kvl::Paths::dataDir() + "/KVLTime-absent-" +
                               QString::number(QCoreApplication::applicationPid()),
                           kvl::Paths::dataDir());
    EXPECT_EQ(dataB.StartCompanion(missing), Launcher::Result::Missing);
    ASSERT_FALSE(dataB.messageLog().lines().isEmpty());
    EXPECT_TRUE(dataB.messageLog().lines().first().contains("KVLTime"));

    // A copy of this installation runs (it holds the program's lock): no second copy.
    const Launcher self(QCoreApplication::applicationFilePath(), kvl::Paths::dataDir());
    // The lock goes by the program's file name, the same one the launcher checks, so holding it in
    // this process counts as a running copy.
    kvl::SingleInstance running(self.fileName());
    ASSERT_TRUE(running.tryAcquire());
    EXPECT_EQ(self.StartIfNotRunning(), Launcher::Result::AlreadyRunning);

    // The process id gives a name under which no lock is held, and QFile::copy would refuse to
    // overwrite an existing file.
    const QString copy =
        kvl::Paths::dataDir() + "/kvl_true_" + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(QFile::copy("/bin/true", copy));
    EXPECT_EQ(Launcher(copy, kvl::Paths::dataDir()).StartIfNotRunning(), Launcher::Result::Started);
}

TEST(StartFailure, RemoteAsksForAnotherAddressLocalShowsTheError) {
    // Records which of the three dialogs was used, so a test can also see that the others stayed
    // silent.
    struct Seen {
        QStringList asked, warned, errors;
    };
    // Builds a set of dialogs that answer at once: nullopt stands for cancel, an empty QString for
    // confirming an empty address. The callbacks hold the record by reference, so it must outlive
    // them.
    const auto ui = [](Seen& seen, const std::optional<QString>& answer) {
        StartFailureUi u;
        u.ask = [&seen, answer](const QString& title, const QString&, const QString&) {
            seen.asked << title;
            return answer;
        };
        u.warn = [&seen](const QString& t) { seen.warned << t; };
        u.error = [&seen](const QString& t) { seen.errors << t; };
        return u;
    };
    kvl::SetLanguage(kvl::LangEnglish);

    TDataB remote;
    remote.INI_common().writeBool("abDBServer", true);
    remote.INI_dati().writeString("dbServer", "127.0.0.1:1");
    EXPECT_THROW(remote.DataBCreate(), kvl::Error);

    Seen cancelled;
    HandleStartFailure(remote, "refused", ui(cancelled, std::nullopt));
    EXPECT_EQ(cancelled.asked, QStringList{"Connection failed!  Insert new DB address"});
    EXPECT_TRUE(cancelled.warned.isEmpty());
    // Cancelling leaves the stored address as it was.
    EXPECT_EQ(remote.INI_dati().readString("dbServer"), "127.0.0.1:1");

    Seen confirmed;
    HandleStartFailure(remote, "refused", ui(confirmed, QString()));
    EXPECT_EQ(confirmed.warned, QStringList{"Application will close, please Restart."});
    // Tells an address stored as empty from a removed key; the "unset" default on the next line
    // checks the same from the reading side.
    EXPECT_TRUE(remote.INI_dati().valueExists("dbServer"));
    EXPECT_EQ(remote.INI_dati().readString("dbServer", "unset"), "");
    // The next start uses the local database.
    TDataB next;
    // The switch is still on; the empty address alone turns the session local.
    next.DataBCreate();
    EXPECT_FALSE(next.sessionIsRemote());

    kvl::SetLanguage(kvl::LangEnglish); // the start selected the database's language
    Seen local;
    HandleStartFailure(next, "disk full", ui(local, QString()));
    EXPECT_TRUE(local.asked.isEmpty());
    EXPECT_EQ(local.errors, QStringList{"KVL Manager - Error!\ndisk full"});
}

TEST(DataBStart, RemoteDatabaseThroughAnEngineServer) {
    // The server's PC: its own database, served on a free port of this machine.
    test::ServedDatabase served;
    TDataB dataB;
    dataB.INI_common().writeBool("abDBServer", true);
    // Upper case and an explicit port together: the session is remote, but the database still
    // counts as being on this host.
    dataB.INI_dati().writeString("dbServer", QString("LOCALHOST:%1").arg(served.port()));
    dataB.DataBCreate();
    EXPECT_TRUE(dataB.sessionIsRemote());
    EXPECT_FALSE(dataB.databaseOnOtherHost);
    ASSERT_TRUE(dataB.SetSetting("evnTitolo", "Served"));
    // Read through the server's own session, which proves that the write reached the served
    // database and not a local one.
    EXPECT_EQ(kvl::GetSetting(served.session->database(), "EVNTITOLO"), "Served");
    dataB.DataBDestroy();
}
