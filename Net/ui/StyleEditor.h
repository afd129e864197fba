#pragma once

// The editor of the board's styles (lines page) or pit layouts (pit page), one class for both: a
// tree of layouts grouped by name, "Default" first (the design layout of the page's reference
// row, read-only), then every stored layout in document order; its fields' title, left, width,
// visibility and colour edited in place. A context menu creates a layout from what the page shows
// (title bar and first driver row) and deletes every layout of the selected name. Every change is
// stored at once in `imposta` (`stili` or `pits`); a refused store is shown and the document is
// read back, so the editor shows what the database holds.
//
// Wiring in the settings form: one StyleEditor of each kind on the pages "Configura stili" and
// "Configura pit" (the page of the kind: `*TFormMain::pages()->linePage()` / `pitPage()`); call
// LoadGrid() when the form shows; enable the form's Save on valueStored(); once the form closes,
// the main window applies `stile` and `stilePit` (TFormMain::ApplyStyle, ApplyPitStyle), so edits
// show on the board even without Save.

#include "Net/board/StyleDocument.h"

#include <QAbstractItemModel>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QTreeView;

namespace kvlnet {

class TDataB;
class RowsPage;

// The layouts as a two-level model: group rows (the layout's name in column 0), field rows below.
class LayoutGridModel : public QAbstractItemModel {
public:
    enum Column {
        ColName,
        ColField,
        ColTitle,
        ColLeft,
        ColWidth,
        ColVisible,
        ColColor,
        ColumnCount
    };

    explicit LayoutGridModel(LayoutKind kind, QObject* parent = nullptr);
    void setGroups(std::vector<LayoutGroup> groups);
    const std::vector<LayoutGroup>& groups() const { return groups_; }
    // The group of an index (a group row or one of its fields); -1 for none.
    int groupOf(const QModelIndex& index) const;
    bool isGroupRow(const QModelIndex& index) const;
    QModelIndex fieldIndex(int group, int row, int column) const;

    // Stores one edited value of a field of a layout; false when nothing was stored.
    std::function<bool(const QString& layout, int field, LayoutValue value, const QString& text)>
        store;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    LayoutKind kind_;
    std::vector<LayoutGroup> groups_;
};

class StyleEditor : public QWidget {
    Q_OBJECT
public:
    // `page`: the lines page for styles, the pit page for pit layouts.
    StyleEditor(TDataB& dataB, LayoutKind kind, const RowsPage& page, QWidget* parent = nullptr);

    LayoutKind kind() const { return kind_; }
    // Fills the tree from the document in memory and the reference row.
    void LoadGrid();
    // The context menu's actions: create a layout (asks its name), delete the selected one.
    void ACT_creaExecute();
    void ACT_delExecute();
    // Whether the delete item is offered: on the group row of a stored, named layout.
    bool deleteOffered() const;
    // Stores one value of a field of the first layout of that name (see UpdateLayoutValue).
    bool UpdateValue(const QString& layout, int field, LayoutValue value, const QString& text);

    QTreeView* view() const { return view_; }
    LayoutGridModel* model() const { return model_; }
    QMenu* menu() const { return menu_; }
    QAction* createAction() const { return create_; }
    QAction* deleteAction() const { return delete_; }

    // The dialogs (tests answer them): the name (nullopt = cancelled), the delete question
    // (true = Yes), an error.
    std::function<std::optional<QString>(const QString& caption, const QString& prompt)> askName;
    std::function<bool(const QString& question)> confirmDelete;
    std::function<void(const QString& text)> showError;

signals:
    // An edit stored a value (the settings form enables its Save).
    void valueStored();

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    bool store();
    void reload();

    TDataB& dataB_;
    LayoutKind kind_;
    const RowsPage& page_;
    QTreeView* view_ = nullptr;
    LayoutGridModel* model_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* create_ = nullptr;
    QAction* delete_ = nullptr;
};

} // namespace kvlnet
