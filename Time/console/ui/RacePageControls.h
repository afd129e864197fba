#pragma once

// The race-control parts of the race page "In corso": the warm-up panel (double click starts it,
// a click pauses it, a right click sets its length), the remaining-time and elapsed-time labels,
// double clicks on the minimum-lap and duration labels, the duration label's menu, the wet-race
// box, the hidden replay command, and the small dialogs of race control.

#include "Time/console/control/RaceControl.h"

#include <QObject>

class QAction;
class QTableView;

namespace kvl::ui {
class TFormChkColonne;
}

namespace kvltime {

using kvl::ui::TFormChkColonne;
class ConsoleCore;
class TFormMain;
class TFormNGara;
class TFormTempoGiri;

class RacePageControls : public QObject {
    Q_OBJECT
public:
    explicit RacePageControls(TFormMain& form);
    ~RacePageControls() override;

    void retranslate();
    // "Visible columns" of a grid (the live grid's header menu offers it).
    void ShowVisibleColumns(QTableView* grid);
    // "Race duration" of the loaded race, from the duration label's menu.
    void ShowRaceDuration();

    TFormNGara* FormNGara = nullptr;
    TFormChkColonne* FormChkColonne = nullptr;
    TFormTempoGiri* FormTempoGiri = nullptr;
    // The passings selected in the grid of the page "Decoder".
    QList<ReplayPassing> SelectedPassings() const;

    // "Resend passaggi debug": in the passings grid's menu with the debug setting only.
    QAction* ACT_resendDebug = nullptr;
    QAction* ACT_durataGara = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showClock();
    void showWarmupLook();
    void showWetRace();
    bool warmupPanelEvent(QEvent* e);

    TFormMain& form_;
    ConsoleCore& core_;
    // The release that ends a double click is no click of its own.
    bool afterDoubleClick_ = false;
};

} // namespace kvltime
