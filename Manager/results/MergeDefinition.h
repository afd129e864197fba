#pragma once

// The definition of a combined classification, as the merge settings dialog (or a tool) fills it.

#include <QString>

#include <array>

namespace kvlmanager {

struct MergeDefinition {
    QString descriz; // description of the combined heat
    QString note;
    int tpMerge = 1; // MergeType 1..12
    // Points scale of reassignment row 1; "" when none.
    QString idPunti;
    // Types 5 and 9: laps averaged; type 11: laps counted; type 12: results summed per team.
    int nMedia = 0;
    // Type 2: best heat laps summed (0 = all); type 11: the reference lap.
    int nBest = 0;
    int split = 0;  // tie rule 1 (0 none)
    int split2 = 0; // tie rule 2 (0 none)
    // The option of the type: "Usa 2° giro" (1), "Con media" (2), "Mantieni posizioni" (6).
    bool flOpzione = false;
    // Reassignment rows: competitor column, its value and points scale id ("" when not used).
    std::array<QString, 8> pCampo;
    std::array<QString, 8> pValore;
    std::array<QString, 8> pPunti;
    QString idBattPos;   // heat whose positions break ties (tie rule 1 choice 3)
    QString idBattTempi; // heat whose best laps break ties (tie rule 2 choice 1)
};

} // namespace kvlmanager
