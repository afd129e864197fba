/*
 * Builds one small heat in a test database, runs the lap-history print on it with various options
 * and compares the rows or the document that come out. SetUp inserts the competitors, laps and
 * results; laps() prepares the "Laps" dataset for a set of options and flattens it to short
 * strings, so the tests compare plain lists. The later tests go past that helper, to the
 * "LapsEnduro" dataset and to the complete print with its preview and log. The expected lists
 * follow from the rows of SetUp, so a lap changed there changes them too.
 */
#include "Manager/stampe/tests/StampeFixture.h"

#include <QDir>
#include <QFile>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// Bianchi has the lower start number and Rossi the better place, so an order that ignores the
// position cannot pass for one that uses it.
class LapHistory : public StampeTest {
protected:
    void SetUp() override {
        StampeTest::SetUp();
        rossi = data->Competitor(QStringLiteral("Rossi"));
        bianchi = data->Competitor(QStringLiteral("Bianchi"));
        ghost = data->Competitor(QStringLiteral("Fantasma"));
        // The doubled quote is the SQL escape: the stored city is L'Aquila, the value the filter
        // test looks for.
        exec(QStringLiteral("UPDATE nomi SET numGara = '   2', citta = 'L''Aquila', nome = 'Ada' "
                            "WHERE idx = ?"),
             {rossi});
        exec(QStringLiteral("UPDATE nomi SET numGara = '   1', citta = 'Roma', nome = 'Bruno' "
                            "WHERE idx = ?"),
             {bianchi});
        exec(QStringLiteral("UPDATE nomi SET numGara = '   3', flNoTempi = 1 WHERE idx = ?"),
             {ghost});
        heat = data->Heat(QStringLiteral("Finale A"), {rossi, bianchi, ghost});
        exec(QStringLiteral("UPDATE batt SET meteo = 'Pioggia' WHERE idBatt = ?"), {heat});
        // Neither Rossi's nor Bianchi's laps are in ascending order, so lap order and time order
        // give different lists.
        data->Laps(heat, rossi, {62, 60});
        data->Laps(heat, bianchi, {61, 59, 63});
        data->Laps(heat, ghost, {65});
        // A warm-up lap that the timing program marked invalid.
        const int wup = data->Row(heat, rossi, kvl::lkLap, 3, 70);
        // Row's return value serves as prog here, so the update marks this one lap and no other of
        // the heat.
        exec(QStringLiteral("UPDATE giri SET invalid = 1, wup = 1 WHERE idBatt = ? AND prog = ?"),
             {heat, wup});
        // Second argument is the lap count, without the warm-up: Rossi wins with 2 although
        // Bianchi has 3.
        data->Result(heat, rossi, Placed(1, 2));
        data->Result(heat, bianchi, Placed(2, 3));
        data->Result(heat, ghost, Placed(3, 1));
    }

    // The rows of "Laps" as "surname tempo-in-seconds".
    QStringList laps(const PrintOptions& o) {
        // Prepared anew on each call, so a test can change the options and call again.
        core->PrepareLapHistory(heat, o);
        QStringList out;
        auto& ds = dm->Dataset(QStringLiteral("Laps"));
        // Times are rounded to whole seconds, so a tiny fraction lost in the stored value cannot
        // break the text comparison.
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1 %2").arg(
                ds.value(ds.fieldIndex(QStringLiteral("cognome"))).toString(),
                QString::number(std::lround(
                    Seconds(ds.value(ds.fieldIndex(QStringLiteral("tempo"))).toDouble()))));
        return out;
    }

    int rossi = 0, bianchi = 0, ghost = 0;
    QString heat;
};

} // namespace

// The position flag orders the competitors, the time flag the laps within one competitor. Times
// are not mixed across competitors: with both set, Rossi's 62 still precedes Bianchi's 59. The
// ghost and the warm-up lap appear in none of the four lists.
TEST_F(LapHistory, OrderBoxes) {
    const struct {
        bool byPosition;
        bool byTime;
        QStringList rows;
    } cases[] = {
        {false, false, {"Bianchi 61", "Bianchi 59", "Bianchi 63", "Rossi 62", "Rossi 60"}},
        {false, true, {"Bianchi 59", "Bianchi 61", "Bianchi 63", "Rossi 60", "Rossi 62"}},
        {true, false, {"Rossi 62", "Rossi 60", "Bianchi 61", "Bianchi 59", "Bianchi 63"}},
        {true, true, {"Rossi 60", "Rossi 62", "Bianchi 59", "Bianchi 61", "Bianchi 63"}},
    };
    for (const auto& c : cases) {
        PrintOptions o;
        o.lapsByPosition = c.byPosition;
        o.lapsByTime = c.byTime;
        EXPECT_EQ(laps(o), c.rows) << c.byPosition << c.byTime;
    }
}

