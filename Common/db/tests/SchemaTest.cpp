/*
 * Checks the race database schema through its public functions: creation, upgrade and comparison
 * with the script Korvalin.sql in the data folder. The fixture supplies an up-to-date database
 * through db() and session, which also serves as the reference for the versions upgraded databases
 * must reach. Tests that need another starting state open a second LocalSession under its own
 * database name, fill it with raw SQL and then run CreateDatabase, UpgradeDatabase or
 * CompareWithScript on it. The results are read back through plain queries, and a comparison that
 * returns no statements is the sign that a database matches the script.
 */
#include "DbFixture.h"

#include "Common/db/DbError.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/db/SqlFunctions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

using namespace kvl;

namespace {

// Every table and column the programs read or write.
const QMap<QString, QStringList>& expectedTables() {
    // The map is static and handed out by reference, so the separate expectedTables().begin() and
    // expectedTables().end() calls in the loops below refer to one object. Returning it by value
    // would compare iterators of two different maps. A column added to the script has to be added
    // here as well to be covered.
    static const QMap<QString, QStringList> t{
        {"batt",
         {"idBatt",    "descriz", "idGruppo", "tipoG",     "tipoQ",   "valQ",       "vediQ",
          "campoQ",    "finale",  "nFinale",  "codFinale", "settore", "opzioni",    "tMinimo",
          "tWup",      "tMin",    "tMax",     "tDurata",   "gDurata", "tDurataDrv", "orario",
          "oraInizio", "oraFine", "nMedia",   "tpMerge",   "inUso",   "note",       "temp",
          "meteo",     "track",   "descQ"}},
        {"linkBatt", {"idBatt", "idNome", "nPilota", "tempoPrn", "idRisBatt"}},
        {"gara",
         {"idBatt", "idNome", "posiz",   "giri",     "tempo",    "meglio",   "nMeglio", "mediaO",
          "puntiO", "media",  "punti",   "gap",      "primo",    "flDSQ",    "flDNS",   "flDNQ",
          "flDNF",  "veloce", "nVeloce", "scarto1T", "scarto1I", "scarto2T", "scarto2I"}},
        {"giri",
         {"idx",   "prog", "idBatt",   "idNome",    "idPass",  "tipo",       "giro",   "tempo",
          "corrT", "usRx", "orario",   "transp",    "invalid", "invalidMan", "noTime", "manu",
          "nota",  "hits", "strength", "batLow",    "I1",      "I2",         "I3",     "I4",
          "V1",    "V2",   "posiz",    "idPilotaT", "hideFC",  "wup"}},
        {"passaggi",
         {"idx", "nDeco", "progDeco", "transp", "usRx", "orario", "tempo", "tick", "hits",
          "strength", "volt", "temp", "batLow"}},
        {"interm", {"idGiro", "idPass", "tipo", "tempo", "corrT", "transp"}},
        {"veloci", {"idPass", "idGiro", "tipo", "vel", "transp", "usRx"}},
        {"nomi",
         {"idx",     "nome",      "cognome",    "nick",    "citta",   "indirizzo", "telefono",
          "email",   "naz",       "natoil",     "natoa",   "numGara", "note",      "tag",
          "team",    "licenza",   "docnum",     "categ",   "mezzo",   "classe",    "gomme",
          "gruppo",  "club",      "user1",      "user2",   "user3",   "user4",     "flTeam",
          "display", "flNoTempi", "verificato", "escluso", "idTeam"}},
        {"linkTransp", {"idNome", "transp", "prog"}},
        {"transp", {"transp", "rapido", "descriz", "idx"}},
        {"gruppi", {"idGruppo", "gruppo", "ordine"}},
        {"linkMerge", {"idMerge", "idBatt", "prog"}},
        {"posto", {"idx",  "prog",    "idBatt", "idNome", "transp", "tipo",     "settore",
                   "giro", "usRx",    "corrT",  "orario", "hits",   "strength", "volt",
                   "temp", "invalid", "manu",   "toSend", "nota",   "batLow"}},
        {"ImportPosto", {"idx",  "prog",    "idBatt", "idNome", "transp", "tipo",     "settore",
                         "giro", "usRx",    "corrT",  "orario", "hits",   "strength", "volt",
                         "temp", "invalid", "manu",   "toSend", "nota",   "batLow"}},
        {"linkPosto", {"idPosto", "idGiro"}},
        {"imposta", {"campo", "valore", "valb"}},
        {"impostaPuntiT",
         {"idx", "descriz", "puntiDSQ", "puntiDNS", "puntiDNF", "puntiDNQ", "cresce"}},
        {"impostaPunti", {"idPunti", "posiz", "punti"}},
        {"impena", {"idx", "ordProg", "titolo", "testo", "tempo", "giri", "posiz", "tpAuto"}},
        {"nomiImg", {"idNome", "immagine"}},
        {"nomiDoc", {"idnome", "nProg", "dataora", "doc"}},
        {"country", {"iso3", "country", "flag16", "flag24"}},
        {"piste", {"idx", "nome", "disegno"}},
        {"pisteXY", {"idPista", "prog", "posX", "posY"}},
    };
    return t;
}

QStringList columns(const QSqlDatabase& db, const QString& table) {
    QStringList out;
    QSqlQuery q = Exec(db, "PRAGMA table_info(" + QuoteIdentifier(table) + ")");
    // In a table_info row, field 0 is the column's position and field 1 its name.
    while (q.next())
        out.append(q.value(1).toString());
    return out;
}

} // namespace

