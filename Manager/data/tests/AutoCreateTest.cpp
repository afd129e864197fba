// The automatic heats and finals without widgets, on a real race database: the draw, the rows the
// heats and finals get from their template, the three distributions of the finals, and what a
// failure leaves behind.

#include "Manager/data/AutoFinals.h"
#include "Manager/data/AutoHeats.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/HeatCopyTestKit.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/results/tests/ResultsTestKit.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>

using namespace kvlmanager;

namespace {

// Gives each test a race database of its own, with helpers that fill it and read the heats back.
// CreateHeats and CreateFinals get a copier, a random source and a clock from here, so names,
// draws and times can be foretold.
class AutoCreate : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        data = std::make_unique<test::RaceData>(db());
        copier.db = db();
    }
    // The copier's handle and RaceData go before the TDataB whose database they use; Qt expects no
    // handle to be in use when a connection is removed.
    void TearDown() override {
        copier.db = QSqlDatabase();
        data.reset();
        dataB.reset();
    }

    QSqlDatabase db() { return dataB->database(); }
    // Looks up the caption that belongs to a column of nomi, the way a user would pick it in a
    // row; empty if no caption leads to that column.
    QString caption(const QString& column) {
        for (const auto& [cap, col] : dataB->nomiCaptions)
            if (col == column)
                return cap;
        return QString();
    }
    // Adds a competitor and, if asked, fills one column. SQL can't bind a column name, so it goes
    // into the statement as text and has to be a real column; the value is bound and may hold
    // quotes.
    int competitor(const QString& name, const QString& column = {}, const QString& value = {}) {
        const int id = data->Competitor(name);
        if (!column.isEmpty())
            kvl::Exec(db(), QStringLiteral("UPDATE nomi SET %1 = :v WHERE idx = :id").arg(column),
                      {{"v", value}, {"id", id}});
        return id;
    }
    // A template heat with parameters of its own.
    QString templateHeat(const QString& name, kvl::HeatOptions options = kvl::hoGridStart,
                         int idGruppo = 4) {
        const QString id = data->Heat(name, {}, options, 2, idGruppo);
        // Values that stand out, so a test can tell that a heat took them from its template.
        // tpMerge is set only with the combined option, which lets the tests see both being
        // dropped.
        kvl::Exec(db(),
                  "UPDATE batt SET tipoQ = 3, valQ = 1.5, campoQ = 'Classe', tDurata = 0.01, "
                  "gDurata = 12, note = 'template note', tpMerge = :m WHERE idBatt = :id",
                  {{"id", id}, {"m", options & kvl::hoMergedHeat ? 6 : 0}});
        return id;
    }
    // One row of batt as the tests compare it, with its drivers in `grid`, ordered by nPilota.
    struct Heat {
        QString id, descriz, campoQ, note, orario;
        int opzioni, tipoQ, gDurata, idGruppo, tpMerge;
        QList<int> grid;
    };
    // Every heat in the order written.
    QList<Heat> heats() {
        QList<Heat> out;
        // rowid follows the order of writing. Tests rely on it to skip the heats they stored
        // themselves: mid(1) leaves out the template.
        QSqlQuery q = kvl::Exec(db(), "SELECT idBatt, descriz, campoQ, note, orario, opzioni, "
                                      "tipoQ, gDurata, idGruppo, tpMerge FROM batt ORDER BY rowid");
        while (q.next()) {
            Heat h{q.value(0).toString(),
                   q.value(1).toString(),
                   q.value(2).toString(),
                   q.value(3).toString(),
                   q.value(4).toString(),
                   q.value(5).toInt(),
                   q.value(6).toInt(),
                   q.value(7).toInt(),
                   q.value(8).toInt(),
                   q.value(9).toInt(),
                   {}};
            // Ordered by start number, so that comparing two grids compares the order of the
            // drivers too, and not just who is in them.
            QSqlQuery g =
                kvl::Exec(db(), "SELECT idNome FROM linkBatt WHERE idBatt = :b ORDER BY nPilota",
                          {{"b", h.id}});
            while (g.next())
                h.grid << g.value(0).toInt();
            out << h;
        }
        return out;
    }
    QStringList names(const QList<Heat>& list) {
        QStringList out;
        for (const Heat& h : list)
            out << h.descriz;
        return out;
    }
    AutoHeatsInput heatsInput(const QList<AutoHeatRow>& rows, quint64 seed = 7) {
        AutoHeatsInput in;
        in.rows = rows;
        // Lists the heats stored at the time of the call. The template must therefore exist before
        // heatsInput is called, or its name isn't found.
        QSqlQuery q = kvl::Exec(db(), "SELECT descriz, idBatt FROM batt ORDER BY rowid");
        while (q.next())
            in.heatList.append({q.value(0).toString(), q.value(1).toString()});
        in.captionToField = [this](const QString& c) { return dataB->CaptionToField(c); };
        in.randomIndex = SeededRandomIndex(seed);
        // Passed by reference: tests set failOn and read `made` on the fixture's copier, which a
        // copy inside the input wouldn't share.
        in.copyHeat = std::ref(copier);
        // A fixed clock, so the stored time of a heat can be compared exactly.
        in.now = [] { return QDateTime(QDate(2026, 5, 1), QTime(9, 0)); };
        return in;
    }

    // StartDataB gets its address, so it is declared before dataB and outlives it.
    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<test::RaceData> data;
    test::HeatCopier copier;
};

