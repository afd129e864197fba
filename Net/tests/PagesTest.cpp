// The arithmetic of the picture, lines, pit and track pages, without widgets.

#include "Net/board/FieldText.h"
#include "Net/board/PageLayout.h"
#include "Net/board/PageRules.h"
#include "Net/board/PitLane.h"
#include "Net/board/TrackDots.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <memory>

using namespace kvlnet;

namespace {

// Times in the race record are fractions of a day, so a second is 1/86400 and 30 * Sec is a lap of
// half a minute.
constexpr double Sec = 1.0 / 86400.0;

// Gives a rectangle for each possible panel, including those that lie outside the box, so that the
// fitting has to reject them by position.
std::vector<QRect> panelRects(const PanelMatrix& m) {
    std::vector<QRect> rects;
    rects.reserve(PanelCount);
    for (int i = 0; i < PanelCount; ++i)
        rects.push_back(m.rect(i));
    return rects;
}

// Stacks the rows with the board's own top and height functions. The width of 1000 plays no part
// in the row counts tested.
std::vector<QRect> lineRects() {
    std::vector<QRect> rects;
    rects.reserve(PanelCount);
    for (int i = 0; i < PanelCount; ++i)
        rects.emplace_back(0, LineRowTop(i), 1000, LineRowHeight);
    return rects;
}

// Decimal commas in the process's locale, as on an Italian or German PC.
struct CommaLocale {
    QLocale before;
    // The member has already taken the old default when this body runs, since members are
    // initialised before it. The change holds for the whole process, hence the restoring
    // destructor.
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(before); }
};

} // namespace

// Without a usable setting the screen width decides, with steps at 1900 and 1600. A setting is
// "width height": 400 300 is taken and 240 180x still reads as 240 x 180. A missing height, a
// width of 200, or a measure of 1000 or more on the 1000 screen falls back to the default size.
TEST(PageLayout, PanelSizes) {
    struct Case {
        int screen;
        const char* setting;
        QSize size;
    };
    for (const Case& c :
         {Case{1920, "", {480, 360}}, Case{1900, "", {480, 360}}, Case{1899, "", {368, 276}},
          Case{1600, "", {368, 276}}, Case{1599, "", {312, 234}}, Case{1920, "400 300", {400, 300}},
          Case{1920, "200 300", {480, 360}}, Case{1000, "1100 300", {312, 234}},
          Case{1000, "240 180x", {240, 180}}, Case{1000, "400", {312, 234}},
          Case{1000, "400 1000", {312, 234}}})
        EXPECT_EQ(PanelBaseSize(c.screen, QString::fromLatin1(c.setting)), c.size)
            << c.screen << " " << c.setting;
}

TEST(PageLayout, PanelsFillTheBoxAndCountWhatFits) {
    // 1000 / 312 gives 3 columns and 700 / 234 gives 2 rows. The panels are then stretched to
    // share the box: 1000 / 3 = 333 wide and 700 / 2 = 350 high.
    const PanelMatrix m = LayoutPanels({1000, 700}, {312, 234});
    EXPECT_EQ(m.columns, 3);
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.panel, QSize(333, 350));
    // Panels are numbered along the rows from 0, so number 4 is the second panel of the second
    // row.
    EXPECT_EQ(m.rect(4), QRect(333, 350, 333, 350));
    // 12 drivers: both pages fill the six panels on screen.
    PageFit fit = FitPanels(panelRects(m), 700, 12, 0);
    EXPECT_EQ(fit.count, 6);
    EXPECT_EQ(std::count(fit.shown.begin(), fit.shown.end(), true), 6);
    // The last argument is the index of the first driver on the page. The shown flags belong to
    // the panels on screen, so shown[5] is the sixth panel, here holding the twelfth driver.
    fit = FitPanels(panelRects(m), 700, 12, 6);
    EXPECT_EQ(fit.count, 6);
    EXPECT_TRUE(fit.shown[5]);
    // 8 drivers on the second page: two panels.
    fit = FitPanels(panelRects(m), 700, 8, 6);
    EXPECT_EQ(std::count(fit.shown.begin(), fit.shown.end(), true), 2);
    // A box smaller than one panel still has one column and one row.
    const PanelMatrix small = LayoutPanels({100, 100}, {312, 234});
    EXPECT_EQ(small.panel, QSize(100, 100));
}

