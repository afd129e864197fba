#pragma once

// What the main window's heat actions ask of forms built elsewhere: the heat editor, the merge
// settings dialog, the automatic heats and finals dialogs and the prints page. Each form installs
// its own implementation in TFormMain (SetHeatEditor, SetMergeDialog, ...); while one is missing,
// the actions that need it stay disabled.

#include "Manager/data/TDatiBatt.h"
#include "Manager/results/MergeDefinition.h"

#include <QList>
#include <QString>

#include <optional>

namespace kvlmanager {

// The heat editor page (page 7).
class HeatEditor {
public:
    virtual ~HeatEditor() = default;
    // Whether the page is visible: the result action and the group list refill depend on it.
    virtual bool Visible() const = 0;
    // Fills the page with the heat; nothing while the page is hidden.
    virtual void LoadHeat(const TDatiBatt& heat) = 0;
    // The results grid of the heat; an empty id shows it empty.
    virtual void FillMergeGrid(const QString& idBatt) = 0;
    // A copy of the heat's settings and drivers named `newName` ("Copia di: " and the old name
    // when empty); returns the new heat's id, empty when nothing was copied.
    virtual QString CopyHeat(const QString& idBatt, const QString& newName) = 0;
    // A new group `newName` holding a copy of every heat of the group; reports its own failures.
    virtual void CopyGroup(int idGruppo, const QString& newName) = 0;
    // Refills the page's list of groups.
    virtual void FillGroupCombo() = 0;
};

// The merge settings dialog, shown modally: the definition on OK, nothing on Cancel.
class MergeDialog {
public:
    virtual ~MergeDialog() = default;
    virtual std::optional<MergeDefinition> Execute() = 0;
};

// The automatic heats dialog, shown modally; it writes the heats itself.
class AutoHeatsDialog {
public:
    virtual ~AutoHeatsDialog() = default;
    virtual void Execute() = 0;
};

// The automatic finals dialog, shown modally with the source heats in the order they were picked
// (the first gives the group of the finals); it writes the finals itself.
class AutoFinalsDialog {
public:
    virtual ~AutoFinalsDialog() = default;
    virtual void Execute(const QList<TDatiBatt>& qualifyingHeats) = 0;
};

// The prints page.
class PrintsPage {
public:
    virtual ~PrintsPage() = default;
    // The race tree's selection changed: the heat's record, or nullptr for none or a group.
    virtual void SelectHeat(const TDatiBatt* heat) = 0;
    // Prints the heat's results (kind 0 from the main window) with the page's own preview and
    // printer-dialog choices.
    virtual void PrintResults(const QString& idBatt, int printKind) = 0;
};

} // namespace kvlmanager
