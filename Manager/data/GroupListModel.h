#pragma once

// The heat groups of the groups dialog (table gruppi) in their race-tree order (`ordine`): a new
// group goes in front of the current one or at the end, groups move up and down, and a group
// used by heats is deleted only with its heats moved to no group. A new row is written only once
// it has a name, so a row left empty never reaches the table.

#include "Manager/data/RowTableModel.h"

#include <QSqlDatabase>

namespace kvlmanager {

struct GroupRow {
    int idGruppo = 0; // 0 while the row waits to be stored
    QString gruppo;
    int ordine = 0;
};

class GroupListModel : public RowListModel<GroupRow> {
    Q_OBJECT
public:
    enum Column { colGruppo = 0, ColumnCount };
    using Group = GroupRow;

    explicit GroupListModel(TDataB& dataB, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A name; an empty one is not written. A name another group has (in any case) is refused
    // with the engine's "#1004" error and stays in the row for correction.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void Reload() override;
    // Exchanges the places of the row and its neighbour; the first row does not move up nor the
    // last down. Returns the row's new place.
    int Move(int row, bool up);
    // The number of heats in the group of the row (0 for a waiting row).
    int HeatsUsing(int row);

protected:
    // Moves the group's heats to no group and deletes the group, in one transaction.
    void deleteStored(int row) override;

private:
    void reloadAt(int idGruppo) { RowListModel::reloadAt(&Group::idGruppo, idGruppo); }
};

// A new group `gruppo` after the last one, in one transaction: its id, or 0 when a group of that
// name exists in any case, or on any error (nothing written).
int AddGroup(const QSqlDatabase& db, const QString& gruppo);

} // namespace kvlmanager
