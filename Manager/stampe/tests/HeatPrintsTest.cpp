// The heat prints: results, starting grids, lap averages, best-laps sums and line positions, their
// data steps on a small race and each standard template read back from its PDF.

#include "Manager/stampe/tests/StampeFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// Runs the heat prints against one small four-competitor race and checks both the prepared
// datasets and the text of the finished PDFs. SetUp builds the race afresh for each test; a test
// then changes rows by SQL or switches in `o`, calls a Prepare or Print method of `core`, and
// reads the outcome from `dm` datasets, report variables, `shown` messages or `output.previews`.
// Changes pile up within a test, so the order of its steps matters.
class HeatPrints : public StampeTest {
protected:
    // The base set-up and SetUpEvent must come first, since the rest uses `data` and the
    // competitors a, b and c.
    void SetUp() override {
        StampeTest::SetUp();
        SetUpEvent();
        d = competitor(QStringLiteral("Neri"), QStringLiteral("Dario"), QString(),
                       QStringLiteral("Roma"));
        // Neri is the one competitor with hidden times: he is left out of the results unless
        // showGhost is set, which several tests rely on.
        exec(QStringLiteral("UPDATE nomi SET flNoTempi = 1 WHERE idx = ?"), {d});
        heat = data->Heat(QStringLiteral("Finale A"), {a, b, c, d}, kvl::hoGridStart);
        // A and B three laps, C two, D one; each lap stores the position it gave.
        laps(a, {60, 60, 59}, {1, 1, 1});
        laps(b, {61, 61, 61}, {2, 2, 2});
        laps(c, {62, 62}, {3, 3});
        laps(d, {70}, {4});
        // Prints go to `output.previews`, where the tests count them and read their pages.
        o.preview = true;
    }

    // Adds the laps first and then stamps each with its position. Positions start at index 0 but
    // laps at 1, so {1, 1, 1} lands on laps 1 to 3; lap 0 is left as it was.
    void laps(int who, const QList<double>& seconds, const QList<int>& positions) {
        data->Laps(heat, who, seconds);
        for (int i = 0; i < positions.size(); ++i)
            exec(QStringLiteral("UPDATE giri SET posiz = ? WHERE idBatt = ? AND idNome = ? AND "
                                "giro = ?"),
                 {positions[i], heat, who, i + 1});
    }
    // The left edge of a word on the page, from pdftotext -bbox; -1 when it is not there.
    double leftOf(const QString& word) {
        // Group 1 is the left edge in points, group 2 the word itself. The whole word is compared,
        // so looking for P1 does not stop at P10.
        static const QRegularExpression re(
            QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
        auto it = re.globalMatch(pdfText(1, {QStringLiteral("-bbox")}));
        while (it.hasNext()) {
            const auto m = it.next();
            if (m.captured(2) == word)
                return m.captured(1).toDouble();
        }
        return -1;
    }
    int d = 0;
    QString heat;
    PrintOptions o;
};

} // namespace

TEST_F(HeatPrints, ResultRowsFieldsAndHiddenTimes) {
    // Prepares again on every call, and captures by reference, so each change to `o` below shows
    // in the next reading.
    const auto result = [&] {
        core->PrepareResults(heat, 0, o);
        return Rows(dm->Dataset(QStringLiteral("Result")),
                    {QStringLiteral("cognome"), QStringLiteral("cambio1"),
                     QStringLiteral("cambio6"), QStringLiteral("altro")});
    };
    // No field: results order, every group column empty, no saltop.
    EXPECT_EQ(result(), (QStringList{"Rossi|||", "Bianchi|||", "Verdi|||"}));
    // Neri's absence above comes from his hidden times, as showGhost is still off.
    EXPECT_EQ(variable(QStringLiteral("saltop1")), QStringLiteral("<none>"));
    EXPECT_EQ(variable(QStringLiteral("titoloAltro")), QString());

    o.showGhost = true;
    // The apostrophe in the value is deliberate: a filter pasted unescaped into SQL would break on
    // it.
    o.fields = {{caption(QStringLiteral("Citta")), true, QStringLiteral("L'Aquila"), true}};
    o.extraField = caption(QStringLiteral("Citta"));
    EXPECT_EQ(result(), QStringList{"Rossi|L'Aquila||L'Aquila"});
    EXPECT_EQ(variable(QStringLiteral("saltop1")), QStringLiteral("-1"));
    EXPECT_EQ(variable(QStringLiteral("campoAltro")).toLower(), QStringLiteral("citta"));
    EXPECT_EQ(variable(QStringLiteral("titoloAltro")), caption(QStringLiteral("Citta")));

    // With no filter value and both flags off, everybody returns, ordered by city: L'Aquila before
    // Roma, then by result within Roma. Neri now shows because showGhost is on.
    o.fields = {{caption(QStringLiteral("Citta")), false, QString(), false}};
    EXPECT_EQ(result(), (QStringList{"Rossi|L'Aquila||L'Aquila", "Bianchi|Roma||Roma",
                                     "Verdi|Roma||Roma", "Neri|Roma||Roma"}));
    EXPECT_EQ(variable(QStringLiteral("nMedia")), QStringLiteral("0"));
}

