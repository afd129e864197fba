// The register of competitors without widgets, on a real race database: the race-number rule,
// the slotList, save and delete with their failures, search, normalisation, photos, team trees and
// the export's exact bytes.

#include "Manager/data/NomiRegister.h"
#include "Manager/data/NomiGridModel.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kvlmanager;

namespace {

// Checks the register of competitors on a started data module, from saving and searching to the
// grid model and the export. Tests create competitors through add(), SaveNome or plain SQL and
// then compare the tables and the results. Failures are brought about by temporary triggers that
// abort one kind of statement, to show that a change is undone as a whole. The rules for race
// numbers and slot texts need no database and run without the fixture. NomiGridModel has to be
// loaded with Reload() before its rows are read or exported.
class Register : public ::testing::Test {
protected:
    void SetUp() override { dataB = test::StartDataB(&shown); }
    // The module has to go here: `shown` is declared after dataB and would otherwise be destroyed
    // first, while the error presenter still holds a pointer to it.
    void TearDown() override { dataB.reset(); }

    QSqlDatabase db() { return dataB->database(); }
    void exec(const QString& sql) { kvl::Exec(db(), sql); }
    int count(const QString& sql) { return kvl::Value(db(), sql).toInt(); }
    // Id 0 makes SaveNome add a row, and the new idx comes back. The position in slotList becomes
    // prog, counted from 1: {"11", "12"} is stored as 11/1 and 12/2.
    int add(const QString& cognome, const QString& nome = QString(), bool team = false,
            const QString& teamText = QString(), const SlotTexts& slotList = {}) {
        return SaveNome(
            db(), 0,
            {{"cognome", cognome}, {"nome", nome}, {"flTeam", team ? 1 : 0}, {"team", teamText}},
            slotList);
    }
    QStringList transponders(int id) { return test::Transponders(db(), id); }

    std::unique_ptr<TDataB> dataB;
    QStringList shown;
};

// FormatNumGara pads numbers to four places and leaves "A7" as typed; five digits are not cut. -5
// is padded like a number, but -1 stays as it is. PadNumGara pads texts with letters too, so "A7"
// becomes "  A7".
TEST(NomiRules, RaceNumbers) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"7", "   7"},  {" 12 ", "  12"}, {"1234", "1234"}, {"12345", "12345"},
                 {"A7", "A7"},   {"A-7", "A-7"},   {"-1", "-1"},     {"", ""},
                 {"-5", "  -5"}, {"0", "   0"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumGara(c.typed), c.stored) << c.typed;
    EXPECT_EQ(PadNumGara("A7"), "  A7");
    EXPECT_EQ(PadNumGara("  7 "), "   7");
    EXPECT_EQ(PadNumGara("12345"), "12345");
}

