// The live race grid's model on a race state the lap engine filled from replayed passings: the
// cell texts and colours, the refresh that keeps its rows, the sort, the column sets, the hints
// and the popup menu.

#include "Time/console/views/RaceGridModel.h"
#include "Time/console/views/ColumnSets.h"

#include "Time/engine/tests/EngineFixture.h"

#include "Common/testmain/ModelTester.h"
#include "Common/util/Translation.h"

#include <QSignalSpy>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

using G = RaceGridModel;

class RaceGrid : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SetLanguage(LangEnglish);
        grid = std::make_unique<RaceGridModel>(rec());
        tester = kvl::test::WatchModel(grid.get());
    }
    void TearDown() override {
        tester.reset();
        grid.reset();
        EngineFixture::TearDown();
    }
    // Three drivers, green at 1 s; driver 1 laps in 62.4 s, driver 2 in 65 s, driver 3 has not
    // crossed the line yet.
    QList<int> ThreeDrivers() {
        const QList<int> ids = Race(Grid(), 3);
        Green(1 * kSec);
        tick = 10000;
        Pass(101, 1 * kSec + 62400000);
        Pass(102, 1 * kSec + 65000000);
        grid->Refresh(false);
        return ids;
    }
    QString Cell(int id, int column) { return grid->cell(grid->rowOfId(id), column); }
    QVariant Data(int id, int column, int role) {
        return grid->data(grid->index(grid->rowOfId(id), column), role);
    }

    std::unique_ptr<RaceGridModel> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(RaceGrid, InfoShowsTheStateOrWhatIsLeftOfTheBestLap) {
    const QList<int> ids = ThreeDrivers();
    ASSERT_EQ(DaysToMs(slotOf(ids[0]).bestLap), 62400);
    const QString lap =
        QStringLiteral("<P align=\"center\"><FONT color=\"clBlack\"><B>LAP</B></FONT></P>");
    struct Case {
        const char* name;
        uint32_t afterMs;
        QString info;
        int bar;
    };
    const Case cases[] = {
        {"1.9 s: the lap box", 1900, lap, 100},
        {"2.0 s: the bar", 2000, QStringLiteral("<FONT color=\"#212121\"> 96 </FONT>"), 96},
        {"31 s: half the best lap's whole seconds", 31000,
         QStringLiteral("<FONT color=\"#212121\"> 50 </FONT>"), 50},
        {"the best lap used up", 62000, QString(), 0},
    };
    // Driver 1 has the better best lap: sorted by it downwards it is on the second data row, an
    // even grid row.
    grid->sort(G::colBest, Qt::DescendingOrder);
    for (const Case& c : cases) {
        tick = 10000 + c.afterMs;
        grid->Refresh(true);
        ASSERT_EQ(grid->rowOfId(ids[0]), 1);
        EXPECT_EQ(Cell(ids[0], G::colInfo), c.info) << c.name;
        EXPECT_EQ(Data(ids[0], G::colInfo, BarRole).toInt(), c.bar) << c.name;
    }
    // No laps yet but a start time: "Start" and "  0" laps; a best lap of one second: no bar.
    slotOf(ids[2]).startLapTime = MsToDays(1000);
    slotOf(ids[2]).lapStarted = true;
    auto& e = slotOf(ids[1]);
    e.bestLap = MsToDays(1000);
    grid->Refresh(false);
    EXPECT_EQ(Cell(ids[2], G::colInfo),
              "<P align=\"center\"><FONT color=\"clWhite\">Start</FONT></P>");
    EXPECT_EQ(Cell(ids[2], G::colGiri), "  0");
    EXPECT_EQ(Cell(ids[1], G::colInfo), "");
    // Overdue: "slow" until three times the best lap's whole seconds.
    auto& first = slotOf(ids[0]);
    first.overdue = true;
    tick = 10000 + 185999;
    grid->Refresh(true);
    EXPECT_EQ(Cell(ids[0], G::colInfo),
              "<P align=\"center\"><FONT color=\"clFuchsia\"><B>slow</B></FONT></P>");
    tick = 10000 + 186000;
    grid->Refresh(true);
    EXPECT_EQ(Cell(ids[0], G::colInfo), "");
    // A race that does not run shows no Info and no bar.
    g().inCorso = false;
    grid->Refresh(true);
    EXPECT_EQ(Cell(ids[0], G::colInfo), "");
    EXPECT_EQ(Data(ids[0], G::colInfo, BarRole).toInt(), -1);
}

