#pragma once

// Reading a heat from the race database into the race state: the header from batt, the red-flag
// pauses and the first green flag from its rows, and the entries with their transponders in grid
// order. Replaying the heat's stored laps into the slots is the full recalculation's work.

#include <QString>

namespace kvltime {

class TDM_gara;

// False when the heat does not exist (no race is loaded then) or the database failed.
bool LoadRaceState(TDM_gara& engine, const QString& idBatt);

} // namespace kvltime
