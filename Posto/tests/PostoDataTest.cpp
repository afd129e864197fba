// The post's data module and its intake on a real database of the test's own KORVALIN_HOME.

#include "PostoTestKit.h"

#include "Common/db/Backup.h"
#include "Common/db/Script.h"
#include "Common/db/tests/RaceDatabaseKit.h"
#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace kvlposto;
using namespace kvlposto::test;

namespace {

// A file that cannot be opened reads as empty text, so the `contains` checks fail on it as they do
// on a missing entry.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A posto row as the tests compare it. It is filled by position, so its fields must keep the
// column order of the SELECT in rows().
struct Row {
    int idNome, transp, giro;
    bool invalid, manu;
    int prog;
};

// The rows of one heat in the order they were stored, so index i is the passing number i + 1.
// Passings of another heat do not show up.
QList<Row> rows(TDataB& d, const QString& heat = kHeat) {
    QSqlQuery q = kvl::Exec(d.database(),
                            "SELECT idNome, transp, giro, invalid, manu, prog FROM posto WHERE "
                            "idBatt = :b ORDER BY prog",
                            {{"b", heat}});
    QList<Row> out;
    while (q.next())
        out << Row{q.value(0).toInt(),  q.value(1).toInt(),  q.value(2).toInt(),
                   q.value(3).toBool(), q.value(4).toBool(), q.value(5).toInt()};
    return out;
}

// Fixture for passings fed straight to TDM_gara, without a decoder or MainLogic. Tests load a
// heat, call at(), then compare the returned PassingResult with the rows in posto; alerts meant
// for the operator collect in `alerts`.
class Intake : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = StartDataB();
        gara = std::make_unique<TDM_gara>(*dataB);
        gara->SetAlert([this](const QString& t) { alerts << t; });
        // Two transponders for one competitor, so that laps can be checked per person and not per
        // transponder.
        AddCompetitor(*dataB, 12, "  12", "Mario", "Rossi", {4711, 4712});
        AddCompetitor(*dataB, 13, "  13", "Anna", "Bianchi", {5000});
    }
    // Takes seconds and passes microseconds on. With `manual` set, the first argument is a
    // competitor's id instead of a transponder.
    PassingResult at(int transp, double seconds, bool manual = false) {
        return gara->ProcessPassing(Passing(transp, qint64(seconds * 1e6)), manual);
    }
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TDM_gara> gara;
    QStringList alerts;
};

} // namespace