TEST_F(AutoCreate, HeatsDrawEveryMatchingCompetitorOnceInNamedHeatsWithTheirRuns) {
    QSet<int> juniors;
    for (int i = 0; i < 25; ++i)
        juniors << competitor(QStringLiteral("J%1").arg(i), "categ", "Junior");
    // The seniors must not turn up in any heat; they show that the value is used as a filter.
    for (int i = 0; i < 5; ++i)
        competitor(QStringLiteral("S%1").arg(i), "categ", "Senior");
    // A combined template, to check that the heats made from it are ordinary ones.
    const QString tmpl = templateHeat("Template", kvl::hoGridStart | kvl::hoMergedHeat);
    const AutoHeatRow row{caption("Categ"), "Junior", 10, 2, "Template", "Batteria"};

    const AutoHeatsOutcome out = CreateHeats(db(), heatsInput({row}));
    // 25 juniors at 10 a heat give heats of 10, 10 and 5. Three are counted, though with two runs
    // each they fill six rows.
    EXPECT_EQ(out.created, 3);
    EXPECT_TRUE(out.failures.isEmpty());
    QList<Heat> all = heats().mid(1);
    EXPECT_EQ(names(all),
              QStringList({"Batteria1_Junior_R1", "Batteria1_Junior_R2", "Batteria2_Junior_R1",
                           "Batteria2_Junior_R2", "Batteria3_Junior_R1", "Batteria3_Junior_R2"}));
    QList<int> drawn;
    // Steps by two because the runs of a heat are written one after the other: rows 0 and 1 are
    // heat 1, rows 2 and 3 heat 2.
    for (int i = 0; i < all.size(); i += 2) {
        EXPECT_EQ(all[i].grid, all[i + 1].grid) << "a run holds its heat's drivers";
        drawn += all[i].grid;
    }
    EXPECT_EQ(all[0].grid.size(), 10);
    EXPECT_EQ(all[2].grid.size(), 10);
    EXPECT_EQ(all[4].grid.size(), 5);
    // The set shows that no junior is missing and no senior is in; the count of 25 below shows
    // that nobody is drawn twice, which a set would hide.
    EXPECT_EQ(QSet<int>(drawn.begin(), drawn.end()), juniors);
    EXPECT_EQ(drawn.size(), 25);

    // An ordinary heat with the template's parameters, the rule's field and the time it was made.
    const Heat& first = all[0];
    // The combined option is gone while the grid start option stays, and tpMerge is back to 0.
    EXPECT_EQ(first.opzioni, kvl::EncodeHeatOptions(kvl::hoGridStart));
    EXPECT_EQ(first.tpMerge, 0);
    EXPECT_EQ(first.campoQ, "Classe");
    EXPECT_EQ(first.tipoQ, 3);
    EXPECT_EQ(first.gDurata, 12);
    EXPECT_EQ(first.idGruppo, 4);
    EXPECT_EQ(first.note, "template note");
    EXPECT_EQ(first.orario, kvl::ToStoredTimestamp(QDateTime(QDate(2026, 5, 1), QTime(9, 0))));
    // Three copies for six rows: one per heat, for its second run.
    EXPECT_EQ(copier.made.size(), 3);
    Q_UNUSED(tmpl);

    // The same seed draws the same heats.
    CreateHeats(db(), heatsInput({row}));
    // Skips the template and the six rows of the first call.
    const QList<Heat> again = heats().mid(7);
    ASSERT_EQ(again.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(again[i].grid, all[i].grid);
    // Another seed draws another order.
    CreateHeats(db(), heatsInput({row}, 8));
    // Row 13 is the first of the third call: one template and twice six rows come before it.
    EXPECT_NE(heats()[13].grid, all[0].grid);
}

TEST_F(AutoCreate, EachRowByItselfWhatItMakesAndWhatItSkips) {
    // Gives the first user column a caption, which the rows below use in brackets to reach column
    // user1.
    dataB->settings().userCaption1 = "Sponsor";
    // No competitor here has a category, so the rows that ask for one match nobody.
    const int a = competitor("A", "user1", "Acme");
    const int b = competitor("B", "user1", "Acme");
    const int c = competitor("C", "user1", "O'Brien \"Racing\"");
    templateHeat("T");
    const QString cat = caption("Categ");
    // Ten rows that take different ways through CreateHeats. Failures name them counted from 1, so
    // the three refused rows at the end are 8, 9 and 10.
    const QList<AutoHeatRow> rows = {
        {"", "", 2, 1, "T", "All"},               // first row: everyone, no value part
        {cat, "", 0, 1, "T", "Incomplete"},       // skipped after the first
        {cat, "Junior", 5, 0, "T", "NoRuns"},     // runs 0: nothing
        {cat, "Junior", 0, 1, "T", "NoneEach"},   // incomplete: skipped
        {cat, "Nobody", 5, 1, "T", "Empty"},      // no match: one empty heat, counted
        {"(Sponsor)", "Acme", 5, 1, "T", "User"}, // a user column by its caption
        {"(Sponsor)", "O'Brien \"Racing\"", 5, 1, "T", "Quote"},
        {cat, "Junior", 5, 1, "T", "AVeryLongHeatNameThatGoesOnAndOn"}, // over 40: refused
        {cat, "Junior", 5, 1, "Gone", "NoTemplate"},                    // refused
        {"Mezzo?", "x", 5, 1, "T", "BadColumn"},                        // refused
    };
    AutoHeatsInput in = heatsInput(rows);
    const AutoHeatsOutcome out = CreateHeats(db(), in);

    const QList<Heat> made = heats().mid(1);
    // A name is the row's text, the heat number, the value and the run. An empty value leaves two
    // underscores in a row, as in All1__R1.
    EXPECT_EQ(names(made), QStringList({"All1__R1", "All2__R1", "Empty1_Nobody_R1", "User1_Acme_R1",
                                        "Quote1_O'Brien \"Racing\"_R1"}));
    EXPECT_EQ(out.created, 5);
    // Three competitors at two a heat: one heat of 2 and one of 1. Only the sum is checked, as the
    // draw decides who is where.
    EXPECT_EQ(made[0].grid.size() + made[1].grid.size(), 3);
    EXPECT_TRUE(made[2].grid.isEmpty());
    EXPECT_EQ(QSet<int>(made[3].grid.begin(), made[3].grid.end()), QSet<int>({a, b}));
    EXPECT_EQ(made[4].grid, QList<int>({c}));
    // Skipped rows (2, 3 and 4) aren't reported; only refused ones are.
    ASSERT_EQ(out.failures.size(), 3);
    EXPECT_EQ(out.failures[0].row, 8);
    // The limit applies to the finished name: the row's text has 32 characters and would fit, but
    // 1_Junior_R1 adds 11 and makes 43.
    EXPECT_TRUE(out.failures[0].error.contains("AVeryLongHeatNameThatGoesOnAndOn1_Junior_R1"));
    EXPECT_EQ(out.failures[1].row, 9);
    EXPECT_TRUE(out.failures[1].error.contains("Gone"));
    EXPECT_EQ(out.failures[2].row, 10);
}

TEST_F(AutoCreate, AFailedHeatLeavesNothingAndStopsOnlyItsRow) {
    for (int i = 0; i < 25; ++i)
        competitor(QStringLiteral("J%1").arg(i), "categ", "Junior");
    templateHeat("T");
    const QString cat = caption("Categ");
    // The copy for the second run of heat 2 fails, after its first run has been written in the
    // same heat.
    copier.failOn = "Batteria2_Junior_R2";
    const AutoHeatsOutcome out = CreateHeats(
        db(),
        heatsInput({{cat, "Junior", 10, 2, "T", "Batteria"}, {cat, "Junior", 30, 1, "T", "Next"}}));

    // Batteria1 and Next1. Heat 2 is undone with both runs, heat 3 of the same row is not tried,
    // and the next row still runs: its 30 places take all 25 juniors in one heat.
    EXPECT_EQ(out.created, 2);
    EXPECT_EQ(names(heats().mid(1)),
              QStringList({"Batteria1_Junior_R1", "Batteria1_Junior_R2", "Next1_Junior_R1"}));
    // Ten drivers in each run of Batteria1 and 25 in Next1. A larger count would mean that the
    // undone heat left drivers behind.
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM linkBatt").toInt(), 10 + 10 + 25);
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures[0].row, 1);
    // The message names the heat by its first run, although it was the copy for the second that
    // failed; the copier's own reason follows in it.
    EXPECT_TRUE(out.failures[0].error.contains("Batteria2_Junior_R1"))
        << out.failures[0].error.toStdString();
    EXPECT_TRUE(out.failures[0].error.contains("copy refused"));
}

