// The heat editor without widgets, on a real race database: the heat record saved and loaded,
// copies of heats and groups, the drivers and their grid order, and the texts of the results.

#include "Manager/data/HeatEditorData.h"
#include "Manager/data/AutoHeats.h"
#include "Manager/data/GroupListModel.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/results/tests/ResultsTestKit.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace kvlmanager;
using test::Days;

namespace {

// A result row; times in seconds.
test::Standing St(int posiz, int giri, double tempo = 0, double meglio = 0, double media = 0,
                  double punti = 0) {
    // A value left out stays 0, and the result texts treat that as nothing to show: no laps, or no
    // time, gives an empty text rather than 0:00.000.
    test::Standing s;
    s.posiz = posiz;
    s.giri = giri;
    s.tempo = tempo;
    s.meglio = meglio;
    s.media = media;
    s.punti = punti;
    return s;
}

// Each test gets its own database from StartDataB and a RaceData that adds competitors, heats and
// results through the same connection. The helpers read and write the tables with plain SQL
// instead of the functions under test, so a wrong write cannot be hidden by a matching wrong read.
class HeatEditorData : public ::testing::Test {
protected:
    // dataB has to come first, because db() dereferences it and RaceData is built on that
    // connection.
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        data = std::make_unique<test::RaceData>(db());
    }
    // The reverse order of SetUp: the object built on the connection goes before the one that owns
    // the database.
    void TearDown() override {
        data.reset();
        dataB.reset();
    }
    QSqlDatabase db() { return dataB->database(); }