TEST(ErrorLog, OneLinePerEntryWithItsCode) {
    const QTime t(14, 30, 15, 123);
    // The code is padded to three digits and left out at 0 or below. A line break, CR LF or LF,
    // becomes one space, which keeps an entry on one line; other spaces stay, as in the last case.
    const struct {
        int code;
        QString text, line;
    } cases[] = {
        {10, "a\r\nb", "(14:30:15.123) [010] a b"},
        {0, "no prefix", "(14:30:15.123) no prefix"},
        {-1, "x\ny", "(14:30:15.123) x y"},
        {404, " rows", "(14:30:15.123) [404]  rows"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDataB::ErrorLogLine(t, c.code, c.text), c.line) << c.text.toStdString();

    auto d = StartDataB();
    d->WriteErrorLog(410, "Copy giri\r\nNo link");
    const QString file = d->ErrorLogFile(QDate::currentDate());
    EXPECT_TRUE(file.endsWith("KVLPostoERR_" + QDate::currentDate().toString("ddMMyyyy") + ".txt"));
    EXPECT_TRUE(readAll(file).contains("[410] Copy giri No link\n"));
}

TEST(HeatOptions, ThePitLaneStartIsNotThePosts) {
    // The pairs pin a bit mapping: bits 2 and 5 change places, bits 0, 1, 3 and 4 stay, bits 6 and
    // 7 are dropped. So 0x06 (bits 1 and 2) gives 0x22 (bits 1 and 5), and 0x5B loses only bit 6.
    const struct {
        int stored, decoded;
    } cases[] = {{0x06, 0x22}, {0x45, 0x21}, {0x20, 0x04}, {0x5B, 0x1B}, {0xC0, 0x00}};
    for (const auto& c : cases)
        EXPECT_EQ(TDataB::DecodeHeatOptions(c.stored), c.decoded) << c.stored;
}

TEST(PostDatabase, ASecondStartCreatesNothingAndKeepsTheRows) {
    QStringList notices;
    {
        // The inner block ends the first module before the second one opens the same database.
        TDataB d(TDataB::Ui{{}, [&](const QString& t) { notices << t; }});
        d.DataBCreate();
        ASSERT_TRUE(d.connected());
        kvl::Exec(d.database(), "INSERT INTO imposta (campo, valore) VALUES ('evnTitolo', 'Cup')");
        // The field name is found whatever its case; a missing one gives the default.
        EXPECT_EQ(d.GetSetting("EVNTITOLO", "none"), "Cup");
        EXPECT_EQ(d.GetSetting("missing", "none"), "none");
        // New rows are made to be sent, with a key of their own.
        kvl::Exec(d.database(), "INSERT INTO posto (idBatt) VALUES ('x')");
        EXPECT_EQ(kvl::Value(d.database(), "SELECT toSend FROM posto").toInt(), 1);
        // A GUID in braces: 32 hex digits, 4 hyphens and 2 braces. The INSERT names neither this
        // column nor toSend, so both come from the table itself.
        EXPECT_EQ(kvl::Value(d.database(), "SELECT length(idx) FROM posto").toInt(), 38);
    }
    EXPECT_EQ(notices, QStringList({"Database creation...", "Creation completed!"}));
    // Emptied so that the second start must stay silent to pass.
    notices.clear();
    TDataB d(TDataB::Ui{{}, [&](const QString& t) { notices << t; }});
    d.DataBCreate();
    ASSERT_TRUE(d.connected());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(kvl::Value(d.database(), "SELECT count(*) FROM posto").toInt(), 1);
    EXPECT_EQ(kvl::Value(d.database(), "SELECT count(*) FROM country").toInt() > 100, true);
}

TEST(PostDatabase, WithoutItsScriptTheStructureStaysAndTheLogSaysSo) {
    auto d = StartDataB();
    ASSERT_TRUE(QFile::remove(QDir(kvl::Paths::dataDir()).filePath("KVLPosto.sql")));
    // The upgrade needs the script just removed from the data directory, so it reports failure and
    // must leave the existing tables usable.
    EXPECT_FALSE(d->UpgradeDatabase());
    EXPECT_EQ(kvl::Value(d->database(), "SELECT count(*) FROM posto").toInt(), 0);
    EXPECT_TRUE(
        readAll(d->ErrorLogFile(QDate::currentDate())).contains("KVLPosto.sql is missing from"));
}

TEST_F(Intake, LapsValidityAndElapsedTime) {
    LoadHeat(*gara, 40);
    // With a minimum of 40 s, the passing at 101 comes 1 s after the first and is invalid. It is
    // stored with lap 2 but does not use it up: the one at 142 is lap 2 again. Elapsed time runs
    // from the first passing, hence 42 s and not 41.
    const struct {
        double at;
        int lap;
        bool invalid;
        qint64 elapsedUs;
    } cases[] = {{100, 1, false, 0}, {101, 2, true, 1000000}, {142, 2, false, 42000000}};
    for (const auto& c : cases) {
        const PassingResult r = at(4711, c.at);
        EXPECT_EQ(r.competitor, 12) << c.at;
        EXPECT_EQ(r.elapsedUs, c.elapsedUs) << c.at;
        EXPECT_EQ(r.valid, !c.invalid) << c.at;
    }
    const auto stored = rows(*dataB);
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i].giro, cases[i].lap);
        EXPECT_EQ(stored[i].invalid, cases[i].invalid);
        EXPECT_EQ(stored[i].prog, i + 1);
        EXPECT_EQ(stored[i].idNome, 12);
    }
    // His second transponder counts for him too.
    EXPECT_EQ(at(4712, 190).elapsedUs, 90000000);
    // Lap 3 after the two valid ones made with 4711.
    EXPECT_EQ(rows(*dataB).last().giro, 3);
}

