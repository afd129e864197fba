#pragma once

// The live race grid STG_gara as a table model: one row per entry of the loaded race, keyed by the
// competitor id (hidden column 27), kept sorted. RefreshRaceGrid rewrites the rows from the race
// state; the times-only refresh of the race clock touches columns 5, 8, 25, 26 and 28 only. Rows
// are never reset: a row whose id became 0 is reused before one is appended, and only
// SortRaceGrid removes rows. Cell texts are mini-HTML; colours are 0xRRGGBB in the roles below.

#include "ConsolePalette.h"

#include "Time/engine/RaceState.h"

#include <QAbstractTableModel>

#include <array>
#include <unordered_map>
#include <vector>

namespace kvltime {

class RaceGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int {
        colN = 0,
        colPos,
        colNum,
        colNome,
        colTeam,
        colTPilota,
        colGiri,
        colTempo,
        colInfo,
        colLast,
        colBest,
        colClasse,
        colCateg,
        colUser1,
        colUser2,
        colMedia,
        colInt1,
        colInt2,
        colInt3,
        colInt4,
        colSp1,
        colSp2,
        colTopSp,
        colHits,
        colGap,
        colPit,
        colState,
        colId,
        colSlot,
        ColumnCount
    };
    enum class SortStyle { None, Numeric, Alphabetic, Time, Default };
    // The row state of column 26.
    enum RowState : int { rsNormal = 0, rsLowBattery = 1, rsAlarm = 2 };

    explicit RaceGridModel(RaceRecords& records, QObject* parent = nullptr);

    void SetPalette(const ConsolePalette& palette);
    const ConsolePalette& palette() const { return palette_; }

    // RefreshRaceGrid: brings the rows up to date with the 500 slots, then sorts.
    void Refresh(bool timesOnly);
    // The grid of a newly shown race: one empty row whose id is 0.
    void Clear();
    // Removes rows whose competitor left the race; when any went, sorts and renumbers.
    void SortRaceGrid();
    // Sorts by a column (ignored for the columns that cannot sort); blank cells last either way.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    static bool CanSort(int column);
    static SortStyle StyleOf(int column);
    // The time compare of two cell texts: -1, 0 or 1; a text that is no valid time compares equal.
    static int CompareTimeTexts(const QString& a, const QString& b);

    // The raw text of a cell (column 0 is the row number).
    QString cell(int row, int column) const;
    QString comment(int row, int column) const;
    int idOfRow(int row) const;
    int slotOfRow(int row) const;
    int rowOfId(int id) const;
    // The entry of a row: null for a row without a valid slot.
    const type_pilota* entryOfRow(int row) const;
    // Row colour of a data row (0-based): low battery, alarm, else alternating.
    Rgb rowColor(int row) const;
    // Whether column 8 draws the lap-progress bar now.
    bool barShown() const;
    bool teamRace() const { return r_.gara.has(kvl::hoTeamRace); }

    // Cell texts, public for the tests.
    static QString InfoText(const type_gara& g, const type_pilota& e, uint32_t now, Rgb rowColor);
    static QString HitsText(int hits, int strength, const TSetup& s, const ConsolePalette& p,
                            Rgb rowColor);
    static QString GapText(const type_pilota& e);
    static QString PitText(const type_gara& g, const type_pilota& e);
    static QString DriverText(const type_pilota& e);
    // Value of the bar drawn in column 8 for that text: 100 for "LAP", else the number after the
    // first "> " (0 when there is none).
    static int BarValue(const QString& infoText);

    // What the popup menu POP_gara enables and ticks for the selected row (-1: none).
    struct PopupState {
        bool assign = false;     // "Assegna pilota"
        bool correction = false; // "Correzione giri/tempo"
        bool remove = false;     // "Elimina concorrente"
        bool alarm = false;      // "Vedi allarme"
        bool dsqChecked = false;
        bool hiddenChecked = false;
    };
    PopupState POP_garaPopup(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        std::array<QString, ColumnCount> cells;
        int id = 0;
        int slot = -1;
        int state = rsNormal;
        QString lapsComment, timeComment, bestComment;
        // The texts before the refresh under way, to signal only the cells that changed.
        std::array<QString, ColumnCount> prev;
        int prevState = rsNormal;
    };

    QString hint(int row, int column) const;
    // The texts of an entry's row; those that carry the row colour once the row has its place.
    void writeTexts(Row& r, const type_pilota& e, bool timesOnly);
    void writeColoredTexts(Row& r, const type_pilota& e, int row, bool timesOnly, uint32_t now);
    void rebuildIndex();
    // Sorts rows_ by the current column; true when the order changed.
    bool sortRows();
    bool lessThan(const Row& a, const Row& b) const;

    RaceRecords& r_;
    ConsolePalette palette_;
    std::vector<Row> rows_;
    std::unordered_map<int, int> rowOfId_;
    int sortColumn_ = colPos;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace kvltime
