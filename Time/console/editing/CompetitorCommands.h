#pragma once

// The commands that change who the passings of the loaded race belong to and how an entry takes
// part: a placeholder's transponder given to a competitor, a transponder taken from one, single
// laps given to another competitor, a competitor added with a first lap, a competitor deleted
// from the race, the entries brought up to date, the driving member of a team changed (from the
// live grid, on a driver-change row, by the scanner or the remote command), disqualification and
// hiding from the public displays. Each script runs in one transaction and the slots change
// only after it committed.

#include "EditCommandBase.h"
#include "Time/console/ConsoleCore.h"

namespace kvltime {

class CompetitorCommands : public TeamDriverChanger, private EditCommandBase {
public:
    explicit CompetitorCommands(ConsoleCore& core);

    // --- the live grid's menu POP_gara: the selected row's slot (and competitor id) ---
    void ACT_assegnaSTGExecute(int slot);
    void ACT_delTranspExecute(int slot, int idNome);
    // `checked`: the menu item's check mark after the click.
    void ACT_squalificaExecute(int slot, bool checked);
    void ACT_ghostExecute(int slot, bool checked);
    void ACT_cambioPilotaExecute(int slot);

    // --- the laps grid's menu POP_storico ---
    void ACT_assegnaDBGExecute(const LapsSelection& s);
    void ACT_sganciaExecute(const LapsSelection& s);
    void ACT_chDrvLapExecute(const LapsSelection& s);
    void ACT_addDrvExecute(const LapsSelection& s);
    void ACT_aggGiriNomeExecute(const LapsSelection& s);
    void ACT_cambioPitExecute(const LapsSelection& s);

    // The placeholder entry of the slot given to a competitor the operator chooses; true when
    // it was.
    bool AssignTransponder(int slot, int transp);
    // The transponder taken from the entry's competitor: the entry becomes a placeholder when it
    // was its only one, else the transponder gets a placeholder entry of its own.
    void DissociateTransponder(int slot, int transp);
    // True when the team's driving member changed. `silent`: no question (scanner, remote).
    bool ChangeTeamDriver(int teamId, int memberId, bool silent,
                          const QString& memberName) override;

private:
    void assign(int slot, int transp);
};

} // namespace kvltime