TEST_F(RaceGrid, HitsAndStrengthAgainstTheirThresholds) {
    TSetup s;
    s.hits1 = 20, s.hits2 = 40, s.strength1 = 50, s.strength2 = 80;
    const ConsolePalette dark = ConsolePalette::ForStyle(QStringLiteral("Carbon"));
    const Rgb row = 0x212121;
    EXPECT_EQ(G::HitsText(15, 60, s, dark, row),
              "<P align=\"center\"><FONT color= \"#0\" bgcolor=\"#ff0000\"><B> 15 </B></FONT> / "
              "<FONT color= \"#0\"  bgcolor=\"#ffff00\"><B> 60 </B></FONT></P>");
    // Equal to hits1: the first threshold's colour; the light set's second threshold colour.
    EXPECT_EQ(G::HitsText(20, 0, s, ConsolePalette::ForStyle(QStringLiteral("Windows")), row),
              "<P align=\"center\"><FONT color= \"#0\" bgcolor=\"#ff0000\"><B> 20 </B></FONT></P>");
    EXPECT_EQ(G::HitsText(0, 0, s, dark, row), "");
    // Above both thresholds, and with both thresholds 0: nothing coloured.
    const QString plain = QStringLiteral("<P align=\"center\"><FONT color= \"#dce1e6\"  "
                                         "bgcolor=\"#212121\">%1</FONT></P>");
    EXPECT_EQ(G::HitsText(90, 0, s, dark, row), plain.arg(90));
    EXPECT_EQ(G::HitsText(5, 0, TSetup{}, dark, row), plain.arg(5));
    // Without hits the strength still shows, after an empty hits part.
    EXPECT_EQ(G::HitsText(0, 45, s, dark, row),
              "<P align=\"center\"><FONT color= \"#dce1e6\"  bgcolor=\"#212121\"></FONT> / "
              "<FONT color= \"#0\" bgcolor=\"#ff0000\"><B> 45 </B></FONT></P>");

    // In the grid: the cell of the entry's last passing, in the row colour of its row.
    const QList<int> ids = ThreeDrivers();
    rec().setup = s;
    slotOf(ids[1]).hits = 15;
    slotOf(ids[1]).strength = 60;
    grid->Refresh(false);
    EXPECT_EQ(Cell(ids[1], G::colHits),
              G::HitsText(15, 60, s, grid->palette(), grid->rowColor(grid->rowOfId(ids[1]))));
}

TEST_F(RaceGrid, GapsLapsAndTimes) {
    type_pilota e;
    e.position = 1;
    EXPECT_EQ(G::GapText(e), "Lead");
    e.position = 2;
    e.gapLeader = 1.5;
    e.gapPrev = MsToDays(13000);
    EXPECT_EQ(G::GapText(e), "Lp  1 / 13.000");
    e.gapLeader = MsToDays(75500);
    e.gapPrev = 0;
    EXPECT_EQ(G::GapText(e), "1:15.500 / -");
    e.gapLeader = 0;
    EXPECT_EQ(G::GapText(e), "");

    const QList<int> ids = ThreeDrivers();
    EXPECT_EQ(Cell(ids[0], G::colGap), "Lead");
    EXPECT_EQ(Cell(ids[0], G::colPos), " 1");
    EXPECT_EQ(Cell(ids[0], G::colGiri), "  1");
    EXPECT_EQ(Cell(ids[0], G::colBest), "1:02.400");
    EXPECT_EQ(Cell(ids[0], G::colLast), "1:02.400");
    EXPECT_EQ(Cell(ids[0], G::colTempo), "1:02.400");
    EXPECT_EQ(Cell(ids[1], G::colGap), "02.600 / 02.600");
    EXPECT_EQ(Cell(ids[2], G::colPos), " 3"); // placed by the grid
    EXPECT_EQ(Cell(ids[2], G::colGiri), "");

    // Corrections: the laps and time cells carry them and their comments.
    auto& e1 = slotOf(ids[0]);
    e1.lapCorrection = -2;
    e1.timeCorrectionMs = 10500;
    e1.bestAverage = MsToDays(3600000 + 61000);
    grid->Refresh(false);
    EXPECT_EQ(Cell(ids[0], G::colGiri), "  0");
    EXPECT_EQ(Cell(ids[0], G::colTempo), "1:12.900");
    EXPECT_EQ(grid->comment(grid->rowOfId(ids[0]), G::colGiri), "-2");
    EXPECT_EQ(grid->comment(grid->rowOfId(ids[0]), G::colTempo), "10");
    // An average of an hour or more (a missing lap) shows in red without its hour.
    EXPECT_EQ(Cell(ids[0], G::colMedia),
              "<P align=\"center\"><FONT color=\"clRed\">1:01.000</FONT></P>");
}