using SchemaTest = DbFixture;

// A missing table ends the test at once, while missing columns are collected, so one run names all
// the gaps of the tables it reaches.
TEST_F(SchemaTest, CreationMakesEveryTableColumnAndStore) {
    for (auto it = expectedTables().begin(); it != expectedTables().end(); ++it) {
        QString stored;
        ASSERT_TRUE(IsUserTable(db(), it.key(), &stored)) << it.key().toStdString();
        // The lookup hands back the name as the database spells it, and this comparison respects
        // letter case: a table stored as linkbatt would fail against linkBatt.
        EXPECT_EQ(stored, it.key());
        const QStringList have = columns(db(), it.key());
        for (const QString& c : it.value())
            EXPECT_TRUE(have.contains(c)) << it.key().toStdString() << "." << c.toStdString();
    }
    EXPECT_GT(Value(db(), "SELECT count(*) FROM country").toInt(), 200);
    EXPECT_EQ(Value(db(), "SELECT country FROM country WHERE iso3 = 'ITA'").toString(), "Italy");
    // 1.09 is the version below which the upgrade migrates the data of nomi, so a fresh database
    // must start at or above it or its first upgrade would migrate it needlessly.
    EXPECT_GE(TableVersion(db(), "nomi"), 1.09);
    for (const char* s : {"posto", "bk", "bkauto", "fileIO"})
        EXPECT_TRUE(session->stores().find(s).has_value()) << s;
    EXPECT_TRUE(QDir(session->configFolder() + "/fileIO").exists());
    // Up to date: nothing to change, and a second creation leaves everything alone.
    EXPECT_TRUE(
        CompareWithScript(db(), ReadScriptFile(Paths::dataDir() + "/Korvalin.sql")).isEmpty());
    // The flag tells a caller whether this call made the database; here the fixture's database
    // already exists.
    EXPECT_FALSE(CreateDatabase(*session, Paths::dataDir()).created);
}

