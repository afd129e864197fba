// The competitor record a second-loop station receives: what it writes, what it leaves, and the
// record the main station sends read back whole.

#include "ConsoleFixture.h"

#include "Time/console/editing/CompetitorRecord.h"
#include "Time/link/tests/LinkRaceFixture.h"

#include "Common/db/Script.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Queries the tables directly, so a test compares stored rows and not what the console keeps in
// memory about a competitor.
class Competitors : public ConsoleFixture {
protected:
    // The column name is pasted into the SQL text because a name cannot be a bound value, so pass
    // literals only; the id is bound. A NULL column comes back as an empty string, which is why
    // the test below asks kvl::Value itself when it has to prove NULL.
    QString Nome(int id, const QString& column) {
        return kvl::Value(db, QStringLiteral("SELECT %1 FROM nomi WHERE idx = :id").arg(column),
                          {{QStringLiteral("id"), id}})
            .toString();
    }
    // Sorting by transp after prog gives links with an equal prog a fixed order, which the list
    // comparisons need.
    QList<int> Transponders(int id) {
        QList<int> out;
        QSqlQuery q =
            kvl::Exec(db,
                      QStringLiteral(
                          "SELECT transp FROM linkTransp WHERE idNome = :id ORDER BY prog, transp"),
                      {{QStringLiteral("id"), id}});
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
};

// Runs JSON texts through ApplyCompetitorJson and checks that a refused one leaves neither a
// competitor row nor transponder links under 40.
TEST_F(Competitors, WhatARecordWritesAndWhatItLeaves) {
    struct Case {
        const char* name;
        QString json;
        bool written;
        QList<int> transponders;
    };
    // In the transponders case 9 is skipped, 31 gets prog 2, and 32, having no "i", also gets 2.
    // The second 31 with prog 3 adds no link and does not move the first: a move would read back
    // as 32, 31 and a second link as 31, 32, 31.
    const Case cases[] = {
        {"no drv",
         QStringLiteral(R"({"pilota":{"nome":"X","transponders":[{"i":"1","t":"5"}]}})"),
         false,
         {}},
        {"drv 0", QStringLiteral(R"({"pilota":{"drv":0,"nome":"X"}})"), false, {}},
        {"not JSON", QStringLiteral("{pilota"), false, {}},
        {"no pilota", QStringLiteral(R"({"other":{}})"), false, {}},
        {"bad date", QStringLiteral(R"({"pilota":{"drv":40,"natoil":"yesterday"}})"), false, {}},
        // An element without "i" takes the prog before it; at the head of the list it is skipped.
        {"transponders",
         QStringLiteral(R"({"pilota":{"drv":40,"transponders":[{"t":"9"},{"i":"2","t":"31"},)"
                        R"({"t":32},{"i":3,"t":"31"}]}})"),
         true,
         {31, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so both tables are emptied of competitor 40 to keep the
        // result independent of the order of the cases.
        Exec(QStringLiteral("DELETE FROM nomi WHERE idx = 40"));
        Exec(QStringLiteral("DELETE FROM linkTransp WHERE idNome = 40"));
        core->race().ApplyCompetitorJson(c.json);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM nomi WHERE idx = 40")),
                  c.written ? 1 : 0);
        EXPECT_EQ(Transponders(40), c.transponders);
        // Of the refused texts only the bad date holds drv":40, so this demands a log line when a
        // record names a competitor but has an unusable value.
        if (!c.written && c.json.contains(QLatin1String("drv\":40"))) {
            EXPECT_FALSE(core->messageLog().lines().isEmpty());
        }
    }
}

// Sends two records for the same competitor. A field that the second one leaves out must lose its
// old value, while the transponder links are merged.
TEST_F(Competitors, AnExistingCompetitorIsOverwrittenWhole) {
    // The birth date comes as a day number here and as text in the second record. Counted from
    // 1899-12-30, day 36526 is 2000-01-01.
    core->race().ApplyCompetitorJson(QStringLiteral(
        R"({"pilota":{"drv":41,"nome":"Anna","cognome":"Bianchi","numGara":"  12","natoil":36526,)"
        R"("flteam":true,"transponders":[{"i":"1","t":"700"}]}})"));
    EXPECT_EQ(Nome(41, QStringLiteral("natoil")), QStringLiteral("2000-01-01"));
    EXPECT_EQ(Nome(41, QStringLiteral("numGara")), QStringLiteral("  12"));
    core->race().ApplyCompetitorJson(QStringLiteral(
        R"({"pilota":{"drv":41,"cognome":"Verdi","natoil":"1999-03-04","flnotempi":"true",)"
        R"("transponders":[{"i":"1","t":"700"},{"i":"2","t":"701"}]}})"));
    EXPECT_EQ(Nome(41, QStringLiteral("nome")), QString());
    EXPECT_EQ(Nome(41, QStringLiteral("cognome")), QStringLiteral("Verdi"));
    EXPECT_EQ(Nome(41, QStringLiteral("natoil")), QStringLiteral("1999-03-04"));
    // Checks for NULL and not just empty text: the left-out race number must not survive as "  12"
    // nor turn into an empty string.
    EXPECT_TRUE(kvl::Value(db, QStringLiteral("SELECT numGara FROM nomi WHERE idx = 41")).isNull());
    // The first record set this flag to true, so 0 shows that a missing flag is reset.
    EXPECT_EQ(Nome(41, QStringLiteral("flTeam")), QStringLiteral("0"));
    // The flag arrived as the text "true" and not as a JSON boolean; both spellings have to be
    // understood.
    EXPECT_EQ(Nome(41, QStringLiteral("flNoTempi")), QStringLiteral("1"));
    // Linked once, not twice; the new one added.
    EXPECT_EQ(Transponders(41), (QList<int>{700, 701}));
}

// The record as the main station's link sends it, with a name that is not ASCII.
class CompetitorRoundTrip : public LinkRace {};

// Stores a competitor, lets the link send it, empties the tables and rebuilds the row from the
// message text alone. Comparing the row before and after catches a field that the writer and the
// reader of the record treat differently.
TEST_F(CompetitorRoundTrip, TheSentRecordIsReadBackWhole) {
    // The values are chosen to be easily damaged: letters outside ASCII, a leap day and a race
    // number with leading blanks.
    Exec(QStringLiteral("INSERT INTO nomi (idx, nome, cognome, nick, citta, naz, natoil, numGara, "
                        "display, flNoTempi, verificato, club, user3) VALUES (77, 'Jürgen', "
                        "'Müller-Ørsted', 'Jü', 'Zürich', 'SUI', '1988-02-29', '  7', 12, 1, 1, "
                        "'Élan', 'ü3')"));
    Exec(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (77, 7001, 1), "
                        "(77, 7002, 2)"));
    net->SendLoop2NewName(77);
    const auto msg = Next(QStringLiteral("L2_NEW_NAME"));
    // Stops the test here if no message came, as the next line dereferences it.
    ASSERT_TRUE(msg);
    const QString text = msg->body.join(QLatin1Char('\n'));
    const QStringList columns{
        QStringLiteral("nome"),       QStringLiteral("cognome"), QStringLiteral("nick"),
        QStringLiteral("citta"),      QStringLiteral("naz"),     QStringLiteral("natoil"),
        QStringLiteral("numGara"),    QStringLiteral("display"), QStringLiteral("flNoTempi"),
        QStringLiteral("verificato"), QStringLiteral("club"),    QStringLiteral("user3")};
    // Reads the listed columns as texts in a fixed order, so two rows can be compared as lists and
    // a mismatch shows the differing value.
    const auto row = [&](int id) {
        QStringList out;
        for (const QString& c : columns)
            out << kvl::Value(db,
                              QStringLiteral("SELECT %1 FROM nomi WHERE idx = %2").arg(c).arg(id))
                       .toString();
        return out;
    };
    // Taken before the deletes below, since it is the reference for the final comparison.
    const QStringList sent = row(77);
    // With both tables empty, whatever is found afterwards can only have come from the record.
    Exec(QStringLiteral("DELETE FROM nomi"));
    Exec(QStringLiteral("DELETE FROM linkTransp"));

    QString error;
    const auto record = ReadCompetitorJson(text, &error);
    ASSERT_TRUE(record) << error.toStdString();
    WriteCompetitorRecord(db, *record);
    EXPECT_EQ(row(77), sent);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM linkTransp WHERE idNome = 77")), 2);
}

} // namespace
