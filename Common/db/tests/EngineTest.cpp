/*
 * Runs backup, restore, table export and import, repair and settings against real SQLite files and
 * checks the outcome with SQL. DbFixture gives each test a newly created race database; the tests
 * call the operation on its session, or the free functions on db(), and use Exec and Value to
 * prepare rows and read them back. Files are often written straight into the folders behind the
 * stores, so that the operations meet damaged, foreign or linked content. Refusals are expected as
 * DbError, and most of those tests then count rows again to show that nothing changed.
 */
#include "DbFixture.h"

#include "Common/db/Backup.h"
#include "Common/db/DbError.h"
#include "Common/db/Repair.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/db/SettingsTable.h"
#include "Common/db/SqlFunctions.h"
#include "Common/db/TableTransfer.h"
#include "Common/testmain/PeakMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace kvl;

namespace {

// Replaces an existing file. The file is closed on return, so the data is on hand for the next
// call; a failed open ends this helper but not the calling test.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The folder behind the store named "fileIO": what is written here can be imported from that store
// by file name.
QString fileIO() {
    return kvl::Paths::configDir() + "/fileIO";
}

} // namespace

using BackupTest = DbFixture;

TEST_F(BackupTest, BackupTakenDuringWritesRestoresConsistently) {
    Exec(db(), "INSERT INTO imposta (campo, valore) VALUES ('count', '0')");
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    std::thread writer([&] {
        // A Qt database connection may be used only in the thread that created it, so the writer
        // asks for its own and closes it below before the thread ends.
        const QSqlDatabase d = session->database();
        // Every transaction adds a lap and raises the counter: a consistent copy has both equal.
        while (!stop && commits < 5000) {
            // The lap and the counter are committed together, so no snapshot of the database can
            // hold one without the other.
            Transaction tx(d);
            Exec(d, "INSERT INTO giri (idx, prog, idBatt) VALUES (CURRENT_GUID(), :p, '{B}')",
                 {{"p", commits + 1}});
            Exec(d,
                 "UPDATE imposta SET valore = CAST(valore AS INTEGER) + 1 WHERE campo = 'count'");
            tx.commit();
            // Raised after the commit, so a reader that sees 20 knows that at least 20 laps are in
            // the database.
            ++commits;
        }
        session->closeDatabase();
    });
    // Makes sure the backup starts with laps to copy while the writer is busy; the lower bound of
    // 20 laps at the end rests on this.
    while (commits < 20)
        std::this_thread::yield();
    session->backupDatabase("bk", "KVL_during", "taken while timing");
    const int atBackupEnd = commits;
    // The writer has to be finished and its connection closed before the restore replaces the data
    // under it.
    stop = true;
    writer.join();
    // Shows that the writer went on past the mark at which the backup began.
    ASSERT_GT(commits.load(), 20);

    session->restoreDatabase("bk", "KVL_during");
    const int laps = Value(db(), "SELECT count(*) FROM giri").toInt();
    // Both started at 0, so they are equal only if the backup caught whole transactions. A copy
    // torn between the two statements would differ by one.
    EXPECT_EQ(Value(db(), "SELECT valore FROM imposta WHERE campo = 'count'").toInt(), laps);
    EXPECT_GE(laps, 20);
    EXPECT_LE(laps, atBackupEnd);
}

TEST_F(BackupTest, ListNewestFirstDescriptionsAndDelete) {
    session->backupDatabase("bk", "KVL_20240101100000", "first");
    session->backupDatabase("bk", "KVL_20240101110000", "l'ultimo \"vero\"");
    // Lands in the folder of the store "bk". The listing keeps it as a third entry, marked as not
    // readable, instead of failing or hiding it.
    writeFile(fileIO() + "/../store/stray.kvlbk", "not a database");
    const QList<BackupInfo> list = session->listBackups("bk");
    ASSERT_EQ(list.size(), 3);
    QStringList readable;
    for (const BackupInfo& b : list)
        if (b.readable)
            readable.append(b.name + "=" + b.description);
    // The backup of 11:00 comes before that of 10:00, and the description keeps both kinds of
    // quotes, so it was not pasted into SQL as plain text.
    EXPECT_EQ(readable,
              QStringList({"KVL_20240101110000=l'ultimo \"vero\"", "KVL_20240101100000=first"}));

    session->deleteBackup("bk", "KVL_20240101100000");
    // One backup and the stray file remain. Deleting the same name a second time is an error, not
    // a silent success.
    EXPECT_EQ(session->listBackups("bk").size(), 2);
    EXPECT_THROW(session->deleteBackup("bk", "KVL_20240101100000"), DbError);
    EXPECT_THROW(session->deleteBackup("bk", "../Korvalin"),
                 DbError); // names never leave the store
    EXPECT_THROW(session->backupDatabase("nostore", "x", ""), DbError);
}

