/*
 * Shows fixed captions in column 0 and editable values in column 1, and reports each finished edit
 * by its row number. The choice of editor and the pick list are stored as extra roles on the value
 * item, where the delegate reads them when an editor opens. SetCaptions has to run first, since it
 * creates the items the other methods work on; for a row without items the setters do nothing and
 * the getters return defaults. Setting values from code is silent, while commitData and EnterValue
 * emit validated.
 */
#include "TValueList.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>

namespace kvlmanager {

namespace {

// Both roles live on the item in column 1, so an editor choice stays with its row and needs no
// separate table.
constexpr int EditorRole = Qt::UserRole + 1;
constexpr int PickListRole = Qt::UserRole + 2;

class ValueDelegate : public QStyledItemDelegate {
public:
    explicit ValueDelegate(TValueList* list) : QStyledItemDelegate(list), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        switch (TValueList::Editor(index.data(EditorRole).toInt())) {
        case TValueList::Editor::PickList: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // Typed text goes into the cell but is not added to the drop-down's entries.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(index.data(PickListRole).toStringList());
            return combo;
        }
        case TValueList::Editor::Button: {
            auto* edit = new QLineEdit(parent);
            auto* button =
                edit->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                QLineEdit::TrailingPosition);
            // Copied now, because the click handler closes the editor before it emits the signal
            // and still needs the row.
            const int row = index.row();
            TValueList* list = list_;
            // The chosen value replaces the cell: the editor must not write its text back.
            QObject::connect(button, &QAction::triggered, list, [list, row] {
                list->DiscardEditor();
                emit list->editButtonClicked(row);
            });
            edit->setReadOnly(true);
            return edit;
        }
        case TValueList::Editor::Plain:
            break;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The combo box is editable, so a value that is not among its entries is still shown
            // as it stands.
            combo->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TValueList* list_;
};

} // namespace

TValueList::TValueList(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // A view does not own its delegates; the list passed as parent deletes this one.
    setItemDelegateForColumn(1, new ValueDelegate(this));
}

// Only missing items are created, so values, editors and flags of rows that remain survive a
// change of captions. Going from 5 captions to 3 drops the last two rows with their values.
void TValueList::SetCaptions(const QStringList& captions) {
    const bool sameRows = rowCount() == captions.size();
    if (!sameRows)
        setRowCount(int(captions.size()));
    for (int r = 0; r < captions.size(); ++r) {
        QTableWidgetItem* key = item(r, 0);
        if (!key) {
            key = new QTableWidgetItem;
            // Enabled only: the caption looks normal but can be neither selected nor edited.
            key->setFlags(Qt::ItemIsEnabled);
            setItem(r, 0, key);
        }
        key->setText(captions[r]);
        if (!item(r, 1)) {
            auto* value = new QTableWidgetItem;
            value->setData(EditorRole, int(Editor::Plain));
            setItem(r, 1, value);
        }
    }
    resizeColumnToContents(0);
}

// An editor that is already open keeps its form; the new choice counts from the next one opened.
void TValueList::SetRowEditor(int row, Editor editor, const QStringList& pickList) {
    if (QTableWidgetItem* value = item(row, 1)) {
        value->setData(EditorRole, int(editor));
        value->setData(PickListRole, pickList);
    }
}

QStringList TValueList::PickList(int row) const {
    const QTableWidgetItem* value = item(row, 1);
    return value ? value->data(PickListRole).toStringList() : QStringList();
}

TValueList::Editor TValueList::RowEditor(int row) const {
    const QTableWidgetItem* value = item(row, 1);
    return value ? Editor(value->data(EditorRole).toInt()) : Editor::Plain;
}

// Surplus values are ignored and rows without one are cleared: with 3 rows and 2 values, the third
// row becomes empty.
void TValueList::SetValues(const QStringList& values) {
    for (int r = 0; r < rowCount(); ++r)
        SetValue(r, r < values.size() ? values[r] : QString());
}

QStringList TValueList::Values() const {
    QStringList out;
    for (int r = 0; r < rowCount(); ++r)
        out << Value(r);
    return out;
}

QString TValueList::Value(int row) const {
    const QTableWidgetItem* value = item(row, 1);
    return value ? value->text() : QString();
}

void TValueList::SetValue(int row, const QString& text) {
    if (QTableWidgetItem* value = item(row, 1))
        value->setText(text);
}

// Switching a row off removes every flag from both cells, which also greys them. Switching it on
// gives the caption back its enabled flag alone.
void TValueList::SetRowSelectable(int row, bool selectable) {
    for (int c = 0; c < 2; ++c)
        if (QTableWidgetItem* i = item(row, c))
            i->setFlags(!selectable ? Qt::NoItemFlags
                        : c == 0    ? Qt::ItemIsEnabled
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
}

bool TValueList::RowSelectable(int row) const {
    const QTableWidgetItem* value = item(row, 1);
    return value && value->flags().testFlag(Qt::ItemIsSelectable);
}

void TValueList::SelectRow(int row) {
    // Column 1, since the caption cell is not selectable.
    setCurrentCell(row, 1);
    setFocus();
}

void TValueList::EnterValue(int row, const QString& text) {
    if (!RowSelectable(row))
        return;
    SetValue(row, text);
    emit validated(row);
}

// Closes without a commit, so the cell keeps its old text and validated is not emitted.
void TValueList::DiscardEditor() {
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TValueList::commitData(QWidget* editor) {
    // The base class writes the text into the item first, so a slot on validated already reads the
    // new value. The signal also comes when the text did not change.
    QTableWidget::commitData(editor);
    const int row = currentRow();
    if (row >= 0)
        emit validated(row);
}

} // namespace kvlmanager
