/*
 * A two-column table of captions and values whose value cells open different editors. Each value
 * item carries its editor kind, pick list and length limit as item data, which the delegate on
 * column 1 reads when an editor opens. Typing in an editor emits edited(); text written back
 * passes through commitData(), which emits validated(). EnterValue() reaches validated() without
 * an editor, by setting the cell directly. SetCaptions() creates the items, so it must run before
 * the calls that set up single rows, which do nothing where a row has no item.
 */
#include "TValueList.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>

namespace kvl::ui {

namespace {

// These roles live on the item in column 1. A role that was never set reads as 0, which means a
// plain editor for EditorRole and no limit for MaxLengthRole.
constexpr int EditorRole = Qt::UserRole + 1;
constexpr int PickListRole = Qt::UserRole + 2;
constexpr int MaxLengthRole = Qt::UserRole + 3;

// Drops the keys that would type into a drop-down that takes picks only.
class TypedKeyFilter : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the key before the combo sees it. Arrows, Enter and Ctrl or Alt
    // combinations are not typed text, so they still reach the combo.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && TypesText(static_cast<QKeyEvent*>(e)))
            return true;
        return QObject::eventFilter(watched, e);
    }
};

class ValueDelegate : public QStyledItemDelegate {
public:
    explicit ValueDelegate(TValueList* list) : QStyledItemDelegate(list), list_(list) {}

    // The row is captured when the editor is made, so the signals keep naming the row the editor
    // was opened for.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int row = index.row();
        TValueList* list = list_;
        switch (TValueList::Editor(index.data(EditorRole).toInt())) {
        case TValueList::Editor::PickList: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(!list->PicksOnly());
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(index.data(PickListRole).toStringList());
            if (list->PicksOnly())
                combo->installEventFilter(new TypedKeyFilter(combo));
            // A pick is the value at once, not when the focus leaves.
            auto* self = const_cast<ValueDelegate*>(this);
            // commitData() runs first and leads to the list's validated(), so a listener to
            // edited() already finds the picked value in the cell. The editor stays open after the
            // pick, so a later commit when it closes can emit validated() again for the same
            // value.
            QObject::connect(combo, &QComboBox::activated, self, [self, combo, list, row] {
                emit self->commitData(combo);
                emit list->edited(row);
            });
            if (combo->isEditable())
                QObject::connect(combo, &QComboBox::editTextChanged, list, [combo, list, row] {
                    // editTextChanged also fires when setEditorData() fills the combo.
                    // isModified() is true just after typing by the user, so loading the value
                    // does not count as an edit.
                    if (combo->lineEdit() && combo->lineEdit()->isModified())
                        emit list->edited(row);
                });
            return combo;
        }
        case TValueList::Editor::Button: {
            auto* edit = new QLineEdit(parent);
            auto* button =
                edit->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                QLineEdit::TrailingPosition);
            // The chosen value replaces the cell: the editor must not write its text back.
            QObject::connect(button, &QAction::triggered, list, [list, row] {
                list->DiscardEditor();
                emit list->editButtonClicked(row);
            });
            // The text can be changed through the button alone, so this editor never emits
            // edited().
            edit->setReadOnly(true);
            return edit;
        }
        case TValueList::Editor::Plain:
            break;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // The limit is set before setEditorData() loads the text, so a longer stored value is
            // cut in the editor: with a limit of 5, "ABCDEFG" opens as "ABCDE".
            const int limit = index.data(MaxLengthRole).toInt();
            if (limit > 0)
                edit->setMaxLength(limit);
            QObject::connect(edit, &QLineEdit::textEdited, list,
                             [list, row] { emit list->edited(row); });
        }
        return editor;
    }

    // In a picks-only combo a value missing from the list gives findText() = -1, so nothing is
    // selected. setModelData() then sees index -1 and keeps the old value.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            if (combo->isEditable()) {
                combo->setCurrentText(text);
                // A key typed to open the editor replaces the value, as in a plain row.
                combo->lineEdit()->selectAll();
            } else
                combo->setCurrentIndex(combo->findText(text));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A drop-down that takes picks only and holds none leaves the value as it was.
            if (combo->isEditable() || combo->currentIndex() >= 0)
                model->setData(index, combo->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TValueList* list_;
};

} // namespace

