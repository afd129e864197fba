// The competitor import without widgets: the conversions of the cell texts, the remembered
// mapping, the rows written into a real race database and the reset before an import.

#include "Manager/data/NomiImport.h"
#include "Manager/data/EventReset.h"
#include "Manager/data/NomiImportGrid.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"

#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/db/Store.h"
#include "Common/settings/Registry.h"
#include "Common/sheet/tests/SheetFixtures.h"
#include "Common/util/SingleInstance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kvlmanager;

namespace {

// Checks the competitor import and the reset that can precede it, against a started data module.
// SetUp starts the module and builds the mapping, a list of column labels that the tests index by
// ImportField. The tests call the conversions directly, or hand ImportRows a list of labels and
// rows of cell texts and read the tables back as short strings. ImportReset builds on the same
// fixture and adds race data and a backup file to clear. Several expectations count on an empty
// nomi table whose first idx is 1.
class NomiImport : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        mapping = ImportMappingList(dataB->settings());
    }
    void TearDown() override { dataB.reset(); }

    QSqlDatabase db() { return dataB->database(); }
    void exec(const QString& sql) { kvl::Exec(db(), sql); }
    int count(const QString& sql) { return kvl::Value(db(), sql).toInt(); }
    // Every competitor as "cognome|nome|numGara|natoil|naz|transponders", in idx order.
    QStringList competitors() {
        QStringList out;
        QSqlQuery q = kvl::Exec(db(), "SELECT idx, COALESCE(cognome, ''), COALESCE(nome, ''), "
                                      "COALESCE(numGara, ''), COALESCE(natoil, ''), "
                                      "COALESCE(naz, '') FROM nomi ORDER BY idx");
        // Five bars separate six parts, and several transponders would be joined by commas in the
        // last. Rossi with nothing but transponder 4711 in prog 1 gives "Rossi|||||4711/1".
        while (q.next())
            out << QStringList{q.value(1).toString(),
                               q.value(2).toString(),
                               q.value(3).toString(),
                               q.value(4).toString(),
                               q.value(5).toString(),
                               test::Transponders(db(), q.value(0).toInt()).join(',')}
                       .join('|');
        return out;
    }
    QString label(ImportField f) const { return mapping[f]; }

    // Declared before dataB so that it is destroyed after it: the module's error presenter keeps a
    // pointer to this list.
    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    QStringList mapping;
};

// A combined text is split at its last word: "de luca mario" gives surname "De Luca" and first
// name "Mario", while with the first name in front the last word is the surname. A single word
// goes to the leading part. The third word "luisa" and the single letter "x" are expected back
// without a capital.
TEST_F(NomiImport, NamesAreSplitAndCapitalisedByTheirColumns) {
    struct Case {
        ImportField field;
        const char* text;
        const char* cognome;
        const char* nome;
    } cases[] = {
        {ifCognomeNome, "de luca mario", "De Luca", "Mario"},
        {ifCognomeNome, "  ROSSI ", "Rossi", ""},
        {ifNomeCognome, "anna maria luisa bianchi", "Bianchi", "Anna Maria luisa"},
        {ifNomeCognome, "Anna", "", "Anna"},
        {ifCognome, "x", "x", ""},
        {ifNome, "GIANNI  ", "", "Gianni"},
    };
    for (const Case& c : cases) {
        ImportColumns columns;
        // -1 means that no column carries the field. Column 0 is a valid index, so an array of
        // zeros would map every field to the first column.
        columns.fill(-1);
        columns[c.field] = 0;
        const ImportName name = ConvertNames(columns, {c.text});
        EXPECT_EQ(name.cognome, c.cognome) << c.text;
        EXPECT_EQ(name.nome, c.nome) << c.text;
    }
    // A surname column wins over the surname of a combined one; the first name still comes
    // from it.
    ImportColumns both;
    both.fill(-1);
    both[ifCognome] = 0;
    both[ifCognomeNome] = 1;
    const ImportName name = ConvertNames(both, {"verdi", "rossi mario"});
    EXPECT_EQ(name.cognome, "Verdi");
    EXPECT_EQ(name.nome, "");
}