// A name in a store whose file is a link is refused by every operation, wherever the link
// points: nothing is read or written through it, and the link stays as it was.
TEST_F(BackupTest, NoOperationFollowsALinkInAStore) {
    const QString folder = session->localStores().folderOf(*session->stores().find("bk"));
    const QString outside = Paths::configDir() + "/outside.txt";
    const QString inside = folder + "/plain.txt";
    writeFile(outside, "system file");
    writeFile(inside, "store file");
    // Each name suits one kind of operation: a backup is addressed without its suffix, so "d2"
    // below meets the link d2.kvlbk.
    for (const char* name : {"d1.xml", "d2.kvlbk", "d3.txt", "in.txt"})
        ASSERT_TRUE(QFile::link(outside, folder + "/" + name)) << name;
    ASSERT_TRUE(QFile::link(inside, folder + "/d4.txt"));
    // The target does not exist. A test for existence that follows links would take the name as
    // free, and a copy would then create the target.
    ASSERT_TRUE(QFile::link(folder + "/nowhere", folder + "/dangling.txt"));
    const QString mine = Paths::configDir() + "/mine.txt";
    writeFile(mine, "overwritten");
    const QString got = Paths::configDir() + "/got.txt";

    auto store = session->stores().open("bk");
    // The order matters little as long as every call is refused: the restore and deletion of d2
    // find the same link that the backup before them left alone.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"export", [&] { session->exportTable("nomi", "bk", "d1.xml"); }},
        {"backup", [&] { session->backupDatabase("bk", "d2", ""); }},
        {"put", [&] { store->copyIn(mine, "d3.txt"); }},
        {"put inside", [&] { store->copyIn(mine, "d4.txt"); }},
        {"put dangling", [&] { store->copyIn(mine, "dangling.txt"); }},
        {"get", [&] { store->copyOut("in.txt", got); }},
        {"get inside", [&] { store->copyOut("d4.txt", got); }},
        {"import", [&] { session->importTable("nomi", "bk", "in.txt", TableFileFormat::Csv); }},
        {"restore", [&] { session->restoreDatabase("bk", "d2", false); }},
        {"delete backup", [&] { session->deleteBackup("bk", "d2"); }},
        {"delete", [&] { store->remove("d3.txt"); }},
        {"contains", [&] { store->contains("d3.txt"); }},
    };
    for (const auto& [what, work] : operations) {
        try {
            work();
            // Recorded without leaving the test, so the remaining operations still run and one
            // failure does not hide others.
            ADD_FAILURE() << what << ": no error";
        } catch (const DbError& e) {
            // The kind and the wording are both checked, since a missing or unreadable file could
            // also raise a DbError.
            EXPECT_EQ(e.kind(), DbError::Kind::BadInput) << what;
            EXPECT_TRUE(e.message().contains("link")) << what << ": " << e.message().toStdString();
        }
    }
    for (const auto& [path, text] : {std::pair{outside, "system file"}, {inside, "store file"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), text);
    }
    // The refused copies out of the store did not leave an empty target file behind either.
    EXPECT_FALSE(QFile::exists(got));
    EXPECT_EQ(QFileInfo(folder + "/d3.txt").symLinkTarget(), outside);
    // Links are no files of the store: a listing, a backup list or a deletion of all skips them.
    QStringList listed;
    for (const StoreFile& f : store->files("*"))
        listed << f.name;
    // Seven names are in the folder, six of them links, so just the plain file is listed.
    EXPECT_EQ(listed, QStringList{"plain.txt"});
    EXPECT_TRUE(session->listBackups("bk").isEmpty());
    // d1.xml matches the pattern but is a link, so it is neither removed nor counted.
    EXPECT_EQ(store->removeAll("*.xml"), 0);
}

