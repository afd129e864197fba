/*
 * Shows the layouts of one kind as an editable tree and writes accepted edits through to the
 * database. An edit runs from the delegate's editor to LayoutGridModel::setData, whose store hook
 * leads to StyleEditor::UpdateValue; that changes the document in memory and stores it, and only
 * on success does the model change its own cell. Creating and deleting work on the document
 * directly, then read it back and rebuild the tree. The model holds its own copy of the groups, so
 * LoadGrid must run after the document changes in another way.
 */
#include "StyleEditor.h"

#include "Net/data/TDataB.h"
#include "Net/ui/LinePage.h"
#include "Net/ui/RowStyles.h"

#include "Common/ui/ColorNumber.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvlnet {

namespace {

// Field rows carry their group + 1 as internal id; group rows carry 0.
constexpr quintptr GroupRowId = 0;

// Returns nothing for text that is not a whole number in int range, so an unreadable cell is kept
// apart from the valid number 0.
std::optional<qint64> colourNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Unreadable text counts as white. Painting and the colour editor both go through here, so they
// agree on what such a cell shows.
QColor cellColour(const QString& text) {
    const std::optional<qint64> n = colourNumber(text);
    return n ? kvl::ui::ColorFromNumber(*n) : QColor(Qt::white);
}

// The name and field columns map to no value, which is how flags() and setData() recognise columns
// that cannot be edited.
std::optional<LayoutValue> valueOfColumn(int column) {
    switch (column) {
    case LayoutGridModel::ColTitle:
        return LayoutValue::Title;
    case LayoutGridModel::ColLeft:
        return LayoutValue::Left;
    case LayoutGridModel::ColWidth:
        return LayoutValue::Width;
    case LayoutGridModel::ColVisible:
        return LayoutValue::Visible;
    case LayoutGridModel::ColColor:
        return LayoutValue::Color;
    default:
        return std::nullopt;
    }
}

// Visible has no text cell and would land on the title here, so callers must handle it before
// asking for a cell.
QString& cell(LayoutRow& row, LayoutValue v) {
    switch (v) {
    case LayoutValue::Left:
        return row.left;
    case LayoutValue::Width:
        return row.width;
    case LayoutValue::Color:
        return row.color;
    default:
        return row.title;
    }
}

// The editors: positive whole numbers for left and width, a colour-cube drop-down for colours.
class LayoutDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == LayoutGridModel::ColLeft ||
            index.column() == LayoutGridModel::ColWidth) {
            auto* spin = new QSpinBox(parent);
            spin->setRange(0, 99999);
            return spin;
        }
        if (index.column() == LayoutGridModel::ColColor) {
            auto* combo = new QComboBox(parent);
            // Six levels per channel give 6 x 6 x 6 = 216 entries. Each carries its colour number
            // as item data, which setEditorData searches for and setModelData writes back.
            constexpr int levels[] = {0, 51, 102, 153, 204, 255};
            for (int r : levels)
                for (int g : levels)
                    for (int b : levels) {
                        const QColor c(r, g, b);
                        QPixmap swatch(16, 16);
                        swatch.fill(c);
                        combo->addItem(QIcon(swatch), c.name(), kvl::ui::ColorToNumber(c));
                    }
            return combo;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            spin->setValue(ReadWholeNumber(text, 0));
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The text is turned into a colour and back, so the number has the same form as the
            // entries' data. Unreadable text becomes white, which is in the cube.
            const qint64 n = kvl::ui::ColorToNumber(cellColour(text));
            int at = combo->findData(n);
            // A colour outside the cube, say with a channel of 100 between the levels 51 and 102,
            // gets an entry of its own on top. Without it, opening and closing the editor would
            // change the stored colour.
            if (at < 0) {
                QPixmap swatch(16, 16);
                swatch.fill(cellColour(text));
                combo->insertItem(0, QIcon(swatch), QString::number(n), n);
                at = 0;
            }
            combo->setCurrentIndex(at);
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    // The spin box and the drop-down both hand the model plain decimal text, the form in which the
    // rows keep their numbers.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            model->setData(index, QString::number(spin->value()), Qt::EditRole);
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, QString::number(combo->currentData().toLongLong()), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

LayoutGridModel::LayoutGridModel(LayoutKind kind, QObject* parent)
    : QAbstractItemModel(parent), kind_(kind) {}

// The reset invalidates every index the view or an open editor holds, so this must not run in the
// middle of setData().
void LayoutGridModel::setGroups(std::vector<LayoutGroup> groups) {
    beginResetModel();
    groups_ = std::move(groups);
    endResetModel();
}

int LayoutGridModel::groupOf(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    // A field row in group 2 carries the id 3, so 3 - 1 gives its group back; a group row is its
    // own group number.
    return index.internalId() == GroupRowId ? index.row() : int(index.internalId() - 1);
}

bool LayoutGridModel::isGroupRow(const QModelIndex& index) const {
    return index.isValid() && index.internalId() == GroupRowId;
}

// The group must exist: with an invalid parent, index() would return a top-level group row instead
// of a field.
QModelIndex LayoutGridModel::fieldIndex(int group, int row, int column) const {
    return index(row, column, index(group, 0));
}

QModelIndex LayoutGridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return row < int(groups_.size()) ? createIndex(row, column, GroupRowId) : QModelIndex();
    // Only group rows have children, which keeps the tree two levels deep: a field row as parent
    // gives no index.
    if (!isGroupRow(parent) || parent.row() >= int(groups_.size()) ||
        row >= int(groups_[size_t(parent.row())].rows.size()))
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

// The parent index is in column 0, as Qt expects of tree models, whichever column the child is in.
QModelIndex LayoutGridModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isGroupRow(child))
        return {};
    return createIndex(groupOf(child), 0, GroupRowId);
}

int LayoutGridModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(groups_.size());
    // Children hang on column 0 alone, matching parent(); the other columns of a group row report
    // none.
    if (isGroupRow(parent) && parent.column() == 0)
        return int(groups_[size_t(parent.row())].rows.size());
    return 0;
}

int LayoutGridModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant LayoutGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // The index must stem from the present groups, as there is no range check here; the reset in
    // setGroups() is what retires older ones.
    const LayoutGroup& g = groups_[size_t(groupOf(index))];
    if (isGroupRow(index)) {
        if (index.column() == ColName && (role == Qt::DisplayRole || role == Qt::EditRole))
            return g.name;
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const LayoutRow& r = g.rows[size_t(index.row())];
    if (index.column() == ColVisible)
        return role == Qt::CheckStateRole ? QVariant(r.visible ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    // Text and background get the same colour, so the number is drawn but cannot be seen. An
    // unreadable number gives white on white.
    if (index.column() == ColColor && (role == Qt::BackgroundRole || role == Qt::ForegroundRole))
        return cellColour(r.color); // the cell shows the colour alone
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ColField:
        return FieldDisplayName(kind_, r.field);
    case ColTitle:
        return r.title;
    case ColLeft:
        return r.left;
    case ColWidth:
        return r.width;
    case ColColor:
        return r.color;
    default:
        return {};
    }
}

QVariant LayoutGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal)
        return {};
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColName:
        //% "Style"
        return qtTrId("netstyles.COL_stile");
    case ColField:
        //% "Field name"
        return qtTrId("netstyles.COL_campo");
    case ColTitle:
        //% "Title"
        return qtTrId("netstyles.COL_titolo");
    case ColLeft:
        //% "Left"
        return qtTrId("netstyles.COL_left");
    case ColWidth:
        //% "Width"
        return qtTrId("netstyles.COL_width");
    case ColVisible:
        //% "Visible"
        return qtTrId("netstyles.COL_visible");
    case ColColor:
        //% "Color"
        return qtTrId("netstyles.COL_color");
    default:
        return {};
    }
}

Qt::ItemFlags LayoutGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isGroupRow(index))
        return f;
    const LayoutGroup& g = groups_[size_t(groupOf(index))];
    // Fields of the built-in group and rows with a negative field number can be selected but not
    // changed. setData() tests the same conditions.
    if (g.builtIn || g.rows[size_t(index.row())].field < 0)
        return f;
    // The tick is toggled in place through the check state role, so this column needs no editor
    // and is not marked editable.
    if (index.column() == ColVisible)
        return f | Qt::ItemIsUserCheckable;
    if (valueOfColumn(index.column()))
        return f | Qt::ItemIsEditable;
    return f;
}