TEST_F(RaceGrid, TimeCompareReadsEveryTimeText) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"59.999", "1:00.000", -1},
        {"59:59.999", "01:00:00.000", -1},
        {"25:00:00.000", "01:00:00.000", 1},
        {"1:02.400", "1:02.400", 0},
        {"1:75.000", "1:00.000", 0}, // no valid time: equal
        {"00.000", "", 0},
        {"<FONT color=\"clGreen\">1</FONT>.<FONT color=\"clRed\">2</FONT> 0:10:00 0:20:00",
         "<FONT color=\"clGreen\">3</FONT>.<FONT color=\"clRed\">4</FONT> 0:01:00 0:02:00", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G::CompareTimeTexts(c.a, c.b), c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(G::CompareTimeTexts(c.b, c.a), -c.result) << c.b << " vs " << c.a;
    }
}

TEST_F(RaceGrid, SortsByTimeWithBlanksLastBothWays) {
    const QList<int> ids = ThreeDrivers();
    slotOf(ids[0]).bestLap = MsToDays(60000); // 1:00.000
    slotOf(ids[1]).bestLap = MsToDays(59999); // 59.999
    slotOf(ids[2]).bestLap = 0;               // blank
    grid->Refresh(false);
    const auto order = [&] {
        QList<int> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->idOfRow(r);
        return out;
    };
    grid->sort(G::colBest, Qt::AscendingOrder);
    EXPECT_EQ(order(), (QList<int>{ids[1], ids[0], ids[2]}));
    grid->sort(G::colBest, Qt::DescendingOrder);
    EXPECT_EQ(order(), (QList<int>{ids[0], ids[1], ids[2]}));
    // Column 0 numbers the rows whatever the order; Info cannot sort.
    EXPECT_EQ(grid->cell(0, G::colN), "1");
    EXPECT_EQ(grid->cell(2, G::colN), "3");
    grid->sort(G::colInfo, Qt::AscendingOrder);
    EXPECT_EQ(grid->sortColumn(), G::colBest);
    EXPECT_FALSE(G::CanSort(G::colN));
    EXPECT_FALSE(G::CanSort(G::colGap));
    // By position, unplaced entries last.
    grid->sort(G::colPos, Qt::AscendingOrder);
    EXPECT_EQ(order(), (QList<int>{ids[0], ids[1], ids[2]}));
}

