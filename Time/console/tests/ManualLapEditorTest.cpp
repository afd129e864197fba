// The manual lap and flag editor's logic: the time text, the competitor lists, the race-number
// look-up, and members that only a good OK changes.

#include "EditFixture.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Checks the manual lap editor without a real window: first the time text on its own, then the
// dialogs opened against a loaded race. A test adds competitors, prepares and selects a heat and
// loads it, in that order, before it opens an editor. The operator's answers are queued in the
// fixture beforehand, as Ok, Cancel or a step function that works on the open editor, and the Show
// call then uses them. Results are read back from the editor's members, which have to stay
// untouched unless the dialog ended with OK.
double Seconds(double days) {
    return days * 86400.0;
}

// Times are held as fractions of a day and compared here in seconds. "12:34:56.789" is 12 * 3600 +
// 34 * 60 + 56.789 = 45296.789. The tolerance is far below a millisecond, so rounding "1.1239" to
// 1.124 instead of cutting it to 1.123 would fail, as would turning "0:59.9999" into 60. Empty
// text counts as zero and is not an error.
TEST(ManualLapEditorTime, TextsReadAsAClockWithAFractionCutToMilliseconds) {
    struct Case {
        const char* text;
        double seconds;
    } cases[] = {
        {"-0:30.5", -30.5},
        {"+1:02.25", 62.25},
        {"5", 5},
        {"1:23", 83},
        {"12:34:56.789", 45296.789},
        {"1.1239", 1.123},
        {"0:59.9999", 59.999},
        {"00:00:00.000", 0},
        {"-1:00:00", -3600},
        {"", 0},
        {"23:59:59.999", 86399.999},
    };
    for (const Case& c : cases) {
        const auto v = ManualLapEditor::ParseTime(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_NEAR(Seconds(*v), c.seconds, 1e-6) << c.text;
    }
    // Refused are a field that reaches its limit (60 seconds, 24 hours), a point with no digits
    // after it, a sign inside the fraction, a fourth field and trailing letters.
    for (const char* bad :
         {"1.-5", "abc", "24:00:00", "1:60", "1:00:60", "1.", "1:2:3:4", "5s", "1.5.x"})
        EXPECT_FALSE(ManualLapEditor::ParseTime(QString::fromUtf8(bad)).has_value()) << bad;
    // What the dialog writes reads back as it was.
    for (double s : {-30.5, 0.0, 62.25, 45296.789})
        EXPECT_NEAR(Seconds(*ManualLapEditor::ParseTime(
                        ManualLapEditor::FormatTime(MsToDays(qint64(s * 1000))))),
                    s, 1e-6);
    // The sign stands once in front of the padded fields, and the rest is written from the
    // absolute value: 30500 ms gives 00:00:30.500.
    EXPECT_EQ(ManualLapEditor::FormatTime(MsToDays(-30500)), QStringLiteral("-00:00:30.500"));
}

class Editor : public EditFixture {};

// Number "0" sorts first yet is shown blank like a missing number, which sorts after the numbered
// ones. The blank prefix is seven spaces, as wide as "[   7] ", so the names line up.
TEST_F(Editor, RaceEntriesByRaceNumberThenTheUnnumberedPlaceholdersIncluded) {
    const int a = replay->AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("A"),
                                        QStringLiteral("12"), {101});
    const int b = replay->AddCompetitor(QStringLiteral("Bianchi"), QStringLiteral("B"),
                                        QStringLiteral("7"), {102});
    const int c = replay->AddCompetitor(QStringLiteral("Verdi"), QStringLiteral("C"),
                                        QStringLiteral("0"), {103});
    const int d =
        replay->AddCompetitor(QStringLiteral("Neri"), QStringLiteral("D"), QString(), {104});
    // The grid order differs from the expected list order, so a list that merely followed the grid
    // would fail.
    heat = replay->PrepareHeat(Grid(), {d, a, c, b});
    Select(heat);
    core->race().LoadSelectedRace(false);
    // A transponder of nobody gets a placeholder entry.
    const int placeholder = m().FindEntryByTransponder(999);
    // Stops here without the entry, because the fifth expected row depends on it.
    ASSERT_GE(placeholder, 0);

    gt().FillDriverList(false);
    EXPECT_EQ(gt().driverItems(),
              (QStringList{QStringLiteral("       Verdi C"), QStringLiteral("[   7] Bianchi B"),
                           QStringLiteral("[  12] Rossi A"), QStringLiteral("       Neri D"),
                           QStringLiteral("       999")}));
    // Row, competitor id and race slot are three different numbers. Row 1 is Bianchi, whose id and
    // slot are looked up from that row.
    EXPECT_EQ(gt().itemId(1), b);
    EXPECT_EQ(gt().itemSlot(1), m().FindEntry(b));
    gt().FillDriverList(true);
    EXPECT_EQ(gt().driverItems().size(), 4);

    // ShowDriverTime preselects the competitor it was given.
    gt().idNome = a;
    // An OK without arguments leaves the choice alone, so the id read back must be the preselected
    // one.
    edit.Ok();
    EXPECT_EQ(gt().ShowDriverTime(QStringLiteral("Lap"), QString()), ManualLapEditor::mrOk);
    EXPECT_EQ(gt().idNome, a);
    EXPECT_EQ(gt().slot, m().FindEntry(a));
    // "Vedi tutti" lists the registered competitors; the chosen one has no slot in the race.
    const int e = replay->AddCompetitor(QStringLiteral("Gialli"), QStringLiteral("E"),
                                        QStringLiteral("3"), {105});
    // The competitor above was added after the race was loaded, so only the full list can offer
    // him. The field holds a row, not an id, hence itemOfId, which is asked after the click has
    // refilled the list.
    edit.editorSteps.push_back([&](ManualLapEditor& ed) {
        EXPECT_TRUE(ed.view().showAll);
        EXPECT_FALSE(ed.fields.vediTutti);
        ed.CHB_vediTuttiClick(true);
        EXPECT_EQ(ed.driverItems().size(), 5);
        ed.fields.pilota = ed.itemOfId(e);
        return true;
    });
    EXPECT_EQ(gt().ShowDriver(QStringLiteral("Assign"), QString()), ManualLapEditor::mrOk);
    EXPECT_EQ(gt().idNome, e);
    EXPECT_EQ(gt().slot, -1);
}

