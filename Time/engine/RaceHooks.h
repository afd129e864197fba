#pragma once

// What the lap engine and the passing intake announce to the rest of the timing program. The
// console views, the timing link and the line printer implement these; every call has a no-op
// default so a part that is not there (a test, the replay tool) simply ignores it.

#include <QString>

#include "Decoders/TDatiDecoder.h"

#include <cstdint>

namespace kvltime {

using kvl::decoders::TDatiDecoder;

// Announcements for the timing link (new laps, pit state, driver changes) and the console's race
// events. Called on the main thread, once the rows of the passing that caused them are committed.
class RaceObserver {
public:
    virtual ~RaceObserver() = default;
    // The race was started (first green flag or a restart), not on a silent start.
    virtual void RaceStarted() {}
    // The entries changed: slot -1 = all, `changed` marks the slot's entry as the one that moved.
    virtual void NewLaps(int /*slot*/, bool /*changed*/, double /*lapTime*/) {}
    virtual void PitStateChanged() {}
    virtual void DriverChanged(int /*teamId*/, int /*driverId*/, const QString& /*name*/) {}
    // A row was appended to giri (lap, flag, pit, ...). `slot` is -1 for a row without an entry.
    virtual void RowWritten(int /*slot*/, const QString& /*idx*/, int /*kind*/) {}
    // The current flag changed (LapKind 20-28, or -1 after a stop).
    virtual void FlagChanged(int /*kind*/) {}
    // A database step failed: `statement` names it, `text` is the database's own message. Said at
    // once, never held back; the message log has the line already. A passing it belonged to left
    // no row and the race as it was, and waits in TDM_gara::unstoredPassings for a replay. The
    // console keeps a warning in its status bar until the operator acknowledges it.
    virtual void DatabaseFailed(const QString& /*statement*/, const QString& /*text*/) {}
};

// What the passing intake calls on the console's views.
class ConsoleViews {
public:
    virtual ~ConsoleViews() = default;
    virtual void ShowLastTransponder(int /*decoder*/, int /*transponder*/) {}
    virtual void ShowDecoderStatus(const TDatiDecoder& /*record*/) {}
    virtual void UpdateDisplay(int /*slot*/, int /*command*/, int /*value*/) {}
    virtual void RefreshRaceGrid(bool /*timesOnly*/) {}
    // The decoder blanking after a grid start is on: the remaining-time caption turns red.
    virtual void ShowBlanking() {}
    // Post a race command to the console (7 = start the race).
    virtual void PostRaceCommand(int /*code*/) {}

    // What the console core calls on the grids when a race is loaded, recalculated or edited.
    // The laps grid shows the loaded race's rows; `extra` narrows them further (empty: nothing).
    virtual void SetLapsFilter(const QString& /*extra*/) {}
    // Reloads the laps grid's rows, keeping its current row.
    virtual void RefreshLaps() {}
    // Reloads the laps grid's rows and moves to the row `idx` when it is there (a hand edit
    // deleted the current one).
    virtual void RefreshLapsAt(const QString& /*idx*/) { RefreshLaps(); }
    // Moves the laps grid to its first row, in its order and filter, with this lap time.
    virtual void LocateLapTime(double /*tempo*/) {}
    // Empties the live grid to one blank row (a new race is shown).
    virtual void ClearRaceGrid() {}
    // Drops the live grid's rows of competitors no longer in the race (an edit gave a slot to
    // another competitor or emptied it).
    virtual void SortRaceGrid() {}
    // Column sets by the configured loop functions and the race type.
    virtual void ShowIntermediateColumns() {}
    virtual void ShowSpeedColumns() {}
    virtual void ShowPitColumn() {}
    virtual void ShowTeamColumns() {}
};

// A receipt printer that feeds one page per job. The engine formats the texts.
class LinePrinter {
public:
    virtual ~LinePrinter() = default;
    // Index of the printer of that name among the installed ones, -1 when there is none.
    virtual int PrinterIndex(const QString& name) = 0;
    // One job of three pages: date and time right-aligned, the race title, the column heading.
    virtual void PrintHeader(int index, const QString& dateTime, const QString& title,
                             const QString& heading) = 0;
    virtual void PrintLine(int index, const QString& line) = 0;
};

} // namespace kvltime
