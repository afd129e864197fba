// The lap history print on a heat timed through the lap engine by the replay harness: the rows of
// its datasets for the page's boxes, and the printed document read back from its PDF.

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/stampe/KeptOutput.h"
#include "Manager/stampe/StampeCore.h"
#include "Manager/stampe/TDMstampa.h"

#include "Common/db/Script.h"
#include "Common/report/ReportExport.h"
#include "Common/report/tests/ReportFixture.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

using namespace kvlmanager;

// Test failures print a QString through this overload. It has to sit in Qt's own namespace,
// because googletest finds it by argument-dependent lookup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Passing times are whole microseconds, so 222.5 s goes in as 222500000.
constexpr int64_t kSec = 1000000;

// Each test gets a freshly timed heat. The replay leaves its laps in the database, and the print
// objects then read them from there.
class ReplayedLapHistory : public ::testing::Test {
protected:
    void SetUp() override {
        base = kvltime::OpenReplayDatabase();
        {
            // The replay lives in an inner block, so it is gone before the print side starts; only
            // the database rows carry over.
            kvltime::RaceReplay race(base.db);
            // Rossi is added first but wears number 2, so an order by race number cannot be
            // mistaken for the order of entry.
            rossi = race.AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("Ada"),
                                       QStringLiteral("2"), {101});
            bianchi = race.AddCompetitor(QStringLiteral("Bianchi"), QStringLiteral("Bruno"),
                                         QStringLiteral("1"), {102});
            ghost = race.AddCompetitor(QStringLiteral("Fantasma"), QStringLiteral("Carlo"),
                                       QStringLiteral("3"), {103});
            kvltime::HeatParams spec;
            spec.descriz = QStringLiteral("Finale A");
            heat = race.PrepareHeat(spec, {rossi, bianchi, ghost});
            ASSERT_TRUE(race.Load(heat, 0));
            // Rossi warms up: two passings the engine keeps as invalid warm-up laps.
            race.engine().AddFlagRow(kvl::lkWarmup, 5 * kSec);
            // These give warm-up laps of 10 s, counted from zero and not from the flag at 5 s, and
            // 62 s (72 - 10).
            race.Passing(1, 0, 101, 10 * kSec);
            race.Passing(1, 0, 101, 72 * kSec);
            // First race laps count from this flag: Bianchi 161 - 100 = 61 s, Rossi 62 s, Fantasma
            // 65 s.
            ASSERT_TRUE(race.Flag(kvl::lkGreenFlag, 100 * kSec));
            // Later laps are differences between a driver's own passings, e.g. Rossi 222.5 - 162 =
            // 60.5 s. The last two entries are fed out of time order: Rossi completes his third
            // lap at 281 s, ahead of Bianchi at 283 s, and so wins.
            for (const auto& [t, s] : QList<std::pair<int, double>>{{102, 161},
                                                                    {101, 162},
                                                                    {103, 165},
                                                                    {102, 220},
                                                                    {101, 222.5},
                                                                    {102, 283},
                                                                    {101, 281}})
                race.Passing(1, 0, t, int64_t(s * kSec));
        }
        // Runs after the replay, so the timing itself never saw these values. The apostrophe in
        // the city is there for the filter test, and flNoTempi becomes 1 for the ghost alone.
        kvl::Exec(base.db,
                  "UPDATE nomi SET citta = CASE idx WHEN :a THEN 'L''Aquila' ELSE 'Roma' "
                  "END, flNoTempi = (idx = :g)",
                  {{"a", rossi}, {"g", ghost}});

