#pragma once

// The hand-editing commands on the console window: the commands of the laps grid's menu
// POP_storico, of the live grid's menus POP_gara and POP_pit, the manual lap editor and the
// missed-passings dialog, the team-driver choice, and the quick race-number entry ("N. rapido"
// with the window's key preview). The grids build and enable the menus; this gives their actions
// the commands and the rows they work on.

#include "Time/console/editing/CompetitorCommands.h"
#include "Time/console/editing/LapEditCommands.h"

#include <QObject>

#include <memory>
#include <optional>

class QCheckBox;
class QKeyEvent;

namespace kvltime {

class ManualLapEditor;
class MissedPassings;
class TFormDoppi;
class TFormGT;
class TFormMain;

class EditMenus : public QObject {
    Q_OBJECT
public:
    explicit EditMenus(TFormMain& form);
    ~EditMenus() override;

    LapEditCommands& lapEdit() { return *lapEdit_; }
    CompetitorCommands& competitorEdit() { return *competitorEdit_; }
    // The laps grid's selected rows and its current row.
    LapsSelection lapsSelection() const;
    // The live grid's selected slot and its competitor id (-1 and 0 for none).
    std::pair<int, int> raceSelection() const;

    // What the window does for the prompts and the views.
    int ShowLapEditor(ManualLapEditor& editor);
    void ShowMissedPassings(MissedPassings& dialog);
    std::optional<int> Choose(const QString& title, const QString& prompt,
                              const QStringList& items);
    void RefreshLapsAt(const QString& idx);
    void LocateLapTime(double tempo);
    void retranslate();

    TFormGT* FormGT = nullptr;
    TFormDoppi* FormDoppi = nullptr;
    // "N. rapido": shows the quick race-number window.
    QCheckBox* CheckBox1 = nullptr;

protected:
    // The window's key preview: the quick race-number keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireLapsMenu();
    void wireRaceMenus();
    bool FormKeyPress(QKeyEvent* key);
    // The rows as they were when the menu opened (passings may move the grids meanwhile), else
    // as they are now.
    LapsSelection takeLapsRows();
    int takeRaceSlot(int* idNome);

    TFormMain& form_;
    ConsoleCore& core_;
    std::unique_ptr<LapEditCommands> lapEdit_;
    std::unique_ptr<CompetitorCommands> competitorEdit_;
    std::optional<LapsSelection> lapsRows_;
    std::optional<std::pair<int, int>> raceSlot_; // slot, competitor id
};

} // namespace kvltime
