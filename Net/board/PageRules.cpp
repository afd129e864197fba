/*
 * Decides the page to activate, steps through the driver list and maps grid cells to slots. Page
 * starts count from 0 while race positions count from 1, so the two differ by one wherever they
 * meet. Both grid functions let a field that appears in several columns continue the driver list
 * from one column to the next, and must keep the same block arithmetic for their cells to agree.
 */
#include "PageRules.h"

#include <array>

namespace kvlnet {

std::optional<BoardPage> ChooseBoardPage(const PageSettings& s, PageRequest requested) {
    if (s.resizable)
        return std::nullopt;
    if (!s.pistaRT.isEmpty())
        return BoardPage::Realtime;
    // Tested before the request, so option 2 shows the pit page whatever was asked for, and option
    // 1 does so while the lane is busy. A pit request under option 1 with a quiet lane falls
    // through to the race pages.
    if (s.pitGridOpt == 2 || (s.pitGridOpt == 1 && s.pitLaneBusy))
        return BoardPage::Pit;
    if (requested == PageRequest::Race || (requested == PageRequest::Pit && s.pitGridOpt == 1)) {
        if (s.customGrid)
            return BoardPage::Gara;
        return s.tipoGrafica != 0 ? BoardPage::Grafica2 : BoardPage::Grafica;
    }
    if (requested == PageRequest::Pit)
        return std::nullopt;
    return BoardPage::Blank;
}

int FirstPageStart(int garaPilota1) {
    return garaPilota1 > 0 ? garaPilota1 - 1 : 0;
}

int NextPageStart(int start, int perPage, int slotsInUse, int garaPilota1) {
    // With 25 slots in use and 10 per page, start 10 moves on to 20; from 20 the next would be 30,
    // so paging returns to the first page.
    const int next = start + perPage;
    if (next >= SlotCount || next >= slotsInUse)
        return FirstPageStart(garaPilota1);
    return next;
}

int SlotsInUse(const type_gara& g) {
    int n = 0;
    for (const type_pilota& s : g.piloti)
        n += s.inUse() ? 1 : 0;
    return n;
}

GridFill FillGridSlots(const type_gara& g, const std::vector<TDatiCol>& columns, int rows) {
    GridFill fill;
    fill.rows = rows > 0 ? rows : 0;
    fill.columns = int(columns.size());
    fill.cells.assign(size_t(fill.rows) * size_t(fill.columns), -1);
    // One index of positions per fill: the first slot holding each position.
    std::array<int, SlotCount> byPosition;
    byPosition.fill(-1);
    for (int i = 0; i < SlotCount; ++i) {
        const int ps = g.piloti[size_t(i)].ps;
        // The lowest slot wins when two slots hold the same position; positions outside 1 to
        // SlotCount are left out of the index.
        if (ps >= 1 && ps <= SlotCount && byPosition[size_t(ps - 1)] < 0)
            byPosition[size_t(ps - 1)] = i;
    }
    for (int col = 0; col < fill.columns; ++col) {
        const int code = columns[size_t(col)].field;
        int block = 0;
        for (int left = 0; left < col; ++left)
            block += columns[size_t(left)].field == code ? 1 : 0;
        for (int r = 0; r < fill.rows; ++r) {
            // With 20 rows, the second column of the same field has block 1, so its row 0 is
            // target 20, which is position 21.
            const qint64 target = qint64(r) + qint64(block) * fill.rows;
            int slot = -1;
            if (target < SlotCount) {
                slot = byPosition[size_t(target)];
                if (slot < 0) {
                    const type_pilota& t = g.piloti[size_t(target)];
                    // When nobody holds the position, the target serves as a slot number instead,
                    // for a slot that has a start time but no position yet.
                    if (t.ps == 0 && t.ts != 0)
                        slot = int(target);
                }
            }
            if (slot >= 0 && !g.piloti[size_t(slot)].inUse())
                slot = -1;
            fill.cells[size_t(r) * size_t(fill.columns) + size_t(col)] = slot;
        }
    }
    return fill;
}

std::vector<GridCellText> DriverTimeCells(const type_gara& g, const std::vector<TDatiCol>& columns,
                                          int rows, const FieldOptions& options) {
    std::vector<GridCellText> cells;
    for (int col = 0; col < int(columns.size()) && col < 100; ++col) {
        const int code = columns[size_t(col)].field;
        if (code != 17 && code != 22)
            continue;
        int block = 0;
        for (int left = 0; left < col; ++left)
            block += columns[size_t(left)].field == code ? 1 : 0;
        for (int r = 0; r < rows; ++r) {
            const qint64 position = qint64(r) + qint64(block) * rows + 1;
            int slot = -1;
            for (int i = 0; i < SlotCount && slot < 0; ++i)
                if (g.piloti[size_t(i)].ps == position)
                    slot = i;
            const bool shown = slot >= 0 && g.piloti[size_t(slot)].inUse();
            // Cells without a driver are returned too, with an empty text, so the result covers
            // each row of a stint column.
            cells.push_back({r, col, shown ? FieldText(g, slot, code, options) : QString()});
        }
    }
    return cells;
}

} // namespace kvlnet