TEST_F(AutoCreate, TwoThousandCompetitorsInOneRowAreEachDrawnOnce) {
    {
        // One commit for the 2,000 inserts keeps the set-up short.
        kvl::Transaction tx(db());
        for (int i = 0; i < 2000; ++i)
            data->Competitor(QStringLiteral("C%1").arg(i));
        tx.commit();
    }
    templateHeat("T");
    const AutoHeatsOutcome out = CreateHeats(db(), heatsInput({{"", "", 99, 1, "T", "H"}}));
    // 20 heats of 99 take 1,980 competitors and the last heat takes the remaining 20.
    EXPECT_EQ(out.created, 21);
    // Both counts are needed: 2,000 different competitors and 2,000 rows together mean that each
    // is drawn exactly once.
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(DISTINCT idNome) FROM linkBatt").toInt(), 2000);
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM linkBatt").toInt(), 2000);
    // Start numbers begin again in each heat; numbering on across the heats would reach 2,000.
    EXPECT_EQ(kvl::Value(db(), "SELECT MAX(nPilota) FROM linkBatt").toInt(), 99);
}

TEST_F(AutoCreate, CompetitorColumnsComeOnlyFromNomi) {
    competitor("A", "classe", "X");
    competitor("B", "classe", "");
    competitor("C", "classe", "X");
    // Case is ignored in the search, and the answer is the column's own spelling.
    EXPECT_EQ(NomiColumn(db(), "CLASSE"), "classe");
    // The text must be a column name as a whole; one that merely begins with a column gives an
    // empty result.
    EXPECT_TRUE(NomiColumn(db(), "classe = 1 OR 1").isEmpty());
    // Two competitors share X and one has an empty value: the list holds X once and leaves the
    // empty one out.
    EXPECT_EQ(NomiValues(db(), "Classe"), QStringList({"X"}));
    EXPECT_EQ(CountNomi(db(), "Classe", "X"), 2);
    // The value is compared as plain text, quotes included, so this one matches nobody.
    EXPECT_EQ(CountNomi(db(), "Classe", "x' OR '1'='1"), 0);
    // Where NomiColumn returns an empty name for an unknown column, the functions that read by
    // column throw.
    EXPECT_THROW(NomiValues(db(), "idx) FROM batt --"), kvl::Error);
    EXPECT_THROW(CountNomi(db(), "nope", "X"), kvl::Error);
}

