#pragma once

// Base of the setup page's grids over database tables: the rows are read whole, every edit is
// written at once, and a row added by the user waits, not stored, until its first edit (as the
// inserted row of a data grid does), so that an empty row never reaches the table.

#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace kvlmanager {

class TDataB;

class RowTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowTableModel(TDataB& dataB, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

    // Reads the rows again; a waiting new row is dropped.
    virtual void Reload() = 0;

    bool HasPending() const { return pending_ >= 0; }
    int PendingRow() const { return pending_; }
    // Drops the waiting new row (the user left it without typing anything).
    void DiscardPending();
    // Deletes the row from the table (a waiting new row is only dropped), then reads the rows
    // again.
    bool DeleteRow(int row);

signals:
    // A database step failed: nothing of it was kept.
    void failed(const QString& error);
    // A rule of the page refused an edit (the text to show).
    void refused(const QString& text);
    // After a reload the edited or added row stands at `row`.
    void currentRowWanted(int row);

protected:
    virtual int storedRows() const = 0;
    virtual void eraseRow(int row) = 0;
    // Deletes a stored row from the table; throws on failure.
    virtual void deleteStored(int row) = 0;
    // Call between beginInsertRows and endInsertRows of a new row at `row`.
    void markPending(int row) { pending_ = row; }
    void clearPending() { pending_ = -1; }
    QSqlDatabase db() const;
    // Runs a database step; false, with failed() emitted, when it throws.
    bool attempt(const std::function<void()>& step);
    void rowChanged(int row);
    // A key for a new row, made by the database as every writer of the suite makes them.
    static QString NewGuid(const QSqlDatabase& db);
    // The refusal of a cell that takes a number.
    static QString NotANumberText(const QString& typed);

    TDataB& dataB_;

private:
    int pending_ = -1;
};

// A grid over a table kept in an order column: the rows of type Row in memory, a new row waiting in
// front of a row (it takes that row's order, the rows from there on moving down) or at the end.
template <class Row> class RowListModel : public RowTableModel {
public:
    RowListModel(TDataB& dataB, int Row::*order, QObject* parent)
        : RowTableModel(dataB, parent), order_(order) {}

    const Row* RowAt(int row) const {
        return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
    }
    // A new row before `row` (at the end when `row` is past the last row), stored by its first
    // edit. Returns the new row.
    int InsertPending(int row) {
        if (HasPending())
            return PendingRow();
        const int stored = int(rows_.size());
        const int at = row < 0 || row > stored ? stored : row;
        pendingBefore_ = at < stored ? rows_[at].*order_ : 0;
        beginInsertRows(QModelIndex(), at, at);
        rows_.insert(at, Row());
        markPending(at);
        endInsertRows();
        return at;
    }

protected:
    int storedRows() const override { return int(rows_.size()); }
    void eraseRow(int row) override { rows_.removeAt(row); }
    // Takes the rows read, drops a waiting row.
    void resetRows(const QList<Row>& rows) {
        beginResetModel();
        rows_ = rows;
        clearPending();
        pendingBefore_ = 0;
        endResetModel();
    }
    // Reads the rows again and asks for the one whose `key` is `value` to be current.
    template <class Key> void reloadAt(Key Row::*key, const Key& value) {
        Reload();
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_[i].*key == value)
                emit currentRowWanted(i);
    }

    QList<Row> rows_;
    int pendingBefore_ = 0; // the order the waiting row takes, 0 to append

private:
    int Row::*order_;
};

} // namespace kvlmanager