TEST_F(BackupTest, RestoreReplacesDataAndAFailedOneChangesNothing) {
    Exec(db(), "INSERT INTO nomi (cognome) VALUES ('Before')");
    session->backupDatabase("bkauto", "auto1", "");
    // Added after the backup: this row tells the live data (two names) from the backed-up data
    // (one name).
    Exec(db(), "INSERT INTO nomi (cognome) VALUES ('After')");

    // A damaged backup: refused before the live database is touched.
    writeFile(Paths::configDir() + "/bkauto/broken.kvlbk",
              QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'x'));
    EXPECT_THROW(session->restoreDatabase("bkauto", "broken"), DbError);
    EXPECT_THROW(session->restoreDatabase("bkauto", "missing"), DbError);
    EXPECT_EQ(Value(db(), "SELECT count(*) FROM nomi").toInt(), 2);

    // Sound SQLite files with the backup record that are no race database: refused, and listed as
    // unreadable.
    const QStringList noTables;
    // The table list names nomi and giri, but only nomi exists. Such a file passes a check that
    // merely looks for the list, and is caught by comparing the list with the real tables.
    const QStringList tableMissing{"CREATE TABLE kvl_tables (name TEXT, version REAL)",
                                   "INSERT INTO kvl_tables VALUES ('nomi', 1.13), ('giri', 1.13)",
                                   "CREATE TABLE nomi (idx INTEGER PRIMARY KEY)"};
    for (const auto& [name, sql] :
         {std::pair{"hollow", noTables}, std::pair{"partial", tableMissing}}) {
        // Written as a valid SQLite file with a backup record, so the refusal has to come from the
        // missing race tables and not from damage.
        WriteHollowBackup(Paths::configDir() + "/bkauto/" + name + ".kvlbk", sql);
        try {
            session->restoreDatabase("bkauto", name);
            ADD_FAILURE() << name << " was restored";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("is not a race database"))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(Value(db(), "SELECT count(*) FROM nomi").toInt(), 2);
    QStringList readable;
    for (const BackupInfo& b : session->listBackups("bkauto"))
        readable << b.name + (b.readable ? "" : " unreadable");
    // Sorted by name, because the order of the listing is not the point here.
    readable.sort();
    EXPECT_EQ(readable, QStringList({"auto1", "broken unreadable", "hollow unreadable",
                                     "partial unreadable"}));

    // A second connection that has already read the old data, so the restore has to work while it
    // exists.
    const QSqlDatabase other = session->database("reader");
    EXPECT_EQ(Value(other, "SELECT count(*) FROM nomi").toInt(), 2);
    session->restoreDatabase("bkauto", "auto1");
    EXPECT_EQ(Value(db(), "SELECT group_concat(cognome) FROM nomi").toString(), "Before");
    // Asked for again by name after the restore; it must see one row, not the two it read before.
    EXPECT_EQ(Value(session->database("reader"), "SELECT count(*) FROM nomi").toInt(), 1);
    // The record that describes the backup belongs to the backup file and must not be left in the
    // live database.
    EXPECT_FALSE(
        Value(db(), "SELECT 1 FROM sqlite_master WHERE name = 'kvl_backup_info'").isValid());
    EXPECT_EQ(RepairDatabase(db(), "Korvalin", false).damaged, 0);
}

using TransferTest = DbFixture;

