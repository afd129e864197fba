#pragma once

// The live race grid STG_gara: the race grid model in a table built in code, sorted by a click on
// a header, the row under a right click selected, its popup menu POP_gara and, on the pit column
// of a team race, the small menu POP_pit. The menus' commands are the editing commands'; this view
// enables and ticks them.

#include "Time/console/views/ColumnSets.h"
#include "Time/console/views/RaceGridModel.h"

#include <QTableView>

class QAction;
class QMenu;

namespace kvltime {

class RaceGridView : public QTableView {
    Q_OBJECT
public:
    // `squalifica`, `ghost` and `cambioPilota` are the window's actions of those commands.
    RaceGridView(RaceGridModel& model, QAction* squalifica, QAction* ghost, QAction* cambioPilota,
                 QWidget* parent = nullptr);

    RaceGridModel& gridModel() const { return model_; }
    // The column states as stored under `stg_col`, and back (an empty or unreadable text changes
    // nothing). Column 8 keeps its width and the hidden columns stay hidden.
    QString ColumnStates() const;
    void RestoreColumnStates(const QString& states);
    void ApplyColumnSet(const ColumnSet& set);
    // The slot of the selected row, -1 for none.
    int selectedSlot() const;
    // POP_garaPopup: enables and ticks the menu's items for the selected row.
    void POP_garaPopup();

    QMenu* POP_gara = nullptr;
    QMenu* POP_pit = nullptr;
    QAction* ACT_assegnaSTG = nullptr;
    QAction* ACT_corrTotali = nullptr;
    QAction* ACT_delTransp = nullptr;
    QAction* ACT_squalifica = nullptr;
    QAction* ACT_ghost = nullptr;
    QAction* ACT_cambioPilota = nullptr;
    QAction* ACT_doppi = nullptr;
    QAction* ACT_pitManI = nullptr;
    QAction* ACT_pitManO = nullptr;
    // The header's menu: the columns shown.
    QMenu* POP_colonne = nullptr;
    QAction* ACT_colonne = nullptr;

signals:
    // A right click on the header: the column sets are applied again (then its menu opens).
    void columnSetsRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void headerClicked(int column);

    RaceGridModel& model_;
};

} // namespace kvltime
