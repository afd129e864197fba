#include "Manager/ui/CorePrintsPage.h"

namespace kvlmanager {

void CorePrintsPage::SelectHeat(const TDatiBatt* heat) {
    // No page shows it: the heat is only remembered.
    if (heat && heat->IsHeat())
        core_.CurrentHeat = heat->idBatt;
}

void CorePrintsPage::PrintResults(const QString& idBatt, int printKind) {
    core_.PrintResults(idBatt, printKind, options);
}

void CorePrintsPage::PrintTeamCodes(int idTeam, bool preview) {
    core_.PrintTeamCodes(idTeam, preview);
}

void CorePrintsPage::PrintWristbands(int idTeam, int idNome) {
    core_.PrintWristbands(idTeam, idNome);
}

} // namespace kvlmanager
