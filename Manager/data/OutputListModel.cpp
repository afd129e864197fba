/*
 * Keeps a fixed set of OutputCount programs, one per row, and lets a view show and edit them. The
 * command and the conditions are stored as indexes into text lists: data() turns an index into its
 * text, and setData() takes an index or a text back. Both reach the stored number through field(),
 * so a column means the same in reading and writing. An accepted change emits dataChanged and then
 * edited, while SetPrograms only resets the model.
 */
#include "OutputListModel.h"

namespace kvlmanager {

namespace {

// Returns a reference so that setData can write through it. Every column not named here, colN
// included, ends at duration, so callers must deal with colN first.
int& field(OutputProgram& p, int column) {
    switch (column) {
    case OutputListModel::colCommand:
        return p.command;
    case OutputListModel::colCondition1:
        return p.condition1;
    case OutputListModel::colCondition2:
        return p.condition2;
    default:
        return p.duration;
    }
}

} // namespace

OutputListModel::OutputListModel(QObject* parent) : QAbstractTableModel(parent) {
    // Outputs are numbered from 1 and rows from 0, so row 0 holds output 1.
    for (int n = 1; n <= OutputCount; ++n)
        programs_.append(ParseOutput(DefaultOutputValue(n)));
}

int OutputListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : OutputCount;
}

int OutputListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList OutputListModel::ColumnTexts(int column) {
    if (column == colCommand)
        return OutputCommandTexts();
    if (column == colCondition1 || column == colCondition2)
        return OutputConditionTexts();
    return {};
}

QVariant OutputListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= programs_.size())
        return QVariant();
    // A copy, because field() needs a program it may change and this method is const.
    OutputProgram p = programs_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == colN)
            return index.row() + 1;
        const int value = field(p, index.column());
        // An editor gets the bare index of a command or condition, where the display role goes on
        // to look up its text.
        if (index.column() == colDuration || role == Qt::EditRole)
            return value;
        const QStringList texts = ColumnTexts(index.column());
        // A stored index outside the list shows as blank.
        return value >= 0 && value < texts.size() ? texts[value] : QString();
    }
    return QVariant();
}

QVariant OutputListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case colN:
        //% "n."
        return qtTrId("setup.colOutN");
    case colCommand:
        //% "Description"
        return qtTrId("setup.colDescrizione");
    case colCondition1:
    case colCondition2:
        //% "Condition"
        return qtTrId("setup.colCondizione");
    default:
        //% "Duration"
        return qtTrId("setup.colDurata");
    }
}

Qt::ItemFlags OutputListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags; // the root holds the rows, it is no cell
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() != colN)
        f |= Qt::ItemIsEditable;
    return f;
}

bool OutputListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() == colN ||
        index.row() >= programs_.size())
        return false;
    int v = 0;
    if (index.column() == colDuration) {
        bool ok = false;
        v = value.toString().trimmed().toInt(&ok);
        // 0 and MaxOutputDuration are both accepted; anything else leaves the old duration in
        // place.
        if (!ok || v < 0 || v > MaxOutputDuration)
            return false;
    } else {
        bool isIndex = false;
        v = value.toInt(&isIndex);
        const QStringList texts = ColumnTexts(index.column());
        // A string is looked up as a text even when it reads as a number, so "1" does not select
        // entry 1, but the integer 1 does.
        if (!isIndex || value.typeId() == QMetaType::QString)
            v = OutputTextIndex(texts, value.toString());
        if (v < 0 || v >= texts.size())
            return false;
    }
    int& target = field(programs_[index.row()], index.column());
    // Setting the same value again succeeds without any signal, so it does not count as an edit.
    if (target != v) {
        target = v;
        emit dataChanged(index, index);
        emit edited();
    }
    return true;
}

void OutputListModel::SetPrograms(const QList<OutputProgram>& programs) {
    beginResetModel();
    // A short list is filled up with defaults: given 3 programs, output 4 onwards get their
    // default values. Surplus entries are ignored. The assignment relies on the constructor having
    // created all OutputCount rows.
    for (int i = 0; i < OutputCount; ++i)
        programs_[i] = i < programs.size() ? programs[i] : ParseOutput(DefaultOutputValue(i + 1));
    endResetModel();
}

} // namespace kvlmanager