// The width in an IHDR chunk; 0 for what is no PNG.
int pngWidth(const QByteArray& png) {
    // A PNG starts with an 8-byte signature, then the IHDR chunk with 4 bytes of length and 4 of
    // type. The width is therefore at bytes 16 to 19 and the height at 20 to 23, which is why
    // fewer than 24 bytes cannot hold a whole size.
    if (!png.startsWith("\x89PNG\r\n\x1a\n") || png.size() < 24)
        return 0;
    // The width is stored with its highest byte first: 0, 0, 0, 24 gives 24. The casts matter
    // because char may be signed, and a byte of 0x80 or more would otherwise turn negative and
    // spoil the upper bits.
    return (quint8(png[16]) << 24) | (quint8(png[17]) << 16) | (quint8(png[18]) << 8) |
           quint8(png[19]);
}

TEST_F(SchemaTest, CountriesCarryTheirFlagsFromCreationAndUpgrade) {
    // Queries the database anew at each call, so the same lambda shows the state before and after
    // the upgrade below. A column name cannot be bound as a value, hence the text substitution.
    const auto flag = [&](const char* column) {
        return Value(db(), QStringLiteral("SELECT %1 FROM country WHERE iso3 = 'ITA'")
                               .arg(QLatin1String(column)))
            .toByteArray();
    };
    EXPECT_EQ(pngWidth(flag("flag16")), 16);
    EXPECT_EQ(pngWidth(flag("flag24")), 24);
    // Every stored flag is a picture; a country without one keeps NULL.
    QSqlQuery q = Exec(db(), "SELECT iso3, flag16, flag24 FROM country");
    // Counts the rows that carry a picture. Without it the loop would also pass on a table where
    // both flags are NULL in every row.
    int withFlag = 0;
    while (q.next()) {
        // The two sizes go together: a country without the small flag must lack the large one too.
        if (q.value(1).isNull()) {
            EXPECT_TRUE(q.value(2).isNull()) << q.value(0).toString().toStdString();
            continue;
        }
        ++withFlag;
        EXPECT_EQ(pngWidth(q.value(1).toByteArray()), 16) << q.value(0).toString().toStdString();
    }
    EXPECT_GT(withFlag, 200);

    // Emptying one row imitates a database whose country table has no flags yet. The schema itself
    // still matches the script, so the upgrade has to notice the missing data and not only
    // differences in structure.
    Exec(db(), "UPDATE country SET flag16 = NULL, flag24 = NULL WHERE iso3 = 'ITA'");
    ASSERT_EQ(UpgradeDatabase(db(), Paths::dataDir()), 1);
    EXPECT_EQ(pngWidth(flag("flag16")), 16);
}

TEST_F(SchemaTest, KeysAndDefaultsTheProgramsRelyOn) {
    // Settings keys ignore letter case and keep their first spelling.
    Exec(db(), "INSERT INTO imposta (campo, valore) VALUES ('percBest', '12')");
    // The key was stored as percBest, so finding it as PERCBEST shows that the column compares
    // without case. The same comparison governs uniqueness, which makes the insert of PercBest
    // below a duplicate.
    EXPECT_EQ(Value(db(), "SELECT valore FROM imposta WHERE campo = 'PERCBEST'").toString(), "12");
    EXPECT_THROW(Exec(db(), "INSERT INTO imposta (campo, valore) VALUES ('PercBest', '1')"),
                 DbError);

    // Inserted passings and laps get their clock time.
    Exec(db(), "INSERT INTO passaggi (idx, transp, usRx) VALUES (CURRENT_GUID(), 5, 1000)");
    // The insert above leaves orario out, so the value comes from the database. The pattern
    // demands a T between date and time and exactly three digits of milliseconds; with such a
    // fixed width, text order is also time order.
    const QString orario = Value(db(), "SELECT orario FROM passaggi").toString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                    .match(orario)
                    .hasMatch())
        << orario.toStdString();
    Exec(db(), "INSERT INTO giri (idx, prog, idBatt) VALUES (CURRENT_GUID(), 1, '{B}')");
    // The row names neither column, so both values are defaults. If either were NULL, the
    // expression would give NULL or 0, and toInt() would return 0 in both cases, so a missing
    // default fails too.
    EXPECT_EQ(Value(db(), "SELECT invalid = FALSE AND corrT = 0 FROM giri").toInt(), 1);
    // WHERE 0 yields no row from interm, so the single result is the literal of the second half.
    // The first half still has to compile, which requires the column idGiro to exist.
    EXPECT_EQ(Value(db(), "SELECT idGiro FROM interm WHERE 0 UNION ALL SELECT '" + ZeroGuid() + "'")
                  .toString(),
              ZeroGuid());
}

