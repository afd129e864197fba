/*
 * Turns the loop inputs, the race type and the check boxes into lists of columns to show and to
 * hide. A column may stand in both lists of a set, so the hide list must be applied last. The
 * functions keep no state and can be called in any order.
 */
#include "ColumnSets.h"

namespace kvltime {

using namespace kvl;

namespace {

// An input holding only blanks counts as unassigned.
bool Assigned(const TSetup& s, int function) {
    return !s.ant[size_t(function)].trimmed().isEmpty();
}

} // namespace

ColumnSet IntermediateColumns(const TSetup& s, const type_gara& g, bool intermTicked) {
    ColumnSet c;
    c.raceShow = {16, 17, 18, 19};
    c.lapsShow = {QStringLiteral("I1"), QStringLiteral("I2"), QStringLiteral("I3"),
                  QStringLiteral("I4")};
    const bool int1 = Assigned(s, lfIntermediate1);
    // A pursuit passes without a first input if the box is ticked; with no second input either,
    // 16, 17, I1 and I2 remain.
    const bool off = (!int1 && g.tipoG != htPursuit) || !intermTicked;
    if (off) {
        if (!int1)
            c.raceHide = {16, 17, 18, 19};
        c.lapsHide = c.lapsShow;
    } else if (!Assigned(s, lfIntermediate2)) {
        // One intermediate input gives two sectors.
        c.raceHide = {18, 19};
        c.lapsHide = {QStringLiteral("I3"), QStringLiteral("I4")};
    } else if (!Assigned(s, lfIntermediate3)) {
        c.raceHide = {19};
        c.lapsHide = {QStringLiteral("I4")};
    }
    return c;
}

ColumnSet SpeedColumns(const TSetup& s, bool speedTicked) {
    ColumnSet c;
    c.raceShow = {20, 21, 22};
    c.lapsShow = {QStringLiteral("V1"), QStringLiteral("V2")};
    const bool trap1 = Assigned(s, lfSpeedTrap1);
    if (!trap1 || !speedTicked) {
        // The tick affects only the laps grid: with a trap assigned but the box unticked, raceHide
        // stays empty.
        if (!trap1)
            c.raceHide = {20, 21};
        c.lapsHide = c.lapsShow;
    } else if (!Assigned(s, lfSpeedTrap2)) {
        c.raceHide = {21};
        c.lapsHide = {QStringLiteral("V2")};
    }
    return c;
}

ColumnSet PitColumn(const TSetup& s) {
    ColumnSet c;
    c.raceShow = {25};
    if (!Assigned(s, lfPitIn) && !Assigned(s, lfPitOut))
        c.raceHide = {25};
    return c;
}

ColumnSet TeamColumns(const type_gara& g) {
    ColumnSet c;
    c.raceShow = {4, 5};
    if (g.tipoG != htTeamRace && !g.has(hoTeamRace))
        c.raceHide = {4, 5};
    return c;
}

} // namespace kvltime