TEST_F(HeatPrints, LapChartOfAGridStart) {
    const QString chart = QStringLiteral("SELECT giro, posiz, nGara, nome FROM stampa1");
    o.positions = true;
    core->PrepareResults(heat, 0, o);
    // Lap 4 nobody completed; D's only lap is counted but hidden times don't matter here.
    EXPECT_EQ(rows(chart),
              (QStringList{"1|1|   3|Rossi Ada", "1|2|  12|Bianchi Bruno", "1|3|A7|Verdi Carla",
                           "1|4||Neri Dario", "2|1|   3|Rossi Ada", "2|2|  12|Bianchi Bruno",
                           "2|3|A7|Verdi Carla", "3|1|   3|Rossi Ada", "3|2|  12|Bianchi Bruno"}));
    // The dataset has one row per chart row, 4 + 3 + 2 = 9, and each repeats the numbers of its
    // whole lap in position order. Skipping six leaves the last row of lap 2 and both rows of lap
    // 3.
    EXPECT_EQ(Rows(dm->Dataset(QStringLiteral("Lapchart")),
                   {QStringLiteral("giro"), QStringLiteral("numeri")})
                  .mid(6),
              (QStringList{"2|3  12  A7", "3|3  12", "3|3  12"}));

    // Ordered by best lap: no chart, the table emptied all the same.
    exec(QStringLiteral("UPDATE batt SET opzioni = ? WHERE idBatt = ?"),
         {kvl::EncodeHeatOptions(kvl::hoGridStart | kvl::hoOrderByBestLap), heat});
    // `positions` is still on, so the heat's ordering alone suppresses the chart; the nine rows of
    // the previous run must be gone.
    core->PrepareResults(heat, 0, o);
    EXPECT_TRUE(rows(chart).isEmpty());
    // Without "Posizioni" none either.
    o.positions = false;
    // Back to the plain grid start, so that the switched-off option is the only thing left that
    // can keep the chart empty.
    exec(QStringLiteral("UPDATE batt SET opzioni = ? WHERE idBatt = ?"),
         {kvl::EncodeHeatOptions(kvl::hoGridStart), heat});
    core->PrepareResults(heat, 0, o);
    EXPECT_TRUE(rows(chart).isEmpty());
}

TEST_F(HeatPrints, LapChartEndsAtLap299) {
    const int e = data->Competitor(QStringLiteral("Lungo"));
    const QString endurance = data->Heat(QStringLiteral("Endurance"), {e}, kvl::hoGridStart);
    // Parentheses matter here: they give 305 laps of 60 seconds, while braces would give a list of
    // two values, 305 and 60.
    data->Laps(endurance, e, QList<double>(305, 60));
    exec(QStringLiteral("UPDATE giri SET posiz = 1 WHERE idBatt = ? AND giro > 0"), {endurance});
    o.positions = true;
    core->PrepareResults(endurance, 0, o);
    // Laps 300 to 305 are dropped without an error, and lap 0 is not charted either.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), MIN(giro), MAX(giro) FROM stampa1")),
              QStringList{"299|1|299"});
}