TEST_F(SchemaTest, MissingScriptIsReportedNotSkipped) {
    LocalSession::Options o;
    o.databaseName = "Other";
    LocalSession other(o);
    // The folder is created but holds no script, so the failure comes from the missing file and
    // not from a missing folder.
    const QString empty = Paths::dataDir() + "/empty";
    QDir().mkpath(empty);
    EXPECT_THROW(CreateDatabase(other, empty), DbError);
    // The failed creation must not leave a half-made database behind, which a later start would
    // take for an existing one.
    EXPECT_FALSE(DatabaseExists(other.database()));
}

TEST_F(SchemaTest, AFileOfAnotherProgramIsRefusedAndLeftAsItIs) {
    LocalSession::Options o;
    o.databaseName = "Foreign";
    LocalSession foreign(o);
    const QSqlDatabase d = foreign.database();
    // The tables deliberately bear names of the race database but have other columns, so matching
    // table names alone must not be enough for a file to be accepted.
    ExecStatements(d, {"CREATE TABLE nomi (a INTEGER, b TEXT)", "INSERT INTO nomi VALUES (1, 'x')",
                       "CREATE TABLE giri (x)"});
    // Both entry points run against the same file and must refuse it in the same way. The checks
    // after the loop then prove that neither of them altered it.
    for (const auto& step : std::initializer_list<std::function<void()>>{
             [&] { CreateDatabase(foreign, Paths::dataDir()); },
             [&] { UpgradeDatabase(d, Paths::dataDir()); }}) {
        try {
            step();
            // Reached only when the step returns without throwing. The macro records the failure
            // and lets the loop go on to the other step.
            ADD_FAILURE() << "a file of another program was taken";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::BadInput);
            EXPECT_TRUE(e.message().contains("not a race database")) << e.message().toStdString();
        }
    }
    // The comparison depends on order: nomi was created before giri, and the list is expected in
    // that order, not alphabetically.
    EXPECT_EQ(UserTables(d), QStringList({"nomi", "giri"}));
    EXPECT_EQ(columns(d, "nomi"), QStringList({"a", "b"}));
    EXPECT_EQ(Value(d, "SELECT b FROM nomi").toString(), "x");
}

