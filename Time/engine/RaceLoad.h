#pragma once

// Reading a heat from the race database into the race state: its placeholders taken over by the
// competitors that now own their transponders, the backup photocell's repeats hidden, the header
// from batt, the red-flag pauses and the first green flag from its rows, and the entries with
// their transponders, pit stops and team drivers in grid order. Replaying the heat's stored laps
// into the slots is the full recalculation's work.

#include <QString>

namespace kvltime {

class TDM_gara;

// False when the heat does not exist or the database failed (no race is loaded then).
bool LoadRaceState(TDM_gara& engine, const QString& idBatt);

} // namespace kvltime