TEST_F(TransferTest, XmlRoundTripKeepsEveryValueKind) {
    // The last column has no declared type, so SQLite stores each value in it as it comes, and the
    // import has to restore the storage class from the file alone.
    Exec(db(), "CREATE TABLE kinds (i INTEGER, r REAL, t TEXT, b BLOB, n TEXT, any)");
    const QByteArray blob("\x00\x01\xff<&>\"", 7);
    // XML 1.0 has no way to write characters such as 0x01 and 0x1F, and a parser turns a bare
    // carriage return into a line feed, so the export must encode them specially.
    const QString odd =
        QString::fromUtf8("ctl\x01\x1f cr\r tab\t nl\n emoji \xF0\x9F\x8F\x81 àé <&>");
    // Covers both ends of the 64-bit range, fractions without an exact decimal form, infinity,
    // leading and trailing spaces, and empty against null. The smallest integer is written as a
    // difference because its positive counterpart does not fit the type.
    const QVariantList rows[] = {
        {qint64(-9223372036854775807LL - 1), 0.1, QStringLiteral(""), blob, QVariant(), qint64(42)},
        {qint64(9223372036854775807LL), 1.0 / 3.0, odd, QByteArray(""), QVariant(),
         QString("12abc")},
        {qint64(0), std::numeric_limits<double>::infinity(), QString("  spaces  "), QByteArray(),
         QVariant(), 2.5},
        {qint64(1), -0.0, QString("x"), QByteArray("y"), QVariant(), QVariant()},
    };
    for (const QVariantList& r : rows) {
        QSqlQuery q(db());
        q.prepare("INSERT INTO kinds VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < r.size(); ++i)
            q.bindValue(i, r[i]);
        ASSERT_TRUE(q.exec());
    }
    // The table is called kinds; the different case shows that names are matched without regard to
    // it.
    EXPECT_EQ(session->exportTable("KINDS", "fileIO", "kinds.xml"), 4);
    // quote() tells NULL, '' and X'' apart, and typeof() adds the storage class: the integer 42
    // gives 42integer, the text would give '42'text. No order is requested, so the rows must also
    // come back in the order they were exported.
    const QString before =
        Value(db(),
              "SELECT group_concat(quote(i) || quote(r) || quote(t) || quote(b) || quote(n) || "
              "quote(any) || typeof(any), '|') FROM kinds")
            .toString();
    // Empties the table, so everything compared below comes from the file.
    Exec(db(), "DELETE FROM kinds");
    EXPECT_EQ(session->importTable("kinds", "fileIO", "kinds.xml", TableFileFormat::Xml), 4);
    const QString after =
        Value(db(),
              "SELECT group_concat(quote(i) || quote(r) || quote(t) || quote(b) || quote(n) || "
              "quote(any) || typeof(any), '|') FROM kinds")
            .toString();
    EXPECT_EQ(after, before);
}

TEST_F(TransferTest, ImportIsAllOrNothing) {
    Exec(db(), "INSERT INTO impena (idx, ordProg, titolo) VALUES ('{P1}', 1, 'Kept')");
    // The file holds {P1} alone; {P2} is added later, so the count of 2 below covers a row the
    // file knows nothing about.
    session->exportTable("impena", "fileIO", "impena.xml");
    Exec(db(), "INSERT INTO impena (idx, ordProg, titolo) VALUES ('{P2}', 2, 'New')");
    // The file's row exists already: the key refuses it and nothing is added.
    try {
        session->importTable("impena", "fileIO", "impena.xml", TableFileFormat::Xml);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("#1004")) << e.message().toStdString();
    }
    EXPECT_EQ(Value(db(), "SELECT count(*) FROM impena").toInt(), 2);

    // Each document breaks one rule. "cut short" and "bad integer" also carry acceptable values
    // before the fault, so a row already read must not stay in the table.
    const struct {
        const char* name;
        QByteArray content;
    } bad[] = {
        {"unknown column", "<kvltable name='impena' format='1'><column name='nope'/></kvltable>"},
        {"cut short", "<kvltable name='impena' format='1'><column name='idx'/><row><v c='idx' "
                      "t='s'>{P3}</v></row><row>"},
        {"bad integer", "<kvltable format='1'><column name='idx'/><column name='giri'/>"
                        "<row><v c='idx' t='s'>{P4}</v><v c='giri' t='i'>x</v></row></kvltable>"},
        {"other format", "<kvltable format='9'/>"},
        {"not xml", "idx,titolo\n"},
        // an external entity is never read; the document is refused instead of importing its row
        // with an empty value
        {"document type", "<?xml version='1.0'?><!DOCTYPE kvltable [<!ENTITY x SYSTEM "
                          "'file:///etc/hostname'>]><kvltable name='impena' format='1'>"
                          "<column name='idx'/><column name='titolo'/><row><v c='idx' t='s'>{P5}"
                          "</v><v c='titolo' t='s'>&x;</v></row></kvltable>"},
        {"undeclared entity", "<kvltable name='impena' format='1'><column name='idx'/><row>"
                              "<v c='idx' t='s'>&x;</v></row></kvltable>"},
    };
    for (const auto& b : bad) {
        writeFile(fileIO() + "/bad.xml", b.content);
        EXPECT_THROW(session->importTable("impena", "fileIO", "bad.xml", TableFileFormat::Xml),
                     DbError)
            << b.name;
        // Checked after each document, so a row that slipped in is blamed on the right case.
        EXPECT_EQ(Value(db(), "SELECT count(*) FROM impena").toInt(), 2) << b.name;
    }
    EXPECT_THROW(session->importTable("no_table", "fileIO", "impena.xml", TableFileFormat::Xml),
                 DbError);
    // Index 5 is the "document type" case; adding or moving cases above it changes which document
    // is used here. The loop has already shown that it throws, so this call looks at the message.
    writeFile(fileIO() + "/dtd.xml", bad[5].content);
    try {
        session->importTable("impena", "fileIO", "dtd.xml", TableFileFormat::Xml);
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("document type declaration (DTD) is not accepted"))
            << e.message().toStdString();
    }
}

