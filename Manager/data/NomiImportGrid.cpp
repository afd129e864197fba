/*
 * Backs an editable table whose grid indexes run one ahead of the stored lists: grid row r is
 * rows_[r - 1], and grid column c is entry c - 1 of a row or of choices_. Loading builds the rows
 * first and then swaps them in under one model reset, which also drops the mapping. Rows and
 * choices_ may be shorter than columns_, so reading falls back to an empty text and editing pads
 * first. The public removals turn grid rows into data rows and share one range-checked routine.
 */
#include "NomiImportGrid.h"

#include "Manager/data/NomiImport.h"

namespace kvlmanager {

int NomiImportGrid::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + int(rows_.size());
}

int NomiImportGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + columns_;
}

QVariant NomiImportGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int r = index.row();
    const int c = index.column();
    if (c == 0)
        return r == 0 ? QString() : QString::number(r);
    if (r == 0)
        return c - 1 < choices_.size() ? choices_[c - 1] : QString();
    const QStringList& row = rows_[r - 1];
    return c - 1 < row.size() ? row[c - 1] : QString();
}

bool NomiImportGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() == 0)
        return false;
    const int c = index.column() - 1;
    if (index.row() > 0) {
        // A cell corrected before the import.
        QStringList& row = rows_[index.row() - 1];
        // Blanks fill the gap up to the edited column: a row of 2 cells edited at c = 4 gets
        // three, so that row[4] exists.
        while (row.size() <= c)
            row << QString();
        row[c] = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    while (choices_.size() <= c)
        choices_ << QString();
    // The list's blank entry feeds nothing, like an empty cell.
    const QString text = value.toString().trimmed().isEmpty() ? QString() : value.toString();
    choices_[c] = text;
    emit dataChanged(index, index);
    emit choiceEdited();
    return true;
}

Qt::ItemFlags NomiImportGrid::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

void NomiImportGrid::Clear() {
    SetRows({}, 0);
}

void NomiImportGrid::SetRows(QList<QStringList> rows, int columns) {
    beginResetModel();
    rows_ = std::move(rows);
    columns_ = columns;
    // The choices go by column position, so they mean nothing for another set of columns.
    choices_.clear();
    endResetModel();
}

void NomiImportGrid::LoadSheet(const kvl::Sheet& sheet, const std::function<void(int)>& progress) {
    const int count = sheet.lastUsedRow();
    const int columns = sheet.columnCount();
    QList<QStringList> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        // Told before each row, so 4 rows report 0, 25, 50 and 75. The loop does not run for an
        // empty sheet, so count is never 0 in the division.
        if (progress)
            progress(int(qint64(r) * 100 / count));
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << ImportCellText(sheet.cell(r, c));
        rows << row;
    }
    SetRows(std::move(rows), columns);
}

void NomiImportGrid::SetChoices(const QStringList& choices) {
    choices_ = choices.mid(0, columns_);
    // A list shorter than the columns needs no padding, as data() shows a blank past its end.
    // Without data columns index(0, 1) would be invalid.
    if (columns_ > 0)
        emit dataChanged(index(0, 1), index(0, columns_));
}

void NomiImportGrid::removeDataRows(int first, int last) {
    // An empty grid reaches this from RemoveFromRow as 0 to -1 and stops at first > last.
    if (first < 0 || last >= rows_.size() || first > last)
        return;
    // Views count the mapping row too: data rows 0 to 2 are announced as grid rows 1 to 3.
    beginRemoveRows(QModelIndex(), first + 1, last + 1);
    rows_.remove(first, last - first + 1);
    endRemoveRows();
    // The numbering column counts the rows again.
    if (!rows_.isEmpty())
        emit dataChanged(index(1, 0), index(int(rows_.size()), 0));
}

void NomiImportGrid::RemoveRow(int row) {
    if (row >= 1)
        removeDataRows(row - 1, row - 1);
}

void NomiImportGrid::RemoveToRow(int row) {
    if (row >= 1)
        removeDataRows(0, row - 1);
}

void NomiImportGrid::RemoveFromRow(int row) {
    // Row 0 is raised to 1, so the mapping row itself is never removed. Row 3 of 5 data rows
    // removes data rows 2 to 4.
    if (row >= 0)
        removeDataRows(std::max(row, 1) - 1, int(rows_.size()) - 1);
}

} // namespace kvlmanager