TEST(PageLayout, LinesFitWithRoomBelowAndTheLimit) {
    // A limit of 0 in the last argument means none: the height alone gives 12 rows here, while a
    // limit of 8 below cuts the same box to 8.
    EXPECT_EQ(FitRows(lineRects(), 560, 40, 0, 0).count, 12);
    EXPECT_EQ(FitRows(lineRects(), 548, 40, 0, 0).count, 11); // row 11 needs 2 pixels below
    const PageFit limited = FitRows(lineRects(), 560, 40, 0, 8);
    EXPECT_EQ(limited.count, 8);
    EXPECT_FALSE(limited.shown[8]);
}

TEST(PageLayout, PanelTexts) {
    // The first text is stripped of its padding and joined with "#  ", except when the second text
    // is START, which follows directly. With an empty first text the second stands alone.
    EXPECT_EQ(PanelTotalText("  3", "1:02.345"), "3#  1:02.345");
    EXPECT_EQ(PanelTotalText("", "Start"), "Start");
    EXPECT_EQ(PanelTotalText("  0", "START"), "0START");
    // Lead stands alone, but a numeric gap keeps its separator even when the second value is
    // empty, so "1.234 / " ends in a blank.
    EXPECT_EQ(PanelGapText("Lead", ""), "Lead");
    EXPECT_EQ(PanelGapText("", ""), "");
    EXPECT_EQ(PanelGapText("1.234", ""), "1.234 / ");
    EXPECT_EQ(PanelGapText("1.234", "0.500"), "1.234 / 0.500");
}

// The pit state goes before the position change: the first case has gained two places and still
// shows PI. Codes 1 and 3 both mean in, 2 means out. A negative delta is a gain, the text drops
// its sign, and a driver without a position (ps 0) gets no mark.
TEST(PageLayout, StateMarksAndPitColours) {
    struct Case {
        int pit, ps, delta;
        int picture;
        const char* text;
        qint64 colour;
    };
    for (const Case& c :
         {Case{1, 3, -2, StatePitIn, "PI", ColourYellow},
          Case{3, 3, 0, StatePitIn, "PI", ColourYellow},
          Case{2, 3, 1, StatePitOut, "PO", ColourYellow},
          Case{0, 3, -2, StateGained, "2", ColourGreen}, Case{0, 3, 1, StateLost, "1", ColourRed},
          Case{0, 3, 0, StateNone, "", ColourWhite}, Case{0, 0, 2, StateNone, "", ColourWhite}}) {
        type_pilota s;
        s.pit = qint16(c.pit);
        s.ps = c.ps;
        s.PositionDelta = c.delta;
        const StateMark m = LineStateMark(s);
        EXPECT_EQ(m.picture, c.picture) << c.pit << " " << c.delta;
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.colour, c.colour);
    }
    type_pilota s;
    EXPECT_EQ(PanelPitTimeColours(s).caption, ColourWhite);
    // An entry without a later exit counts as being in the lane and colours the caption red. Once
    // PitOut at 0.41 is past PitIn at 0.4 the shadow goes back to black.
    s.PitIn = 0.4;
    EXPECT_EQ(PanelPitTimeColours(s).caption, ColourRed);
    EXPECT_EQ(PanelPitTimeColours(s).shadow, ColourMaroon);
    s.PitOut = 0.41;
    EXPECT_EQ(PanelPitTimeColours(s).shadow, ColourBlack);
}