// A CSV file of one endless line is refused at the bound of a record while it is read, with memory
// near that bound, not after reading the whole line.
TEST_F(TransferTest, CsvRecordOverTheBoundIsRefusedWhileReading) {
    // 200 MiB in a single record, far above the bound, so reading all of it would show clearly in
    // the memory peak.
    const qint64 lineBytes = 200LL * 1024 * 1024;
    {
        QFile f(fileIO() + "/long.csv");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("transp,descriz\n1,");
        const QByteArray block(1024 * 1024, 'x');
        // Written as 200 blocks of 1 MiB, so that the test itself does not hold the line in
        // memory. The enclosing scope closes the file before the import.
        for (qint64 written = 0; written < lineBytes; written += block.size())
            ASSERT_EQ(f.write(block), block.size());
        f.write("\n");
    }
    // Without a reset the peak could stem from earlier tests, so the growth is judged only if this
    // succeeded.
    const bool measured = test::ResetResidentPeak();
    const qint64 before = test::ResidentBytes();
    try {
        session->importTable("transp", "fileIO", "long.csv", TableFileFormat::Csv);
        ADD_FAILURE() << "imported";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("record 2 is longer than the limit"))
            << e.message().toStdString();
    }
    const qint64 growth = test::ResidentPeakBytes() - before;
    EXPECT_EQ(Value(db(), "SELECT count(*) FROM transp").toInt(), 0);
    // Placed after the checks of the error and the row count, so those still run where memory
    // cannot be measured.
    if (!test::kMemoryMeasurable)
        GTEST_SKIP() << test::kMemoryNotMeasurable;
    if (measured) {
        // The bound is 16 Mi characters (32 MiB of text); reading the whole line took 648 MB.
        EXPECT_LT(growth, 96LL * 1024 * 1024) << growth;
    }
}

