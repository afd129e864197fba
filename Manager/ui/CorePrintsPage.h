#pragma once

// The prints of the main window's heat actions and of the competitors page's team prints until the
// prints page stands in the program: the heat results ("Stampa Risultati"), the team bar codes and
// the wristbands through the print code every print shares, with the page's choices kept here.

#include "Manager/stampe/StampeCore.h"
#include "Manager/ui/MainWindowServices.h"
#include "Manager/ui/TFormNomi.h"

namespace kvlmanager {

class CorePrintsPage : public PrintsPage, public TeamPrints {
public:
    explicit CorePrintsPage(StampeCore& core) : core_(core) { options.preview = true; }

    void SelectHeat(const TDatiBatt* heat) override;
    void PrintResults(const QString& idBatt, int printKind) override;
    void PrintTeamCodes(int idTeam, bool preview) override;
    void PrintWristbands(int idTeam, int idNome) override;

    // The page's boxes; preview ("Anteprima") until the page keeps its own.
    PrintOptions options;

private:
    StampeCore& core_;
};

} // namespace kvlmanager