TEST_F(HeatPrints, BestLapTieKeepsTheFirstRowAndNotesHide) {
    core->PrepareResults(heat, 0, o);
    const auto best = [&] {
        return Rows(dm->Dataset(QStringLiteral("Best")), {QStringLiteral("cognome")});
    };
    // Rossi's 59 beats Bianchi's 61 and Verdi's 62.
    EXPECT_EQ(best(), QStringList{"Rossi"});
    // Bianchi's best equals Rossi's: the first row in print order keeps it.
    exec(QStringLiteral("UPDATE gara SET meglio = (SELECT meglio FROM gara WHERE idNome = ?), "
                        "nMeglio = 2 WHERE idNome = ?"),
         {a, b});
    // Swapping the two positions puts Bianchi first in print order. The edits to gara survive
    // PrepareResults, which uses the rows already there.
    exec(QStringLiteral("UPDATE gara SET posiz = CASE idNome WHEN ? THEN 1 WHEN ? THEN 2 ELSE "
                        "posiz END"),
         {b, a});
    core->PrepareResults(heat, 0, o);
    EXPECT_EQ(best(), QStringList{"Bianchi"});
    // Nobody with a best lap: "Best" is empty.
    exec(QStringLiteral("UPDATE gara SET nMeglio = 0"));
    // The times in `meglio` are still filled in; nMeglio at 0 is enough to count as having no best
    // lap.
    core->PrepareResults(heat, 0, o);
    EXPECT_TRUE(best().isEmpty());

    // The note hangs on a correction row rather than on a lap.
    data->Row(heat, a, kvl::lkCorrection, 0, 5);
    exec(QStringLiteral("UPDATE giri SET nota = 'Taglio di pista' WHERE tipo = ?"),
         {kvl::lkCorrection});
    core->PrepareResults(heat, 0, o);
    EXPECT_EQ(Rows(dm->Dataset(QStringLiteral("Note")), {QStringLiteral("nota")}),
              QStringList{"Taglio di pista"});
    // The note stays in the table; the option only keeps it out of the dataset.
    o.hideNotes = true;
    core->PrepareResults(heat, 0, o);
    EXPECT_TRUE(Rows(dm->Dataset(QStringLiteral("Note")), {QStringLiteral("nota")}).isEmpty());
}

TEST_F(HeatPrints, GridVariablesOrderAndNames) {
    o.gridPerRow = 3;
    // The sign of `colonne` follows gridReverse alone, while `dx` is -1 when exactly one of the
    // two switches is on. Reverse without right gives -3 and -1; both together give -3 and 0.
    const struct {
        bool reverse, right;
        const char* colonne;
        const char* dx;
    } cases[] = {{false, false, "3", "0"},
                 {false, true, "3", "-1"},
                 {true, false, "-3", "-1"},
                 {true, true, "-3", "0"}};
    for (const auto& g : cases) {
        o.gridReverse = g.reverse;
        o.gridRight = g.right;
        ASSERT_TRUE(core->PrintGrid(heat, o));
        EXPECT_EQ(variable(QStringLiteral("colonne")), QLatin1String(g.colonne));
        EXPECT_EQ(variable(QStringLiteral("dx")), QLatin1String(g.dx));
        EXPECT_EQ(lastName(), QStringLiteral("Grid_Finale A"));
    }
    // An empty heat still prints, but its name, Vuota, does not reach the job name.
    ASSERT_TRUE(core->PrintGrid(data->Heat(QStringLiteral("Vuota"), {}), o));
    EXPECT_EQ(lastName(), QStringLiteral("Grid_"));

    // By number as text: "   3", "  12", "A7", none last.
    ASSERT_TRUE(core->PrintGridByNumber(heat, o));
    EXPECT_EQ(lastName(), QStringLiteral("Grid_Finale A"));
    const QString byNumber = pdfText();
    // Text order works because of the padding: a space sorts before a digit and a digit before a
    // letter. Unpadded, "12" would come before "3".
    EXPECT_LT(byNumber.indexOf(QLatin1String("Rossi")), byNumber.indexOf(QLatin1String("Bianchi")));
    EXPECT_LT(byNumber.indexOf(QLatin1String("Bianchi")), byNumber.indexOf(QLatin1String("Verdi")));
    EXPECT_LT(byNumber.indexOf(QLatin1String("Verdi")), byNumber.indexOf(QLatin1String("Neri")));
}

