/*
 * Common half of the editable database grids. It keeps at most one waiting row apart from the
 * stored ones and turns a thrown database error into the failed() signal. A subclass supplies the
 * rows and the SQL; DeleteRow() runs that SQL through attempt() and calls Reload() only when it
 * succeeded.
 */
#include "RowTableModel.h"

#include "Manager/data/TDataB.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"

namespace kvlmanager {

RowTableModel::RowTableModel(TDataB& dataB, QObject* parent)
    : QAbstractTableModel(parent), dataB_(dataB) {}

int RowTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : storedRows();
}

void RowTableModel::DiscardPending() {
    if (pending_ < 0)
        return;
    const int row = pending_;
    beginRemoveRows(QModelIndex(), row, row);
    eraseRow(row);
    // Cleared before endRemoveRows(), so whatever reacts to the removal already finds no waiting
    // row.
    pending_ = -1;
    endRemoveRows();
}

bool RowTableModel::DeleteRow(int row) {
    if (row < 0 || row >= storedRows())
        return false;
    if (row == pending_) {
        DiscardPending();
        return true;
    }
    const bool ok = attempt([&] { deleteStored(row); });
    if (ok)
        Reload();
    return ok;
}

QSqlDatabase RowTableModel::db() const {
    return dataB_.database();
}

bool RowTableModel::attempt(const std::function<void()>& step) {
    // Only kvl::Error becomes false; any other exception passes on to the caller.
    try {
        step();
        return true;
    } catch (const kvl::Error& e) {
        emit failed(e.message());
    }
    return false;
}

void RowTableModel::rowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString RowTableModel::NewGuid(const QSqlDatabase& db) {
    return kvl::Value(db, QStringLiteral("SELECT CURRENT_GUID()")).toString();
}

QString RowTableModel::NotANumberText(const QString& typed) {
    //% "%1 is not a number."
    return qtTrId("setup.notANumber").arg(typed.trimmed());
}

} // namespace kvlmanager