TEST_F(TransferTest, CsvImportWithHeaders) {
    // One file with the awkward parts of the format: a byte order mark, a header in other case,
    // mixed line ends, a comma, doubled quotes and a line break inside quotes, and an empty field
    // both with and without quotes.
    writeFile(fileIO() + "/transp.csv", "\xEF\xBB\xBF"
                                        "Transp,rapido,descriz\r\n"
                                        "1234567,A1,\"Kart, rosso\"\r\n"
                                        "7654321,\"\",\"detto \"\"il lampo\"\"\nsu due righe\"\r\n"
                                        "99,,\n");
    // Four lines follow the header, but two of them form one record because the break lies inside
    // quotes.
    EXPECT_EQ(session->importTable("transp", "fileIO", "transp.csv", TableFileFormat::Csv), 3);
    QSqlQuery q = Exec(
        db(), "SELECT transp, typeof(transp), quote(rapido), descriz FROM transp ORDER BY idx");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1234567);
    // The digits have to be stored as an integer, not as text; toInt() above would accept either.
    EXPECT_EQ(q.value(1).toString(), "integer");
    EXPECT_EQ(q.value(2).toString(), "'A1'");
    EXPECT_EQ(q.value(3).toString(), "Kart, rosso");
    ASSERT_TRUE(q.next());
    // An empty field in quotes is an empty string, while the bare one in the third record becomes
    // NULL.
    EXPECT_EQ(q.value(2).toString(), "''");
    EXPECT_EQ(q.value(3).toString(), "detto \"il lampo\"\nsu due righe");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toString(), "NULL");
    q.finish(); // an unfinished SELECT would keep this connection on its old snapshot

    // The second record has three fields for two columns. The valid record before it must not be
    // kept, so the count stays at 3.
    writeFile(fileIO() + "/more.csv", "transp,rapido\n5,B\n6,C,extra\n");
    EXPECT_THROW(session->importTable("transp", "fileIO", "more.csv", TableFileFormat::Csv),
                 DbError);
    EXPECT_EQ(Value(db(), "SELECT count(*) FROM transp").toInt(), 3);

    // A file saved in a Western single-byte encoding (not UTF-8) keeps its accented letters.
    writeFile(fileIO() + "/latin.csv", "transp,descriz\n42,Citt\xe0 \xe9\n");
    // The byte 0xE0 followed by a space is no valid UTF-8, which is how the file can be told from
    // a UTF-8 one.
    EXPECT_EQ(session->importTable("transp", "fileIO", "latin.csv", TableFileFormat::Csv), 1);
    EXPECT_EQ(Value(db(), "SELECT descriz FROM transp WHERE transp = 42").toString(),
              QString::fromUtf8("Citt\u00e0 \u00e9"));

    writeFile(fileIO() + "/flags.csv", "idx,flTeam,cognome\n10,TRUE,Team A\n11,false,Solo\n");
    EXPECT_EQ(session->importTable("nomi", "fileIO", "flags.csv", TableFileFormat::Csv), 2);
    // TRUE and false are stored as the integers 1 and 0 whatever their case, while the ordinary
    // text column keeps its words.
    EXPECT_EQ(
        Value(db(), "SELECT group_concat(idx || typeof(flTeam) || flTeam) FROM nomi").toString(),
        "10integer1,11integer0");
}

using MaintenanceTest = DbFixture;

TEST_F(MaintenanceTest, RepairChecksEveryTableWithProgress) {
    QStringList log;
    QList<int> progress;
    // The callbacks are given in the order progress, log and a third one left empty, so the repair
    // has to cope with a callback that is not set.
    const RepairResult r = session->repairDatabase(
        true, {[&](int p) { progress.append(p); }, [&](const QString& l) { log.append(l); }, {}});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.tables, UserTables(db()).size());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.back(), 100);
    // Progress may repeat a value but must not go backwards, and it ends at 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(log.front().startsWith("*** Repair of database Korvalin started on "));
    EXPECT_TRUE(log.back().startsWith("*** Repair of database Korvalin completed on "));
}

