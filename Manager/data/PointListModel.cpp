/*
 * Shows and edits the points of one scale at a time, the one whose id is in scale_. SetScale must
 * name a scale before rows can be appended or a series created; with an empty id the list is
 * simply empty. Reload fills rows_ in position order, and setData writes a single value, either to
 * a stored row found by its rowid or as a new row at the end. CreateSeries replaces the whole
 * scale in one transaction, after which the list is read again.
 */
#include "PointListModel.h"

#include "Manager/data/SetupRules.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kvlmanager {

PointListModel::PointListModel(TDataB& dataB, QObject* parent) : RowTableModel(dataB, parent) {}

int PointListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PointListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const Point& p = rows_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The number shown is the place in the list, not the stored posiz, so gaps left by deleted
        // rows stay invisible.
        if (index.column() == colN)
            return index.row() + 1;
        // A NULL value shows as an empty cell, distinct from a stored 0.
        if (index.column() == colPunti)
            return p.punti.isNull() ? QString() : DecimalText(p.punti.toDouble());
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant PointListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == colN)
        return qtTrId("setup.colN");
    //% "Points"
    return qtTrId("setup.colPunti");
}

Qt::ItemFlags PointListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags; // the root holds the rows, it is no cell
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == colPunti)
        f |= Qt::ItemIsEditable;
    return f;
}

void PointListModel::SetScale(const QString& scaleIdx) {
    scale_ = scaleIdx;
    Reload();
}

// An empty scale skips the query and counts as success with no rows. After a failed query the list
// is emptied, not kept, because the old rows may belong to the previously chosen scale. The
// waiting row is dropped inside the reset, together with the rows it belonged to.
void PointListModel::Reload() {
    QList<Point> rows;
    const bool ok = scale_.isEmpty() || attempt([&] {
                        QSqlQuery q = kvl::Exec(
                            db(),
                            QStringLiteral("SELECT rowid, posiz, punti FROM impostaPunti WHERE "
                                           "idPunti = :s ORDER BY posiz, rowid"),
                            {{QStringLiteral("s"), scale_}});
                        while (q.next())
                            rows.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2)});
                    });
    beginResetModel();
    rows_ = ok ? rows : QList<Point>();
    clearPending();
    endResetModel();
}

// Leaves out the row still waiting to be stored, known by its rowid 0. A stored NULL comes out as
// 0.
QList<double> PointListModel::Points() const {
    QList<double> out;
    for (const Point& p : rows_)
        if (p.rowid != 0)
            out << p.punti.toDouble();
    return out;
}

// At most one row waits at a time: a second call returns the existing one. It is marked before
// endInsertRows, so views that react to the insertion already find it marked as waiting.
int PointListModel::AppendPending() {
    if (scale_.isEmpty())
        return -1;
    if (HasPending())
        return PendingRow();
    const int row = int(rows_.size());
    beginInsertRows(QModelIndex(), row, row);
    rows_.append(Point());
    markPending(row);
    endInsertRows();
    return row;
}

bool PointListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An invalid index has column -1, so the column test turns it away as well.
    if (role != Qt::EditRole || index.column() != colPunti || index.row() >= rows_.size())
        return false;
    const int row = index.row();
    // Stays null for blank input, which stores NULL and so clears the points of an existing row.
    QVariant punti;
    if (!value.toString().trimmed().isEmpty()) {
        const std::optional<double> v = ParseDecimal(value.toString());
        if (!v) {
            emit refused(NotANumberText(value.toString()));
            return false;
        }
        punti = *v;
    }
    if (row == PendingRow() && punti.isNull())
        return false; // an empty new row is not stored
    // Names the row to update; for a new row the insert below replaces it with the generated id.
    qint64 rowid = rows_[row].rowid;
    const bool ok = attempt([&] {
        const QSqlDatabase d = db();
        if (row != PendingRow()) {
            kvl::Exec(d, QStringLiteral("UPDATE impostaPunti SET punti = :v WHERE rowid = :r"),
                      {{QStringLiteral("v"), punti}, {QStringLiteral("r"), rowid}});
            // Leaves only the lambda; the code after attempt still runs.
            return;
        }
        kvl::Transaction tx(d);
        // MAX without GROUP BY yields one row even when the scale has no points, so the first
        // position is 1. With stored positions 1, 2 and 5 the new row gets 6.
        kvl::Exec(d,
                  QStringLiteral("INSERT INTO impostaPunti (idPunti, posiz, punti) SELECT :s, "
                                 "COALESCE(MAX(posiz), 0) + 1, :v FROM impostaPunti WHERE "
                                 "idPunti = :s"),
                  {{QStringLiteral("s"), scale_}, {QStringLiteral("v"), punti}});
        rowid = kvl::LastIdentity(d);
        tx.commit();
    });
    if (!ok)
        return false;
    // Tested before Reload, which clears the waiting mark. The stored row is then found again by
    // its rowid and announced as the wanted current row.
    if (row == PendingRow()) {
        Reload();
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_[i].rowid == rowid)
                emit currentRowWanted(i);
    } else {
        // New points do not affect the position order, so this row alone is refreshed.
        rows_[row].punti = punti;
        rowChanged(row);
    }
    return true;
}

// The remaining posiz values are not renumbered; their order is all that the list needs.
void PointListModel::deleteStored(int row) {
    kvl::Exec(db(), QStringLiteral("DELETE FROM impostaPunti WHERE rowid = :r"),
              {{QStringLiteral("r"), rows_[row].rowid}});
}

bool PointListModel::CreateSeries(double start, double interval, int total) {
    // The total is checked before the scale, so a bad total is reported even when no scale is
    // chosen.
    if (!SeriesTotalInRange(total)) {
        //% "Total value out of range"
        emit refused(qtTrId("setup.IDS_1"));
        return false;
    }
    if (scale_.isEmpty())
        return false;
    const QList<double> points = SeriesPoints(start, interval, total);
    const bool ok = attempt([&] {
        const QSqlDatabase d = db();
        // Deleting and refilling belong together: an error on the way leaves the lambda before
        // commit, so no half-written series is committed.
        kvl::Transaction tx(d);
        kvl::Exec(d, QStringLiteral("DELETE FROM impostaPunti WHERE idPunti = :s"),
                  {{QStringLiteral("s"), scale_}});
        QSqlQuery insert(d);
        insert.prepare(
            QStringLiteral("INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES (?, ?, ?)"));
        for (int i = 0; i < points.size(); ++i) {
            insert.bindValue(0, scale_);
            insert.bindValue(1, i + 1);
            insert.bindValue(2, points[i]);
            // QSqlQuery::exec reports failure through its result and does not throw, so the error
            // is raised here to stop the loop and skip the commit.
            if (!insert.exec())
                throw kvl::DbError::fromSql(insert.lastError(), QStringLiteral("impostaPunti"));
        }
        tx.commit();
    });
    // Also after a failure, to show what the table now holds; a waiting row is discarded.
    Reload();
    return ok;
}

} // namespace kvlmanager