TEST_F(SchemaTest, OldDatabaseUpgradesAndKeepsItsData) {
    // A database of an older version: no table linkMerge, nomi without several columns,
    // impostaPunti keyed by short ids, race numbers not aligned, giri with a column since dropped.
    LocalSession::Options o;
    o.databaseName = "Old";
    LocalSession old(o);
    const QSqlDatabase d = old.database();
    // Each statement prepares one check below: version 1.05 makes the migration run, '7' and ' 12
    // ' are race numbers to align, the deleted third row leaves the identity counter ahead of the
    // data, vecchio is a column to drop, and the short id '1' has two point rows that must follow
    // it to its new id.
    ExecStatements(
        d, {
               // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long statements span lines
               "CREATE TABLE kvl_tables (name VARCHAR(128) NOT NULL COLLATE NOCASE PRIMARY KEY, "
               "version REAL NOT NULL)",
               "INSERT INTO kvl_tables VALUES ('nomi', 1.05)",
               "CREATE TABLE nomi (idx INTEGER PRIMARY KEY AUTOINCREMENT, nome VARCHAR(50), "
               "cognome VARCHAR(50), "
               "numGara VARCHAR(10))",
               "INSERT INTO nomi (nome, cognome, numGara) VALUES ('Ada', 'Neri', '7'), ('Bo', "
               "'Rossi', ' 12  '), "
               "('Cy', 'Verdi', '12345')",
               "DELETE FROM nomi WHERE idx = 3", // identity stays at 3
               "CREATE TABLE giri (idx VARCHAR(38) NOT NULL PRIMARY KEY, prog INTEGER, idBatt "
               "VARCHAR(38), "
               "tempo REAL, vecchio INTEGER)",
               "INSERT INTO giri VALUES ('{G1}', 1, '{B1}', 0.001, 9)",
               "CREATE TABLE impostaPuntiT (idx VARCHAR(38) NOT NULL PRIMARY KEY, descriz "
               "VARCHAR(100))",
               "CREATE TABLE impostaPunti (idPunti VARCHAR(38) NOT NULL, posiz INTEGER NOT NULL "
               "DEFAULT 0, punti REAL)",
               "INSERT INTO impostaPuntiT VALUES ('1', 'F1'), ('" + NewGuid() + "', 'Kart')",
               "INSERT INTO impostaPunti VALUES ('1', 1, 25), ('1', 2, 18)",
           });
    ASSERT_EQ(UpgradeDatabase(d, Paths::dataDir()), 1);

    for (auto it = expectedTables().begin(); it != expectedTables().end(); ++it) {
        const QStringList have = columns(d, it.key());
        for (const QString& c : it.value())
            EXPECT_TRUE(have.contains(c)) << it.key().toStdString() << "." << c.toStdString();
    }
    // Dropping a column must not cost the row its other values, so tempo of the same lap is read
    // next.
    EXPECT_FALSE(columns(d, "giri").contains("vecchio"));
    EXPECT_EQ(Value(d, "SELECT tempo FROM giri WHERE idx = '{G1}'").toDouble(), 0.001);
    EXPECT_EQ(Value(d, "SELECT invalid FROM giri WHERE idx = '{G1}'").toInt(),
              0); // default of the new column
    // The fixture's fresh database gives the target version, so this check needs no change when
    // the script moves to a higher one.
    EXPECT_EQ(TableVersion(d, "nomi"), TableVersion(db(), "nomi"));
    EXPECT_TRUE(CompareWithScript(d, ReadScriptFile(Paths::dataDir() + "/Korvalin.sql")).isEmpty());

    // Migration below 1.09.
    QSqlQuery q = Exec(d, "SELECT numGara FROM nomi ORDER BY idx");
    QStringList numbers;
    while (q.next())
        numbers.append(q.value(0).toString());
    // Numbers are trimmed and then padded on the left to four characters: '7' becomes three spaces
    // and 7, and ' 12  ' becomes two spaces and 12. As text, they then sort in numeric order.
    EXPECT_EQ(numbers, QStringList({"   7", "  12"}));
    // The row is found by its description because its id changes from '1' to a new guid. Both rows
    // of impostaPunti must carry that same guid, or the points would lose their table.
    const QString newId = Value(d, "SELECT idx FROM impostaPuntiT WHERE descriz = 'F1'").toString();
    EXPECT_TRUE(IsGuid(newId));
    EXPECT_EQ(
        Value(d, "SELECT count(*) FROM impostaPunti WHERE idPunti = :i", {{"i", newId}}).toInt(),
        2);
    // The identity kept its place through the rebuild of nomi.
    Exec(d, "INSERT INTO nomi (cognome) VALUES ('Zeta')");
    // Ids 1 to 3 were given out and 3 was deleted, so the next one must be 4. Had the rebuild lost
    // the counter, SQLite would continue from the highest remaining id and hand out 3 again.
    EXPECT_EQ(LastIdentity(d), 4);

    // A second upgrade finds nothing to do and migrates nothing again.
    const QString before = Value(d, "SELECT group_concat(idx) FROM impostaPuntiT").toString();
    // If the ids were migrated a second time, new guids would appear and the joined list would
    // differ from the one taken before.
    UpgradeDatabase(d, Paths::dataDir());
    EXPECT_EQ(Value(d, "SELECT group_concat(idx) FROM impostaPuntiT").toString(), before);
}