        dataB = test::StartDataB(&shown);
        // The system's temporary folder is shared by tests running at once; this one is not.
        dataB->tempFolder = qEnvironmentVariable("KORVALIN_HOME") + QStringLiteral("/temp/");
        QDir().mkpath(dataB->tempFolder);
        StampeCore::InstallTemplates(dataB->dataFolder);
        // The print objects hold on to what is built before them: dm works on dataB, and core on
        // dataB, dm and output.
        dm = std::make_unique<TDMstampa>(*dataB);
        core = std::make_unique<StampeCore>(*dataB, *dm, output);
        // A fixed print date keeps the printed text the same on every run, which the golden file
        // comparison needs.
        core->setPrintDate(QDateTime(QDate(2026, 5, 17), QTime(16, 30)));
        core->ResultsCheck(heat); // the results, as the print's frame makes them
    }
    // Takes things down in the reverse order of their making. The database handle is emptied
    // before the session goes, since Qt wants no live handle left when a connection is removed.
    void TearDown() override {
        core.reset();
        dm.reset();
        dataB.reset();
        base.db = QSqlDatabase();
        base.session.reset();
    }

    // The caption under which the field tree shows the city.
    QString cityCaption() const {
        for (const auto& [caption, column] : dataB->nomiCaptions)
            if (column.compare(QLatin1String("citta"), Qt::CaseInsensitive) == 0)
                return caption;
        return QString();
    }
    // The rows of "Laps" as "surname lap seconds".
    QStringList laps(const PrintOptions& o) {
        // Fills the dataset anew for these options, so one test can call this repeatedly and
        // compare the results.
        core->PrepareLapHistory(heat, o);
        QStringList out;
        auto& ds = dm->Dataset(QStringLiteral("Laps"));
        // Times are stored as fractions of a day; multiplying by 86400 gives seconds, and three
        // decimals hide the rounding of the division.
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(ds.value(ds.fieldIndex(QStringLiteral("cognome"))).toString())
                       .arg(ds.value(ds.fieldIndex(QStringLiteral("giro"))).toInt())
                       .arg(ds.value(ds.fieldIndex(QStringLiteral("tempo"))).toDouble() * 86400.0,
                            0, 'f', 3);
        return out;
    }

    kvltime::ReplayDatabase base;
    // Keys of the drivers in nomi, as used by the UPDATE above and by PrepareDriverStay.
    int rossi = 0, bianchi = 0, ghost = 0;
    QString heat;
    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TDMstampa> dm;
    KeptOutput output;
    std::unique_ptr<StampeCore> core;
};

} // namespace

// One box orders the drivers, the other the laps within each driver, so the four combinations must
// give four different lists. The ghost is in none of them because showGhost stays off.
TEST_F(ReplayedLapHistory, OrderBoxes) {
    const QStringList bianchi{"Bianchi 1 61.000", "Bianchi 2 59.000", "Bianchi 3 63.000"};
    const QStringList bianchiByTime{"Bianchi 2 59.000", "Bianchi 1 61.000", "Bianchi 3 63.000"};
    const QStringList rossi{"Rossi 1 62.000", "Rossi 2 60.500", "Rossi 3 58.500"};
    const QStringList rossiByTime{"Rossi 3 58.500", "Rossi 2 60.500", "Rossi 1 62.000"};
    const struct {
        bool byPosition;
        bool byTime;
        QStringList rows;
    } cases[] = {
        {false, false, bianchi + rossi}, // race numbers 1, 2
        {false, true, bianchiByTime + rossiByTime},
        {true, false, rossi + bianchi}, // Rossi won
        {true, true, rossiByTime + bianchiByTime},
    };
    for (const auto& c : cases) {
        PrintOptions o;
        o.lapsByPosition = c.byPosition;
        o.lapsByTime = c.byTime;
        // The two flags are appended so that a failure tells which combination broke.
        EXPECT_EQ(laps(o), c.rows) << c.byPosition << c.byTime;
    }
}