bool LayoutGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Without a store hook no edit is accepted, since a value shown here must also have been
    // stored.
    if (!index.isValid() || isGroupRow(index) || !store)
        return false;
    const int group = groupOf(index);
    const LayoutGroup& g = groups_[size_t(group)];
    const LayoutRow& r = g.rows[size_t(index.row())];
    const std::optional<LayoutValue> v = valueOfColumn(index.column());
    // Tested again although flags() already bars these cells, because setData() can be called
    // without asking flags() first.
    if (g.builtIn || r.field < 0 || !v)
        return false;
    QString text;
    if (*v == LayoutValue::Visible) {
        if (role != Qt::CheckStateRole)
            return false;
        text = value.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("true")
                                                            : QStringLiteral("false");
    } else {
        if (role != Qt::EditRole)
            return false;
        // Everything but the title is brought to plain decimal text before storing, with 0 as the
        // fallback for a number that cannot be read.
        text = value.toString();
        if (*v != LayoutValue::Title)
            text = QString::number(ReadWholeNumber(text, 0));
    }
    // Copies, not references into groups_: the search after the hook depends on the name and field
    // alone, even if the groups were replaced meanwhile.
    const QString layout = g.name;
    const int field = r.field;
    if (!store(layout, field, *v, text))
        return false;
    // The document changed the first layout of the name: that one's cell shows the value.
    for (size_t gi = 0; gi < groups_.size(); ++gi) {
        LayoutGroup& target = groups_[gi];
        // With two stored layouts named A, an edit made in the second appears in the first, and
        // the second keeps its old text. The built-in group is passed over even if its name
        // matches.
        if (target.builtIn || target.name != layout)
            continue;
        for (size_t ri = 0; ri < target.rows.size(); ++ri) {
            if (target.rows[ri].field != field)
                continue;
            if (*v == LayoutValue::Visible)
                target.rows[ri].visible = text == u"true";
            else
                cell(target.rows[ri], *v) = text;
            // Built from the target's position rather than taken from the edited index, as the two
            // differ when names repeat.
            const QModelIndex changed = fieldIndex(int(gi), int(ri), index.column());
            emit dataChanged(changed, changed);
            break;
        }
        break;
    }
    return true;
}

// The data module and the page are kept by reference and must outlive the editor. The page is read
// again at each LoadGrid() and each creation, so its current look counts.
StyleEditor::StyleEditor(TDataB& dataB, LayoutKind kind, const RowsPage& page, QWidget* parent)
    : QWidget(parent), dataB_(dataB), kind_(kind), page_(page) {
    const bool styles = kind == LayoutKind::Styles;
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    view_ = new QTreeView(this);
    view_->setObjectName(styles ? QStringLiteral("STG_stili") : QStringLiteral("STG_pit"));
    model_ = new LayoutGridModel(kind, this);
    // The model is a child of this widget, so the captured pointer stays valid for as long as the
    // hook exists.
    model_->store = [this](const QString& layout, int field, LayoutValue value,
                           const QString& text) { return UpdateValue(layout, field, value, text); };
    view_->setModel(model_);
    // A view does not take ownership of its delegate, hence the view as its parent.
    view_->setItemDelegate(new LayoutDelegate(view_));
    view_->setUniformRowHeights(true);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    view_->header()->setDefaultAlignment(Qt::AlignCenter);
    view_->setColumnWidth(LayoutGridModel::ColName, 170);
    view_->setColumnWidth(LayoutGridModel::ColField, 150);
    view_->setColumnWidth(LayoutGridModel::ColTitle, 150);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(view_);

    menu_ = new QMenu(this);
    menu_->setObjectName(styles ? QStringLiteral("PopupMenu1") : QStringLiteral("PopupMenu2"));
    create_ = menu_->addAction(QString(), this, [this] { ACT_creaExecute(); });
    create_->setObjectName(styles ? QStringLiteral("ACT_creaStile")
                                  : QStringLiteral("ACT_creaPit"));
    delete_ = menu_->addAction(QString(), this, [this] { ACT_delExecute(); });
    delete_->setObjectName(styles ? QStringLiteral("ACT_delStile") : QStringLiteral("ACT_delPit"));
    // The delete item is judged each time the menu opens, because the current row may have changed
    // since.
    connect(menu_, &QMenu::aboutToShow, this, [this] { delete_->setEnabled(deleteOffered()); });
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(view_->viewport()->mapToGlobal(at)); });

    askName = [this](const QString& caption, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(name) : std::nullopt;
    };
    confirmDelete = [this](const QString& question) {
        // No is the default button, so a hasty Enter keeps the layout.
        return QMessageBox::warning(this, QString(), question, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    };
    showError = [this](const QString& text) { QMessageBox::critical(this, QString(), text); };
    // The two actions were added without text and get their first captions here.
    retranslate();
}

void StyleEditor::retranslate() {
    if (kind_ == LayoutKind::Styles) {
        //% "Create style"
        create_->setText(qtTrId("netstyles.ACT_creaStile"));
        //% "Delete style"
        delete_->setText(qtTrId("netstyles.ACT_delStile"));
    } else {
        //% "Create pit"
        create_->setText(qtTrId("netstyles.ACT_creaPit"));
        //% "Delete pit"
        delete_->setText(qtTrId("netstyles.ACT_delPit"));
    }
}

void StyleEditor::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) {
        retranslate();
        // The model fetches header and field texts on demand, so a language change needs no new
        // data, just signals that make the view ask again.
        emit model_->headerDataChanged(Qt::Horizontal, 0, LayoutGridModel::ColumnCount - 1);
        // An empty tree has no last row that the signal could name.
        if (model_->rowCount() > 0)
            emit model_->dataChanged(
                model_->index(0, 0),
                model_->index(model_->rowCount() - 1, LayoutGridModel::ColumnCount - 1));
    }
    QWidget::changeEvent(e);
}