TEST(PageLayout, LapBars) {
    type_pilota s;
    s.tm = 30 * Sec;
    s.gt = 3;
    s.LapTick = 1000;
    // The bars show what is left of the lap: 11000 - 1000 = 10000 ms have run, so 20000 of 30000
    // remain. The line bar takes 500 * 10000 / 30000 = 166 off its width of 500, leaving 334.
    EXPECT_EQ(PanelBarState(s, 11000).maximum, 30000);
    EXPECT_EQ(PanelBarState(s, 11000).position, 20000);
    EXPECT_EQ(LineBarWidth(s, 500, 11000), 334);
    // A tick a day old: 500 x 86,400,000 is past 32 bits; the bars are empty.
    EXPECT_EQ(PanelBarState(s, 1000 + 86400000).position, 0);
    EXPECT_EQ(LineBarWidth(s, 500, 1000 + 86400000), 0);
    // The tick count wraps between the lap and now.
    s.LapTick = 0xFFFFF000u;
    // Subtracting in 32 bits gives 0x1000 - 0xFFFFF000 = 8192 ms, so the bar loses 136 of 500 and
    // stays 364 wide. A signed or wider difference would be far outside the lap and empty it.
    EXPECT_EQ(LineBarWidth(s, 500, 0x1000u), 500 - 500 * 8192 / 30000);
    EXPECT_EQ(PanelBarState(s, 0x1000u).position, 30000 - 8192);
    s.gt = 0;
    EXPECT_EQ(PanelBarState(s, 0x1000u).position, 0);
    EXPECT_EQ(LineBarWidth(s, 500, 0x1000u), 0);
    s.gt = 3;
    // A tick of 0 means no lap has been timed. Taken as a time it would be 4096 ms ago and would
    // draw a nearly full bar.
    s.LapTick = 0;
    EXPECT_EQ(LineBarWidth(s, 500, 0x1000u), 0);
}

// Owns a fresh race record for one test and gives short access to its driver slots, counted from
// 0.
struct Race {
    std::unique_ptr<type_gara> g = NewRaceRecord();
    type_pilota& operator[](int i) { return g->piloti[size_t(i)]; }
};

TEST(PitLane, StatoPitIntoTheSlotsAndTheRanking) {
    const CommaLocale comma;
    Race r;
    r[3].id = 42;
    r[3].ng = QStringLiteral("7");
    r[9].id = -10;
    // Ids are eight hex digits in two's complement: 0000002A is 42 and FFFFFFF6 is -10. The count
    // is hex as well, so C1a is 26. The fractions use a decimal point and must be read that way
    // although the locale in force expects a comma.
    EXPECT_EQ(DecodePitState(*r.g, QStringLiteral("<ID0000002A= T0.0000115741,I0.4166666667,"
                                                  "O0.0000000000,C1>\r\n<IDFFFFFFF6= I0.4,C1a>")),
              2);
    OrderPitLane(*r.g);
    // Ranks come from the entry times, not from the order in the message: slot 9 went in at 0.4,
    // before slot 3 at 0.4167. OrderPitLane has to run after each decode for the ranks to follow.
    EXPECT_EQ(r[3].PitOrder, 2);
    EXPECT_EQ(r[9].PitOrder, 1);
    EXPECT_EQ(r[9].PitCount, 26);
    EXPECT_TRUE(AnyInPitLane(*r.g));
    EXPECT_EQ(FieldText(*r.g, 3, 15), "1) 0:01.0");
    // 0.4166666667 of a day is 10 hours, so the entry shows as 10:00:00.
    EXPECT_EQ(FieldText(*r.g, 3, 18), "10:00:00");
    EXPECT_EQ(FieldText(*r.g, 3, 20), "I 10:00:00");
    // Slot 9 leaves the lane: slot 3 is renumbered from 1 at the same message.
    DecodePitState(*r.g, QStringLiteral("<IDFFFFFFF6= O0.41>"));
    OrderPitLane(*r.g);
    // The exit at 0.41 is later than the entry at 0.4, so the slot is out of the lane, which rank
    // 0 stands for.
    EXPECT_EQ(r[9].PitOrder, 0);
    EXPECT_EQ(r[3].PitOrder, 1);
    EXPECT_EQ(PitDriverAt(*r.g, 1), 3);
    EXPECT_EQ(r[9].PitCount, 26); // an omitted argument keeps its field
    // 0.42 lies just after slot 3's entry at 0.4167, which is enough to empty the lane.
    DecodePitState(*r.g, QStringLiteral("<ID0000002A= O0.42>"));
    OrderPitLane(*r.g);
    EXPECT_FALSE(AnyInPitLane(*r.g));
}

