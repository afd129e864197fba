#pragma once

// An endurance race played through the timing program's lap engine (the replay harness): every
// entry laps, stops in the pit lane now and then, and each change goes out as the timing program
// broadcasts it: NEW_LAPJS at each lap, STATO_PIT and TEMPI_PILOTI at each pit passing,
// RACE_DATAJS every second of race time.

#include <QString>
#include <QStringList>

#include <functional>

namespace racestream {

struct EnduranceOptions {
    int entries = 70;
    double hours = 24;
};

// Calls `out` with each message's lines in time order (milliseconds from the start). Runs in the
// current KORVALIN_HOME, whose race database and timing settings it overwrites: callers give it a
// home of its own. False with the reason when the race could not be prepared.
bool PlayEndurance(const EnduranceOptions& options,
                   const std::function<void(qint64 atMs, const QStringList& lines)>& out,
                   QString* error);

} // namespace racestream