TEST_F(RaceGrid, RowsAreKeptAndReusedUntilSortRaceGridRemovesThem) {
    grid->Clear();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->idOfRow(0), 0);
    const QList<int> ids = ThreeDrivers();
    EXPECT_EQ(grid->rowCount(), 3); // the blank row was taken first

    QSignalSpy resets(grid.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(grid.get(), &QAbstractItemModel::dataChanged);
    // The race clock's refresh touches the driver, Info, pit and hidden state and slot columns.
    tick = tick + 5000;
    grid->Refresh(true);
    for (const QList<QVariant>& c : changes) {
        const QModelIndex from = c[0].toModelIndex(), to = c[1].toModelIndex();
        for (int col = from.column(); col <= to.column(); ++col)
            EXPECT_TRUE(QList<int>({5, 8, 25, 26, 28}).contains(col)) << col;
    }
    EXPECT_GT(changes.size(), 0);
    // A passing changes the cells of its row only.
    changes.clear();
    Pass(103, 1 * kSec + 70000000);
    grid->Refresh(false);
    for (const QList<QVariant>& c : changes)
        EXPECT_EQ(c[0].toModelIndex().row(), grid->rowOfId(ids[2]));

    // A competitor gone from the race keeps its row until SortRaceGrid.
    const int slot = m().FindEntry(ids[1]);
    g().entries[size_t(slot)] = type_pilota{};
    grid->Refresh(false);
    EXPECT_EQ(grid->rowCount(), 3);
    // The first column is the row's running number, which Qt's model tester takes for the row's
    // own data moving with it: it is not watched across the removal.
    tester.reset();
    grid->SortRaceGrid();
    tester = kvl::test::WatchModel(grid.get());
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->rowOfId(ids[1]), -1);
    // A placeholder entry takes a new row at the end, then the sort places it.
    Pass(999, 1 * kSec + 80000000);
    grid->Refresh(false);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(resets.size(), 0);
    const int placeholder = g().entries[size_t(m().FindPlaceholderByTransponder(999))].idNome;
    ASSERT_LT(placeholder, 0);
    EXPECT_GE(grid->rowOfId(placeholder), 0);
    EXPECT_EQ(Data(placeholder, G::colNome, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

TEST_F(RaceGrid, ColoursOfTheCells) {
    const QList<int> ids = ThreeDrivers();
    const ConsolePalette& p = grid->palette();
    const int r0 = grid->rowOfId(ids[0]), r1 = grid->rowOfId(ids[1]);
    ASSERT_EQ(r0, 0);
    EXPECT_EQ(Data(ids[0], G::colNome, BackgroundColorRole).toUInt(), p.grid);
    EXPECT_EQ(Data(ids[1], G::colNome, BackgroundColorRole).toUInt(), kEvenRowColor);
    EXPECT_EQ(Data(ids[0], G::colBest, TextColorRole).toUInt(), 0x00FF00u);
    EXPECT_EQ(Data(ids[0], G::colTopSp, TextColorRole).toUInt(), 0x00FF00u);
    EXPECT_EQ(Data(ids[0], G::colNum, TextColorRole).toUInt(), 0xFFFF00u);
    EXPECT_EQ(Data(ids[0], G::colNome, TextColorRole).toUInt(), p.gridFont);
    // Low battery wins over the alarm; both colour the whole row and column 26.
    slotOf(ids[0]).doubleLapMark = true;
    slotOf(ids[1]).doubleLapMark = true;
    slotOf(ids[1]).batLow = true;
    grid->Refresh(false);
    EXPECT_EQ(grid->cell(r0, G::colState), "2");
    EXPECT_EQ(grid->cell(r1, G::colState), "1");
    EXPECT_EQ(Data(ids[0], G::colTempo, BackgroundColorRole).toUInt(), p.alarm);
    EXPECT_EQ(Data(ids[1], G::colTempo, BackgroundColorRole).toUInt(), p.lowBattery);
    // Disqualified or hidden: grey, not bold, whatever the column.
    slotOf(ids[0]).flDSQ = true;
    EXPECT_EQ(Data(ids[0], G::colBest, TextColorRole).toUInt(), 0x808080u);
    EXPECT_EQ(Data(ids[0], G::colBest, FontStyleRole).toInt(), int(cfRegular));
    // A placeholder's name: sky blue on the dark set, a yellow cell on the light one.
    Pass(999, 1 * kSec + 80000000);
    grid->Refresh(false);
    const int placeholder = g().entries[size_t(m().FindPlaceholderByTransponder(999))].idNome;
    ASSERT_LT(placeholder, 0);
    EXPECT_EQ(Data(placeholder, G::colNome, TextColorRole).toUInt(), 0xA6CAF0u);
    grid->SetPalette(ConsolePalette::ForStyle(QStringLiteral("windows")));
    EXPECT_EQ(Data(placeholder, G::colNome, BackgroundColorRole).toUInt(), 0xFFFF00u);
}

TEST_F(RaceGrid, NamesFromTheDatabaseAreEscaped) {
    const int id = replay->AddCompetitor(QStringLiteral("<B>Rossi"), QStringLiteral("A & B"),
                                         QStringLiteral("7"), {201});
    heat = replay->PrepareHeat(Grid(), {id});
    ASSERT_TRUE(replay->Load(heat, 0));
    grid->Refresh(false);
    EXPECT_TRUE(Cell(id, G::colNome).startsWith(QLatin1String("&lt;B&gt;Rossi")));
    EXPECT_TRUE(Cell(id, G::colNome).contains(QLatin1String("A &amp; B")));
}

TEST_F(RaceGrid, Hints) {
    const QList<int> ids = ThreeDrivers();
    auto& e = slotOf(ids[0]);
    e.transp = {101, 0, 555, 0, 0, 0, 0, 0};
    e.display = 12;
    e.topSpeedLap = 7;
    e.bestLaps[1] = MsToDays(63000);
    e.bestLaps[2] = MsToDays(64500);
    e.lapCorrection = 1;
    grid->Refresh(false);
    const auto hint = [&](int column) { return Data(ids[0], column, Qt::ToolTipRole).toString(); };
    EXPECT_EQ(hint(G::colNome),
              "<FONT color=\"clWhite\">Transp: 101<BR>555<BR><BR>Display: 12</FONT>");
    EXPECT_EQ(hint(G::colBest), "<FONT color=\"clWhite\">2: 1:03.000<BR>3: 1:04.500</FONT>");
    EXPECT_EQ(hint(G::colTopSp), "at lap: 7");
    EXPECT_EQ(hint(G::colGiri), "Laps / time correction: 1");
    EXPECT_EQ(hint(G::colTempo), "");
    g().nMedia = 3;
    EXPECT_EQ(grid->headerData(G::colMedia, Qt::Horizontal, Qt::ToolTipRole).toString(),
              "Average on 3 laps");
}

TEST_F(RaceGrid, PopupMenuFollowsTheRaceAndTheEntry) {
    G::PopupState s = grid->POP_garaPopup(0);
    EXPECT_FALSE(s.assign || s.correction || s.remove || s.alarm);
    const QList<int> ids = ThreeDrivers();
    const int row = grid->rowOfId(ids[1]);
    s = grid->POP_garaPopup(row);
    EXPECT_TRUE(s.assign && s.correction && s.remove);
    EXPECT_FALSE(s.alarm || s.dsqChecked || s.hiddenChecked);
    slotOf(ids[1]).doubleLapMark = true;
    slotOf(ids[1]).flDSQ = true;
    slotOf(ids[1]).flNoTempi = true;
    s = grid->POP_garaPopup(row);
    EXPECT_TRUE(s.alarm && s.dsqChecked && s.hiddenChecked);
    EXPECT_FALSE(grid->POP_garaPopup(-1).alarm);
}

TEST(ColumnSets, FollowTheLoopFunctionsAndTheCheckBoxes) {
    const auto setup = [](std::initializer_list<int> assigned) {
        TSetup s;
        for (int f : assigned)
            s.ant[size_t(f)] = QStringLiteral("2");
        return s;
    };
    type_gara g;
    struct Case {
        const char* name;
        TSetup s;
        int tipoG;
        bool ticked;
        QList<int> raceHide;
        QStringList lapsHide;
    };
    const QStringList allI = {"I1", "I2", "I3", "I4"};
    const Case cases[] = {
        {"none", setup({}), htFinal, true, {16, 17, 18, 19}, allI},
        {"one input: two sectors", setup({lfIntermediate1}), htFinal, true, {18, 19}, {"I3", "I4"}},
        {"two inputs", setup({lfIntermediate1, lfIntermediate2}), htFinal, true, {19}, {"I4"}},
        {"three inputs: four sectors",
         setup({lfIntermediate1, lfIntermediate2, lfIntermediate3}),
         htFinal,
         true,
         {},
         {}},
        {"box cleared", setup({lfIntermediate1}), htFinal, false, {}, allI},
        {"pursuit without inputs", setup({}), htPursuit, true, {18, 19}, {"I3", "I4"}},
    };
    for (const Case& c : cases) {
        g.tipoG = c.tipoG;
        const ColumnSet set = IntermediateColumns(c.s, g, c.ticked);
        EXPECT_EQ(set.raceShow, (QList<int>{16, 17, 18, 19})) << c.name;
        EXPECT_EQ(set.raceHide, c.raceHide) << c.name;
        EXPECT_EQ(set.lapsHide, c.lapsHide) << c.name;
    }
    EXPECT_EQ(SpeedColumns(setup({}), true).raceHide, (QList<int>{20, 21}));
    EXPECT_EQ(SpeedColumns(setup({lfSpeedTrap1}), true).raceHide, (QList<int>{21}));
    EXPECT_EQ(SpeedColumns(setup({lfSpeedTrap1}), false).lapsHide, (QStringList{"V1", "V2"}));
    EXPECT_TRUE(SpeedColumns(setup({lfSpeedTrap1, lfSpeedTrap2}), true).raceHide.isEmpty());
    EXPECT_EQ(PitColumn(setup({})).raceHide, (QList<int>{25}));
    EXPECT_TRUE(PitColumn(setup({lfPitOut})).raceHide.isEmpty());
    g.tipoG = htFinal;
    EXPECT_EQ(TeamColumns(g).raceHide, (QList<int>{4, 5}));
    g.opzioni = hoTeamRace;
    EXPECT_TRUE(TeamColumns(g).raceHide.isEmpty());
}

} // namespace