TEST(PitLane, TheFirstIntoTheLaneRanksFirst) {
    Race r;
    r[0].id = 1;
    r[1].id = 2;
    r[2].id = 3;
    // Slots 0 and 2 both enter at 10:00:05 and slot 1 at 10:00:02. Ten decimals keep the seconds
    // apart, as one second is about 0.0000116 of a day.
    DecodePitState(*r.g, QStringLiteral("<ID00000001= I%1><ID00000002= I%2><ID00000003= I%1>")
                             .arg(QString::number((10 * 3600 + 5) * Sec, 'f', 10),
                                  QString::number((10 * 3600 + 2) * Sec, 'f', 10)));
    OrderPitLane(*r.g);
    EXPECT_EQ(r[1].PitOrder, 1);
    EXPECT_EQ(r[0].PitOrder, 2);
    EXPECT_EQ(r[2].PitOrder, 3); // a tie goes by slot order
}

TEST(PitLane, BadRecordsChangeNothingElse) {
    Race r;
    for (int i = 0; i < 70; ++i)
        r[i].id = i + 1;
    QString many;
    for (int id = 1; id <= 600; ++id)
        many += QStringLiteral("<ID%1= T0.5,C2>").arg(id, 8, 16, QLatin1Char('0'));
    // The result counts the records that found a slot: 70 of the 600 ids are in the race, and the
    // other 530 are passed over without disturbing them.
    EXPECT_EQ(DecodePitState(*r.g, many), 70);
    EXPECT_DOUBLE_EQ(r[69].PitTime, 0.5);
    EXPECT_DOUBLE_EQ(r[70].PitTime, 0.0);
    // A copy, not a reference, so that the later comparison is with the state before the bad
    // records.
    const type_pilota before = r[0];
    // The records fail in turn on an empty id, letters that are no hex, a missing equals sign, a
    // wrong tag, id 0, nine digits and a missing opening bracket. The last one is well formed with
    // a valid id, so it is applied. Both decoders get the same texts.
    for (const char* bad :
         {"<ID= T0.9>", "<IDzzzzzzzz= T0.9>", "<ID00000001 T0.9>", "<XX00000001= T0.9>",
          "<ID00000000= T0.9>", "<ID123456789= T0.9>", "ID00000001= T0.9", "<ID00000001= Tx,Cq>"}) {
        DecodePitState(*r.g, QString::fromLatin1(bad));
        DecodeDriverTimes(*r.g, QString::fromLatin1(bad));
    }
    // Only the readable record with unreadable values touched slot 0: both read 0.
    EXPECT_DOUBLE_EQ(r[0].PitTime, 0.0);
    // The count was 2 from the flood above, so 0 shows that an unreadable value overwrites its
    // field, unlike an omitted one.
    EXPECT_EQ(r[0].PitCount, 0);
    EXPECT_EQ(r[0].PitOrder, before.PitOrder);
    EXPECT_DOUBLE_EQ(r[0].StintTime, 0.0);
    // An unused slot (id 0) never takes a record.
    for (int i = 70; i < SlotCount; ++i)
        ASSERT_DOUBLE_EQ(r[i].PitTime, 0.0) << i;
}

TEST(PitLane, DriverTimes) {
    const CommaLocale comma;
    Race r;
    r[5].id = 42;
    // T is the stint, 0.0208333333 of a day or 30 minutes, and E the total of one hour. P1 and S2
    // are printed together as "1.2".
    EXPECT_EQ(
        DecodeDriverTimes(*r.g, QStringLiteral("<ID0000002A= T0.0208333333,E0.0416666667,P1,S2>")),
        1);
    EXPECT_EQ(FieldText(*r.g, 5, 17), "1.2) 0:30:00");
    EXPECT_EQ(FieldText(*r.g, 5, 22), "0:30:00 1:00:00");
    EXPECT_EQ(FieldText(*r.g, 5, 35), "1.2");
}