// --- finals ---

FinalRows Rows(const QList<int>& drivers, int runs = 1) {
    // Finals past the given list get 0 drivers and so take no part; Rows({}) gives nine such
    // finals. The names run from Finale A to Finale I.
    FinalRows rows;
    for (int f = 0; f < FinalsCount; ++f) {
        rows[f].nPiloti = f < drivers.size() ? drivers[f] : 0;
        rows[f].nProve = runs;
        rows[f].nome = QStringLiteral("Finale %1").arg(QChar(u'A' + f));
    }
    return rows;
}

QList<int> Range(int from, int to) {
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

// Builds one heat's qualifying list in order of place; the ids in `dns` are marked as
// non-starters.
QList<QualifyingDriver> List(const QList<int>& ids, const QSet<int>& dns = {}) {
    QList<QualifyingDriver> out;
    for (int id : ids)
        out.append({id, dns.contains(id), false});
    return out;
}

TEST(FinalsPlacement, SplitDealsInPassesAndNormalFillsInTurn) {
    // The 2 is how many finals are dealt to side by side: 1 goes to A, 2 to B, 3 to A and so on
    // until both are full with 6. C is then filled with 7, 8 and 9.
    const FinalsPlacement split = FillFinalsSplit(Range(1, 9), Rows({3, 3, 3}), 2);
    EXPECT_EQ(split.drivers[0], QList<int>({1, 3, 5}));
    EXPECT_EQ(split.drivers[1], QList<int>({2, 4, 6}));
    EXPECT_EQ(split.drivers[2], QList<int>({7, 8, 9}));
    EXPECT_TRUE(split.allPlaced);
    EXPECT_FALSE(split.written[3]);

    // Split writes every final that takes part; a full pass stops the dealing.
    const FinalsPlacement over = FillFinalsSplit(Range(1, 8), Rows({2, 0, 3, 1}), 9);
    // Finals of 2, 0, 3 and 1 places: the first pass gives 1, 2 and 3 to A, C and D, the second
    // gives 4 and 5 to A and C, the third gives 6 to C. With the 6 places taken, 7 and 8 are left
    // over.
    EXPECT_EQ(over.written, (std::array<bool, 9>{true, false, true, true}));
    EXPECT_EQ(over.drivers[0], QList<int>({1, 4}));
    EXPECT_EQ(over.drivers[2], QList<int>({2, 5, 6}));
    EXPECT_EQ(over.drivers[3], QList<int>({3}));
    EXPECT_FALSE(over.allPlaced);

    // Normal: a final without runs is passed over with its drivers; finals after the last
    // driver are not written.
    FinalRows rows = Rows({3, 3, 3, 3});
    rows[0].nProve = 0;
    const FinalsPlacement normal = FillFinalsNormal(Range(1, 5), rows);
    // B takes the three drivers that A would have had and C the last two. D could take part but
    // isn't written, as nobody is left for it.
    EXPECT_EQ(normal.written, (std::array<bool, 9>{false, true, true}));
    EXPECT_EQ(normal.drivers[1], QList<int>({1, 2, 3}));
    EXPECT_EQ(normal.drivers[2], QList<int>({4, 5}));
    EXPECT_TRUE(normal.allPlaced);

    // Nine finals of 0 drivers: nothing written, every driver left.
    for (const FinalsPlacement& none :
         {FillFinalsNormal(Range(1, 3), Rows({})), FillFinalsSplit(Range(1, 3), Rows({}), 3)}) {
        // An empty initialiser means nine times false.
        EXPECT_EQ(none.written, (std::array<bool, 9>{}));
        EXPECT_FALSE(none.allPlaced);
    }
    // 999 a final takes them all.
    EXPECT_EQ(FillFinalsNormal(Range(1, 2000), Rows({999, 999, 999})).drivers[2].size(), 2);
}

TEST(FinalsPlacement, CrossAlternatesTheHeatsAcrossTheChangeOfFinal) {
    const FinalsPlacement p =
        FillFinalsCross({List(Range(101, 110)), List(Range(201, 210))}, 2, Rows({10, 10}), false);
    // The heats take turns, each giving its next best driver. A ends on a driver of heat 2, so B
    // goes on with place 6 of heat 1.
    EXPECT_EQ(p.drivers[0], QList<int>({101, 201, 102, 202, 103, 203, 104, 204, 105, 205}));
    EXPECT_EQ(p.drivers[1], QList<int>({106, 206, 107, 207, 108, 208, 109, 209, 110, 210}));
    EXPECT_TRUE(p.allPlaced);

    // Odd finals carry the turn over: B starts with heat 2.
    const FinalsPlacement odd =
        FillFinalsCross({List(Range(101, 103)), List(Range(201, 203))}, 2, Rows({3, 3}), false);
    // A's third place goes to heat 1, so the next turn belongs to heat 2 and B opens with 202.
    // Starting again from heat 1 would put 103 first.
    EXPECT_EQ(odd.drivers[0], QList<int>({101, 201, 102}));
    EXPECT_EQ(odd.drivers[1], QList<int>({202, 103, 203}));

    // Drivers left when the finals are full.
    EXPECT_FALSE(FillFinalsCross({List(Range(1, 5))}, 1, Rows({4}), false).allPlaced);
    // Five heats: the fifth's turns place nobody.
    const FinalsPlacement five =
        FillFinalsCross({List({1, 2}), List({3}), List({}), List({4})}, 5, Rows({9}), false);
    // The first round gives 1, 3 and 4, the second gives 2. The third heat has an empty list and
    // the fifth no list at all; both turns must pass without ending the dealing.
    EXPECT_EQ(five.drivers[0], QList<int>({1, 3, 4, 2}));
    // No final takes part: nothing written.
    EXPECT_EQ(FillFinalsCross({List({1})}, 1, Rows({}), false).written, (std::array<bool, 9>{}));
}

TEST(FinalsPlacement, CrossHoldsAHeatAtItsFirstNonStarterOnlyWithTheSetting) {
    const QList<QList<QualifyingDriver>> lists = {List({11, 12, 13}, {12}), List({21, 22, 23})};
    // Without the setting, the non-starter 12 keeps his turn like any other driver.
    EXPECT_EQ(FillFinalsCross(lists, 2, Rows({10}), false).drivers[0],
              QList<int>({11, 21, 12, 22, 13, 23}));
    // Heat 1 stops in front of 12, so heat 2 gives 22 and 23 in a row. The second pass then takes
    // 12 and also 13, who did start but is listed behind him.
    EXPECT_EQ(FillFinalsCross(lists, 2, Rows({10}), true).drivers[0],
              QList<int>({11, 21, 22, 23, 12, 13}));
    // Both held: the second pass takes them in turns from where the first stopped.
    const QList<QList<QualifyingDriver>> both = {List({11, 12}, {12}), List({21, 22}, {21})};
    // The first pass places only 11, since heat 2 is held at its very first driver. The turn is
    // then with heat 2, so the second pass goes 21, 12, 22, across the change of final.
    EXPECT_EQ(FillFinalsCross(both, 2, Rows({2, 2}), true).drivers[0], QList<int>({11, 21}));
    EXPECT_EQ(FillFinalsCross(both, 2, Rows({2, 2}), true).drivers[1], QList<int>({12, 22}));
}

// Adds qualifying heats with results and the input for CreateFinals to the fixture. Its tests
// store the template first and the qualifying heats next, so mid() can skip them.
class AutoFinals : public AutoCreate {
protected:
    // Qualifying heat with results: position i + 1 for ids[i].
    QString qualifying(const QString& name, const QList<int>& ids, int idGruppo = 0) {
        const QString h = data->Heat(name, ids, 0, 0, idGruppo);
        for (int i = 0; i < ids.size(); ++i) {
            test::Standing s;
            s.posiz = i + 1;
            data->Result(h, ids[i], s);
        }
        return h;
    }
    FinalsInput input(const QStringList& heats, const QString& tmpl, const FinalRows& rows,
                      FinalsKind kind) {
        FinalsInput in;
        in.qualifying = heats;
        in.templateId = tmpl;
        in.rows = rows;
        in.kind = kind;
        // By reference for the same reason as in heatsInput: failOn is set on the fixture's
        // copier.
        in.copyHeat = std::ref(copier);
        // The start that the times of the finals are counted from.
        in.now = [] { return QDateTime(QDate(2026, 5, 1), QTime(14, 0)); };
        return in;
    }
};

TEST_F(AutoFinals, NormalTakesTheMergedOrderIntoTheFirstHeatsGroup) {
    QList<int> h1, h2;
    for (int i = 0; i < 6; ++i) {
        h1 << competitor(QStringLiteral("H1-%1").arg(i + 1));
        h2 << competitor(QStringLiteral("H2-%1").arg(i + 1));
    }
    // Group 9 differs from the groups of both qualifying heats, so the check on idGruppo shows
    // where the finals get theirs.
    const QString tmpl = templateHeat("T", kvl::hoMergedHeat, 9);
    const QString q1 = qualifying("Q1", h1, 3);
    const QString q2 = qualifying("Q2", h2, 5);
    // A disqualified driver keeps his place in the merged order.
    data->Flags(q1, h1[0], true);

    const FinalsOutcome out =
        CreateFinals(db(), input({q1, q2}, tmpl, Rows({5, 5}, 2), FinalsKind::Normal));
    // Counts finals, not runs: two finals with two runs each are four rows in batt.
    EXPECT_EQ(out.written, 2);
    // Twelve drivers for ten places: the sixth of each qualifying heat is left over.
    EXPECT_FALSE(out.allPlaced);
    const QList<Heat> finals = heats().mid(3);
    EXPECT_EQ(names(finals),
              QStringList({"Finale A_R1", "Finale A_R2", "Finale B_R1", "Finale B_R2"}));
    // The merged order goes place by place, heat 1 before heat 2. A ends with the third of heat 1
    // and B starts with the third of heat 2. h1[0] still leads, despite his disqualification.
    EXPECT_EQ(finals[0].grid, QList<int>({h1[0], h2[0], h1[1], h2[1], h1[2]}));
    EXPECT_EQ(finals[2].grid, QList<int>({h2[2], h1[3], h2[3], h1[4], h2[4]}));
    // The group of Q1, the first qualifying heat, and neither that of Q2 nor the template's 9.
    EXPECT_EQ(finals[0].idGruppo, 3);
    EXPECT_EQ(finals[0].opzioni, 0);
    EXPECT_EQ(finals[0].campoQ, "Classe");
}

TEST_F(AutoFinals, CrossWritesEveryFinalAMinuteApart) {
    QList<int> h1, h2;
    for (int i = 0; i < 10; ++i) {
        h1 << competitor(QStringLiteral("H1-%1").arg(i + 1));
        h2 << competitor(QStringLiteral("H2-%1").arg(i + 1));
    }
    const QString tmpl = templateHeat("T");
    const QString q1 = qualifying("Q1", h1);
    const QString q2 = qualifying("Q2", h2);
    // Disqualified drivers come last in their heat's list.
    data->Flags(q1, h1[0], true);
    FinalRows rows = Rows({10, 10, 10, 10, 10, 10, 10, 10, 10});
    const FinalsOutcome out = CreateFinals(db(), input({q1, q2}, tmpl, rows, FinalsKind::Cross));
    // Twenty drivers fill just the first two finals, yet all nine are written, the other seven
    // without drivers. Normal would stop after the second.
    EXPECT_EQ(out.written, 9);
    EXPECT_TRUE(out.allPlaced);
    const QList<Heat> finals = heats().mid(3);
    ASSERT_EQ(finals.size(), 9);
    // Final f + 1 is stamped that many minutes after the start: 14:01 for the first, 14:09 for the
    // ninth.
    for (int f = 0; f < 9; ++f)
        EXPECT_EQ(finals[f].orario,
                  kvl::ToStoredTimestamp(QDateTime(QDate(2026, 5, 1), QTime(14, f + 1))));
    // With h1[0] moved to the end of his list, heat 1 opens with h1[1]. He comes up in heat 1's
    // tenth turn, the ninth place of the second final.
    EXPECT_EQ(finals[0].grid.mid(0, 3), QList<int>({h1[1], h2[0], h1[2]}));
    EXPECT_EQ(finals[1].grid.mid(8), QList<int>({h1[0], h2[9]}));
    EXPECT_TRUE(finals[2].grid.isEmpty());
}

TEST_F(AutoFinals, AFailedFinalLeavesNothingAndTheOnesBeforeItStay) {
    QList<int> ids;
    for (int i = 0; i < 6; ++i)
        ids << competitor(QStringLiteral("D%1").arg(i));
    const QString tmpl = templateHeat("T");
    const QString q1 = qualifying("Q1", ids);
    copier.failOn = "Finale B_R2";
    // CreateFinals throws at the first failure, while CreateHeats collects its failures and goes
    // on with the next row.
    EXPECT_THROW(CreateFinals(db(), input({q1}, tmpl, Rows({3, 3, 3}, 2), FinalsKind::Split)),
                 kvl::Error);
    // Final B is undone together with its first run, which had been written already, and C isn't
    // tried. A was complete before the failure and stays.
    EXPECT_EQ(names(heats().mid(2)), QStringList({"Finale A_R1", "Finale A_R2"}));
    // Six drivers of the qualifying heat and three in each of A's two runs; none are left from B.
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM linkBatt").toInt(), 6 + 3 + 3);

    // A qualifying heat without results gives nothing to normal, empty finals to split.
    const QString empty = data->Heat("Empty", {});
    EXPECT_EQ(CreateFinals(db(), input({empty}, tmpl, Rows({3}), FinalsKind::Normal)).written, 0);
    const FinalsOutcome split =
        CreateFinals(db(), input({empty}, tmpl, Rows({3}), FinalsKind::Split));
    EXPECT_EQ(split.written, 1);
    // With no driver to place, nobody is left over, so this is true although the final is empty.
    EXPECT_TRUE(split.allPlaced);
    // A template deleted meanwhile: nothing written.
    kvl::Exec(db(), "DELETE FROM batt WHERE idBatt = :t", {{"t", tmpl}});
    EXPECT_THROW(CreateFinals(db(), input({q1}, tmpl, Rows({3}), FinalsKind::Normal)), kvl::Error);
}

} // namespace