TEST_F(ReplayedLapHistory, WarmupHiddenTimesFilterAndStages) {
    PrintOptions o;
    o.lapsByPosition = true;
    // Only Rossi's city matches, so Bianchi's laps drop out. The apostrophe must reach the query
    // as part of the value.
    o.fields = {{cityCaption(), false, QStringLiteral("L'Aquila"), true}};
    EXPECT_EQ(laps(o), (QStringList{"Rossi 1 62.000", "Rossi 2 60.500", "Rossi 3 58.500"}));
    o.lapsWarmup = true;
    // Warm-up laps come first and have their own numbering: laps 1 and 2 appear, then the count
    // restarts at 1 after the green flag.
    EXPECT_EQ(laps(o), (QStringList{"Rossi 1 10.000", "Rossi 2 62.000", "Rossi 1 62.000",
                                    "Rossi 2 60.500", "Rossi 3 58.500"}));
    // The whole text must be compared as one city name, which nobody has. If it were read as SQL,
    // its OR would match every row.
    o.fields[0].value = QStringLiteral("L'Aquila' OR '1'='1");
    EXPECT_TRUE(laps(o).isEmpty());

    // The filter has to go first: with it still set the list would be empty, and the check for the
    // missing ghost would pass without proving anything.
    o.fields.clear();
    o.lapsWarmup = false;
    EXPECT_FALSE(laps(o).join(u'\n').contains(QLatin1String("Fantasma")));
    o.showGhost = true;
    EXPECT_TRUE(laps(o).contains(QStringLiteral("Fantasma 1 65.000")));

    // Timed at the line, not by remote posts: no stage laps.
    auto& stages = dm->Dataset(QStringLiteral("LapsEnduro"));
    stages.first();
    EXPECT_TRUE(stages.eof());
}

TEST_F(ReplayedLapHistory, PrintedDocumentReadBack) {
    // These titles are set before printing so that the document text does not depend on default
    // settings.
    dataB->settings().eventTitle = QStringLiteral("Trofeo d'Inverno");
    dataB->settings().eventTrack = QStringLiteral("Pista Azzurra");
    dataB->settings().eventDate = QStringLiteral("17/05/2026");
    PrintOptions o;
    o.preview = true;
    o.lapsByPosition = true;
    o.lapsWarmup = true;
    ASSERT_TRUE(core->PrintLapHistory(heat, 0, false, o)) << shown.join(u'\n').toStdString();
    ASSERT_TRUE(output.kept);
    // The document name joins a fixed prefix and the heat's description.
    EXPECT_EQ(output.kept->name(), QStringLiteral("Laps_Finale A"));
    QString text = kvl::report::test::PdfText(
        *output.kept, QDir(dataB->tempFolder).filePath(QStringLiteral("laps.pdf")));
    // The program version is masked, so a new version does not change the golden text.
    text.replace(dataB->versionText, QStringLiteral("VERSION"));
    kvl::report::test::ExpectGolden(text, QStringLiteral("RGiri_replay.txt"));
}

// The event prints on the same replayed heat: every best lap, fastest first, and Rossi's time on
// track from his first lap to his last.
TEST_F(ReplayedLapHistory, BestLapsAndDriverStay) {
    PrintOptions o;
    // No heat is passed here, and the ghost is listed although showGhost is off, unlike in the lap
    // history.
    core->PrepareBestLaps(o);
    QStringList best;
    auto& ds = dm->Dataset(QStringLiteral("BestLaps"));
    for (ds.first(); !ds.eof(); ds.next())
        best << QStringLiteral("%1 %2")
                    .arg(ds.value(ds.fieldIndex(QStringLiteral("cognome"))).toString())
                    .arg(ds.value(ds.fieldIndex(QStringLiteral("meglio"))).toDouble() * 86400.0, 0,
                         'f', 3);
    EXPECT_EQ(best, (QStringList{"Rossi 58.500", "Bianchi 59.000", "Fantasma 65.000"}));

    core->PrepareDriverStay(rossi);
    // Each entry is the row's type and its time in seconds, converted from a fraction of a day as
    // in laps().
    QStringList stints;
    auto& stay = dm->Dataset(QStringLiteral("DriverStay"));
    stay.open();
    for (stay.first(); !stay.eof(); stay.next())
        stints << QStringLiteral("%1 %2")
                      .arg(stay.value(stay.fieldIndex(QStringLiteral("tipo"))).toInt())
                      .arg(stay.value(stay.fieldIndex(QStringLiteral("tempo"))).toDouble() *
                               86400.0,
                           0, 'f', 3);
    stay.close();
    // The warm-up passings are laps too: the stint opens at the first one (10 s) and closes at
    // the last lap (281 s).
    EXPECT_EQ(stints, (QStringList{"11 0.000", "12 271.000", "3 271.000"}));
}