TEST(PitLane, StintColumnsOfTheGrid) {
    Race r;
    for (int i = 0; i < 20; ++i) {
        r[i].id = i + 1;
        r[i].ps = i + 1;
        r[i].StintTime = (i + 1) * 60 * Sec;
        r[i].StintP = 1;
        r[i].StintS = i + 1;
    }
    // An id of 0 marks the slot as unused although its position and times are still filled in, so
    // these leftovers must not be shown.
    r[15].id = 0; // position 16's slot cleared
    std::vector<TDatiCol> columns(4);
    // Two pairs of columns, each a position column followed by a stint column. With 10 rows the
    // first pair covers positions 1 to 10 and the second 11 to 20.
    columns[0].field = 2;
    columns[1].field = 17;
    columns[2].field = 2;
    columns[3].field = 17;
    const std::vector<GridCellText> cells = DriverTimeCells(*r.g, columns, 10);
    // Ten rows times two stint columns. The position columns get no cells from this function.
    ASSERT_EQ(cells.size(), 20u);
    // A dash stands for a cell that was not returned, which keeps it apart from one returned with
    // empty text.
    auto at = [&](int row, int col) {
        for (const GridCellText& c : cells)
            if (c.row == row && c.column == col)
                return c.text;
        return QStringLiteral("-");
    };
    EXPECT_EQ(at(0, 1), "1.1) 0:01:00");
    EXPECT_EQ(at(0, 3), "1.11) 0:11:00"); // the position the third column shows
    // Row 5 of the second pair is position 16. Its cell is returned empty, so a text drawn there
    // earlier is replaced.
    EXPECT_EQ(at(5, 3), "");
    EXPECT_EQ(at(0, 2), "-");
}

// Blanks around the number do not matter, as 7 and 20 get the same colour. A number with a letter
// and a negative one each get a colour of their own.
TEST(TrackDots, ColoursByRaceNumber) {
    EXPECT_EQ(DotColourOfNumber("7"), 0x00408080);
    EXPECT_EQ(DotColourOfNumber(" 20 "), 0x00408080);
    EXPECT_EQ(DotColourOfNumber("A7"), 0x004080FF);
    EXPECT_EQ(DotColourOfNumber("-1"), 0x0086EBF9);
}

TEST(TrackDots, PaceAlongThePath) {
    // 600 points in 30000 ms make 0.02 points per millisecond.
    EXPECT_FLOAT_EQ(DotSpeed(600, 30 * Sec), 0.02f);
    const qint64 lap = WholeMs(30 * Sec);
    // A quarter of the lap is a quarter of the path: 7500 / 30000 * 600 = 150. One millisecond
    // before the end it is still the last point, 599, and at the full lap the dot is back at 0.
    EXPECT_EQ(DotPoint(1000 + 7500, 1000, lap, 600), 150);
    EXPECT_EQ(DotPoint(1000 + 29999, 1000, lap, 600), 599);
    EXPECT_EQ(DotPoint(1000 + 30000, 1000, lap, 600), 0);
    // The tick count has wrapped, so 21 ms have passed, less than half a point. The zero lap
    // further down must give 0 and not a division by zero.
    EXPECT_EQ(DotPoint(5, 0xFFFFFFF0u, lap, 600), 0);
    EXPECT_FLOAT_EQ(DotSpeed(600, 0), 0.0f);
    EXPECT_EQ(DotPoint(99999, 0, 0, 600), 0);
}

TEST(TrackDots, TestRunGoesOnceRoundInSinglePrecision) {
    struct Case {
        int points, seconds;
        quint32 start, now;
        int point; // -1: the lap is over
    };
    const Case cases[] = {
        {600, 30, 1000, 1000, 0},
        // 0.02 held as a float is a hair under: 7.5 s in is point 149, and the lap ends at
        // 30.001 s, not 30 s.
        {600, 30, 1000, 8500, 149},
        {600, 30, 1000, 31000, 599},
        {600, 30, 1000, 31001, -1},
        // The tick wrapped round between the start and now: 8,096 ms, not four billion.
        {600, 30, 0xFFFFF000u, 0x00000FA0u, 161},
        {600, 30, 0xFFFFFF00u, 0x00007600u, -1},
        // An empty path ends on the first tick.
        {0, 30, 5, 5, -1},
        {1000, 3, 0, 1500, 500},
        {1000, 3, 0, 2999, 999},
        {1000, 3, 0, 3000, -1},
    };
    // In the last group of cases a third of a point per millisecond is held slightly high as a
    // float, so that lap ends at 3000 ms sharp, unlike the 0.02 one. The wrapped run to 0x7600
    // lasts 30464 ms and is over.
    for (const Case& c : cases)
        EXPECT_EQ(TestRunPoint(c.now, c.start, TestPointsPerMs(c.points, c.seconds), c.points),
                  c.point)
            << c.points << " points in " << c.seconds << " s, " << c.now << " - " << c.start;
    EXPECT_EQ(TestPointsPerMs(600, 0), 0.0f);
}

