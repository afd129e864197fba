// The database tools' commands on real SQLite files, with KVLSapp faked, and the display messages
// against a relay of our own on 127.0.0.1.

#include "Manager/data/DatabaseTools.h"
#include "Manager/data/DisplayMessages.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/net/TDataNet.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/db/SettingsTable.h"
#include "Common/link/LinkFrameReader.h"
#include "Common/link/tests/LinkTestPeer.h"
#include "Common/util/Error.h"
#include "Common/util/Paths.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace kvlmanager;

// Runs backup, restore, emptying, repair and the XML export and import of tracks through
// DatabaseTools, then checks the texts and frames of the display messages. The Tools fixture
// starts a TDataB and builds the tools on it with a fake relay control and a fixed clock; Restore
// and Tracks add their own rows. A typical test changes the database with exec(), calls a tool and
// reads the result through column() or through the settings functions. Where an operation must
// fail, dump() is taken before and after and the two texts have to be equal. The remote test and
// the display tests set up their own objects instead of using the fixture.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be in the namespace of
// QString itself. Failed comparisons of QString and QStringList then show readable text.
QT_END_NAMESPACE

namespace {

class Tools : public ::testing::Test {
protected:
    // The lambda reads the clock member at each call, so backup names are known in advance and a
    // test can move the time by assigning to clock.
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        tools = std::make_unique<DatabaseTools>(*dataB, sapp);
        tools->now = [this] { return clock; };
    }
    // The tools work on dataB and sapp, so they have to go first. Without this reset the members
    // would be destroyed in reverse order of declaration, and sapp would be gone before tools.
    void TearDown() override {
        tools.reset();
        dataB.reset();
    }

