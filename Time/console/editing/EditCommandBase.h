#pragma once

// What the hand-editing commands of the laps grid and the live grid share: the rows they are
// given, how they ask and tell, how they refresh the grids and the timing link, how an entry slot
// is emptied or filled from the competitors table, and how a database error ends a command.

#include "EditStatements.h"
#include "Time/console/ConsolePrompts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kvltime {

class ConsoleCore;

// The laps grid's rows a command works on: the selected rows and the current row, by idx.
struct LapsSelection {
    QStringList selected;
    QString current;
    // The row of a one-row command: the one selected row, else the current one.
    QString row() const { return selected.size() == 1 ? selected[0] : current; }
};

class EditCommandBase {
protected:
    using Icon = ConsolePrompts::Icon;

    explicit EditCommandBase(ConsoleCore& core) : core_(core) {}

    // Runs a command's work. A database error ends it: when `changed` was set by then the race
    // is recalculated from its rows, so the slots agree with what was written, and the grids are
    // refreshed; then the error is shown.
    void guarded(const std::function<void(bool& changed)>& work);
    // The one row of a one-row command, read afresh; none when no race is loaded or not exactly
    // one row is selected.
    std::optional<GiriRecord> oneRow(const LapsSelection& s) const;
    EditStatements statements() const;

    // Reloads the laps grid now and rebuilds the live grid.
    void refresh();
    // The live grid without the rows of competitors no longer in the race, then rebuilt.
    void refreshEntries();
    // The laps grid reloads once the command is over (a posted race event).
    void reloadLaps();
    // NEW_LAPJS to the timing-link clients (with the lap time of a changed slot).
    void broadcast(int slot = -1, double lapTime = 0);
    void notice(Icon icon, const QString& text);
    // Yes and No (a warning unless told); only Yes goes on.
    bool confirm(const QString& text, Icon icon = Icon::Warning);
    static QString Done();

    // The slot as a slot that never held an entry of the loaded race.
    void EmptySlot(int slot);
    // The slot's competitor and its names and texts from nomi.
    void FillSlot(int slot, int idNome);
    // The first free slot, -1 when none; the race's count of used slots follows.
    int TakeFreeSlot();
    void CountEntries();

    // A time moved up to the next whole second: 1000 minus its milliseconds added, so a time on
    // a whole second gets a full second more.
    static double NextWholeSecond(double t);

    ConsoleCore& core_;
};

} // namespace kvltime