TEST_F(Intake, PhotocellsWaitingUnknownAndClosed) {
    LoadHeat(*gara, 40);
    // The two results differ: -1 is a passing that does not count, 0 one that counts as a lap but
    // belongs to no competitor.
    EXPECT_EQ(at(1, 10).competitor, -1);
    EXPECT_EQ(at(2, 11).competitor, -1);
    // A transponder of nobody: laps by transponder, nothing to announce.
    EXPECT_EQ(at(9999, 20).competitor, 0);
    EXPECT_EQ(at(9999, 70).competitor, 0);
    gara->StopRace(); // waiting again
    EXPECT_EQ(at(5000, 80).competitor, -1);
    gara->CloseRace();
    EXPECT_EQ(at(5000, 90).competitor, -1);

    const auto r = rows(*dataB);
    // Six passings were handed in; the one after CloseRace left no row. The one after StopRace
    // did, as an invalid row with lap 0.
    ASSERT_EQ(r.size(), 5);
    EXPECT_TRUE(r[0].transp == 1 && r[0].giro == 0 && r[0].invalid && !r[0].manu &&
                r[0].idNome == 0);
    // The two photocells differ only in `manu`, which is set for transponder 2.
    EXPECT_TRUE(r[1].transp == 2 && r[1].giro == 0 && r[1].invalid && r[1].manu);
    EXPECT_TRUE(r[2].idNome == 0 && r[2].giro == 1 && !r[2].invalid);
    EXPECT_TRUE(r[3].idNome == 0 && r[3].giro == 2 && !r[3].invalid);
    EXPECT_TRUE(r[4].idNome == 13 && r[4].giro == 0 && r[4].invalid);
}

TEST_F(Intake, RaceNumberAndTheHeatBefore) {
    LoadHeat(*gara, 40, "{00000000-0000-0000-0000-00000000000A}");
    at(4711, 100);
    LoadHeat(*gara, 40);
    // 20 s after his last passing of the heat before: too soon, whichever heat.
    PassingResult r = at(4711, 120);
    // The minimum lap time looks across heats, while the lap number starts again at 1 in the new
    // heat.
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(rows(*dataB).last().giro, 1);
    // Typed in by race number: his id in the transponder field, transponder 0 in the row.
    r = at(12, 200, true);
    // 80 s after the last passing, so valid, and still lap 1 because the invalid one did not
    // count.
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.competitor, 12);
    const Row last = rows(*dataB).last();
    EXPECT_EQ(last.transp, 0);
    EXPECT_EQ(last.idNome, 12);
    EXPECT_EQ(last.giro, 1);
}

TEST_F(Intake, OnlyTheSameCompetitorOrTransponderIsThePreviousPassing) {
    LoadHeat(*gara, 40);
    // Passings follow 1 s apart under a 40 s minimum, so a wrong match with an earlier one would
    // turn them invalid. Matching by idNome alone would join 9999 and 8888, both 0; matching by
    // transponder alone would join the typed 13 and 12, both stored with 0.
    at(9999, 100);     // a transponder of nobody
    at(13, 101, true); // competitor 13 by race number (transponder 0)
    // Neither is the previous passing of another transponder of nobody, nor of another race
    // number, nor of a photocell.
    EXPECT_EQ(at(8888, 102).competitor, 0);
    EXPECT_TRUE(at(12, 103, true).valid);
    at(1, 104);
    EXPECT_EQ(at(1, 105).competitor, -1);
    const auto r = rows(*dataB);
    ASSERT_EQ(r.size(), 6);
    // Leaves out transponders 0 to 2, since photocell rows are invalid anyway; 9999 and 8888 must
    // be valid. Typed competitor 12 has transponder 0, so his row, r[3], is checked on its own
    // below.
    for (const Row& row : r)
        EXPECT_TRUE(row.transp <= 2 || !row.invalid) << row.transp;
    EXPECT_FALSE(r[3].invalid);
}