TEST_F(MaintenanceTest, ATableBeyondRepairDoesNotStopTheRepairOfTheOthers) {
    // "broken" has a data page overwritten (its index cannot be rebuilt from it); "stale" comes
    // after it and has only an index out of step with its rows, which a rebuild mends.
    const QString file = QDir(Paths::configDir()).filePath("Damaged.db");
    int brokenPage = 0, stalePage = 0, pageSize = 0;
    {
        // Closed at the end of the scope, before the file is edited as raw bytes; the repair then
        // opens a new connection, which has no pages cached from before the damage.
        PrivateConnection c(file);
        ExecStatements(c.db(), {"CREATE TABLE broken (id INTEGER PRIMARY KEY, v TEXT)",
                                "CREATE INDEX broken_v ON broken (v)",
                                "CREATE TABLE stale (id INTEGER PRIMARY KEY, v TEXT)",
                                "CREATE INDEX stale_v ON stale (v)"});
        for (int i = 0; i < 50; ++i) {
            Exec(c.db(), QString("INSERT INTO broken (v) VALUES ('row %1')").arg(i));
            // Padded to four digits, so each key has seven characters and one can be overwritten
            // by another without moving any bytes.
            Exec(c.db(),
                 QString("INSERT INTO stale (v) VALUES ('KEY%1')").arg(i, 4, 10, QChar('0')));
        }
        brokenPage =
            Value(c.db(), "SELECT rootpage FROM sqlite_master WHERE name = 'broken'").toInt();
        stalePage =
            Value(c.db(), "SELECT rootpage FROM sqlite_master WHERE name = 'stale_v'").toInt();
        pageSize = Value(c.db(), "PRAGMA page_size").toInt();
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Pages are numbered from 1, so with a size of 4096 page 3 would start at byte 8192. The
        // first byte of a table page gives its type, and 7 is not one.
        bytes.replace(qsizetype(brokenPage - 1) * pageSize, 1, "\x07"); // no page type
        // The key is also in the table's own page. The search starts at the index page, and the
        // assertions below make sure the hit lies inside it, so that the rows stay intact.
        const qsizetype key = bytes.indexOf("KEY0007", qsizetype(stalePage - 1) * pageSize);
        ASSERT_GT(key, 0);
        ASSERT_LT(key, qsizetype(stalePage) * pageSize);
        bytes.replace(key, 7, "KEY9999");
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    PrivateConnection c(file);
    QStringList log;
    RepairResult r;
    // The broken table must be reported in the result and the log rather than by an exception,
    // which would end the repair before the next table.
    ASSERT_NO_THROW(r = RepairDatabase(c.db(), "Damaged", true,
                                       {{}, [&](const QString& l) { log.append(l); }, {}}));
    // Both tables count as damaged, but only stale could be mended, so the overall result is not
    // ok.
    EXPECT_EQ(r.damaged, 2);
    EXPECT_EQ(r.repaired, 1);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(log.filter("Table broken: still damaged").size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter("Table stale: repaired").size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log.back().startsWith("*** Repair of database Damaged completed on "));
}

TEST_F(MaintenanceTest, SettingsIgnoreKeyCaseAndReportFailures) {
    // No such row exists yet, so the default given by the caller comes back.
    EXPECT_EQ(GetSetting(db(), "percBest", "5"), "5");
    SetSetting(db(), "percBest", "12");
    SetSetting(db(), "PERCBEST", "13");
    EXPECT_EQ(GetSetting(db(), "percbest"), "13");
    // There is one row, with the spelling of the first write: the later write in capitals changed
    // its value and not its key.
    EXPECT_EQ(Value(db(), "SELECT group_concat(campo) FROM imposta").toString(), "percBest");

    SetSettingBlob(db(), "stili", QByteArray(100, 'a'));
    SetSettingBlob(db(), "STILI", QByteArray(10, 'b'));
    // The shorter blob replaces the longer one completely, with no tail of the old data.
    EXPECT_EQ(GetSettingBlob(db(), "stili"), QByteArray(10, 'b'));
    EXPECT_EQ(GetSettingBlob(db(), "none"), QByteArray());

    // A write that cannot happen is an error, not silence.
    LocalSession::Options o;
    // A short wait for the lock, so the expected failure comes quickly.
    o.busyTimeoutMs = 30;
    LocalSession other(o);
    // This transaction has written nothing, so the failure below depends on its taking the write
    // lock as soon as it begins. It has to stay open until the other session has tried.
    Transaction hold(db());
    EXPECT_THROW(SetSetting(other.database(), "evnTitolo", "Gara"), DbError);
}