void StyleEditor::LoadGrid() {
    model_->setGroups(LayoutGroups(dataB_.LayoutDoc(kind_), kind_, ReferenceLook(page_)));
    // The model reset has folded every group, so the expanded state is set anew after each fill.
    view_->expandAll();
    // "Default" is the design layout for reference, kept folded.
    view_->collapse(model_->index(0, 0));
}

// Shows the error but leaves the changed document in memory; a caller that gets false has to read
// it back with reload().
bool StyleEditor::store() {
    QString error;
    if (dataB_.StoreLayouts(kind_, &error))
        return true;
    //% "The layout was not stored in the database: %1"
    showError(qtTrId("netstyles.IDS_notStored").arg(error));
    return false;
}

void StyleEditor::reload() {
    QString error;
    if (!dataB_.LoadLayouts(kind_, &error))
        //% "The stored layouts cannot be read: %1"
        showError(qtTrId("netstyles.IDS_unreadable").arg(error));
}

void StyleEditor::ACT_creaExecute() {
    const bool styles = kind_ == LayoutKind::Styles;
    //% "New style creation"
    const QString caption = styles ? qtTrId("netstyles.IDS_27")
                                   //% "New pit style creation"
                                   : qtTrId("netstyles.IDS_30");
    //% "Style name?"
    const QString prompt = styles ? qtTrId("netstyles.IDS_28")
                                  //% "Pit style name?"
                                  : qtTrId("netstyles.IDS_31");
    // A cancelled prompt gives no name. The function then skips creation but still reloads at the
    // end.
    const std::optional<QString> name = askName(caption, prompt);
    QString error;
    // After an earlier failed read the document is read once more before anything is created.
    // Creation is given up only if that attempt fails too and the failure is still flagged.
    if (name && dataB_.LayoutReadFailed(kind_) && !dataB_.LoadLayouts(kind_, &error) &&
        dataB_.LayoutReadFailed(kind_)) {
        // The stored layouts could not be read: a new document would replace them.
        //% "The stored layouts cannot be read: %1"
        showError(qtTrId("netstyles.IDS_unreadable").arg(error));
        LoadGrid();
        return;
    }
    if (name && !LayoutNameAllowed(*name)) {
        //% "A layout needs a name, and not \"Default\"."
        showError(qtTrId("netstyles.IDS_badName"));
    } else if (name) {
        // The new layout starts as a copy of what the page shows now, not of the reference row.
        CreateLayout(dataB_.LayoutDoc(kind_), kind_, *name, ShownLook(page_));
        // The result is not needed: store() has shown any error, and the reload below runs in
        // either case.
        store();
    }
    // What shows is what the database holds, the new layout's name among the choices.
    reload();
    LoadGrid();
}

bool StyleEditor::deleteOffered() const {
    const QModelIndex at = view_->currentIndex();
    // Also covers an empty selection, since an invalid index is not a group row.
    if (!model_->isGroupRow(at))
        return false;
    const LayoutGroup& g = model_->groups()[size_t(at.row())];
    return !g.builtIn && !g.name.isEmpty();
}

void StyleEditor::ACT_delExecute() {
    // The menu disables its item when there is nothing to delete, but this method is public and so
    // checks for itself.
    if (deleteOffered() && dataB_.LayoutDoc(kind_)) {
        // A copy, because the name is still needed while the question is open and the document
        // changes.
        const QString name = model_->groups()[size_t(view_->currentIndex().row())].name;
        //% "Confirm the deletion of the style?"
        const QString question = kind_ == LayoutKind::Styles
                                     ? qtTrId("netstyles.IDS10")
                                     //% "Confirm the deletion of the pit style?"
                                     : qtTrId("netstyles.IDS_29");
        if (confirmDelete(u'\'' + name + u'\'' + u'\n' + question)) {
            DeleteLayouts(dataB_.LayoutDoc(kind_), kind_, name);
            store();
        }
    }
    // Runs after a refusal and with nothing selected as well, so the command at least refreshes
    // the tree from the database.
    reload();
    LoadGrid();
}

bool StyleEditor::UpdateValue(const QString& layout, int field, LayoutValue value,
                              const QString& text) {
    // Memory is changed first and the database second. When the document refuses the change,
    // nothing is stored and no error box appears.
    if (!UpdateLayoutValue(dataB_.LayoutDoc(kind_), kind_, layout, field, value, text))
        return false;
    if (!store()) {
        // Back to what is stored; the tree follows once the edit that called here has ended.
        reload();
        // This call comes from inside setData(), which still uses its index; a model reset now
        // would pull it away. With this widget as context, the timer is dropped if the editor is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { LoadGrid(); });
        return false;
    }
    // Emitted after a successful store only, so the settings form does not react to edits that
    // were refused.
    emit valueStored();
    return true;
}

} // namespace kvlnet
