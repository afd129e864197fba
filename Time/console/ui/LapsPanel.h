#pragma once

// The laps grid DBG_giri with its filter bar: the panel PAN_giri on the right of the page "In
// corso". The bar narrows the rows (kind, competitor, flags, invalid rows, backup photocells),
// shows the sector and speed columns, marks pit-lane speeds and freezes the view. Ctrl with the
// mouse wheel sizes the font (6-26); a right click on the titles opens the column chooser; the
// popup menu POP_storico enables the editing commands for the selected rows. The check boxes, the
// font sizes and the column layout are kept in the program's settings.

#include "Time/console/views/ColumnSets.h"
#include "Time/console/views/LapsModel.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QTableView;

namespace kvl::ui {
class DropDownList;
}

namespace kvltime {

class LapsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinFont = 6;
    static constexpr int kMaxFont = 26;

    LapsPanel(LapsModel& model, RaceRecords& records, QWidget* parent = nullptr);
    ~LapsPanel() override;

    LapsModel& lapsModel() const { return model_; }
    QTableView* grid() const { return DBG_giri; }

    // The filter the bar shows.
    LapsFilter BarFilter() const;
    // CBX_filtroGiriSelect: the rows as the bar says.
    void CBX_filtroGiriSelect();
    // SetLapsFilter of the console core (only with an empty condition): a new race keeps the
    // bar's choices but not the competitor of the race before.
    void SetLapsFilter(const QString& extra);
    // The rows read again; the current row stays where it was.
    void RefreshLaps();
    void MoveToLastRow();
    // CHB_bloccaClick: the view frozen or live as the box says, at the same record.
    void CHB_bloccaClick();
    bool intermTicked() const;
    bool speedTicked() const;
    QList<int> selectedRows() const;
    // POP_storicoPopup: enables the menu's commands for the selected rows.
    void POP_storicoPopup();
    // Panel 1 of the status bar: the selected rows (two or more), else the rows shown.
    QString StatusText() const;
    void ApplyColumnSet(const ColumnSet& set);
    int fontSize() const;
    void SetFontSize(int size);
    // The grid's column layout, kept under the program's key; SaveLayout gives the reason when it
    // could not be written.
    void LoadLayout();
    QString SaveLayout() const;

    QCheckBox* CHB_blocca = nullptr;
    QComboBox* CBX_filtroGiri = nullptr;
    kvl::ui::DropDownList* CBX_filtroNomi = nullptr;
    QCheckBox* CHB_bandiere = nullptr;
    QCheckBox* CHB_invalid = nullptr;
    QCheckBox* CHB_interm = nullptr;
    QCheckBox* CHB_velo = nullptr;
    QCheckBox* CHB_hideFC = nullptr;
    QCheckBox* CHB_speedBox = nullptr;
    QTableView* DBG_giri = nullptr;
    QMenu* POP_storico = nullptr;
    QAction *ACT_inValid = nullptr, *ACT_addLap = nullptr, *ACT_addFlag = nullptr,
            *ACT_delMan = nullptr, *ACT_noTempo = nullptr, *ACT_corrGiro = nullptr,
            *ACT_corrTotDBG = nullptr, *ACT_assDissFC = nullptr, *ACT_spostaFC = nullptr,
            *ACT_assegnaDBG = nullptr, *ACT_sgancia = nullptr, *ACT_chDrvLap = nullptr,
            *ACT_cambioPit = nullptr, *ACT_addDrv = nullptr, *ACT_findBest = nullptr,
            *ACT_aggGiriNome = nullptr;

signals:
    // A mouse press on the grid, or a right click on its titles: the column sets again.
    void columnSetsRequested();
    void intermediateColumnsRequested();
    void speedColumnsRequested();
    void statusChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Grid;

    void buildBar();
    void buildMenu();
    void retranslate();
    void CBX_filtroNomiBeforeDropDown();
    void columnChooser(const QPoint& at);
    void wheel(int delta, bool ctrl);
    void storeBoxes() const;

    LapsModel& model_;
    RaceRecords& r_;
    QList<int> nameSlots_; // entry slots of CBX_filtroNomi's items from the second on
    QString filterRace_;
    int wheelRest_ = 0;
};

} // namespace kvltime