TEST_F(HeatPrints, AveragesSumsAndLinesByTheirHeats) {
    exec(QStringLiteral("UPDATE batt SET nMedia = 2 WHERE idBatt = ?"), {heat});
    const auto averages = [&] {
        core->PrepareLapAverages(heat, 0, o);
        return Rows(dm->Dataset(QStringLiteral("MediaLaps")),
                    {QStringLiteral("cognome"), QStringLiteral("giro")});
    };
    // Laps run from the fastest: lap 3 with 59 first, then laps 1 and 2, equal at 60, by lap
    // number.
    EXPECT_EQ(averages().mid(0, 3), (QStringList{"Rossi|3", "Rossi|1", "Rossi|2"}));
    EXPECT_EQ(variable(QStringLiteral("nMedia")), QStringLiteral("2"));
    // With this tpMerge the same laps come back in lap order instead.
    exec(QStringLiteral("UPDATE batt SET tpMerge = 11 WHERE idBatt = ?"), {heat});
    EXPECT_EQ(averages().mid(0, 3), (QStringList{"Rossi|1", "Rossi|2", "Rossi|3"}));
    // A result with only invalid laps: one row, empty lap columns.
    exec(QStringLiteral("UPDATE giri SET invalidMan = 1 WHERE idNome = ?"), {d});
    EXPECT_EQ(averages().last(), QStringLiteral("Neri|"));

    core->PrepareBestLapsSum(heat, 0, o);
    // The heat still has nMedia 2; this print sets the variable to 0 regardless.
    EXPECT_EQ(variable(QStringLiteral("nMedia")), QStringLiteral("0"));
    const QStringList sum =
        Rows(dm->Dataset(QStringLiteral("SumLaps")), {QStringLiteral("cognome")});
    EXPECT_FALSE(sum.contains(QStringLiteral("Neri"))); // no valid lap, no row
    // Three laps for Rossi, three for Bianchi and two for Verdi make 8, plus a lap 0 for each of
    // them.
    EXPECT_EQ(sum.size(), 11); // lap 0 too: this print has no lap-number condition

    ASSERT_TRUE(core->PrintLapAverages(heat, 0, o));
    EXPECT_EQ(lastName(), QStringLiteral("Average_Finale A"));
    ASSERT_TRUE(core->PrintBestLapsSum(heat, 0, o));
    EXPECT_EQ(lastName(), QStringLiteral("Sum_Finale A"));
    ASSERT_TRUE(core->PrintLinePositions(heat, 0, PrintLine::Start, o));
    EXPECT_EQ(lastName(), QStringLiteral("YLine_Finale A"));
    EXPECT_EQ(variable(QStringLiteral("linea")), QStringLiteral("0"));

    // The prints above have already added previews, so the check compares counts instead of
    // expecting none.
    const size_t before = output.previews.size();
    EXPECT_FALSE(core->PrintLinePositions(QString(), 0, PrintLine::Yellow, o));
    EXPECT_EQ(output.previews.size(), before);
    // Exactly one message also shows that the successful prints above raised none.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("No heat selected!"));
}

