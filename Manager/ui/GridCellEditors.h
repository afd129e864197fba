#pragma once

// The cell editors of a string grid, chosen per column: a drop-down list whose entries are read
// when it opens, a spin edit with its range, or plain text of limited length. A column without an
// editor is read-only. The model holds texts; a spin cell left empty reads as 0.

#include <QStringList>
#include <QStyledItemDelegate>

class QHeaderView;

#include <functional>
#include <map>

namespace kvlmanager {

class GridCellEditors : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Entries = std::function<QStringList(int row)>;

    explicit GridCellEditors(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    void SetList(int column, Entries entries);
    void SetSpin(int column, int minimum, int maximum);
    void SetText(int column, int maxLength);
    bool HasEditor(int column) const { return editors_.count(column) > 0; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // Called when a drop-down cell took a value from its list.
    void SetListChosen(std::function<void(int row, int column)> chosen) {
        listChosen_ = std::move(chosen);
    }

private:
    enum class Kind { List, Spin, Text };
    struct Editor {
        Kind kind = Kind::Text;
        Entries entries;
        int minimum = 0;
        int maximum = 0;
    };
    std::map<int, Editor> editors_;
    std::function<void(int, int)> listChosen_;
};

// Widens the sections narrower than their heading (after a language change).
void FitHeaderSections(QHeaderView* header);

} // namespace kvlmanager
