/*
 * Presents a list of groups with races as the two-level item model that a Qt tree view reads. An
 * index carries its level in its internal id: 0 for a group, the group's position plus one for a
 * race, so parents and cells are found by arithmetic and no node objects are needed. The data
 * lives in one vector that Reset replaces whole, and an index made before a Reset must not be used
 * after it.
 */
#include "RaceTreeModel.h"

namespace kvltime {

namespace {

// Sky blue of the descriptions.
constexpr int kDescriptionColor = 0xA6CAF0;

// In the language of the moment: the header follows a change of language.
QStringList Captions() {
    // Same order as the Column enum, because headerData picks a caption by its position.
    return {//% "Start time"
            qtTrId("views.tree.orario"),
            //% "End time"
            qtTrId("views.tree.oraFine"),
            //% "Duration"
            qtTrId("views.tree.durata"),
            //% "Order"
            qtTrId("views.tree.ordinamento"),
            //% "Drivers"
            qtTrId("views.tree.piloti"),
            //% "Type"
            qtTrId("views.tree.tipo"),
            //% "Start"
            qtTrId("views.tree.partenza"),
            //% "Description"
            qtTrId("views.tree.descrizione"), QStringLiteral("id")};
}

} // namespace

RaceTreeModel::RaceTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void RaceTreeModel::Reset(std::vector<Group> groups) {
    // The reset makes attached views drop their indexes; a race to be selected again has to be
    // looked up by its id.
    beginResetModel();
    groups_ = std::move(groups);
    endResetModel();
}

bool RaceTreeModel::IsGroup(const QModelIndex& index) const {
    return index.isValid() && index.internalId() == 0;
}

QString RaceTreeModel::GroupCaption(int group) const {
    return group >= 0 && group < groupCount() ? groups_[group].caption : QString();
}

const RaceTreeModel::Race* RaceTreeModel::race(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    const size_t g = index.internalId() - 1;
    // Both positions are checked against the present data, so an index from a longer list gives
    // null, not a read past the end.
    if (g >= groups_.size() || index.row() < 0 || size_t(index.row()) >= groups_[g].races.size())
        return nullptr;
    // Points into groups_, so it holds only until the next Reset.
    return &groups_[g].races[index.row()];
}

QString RaceTreeModel::RaceId(const QModelIndex& index) const {
    const Race* r = race(index);
    return r ? r->columns[colId] : QString();
}

QString RaceTreeModel::Description(const QModelIndex& index) const {
    const Race* r = race(index);
    return r ? r->columns[colDescrizione] : QString();
}

QModelIndex RaceTreeModel::IndexOfRace(const QString& id) const {
    // RaceId gives an empty text for a group; that must not match a race whose id is empty.
    if (id.isEmpty())
        return {};
    for (size_t g = 0; g < groups_.size(); ++g)
        for (size_t i = 0; i < groups_[g].races.size(); ++i)
            if (groups_[g].races[i].columns[colId] == id)
                return createIndex(int(i), 0, quintptr(g) + 1);
    return {};
}

QModelIndex RaceTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= kColumns || row < 0)
        return {};
    if (!parent.isValid())
        return row < groupCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= groupCount())
        return {};
    if (size_t(row) >= groups_[parent.row()].races.size())
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex RaceTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Undoes the plus one of index(): a race of the third group carries 3, so its parent is row 2.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int RaceTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return groupCount();
    // Children hang under column 0 of a group only, as Qt's views expect; races are leaves.
    if (parent.internalId() != 0 || parent.column() != 0 || parent.row() >= groupCount())
        return 0;
    return int(groups_[parent.row()].races.size());
}

int RaceTreeModel::columnCount(const QModelIndex&) const {
    return kColumns;
}

QVariant RaceTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.internalId() == 0) {
        if (role == Qt::DisplayRole && index.column() == 0 && index.row() < groupCount())
            return groups_[index.row()].caption;
        return {};
    }
    const Race* r = race(index);
    if (!r)
        return {};
    if (role == Qt::DisplayRole)
        return r->columns[index.column()];
    // Other cells give an empty variant, meaning no colour of their own.
    if (role == TextColorRole && index.column() == colDescrizione)
        return kDescriptionColor;
    return {};
}

QVariant RaceTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
        return Captions()[section];
    return {};
}

} // namespace kvltime