TEST_F(NomiImport, RaceNumbersDatesAndCountries) {
    // A dash becomes a blank, and plain digits are trimmed and right-aligned to four places. "-1"
    // gives the two characters " 1", so it is not padded as a number afterwards.
    const QList<QPair<QString, QString>> numbers = {
        {"7", "   7"}, {" 12 ", "  12"}, {"A-1.", "A 1."}, {"-1", " 1"}, {"B 7", "B 7"}};
    for (const auto& [typed, stored] : numbers)
        EXPECT_EQ(ConvertNumGara(typed), stored) << typed.toStdString();

    // Today is fixed because it decides the century of a two-digit year. 18/12/26 is today itself
    // and stays in 2026; 19/12/26 would lie one day ahead and becomes 1926. The day comes first,
    // and a year-first text or a day that does not exist gives an invalid QDate.
    const QDate today(2026, 12, 18);
    const QList<QPair<QString, QDate>> dates = {
        {"01/02/1990", QDate(1990, 2, 1)}, {"01.02.1990", QDate(1990, 2, 1)},
        {"01-02-1990", QDate(1990, 2, 1)}, {"1990-02-01", QDate()},
        {"01/02/90", QDate(1990, 2, 1)},   {"1/2/20", QDate(2020, 2, 1)},
        {"31/02/1990", QDate()},           {"born 1990", QDate()},
        {"18/12/26", QDate(2026, 12, 18)}, {"19/12/26", QDate(1926, 12, 19)},
    };
    for (const auto& [typed, date] : dates)
        EXPECT_EQ(ConvertBirthDate(typed, today), date) << typed.toStdString();

    const CountryList countries = LoadCountries(db());
    EXPECT_EQ(ConvertCountry(countries, " italy "), "ITA");
    EXPECT_EQ(ConvertCountry(countries, "ITALY"), "ITA");
    // "ita" begins only Italy; "united" several: the first by code.
    EXPECT_EQ(ConvertCountry(countries, "ita"), "ITA");
    EXPECT_EQ(ConvertCountry(countries, "united"), "ARE");
    EXPECT_EQ(ConvertCountry(countries, "XYZ"), "XYZ");
    EXPECT_EQ(ConvertCountry(countries, ""), "");
}

TEST_F(NomiImport, TransponderByShortCodeOrNumber) {
    // K7 becomes the short code of 4711, so the first row links 4711. The cells "0", "abc" and ""
    // cost their rows the transponder but not the competitor, hence five added.
    exec("INSERT INTO transp (transp, rapido) VALUES (4711, 'K7')");
    const QList<QStringList> rows = {
        {"Rossi", "K7"}, {"Bianchi", "0"}, {"Verdi", "abc"}, {"Neri", " 1234 "}, {"Gialli", ""}};
    const NomiImportResult r = ImportRows(db(), {label(ifCognome), label(ifTransp)}, rows, mapping);
    EXPECT_EQ(r.added, 5);
    EXPECT_EQ(competitors(), QStringList({"Rossi|||||4711/1", "Bianchi|||||", "Verdi|||||",
                                          "Neri|||||1234/1", "Gialli|||||"}));
}

