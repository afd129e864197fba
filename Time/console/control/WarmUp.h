#pragma once

// The warm-up countdown before the start: the warm-up flag, a tick each second from the timing
// link's timer, pause and resume, a new length, and the green flag when it reaches zero.

#include <QObject>
#include <QString>

namespace kvltime {

class ConsoleCore;

// How the warm-up panel is painted: silver to grey while it runs or stands idle, orange to red
// while paused.
enum class WarmupLook { RunningOrIdle, Paused };

class WarmUp : public QObject {
    Q_OBJECT
public:
    explicit WarmUp(ConsoleCore& core);

    // The action "Warmup" (or a double click on the panel): writes the warm-up flag once and
    // starts the countdown from the race's warm-up length.
    void ACT_bWupExecute();
    // One second of the countdown.
    void WarmupTick();
    // A click on the panel: pauses or resumes.
    void PAN_wupClick();
    // A right click on the panel: asks for a new length in seconds.
    void PAN_wupMouseDown();
    // The green flag or Stop ends the countdown.
    void Stop();

    WarmupLook look() const { return look_; }

    // Seconds of a length typed by the operator: a whole number limited to 1..900, 60 otherwise.
    static int LengthOf(const QString& text);
    // Whole seconds of a length given as a day fraction.
    static int WholeSeconds(double days);
    // "nn:ss" of a number of seconds.
    static QString CountdownText(int seconds);

signals:
    void lookChanged();

private:
    void setLook(WarmupLook look);
    bool raceStartedOrStopped() const;

    ConsoleCore& core_;
    WarmupLook look_ = WarmupLook::RunningOrIdle;
};

} // namespace kvltime