// Bianchi is not in the heat but is still listed and preselected through his second transponder,
// so the list cannot come from the race.
TEST_F(Editor, TransponderModesListTheDatabaseAndFindByRaceNumber) {
    const int a = replay->AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("A"),
                                        QStringLiteral("7"), {101});
    const int b = replay->AddCompetitor(QStringLiteral("Bianchi"), QStringLiteral("B"),
                                        QStringLiteral("70"), {102, 555});
    heat = replay->PrepareHeat(Grid(), {a});
    Select(heat);
    core->race().LoadSelectedRace(false);

    // The owner of the transponder is preselected; "7" finds "   7", "x" nobody.
    edit.editorSteps.push_back([&](ManualLapEditor& ed) {
        EXPECT_EQ(ed.view().message, QStringLiteral("Transp: 555"));
        EXPECT_EQ(ed.view().dropDownExtra, 60);
        EXPECT_EQ(ed.itemId(ed.fields.pilota), b);
        EXPECT_EQ(ed.driverItems()[ed.itemOfId(a)], QStringLiteral("[   7] Rossi A  "));
        // A number that matches nobody clears the choice to -1 instead of keeping the previous
        // one.
        ed.EDI_nGaraChange(QStringLiteral("x"));
        EXPECT_EQ(ed.fields.pilota, -1);
        // "70" also begins with 7, so finding Rossi shows that the whole number is compared.
        ed.EDI_nGaraChange(QStringLiteral("7"));
        return true;
    });
    EXPECT_EQ(gt().ShowTranspDriver(QStringLiteral("Driver choice"), 555), ManualLapEditor::mrOk);
    EXPECT_EQ(gt().idNome, a);
    // Rossi does have an entry in the loaded race, yet this mode reports only his id and leaves
    // the slot at -1.
    EXPECT_EQ(gt().slot, -1);
}