TEST_F(NomiImport, ImportAppendsEveryNamedRowWithItsFields) {
    // Seventeen columns reach past the fifteen whose mapping is remembered; the import itself must
    // still use the team column at index 16.
    QStringList choices(17);
    choices[0] = label(ifNomeCognome);
    choices[1] = label(ifNGara).toUpper(); // labels are compared in lower case
    choices[2] = label(ifNatoil);
    choices[3] = label(ifNaz);
    choices[4] = label(ifNick);
    choices[5] = dataB->settings().userCaption2;
    choices[6] = label(ifEmail);
    choices[16] = label(ifTeam);
    QStringList first = {"mario rossi", "7", "01/02/90", "italy", "SUPERMARIO", "u2", " a@b.c "};
    first.resize(17);
    first[16] = "Red";
    // Two of the four rows have a name, so two are added: the second has a race number beside an
    // empty name cell, the third just blanks. "anna" has one cell for seventeen columns, and the
    // cells it lacks count as empty.
    const QList<QStringList> rows = {first, {"", "9"}, {"  "}, {"anna"}};
    QList<int> progress;
    const NomiImportResult r = ImportRows(
        db(), choices, rows, mapping, [&](int p) { progress << p; }, QDate(2026, 12, 18));
    EXPECT_EQ(r.added, 2);
    EXPECT_TRUE(r.failures.isEmpty());
    EXPECT_EQ(competitors(), QStringList({"Rossi|Mario|   7|1990-02-01|ITA|", "|Anna||||"}));
    QSqlQuery q =
        kvl::Exec(db(), "SELECT nick, user2, email, team, flTeam FROM nomi WHERE idx = 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "supermario");
    EXPECT_EQ(q.value(1).toString(), "u2");
    EXPECT_EQ(q.value(2).toString(), "a@b.c");
    EXPECT_EQ(q.value(3).toString(), "Red");
    EXPECT_FALSE(q.value(4).toBool());
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.last(), 100);

    // No existing competitor is looked at: the same rows again add them again.
    EXPECT_EQ(ImportRows(db(), choices, rows, mapping).added, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 4);

    // Rows without a name are no competitors; nothing mapped to a name is no import.
    EXPECT_EQ(ImportRows(db(), choices, {{""}, {" ", "3"}}, mapping).added, 0);
    // -1 sets an import that could not start apart from one that ran and found nobody, which gives
    // 0.
    EXPECT_EQ(ImportRows(db(), {label(ifNGara)}, rows, mapping).added, -1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 4);
}