TEST_F(SchemaTest, ComparisonGivesOrderedStatementsForEachKindOfDifference) {
    LocalSession::Options o;
    o.databaseName = "Cmp";
    LocalSession s(o);
    const QSqlDatabase d = s.database();
    // Against the script below, table a lacks column z, a_x covers fewer columns, and a_gone has
    // no counterpart. The semicolons inside 'p;q' and 'a;b' are data and must not be taken for the
    // end of a statement.
    ExecStatements(d, {"CREATE TABLE a (x INTEGER, y TEXT)", "CREATE INDEX a_x ON a (x)",
                       "CREATE INDEX a_gone ON a (y)", "INSERT INTO a VALUES (1, 'p;q')"});
    const QString script = "CREATE TABLE a (x INTEGER, y TEXT, z INTEGER DEFAULT 3);\n"
                           "CREATE INDEX a_x ON a (x, y);\n"
                           "CREATE TABLE b (k VARCHAR(38) PRIMARY KEY, v TEXT DEFAULT 'a;b');\n"
                           "CREATE VIEW vb AS SELECT k FROM b;\n";
    const QStringList st = CompareWithScript(d, script);
    // An assertion that ends the test, because the checks below index the list directly.
    ASSERT_EQ(st.size(), 6) << st.join("\n").toStdString();
    // The order makes the list runnable from top to bottom: columns and tables come first, since
    // indexes and views may refer to them, and the old a_x is dropped before an index of the same
    // name is created.
    EXPECT_EQ(st[0], "ALTER TABLE \"a\" ADD COLUMN z INTEGER DEFAULT 3");
    EXPECT_TRUE(st[1].startsWith("CREATE TABLE b"));
    EXPECT_EQ(st[2], "DROP INDEX IF EXISTS \"a_x\"");
    EXPECT_EQ(st[3], "DROP INDEX IF EXISTS \"a_gone\"");
    EXPECT_EQ(st[4], "CREATE INDEX a_x ON a (x, y)");
    EXPECT_TRUE(st[5].startsWith("CREATE VIEW vb"));
    // Running the statements and comparing again shows that they close the gap completely, not
    // merely that their text looks right.
    ExecStatements(d, st);
    EXPECT_TRUE(CompareWithScript(d, script).isEmpty());
    // The row existed before column z did, so it takes the default: 'p;q' joined with 3 reads
    // p;q3.
    EXPECT_EQ(Value(d, "SELECT y || z FROM a").toString(), "p;q3");
}