// Rosso has a member but no team entry of its own, so it is absent from the team list, and Bianchi
// is absent from the members of Blu.
TEST_F(Editor, TeamRaceListsTeamsOrTheMembersOfOne) {
    replay->AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("A"), QStringLiteral("1"), {101},
                          false, QStringLiteral("Blu"));
    replay->AddCompetitor(QStringLiteral("Bianchi"), QStringLiteral("B"), QStringLiteral("2"),
                          {102}, false, QStringLiteral("Rosso"));
    const int team = replay->AddCompetitor(QStringLiteral("Blu"), QString(), QStringLiteral("9"),
                                           {109}, true, QStringLiteral("Blu"));
    HeatParams spec = Grid();
    spec.tipoG = htTeamRace;
    heat = replay->PrepareHeat(spec, {team});
    Select(heat);
    core->race().LoadSelectedRace(false);

    QStringList teams, members;
    // The queued steps are used up one per opened dialog, in order: this one serves the first call
    // below, the next one the second.
    edit.editorSteps.push_back([&](ManualLapEditor& ed) {
        teams = ed.driverItems();
        return false;
    });
    edit.editorSteps.push_back([&](ManualLapEditor& ed) {
        members = ed.driverItems();
        EXPECT_EQ(ed.view().message, QStringLiteral("Team: <B>Blu</B><BR>"));
        return false;
    });
    gt().ShowTranspDriver(QString(), 0);
    gt().ShowTeamTranspDriver(QString(), 0, QStringLiteral("Blu"));
    EXPECT_EQ(teams, QStringList{QStringLiteral("[   9] Blu  ")});
    EXPECT_EQ(members, QStringList{QStringLiteral("[   1] Rossi A  ")});
}

TEST_F(Editor, CancelAndARefusedTimeChangeNoMember) {
    Load(Grid(), 1);
    gt().tempo = MsToDays(5000);
    gt().giri = 3;
    gt().nota = QStringLiteral("before");
    gt().tipoBandiera = -1;
    // The time is compared in whole milliseconds, since the member itself is a floating-point
    // fraction of a day.
    const auto unchanged = [&] {
        EXPECT_EQ(DaysToMs(gt().tempo), 5000);
        EXPECT_EQ(gt().giri, 3);
        EXPECT_EQ(gt().nota, QStringLiteral("before"));
        EXPECT_EQ(gt().tipoBandiera, -1);
    };
    edit.Cancel();
    EXPECT_EQ(gt().ShowTimeLapsNote(QStringLiteral("Corr"), QString()), ManualLapEditor::mrCancel);
    unchanged();
    // A time that is not one keeps the dialog open (here: the operator gives up after it).
    edit.Ok(QStringLiteral("1.-5"), QStringLiteral("9"), QStringLiteral("after"));
    EXPECT_EQ(gt().ShowFlag(QStringLiteral("Flag"), QString()), ManualLapEditor::mrCancel);
    EXPECT_EQ(edit.refusedTimes, QStringList{QStringLiteral("1.-5")});
    unchanged();
    // A hidden time field gives the time back as it was; the flag kind is the first one.
    gt().tempo = MsToDays(-30500);
    edit.Ok(QString(), QString(), QStringLiteral("n"));
    EXPECT_EQ(gt().ShowNote(QStringLiteral("Note"), QString()), ManualLapEditor::mrOk);
    EXPECT_EQ(DaysToMs(gt().tempo), -30500);
    EXPECT_EQ(gt().nota, QStringLiteral("n"));
    edit.Ok(QStringLiteral("10:00:00"));
    EXPECT_EQ(gt().ShowFlag(QStringLiteral("Flag"), QString()), ManualLapEditor::mrOk);
    // The kind was -1 until now, so the value must come from the dialog's default choice.
    EXPECT_EQ(gt().tipoBandiera, lkGreenFlag);
    EXPECT_EQ(gt().slot, -1);
    EXPECT_EQ(gt().idNome, -1);
    EXPECT_EQ(edit.editorCaptions.last(), QStringLiteral("Flag"));
    // Without a window nothing is asked and nothing edited.
    core->SetPrompts(nullptr);
    EXPECT_EQ(gt().ShowTime(QStringLiteral("T"), QString()), ManualLapEditor::mrCancel);
}

} // namespace