TEST_F(LapHistory, WarmupGhostsAndFilter) {
    PrintOptions o;
    o.lapsByPosition = true;
    o.lapsWarmup = true;
    EXPECT_EQ(laps(o), (QStringList{"Rossi 62", "Rossi 60", "Rossi 70", "Bianchi 61", "Bianchi 59",
                                    "Bianchi 63"}));
    o.lapsWarmup = false;
    o.showGhost = true;
    // Five timed laps plus the ghost's single one; the warm-up is off again.
    EXPECT_EQ(laps(o).size(), 6);
    EXPECT_TRUE(laps(o).contains(QStringLiteral("Fantasma 65")));

    o.showGhost = false;
    o.fields = {{caption(QStringLiteral("Citta")), false, QStringLiteral("L'Aquila"), true}};
    EXPECT_EQ(laps(o), (QStringList{"Rossi 62", "Rossi 60"}));
    // As a bound value this is just a city nobody has, so the list is empty. Pasted into the
    // statement, the OR would let the rows through.
    o.fields = {{caption(QStringLiteral("Citta")), false, QStringLiteral("x' OR '1'='1"), true}};
    EXPECT_TRUE(laps(o).isEmpty());

    // No station passings: the stage laps are empty.
    auto& enduro = dm->Dataset(QStringLiteral("LapsEnduro"));
    enduro.first();
    EXPECT_TRUE(enduro.eof());
}

TEST_F(LapHistory, StageLapsThroughTheirPassings) {
    QSqlQuery q(dataB->database());
    // The link table refers to a lap by its idx, so the key of Rossi's first lap is read first.
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT idx FROM giri WHERE idNome = %1 AND giro = 1").arg(rossi)));
    ASSERT_TRUE(q.next());
    const QString lap = q.value(0).toString();
    // Microseconds: the two passings lie 62,500,000 apart, which is 62.5 seconds.
    const qint64 in = 36000000000LL, out = 36062500000LL;
    // Each passing is found again by its usRx to link it, so the two times must differ.
    for (const qint64 us : {in, out}) {
        exec(QStringLiteral(
                 "INSERT INTO posto (idx, idBatt, idNome, usRx) VALUES (CURRENT_GUID(), ?, ?, ?)"),
             {heat, rossi, us});
        exec(QStringLiteral(
                 "INSERT INTO linkPosto (idGiro, idPosto) SELECT ?, idx FROM posto WHERE usRx = ?"),
             {lap, us});
    }
    core->PrepareLapHistory(heat, PrintOptions{});
    // Two linked passings make one row with an entry and an exit, not two rows.
    EXPECT_EQ(Rows(dm->Dataset(QStringLiteral("LapsEnduro")),
                   {QStringLiteral("cognome"), QStringLiteral("tIn"), QStringLiteral("tOut")}),
              QStringList{QStringLiteral("Rossi|36000000000|36062500000")});
}

TEST_F(LapHistory, PrintedDocumentReadBack) {
    dataB->settings().eventTitle = QStringLiteral("Trofeo d'Inverno");
    dataB->settings().eventTrack = QStringLiteral("Pista Azzurra");
    dataB->settings().eventDate = QStringLiteral("17/05/2026");
    // A header logo that is no picture: nothing drawn, the print goes on, the log says why.
    const QString logo = dataB->tempFolder + QStringLiteral("logo.png");
    {
        // The inner block closes the file, so its bytes are on disk before the print reads it.
        QFile f(logo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    dataB->settings().headerLogo = logo;
    PrintOptions o;
    o.preview = true;
    o.lapsByPosition = true;
    ASSERT_TRUE(core->PrintLapHistory(heat, 0, false, o)) << shown.join(u'\n').toStdString();
    ASSERT_EQ(output.previews.size(), 1U);
    QString text = kvl::report::test::PdfText(
        output.previews[0], QDir(dataB->tempFolder).filePath(QStringLiteral("laps.pdf")));
    // The version is replaced by a fixed word, so the stored text stays valid when the version
    // changes.
    text.replace(dataB->versionText, QStringLiteral("VERSION"));
    kvl::report::test::ExpectGolden(text, QStringLiteral("RGiri_laps.txt"));
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_FALSE(dataB->errorLog.isEmpty());
    EXPECT_TRUE(dataB->errorLog.last().contains(QLatin1String("is no picture")))
        << dataB->errorLog.last().toStdString();
    // The heat's weather picture was written for the template.
    EXPECT_EQ(QImage(dm->WeatherFile()).size(), QSize(96, 96));
}
