#pragma once

// The editing commands of the race view, without its window: those of the results grid change
// stage laps, waiting passings, a row's competitor and the totals corrections; those of the
// passings page change passings and then run the two steps. They ask through the correction
// dialog and the prompts; each returns true when it wrote something (the caller then refreshes).
// Database errors come out as kvl::DbError.

#include "Manager/results/CorrectionDialog.h"
#include "Manager/results/Corrections.h"
#include "Manager/results/StageResults.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvlmanager {

class StageCommands {
public:
    struct Prompts {
        std::function<bool(const QString&)> askYesNo; // a warning with Yes and No
        std::function<void(const QString&)> warn;
        std::function<void(const QString&)> error;
    };

    // `runSteps`: the passings step and the ranking step, run directly (through the worker's
    // lock).
    StageCommands(DatabaseSource db, CorrectionDialog& gt, Prompts prompts,
                  std::function<void()> runSteps);

    // The clicked cell of the results grid.
    struct Cell {
        bool dataRow = false;
        int column = -1;
        int key = 0;       // the row's competitor key (hidden column 1)
        QString nameText;  // column 5
        QString text;      // the cell's text
        QString cellKey;   // lap or passing idx of a stage cell
        QString stageHeat; // of a stage cell
        int sector = 0;    // of a stage cell
        bool stageCell() const { return dataRow && column >= StageGrid::kFixedColumns; }
    };
    // A cell of `grid` (row 0 is the header row; data rows from 1).
    static Cell CellOf(const StageGrid& grid, int row, int column);

    struct Enabling {
        bool invalid = false, assegna = true, corrT = false, giriTempo = false, addLap = false,
             delGiro = true, aggiorna = true;
    };
    static Enabling PopupMenu1Popup(const Cell& cell);

    // --- results grid ---
    bool ACT_invalidExecute(const Cell& cell);
    bool ACT_assegnaExecute(const QString& heatId, const Cell& cell);
    bool ACT_corrTExecute(const Cell& cell);
    bool ACT_giriTempoExecute(const QString& heatId, const Cell& cell);
    bool ACT_addLapExecute(const Cell& cell);
    bool ACT_delGiroExecute(const Cell& cell);

    // --- passings page; `keys`: the selected passings ---
    bool ACT_invalidPostoExecute(const QStringList& keys);
    bool ACT_assDisPostoExecute(const QStringList& keys);
    bool ACT_addPostoExecute();
    bool ACT_delPassoExecute(const QStringList& keys);

    // The day (ms since 1970-01-01 at 00:00) a passing entered by hand in `idBatt` is dated: that
    // of the heat's newest passing, else of its scheduled time, else today.
    qint64 PassingDayMs(const QString& idBatt) const;

private:
    void delGiroPosto(const QString& idx);

    DatabaseSource db_;
    CorrectionDialog& gt_;
    Prompts prompts_;
    std::function<void()> runSteps_;
};

} // namespace kvlmanager