    // Driver ids in grid order.
    QList<int> grid(const QString& heat) {
        QSqlQuery q = kvl::Exec(db(),
                                "SELECT idNome FROM linkBatt WHERE idBatt = :b "
                                "ORDER BY nPilota",
                                {{"b", heat}});
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    // Looks at the stored numbers themselves. grid() gives only the order, so a gap such as 1, 2,
    // 4 or a number used twice would pass unnoticed there.
    QList<int> numbers(const QString& heat) {
        QSqlQuery q = kvl::Exec(db(),
                                "SELECT nPilota FROM linkBatt WHERE idBatt = :b "
                                "ORDER BY nPilota",
                                {{"b", heat}});
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    // Counts the rows of every group and type, so a single row left behind by a failed copy
    // changes it.
    int heatCount() { return kvl::Value(db(), "SELECT COUNT(*) FROM batt").toInt(); }
    // Names are not unique in batt, as the tests that add several heats called "Source" show, so
    // ask only for a name that occurs once.
    QString idOf(const QString& name) {
        return kvl::Value(db(), "SELECT idBatt FROM batt WHERE descriz = :d", {{"d", name}})
            .toString();
    }
    // Nothing here stops two ids from having the same number; the copy test relies on that to tie
    // a placeholder to a competitor.
    void transponder(int idNome, int transp) {
        kvl::Exec(db(), "INSERT INTO linkTransp (idNome, transp, prog) VALUES (:n, :t, 1)",
                  {{"n", idNome}, {"t", transp}});
    }

    // StartDataB gets a pointer to this list, so it is declared before dataB and outlives it.
    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<test::RaceData> data;
};

// Each field gets a value of its own that differs from an empty record, so a column that is
// forgotten or swapped in the insert or the select shows up. A new column belongs in both the
// filling and the comparing half.
TEST_F(HeatEditorData, EveryColumnRoundTripsAndTheFinalNumberStays) {
    TDatiBatt h;
    h.descriz = QString(40, u'd');
    h.gDurata = 999999;
    // Durations are stored as fractions of a day: 3662 seconds become about 0.0424.
    h.tDurata = Days(3600 + 62);
    h.tDurataDrv = Days(1800);
    h.orario = QDateTime(QDate(2026, 5, 3), QTime(14, 30));
    h.tMinimo = Days(45);
    h.tMin = Days(40);
    h.tMax = Days(120);
    h.tWup = Days(90);
    h.tipoG = kvl::htTeamRace;
    h.tipoQ = 3;
    // 107.5 has an exact binary form, so it passes through float and the database's double without
    // change.
    h.valQ = 107.5f;
    h.vediQ = true;
    h.campoQ = QStringLiteral("Classe");
    h.settore = 7;
    h.nMedia = 5;
    h.note = QString(200, u'n');
    // Several bits at once, so that a save which keeps only one option, or rebuilds the mask from
    // known ones, is noticed.
    h.opzioni = kvl::hoGridStart | kvl::hoFirstLapNotCounted | kvl::hoOrderByAverage |
                kvl::hoTeamRace | kvl::hoPitLaneStart;
    h.idGruppo = 3;
    h.meteo = QStringLiteral("Sole");
    h.temp = QStringLiteral("21 °C");
    h.track = QString(20, u't');
    h.idBatt = AddHeat(db(), h);
    // The final number is put straight into the table and read with StoredFinalNumber, apart from
    // the record. A save that wrote the whole row afresh would lose the 4 checked below.
    kvl::Exec(db(), "UPDATE batt SET nFinale = 4 WHERE idBatt = :b", {{"b", h.idBatt}});

    const TDatiBatt back = Q_selBatt(db(), h.idBatt);
    EXPECT_EQ(back.descriz, h.descriz);
    EXPECT_EQ(back.gDurata, h.gDurata);
    // The tolerance is in days: 1e-12 is less than a tenth of a microsecond, far below the
    // thousandths that the texts show.
    EXPECT_NEAR(back.tDurata, h.tDurata, 1e-12);
    EXPECT_NEAR(back.tDurataDrv, h.tDurataDrv, 1e-12);
    EXPECT_EQ(back.orario, h.orario);
    EXPECT_NEAR(back.tMinimo, h.tMinimo, 1e-12);
    EXPECT_NEAR(back.tMin, h.tMin, 1e-12);
    EXPECT_NEAR(back.tMax, h.tMax, 1e-12);
    EXPECT_NEAR(back.tWup, h.tWup, 1e-12);
    EXPECT_EQ(back.tipoG, h.tipoG);
    EXPECT_EQ(back.tipoQ, h.tipoQ);
    EXPECT_FLOAT_EQ(back.valQ, h.valQ);
    EXPECT_EQ(back.vediQ, h.vediQ);
    EXPECT_EQ(back.campoQ, h.campoQ);
    EXPECT_EQ(back.settore, h.settore);
    EXPECT_EQ(back.nMedia, h.nMedia);
    EXPECT_EQ(back.note, h.note);
    EXPECT_EQ(back.opzioni, h.opzioni);
    EXPECT_EQ(back.idGruppo, h.idGruppo);
    EXPECT_EQ(back.meteo, h.meteo);
    EXPECT_EQ(back.temp, h.temp);
    EXPECT_EQ(back.track, h.track);

    // The edit starts from the loaded record because ModifyHeat gets no separate id; it has to
    // find the row through the record.
    TDatiBatt changed = back;
    changed.descriz = QStringLiteral("changed");
    changed.meteo = QStringLiteral("Coperto");
    ModifyHeat(db(), changed);
    EXPECT_EQ(Q_selBatt(db(), h.idBatt).descriz, "changed");
    EXPECT_EQ(StoredFinalNumber(db(), h.idBatt), 4);

    // A heat deleted by another program meanwhile: the save says so.
    kvl::Exec(db(), "DELETE FROM batt WHERE idBatt = :b", {{"b", h.idBatt}});
    // An UPDATE that matches no row is not an error in SQLite. Without the throw the user's
    // changes would vanish silently.
    EXPECT_THROW(ModifyHeat(db(), changed), kvl::Error);
    EXPECT_THROW(RenameHeat(db(), h.idBatt, "x"), kvl::Error);
}

// The return value tells whether a heat was added by this very call, not whether one exists: false
// without a stage race, true once, then false again.
TEST_F(HeatEditorData, StageResultHeatIsMadeOnceWhateverItsCase) {
    EXPECT_FALSE(EnsureStageResultHeat(db())); // no stage yet
    TDatiBatt stage;
    stage.descriz = QStringLiteral("Stage 1");
    stage.tipoG = kvl::htStageRace;
    AddHeat(db(), stage);
    EXPECT_TRUE(EnsureStageResultHeat(db()));
    EXPECT_FALSE(EnsureStageResultHeat(db()));
    // One row after two calls: the second found the first's heat and added nothing.
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM batt WHERE descriz = 'result' AND tipoG = 4")
                  .toInt(),
              1);
    // With a comparison that minds case, 'Result' would not be found, and this call would add a
    // second heat and return true.
    kvl::Exec(db(), "UPDATE batt SET descriz = 'Result' WHERE descriz = 'result'");
    EXPECT_FALSE(EnsureStageResultHeat(db()));
}

// The source mixes what a copy keeps, such as the weather, the final number and the lap order,
// with what it must drop: results, note, merge type and merge flag. Its grid has one case for each
// rule about drivers.
TEST_F(HeatEditorData, CopyOfAHeat) {
    const int a = data->Competitor("A"), b = data->Competitor("B");
    // The copy finds b through this number, since the placeholder added next has the same one.
    transponder(b, 12);
    const int placeholder = -1;
    transponder(placeholder, 12); // b owns the placeholder's transponder
    const int ghost = 1000001;    // a classification's placeholder: no competitor
    // b is meant twice here, second through the placeholder and fourth under its own id, so the
    // copy has to drop one of the two.
    const QString src =
        data->Heat("Final", {a, placeholder, ghost, b}, kvl::hoMergedHeat | kvl::hoOrderByBestLap);
    kvl::Exec(db(),
              "UPDATE batt SET orario = '2026-05-03T10:00:00.000', note = 'n', tpMerge = 1, "
              "nFinale = 2, meteo = 'Sole' WHERE idBatt = :b",
              {{"b", src}});
    // The result belongs to the source alone; HasResults on the copy must still be false.
    data->Result(src, a, St(1, 10));

    // An empty name asks for the prefix plus the source's name. The last check of this test passes
    // a name, which is taken without the prefix.
    const QString copy = CopyHeat(db(), src, QString(), QStringLiteral("Copy of: "));
    const TDatiBatt c = Q_selBatt(db(), copy);
    EXPECT_EQ(c.descriz, "Copy of: Final");
    // One second more puts the copy right behind its source in a list sorted by start time.
    EXPECT_EQ(c.orario, QDateTime(QDate(2026, 5, 3), QTime(10, 0, 1)));
    // The merged flag is cleared and the other bit stays. Together with the merge type falling
    // back to nothing, this makes the copy an ordinary heat.
    EXPECT_EQ(c.opzioni, kvl::hoOrderByBestLap);
    EXPECT_EQ(c.note, "");
    EXPECT_EQ(c.meteo, "Sole");
    EXPECT_EQ(StoredFinalNumber(db(), copy), 2);
    // IFNULL lets both NULL and 0 pass as no merge type.
    EXPECT_EQ(
        kvl::Value(db(), "SELECT IFNULL(tpMerge, 0) FROM batt WHERE idBatt = :b", {{"b", copy}})
            .toInt(),
        0);
    // The placeholder became b, b is added once, the classification's placeholder is skipped.
    EXPECT_EQ(grid(copy), (QList<int>{a, b}));
    // Four source entries become two rows numbered 1 and 2; the skipped and the repeated driver
    // leave neither a gap nor a second row.
    EXPECT_EQ(numbers(copy), (QList<int>{1, 2}));
    EXPECT_FALSE(HasResults(db(), copy, 0));
    EXPECT_EQ(Q_selBatt(db(), CopyHeat(db(), src, "Named", "Copy of: ")).descriz, "Named");
}

// CopyHeat is tried on its own and then inside WriteHeat. Alone it must undo its own half-done
// work; inside, it must not commit for itself, or the runs copied before a failure would stay.
TEST_F(HeatEditorData, CopyIsWholeOrNothingAndJoinsTheCallersTransaction) {
    const int a = data->Competitor("A");
    const QString src = data->Heat("Heat", {a});
    // A driver insert that fails: the copy's row must go with it.
    kvl::Exec(db(), "CREATE TRIGGER no_drivers BEFORE INSERT ON linkBatt "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(CopyHeat(db(), src, "X", "Copy of: "), kvl::Error);
    // Only the source is left.
    EXPECT_EQ(heatCount(), 1);
    kvl::Exec(db(), "DROP TRIGGER no_drivers");

    // The automatic heats write a heat with its runs; a failing later run leaves nothing,
    // the copies made before it included.
    const QVariantMap tmpl = ReadHeatTemplate(db(), src);
    // One heat with two further runs, so a successful WriteHeat adds three rows and calls the copy
    // function twice.
    NewHeat heat;
    heat.descriz = "H1_R1";
    heat.orario = QDateTime::currentDateTime();
    heat.drivers = {a};
    heat.runNames = {"H1_R2", "H1_R3"};
    int calls = 0;
    // Fails on the second call only: H1_R1 is written, H1_R2 is really copied, then H1_R3 throws.
    // That leaves two finished heats for the rollback to remove.
    const CopyHeatFn copy = [&](const QString& id, const QString& name) {
        if (++calls == 2)
            throw kvl::Error("disk full");
        return CopyHeat(db(), id, name, "Copy of: ");
    };
    EXPECT_THROW(WriteHeat(db(), tmpl, heat, copy), kvl::Error);
    EXPECT_EQ(heatCount(), 1);
    // The next calls count 11 and 12, never 2, so the same function now lets both copies through.
    calls = 10;
    WriteHeat(db(), tmpl, heat, copy);
    // The source plus H1_R1, H1_R2 and H1_R3.
    EXPECT_EQ(heatCount(), 4);
    EXPECT_EQ(grid(idOf("H1_R3")), QList<int>{a});
}

// CopyGroup reports a taken name and a failing heat in its outcome instead of throwing. It also
// copies less than CopyHeat does: weather, note, options and drivers all stay behind.
TEST_F(HeatEditorData, CopyOfAGroup) {
    const int g = kvlmanager::AddGroup(db(), "G1");
    const QString h1 = data->Heat("One", {data->Competitor("A")}, kvl::hoMergedHeat, 0, g);
    data->Heat("Two", {}, 0, 0, g);
    kvl::Exec(db(), "UPDATE batt SET meteo = 'Sole', note = 'n'");

    // "g1" differs from "G1" only in case and still counts as taken; the count after it shows that
    // nothing was copied.
    EXPECT_TRUE(CopyGroup(db(), g, "g1").exists);
    EXPECT_EQ(heatCount(), 2);

    const CopyGroupOutcome out = CopyGroup(db(), g, "G2");
    EXPECT_FALSE(out.exists);
    EXPECT_EQ(out.copied, 2);
    EXPECT_TRUE(out.error.isEmpty());
    QSqlQuery q = kvl::Exec(db(), "SELECT b.descriz, b.meteo, b.note, b.opzioni FROM batt b "
                                  "JOIN gruppi g ON g.idGruppo = b.idGruppo "
                                  "WHERE g.gruppo = 'G2' ORDER BY b.descriz");
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
        // NULL, although the source has 'Sole'. A single heat's copy keeps the weather, a group's
        // copy does not.
        EXPECT_TRUE(q.value(1).isNull());
        EXPECT_EQ(q.value(2).toString(), "");
        // "One" was a merged heat, so 0 shows that its flag was not taken over.
        EXPECT_EQ(q.value(3).toInt(), 0);
    }
    EXPECT_EQ(names, (QStringList{"One", "Two"}));
    EXPECT_EQ(grid(h1).size(), 1); // the copies have no drivers
    // The one row is the source's own driver.
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM linkBatt").toInt(), 1);

    // A failure names its heat; those copied before it stay.
    kvl::Exec(db(), "CREATE TRIGGER no_two BEFORE INSERT ON batt WHEN NEW.descriz = 'Two' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // "One" goes through and "Two" is refused. The group is not copied as one transaction, so a
    // caller must expect a partly filled new group next to an error text.
    const CopyGroupOutcome failed = CopyGroup(db(), g, "G3");
    EXPECT_EQ(failed.copied, 1);
    EXPECT_TRUE(failed.error.startsWith("Two: ")) << failed.error.toStdString();
}

// A dragged driver lands directly ahead of the one it is dropped on, in either direction. After
// each move, removal or addition the numbers must again run from 1 without gaps.
TEST_F(HeatEditorData, DragRemoveAndAddKeepTheGridDense) {
    const int a = data->Competitor("A"), b = data->Competitor("B"), c = data->Competitor("C"),
              d = data->Competitor("D");
    const QString heat = data->Heat("Heat", {a, b, c, d});
    const auto drag = [&](int from, int to) {
        S_scambiaNomi.run(db(), {{"PidBatt", heat}, {"PidNomeDA", from}, {"PidNomeA", to}});
    };
    // From a, b, c, d the last driver takes place 2, and b and c move back by one.
    drag(d, b);
    EXPECT_EQ(grid(heat), (QList<int>{a, d, b, c}));
    // From a, d, b, c the target b is third; taking a out moves it to second, so a lands at 2 and
    // not at 3.
    drag(a, b); // the first onto the third
    EXPECT_EQ(grid(heat), (QList<int>{d, a, b, c}));
    // Dropped on itself, a driver must neither vanish nor leave a gap.
    drag(c, c);
    EXPECT_EQ(numbers(heat), (QList<int>{1, 2, 3, 4}));

    const QString fresh = data->Heat("Fresh", {a, b, c, d});
    // The same forward move on an untouched grid: a goes from place 1 to 2, just ahead of c.
    S_scambiaNomi.run(db(), {{"PidBatt", fresh}, {"PidNomeDA", a}, {"PidNomeA", c}});
    EXPECT_EQ(grid(fresh), (QList<int>{b, a, c, d}));

    data->Result(heat, a, St(1, 3));
    // Removing a driver takes the results in this heat along, which is why HasResults is false
    // afterwards.
    S_delPiloti.run(db(), {{"idBatt", heat}, {"idNome", a}});
    EXPECT_EQ(grid(heat), (QList<int>{d, b, c}));
    EXPECT_EQ(numbers(heat), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(HasResults(db(), heat, 0));

    // The return value tells whether a row was added. The two refusals below are no errors and
    // leave the grid as it was.
    EXPECT_TRUE(AddDriver(db(), heat, a));
    EXPECT_FALSE(AddDriver(db(), heat, a));       // already there
    EXPECT_FALSE(AddDriver(db(), heat, 1000001)); // no such competitor
    EXPECT_EQ(numbers(heat), (QList<int>{1, 2, 3, 4}));
    // The id 0 stands for all drivers of the heat.
    S_delPiloti.run(db(), {{"idBatt", heat}, {"idNome", 0}});
    EXPECT_TRUE(grid(heat).isEmpty());
    EXPECT_TRUE(AddDriver(db(), heat, c));
    // An emptied grid starts again at 1 instead of going on from the old highest number.
    EXPECT_EQ(numbers(heat), QList<int>{1});
}

// Each driver is added together with the heat the result comes from, and ReorderByResult ranks the
// grid by those results. Laps and time, points descending and points ascending are tried in turn.
TEST_F(HeatEditorData, ReorderByResultFollowsTheSourceRule) {
    const int a = data->Competitor("A"), b = data->Competitor("B"), c = data->Competitor("C"),
              d = data->Competitor("D"), e = data->Competitor("E");
    const QString src = data->Heat("Source", {a, b, c, d, e});
    // c leads with 11 laps in spite of the longest time. b has 10 laps in 299 seconds and beats a
    // and d, who tie at 300 and keep a first. e has no result and goes last.
    data->Result(src, a, St(3, 10, 300));
    data->Result(src, b, St(2, 10, 299));
    data->Result(src, c, St(1, 11, 360));
    data->Result(src, d, St(4, 10, 300)); // the same as a
    const QString heat = data->Heat("Final", {});
    for (int id : {e, a, d, b, c})
        AddDriver(db(), heat, id, src);
    // The new order is both returned and stored, so the two are checked separately.
    EXPECT_EQ(ReorderByResult(db(), heat), (QList<int>{c, b, a, d, e}));
    EXPECT_EQ(grid(heat), (QList<int>{c, b, a, d, e}));
    EXPECT_EQ(numbers(heat), (QList<int>{1, 2, 3, 4, 5}));

    // Points: 12.5 before 12.3 in a descending source, whole points count as results.
    const QString pts = data->Heat("Points", {a, b, c}, kvl::hoMergedHeat);
    kvl::Exec(db(), "UPDATE batt SET tpMerge = 6 WHERE idBatt = :b", {{"b", pts}});
    // 12.3 and 12.5 are equal as whole numbers. Since a is added before c below, a comparison
    // without the fraction would leave a ahead and fail.
    data->Result(pts, a, St(3, 0, 0, 0, 0, 12.3));
    data->Result(pts, b, St(1, 0, 0, 0, 0, 20));
    data->Result(pts, c, St(2, 0, 0, 0, 0, 12.5));
    const QString fin = data->Heat("Fin", {});
    for (int id : {a, c, b})
        AddDriver(db(), fin, id, pts);
    EXPECT_EQ(ReorderByResult(db(), fin), (QList<int>{b, c, a}));
    // The same points ranked ascending in their source: fewer first.
    kvl::Exec(db(), "UPDATE gara SET posiz = 4 - posiz WHERE idBatt = :b", {{"b", pts}});
    EXPECT_TRUE(PointsAscending(db(), pts));
    EXPECT_EQ(ReorderByResult(db(), fin), (QList<int>{a, c, b}));
}

// A large grid, added exactly backwards, so nearly every row has to get a new number.
TEST_F(HeatEditorData, ReorderNumbersPastFiveHundred) {
    QList<int> ids;
    const QString src = data->Heat("Source", {});
    // One transaction round all the inserts; otherwise SQLite would commit each of them on its
    // own, which is slow. It is committed before the reorder starts.
    kvl::Transaction fixture(db());
    for (int i = 0; i < 600; ++i) {
        ids << data->Competitor(QString::number(i));
        // All have position 1 and 10 laps, so the time alone, 300 to 899 seconds, can give the
        // order.
        data->Result(src, ids.back(), St(1, 10, 300.0 + i)); // faster first
    }
    const QString heat = data->Heat("Final", {});
    for (int i = 599; i >= 0; --i)
        AddDriver(db(), heat, ids[i], src);
    fixture.commit();
    EXPECT_EQ(ReorderByResult(db(), heat), ids);
    const QList<int> n = numbers(heat);
    EXPECT_EQ(n.size(), 600);
    EXPECT_EQ(n.front(), 1);
    EXPECT_EQ(n.back(), 600);
}

TEST_F(HeatEditorData, DriverTreeResultTexts) {
    // A null html means that only the plain text is checked.
    struct Case {
        kvl::HeatOptions options;
        int tpMerge;
        test::Standing s;
        const char* text;
        const char* html;
    };
    // The options and the merge type choose the value: laps with time, best lap, average or
    // points. 62.5 seconds read 1:02.500 and 61.25 read 1:01.250. No laps, or a merge by position
    // and time, give an empty text.
    const Case cases[] = {
        {0, 0, St(1, 12, 300), "12# 5:00.000", "<FONT color=\"clGreen\">   12# 5:00.000</FONT>"},
        {0, 0, St(1, 0, 0), "", ""},
        {kvl::hoOrderByBestLap, 0, St(1, 5, 300, 62.5), "1:02.500", nullptr},
        {kvl::hoOrderByBestLap, 0, St(1, 5, 300, 3600), "", ""}, // one hour: no lap
        {kvl::hoMergedHeat, kvl::mtAverage, St(1, 5, 300, 60, 61.25), "1:01.250", nullptr},
        {kvl::hoMergedHeat, kvl::mtPoints, St(1, 0, 0, 0, 0, 12.5), "12.5",
         "<FONT color=\"clGreen\">   p. 12.5</FONT>"},
        {kvl::hoMergedHeat, kvl::mtPositionTime, St(1, 10, 300), "", ""},
    };
    const int a = data->Competitor("A");
    for (const Case& c : cases) {
        // Each case gets a new source and a new heat. The names repeat, so the rows are told apart
        // by id.
        const QString src = data->Heat("Source", {a}, c.options);
        kvl::Exec(db(), "UPDATE batt SET tpMerge = :m WHERE idBatt = :b",
                  {{"m", c.tpMerge}, {"b", src}});
        data->Result(src, a, c.s);
        const QString heat = data->Heat("Heat", {});
        AddDriver(db(), heat, a, src);
        const QList<DriverTreeRow> rows = Q_pilotiBatt(db(), heat);
        // ASSERT, since rows[0] is read next and would be out of range in an empty list.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].result.text, QString::fromUtf8(c.text));
        if (c.html) {
            EXPECT_EQ(rows[0].result.html, QString::fromUtf8(c.html));
        }
    }
}

TEST_F(HeatEditorData, ResultColumnPerTypeAndComments) {
    // All values differ from each other, so the text alone tells which field was used.
    ResultGridRow r;
    r.giri = 12;
    r.tempo = Days(300);
    r.meglio = Days(62.5);
    r.media = Days(63);
    r.punti = 12.5;
    r.posiz = 3;
    // Two blanks stand before the time here, while the driver tree has one.
    const QString lapsTime = "<P align=\"center\"><B>12</B>#  5:00.000</P>";
    struct Case {
        kvl::HeatOptions options;
        int merge;
        QString text;
    };
    const Case cases[] = {
        {0, 0, lapsTime},
        {kvl::hoOrderByBestLap, 0, "1:02.500"},
        {kvl::hoOrderByAverage, 0, "1:03.000"},
        {kvl::hoMergedHeat, kvl::mtRegularity, "1:02.500"},
        {kvl::hoMergedHeat, kvl::mtSumOnly, "1:03.000"},
        {kvl::hoMergedHeat, kvl::mtSumLapsTime, lapsTime},
        {kvl::hoMergedHeat, kvl::mtTeamPoints, "12.5"},
        {kvl::hoMergedHeat, kvl::mtSamePositions, "<P align=\"center\">P.  3</P>"},
        {kvl::hoMergedHeat, 0, lapsTime},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultCellText(r, c.options, c.merge), c.text) << c.merge;

    ResultGridRow empty = r;
    // A twenty-fourth of a day is one hour, which means no lap here as in the driver tree.
    empty.meglio = 1.0 / 24;
    EXPECT_EQ(ResultCellText(empty, kvl::hoOrderByBestLap, 0), "");
    empty.giri = 0;
    EXPECT_EQ(ResultCellText(empty, 0, 0), ""); // a time without laps
    empty.giri = 3;
    // The other way round: laps without a time are empty too, so laps with time need both values.
    empty.tempo = 0;
    EXPECT_EQ(ResultCellText(empty, kvl::hoMergedHeat, kvl::mtLapsTime), "");

    // DSQ goes ahead of the text, parted by a bare carriage return. When the second argument is
    // set but there is no text, a single point stands in, so the cell is not empty.
    EXPECT_EQ(ResultComment(true, 0, ""), "DSQ");
    EXPECT_EQ(ResultComment(false, 1, "Time: 5.000\r\n"), "Time: 5.000\r\n");
    EXPECT_EQ(ResultComment(true, 1, "Time: 5.000\r\n"), "DSQ\rTime: 5.000\r\n");
    EXPECT_EQ(ResultComment(false, 1, ""), ".");
    EXPECT_EQ(ResultComment(false, 0, ""), "");
    // Each mark brings its own leading blank, so the result can be appended to other text as it
    // is.
    EXPECT_EQ(StartComment(true, true), " DNS DNF");

    ResultGridRow team;
    team.idNome = 4;
    team.team = "Red";
    team.cognome = "Rossi";
    team.nome = "Ada";
    // The merge type decides between the team and the driver's surname and name, even when the row
    // has both.
    EXPECT_EQ(ResultCompetitorText(team, kvl::mtTeamPoints), "Red");
    EXPECT_EQ(ResultCompetitorText(team, kvl::mtPoints), "Rossi Ada");
}

// In a combined heat the places are the stored result positions. A move shifts the rows between,
// but a removal leaves a gap, unlike in the grid of an ordinary heat.
TEST_F(HeatEditorData, CombinedHeatMovesAndRemovals) {
    QList<int> ids;
    const QString heat = data->Heat("Merged", {}, kvl::hoMergedHeat);
    for (int i = 0; i < 5; ++i) {
        ids << data->Competitor(QString(QChar(u'A' + i)));
        data->Result(heat, ids.back(), St(i + 1, 10));
    }
    const auto order = [&] { return data->Order(heat); };
    // Moving down, the row lands ahead of the target as in the grid: B leaves place 2 and ends at
    // 4, while E keeps 5.
    S_scambiaPos.run(db(), {{"idBatt", heat}, {"posDA", 2}, {"posA", 5}});
    EXPECT_EQ(order(), (QList<int>{ids[0], ids[2], ids[3], ids[1], ids[4]}));
    // Moving up, E takes place 2 itself and C, D and B each go back by one.
    S_scambiaPos.run(db(), {{"idBatt", heat}, {"posDA", 5}, {"posA", 2}});
    EXPECT_EQ(order(), (QList<int>{ids[0], ids[4], ids[2], ids[3], ids[1]}));

    // C stands third after the two moves, and the positions behind it are not closed up.
    S_delDrvMerge.run(db(), {{"idBatt", heat}, {"idNome", ids[2]}}); // position 3
    QList<int> positions;
    for (const ResultGridRow& r : Q_selRis(db(), heat))
        positions << r.posiz;
    EXPECT_EQ(positions, (QList<int>{1, 2, 4, 5}));

    Q_modValNomi(db(), "classe", "KZ2", ids[0]);
    EXPECT_EQ(Q_valoriNomi(db())[0], QStringList{"KZ2"});
    // A column name cannot be bound as a value in SQL, so whatever is not a known column has to be
    // refused before the statement is built.
    EXPECT_THROW(Q_modValNomi(db(), "cognome; DROP TABLE nomi", "x", ids[0]), kvl::Error);

    // A null QVariant leaves its flag alone. The two calls set different flags, and the second
    // must not clear what the first one set.
    Q_setFlagD(db(), heat, ids[0], QVariant(), QVariant(), true);
    Q_setFlagD(db(), heat, ids[0], true, QVariant(), QVariant());
    const auto flags = Q_selFlag(db(), heat, ids[0]);
    // The lookup can come back empty, so stop before it is dereferenced.
    ASSERT_TRUE(flags);
    EXPECT_TRUE(flags->dsq && flags->dns && !flags->dnf);
}

TEST_F(HeatEditorData, QuickEntryTakesTheNumberAsAValue) {
    const int a = data->Competitor("A"), b = data->Competitor("B");
    // Without a WHERE both competitors get number 12; the next statement then gives a another one.
    kvl::Exec(db(), "UPDATE nomi SET numGara = '12', classe = 'KZ2'");
    // The doubled quote is SQL's way to write one, so the stored number is 7' OR 1=1 --.
    kvl::Exec(db(), "UPDATE nomi SET numGara = '7'' OR 1=1 --' WHERE idx = :a", {{"a", a}});
    const QList<RaceNumberMatch> twelve = Q_findNGara(db(), "12");
    ASSERT_EQ(twelve.size(), 1);
    EXPECT_EQ(twelve[0].idx, b);
    // The trailing blanks belong to the line and are compared too.
    EXPECT_EQ(twelve[0].line, "B  KZ2     ");
    // Bound as a value, the text matches only a. Pasted into the statement, its OR 1=1 would match
    // both competitors.
    EXPECT_EQ(Q_findNGara(db(), "7' OR 1=1 --").size(), 1);
    EXPECT_TRUE(Q_findNGara(db(), "\"").isEmpty());
}

} // namespace
