#pragma once

// Which columns of the live race grid and of the laps grid the configured loop functions, the race
// type and the laps grid's check boxes leave visible. Each set first shows all of its columns, then
// hides some.

#include "Time/engine/RaceState.h"

#include <QList>
#include <QStringList>

namespace kvltime {

struct ColumnSet {
    QList<int> raceShow, raceHide;  // live grid columns
    QStringList lapsShow, lapsHide; // laps grid fields
};

// Sector columns: race 16-19, laps I1-I4.
ColumnSet IntermediateColumns(const TSetup& s, const type_gara& g, bool intermTicked);
// Speed columns: race 20-22, laps V1, V2.
ColumnSet SpeedColumns(const TSetup& s, bool speedTicked);
// The pit column 25.
ColumnSet PitColumn(const TSetup& s);
// The team columns 4 and 5.
ColumnSet TeamColumns(const type_gara& g);

} // namespace kvltime
