// The correction of an entry's totals in the lap editor.

#include "RaceControlFixture.h"

#include "Time/console/editing/EditStatements.h"

#include "Common/db/Script.h"
#include "Common/util/TimeConv.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

class CorrectTotals : public RaceControlFixture {
protected:
    // Turns a competitor's id into its index in the entries of the loaded race.
    int Slot(int idNome) { return m().FindEntry(idNome); }
};

// Walks one race through a cancelled, a refused and an accepted correction, then corrects a
// placeholder after the stop. The steps build on each other, so their order matters.
TEST_F(CorrectTotals, AddsACorrectionRowAndNewTotals) {
    Load(Grid(), 2);
    Green(1 * kSec);
    Pass(101, 61 * kSec);
    Pass(555, 62 * kSec);                     // nobody's transponder: a placeholder entry
    Exec(QStringLiteral("DELETE FROM gara")); // the load's own save
    const int slot = Slot(1);
    type_pilota& e = g().entries[slot];

    // Cancelled: nothing.
    core->race().ACT_corrGTgaraExecute(slot);
    // No editor answer is scripted yet, which counts as cancelling. The question itself is still
    // recorded, so its title and prompt can be checked.
    EXPECT_EQ(Rows(QStringLiteral("tipo = 30")).size(), 0u);
    EXPECT_EQ(operatorSays.queried.back().title, QStringLiteral("Laps / time correction"));
    EXPECT_EQ(operatorSays.queried.back().prompt,
              QStringLiteral("<P align=\"center\">Driver 1<BR>Total time corr.: "
                             "<B>00:00:00.000</B><BR>Totale laps corr.: <B>0                 "
                             "</B></P>"));

    // Below zero laps asks first; No changes nothing.
    operatorSays.editorAnswers = {
        ScriptedPrompts::EditorAnswer{QStringLiteral("0"), QStringLiteral("-2"), QString()}};
    // The entry has 1 lap from its passing at 61 s, so a correction of -2 would give -1 and brings
    // up the question.
    operatorSays.answers = {false};
    core->race().CorrectTotals(slot);
    EXPECT_EQ(operatorSays.asked.back().text, QStringLiteral("Too low value!\nContinue anyway?"));
    EXPECT_EQ(Rows(QStringLiteral("tipo = 30")).size(), 0u);
    EXPECT_EQ(e.lapCorrection, 0);

    const size_t asked = operatorSays.asked.size();
    // The typed time is minus 10 s and 0.4 ms; the fraction of a millisecond is dropped, giving
    // -10000.
    operatorSays.editorAnswers = {ScriptedPrompts::EditorAnswer{
        QStringLiteral("-0:10.0004"), QStringLiteral("1"), QStringLiteral("judges")}};
    core->race().ACT_corrGTstorExecute(1);
    EXPECT_EQ(operatorSays.asked.size(), asked); // not below zero: no question
    EXPECT_EQ(e.timeCorrectionMs, -10000);
    EXPECT_EQ(e.lapCorrection, 1);
    // One driven lap plus one corrected lap.
    EXPECT_EQ(m().EntryTotalLaps(slot), 2);
    const auto rows = Rows(QStringLiteral("tipo = 30"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].giro, 1);
    EXPECT_EQ(rows[0].idNome, 1);
    // A known competitor is identified by idNome, so the transponder stays 0, unlike the
    // placeholder's row below.
    EXPECT_EQ(rows[0].transp, 0);
    EXPECT_EQ(rows[0].nota, QStringLiteral("judges"));
    EXPECT_EQ(Value(db, QStringLiteral("SELECT idPass FROM giri WHERE tipo = 30")).toString(),
              kNilGuid);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 0); // running: saved at the end

    // A placeholder's correction carries its transponder; a stopped race is saved at once.
    core->control().ACT_stopExecute(false);
    // Emptied again after the stop, so that rows found at the end were saved by the correction and
    // not by stopping.
    Exec(QStringLiteral("DELETE FROM gara"));
    const int placeholder = m().FindPlaceholderByTransponder(555);
    ASSERT_GE(placeholder, 0);
    operatorSays.editorAnswers = {
        ScriptedPrompts::EditorAnswer{QStringLiteral("5"), QStringLiteral("0"), QString()}};
    core->race().CorrectTotals(placeholder);
    // The first correction row is still there; the negative idNome singles out the placeholder's.
    const auto second = Rows(QStringLiteral("tipo = 30 AND idNome < 0"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].transp, 555);
    EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 0);
}

} // namespace