// One golden text per standard template; print date and settings fixed.
TEST_F(HeatPrints, TemplatesReadBack) {
    exec(QStringLiteral("UPDATE batt SET meteo = 'Sole', nMedia = 2 WHERE idBatt = ?"), {heat});
    data->Row(heat, b, kvl::lkCorrection, 0, 5);
    exec(QStringLiteral("UPDATE giri SET nota = 'Partenza anticipata', corrT = ? WHERE tipo = ?"),
         {Days(5), kvl::lkCorrection});
    // The entries run in this order on the same heat, so what one changes in the database holds
    // for those after it: the sum and line prints follow the switch to ordering by average.
    const struct {
        const char* golden;
        std::function<bool()> print;
    } prints[] = {
        {"RGara_results.txt",
         [&] {
             // A copy, so that these switches do not leak into the later prints.
             PrintOptions r = o;
             r.positions = true;
             r.withLaps = true;
             r.definitive = true;
             r.extraField = caption(QStringLiteral("Citta"));
             return core->PrintResults(heat, 0, r);
         }},
        {"RGriglia_grid.txt", [&] { return core->PrintGrid(heat, o); }},
        {"RGrigliaPos_grid.txt", [&] { return core->PrintGridByPosition(heat, o); }},
        {"RGrigliaNum_grid.txt", [&] { return core->PrintGridByNumber(heat, o); }},
        {"RGiriMedia_average.txt",
         [&] {
             // Classified by the average of the two best laps, recalculated for the print.
             exec(QStringLiteral("UPDATE batt SET opzioni = ? WHERE idBatt = ?"),
                  {kvl::EncodeHeatOptions(kvl::hoGridStart | kvl::hoOrderByAverage), heat});
             // Existing result rows would be used as they stand, still ranked under the old
             // options; removing them forces the recalculation.
             exec(QStringLiteral("DELETE FROM gara WHERE idBatt = ?"), {heat});
             return core->PrintLapAverages(heat, 0, o);
         }},
        {"RGiriSomma_sum.txt", [&] { return core->PrintBestLapsSum(heat, 0, o); }},
        {"RLineaG_start.txt",
         [&] { return core->PrintLinePositions(heat, 0, PrintLine::Start, o); }},
    };
    for (const auto& p : prints) {
        ASSERT_TRUE(p.print()) << p.golden << shown.join(u'\n').toStdString();
        kvl::report::test::ExpectGolden(pdfText(), QString::fromLatin1(p.golden));
    }
    EXPECT_TRUE(shown.isEmpty());

    // The templates speak the program's language.
    kvl::SetLanguage(kvl::LangItalian);
    ASSERT_TRUE(core->PrintLinePositions(heat, 0, PrintLine::Yellow, o));
    const QString italian = pdfText();
    // The Italian text has been read by now; the language is not part of the fixture, so it is put
    // back here.
    kvl::SetLanguage(kvl::LangEnglish);
    EXPECT_TRUE(italian.contains(QLatin1String("Posizioni linea gialla"))) << italian.toStdString();
    EXPECT_TRUE(italian.contains(QLatin1String("Pagina 1 / 1")));
}

TEST_F(HeatPrints, PoleSideAndGroupPages) {
    o.gridPerRow = 2;
    ASSERT_TRUE(core->PrintGrid(heat, o));
    const double left = leftOf(QStringLiteral("P1"));
    // leftOf gives -1 for a missing word, which would pass the upper limit below.
    ASSERT_GE(left, 0);
    EXPECT_LT(left, 100); // points: the left half of the page
    o.gridRight = true;
    ASSERT_TRUE(core->PrintGrid(heat, o));
    EXPECT_GT(leftOf(QStringLiteral("P1")), 250);

    // The lap history behind the results, its template missing: named once, the results print.
    QFile::remove(core->TemplatePath(QStringLiteral("RGiri.kvr")));
    o.withLaps = true;
    ASSERT_TRUE(core->PrintResults(heat, 0, o));
    // The missing template costs only the lap pages: the print still succeeds, with its single
    // results page.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(QLatin1String("RGiri.kvr\nPrint template not found!")));
    EXPECT_EQ(output.previews.back().pageCount(), 1);
    // Otherwise the next print would look for the removed template again.
    o.withLaps = false;

    // A page break on the city: Roma's competitors open page 2.
    o.showGhost = true;
    // The flag after the caption asks for the page break; without a value nobody is filtered out.
    // L'Aquila sorts first, so Rossi has page 1 to himself.
    o.fields = {{caption(QStringLiteral("Citta")), true, QString(), false}};
    ASSERT_TRUE(core->PrintResults(heat, 0, o));
    EXPECT_EQ(output.previews.back().pageCount(), 2);
    EXPECT_TRUE(pdfText(1).contains(QLatin1String("Rossi")));
    EXPECT_FALSE(pdfText(1).contains(QLatin1String("Bianchi")));
    EXPECT_TRUE(pdfText(2).contains(QLatin1String("Bianchi")));
}