// The short code in brackets does not count, so "[12] 4567" gives 4567. 0 means no transponder:
// "12a" is not read as 12, and 2147483648 is one above the largest signed 32-bit number.
TEST(NomiRules, SlotTextsGiveTheirTransponder) {
    struct Case {
        const char* text;
        qint64 transp;
    } cases[] = {
        {"[12] 4567", 4567}, {"4567", 4567},         {"", 0},    {"0", 0},          {"abc", 0},
        {"-3", 0},           {"99999999", 99999999}, {"[x]", 0}, {"2147483648", 0}, {"12a", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SlotTransponder(c.text), c.transp) << c.text;
}

TEST_F(Register, SlotsTakeShortCodesFirstAndWarnOnlyAmongTheSameKind) {
    exec("INSERT INTO transp (transp, rapido) VALUES (4567, '12')");
    const int rossi = add("Rossi", "Mario", false, QString(), {"321"});
    add("Tigers", QString(), true, "Tigers", {"555"});
    exec("INSERT INTO linkTransp (idNome, transp, prog) VALUES (-4, 777, 1)");
    exec("INSERT INTO nomi (cognome) VALUES ('Placeholder')");

    struct Case {
        const char* typed;
        int idNome;
        bool team;
        const char* text;
        qint64 transp;
        const char* duplicate;
    } cases[] = {
        {"12", 0, false, "[12] 4567", 4567, ""}, // a short code before a number
        {"abc", 0, false, "", 0, ""},
        {"0", 0, false, "", 0, ""},
        {"2147483648", 0, false, "", 0, ""}, // past 2^31: no transponder
        {"-12", 0, false, "", 0, ""},
        {"321", 0, false, "321", 321, "Rossi Mario"},
        {"321", rossi, false, "321", 321, ""}, // his own
        {"321", 0, true, "321", 321, ""},      // a team may share it
        {"555", 0, false, "555", 555, ""},     // held by a team only
        {"777", 0, false, "777", 777, ""},     // held by a placeholder only
    };
    for (const Case& c : cases) {
        // A duplicate is a name to warn with, not a refusal: 321 keeps its text and transponder
        // beside "Rossi Mario". The id is that of the competitor being edited, 0 for a new one, so
        // that his own link raises no warning. An unusable entry comes back as an empty text.
        const SlotCheck r = CheckSlot(db(), c.typed, c.idNome, c.team);
        EXPECT_EQ(r.text, c.text) << c.typed;
        EXPECT_EQ(r.transp, c.transp) << c.typed;
        EXPECT_EQ(r.duplicateName, c.duplicate) << c.typed;
    }
    const int bianchi = add("Bianchi", "Ada", false, QString(), {"", "[12] 4567", "abc"});
    EXPECT_EQ(transponders(bianchi), QStringList{"4567/2"}); // slot 2 only: no main transponder
    // Loading fills the slots from the front: the transponder with prog 2 comes back at index 0,
    // with its short code in front again.
    const SlotTexts loaded = LoadTransponders(db(), bianchi);
    EXPECT_EQ(loaded[0], "[12] 4567");
    EXPECT_EQ(loaded[1], "");
}

TEST_F(Register, SaveWritesTheRowAndItsTranspondersWholeOrNotAtAll) {
    const int id = add("Rossi", "Mario", false, QString(), {"11", "12", "13"});
    EXPECT_EQ(transponders(id), (QStringList{"11/1", "12/2", "13/3"}));

    QVariantMap row = LoadNome(db(), id);
    row["numGara"] = "7";
    row["cognome"] = "Rossini";
    // A failing transponder write: the row's change is undone as well.
    exec("CREATE TEMP TRIGGER fail BEFORE INSERT ON linkTransp BEGIN "
         "SELECT RAISE(ABORT, 'injected'); END");
    // The links 11 to 13 must survive as well, so any removal of the old links before the failing
    // insert has to be undone along with the surname.
    EXPECT_THROW(SaveNome(db(), id, row, {"21"}), kvl::DbError);
    EXPECT_EQ(LoadNome(db(), id).value("cognome"), "Rossi");
    EXPECT_EQ(transponders(id), (QStringList{"11/1", "12/2", "13/3"}));
    exec("DROP TRIGGER fail");

    // The links are replaced as a set: with one slot given, 12 and 13 go too. The race number is
    // padded on the way in, "7" to "   7".
    EXPECT_EQ(SaveNome(db(), id, row, {"21"}), id);
    EXPECT_EQ(LoadNome(db(), id).value("numGara"), "   7");
    EXPECT_EQ(transponders(id), QStringList{"21/1"});

    // Deleted by another program while the panel showed him: the save says so, adds nothing.
    exec(QStringLiteral("DELETE FROM nomi WHERE idx = %1").arg(id));
    try {
        SaveNome(db(), id, row, {"31"});
        // Needed because a save that returned normally would skip the catch, and its check of the
        // error kind with it.
        ADD_FAILURE() << "saved a competitor that is gone";
    } catch (const kvl::DbError& e) {
        EXPECT_EQ(e.kind(), kvl::DbError::Kind::NotFound);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 0);
    // Looks for 31 alone, since the DELETE above names just nomi and the link of 21 may still be
    // there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM linkTransp WHERE transp = 31"), 0);
}

TEST_F(Register, DeleteTakesEverythingOfTheCompetitorOrNothing) {
    const int id = add("Rossi", "Mario", false, QString(), {"11", "12"});
    const int other = add("Verdi", "Luca", false, QString(), {"44"});
    const QString lap = "{00000000-0000-4000-8000-000000000001}";
    const QString otherLap = "{00000000-0000-4000-8000-000000000002}";
    // Both competitors get the same set of rows, so the second one shows that a delete stays
    // within its competitor. interm, veloci and linkPosto carry the lap's key and no idNome; their
    // tie to the competitor runs through giri.
    for (const auto& [who, guid] : {std::pair{id, lap}, std::pair{other, otherLap}}) {
        const QVariantMap v{{"id", who}, {"g", guid}};
        kvl::Exec(db(), "INSERT INTO nomiImg (idNome, immagine) VALUES (:id, x'00')", v);
        kvl::Exec(db(), "INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES ('b', :id, 1)", v);
        kvl::Exec(db(), "INSERT INTO gara (idBatt, idNome) VALUES ('b', :id)", v);
        kvl::Exec(db(), "INSERT INTO giri (idx, idBatt, idNome, tipo) VALUES (:g, 'b', :id, 0)", v);
        kvl::Exec(db(), "INSERT INTO interm (idGiro) VALUES (:g)", v);
        kvl::Exec(db(), "INSERT INTO veloci (idGiro) VALUES (:g)", v);
        kvl::Exec(db(), "INSERT INTO linkPosto (idPosto, idGiro) VALUES ('p', :g)", v);
    }
    EXPECT_EQ(Q_findNomeUso(db(), id), 1);
    // Each entry is a table with its key column, which left() completes to a condition such as
    // "gara WHERE idNome = 1". The tables keyed by lap are counted separately below.
    const QStringList tables{"nomiImg WHERE idNome",  "linkTransp WHERE idNome",
                             "linkBatt WHERE idNome", "gara WHERE idNome",
                             "giri WHERE idNome",     "nomi WHERE idx"};
    const auto left = [&](int who) {
        int n = 0;
        for (const QString& t : tables)
            n += count(QStringLiteral("SELECT COUNT(*) FROM %1 = %2").arg(t).arg(who));
        return n;
    };

    exec("CREATE TEMP TRIGGER fail BEFORE DELETE ON giri BEGIN "
         "SELECT RAISE(ABORT, 'injected'); END");
    EXPECT_THROW(S_delNome.run(db(), {{"PidNome", id}}), kvl::DbError);
    // Seven rows are two transponder links and one row in each of the other five tables. A lap
    // that cannot be deleted must leave them all in place.
    EXPECT_EQ(left(id), 7);
    exec("DROP TRIGGER fail");

    S_delNome.run(db(), {{"PidNome", id}});
    EXPECT_EQ(left(id), 0);
    // The one row left in each of these tables belongs to the other competitor's lap.
    EXPECT_EQ(count("SELECT COUNT(*) FROM interm"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM veloci"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM linkPosto"), 1);
    EXPECT_EQ(left(other), 6);
    EXPECT_THROW(S_delNome.run(db(), {{"PidNome", id}}), kvl::DbError); // already gone
}

TEST_F(Register, SearchFindsPrefixesNumbersAndLicences) {
    const auto withNumber = [&](const char* cognome, const char* num, const char* lic) {
        return SaveNome(db(), 0, {{"cognome", cognome}, {"numGara", num}, {"licenza", lic}}, {});
    };
    const int rossi = withNumber("Rossi", "7", "IT-55a");
    const int romano = withNumber("ROMANO", "", "");
    withNumber("Ferro", "17", "");
    // An apostrophe would end a text literal if it were pasted into the statement. SQLite's own
    // LIKE ignores case for ASCII letters alone, so "èl" finding "Èlia" asks for more than that.
    const int dAmico = withNumber("D'Amico", "", "");
    const int elia = withNumber("Èlia", "A7", "");
    withNumber("Zeta", "0", ""); // race number "   0"

    struct Case {
        const char *cognome, *numero, *licenza;
        QList<int> found;
    } cases[] = {
        {"", "7", "", {rossi}},
        {"ro", "", "", {rossi, romano}},
        {"RO", "", "", {rossi, romano}},
        {"d'a", "", "", {dAmico}},
        {"èl", "", "", {elia}},
        {"", "A7", "", {elia}},
        {"", "", "it-55A", {rossi}},
        {"", "0", "", {}}, // "0" takes no part
        {"", "", "", {}},
        {"zz", "", "", {}},
        {"ro", "A7", "", {rossi, romano, elia}},
    };
    // The entries are joined by "or", and an empty one takes no part: "ro" with "A7" gives Rossi
    // and Romano by surname and Èlia by number. Race number 7 must not find Ferro's 17. The ids
    // are expected in order of entry, Rossi before Romano, not by the alphabet.
    for (const Case& c : cases)
        EXPECT_EQ(Q_find(db(), c.cognome, c.numero, c.licenza), c.found)
            << c.cognome << "|" << c.numero << "|" << c.licenza;
}

TEST_F(Register, NormalisingLeavesTeamsAlone) {
    const auto add2 = [&](const char* cognome, const char* nome, const char* num, bool team) {
        // Inserted directly, so that names and numbers stand in the table as given, without the
        // formatting of SaveNome.
        kvl::Exec(db(), "INSERT INTO nomi (cognome, nome, numGara, flTeam) VALUES (:c, :n, :g, :t)",
                  {{"c", cognome}, {"n", nome}, {"g", num}, {"t", team ? 1 : 0}});
        return int(kvl::LastIdentity(db()));
    };
    const int a = add2("DE LUCA", "mario", "A7", false);
    const int team = add2("RED team", "x", "5", true);
    const auto row = [&](int id) {
        const QVariantMap r = LoadNome(db(), id);
        return r.value("cognome").toString() + "|" + r.value("nome").toString() + "|" +
               r.value("numGara").toString();
    };
    // False capitalises the words, true writes them in capitals throughout. The number is padded
    // as by PadNumGara: "A7", which a save would leave alone, becomes "  A7", and the second run
    // adds no more blanks. The team's "5" must stay unpadded.
    NormaliseNames(db(), false);
    EXPECT_EQ(row(a), "De Luca|Mario|  A7");
    EXPECT_EQ(row(team), "RED team|x|5");
    NormaliseNames(db(), true);
    EXPECT_EQ(row(a), "DE LUCA|MARIO|  A7");
}

TEST_F(Register, PhotosAreWrittenClearedAndKeptOnFailure) {
    const int id = add("Rossi");
    S_updateImg.run(db(), {{"idNome", id}, {"immagine", QByteArray("one")}});
    // The second call meets an existing photo and replaces it; the count of 1 at the end shows
    // that no second row was added.
    S_updateImg.run(db(), {{"idNome", id}, {"immagine", QByteArray("two")}});
    EXPECT_EQ(Q_foto(db(), id), "two");
    exec("CREATE TEMP TRIGGER fail BEFORE UPDATE ON nomiImg BEGIN "
         "SELECT RAISE(ABORT, 'injected'); END");
    EXPECT_THROW(S_updateImg.run(db(), {{"idNome", id}, {"immagine", QByteArray("x")}}),
                 kvl::DbError);
    EXPECT_EQ(Q_foto(db(), id), "two");
    exec("DROP TRIGGER fail");
    // A null value of type QByteArray clears the picture but keeps the row, so the count below is
    // 1 and not 0.
    S_updateImg.run(db(),
                    {{"idNome", id}, {"immagine", QVariant(QMetaType(QMetaType::QByteArray))}});
    EXPECT_TRUE(Q_foto(db(), id).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomiImg"), 1);
}

TEST_F(Register, ChoiceListsAndTeamTrees) {
    const int tigers = add("Tigers", QString(), true, "Tigers");
    add("Lions", QString(), true, "Lions");
    // Saving one field of an existing row leaves the others: the team keeps its name and appears
    // below as "   5 Tigers".
    SaveNome(db(), tigers, {{"numGara", "5"}}, {});
    SaveNome(db(), 0,
             {{"cognome", "Rossi"},
              {"nome", "Mario"},
              {"nick", "Red"},
              {"numGara", "12"},
              {"team", "Tigers"},
              {"club", "Kart Club"},
              {"user2", "u2"}},
             {});
    add("Bianchi", "Ada", false, "Tigers");
    add("Verdi", "Luca", false, "Nobody");

    // The team choices come from rows marked as teams, so "Nobody", which stands just in Verdi's
    // row, is missing. The user lists are counted from 0, so user[1] belongs to user2.
    const ChoiceLists lists = FillChoiceLists(db());
    EXPECT_EQ(lists.team, (QStringList{"Lions", "Tigers"}));
    EXPECT_EQ(lists.club, QStringList{"Kart Club"});
    EXPECT_EQ(lists.user[1], QStringList{"u2"});

    const QList<TeamNode> teams = Q_selTeam(db());
    ASSERT_EQ(teams.size(), 2);
    EXPECT_EQ(teams[0].text, " Lions");
    EXPECT_EQ(teams[1].text, "   5 Tigers");
    EXPECT_EQ(teams[1].data.idTeam, tigers);
    EXPECT_EQ(teams[1].data.idNome, 0);
    // The team's own row is listed with its members. Surname and first name are padded to 20
    // places, with the nickname in brackets at the end. The order fits the race number as text:
    // empty, "   5", "  12"; without the padding "12" would come before "5".
    const QList<TeamNode> members = Q_selNomiTeam(db(), tigers);
    QStringList texts;
    for (const TeamNode& m : members)
        texts << m.text;
    EXPECT_EQ(texts, (QStringList{" Bianchi              Ada                  ",
                                  "   5 Tigers                                    ",
                                  "  12 Rossi                Mario                (Red)"}));
    EXPECT_EQ(members[0].data.idTeam, tigers);
}

TEST_F(Register, TheGridShowsItsCellTextsAndSortsOnlyByItsColumns) {
    const int a = SaveNome(db(), 0,
                           {{"cognome", "Rossi"},
                            {"numGara", "7"},
                            {"natoil", "2001-02-03"},
                            {"verificato", 1},
                            {"team", "T"}},
                           {"11", "", "12"});
    const int b = SaveNome(db(), 0,
                           {{"cognome", "Abate"},
                            {"flTeam", 1},
                            {"team", "T"},
                            {"natoil", "1899-12-30"}}, // the zero date: none
                           {"9"});
    NomiGridModel model(db());
    model.Reload();
    ASSERT_EQ(model.rowCount(), 2);
    const auto cell = [&](int row, const char* f) {
        return model.CellText(row, NomiGridModel::ColumnOf(f));
    };
    EXPECT_EQ(cell(0, "numGara"), "   7");
    EXPECT_EQ(cell(0, "natoil"), "03/02/2001");
    // The plus sign marks a competitor with more than one transponder; the cell itself shows the
    // first.
    EXPECT_EQ(cell(0, "transp"), "+ 11");
    EXPECT_EQ(cell(0, "verificato"), "Y");
    EXPECT_EQ(cell(0, "escluso"), "");
    EXPECT_EQ(cell(1, "transp"), "9");
    EXPECT_EQ(cell(1, "natoil"), "");
    // The hint numbers the transponders and not the slots: 12 was given in the third slot and is
    // number 2. A single transponder gives no hint.
    EXPECT_EQ(model.TranspHint(0), "Transponders:\n1. 11 \n2. 12 ");
    EXPECT_EQ(model.TranspHint(1), "");
    const QModelIndex team1 = model.index(1, NomiGridModel::ColumnOf("team"));
    EXPECT_EQ(model.data(team1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_TRUE(model.IsTeam(1));

    model.SetSort({"cognome"});
    EXPECT_EQ(model.IdAt(0), b);
    // A text that is no column of the grid must throw and leave the previous sort and row order as
    // they were.
    EXPECT_THROW(model.SetSort({"idx; DROP TABLE nomi"}), kvl::DbError);
    EXPECT_EQ(model.SortFields(), QStringList{"cognome"});
    EXPECT_EQ(model.IdAt(0), b);
    // An empty sort returns to the order of entry, with Rossi in row 0 and Abate in row 1.
    model.SetSort({});
    EXPECT_EQ(model.IdAt(0), a);
    EXPECT_EQ(model.RowOf(b), 1);
}

TEST_F(Register, TheExportWritesWindows1252Lines) {
    // The euro sign and the à have bytes in Windows-1252, 80 and E0; the Ł has none and is written
    // as a question mark. The semicolon separates fields, so the one in the surname becomes a
    // blank, which leaves two blanks before "sud".
    SaveNome(db(), 0, {{"cognome", "Città; sud"}, {"nome", "€uro"}, {"numGara", "1"}}, {"5"});
    SaveNome(db(), 0, {{"cognome", "Łukasz"}, {"numGara", "2"}}, {});
    SaveNome(db(), 0, {{"cognome", "Ferro"}, {"numGara", "3"}}, {});
    SaveNome(db(), 0, {{"cognome", "Unused"}}, {});
    NomiGridModel model(db());
    model.Reload();
    QTemporaryDir dir;
    const QString path = dir.filePath("iscritti.csv");
    // The row indexes pick the lines, so Unused in row 3 is left out. The result counts
    // competitors without the heading.
    EXPECT_EQ(WriteExportFile(path, model, {0, 1, 2}), 3);
    QFile f(path);
    // Opened without text mode so that the carriage returns survive; splitting at the line feed
    // leaves one at the end of the heading, where it is checked.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5); // four lines and the end after the last
    EXPECT_TRUE(lines[0].startsWith("Race no.;Name;Surname;Nickname;Team;Transp;"));
    EXPECT_TRUE(lines[0].endsWith(";Notes\r"));
    EXPECT_EQ(lines[1].left(25), QByteArray("   1;\x80uro;Citt\xe0  sud;;;5;"));
    EXPECT_EQ(lines[2].left(13), QByteArray("   2;;?ukasz;"));
    EXPECT_EQ(lines[4], "");
    EXPECT_THROW(WriteExportFile(dir.filePath("no/such/folder.csv"), model, {0}), kvl::Error);
}

} // namespace
