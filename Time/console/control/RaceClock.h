#pragma once

// The race clock of the console (every 500 ms): the running time of the race with its red-flag
// pauses, the automatic Finish and Time+Laps flags of a grid start, the race data sent once a few
// seconds after the start, stint and pit-lane times, the lap data of one changed entry to the
// on-board displays, the time columns of the live grid, and the texts of the remaining-time and
// elapsed-time labels.

#include "Time/engine/RaceState.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace kvltime {

class ConsoleCore;

class RaceClock : public QObject {
    Q_OBJECT
public:
    explicit RaceClock(ConsoleCore& core);

    // One tick of the race clock; failures of a tick are logged, never stop the clock.
    void Tick();

    QString remainingText() const { return remaining_; }
    QString elapsedText() const { return elapsed_; }

    // Text of the remaining-time label (first matching rule).
    static QString RemainingText(const type_gara& g);
    // Text of the elapsed-time label at tick `now`.
    static QString ElapsedText(const type_gara& g, uint32_t now, bool fromFirstStart);

signals:
    // A label text changed.
    void changed();

private:
    void runningTick(uint32_t now);

    ConsoleCore& core_;
    QString remaining_;
    QString elapsed_;
};

} // namespace kvltime