TEST_F(Intake, AFailedStoreIsLoggedAndShown) {
    LoadHeat(*gara, 40);
    // Makes the INSERT fail while the connection stays open.
    kvl::Exec(dataB->database(), "ALTER TABLE posto RENAME TO postoGone");
    const PassingResult r = at(4711, 100);
    EXPECT_EQ(r.competitor, -1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("4711"));
    EXPECT_TRUE(readAll(dataB->ErrorLogFile(QDate::currentDate())).contains("[010] "));
}

TEST_F(Intake, TheRawLogLine) {
    kvl::decoders::TDatiDecoder r = Passing(4711, 0);
    r.hour = 14;
    r.minute = 3;
    r.second = 7;
    r.milli = 45;
    r.hits = 9;
    r.strength = 120;
    r.progDeco = 77;
    // The time in brackets is the first argument; the time after the transponder is the decoder's
    // own, followed by hits/strength and its progressive number.
    EXPECT_EQ(TDM_gara::RxLogText(QTime(9, 8, 7, 6), r),
              "(09:08:07.006)     4711, 14:03:07.045,   9/120, 77\r\n");
    gara->LogRx(r);
    // Nothing is written until abLogRx is set.
    EXPECT_FALSE(QFile::exists(gara->RxLogFile(1, QDate::currentDate())));
    dataB->abLogRx = true;
    gara->LogRx(r);
    const QString file = gara->RxLogFile(1, QDate::currentDate());
    EXPECT_TRUE(file.endsWith("rx1_" + QDate::currentDate().toString("ddMMyyyy") + ".txt"));
    // The file holds one more line end than RxLogText returns, so entries are separated by an
    // empty line.
    EXPECT_TRUE(readAll(file).endsWith(", 77\r\n\r\n"));
}

TEST(ExchangeFiles, ThePassingsOutAndTheStationsBackupIn) {
    auto d = StartDataB();
    // Stored with no competitor although its transponder is 4711; the link that resolves it
    // arrives only with the station's backup.
    kvl::Exec(d->database(), "INSERT INTO posto (idBatt, idNome, transp) VALUES ('{H}', 0, 4711)");
    // Unknown to the station, so it must be gone after the import.
    kvl::Exec(d->database(), "INSERT INTO nomi (idx, nome) VALUES (99, 'gone')");
    d->Q_export();
    const QString folder = d->S_bkPath();
    EXPECT_TRUE(readAll(QDir(folder).filePath("posto.txt")).contains("4711"));

    // The station's backup "nomibatt", carried to the post's store.
    auto station = kvl::test::CreateRaceDatabase();
    kvl::Exec(station->database(), "INSERT INTO nomi (idx, nome, numGara) VALUES (12, 'Mario', "
                                   "'  12')");
    kvl::Exec(station->database(), "INSERT INTO linkTransp (idNome, transp) VALUES (12, 4711)");
    kvl::Exec(station->database(), "INSERT INTO batt (idBatt, descriz) VALUES ('{H}', 'Stage')");
    station->backupDatabase("posto", "nomibatt", "");
    const QString backup = "nomibatt" + kvl::BackupFileExtension();
    QFile::copy(QDir(station->localStores().folderOf(*station->localStores().find("posto")))
                    .filePath(backup),
                QDir(folder).filePath(backup));
    // Given a list, S_bkPath also fills it with the backups found in the folder, named without
    // their extension.
    QStringList backups;
    d->S_bkPath(&backups);
    EXPECT_EQ(backups, QStringList({"nomibatt"}));
    // The order matters: the station's tables must be in place before passings can be matched to
    // competitors through linkTransp.
    d->S_import();
    d->S_copia();
    d->S_aggIdNome();
    // Just "12" shows that the competitors were replaced, not merged: 99 is gone.
    EXPECT_EQ(kvl::Value(d->database(), "SELECT group_concat(idx) FROM nomi").toString(), "12");
    EXPECT_EQ(kvl::Value(d->database(), "SELECT descriz FROM batt").toString(), "Stage");
    // The passing stored with 0 now belongs to 12, by way of transponder 4711.
    EXPECT_EQ(kvl::Value(d->database(), "SELECT idNome FROM posto").toInt(), 12);
}
