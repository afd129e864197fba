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

} // namespace kvlmanager