    // Asked from dataB at each call, so the helpers keep no connection handle across a restore.
    QSqlDatabase db() { return dataB->database(); }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on with its next line.
    void exec(const QString& sql) {
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    // Returns the first column of the result as text, one entry per row, so a COUNT(*) is compared
    // as "0". It checks with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    QStringList column(const QString& sql) {
        QStringList out;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Every row of every table, to tell whether the database changed.
    QString dump() {
        // Rows are read in rowid order, so an unchanged database gives the same text twice. The
        // table name opens every line, which shows where two dumps differ. NULL and empty text
        // look the same here.
        QString out;
        for (const QString& t : kvl::UserTables(db())) {
            QSqlQuery q(db());
            EXPECT_TRUE(q.exec("SELECT * FROM " + kvl::QuoteIdentifier(t) + " ORDER BY rowid"));
            while (q.next()) {
                out += t + ':';
                for (int i = 0; i < q.record().count(); ++i)
                    out += q.value(i).toString() + '|';
                out += '\n';
            }
        }
        return out;
    }
    // Each call opens the store anew. The vector holds pointers, so a reference returned earlier
    // stays valid when the vector grows.
    kvl::Store& store(const QString& name) {
        stores_.push_back(dataB->session()->stores().open(name));
        return *stores_.back();
    }
    // ListBackups(false) gives the manual backups, ListBackups(true) the automatic ones in
    // "bkauto". A missing name is recorded as a failure and an empty BackupInfo is returned, so
    // the test continues.
    kvl::BackupInfo manualBackup(const QString& name) {
        for (const kvl::BackupInfo& b : tools->ListBackups(false))
            if (b.name == name)
                return b;
        ADD_FAILURE() << "no backup " << name.toStdString();
        return {};
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<DatabaseTools> tools;
    test::FakeSappControl sapp;
    // Gives the backup name KVL_20240305140709: year, month, day, hour, minute and second without
    // separators.
    QDateTime clock{QDate(2024, 3, 5), QTime(14, 7, 9)};
    QStringList shown;
    std::vector<std::unique_ptr<kvl::Store>> stores_;
};

// ---------------------------------------------------------------- backups and restore

class Restore : public Tools {
protected:
    // The database when the backup is made, then the changes made after it.
    void prepare() {
        // The state that goes into both backups: one competitor, one transponder, two entries, one
        // scale, one track and a heat marked in use. {I1} is edited later, while {I2} stays as it
        // is.
        for (const char* sql : {
                 "INSERT INTO nomi (nome) VALUES ('Ada')",
                 "INSERT INTO transp (transp, rapido) VALUES (1001, 'A')",
                 "INSERT INTO impena (idx, ordProg, titolo) VALUES ('{I1}', 1, 'Old title')",
                 "INSERT INTO impena (idx, ordProg, titolo) VALUES ('{I2}', 2, 'Backup only')",
                 "INSERT INTO impostaPuntiT (idx, descriz) VALUES ('{S1}', 'Backup scale')",
                 "INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES ('{S1}', 1, 10)",
                 "INSERT INTO piste (idx, nome) VALUES ('{T1}', 'Home')",
                 "INSERT INTO pisteXY (idPista, prog, posX) VALUES ('{T1}', 1, 5)",
                 "INSERT INTO batt (idBatt, descriz, inUso) VALUES ('{B1}', 'Final', 1)",
             })
            exec(sql);
        // "stili" has one value in the backup and another one afterwards, so a test can tell which
        // side a restore took it from. "pits" is written only after the backup.
        kvl::SetSettingBlob(db(), "stili", "old styles");
        backup = tools->MakeBackup("Before");
        // Made directly through the session, from the same contents as the manual backup, so
        // restoring either one starts from the same rows.
        dataB->session()->backupDatabase("bkauto", "auto1", "End of heat 1");
        // Adds a row with a new key to most of the tables, and changes {I1} under its old key.
        // That separates tables that are merged from tables that are replaced.
        for (const char* sql : {
                 "INSERT INTO nomi (nome) VALUES ('Bob')",
                 "INSERT INTO transp (transp, rapido) VALUES (1002, 'B')",
                 "UPDATE impena SET titolo = 'Edited' WHERE idx = '{I1}'",
                 "INSERT INTO impena (idx, ordProg, titolo) VALUES ('{I3}', 3, 'New')",
                 "INSERT INTO impostaPuntiT (idx, descriz) VALUES ('{S2}', 'Current scale')",
                 "INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES ('{S2}', 1, 25)",
                 "INSERT INTO piste (idx, nome) VALUES ('{T2}', 'Away')",
                 "INSERT INTO pisteXY (idPista, prog, posX) VALUES ('{T2}', 1, 7)",
                 "UPDATE batt SET inUso = 0", // the race is over; the backup keeps its mark
             })
            exec(sql);
        kvl::SetSettingBlob(db(), "stili", "new styles");
        kvl::SetSettingBlob(db(), "pits", "pit layout");
    }
    kvl::BackupInfo backup;
};

// Competitors come from the backup alone, so Bob disappears. Transponders, entries, scales and
// tracks are merged by key, and where both sides have a key the current row wins: {I1} keeps
// "Edited". Settings stay as they are now.
TEST_F(Restore, KeepsWhatSurvivesAndBringsBackTheRest) {
    prepare();
    // With true the current scales are kept beside those of the backup; the automatic restore
    // further down passes false and loses {S2}.
    tools->Restore(backup, true);

    EXPECT_EQ(column("SELECT nome FROM nomi"), QStringList{"Ada"});
    EXPECT_EQ(column("SELECT transp FROM transp ORDER BY transp"), (QStringList{"1001", "1002"}));
    EXPECT_EQ(column("SELECT idx || '=' || titolo FROM impena ORDER BY idx"),
              (QStringList{"{I1}=Edited", "{I2}=Backup only", "{I3}=New"}));
    EXPECT_EQ(column("SELECT descriz FROM impostaPuntiT ORDER BY descriz"),
              (QStringList{"Backup scale", "Current scale"}));
    // The points column yields real numbers, so SQLite joins 10 to the key as "10.0".
    EXPECT_EQ(column("SELECT idPunti || punti FROM impostaPunti ORDER BY idPunti"),
              (QStringList{"{S1}10.0", "{S2}25.0"}));
    EXPECT_EQ(column("SELECT nome FROM piste ORDER BY nome"), (QStringList{"Away", "Home"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM pisteXY"), QStringList{"2"});
    EXPECT_EQ(kvl::GetSettingBlob(db(), "stili"), "new styles");
    EXPECT_EQ(kvl::GetSettingBlob(db(), "pits"), "pit layout");
    // In the backup {B1} is still marked in use. The mark must not come back with it, or a later
    // restore could take the heat for a loaded one.
    EXPECT_EQ(column("SELECT COUNT(*) FROM batt WHERE inUso"), QStringList{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM class"), QStringList{"0"}); // temporary tables again
    // A manual restore deletes the automatic backups; the relay was stopped and runs again.
    EXPECT_TRUE(tools->ListBackups(true).isEmpty());
    EXPECT_EQ(sapp.stops, 1);
    EXPECT_TRUE(sapp.running);
    // The working copy in the fileIO store must be gone after a successful restore, as it must
    // after a failed one.
    EXPECT_FALSE(store("fileIO").contains("KVL_before_restore.kvlbk"));
}

// The refusal takes both conditions together: a heat with inUso set and a running timing program.
// It comes before the relay is stopped, hence zero stops, and the message names the heat.
TEST_F(Restore, NothingIsReplacedWhileTheTimingProgramHasAHeatLoaded) {
    prepare();
    exec("UPDATE batt SET inUso = 1");
    // The test itself takes the timing program's instance lock. The object has to live until after
    // the Restore call, since the lock is what counts as a running program.
    kvl::SingleInstance timing("KVLTime"); // this installation's timing program runs
    ASSERT_TRUE(timing.tryAcquire());
    const QString before = dump();
    try {
        tools->Restore(backup, true);
        ADD_FAILURE() << "the restore should be refused";
    } catch (const kvl::DbError& e) {
        EXPECT_EQ(e.kind(), kvl::DbError::Kind::Busy);
        EXPECT_TRUE(e.message().contains("Final")) << e.message().toStdString();
    }
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(sapp.stops, 0);
}

// The mark alone is not enough. Nobody holds the KVLTime lock here, so the restore goes ahead and
// clears the mark.
TEST_F(Restore, AHeatMarkOfATimingProgramThatIsGoneBlocksNothing) {
    prepare();
    exec("UPDATE batt SET inUso = 1"); // left by a timing program that was killed
    tools->Restore(backup, true);
    EXPECT_EQ(column("SELECT COUNT(*) FROM batt WHERE inUso"), QStringList{"0"});
    EXPECT_EQ(sapp.stops, 1);
}

TEST_F(Restore, AnAutomaticBackupKeepsTheOthersAndTheScalesMayGo) {
    prepare();
    // A second automatic backup makes the check below meaningful: after restoring auto1 both must
    // still be listed, whereas a manual restore would have deleted them.
    dataB->session()->backupDatabase("bkauto", "auto2", "End of heat 2");
    kvl::BackupInfo automatic;
    // The restore takes a BackupInfo, not a name, and its store field tells where the file is, so
    // the entry is picked from the list.
    for (const kvl::BackupInfo& b : tools->ListBackups(true))
        if (b.name == "auto1")
            automatic = b;
    ASSERT_EQ(automatic.store, "bkauto");
    // False drops the scales made since the backup: {S2} goes and only "Backup scale" is left.
    tools->Restore(automatic, false);
    EXPECT_EQ(tools->ListBackups(true).size(), 2);
    EXPECT_EQ(column("SELECT descriz FROM impostaPuntiT"), QStringList{"Backup scale"});
    EXPECT_EQ(column("SELECT nome FROM nomi ORDER BY nome"), QStringList{"Ada"});
    EXPECT_EQ(kvl::GetSettingBlob(db(), "stili"), "new styles");
}

TEST_F(Restore, AFailureAfterTheEngineRestoreLeavesTheDatabaseAsItWas) {
    // The backup has to come before the two inserts. It then lacks both "after" and 999; the
    // restore brings 999 back as a surviving transponder, but not the competitor, and that makes
    // the trigger fire in the middle of the work.
    backup = tools->MakeBackup("Before transponder 999");
    exec("INSERT INTO nomi (nome) VALUES ('after')");
    exec("INSERT INTO transp (transp) VALUES (999)");
    dataB->session()->backupDatabase("bkauto", "auto1", "kept");
    // The structure the restored backup is brought up to refuses transponder 999 while the
    // competitor "after" is missing, which is the case once the backup replaced the database.
    QFile schema(dataB->dataFolder + "Korvalin.sql");
    ASSERT_TRUE(schema.open(QIODevice::Append));
    schema.write("\nCREATE TRIGGER refuse999 AFTER INSERT ON transp WHEN NEW.transp = 999 AND NOT "
                 "EXISTS (SELECT 1 FROM nomi WHERE nome = 'after') BEGIN SELECT RAISE(ABORT, "
                 "'injected'); END;\n");
    schema.close();
    // Appending to the script does not touch the open database, so this dump is the state that the
    // failed restore has to give back.
    const QString before = dump();

    try {
        tools->Restore(backup, true);
        ADD_FAILURE() << "the restore should fail";
    } catch (const kvl::Error& e) {
        EXPECT_TRUE(e.message().contains("injected")) << e.message().toStdString();
    }
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(column("SELECT COUNT(*) FROM class"), QStringList{"0"});
    // The automatic backups are deleted only when a manual restore succeeds, so auto1 is still
    // there.
    EXPECT_EQ(tools->ListBackups(true).size(), 1);
    // The failure comes after the relay was stopped, so it has to be started again on the error
    // path too.
    EXPECT_EQ(sapp.stops, 1);
    EXPECT_TRUE(sapp.running);
    EXPECT_FALSE(store("fileIO").contains("KVL_before_restore.kvlbk"));
}

TEST_F(Tools, BackupNamesDescriptionsAndFiles) {
    const kvl::BackupInfo made = tools->MakeBackup("Kart's day");
    // The clock stands still in the fixture, so the next MakeBackup arrives at this same name.
    EXPECT_EQ(made.name, "KVL_20240305140709");
    // A second one in the same second would replace it: refused, the first kept.
    EXPECT_THROW(tools->MakeBackup("Again"), kvl::Error);
    const kvl::BackupInfo listed = manualBackup("KVL_20240305140709");
    EXPECT_EQ(listed.description, "Kart's day");
    EXPECT_EQ(DatabaseTools::BackupText(listed),
              listed.created.toString("dd/MM/yyyy H:mm:ss") + " - Kart's day");

    QTemporaryDir outside;
    const QString copy = outside.filePath("KVL_20240305140709.kvlbk");
    tools->ExportBackup(listed, copy);
    ASSERT_TRUE(QFile::exists(copy));
    // Saved under a name without the extension: it gets it, and the import takes it.
    tools->ExportBackup(listed, outside.filePath("saturday"));
    EXPECT_FALSE(QFile::exists(outside.filePath("saturday")));
    ASSERT_TRUE(QFile::exists(outside.filePath("saturday.kvlbk")));
    // The name of the imported backup is the file name without its extension, here "saturday". It
    // is deleted at once so that the later count covers only the first backup.
    tools->ImportBackupFile(outside.filePath("saturday.kvlbk"));
    tools->DeleteBackup(manualBackup("saturday"));

    // Files that are no plain backup names or no readable backups are refused, nothing copied.
    QFile notes(outside.filePath("notes.kvlbk"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a database");
    notes.close();
    QFile text(outside.filePath("x"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    // Four different reasons to refuse: a path leading upwards, an existing file without the
    // extension, a file with the extension that is no database, and a file that does not exist.
    for (const QString& bad :
         {QString("../x"), outside.filePath("x"), notes.fileName(), outside.filePath("gone.kvlbk")})
        EXPECT_THROW(tools->ImportBackupFile(bad), kvl::Error) << bad.toStdString();
    EXPECT_EQ(tools->ListBackups(false).size(), 1);

    // The extension is accepted in capitals, and the apostrophe stays in the backup's name.
    QFile::rename(copy, outside.filePath("Kart's day.KVLBK"));
    tools->DeleteBackup(listed);
    EXPECT_TRUE(tools->ListBackups(false).isEmpty());
    tools->ImportBackupFile(outside.filePath("Kart's day.KVLBK"));
    // Must be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(tools->ListBackups(false).size(), 1);
    EXPECT_EQ(tools->ListBackups(false).first().name, "Kart's day");
    EXPECT_TRUE(tools->ListBackups(false).first().readable);

    // An unreadable file that reached the store is listed as such and never restored.
    store("bk").copyIn(notes.fileName(), "broken.kvlbk");
    // The file was put into the store directly, past the checks of ImportBackupFile. The list
    // still shows it, but with readable false, and Restore rejects it before stopping the relay.
    const kvl::BackupInfo broken = manualBackup("broken");
    EXPECT_FALSE(broken.readable);
    EXPECT_EQ(DatabaseTools::BackupText(broken), "broken.kvlbk - not a readable backup");
    EXPECT_THROW(tools->Restore(broken, false), kvl::Error);
    EXPECT_EQ(sapp.stops, 0);
}

// The tools write into the same stores: a backup name planted as a link is not written through.
TEST_F(Tools, ABackupIsNeverWrittenThroughALinkInTheStore) {
    const QString folder = store("bk").localFolder();
    QTemporaryDir outside;
    const QString target = outside.filePath("passwd");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("root:x:0:0");
    f.close();
    // The link carries exactly the name that MakeBackup derives from the fixed clock, so the
    // backup meets it.
    ASSERT_TRUE(QFile::link(target, folder + "/KVL_20240305140709.kvlbk"));
    try {
        tools->MakeBackup("Planted");
        ADD_FAILURE() << "no error";
    } catch (const kvl::DbError& e) {
        EXPECT_TRUE(e.message().contains("link")) << e.message().toStdString();
    }
    // The link's target must still hold its old contents, and the link itself must not show up as
    // a backup.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "root:x:0:0");
    EXPECT_TRUE(tools->ListBackups(false).isEmpty());
}

TEST_F(Tools, EmptyingClearsTheEventAndTheAutomaticBackups) {
    exec("INSERT INTO nomi (nome) VALUES ('Ada')");
    for (const char* key : {"evnTitolo", "evnData", "evnPista", "evnOrga", "evnDir1", "evnDir2"})
        dataB->SetSetting(key, "x");
    dataB->SetSetting("evnLenPista", "1200");
    dataB->SetSetting("percBest", "5");
    dataB->LoadSettings();
    dataB->session()->backupDatabase("bkauto", "auto1", "End of heat 1");
    // Created after LoadSettings, so it records only the captions sent from here on.
    QSignalSpy caption(dataB.get(), &TDataB::mainCaptionChanged);

    const ResetOutcome out = tools->EmptyDatabase();
    ASSERT_EQ(out.kind, ResetOutcome::Kind::Done) << out.error.toStdString();
    EXPECT_EQ(column("SELECT COUNT(*) FROM nomi"), QStringList{"0"});
    // The event keys stay in the table with cleared values: texts become empty and the track
    // length becomes 0. A setting outside the event, percBest, is left alone.
    EXPECT_EQ(column("SELECT campo || '=' || valore FROM imposta WHERE campo LIKE 'evn%' ORDER BY "
                     "campo"),
              (QStringList{"evnData=", "evnDir1=", "evnDir2=", "evnLenPista=0",
                           "evnOrga=", "evnPista=", "evnTitolo="}));
    EXPECT_EQ(dataB->GetSetting("percBest"), "5");
    // The cached settings have to follow without another LoadSettings by the caller. With no title
    // the caption is just the program name.
    EXPECT_EQ(dataB->settings().eventTitle, "");
    EXPECT_EQ(caption.last().at(0).toString(), "KVL Manager");
    EXPECT_TRUE(tools->ListBackups(true).isEmpty());

    // Locked by another program: nothing changes, not even the event.
    exec("INSERT INTO nomi (nome) VALUES ('Bob')");
    dataB->SetSetting("evnTitolo", "Cup");
    dataB->session()->backupDatabase("bkauto", "auto2", "End of heat 2");
    // The cast holds because this fixture's session is a local one. The file path is needed to
    // open a second, independent connection.
    const QString file = static_cast<kvl::LocalSession*>(dataB->session())->databaseFile();
    kvl::PrivateConnection other(file);
    // The open transaction on the second connection plays the other program. EmptyDatabase reports
    // this as the outcome Locked, not as an exception, and it must not have cleared the event or
    // the backups by then.
    kvl::Transaction holding(other.db());
    EXPECT_EQ(tools->EmptyDatabase().kind, ResetOutcome::Kind::Locked);
    // Ends the other program's hold before the checks read the database.
    holding.rollback();
    EXPECT_EQ(column("SELECT nome FROM nomi"), QStringList{"Bob"});
    EXPECT_EQ(dataB->GetSetting("evnTitolo"), "Cup");
    EXPECT_EQ(tools->ListBackups(true).size(), 1);
}

// Repair stops the relay once and starts it again. The last query would fail if the temporary
// table "class" had not been created again afterwards.
TEST_F(Tools, RepairLogsAndReportsItsProgress) {
    QStringList lines;
    QList<int> progress;
    kvl::RepairCallbacks callbacks;
    callbacks.log = [&](const QString& line) { lines << line; };
    callbacks.progress = [&](int p) { progress << p; };
    const kvl::RepairResult result = tools->Repair(callbacks);
    EXPECT_TRUE(result.ok());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith("*** Repair of database Korvalin started on"));
    EXPECT_TRUE(lines.last().contains(" completed on "));
    // An ASSERT, as last() needs at least one entry; the final value has to be 100.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    EXPECT_EQ(sapp.stops, 1);
    EXPECT_TRUE(sapp.running);
    EXPECT_EQ(column("SELECT COUNT(*) FROM class"), QStringList{"0"});
}

// The database is reached through the relay, so stopping it would cut the connection that the
// repair works on. MayStopSapp answers false and Repair leaves the relay running.
TEST(ToolsRemote, TheRelayHostingTheDatabaseServerIsNotStopped) {
    test::ServedDatabase served;
    TDataB dataB;
    // Both settings have to be written before DataBCreate, which connects according to them.
    dataB.INI_common().writeBool("abDBServer", true);
    dataB.INI_dati().writeString("dbServer", QString("127.0.0.1:%1").arg(served.port()));
    dataB.DataBCreate();
    test::FakeSappControl sapp;
    DatabaseTools tools(dataB, sapp);
    EXPECT_FALSE(tools.MayStopSapp());
    tools.Repair({});
    EXPECT_EQ(sapp.stops, 0);
    EXPECT_TRUE(sapp.running);
    dataB.DataBDestroy();
}

// ---------------------------------------------------------------- track layouts

class Tracks : public Tools {
protected:
    // The base SetUp comes first, because exec() needs its database. Track number n gets n points,
    // so a point count identifies its track: {T3}, named C, has 3.
    void SetUp() override {
        Tools::SetUp();
        int n = 0;
        for (const char* name : {"Home", "Kart's Ring", "C", "D", "E"}) {
            ++n;
            // Quotes are doubled because the name is put straight into the SQL text: Kart's
            // becomes Kart''s.
            exec(QString("INSERT INTO piste (idx, nome, disegno) VALUES ('{T%1}', '%2', x'0102')")
                     .arg(n)
                     .arg(QString(name).replace("'", "''")));
            for (int p = 1; p <= n; ++p)
                exec(QString("INSERT INTO pisteXY (idPista, prog, posX, posY) VALUES ('{T%1}', %2, "
                             "%3, %4)")
                         .arg(n)
                         .arg(p)
                         .arg(p * 10)
                         .arg(n));
        }
    }
    // Counts the row tags in the exported file, which is one for each exported record.
    static int rowsIn(const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return int(f.readAll().count("<row>"));
    }
    QTemporaryDir out;
};

TEST_F(Tracks, TheChosenTracksAreExportedAndAnImportReplacesByName) {
    // The names come back sorted, not in the order of insertion.
    EXPECT_EQ(tools->TrackNames(), (QStringList{"C", "D", "E", "Home", "Kart's Ring"}));
    tools->ExportTracks({"Home", "Kart's Ring"}, out.path());
    // piste1.XML holds the tracks and piste2.XML their points.
    EXPECT_EQ(rowsIn(out.filePath("piste1.XML")), 2);
    EXPECT_EQ(rowsIn(out.filePath("piste2.XML")), 3); // 1 + 2 points
    EXPECT_TRUE(store("fileIO").contains("pista1"));

    // Three cases for the import: a track that is gone, one that now has an extra point, and one
    // whose key has changed.
    exec("DELETE FROM pisteXY WHERE idPista = '{T2}'");
    exec("DELETE FROM piste WHERE idx = '{T2}'");
    exec("INSERT INTO pisteXY (idPista, prog) VALUES ('{T1}', 9)");
    exec("UPDATE piste SET idx = '{T1b}' WHERE idx = '{T1}'"); // the same name, another key
    exec("UPDATE pisteXY SET idPista = '{T1b}' WHERE idPista = '{T1}'");
    tools->ImportTracks(out.path());
    // Home matches by name, so {T1b} and its two points are removed and {T1} returns with its
    // single exported point. {T2} is created again, and the tracks that were not exported stay
    // untouched.
    EXPECT_EQ(column("SELECT idx || nome FROM piste ORDER BY idx"),
              (QStringList{"{T1}Home", "{T2}Kart's Ring", "{T3}C", "{T4}D", "{T5}E"}));
    EXPECT_EQ(column("SELECT idPista || ':' || COUNT(*) FROM pisteXY GROUP BY idPista"),
              (QStringList{"{T1}:1", "{T2}:2", "{T3}:3", "{T4}:4", "{T5}:5"}));
    // The binary drawing survives the way through XML unchanged.
    EXPECT_EQ(column("SELECT hex(disegno) FROM piste WHERE idx = '{T2}'"), QStringList{"0102"});
}

TEST_F(Tracks, NothingChosenOrAFileMissingChangesNothing) {
    // A separate folder, so that its emptiness proves that the refused export wrote no file.
    QTemporaryDir empty;
    EXPECT_THROW(tools->ExportTracks({}, empty.path()), kvl::Error);
    EXPECT_TRUE(QDir(empty.path()).isEmpty());

    tools->ExportTracks({"C"}, out.path());
    QFile::remove(out.filePath("piste2.XML"));
    // Without the points of C the database differs from the export, so a partly executed import
    // would show in the dump.
    exec("DELETE FROM pisteXY WHERE idPista = '{T3}'");
    const QString before = dump();
    EXPECT_THROW(tools->ImportTracks(out.path()), kvl::Error);
    EXPECT_EQ(dump(), before);

    // A points file that does not fit fails after the deletions: they are undone.
    QFile bad(out.filePath("piste2.XML"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<kvltable name=\"pisteXY\" format=\"1\"><column name=\"colour\"/></kvltable>");
    bad.close();
    EXPECT_THROW(tools->ImportTracks(out.path()), kvl::Error);
    EXPECT_EQ(dump(), before);
}

// ---------------------------------------------------------------- display messages

TEST(DisplayMessageTexts, LabelsColoursAndCopies) {
    // The expected labels are translated texts, so the language is set first.
    kvl::SetLanguage(kvl::LangEnglish);
    // Fractions are cut off, not rounded: 37.6 gives 37. A duration of 0 stands for a message that
    // stays.
    EXPECT_EQ(SpeedLabel(37.6), "37%");
    EXPECT_EQ(DurationLabel(12), "12 Sec");
    EXPECT_EQ(DurationLabel(0), "Fixed");
    EXPECT_EQ(WholePosition(37.6), 37);

    const QStringList history = {"----- 05/03/2024 14:07:09  (MANAGER)", "Pit lane (closed) now",
                                 "", "-----x"};
    // Lines starting with dashes get the yellow tag, and the part from the bracket on turns lime.
    // A closing tag follows the bracket in a plain line too, and a header without a bracket keeps
    // its tag open.
    EXPECT_EQ(ColourHistory(history),
              (QStringList{"<FONT color=\"clYellow\">----- 05/03/2024 14:07:09</FONT><FONT "
                           "color=\"clLime\">  (MANAGER)</FONT>",
                           "Pit lane (closed)</FONT> now", "", "<FONT color=\"clYellow\">-----x"}));
    EXPECT_EQ(HistoryCopyText(history, {3, 0, 1, 2}),
              "----- 05/03/2024 14:07:09  (MANAGER)\r\nPit lane (closed) now\r\n\r\n");
    EXPECT_EQ(HistoryCopyText(history, {3}), "");
}

TEST(DisplayMessageLink, BodiesAsTheRelayReadsThem) {
    QTcpServer relay;
    // Port 0 lets the system choose a free port, which setPorts then hands to the link before it
    // starts.
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
    kvl::test::Recorder window([](const kvl::WindowMessage&) { return false; });
    TDataNet net("MANAGER");
    net.setPorts(relay.serverPort(), 1);
    net.StartTimeLink("127.0.0.1", &window.port);
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return relay.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(relay.nextPendingConnection());

    DisplayMessages messages(net);
    messages.SendShow("Title", {"One", "Two", "Three"}, true, 0);
    messages.SendScroll({"Slow down", "yellow flag"}, 37.6);
    messages.ClearShow(12.9);
    kvl::LinkFrameReader reader;
    QList<QByteArray> frames;
    // Data may arrive in pieces, so the reader collects it over several rounds. Four frames are
    // awaited for three messages, because the link sends one of its own first; that one is not
    // checked.
    ASSERT_TRUE(kvl::test::WaitUntil([&] {
        frames << reader.feed(peer->readAll(), 0);
        return frames.size() >= 4;
    }));
    // Every line of the text gets its own IND tag. Line breaks inside the JSON are escaped, while
    // the frame's own lines end in a carriage return and line feed.
    EXPECT_EQ(frames[1], "<SHOW_MSG>\r\n{\"messaggio\":{\"testo\":\"<IND x=\\\"0\\\">One\\n<IND "
                         "x=\\\"0\\\">Two\\n<IND x=\\\"0\\\">Three\",\"titolo\":\"Title\","
                         "\"durata\":0,\"sender\":\"MANAGER\"}}\r\n<END_SHOW_MSG>\r\n");
    EXPECT_EQ(frames[2], "<SCROLL_MSG>\r\n{\"messaggio\":{\"testo\":\"Slow down\\nyellow flag\","
                         "\"veloce\":37,\"sender\":\"MANAGER\"}}\r\n<END_SCROLL_MSG>\r\n");
    // Clearing is an ordinary SHOW_MSG with empty text and title; its duration 12.9 is cut to 12.
    EXPECT_EQ(frames[3], "<SHOW_MSG>\r\n{\"messaggio\":{\"testo\":\"\",\"titolo\":\"\","
                         "\"durata\":12,\"sender\":\"MANAGER\"}}\r\n<END_SHOW_MSG>\r\n");
    // Stops the link while the peer still exists. The peer was declared after net, so it would
    // otherwise be destroyed under a running link.
    net.StopTimeLink();
}

} // namespace
