#pragma once

// The commands with which the race director corrects the laps table of the loaded race by hand
// while it runs: cancel or restore passings, correct one lap time, insert a lap or a flag, delete
// a manual row, invalidate a lap time, give a photocell or keyboard passing to a competitor, move
// a passing in time, find a best lap, force a pit entry or exit, and look at the missed-passing
// alarm. The laps grid's popup menu and the live grid's menus start them; they ask through the
// console's prompts and its lap editor, write giri through EditStatements, re-time and
// recalculate through ConsoleCore, and tell the grids and the timing link.
//
// Rows are addressed by idx and read again after every dialog: passings keep coming while a
// dialog is open. A command stopped by a database error recalculates the race when it had
// changed anything, so rows and slots agree, and then shows the error.

#include "EditCommandBase.h"
#include "MissedPassings.h"

namespace kvltime {

class LapEditCommands : private EditCommandBase {
public:
    explicit LapEditCommands(ConsoleCore& core);

    MissedPassings& missedPassings() { return missed_; }

    // --- the laps grid's menu POP_storico ---
    void ACT_inValidExecute(const LapsSelection& s);
    void ACT_corrGiroExecute(const LapsSelection& s);
    void ACT_addLapExecute(const LapsSelection& s);
    void ACT_addFlagExecute(const LapsSelection& s);
    void ACT_delManExecute(const LapsSelection& s);
    void ACT_noTempoExecute(const LapsSelection& s);
    void ACT_assDissFCExecute(const LapsSelection& s);
    void ACT_spostaFCExecute(const LapsSelection& s);
    void ACT_findBestExecute(const LapsSelection& s);

    // --- the live grid's menus: the selected row's entry slot ---
    // A pit entry (or with `exit` a pit exit) of the entry at the start/finish decoder's time.
    void ACT_pitManIExecute(int slot, bool exit);
    void ACT_doppiExecute(int slot);

private:
    QString competitorLabel(const GiriRecord& row) const;

    MissedPassings missed_;
};

} // namespace kvltime
