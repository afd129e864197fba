#pragma once

// Which page the board shows, how its driver lists page, and which slot fills each row of the
// custom grid.

#include "Net/board/FieldText.h"
#include "Net/board/RaceRecord.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kvlnet {

enum class BoardPage { Gara, Grafica, Pit, Grafica2, Realtime, Blank };
enum class PageRequest { Nothing, Race, Pit };

struct PageSettings {
    bool resizable = false;
    QString pistaRT;
    int pitGridOpt = 0;
    bool pitLaneBusy = false;
    bool customGrid = false;
    int tipoGrafica = 0;
};

// The page to activate; nullopt = the shown page stays.
std::optional<BoardPage> ChooseBoardPage(const PageSettings& s, PageRequest requested);

// The first position of a page after one paging step: `start` moved on by `perPage`, back to
// `garaPilota1` - 1 (0 at the least) past the slots in use or the last slot.
int NextPageStart(int start, int perPage, int slotsInUse, int garaPilota1);
int FirstPageStart(int garaPilota1);
int SlotsInUse(const type_gara& g);

// One fill of the custom grid: the slot of every data cell (-1 = empty), row by row.
struct GridFill {
    int rows = 0;
    int columns = 0;
    std::vector<int> cells;
    int slotAt(int row, int column) const {
        return cells[size_t(row) * size_t(columns) + size_t(column)];
    }
};
GridFill FillGridSlots(const type_gara& g, const std::vector<TDatiCol>& columns, int rows);

// The stint columns of the custom grid (codes 17 and 22) after TEMPI_PILOTI: each data cell's
// text, by the rows' positions as the fill maps them (without the fill's start-time fallback).
struct GridCellText {
    int row = 0;
    int column = 0;
    QString text;
};
std::vector<GridCellText> DriverTimeCells(const type_gara& g, const std::vector<TDatiCol>& columns,
                                          int rows, const FieldOptions& options = {});

} // namespace kvlnet
