#pragma once

// The race state as the race data messages send it: the values each message carries, with the
// derived values (total laps and time, laps and time left, did-not states) worked out here.

#include "Time/engine/RaceState.h"
#include "Time/link/RaceDataMessages.h"

#include <cstdint>

namespace kvltime {

// The race header; `nowTick` is the PC clock for the elapsed time of a race without a duration.
RaceHeaderValues RaceHeaderOf(const type_gara& g, uint32_t nowTick, bool elapsedFromFirstStart);
RaceStatusValues RaceStatusOf(const RaceRecords& r);
// Slot `i` of the race. `changed` marks it as the entry that moved; `tf` is its time value.
DriverValues DriverOf(const type_gara& g, int i, bool changed, double tf);

} // namespace kvltime