TEST_F(NomiImport, AFailingRowKeepsNeitherCompetitorNorTransponderAndTheOthersGoOn) {
    // The trigger refuses one link row while nomi would accept Bianchi. He must therefore be
    // undone together with his transponder, and Verdi after him must still be imported.
    exec("CREATE TRIGGER refuse13 BEFORE INSERT ON linkTransp WHEN NEW.transp = 13 "
         "BEGIN SELECT RAISE(ABORT, 'transponder 13 refused'); END");
    const NomiImportResult r =
        ImportRows(db(), {label(ifCognome), label(ifTransp)},
                   {{"Rossi", "11"}, {"Bianchi", "13"}, {"Verdi", "15"}}, mapping);
    EXPECT_EQ(r.added, 2);
    ASSERT_EQ(r.failures.size(), 1);
    // Failures count rows from 1: Bianchi, at index 1 of the list, is reported as row 2.
    EXPECT_EQ(r.failures[0].row, 2);
    EXPECT_EQ(r.failures[0].name, "Bianchi");
    EXPECT_TRUE(r.failures[0].error.contains("transponder 13 refused"));
    EXPECT_EQ(competitors(), QStringList({"Rossi|||||11/1", "Verdi|||||15/1"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM linkTransp"), 2);
}

TEST_F(NomiImport, ColumnsAreFoundByLabelTheRightMostWinning) {
    QStringList choices = {label(ifCognome), "", label(ifTransp).toLower(), label(ifCognome),
                           "Unknown"};
    const ImportColumns c = FindImportColumns(choices, mapping);
    EXPECT_EQ(c[ifCognome], 3);
    EXPECT_EQ(c[ifTransp], 2);
    EXPECT_EQ(c[ifNome], -1);
    EXPECT_EQ(c[ifNone], -1);
    EXPECT_TRUE(HasNameColumn(c));
    EXPECT_FALSE(HasNameColumn(FindImportColumns({"", label(ifNGara)}, mapping)));
    // A mapping saved in another language is not recognised.
    EXPECT_FALSE(HasNameColumn(FindImportColumns({"Cognome", "Nome"}, mapping)));
}

TEST_F(NomiImport, TheMappingIsRememberedForTheFirstFifteenColumns) {
    const QString key = ImportMappingKey(*dataB);
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << (i % 3 == 1 ? QString() : mapping[1 + i % 28]);
    {
        // The block ends this object before a second one opens the same key, so the later reading
        // depends on what was stored.
        kvl::Registry reg(key);
        reg.writeString("stale", "x");
        EXPECT_TRUE(WriteColumnChoices(reg, twenty));
        // The values are shifted by one: col1 holds twenty[0], and col2 is a dash because
        // twenty[1] is unmapped. col0 stands for no choice and holds a dash as well. The fifteenth
        // choice is in col15, so col16 must not exist.
        EXPECT_EQ(reg.readString("col0"), "-");
        EXPECT_EQ(reg.readString("col2"), "-");
        EXPECT_FALSE(reg.valueExists("stale"));
        EXPECT_FALSE(reg.valueExists("col16"));
    }
    // Read back by a new program run: the first 15, the unmapped ones empty.
    kvl::Registry reread(key);
    EXPECT_EQ(ReadColumnChoices(reread), twenty.mid(0, 15));

    // All empty writes nothing; the last mapping stays.
    EXPECT_FALSE(WriteColumnChoices(reread, {"", "-", ""}));
    EXPECT_EQ(ReadColumnChoices(reread).size(), 15);

    // Reading stops at the first missing or empty value.
    reread.deleteValue("col4");
    // With col4 gone, col1 to col3 are still read and give the first three choices. Reading begins
    // at col0, so without it the result is empty although col1 to col3 remain.
    EXPECT_EQ(ReadColumnChoices(reread), twenty.mid(0, 3));
    reread.deleteValue("col0");
    EXPECT_TRUE(ReadColumnChoices(reread).isEmpty());
}

TEST_F(NomiImport, TheGridKeepsTheMappingRowAndNumbersItsRows) {
    NomiImportGrid grid;
    // Grid row 0 is the mapping and grid column 0 the row number, so a data cell sits one row and
    // one column further on than in the list. Five lines of two columns give six rows and three
    // columns.
    grid.SetRows({{"title"}, {"a"}, {"b"}, {"c"}, {"total"}}, 2);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_TRUE(grid.flags(grid.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid.flags(grid.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid.flags(grid.index(1, 0)).testFlag(Qt::ItemIsEditable));
    // A data cell corrected, also past the end of a short line.
    EXPECT_TRUE(grid.setData(grid.index(2, 2), "x"));
    EXPECT_EQ(grid.Rows()[1], QStringList({"a", "x"}));
    int edited = 0;
    QObject::connect(&grid, &NomiImportGrid::choiceEdited, [&] { ++edited; });
    EXPECT_TRUE(grid.setData(grid.index(0, 2), label(ifCognome)));
    EXPECT_TRUE(grid.setData(grid.index(0, 1), " ")); // the list's blank entry
    EXPECT_EQ(edited, 2);
    EXPECT_EQ(grid.Choices(), QStringList({"", label(ifCognome)}));

    // Removing the title moves the total from grid row 5 to 4, so the next call takes the total
    // alone. RemoveToRow(2) then takes grid rows 1 and 2, "a" and "b", and "c" is renumbered as 1.
    grid.RemoveRow(1);     // the title
    grid.RemoveFromRow(4); // the total
    EXPECT_EQ(grid.Rows(), QList<QStringList>({{"a", "x"}, {"b"}, {"c"}}));
    EXPECT_EQ(grid.data(grid.index(3, 0)).toString(), "3");
    grid.RemoveToRow(2);
    EXPECT_EQ(grid.Rows(), QList<QStringList>({{"c"}}));
    EXPECT_EQ(grid.data(grid.index(1, 0)).toString(), "1");
    grid.RemoveRow(0); // the mapping row stays
    EXPECT_EQ(grid.DataRows(), 1);
    grid.RemoveFromRow(0); // from the mapping row: every data row
    EXPECT_EQ(grid.DataRows(), 0);
    EXPECT_EQ(grid.Choices(), QStringList({"", label(ifCognome)}));
}

// ---------------------------------------------------------------- the reset before an import

class ImportReset : public NomiImport {
protected:
    // The link names idNome 1, so the first competitor must have received idx 1. A failed
    // ASSERT_TRUE leaves this method but not the test that called it.
    void fill() {
        exec("INSERT INTO gruppi (gruppo) VALUES ('G')");
        exec("INSERT INTO batt (idBatt, descriz) VALUES ('{B}', 'Heat')");
        exec("INSERT INTO nomi (cognome) VALUES ('Rossi')");
        exec("INSERT INTO linkTransp (idNome, transp) VALUES (1, 11)");
        auto store = dataB->session()->stores().open("bkauto");
        QTemporaryDir dir;
        QFile f(dir.filePath("a_1.kvb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("backup");
        // Closed before the copy so that the buffered bytes are in the file. The temporary folder
        // disappears when this method ends, so the store needs its own copy by then.
        f.close();
        store->copyIn(f.fileName(), "a_1.kvb");
    }
    int backups() { return int(dataB->session()->stores().open("bkauto")->files("*").size()); }
};

TEST_F(ImportReset, EmptiesTheRacesAndTheAutomaticBackups) {
    fill();
    ASSERT_EQ(backups(), 1);
    ASSERT_EQ(ResetBeforeImport(*dataB, false).kind, ResetOutcome::Kind::Done);
    EXPECT_EQ(count("SELECT COUNT(*) FROM batt"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gruppi"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 1);
    EXPECT_EQ(backups(), 0);

    // The flag decides about the competitors: false has kept the first Rossi, and this call adds a
    // second one. With true both must go, together with their links.
    fill();
    ASSERT_EQ(ResetBeforeImport(*dataB, true).kind, ResetOutcome::Kind::Done);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM linkTransp"), 0);
    // The numbering starts again.
    EXPECT_EQ(ImportRows(db(), {label(ifCognome)}, {{"Verdi"}}, mapping).added, 1);
    EXPECT_EQ(count("SELECT MAX(idx) FROM nomi"), 1);
}

TEST_F(ImportReset, RefusedWhileAnotherProgramHoldsTheTablesOrTimesAHeat) {
    fill();
    {
        // A second connection to the same database file plays the other program. `holding` is
        // declared after `other` and so ends first; both end with the block, which keeps this lock
        // out of the second refusal below.
        kvl::PrivateConnection other(
            static_cast<kvl::LocalSession*>(dataB->session())->databaseFile());
        kvl::Transaction holding(other.db());
        const ResetOutcome out = ResetBeforeImport(*dataB, true);
        EXPECT_EQ(out.kind, ResetOutcome::Kind::Locked);
        EXPECT_TRUE(out.error.contains("#300")) << out.error.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 1);
    // A refused reset must leave the backup file alone too, not just the tables.
    EXPECT_EQ(backups(), 1);

    // This refusal involves no open transaction of another connection: a heat is marked as in use
    // and the instance name KVLTime is taken. The caller gets the same kind and the same "#300" as
    // for a lock.
    exec("UPDATE batt SET inUso = TRUE");
    kvl::SingleInstance timing("KVLTime");
    ASSERT_TRUE(timing.tryAcquire());
    const ResetOutcome out = ResetBeforeImport(*dataB, true);
    EXPECT_EQ(out.kind, ResetOutcome::Kind::Locked);
    EXPECT_TRUE(out.error.contains("#300")) << out.error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM batt"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 1);
    EXPECT_EQ(backups(), 1);
}

} // namespace
