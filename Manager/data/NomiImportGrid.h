#pragma once

// The preview grid of the competitor import: row 0 the mapping row (the field each column feeds),
// column 0 the row numbers (not editable), the cells of the file from row 1 and column 1, which
// may be corrected before the import.

#include "Common/sheet/Workbook.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace kvlmanager {

class NomiImportGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // One row and one column: nothing loaded.
    void Clear();
    // The sheet's used rows and columns; `progress` is told rows done times 100 over all.
    void LoadSheet(const kvl::Sheet& sheet, const std::function<void(int)>& progress = {});
    void SetRows(QList<QStringList> rows, int columns);

    int DataRows() const { return int(rows_.size()); }
    int DataColumns() const { return columns_; }
    const QList<QStringList>& Rows() const { return rows_; }
    // The mapping row's labels of the data columns.
    const QStringList& Choices() const { return choices_; }
    // Fills the mapping row from the first column on; the rest is emptied.
    void SetChoices(const QStringList& choices);

    // Grid rows (the mapping row is 0): a data row; the data rows from the first to `row`; from
    // `row` to the last, every data row when `row` is the mapping row. Nothing for a row outside.
    void RemoveRow(int row);
    void RemoveToRow(int row);
    void RemoveFromRow(int row);

signals:
    // A mapping cell was set by an edit (not by SetChoices).
    void choiceEdited();

private:
    void removeDataRows(int first, int last); // 0-based data rows, both included

    QList<QStringList> rows_;
    QStringList choices_;
    int columns_ = 0;
};

} // namespace kvlmanager
