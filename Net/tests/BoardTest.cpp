// The board's race record, field texts, page rules and panel texts, without widgets.

#include "Net/board/BoardTexts.h"
#include "Net/board/FieldText.h"
#include "Net/board/PageRules.h"
#include "Net/board/RaceRecord.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvlnet;

namespace {

// One second as a fraction of a day, the unit of the record's times: a lap of 65.432 seconds is
// 65.432 * Sec.
constexpr double Sec = 1.0 / 86400.0;

// A new race record for each test. `errors` gathers the decode errors of all lap() calls and is
// not emptied between them.
struct Record {
    std::unique_ptr<type_gara> g = NewRaceRecord();
    QStringList errors;
    // A NEW_LAPJS as the main window handles it: ids cleared, drivers, positions fixed.
    void lap(const QString& drivers) {
        // Clearing first takes a driver out of use when the new message no longer names him.
        ClearDriverIds(*g);
        DriverHooks hooks;
        hooks.decodeError = [this](const QString& m) { errors << m; };
        // The tick source is pinned to 77 so that LapTick can be compared.
        DecodeDrivers(*g, QStringLiteral("{\"drivers\":[%1],\"racedata\":{}}").arg(drivers), hooks,
                      [] { return 77u; });
        FixPositions(*g);
    }
    type_pilota& operator[](int i) { return g->piloti[size_t(i)]; }
};

// Numbers may come as JSON numbers or as text, so "12" and 12 address the same slot. The elements
// with `drv` "500" and "x" address no slot and are passed over without a decode error.
TEST(RaceRecord, DriversFillTheirSlots) {
    Record r;
    r[7].id = 99; // from an earlier message: not sent again, so not in use
    r.lap(QStringLiteral(R"({"drv":"12","id":"41","ps":1,"gt":"3","na":"Rossi","ch":true},)"
                         R"({"drv":12,"nk":"Ross"},)"
                         R"({"drv":"500","id":5,"ps":2},{"drv":"x","id":6,"ps":3},)"
                         R"({"drv":"0","id":-2,"ps":2,"tl":0.001,"interm":[{"t1":0.0002}],)"
                         R"("speed":[{"s1":101.5}],"vl":"110.25","pit":1})"));
    EXPECT_EQ(r[12].id, 41);
    EXPECT_EQ(r[12].ps, 1);
    EXPECT_EQ(r[12].gt, 3);
    EXPECT_EQ(r[12].na, "Rossi");
    EXPECT_EQ(r[12].nk, "Ross"); // the second element for the same slot adds to it
    EXPECT_EQ(r[12].LapTick, 77u);
    EXPECT_EQ(r[0].id, -2);
    // `t1` is taken from the objects inside `interm` and `s1` from those inside `speed`, while
    // `vl` stands directly in the driver's element.
    EXPECT_DOUBLE_EQ(r[0].t1, 0.0002);
    EXPECT_FLOAT_EQ(r[0].s1, 101.5f);
    EXPECT_FLOAT_EQ(r[0].vl, 110.25f);
    EXPECT_EQ(r[0].pit, 1);
    EXPECT_EQ(r[7].id, 0);
    // Slots 12 and 0 count. A negative id is a driver like any other; an id of 0 marks a free
    // slot.
    EXPECT_EQ(SlotsInUse(*r.g), 2);
    EXPECT_TRUE(r.errors.isEmpty());
}

// Three of the five elements fail: one has no `drv`, one has an empty `interm` list and one has
// text in the boolean `fi`. The ids of the last two were readable, yet slots 2 and 3 stay at 0, so
// a failed element must not leave a half-filled driver in use.
TEST(RaceRecord, AnUnreadableElementIsSkippedAndTheRestApplies) {
    Record r;
    r.lap(QStringLiteral(R"({"drv":"1","id":1,"ps":1},{"id":2,"ps":2},)"
                         R"({"drv":"2","id":3,"ps":2,"interm":[]},{"drv":"3","id":4,"fi":"yes"},)"
                         R"({"drv":"4","id":5,"ps":3})"));
    EXPECT_EQ(r[1].id, 1);
    EXPECT_EQ(r[2].id, 0);
    EXPECT_EQ(r[3].id, 0);
    EXPECT_EQ(r[4].id, 5);
    EXPECT_EQ(r.errors.size(), 3);
}

// A ghost's position becomes 0 and those behind him move up by one for each ghost ahead. With
// ghosts at 2 and 4 of six, position 3 becomes 2, 5 becomes 3 and 6 becomes 4.
TEST(RaceRecord, GhostsLeaveTheOrder) {
    const struct {
        const char* name;
        QString drivers;
        std::vector<int> positions; // slots 0..n-1 after the fix
    } cases[] = {
        {"one ghost",
         R"({"drv":0,"id":1,"ps":1},{"drv":1,"id":2,"ps":2},{"drv":2,"id":3,"ps":3,"gh":true},)"
         R"({"drv":3,"id":4,"ps":4},{"drv":4,"id":5,"ps":5})",
         {1, 2, 0, 3, 4}},
        {"two ghosts",
         R"({"drv":0,"id":1,"ps":1},{"drv":1,"id":2,"ps":2,"gh":true},{"drv":2,"id":3,"ps":3},)"
         R"({"drv":3,"id":4,"ps":4,"gh":true},{"drv":4,"id":5,"ps":5},{"drv":5,"id":6,"ps":6})",
         {1, 0, 2, 0, 3, 4}},
        // A ghost before its first passing has no position: nobody moves, the leader stays.
        {"ghost without a position",
         R"({"drv":0,"id":1,"ps":1},{"drv":1,"id":2,"ps":2},{"drv":2,"id":3,"ps":0,"gh":true})",
         {1, 2, 0}},
    };
    for (const auto& c : cases) {
        Record r;
        r.lap(c.drivers);
        for (size_t i = 0; i < c.positions.size(); ++i)
            EXPECT_EQ(r[int(i)].ps, c.positions[i]) << c.name << " slot " << i;
    }
    // A ghost no longer sent keeps its flag but is out of use: it moves nobody.
    Record r;
    r.lap(QStringLiteral(R"({"drv":0,"id":1,"ps":2,"gh":true},{"drv":1,"id":2,"ps":1})"));
    // Slot 0 is missing from this message, so its id is 0 and slots 1 and 2 must keep the
    // positions as sent.
    r.lap(QStringLiteral(R"({"drv":1,"id":2,"ps":1},{"drv":2,"id":3,"ps":2})"));
    EXPECT_EQ(r[1].ps, 1);
    EXPECT_EQ(r[2].ps, 2);
}

// The delta is the new position minus the previous one, here 3 - 5 = -2, so places gained are
// negative. With `ch` false the position still changes to 4, but the delta of the last own lap
// remains.
TEST(RaceRecord, PositionDeltaOnlyOnTheSlotsOwnLap) {
    Record r;
    r.lap(QStringLiteral(R"({"drv":5,"id":1,"ps":5,"ch":true})"));
    r.lap(QStringLiteral(R"({"drv":5,"id":1,"ps":3,"ch":true})"));
    EXPECT_EQ(r[5].PositionDelta, -2);
    EXPECT_EQ(r[5].PrevPosition, 3);
    r.lap(QStringLiteral(R"({"drv":5,"id":1,"ps":4,"ch":false})"));
    EXPECT_EQ(r[5].PositionDelta, -2);
    EXPECT_EQ(r[5].ps, 4);
}

TEST(RaceRecord, HeaderAndStates) {
    Record r;
    // `stato` is accepted as text, and the boolean `incorso` is stored as the number 1.
    EXPECT_TRUE(DecodeRaceData(*r.g, R"({"racedata":{"stato":"21","gdurata":10,"incorso":true,)"
                                     R"("descriz":"Finale","tkresta":272000}})"));
    EXPECT_EQ(r.g->stato, 21);
    EXPECT_EQ(r.g->incorso, 1);
    EXPECT_TRUE(DecodeRaceData(*r.g, R"({"racedata":{"stato":22}})"));
    EXPECT_EQ(r.g->gdurata, 10); // a missing key keeps its value
    EXPECT_FALSE(DecodeRaceData(*r.g, QStringLiteral("not json")));

    // The value is found although another line comes first; one that is not a number gives 0.
    EXPECT_EQ(ReadStateChange(QStringLiteral("<idBatt= \"{A}\">\n<stato= 3>")), 3);
    EXPECT_EQ(ReadStateChange(QStringLiteral("<stato= x>")), 0);
    r.lap(QStringLiteral(R"({"drv":1,"id":1,"ps":1,"ng":"7"})"));
    r[1].PitOrder = 2;
    r[1].picture = "x";
    ResetForStoppedRace(*r.g);
    EXPECT_EQ(r[1].PitOrder, 0);
    EXPECT_TRUE(r[1].picture.isEmpty());
    // Arming reaches further than the reset before it is checked for: the id goes to 0 as well,
    // which takes the driver out of use.
    ResetForArmedRace(*r.g);
    EXPECT_EQ(r[1].id, 0);
    EXPECT_TRUE(r[1].ng.isEmpty());
    // -1 and not 0, because slot 0 is a real slot.
    EXPECT_EQ(r.g->LeaderDotSlot, -1);
}

// One slot is changed step by step, so each check rests on the assignments above it; moving a line
// can change the results further down.
TEST(FieldText, Texts) {
    Record r;
    type_pilota& s = r[3];
    s.id = 1;
    s.ps = 1;
    s.gt = 3;
    s.ng = QStringLiteral(" 12 ");
    s.na = QStringLiteral("Rossi Mario");
    s.team = QStringLiteral("Blue");
    s.tl = 65.432 * Sec;
    // Field 1 drops the outer blanks, whereas field 2 pads to two characters and field 6 to three.
    EXPECT_EQ(FieldText(*r.g, 3, 1), "12");
    EXPECT_EQ(FieldText(*r.g, 3, 2), " 1");
    EXPECT_EQ(FieldText(*r.g, 3, 5), "1:05.432");
    EXPECT_EQ(FieldText(*r.g, 3, 6), "  3");
    EXPECT_EQ(FieldText(*r.g, 3, 10), "Lead");
    EXPECT_EQ(FieldText(*r.g, 3, 11), "Lead");
    r.g->tipog = 6;
    // With the option set, the name is put in capitals while the team keeps its case.
    EXPECT_EQ(FieldText(*r.g, 3, 3, {true}), "[Blue]  ROSSI MARIO");
    // From 1 upward the whole part of `tg` is a number of laps, so 1.5 reads "LP  1". Below 1 it
    // is a time: 12.96 seconds show three decimals, 75 seconds show none.
    s.tg = 1.5;
    EXPECT_EQ(FieldText(*r.g, 3, 10), "LP  1");
    s.tg = 12.96 * Sec;
    EXPECT_EQ(FieldText(*r.g, 3, 10), "12.960");
    s.tg = 75 * Sec;
    EXPECT_EQ(FieldText(*r.g, 3, 10), "1:15");
    s.gt = 0;
    EXPECT_EQ(FieldText(*r.g, 3, 10), ""); // a gap before the first lap
    s.tr = 0;
    EXPECT_EQ(FieldText(*r.g, 3, 11), ""); // the leader before his first lap
    // The slot still has a lap time in `tl`, but `pit` takes precedence in field 5, and `fi`
    // chooses between the two texts.
    s.pit = 1;
    s.fi = true;
    EXPECT_EQ(FieldText(*r.g, 3, 5), "STOP");
    s.fi = false;
    EXPECT_EQ(FieldText(*r.g, 3, 5), "Pit In");
    s.pit = 0;
    // Warm-up: invalid laps show while no valid one exists.
    s.tl = 0;
    s.gtInv = 2;
    s.tlInv = 5.1 * Sec;
    r.g->stato = StatoWarmup;
    EXPECT_EQ(FieldText(*r.g, 3, 5), "05.100");
    EXPECT_EQ(FieldText(*r.g, 3, 6), "  2");
    // The same slot outside the warm-up: `gtInv` no longer stands in, and a `gt` of 0 leaves the
    // field empty.
    r.g->stato = 21;
    EXPECT_EQ(FieldText(*r.g, 3, 6), "");
    // The time between these two is not set and leaves neither a zero nor a blank line; field 13
    // joins by line breaks, field 14 by dashes.
    s.t1 = 20 * Sec;
    s.t3 = 21 * Sec;
    EXPECT_EQ(FieldText(*r.g, 3, 13), "20.000\n21.000");
    EXPECT_EQ(FieldText(*r.g, 3, 14), "20.000 - 21.000");
    // 83.45 seconds are 1 minute 23.45, shown with a single decimal after the stop count.
    s.PitTime = 83.45 * Sec;
    s.PitCount = 2;
    EXPECT_EQ(FieldText(*r.g, 3, 15), "2) 1:23.4");
    s.PitIn = (13 * 3600 + 5 * 60 + 9) * Sec;
    EXPECT_EQ(FieldText(*r.g, 3, 20), "I 13:05:09");
    // "?" marks a code that has no text, as opposed to an empty result, which is a known field
    // with nothing to show.
    for (int code : {12, 21, 43})
        EXPECT_EQ(FieldText(*r.g, 3, code), "?") << code;
}

// Minutes and hours appear only once the time reaches them, unless the flags ask otherwise. With
// both flags set, 5.129 seconds get a leading minute and lose the third decimal without rounding,
// so .12 and not .13.
TEST(FieldText, TimeText) {
    EXPECT_EQ(TimeToText(5.1 * Sec, false, false), "05.100");
    EXPECT_EQ(TimeToText(65.432 * Sec, false, false), "1:05.432");
    EXPECT_EQ(TimeToText((3723.004) * Sec, false, false), "01:02:03.004");
    EXPECT_EQ(TimeToText(1 + 5.1 * Sec, false, false), "05.100"); // whole days dropped
    EXPECT_EQ(TimeToText(5.129 * Sec, true, true), "0:05.12");
}

TEST(PageRules, PageChoice) {
    using P = BoardPage;
    using R = PageRequest;
    // No page and the blank page are different answers: the same settings with 0 in the third
    // place give nullopt for a Pit request and Blank for Nothing. A track name leads to Realtime
    // even with a 2 there, which without a name gives Pit.
    const struct {
        PageSettings s;
        R req;
        std::optional<P> page;
    } cases[] = {
        {{true, {}, 0, false, true, 0}, R::Race, std::nullopt},
        {{false, QStringLiteral("Lonato"), 2, true, true, 0}, R::Pit, P::Realtime},
        {{false, QStringLiteral("Lonato"), 0, false, false, 0}, R::Nothing, P::Realtime},
        {{false, {}, 2, false, true, 0}, R::Race, P::Pit},
        {{false, {}, 2, false, true, 0}, R::Nothing, P::Pit},
        {{false, {}, 1, true, true, 0}, R::Race, P::Pit},
        {{false, {}, 1, false, true, 0}, R::Pit, P::Gara},
        {{false, {}, 1, false, false, 1}, R::Pit, P::Grafica2},
        {{false, {}, 1, false, false, 0}, R::Pit, P::Grafica},
        {{false, {}, 0, false, true, 1}, R::Race, P::Gara},
        {{false, {}, 0, false, false, 1}, R::Race, P::Grafica2},
        {{false, {}, 0, false, false, 0}, R::Race, P::Grafica},
        {{false, {}, 0, false, true, 0}, R::Pit, std::nullopt},
        {{false, {}, 0, false, true, 0}, R::Nothing, P::Blank},
        {{false, {}, 1, false, true, 0}, R::Nothing, P::Blank},
    };
    int i = 0;
    for (const auto& c : cases)
        EXPECT_EQ(ChooseBoardPage(c.s, c.req), c.page) << "case " << i++;
}

TEST(PageRules, Paging) {
    // Returns the first page start and the three that follow it, enough to see the paging wrap.
    const auto cycle = [](int drivers, int perPage, int first) {
        std::vector<int> starts{FirstPageStart(first)};
        for (int i = 0; i < 3; ++i)
            starts.push_back(NextPageStart(starts.back(), perPage, drivers, first));
        return starts;
    };
    EXPECT_EQ(cycle(12, 5, 0), (std::vector<int>{0, 5, 10, 0}));
    // Ten drivers fill two pages exactly; a start at 10 would show nobody, so it wraps at once.
    EXPECT_EQ(cycle(10, 5, 0), (std::vector<int>{0, 5, 0, 5}));
    // The first position counts from 1 and page starts from 0, so 3 becomes 2. After 7 the next
    // start, 12, is past the last driver, and the paging returns to 2 and not to 0.
    EXPECT_EQ(cycle(12, 5, 3), (std::vector<int>{2, 7, 2, 7}));
    // 505 is still below 600 drivers, yet the paging starts over: the driver count is not its only
    // limit.
    EXPECT_EQ(NextPageStart(495, 10, 600, 0), 0);
}

TEST(PageRules, GridRowsFollowPositions) {
    Record r;
    // Positions 1..25 in slots 30..54; slot 2 on track without a position.
    for (int p = 1; p <= 25; ++p) {
        // Position and slot differ by 29 on purpose of the checks: a result that mixed up the two
        // would not match.
        r[29 + p].id = p;
        r[29 + p].ps = p;
    }
    r[54].id = 0; // position 25 no longer sent
    std::vector<TDatiCol> cols(4);
    cols[0].field = 2;
    cols[1].field = 3;
    cols[2].field = 2;
    cols[3].field = 3;
    const GridFill fill = FillGridSlots(*r.g, cols, 10);
    // slotAt takes the row and then the column. Row 0 is position 1, which sits in slot 30.
    EXPECT_EQ(fill.slotAt(0, 0), 30);
    EXPECT_EQ(fill.slotAt(9, 1), 39);
    EXPECT_EQ(fill.slotAt(0, 2), 40); // the right half goes on at position 11
    EXPECT_EQ(fill.slotAt(9, 3), 49);
    const GridFill far = FillGridSlots(*r.g, cols, 13);
    // With 13 rows a half, the right half starts at position 14, so its row 10 is position 24 in
    // slot 53.
    EXPECT_EQ(far.slotAt(10, 2), 53);
    EXPECT_EQ(far.slotAt(11, 2), -1); // position 25's driver no longer sent
    EXPECT_EQ(far.slotAt(12, 2), -1); // position 26: nobody
    // Before any position: slots with a start time, in slot order.
    Record s;
    s[0].id = 1;
    s[0].ts = 0.5;
    s[1].id = 2;
    const GridFill start = FillGridSlots(*s.g, {cols[0]}, 3);
    EXPECT_EQ(start.slotAt(0, 0), 0);
    // Slot 1 is in use but has no start time, so it gets no row.
    EXPECT_EQ(start.slotAt(1, 0), -1);
}

TEST(BoardTexts, TitlePanel) {
    type_gara g;
    g.incorso = 1;
    g.descriz = QStringLiteral("Finale");
    g.tkdurata = 600000;
    // 272000 milliseconds are 4 minutes 32 seconds.
    g.tkresta = 272000;
    const TitlePanel timed = ComposeTitlePanel(g);
    EXPECT_EQ(timed.raceName, "Finale");
    EXPECT_EQ(timed.restaCaption, "To run");
    EXPECT_EQ(timed.restaText, "<SHAD>4:32</SHAD>");
    g.tkresta = 0;
    EXPECT_EQ(ComposeTitlePanel(g).restaText, "<SHAD>END</SHAD>");

    g.gruppo = QStringLiteral("Junior");
    // A race by time with laps added: the laps follow the remaining time as "+2".
    g.gdurata = 2;
    g.tkdurata = 1200000;
    g.tkresta = 600000;
    EXPECT_EQ(ComposeTitlePanel(g).raceName, "Junior / Finale");
    EXPECT_EQ(ComposeTitlePanel(g).restaText, "<SHAD>10:00+2</SHAD>");
    // From here the remaining laps decide the text; the ten minutes still in `tkresta` no longer
    // show.
    g.lapsontime = 1;
    g.lapsresta = 2;
    EXPECT_EQ(ComposeTitlePanel(g).restaText, "<SHAD>00 +2</SHAD>");
    g.lapsresta = 1;
    EXPECT_EQ(ComposeTitlePanel(g).restaText, "<SHAD>Last Lap</SHAD>");

    // A race by laps: without `tkdurata` the remaining laps are shown instead of a time.
    type_gara laps;
    laps.incorso = 1;
    laps.gdurata = 15;
    laps.lapsresta = 5;
    EXPECT_EQ(ComposeTitlePanel(laps).restaText, "<SHAD>5 Lap</SHAD>");
    // With neither a duration nor laps, `tkresta` is shown as elapsed time, and the caption
    // changes with it.
    type_gara open;
    open.incorso = 1;
    open.tkresta = 95000;
    EXPECT_EQ(ComposeTitlePanel(open).restaCaption, "Elaps.");
    EXPECT_EQ(ComposeTitlePanel(open).restaText, "<SHAD>1:35</SHAD>");

    type_gara wup;
    wup.stato = StatoWarmup;
    // In seconds, unlike the millisecond `tk` fields: 90 reads 01:30.
    wup.restaWup = 90;
    const TitlePanel w = ComposeTitlePanel(wup);
    EXPECT_TRUE(w.warmup);
    EXPECT_EQ(w.restaCaption, "Warmup:");
    EXPECT_EQ(w.restaText, "<SHAD>01:30</SHAD>");

    type_gara flags;
    flags.incorso = 1;
    flags.stato = 22;
    EXPECT_EQ(ComposeTitlePanel(flags).flagText, " FCY ");
    EXPECT_TRUE(ComposeTitlePanel(flags).flagTextVisible);
    EXPECT_FALSE(ComposeTitlePanel(flags).flagPictureVisible);
    flags.stato = 21;
    EXPECT_EQ(ComposeTitlePanel(flags).flagPicture, "Bverde.png");
    EXPECT_TRUE(ComposeTitlePanel(flags).flagPictureVisible);
    // The state is still 21, but a race that is not running shows no flag picture and a dash for
    // the time.
    flags.incorso = 0;
    EXPECT_EQ(ComposeTitlePanel(flags).restaText, "<SHAD>-</SHAD>");
    EXPECT_FALSE(ComposeTitlePanel(flags).flagPictureVisible);
    EXPECT_EQ(ClockText((13 * 3600 + 4 * 60 + 5) * 1000), "<SHAD>13:04:05</SHAD>");
}

TEST(BoardTexts, StripAndDialog) {
    const StripState one = ScrollMessage(2, 0, QStringLiteral("Pit open"));
    EXPECT_TRUE(one.visible);
    EXPECT_EQ(one.fontSize, 32);
    EXPECT_EQ(one.steps, 8000);
    const StripState two = ScrollMessage(1, 100, QStringLiteral("a\nb"));
    EXPECT_EQ(two.fontSize, 20);
    EXPECT_EQ(two.steps, 2000);
    // Empty text hides the strip when the first argument is 2 but not when it is 1; with 0 it
    // stays hidden even with text.
    EXPECT_FALSE(ScrollMessage(2, 0, QString()).visible);
    EXPECT_TRUE(ScrollMessage(1, 0, QString()).visible);
    EXPECT_FALSE(ScrollMessage(0, 0, QStringLiteral("x")).visible);

    // The width function counts 10 pixels a character, so "Hello" is 50 wide and is centred at
    // (1536 - 50) / 2 = 743, replacing the 0 in its IND tag. The line without such a tag gets
    // non-breaking blanks.
    const QStringList lines =
        ImmediateMessageLines(QStringLiteral("Pit open\n<IND x=\"0\">Hello"), 1536,
                              [](const QString& t) { return int(t.size()) * 10; });
    EXPECT_EQ(lines.at(0), "Pit&nbsp;open");
    EXPECT_EQ(lines.at(1), "<IND x=\"743\">Hello");
    // 80 percent of the screen's width and 70 percent of its height.
    EXPECT_EQ(MessageDialogSize({1920, 1080}), QSize(1536, 756));
    EXPECT_DOUBLE_EQ(BoardScale({1920, 1080}), 1.5);
}

} // namespace
