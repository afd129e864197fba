#pragma once

// The points per position of the current scale (table impostaPunti), in position order, and the
// creation of a series.

#include "Manager/data/RowTableModel.h"

#include <QList>
#include <QVariant>

namespace kvlmanager {

class PointListModel : public RowTableModel {
    Q_OBJECT
public:
    enum Column { colN = 0, colPunti, ColumnCount };

    struct Point {
        qint64 rowid = 0; // 0 while the row waits to be stored
        int posiz = 0;
        QVariant punti;
    };

    explicit PointListModel(TDataB& dataB, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The scale whose points are shown (empty: none).
    void SetScale(const QString& scaleIdx);
    const QString& Scale() const { return scale_; }
    void Reload() override;
    QList<double> Points() const;

    // A new row at the end, stored by its first edit with the next position; nothing without a
    // current scale (returns -1).
    int AppendPending();
    // Replaces every point of the current scale by a series; a total out of range is refused.
    bool CreateSeries(double start, double interval, int total);

protected:
    int storedRows() const override { return int(rows_.size()); }
    void eraseRow(int row) override { rows_.removeAt(row); }
    void deleteStored(int row) override;

private:
    QString scale_;
    QList<Point> rows_;
};

} // namespace kvlmanager
