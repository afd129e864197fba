#pragma once

// Base of the setup page's grids over database tables: the rows are read whole, every edit is
// written at once, and a row added by the user waits, not stored, until its first edit (as the
// inserted row of a data grid does), so that an empty row never reaches the table.

#include <QAbstractTableModel>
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

} // namespace kvlmanager