TEST(TrackDots, LeaderAndVisibility) {
    Race r;
    // -1 says that no slot holds the leader's dot yet, so the first leader has no predecessor to
    // repaint.
    r.g->LeaderDotSlot = -1;
    r[2].id = 1;
    r[2].ng = "3";
    r[2].ps = 1;
    r[4].id = 2;
    r[4].ng = "5";
    r[4].ps = 2;
    // ResetDot also changes the record: when the slot is in first position it becomes
    // LeaderDotSlot. The calls in this test therefore build on each other and cannot be reordered.
    DotReset d = ResetDot(*r.g, 2, 600);
    EXPECT_TRUE(d.visible);
    EXPECT_TRUE(d.leader);
    // normalSlot names the slot whose dot needs its own colour. For a first leader there is none,
    // for an ordinary driver it is his own slot, and on a change of lead it is the former
    // leader's.
    EXPECT_EQ(d.normalSlot, -1);
    d = ResetDot(*r.g, 4, 600);
    EXPECT_FALSE(d.leader);
    EXPECT_EQ(d.normalSlot, 4);
    // 5 takes the lead: his dot is the leader's, 3's goes back to its colour.
    r[4].ps = 1;
    // Both positions change before the reset, and a single call for the new leader settles both
    // dots: its own becomes the leader's and slot 2 is handed back.
    r[2].ps = 2;
    d = ResetDot(*r.g, 4, 600);
    EXPECT_TRUE(d.leader);
    EXPECT_EQ(d.normalSlot, 2);
    EXPECT_EQ(r.g->LeaderDotSlot, 4);
    r[2].fi = true;
    EXPECT_FALSE(ResetDot(*r.g, 2, 600).visible);
    EXPECT_TRUE(HidesDot(*r.g, 2));
    // Slot 4 is otherwise fit to be shown, so it is the empty path alone that hides it. HidesDot
    // knows nothing of the path and still says no.
    EXPECT_FALSE(ResetDot(*r.g, 4, 0).visible); // no points, no dots
    EXPECT_FALSE(HidesDot(*r.g, 4));
    // A race state of -1 hides a dot that the driver's own data would leave visible.
    r.g->stato = -1;
    EXPECT_TRUE(HidesDot(*r.g, 4));
    r[6].id = 3; // no race number: no dot, no repaint
    r.g->stato = 0;
    d = ResetDot(*r.g, 6, 600);
    EXPECT_FALSE(d.visible);
    EXPECT_EQ(d.normalSlot, -1);
}

// Names are looked up by code as a list index, so an entry inserted in the middle would shift
// those behind it. The titles are separate texts, mostly shorter, and a code outside the range
// gives "?" instead of failing.
TEST(GridCatalogue, NamesAndTitlesFollowTheFieldTexts) {
    struct Case {
        int code;
        const char* name;
        const char* title;
    };
    for (const Case& c :
         {Case{0, "(vuoto)", ""}, Case{18, "Ingresso Box", "Ingresso Box"},
          Case{20, "Ingresso/Uscita Box", "In/Out Box"}, Case{21, "Semaforo Box", "Semaforo Box"},
          Case{22, "Perm. pilota Totale", "Perm. pilota T."}, Case{23, "Intermedio 1", "T1"},
          Case{24, "Intermedio 2", "T2"}}) {
        EXPECT_EQ(GridFieldNames().at(c.code), c.name) << c.code;
        EXPECT_EQ(GridColumnTitle(c.code), c.title) << c.code;
    }
    EXPECT_EQ(GridColumnTitle(25), "?");
    EXPECT_EQ(GridColumnTitle(-1), "?");
}