// Enter, Escape and Backspace carry control characters and the arrows carry no text, so they give
// false. A space is printable and counts as typing.
bool TypesText(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = e->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

TValueList::TValueList(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a selected value open its editor, which is why keyPressEvent()
    // must stop typed keys on picks-only rows.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegateForColumn(1, new ValueDelegate(this));
}

void TValueList::styleKey(QTableWidgetItem* key) const {
    QFont f = font();
    f.setBold(boldKeys_);
    key->setFont(f);
    if (boldKeys_) {
        key->setBackground(palette().button());
        key->setForeground(palette().buttonText());
    }
}

// Can be called before or after SetCaptions(): existing keys are restyled here, and later ones get
// the style when they are created. A width other than 0 also stops SetCaptions() from fitting the
// column to its captions.
void TValueList::SetKeyColumn(int width, bool bold) {
    keyWidth_ = width;
    boldKeys_ = bold;
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    setColumnWidth(0, width);
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* key = item(r, 0))
            styleKey(key);
}

// Rows that already exist keep their value, editor kind, limit and flags; their caption alone is
// replaced. Going from 3 captions to 5 creates items for rows 3 and 4, while going back to 3
// deletes those two with their values. A caller that wants empty values must clear them with
// SetValues().
void TValueList::SetCaptions(const QStringList& captions) {
    const bool sameRows = rowCount() == captions.size();
    if (!sameRows)
        setRowCount(int(captions.size()));
    for (int r = 0; r < captions.size(); ++r) {
        QTableWidgetItem* key = item(r, 0);
        if (!key) {
            key = new QTableWidgetItem;
            // Enabled without selectable or editable: the caption looks normal but can be neither
            // selected nor edited.
            key->setFlags(Qt::ItemIsEnabled);
            styleKey(key);
            setItem(r, 0, key);
        }
        key->setText(captions[r]);
        if (!item(r, 1)) {
            auto* value = new QTableWidgetItem;
            value->setData(EditorRole, int(Editor::Plain));
            setItem(r, 1, value);
        }
    }
    if (keyWidth_ == 0)
        resizeColumnToContents(0);
}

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

void TValueList::SetRowMaxLength(int row, int maxLength) {
    if (QTableWidgetItem* value = item(row, 1))
        value->setData(MaxLengthRole, maxLength);
}

int TValueList::RowMaxLength(int row) const {
    const QTableWidgetItem* value = item(row, 1);
    return value ? value->data(MaxLengthRole).toInt() : 0;
}

// Read when an editor is created, so an editor already open keeps its kind. The key filter in
// keyPressEvent() and the check in EnterValue() follow the new setting at once.
void TValueList::SetPicksOnly(bool picksOnly) {
    picksOnly_ = picksOnly;
}

// Rows beyond the end of `values` become empty and surplus values are ignored: 3 rows given {"a",
// "b"} hold "a", "b" and "". Emits neither validated() nor edited().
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

// The flags are replaced as a whole. The caption cell never becomes selectable, so RowSelectable()
// looks at the value cell.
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
    setCurrentCell(row, 1);
    setFocus();
}

// Applies the limits an editor would impose. On a picks-only list, text that is not an exact entry
// is refused without a signal; on a plain row with a limit of 3, "ABCD" is stored as "ABC". A
// button row takes the text unchanged.
void TValueList::EnterValue(int row, const QString& text) {
    if (!RowSelectable(row))
        return;
    QString value = text;
    if (RowEditor(row) == Editor::PickList && picksOnly_ && !PickList(row).contains(value))
        return;
    if (RowEditor(row) == Editor::Plain && RowMaxLength(row) > 0)
        value.truncate(RowMaxLength(row));
    SetValue(row, value);
    emit validated(row);
}

// An open editor sits on the current cell, so indexWidget() finds it there; with none open it
// gives null and nothing happens.
void TValueList::DiscardEditor() {
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TValueList::CommitEditor() {
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Commit before closing, because closeEditor() gives the editor up. The call goes to the
        // override below, so validated() is emitted here too.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The base class writes the cell first, so that a slot on validated() reads the new value. The
// signal is sent even when the text did not change.
void TValueList::commitData(QWidget* editor) {
    QTableWidget::commitData(editor);
    const int row = currentRow();
    if (row >= 0)
        emit validated(row);
}

// Handles typing while the list itself has the focus and no drop-down is open yet; once it is
// open, TypedKeyFilter does the same job. Accepting the event keeps it from passing on to the
// parent widget.
void TValueList::keyPressEvent(QKeyEvent* e) {
    const int row = currentRow();
    if (picksOnly_ && row >= 0 && RowEditor(row) == Editor::PickList && TypesText(e)) {
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

} // namespace kvl::ui