TEST_F(SchemaTest, RebuildFillsNullsOfColumnsThatBecameNotNull) {
    // Older tables let these columns be NULL; the script now wants them NOT NULL with a default.
    LocalSession::Options o;
    o.databaseName = "Nulls";
    LocalSession old(o);
    const QSqlDatabase d = old.database();
    // SQLite lets a VARCHAR primary key without NOT NULL hold NULL, even in several rows, so old
    // data such as the two NULL ids here is possible. Copying these rows unchanged into a NOT NULL
    // column would fail.
    ExecStatements(d, {
                          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): as above
                          "CREATE TABLE kvl_tables (name VARCHAR(128) NOT NULL COLLATE NOCASE "
                          "PRIMARY KEY, version REAL NOT NULL)",
                          "INSERT INTO kvl_tables VALUES ('nomi', 1.05)",
                          "CREATE TABLE giri (idx VARCHAR(38) PRIMARY KEY, prog INTEGER, "
                          "idBatt VARCHAR(38), tempo REAL)",
                          "INSERT INTO giri VALUES ('{G1}', NULL, '{B1}', 0.001)",
                          "CREATE TABLE impostaPuntiT (idx VARCHAR(38) PRIMARY KEY, descriz "
                          "VARCHAR(100))",
                          "INSERT INTO impostaPuntiT VALUES (NULL, 'F1'), (NULL, 'F2')",
                          "CREATE TABLE interm (idGiro VARCHAR(38), tipo INTEGER)",
                          "INSERT INTO interm VALUES (NULL, 2)",
                      });
    ASSERT_EQ(UpgradeDatabase(d, Paths::dataDir()), 1);
    // Read as text on purpose: a NULL left in place would give an empty string here, whereas
    // toInt() would turn it into the expected 0.
    EXPECT_EQ(Value(d, "SELECT prog FROM giri WHERE idx = '{G1}'").toString(), "0");
    EXPECT_EQ(Value(d, "SELECT tempo FROM giri WHERE idx = '{G1}'").toDouble(), 0.001);
    EXPECT_TRUE(IsGuid(Value(d, "SELECT idx FROM impostaPuntiT WHERE descriz = 'F1'").toString()));
    // Each row needs a guid of its own; one common filler value would collide in the primary key.
    EXPECT_EQ(Value(d, "SELECT count(DISTINCT idx) FROM impostaPuntiT").toInt(), 2);
    // Unlike the key above, idGiro is filled with the fixed zero guid.
    EXPECT_EQ(Value(d, "SELECT idGiro FROM interm WHERE tipo = 2").toString(), ZeroGuid());
}

TEST_F(SchemaTest, FailedMigrationIsNotLostAtTheNextUpgrade) {
    // A database of version 1.05 whose migration fails once (a guard refuses to touch nomi):
    // the upgrade must not record the new version without the migration, or the next start
    // would never migrate it.
    LocalSession::Options o;
    o.databaseName = "Guarded";
    LocalSession old(o);
    const QSqlDatabase d = old.database();
    ExecStatements(d, {"CREATE TABLE kvl_tables (name VARCHAR(128) NOT NULL COLLATE NOCASE "
                       "PRIMARY KEY, version REAL NOT NULL)",
                       "INSERT INTO kvl_tables VALUES ('nomi', 1.05)"});
    // Running the whole script gives the current structure, so the only differences are the ones
    // made on purpose below. The version is set back afterwards, so that whatever the script
    // records cannot hide the pending migration.
    ExecSqlText(d, ReadScriptFile(Paths::dataDir() + "/Korvalin.sql"));
    Exec(d, "UPDATE kvl_tables SET version = 1.05");
    // Gives the upgrade a table to create besides the data to migrate, so the failure happens in
    // an upgrade with both kinds of work.
    Exec(d, "DROP TABLE linkMerge");
    // A BEFORE UPDATE trigger in SQLite fires once per updated row, so the guard needs a row to
    // act on. The number '7' is not aligned yet, which makes the migration update it.
    Exec(d, "INSERT INTO nomi (cognome, numGara) VALUES ('Neri', '7')");
    Exec(d, "CREATE TRIGGER kvl_guard BEFORE UPDATE ON nomi BEGIN SELECT RAISE(ABORT, 'held'); "
            "END");
    EXPECT_THROW(UpgradeDatabase(d, Paths::dataDir()), DbError);
    // The old version has to survive the failure, because it is what makes the next upgrade
    // migrate again.
    EXPECT_EQ(TableVersion(d, "nomi"), 1.05);

    Exec(d, "DROP TRIGGER kvl_guard");
    // With the guard gone, the same call must finish everything: align the number, have linkMerge
    // in place and only then show the current version.
    UpgradeDatabase(d, Paths::dataDir());
    EXPECT_EQ(Value(d, "SELECT numGara FROM nomi").toString(), "   7");
    EXPECT_TRUE(IsUserTable(d, "linkMerge"));
    EXPECT_EQ(TableVersion(d, "nomi"), TableVersion(db(), "nomi"));
}
