#pragma once

// Race control of the loaded race: the green flag, Stop and the other six flag actions, the
// flag buttons and the red-flag pause, the race clock and the device-state timer (the board's start
// input), the elapsed-time label, the warm-up, the changes of minimum lap and duration, quick
// manual passings, the replay of stored raw passings and the wet-race mark. Main thread only, no
// widgets.

#include "RaceClock.h"
#include "WarmUp.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace kvltime {

class ConsoleCore;

// A raw passing chosen in the passings grid for a replay.
struct ReplayPassing {
    int nDeco = 0;
    int transp = 0;
    double tempo = 0; // time of day, day fraction
    int64_t usRx = 0;
};

class RaceControl : public QObject {
    Q_OBJECT
public:
    explicit RaceControl(ConsoleCore& core);
    ~RaceControl() override;
    RaceControl(const RaceControl&) = delete;
    RaceControl& operator=(const RaceControl&) = delete;

    RaceClock& clock() { return clock_; }
    WarmUp& warmUp() { return warmUp_; }

    // --- flags ---
    // The green flag: the start of an armed race, or the race going on after another flag.
    void ACT_bVerdeExecute();
    // Stop: the race closed and its results saved. `fromUser` false: the remote command, no
    // question.
    void ACT_stopExecute(bool fromUser);
    // The flag actions enabled while a race is armed or runs, but the current flag's.
    void EnableFlagButtons();
    void SetRedFlagPause(bool on);
    // Tells the operator that a flag cannot be written: the decoder has no time yet.
    void ReportNoDecoderTime();
    // Full course yellow, safety car, virtual safety car and red share one handler: `kind` is
    // the flag's LapKind.
    void ACT_bGiallaExecute(int kind);
    void ACT_bRossaPExecute();
    void ACT_bFineExecute();

    // --- timers and labels ---
    void TIM_garaTimer() { clock_.Tick(); }
    void TIM_statoTimer();
    // Switches the elapsed-time label between the first and the latest start of the race.
    void LAB_trascorsoClick();

    // --- warm-up ---
    void ACT_bWupExecute() { warmUp_.ACT_bWupExecute(); }
    void WarmupTick() { warmUp_.WarmupTick(); }
    void StopWarmup() { warmUp_.Stop(); }

    // --- race parameters ---
    void LAB_minimoDblClick();
    void LAB_durataDblClick();
    // The race duration dialog changed the duration of the loaded race in memory (`startKind`:
    // also its start kind): stores it and tells the second loop.
    void DurationEdited(bool durationChanged, bool startKindChanged);
    void CHB_wetRaceClick(bool wet);

    // --- manual passings ---
    // A passing of the finish line at the start/finish decoder's time: of `transponder`, or of
    // the keyboard (3) when it is 0. One that cannot be counted is reported.
    void AddManualPassing(int transponder);
    // Slot of the first entry whose race number is `text` (both trimmed), -1 when none.
    int FindEntryByRaceNumber(const QString& text) const;

    // --- replay of raw passings ---
    // The replay command is offered only with the value debug of the program's key set.
    static bool ReplayOffered();
    void ACT_resendDebugExecute(const QList<ReplayPassing>& selected);
    void TIM_resendTimer();
    bool replaying() const { return replayRow_ >= 0; }
    QTimer TIM_resend;

    // Milliseconds of a duration typed as a time of day "h[:m[:s]]", nullopt when it is none.
    static std::optional<int32_t> TimeOfDayMs(const QString& text);

signals:
    // The passings grid keeps its current row while a replay runs.
    void replayStarted();
    void replayFinished();

private:
    void flag(int kind);
    void endReplay();
    void reportManualPassing(const QString& text);
    bool storeDuration(const QVariant& laps, const QVariant& time);

    ConsoleCore& core_;
    RaceClock clock_;
    WarmUp warmUp_;
    bool startInputLatch_ = false;
    QList<ReplayPassing> replayRows_;
    int replayRow_ = -1; // -1: no replay
    int64_t replayOffsetUs_ = 0;
};

} // namespace kvltime
