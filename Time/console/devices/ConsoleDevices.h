#pragma once

// The output/input board and the on-board display radio as the console drives them: only the calls
// the console makes. The device threads implement these; a console without the device has none.

#include <cstdint>

namespace kvltime {

// The board's signals, by what the outputs programme shows on them (the output commands of the
// management program's setup page).
enum BoardSignal : int {
    bsLastLap = 1,
    bsRaceEnd = 2,
    bsPitExitGreen = 3,
    bsPitEntry = 4,
    bsLight1 = 5, // ... bsLight1 + 3: the four traffic lights
    bsKartsAssigned = 9,
    bsGridStart = 10,
    bsEventStart = 11,
    bsEventStartAuto = 12,
    bsEventStartBlink = 13,
    bsEventStartAutoBlink = 14,
};

// The events the outputs programme's conditions wait for.
enum BoardEvent : int {
    beRaceStart = 1,
    beRacePause = 2,
};

// The digital output/input board: 16 output signals, 8 inputs.
class OutputBoard {
public:
    virtual ~OutputBoard() = default;
    // Signal 1-16 to 0 (off), 1 (on) or 2 (blinking).
    virtual void SetOutput(int signal, int value) = 0;
    // Every signal n whose bit n - 1 is set in `select` takes bit n - 1 of `values`.
    virtual void SetOutputs(uint32_t values, uint32_t select) = 0;
    // Pulses the outputs programmed for the event.
    virtual void FireEvent(int event) = 0;
    // State of input 1-8: 0 or 1.
    virtual int GetInput(int input) const = 0;
};

// The radio that sends texts and commands to the on-board displays. A target is a display number,
// -1 for all displays.
class DisplayRadio {
public:
    virtual ~DisplayRadio() = default;
    virtual void QueueLapInfo(int target, double time1, int32_t numberA, int32_t numberB,
                              double time2, int32_t numberC, int32_t numberD, int32_t numberE,
                              double time3, double time4, int32_t flag) = 0;
    virtual void QueueFlag(int target, int code, int32_t field4, int32_t value1,
                           int32_t value2) = 0;
    virtual void QueueSettings(int target, int mode, int code, int value, int settingB,
                               int settingA) = 0;
    // A lap of random times for every display (the settings form's display test).
    virtual void QueueTestLap() = 0;
};

} // namespace kvltime
