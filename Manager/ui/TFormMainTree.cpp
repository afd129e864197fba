// The race tree of the main window and the heat actions it offers.

#include "TFormMain.h"

#include "Manager/data/HeatDeletion.h"
#include "Manager/data/RoleRules.h"
#include "Manager/data/TDataB.h"
#include "Manager/net/EventStatusWait.h"
#include "Manager/results/ResultsEngine.h"
#include "Manager/ui/TFormGruppi.h"

#include "Common/ui/MiniHtml.h"
#include "Common/util/Error.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

// sizeHint() forces this height on the rows. It leaves a 16-pixel badge one pixel of room above
// and below.
constexpr int ItemHeight = 18;
// The index is stored as qulonglong and points into nodeData_. NodeData() turns it back into a
// record.
constexpr int DataRole = Qt::UserRole + 1;   // index of the node's record
constexpr int MarkerRole = Qt::UserRole + 2; // place in the picked heats, -1 none
// Markers of the picked order: 1 to 9, then one for every later place.
constexpr int MarkerCount = 10;
constexpr int MarkerSize = 16;

QString errorHeading() {
    return qtTrId("main.IDS01");
}

// Node texts as mini-HTML, with the numbered badge of a picked heat in front.
class RaceTreeDelegate : public kvl::ui::MiniHtmlDelegate {
public:
    using MiniHtmlDelegate::MiniHtmlDelegate;

    // The badge shows the place counted from 1. Place 0 reads "1", place 8 reads "9", and place 9
    // and later share the grey "10+". A node without a place is painted by the base class over the
    // full row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant marker = index.data(MarkerRole);
        // updateMarkers() gives the role to heats under a group but not to the groups themselves,
        // so a group arrives here with an invalid variant. A heat that isn't picked carries -1.
        if (!marker.isValid() || marker.toInt() < 0) {
            MiniHtmlDelegate::paint(painter, option, index);
            return;
        }
        const int place = marker.toInt();
        QStyleOptionViewItem rest = option;
        // The text starts 19 pixels further right, which clears the badge and leaves a small gap
        // after it.
        rest.rect.setLeft(option.rect.left() + MarkerSize + 3);
        MiniHtmlDelegate::paint(painter, rest, index);
        // Over the row's own background, which the style may paint across the whole row.
        const QRect badge(option.rect.left() + 1,
                          option.rect.top() + (option.rect.height() - MarkerSize) / 2, MarkerSize,
                          MarkerSize);
        // The view goes on using this painter for other rows, so pen, brush, font and render hint
        // must be put back by the restore() at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Dark with a light rim: it stands out on the selection's colour and on the tree's.
        painter->setPen(QPen(QColor(0xF0, 0xF0, 0xF0), 1));
        painter->setBrush(place < MarkerCount - 1 ? QColor(0x10, 0x10, 0x10)
                                                  : QColor(0x50, 0x50, 0x50));
        // The outline is drawn on the edge of the rectangle. Taking one pixel off the right and
        // bottom keeps it inside the badge square.
        painter->drawEllipse(badge.adjusted(0, 0, -1, -1));
        QFont f = option.font;
        f.setBold(true);
        // The three characters of "10+" need the smaller font to fit the circle that holds a
        // single digit at 11 pixels.
        f.setPixelSize(place < MarkerCount - 1 ? 11 : 9);
        painter->setFont(f);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter,
                          place < MarkerCount - 1 ? QString::number(place + 1)
                                                  : QStringLiteral("%1+").arg(MarkerCount));
        painter->restore();
    }

    // The tree is set to uniform row heights, which lets Qt measure one row and apply it to the
    // rest. A fixed height here keeps that assumption true whatever the node's HTML contains.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = MiniHtmlDelegate::sizeHint(option, index);
        s.setHeight(ItemHeight);
        return s;
    }
};

} // namespace

// Builds the tree's actions, toolbar and context menu, wires the signals, then applies the role.
// Several actions used below, such as ACT_refresh, ACT_vediGara and ACT_importaBatt, are not
// created here and must exist before the call. TRV_gare and ToolBar2 must exist too.
void TFormMain::createHeatActions() {
    const auto action = [this](const char* name, void (TFormMain::*execute)()) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, execute);
        return a;
    };
    ACT_delBatt = action("ACT_delBatt", &TFormMain::ACT_delBattExecute);
    ACT_duplica = action("ACT_duplica", &TFormMain::ACT_duplicaExecute);
    ACT_merge = action("ACT_merge", &TFormMain::ACT_mergeExecute);
    ACT_risultato = action("ACT_risultato", &TFormMain::ACT_risultatoExecute);
    ACT_gruppi = action("ACT_gruppi", &TFormMain::ACT_gruppiExecute);
    ACT_autoBat = action("ACT_autoBat", &TFormMain::ACT_autoBatExecute);
    ACT_autoFin = action("ACT_autoFin", &TFormMain::ACT_autoFinExecute);
    ACT_stampaGara = action("ACT_stampaGara", &TFormMain::ACT_stampaGaraExecute);

    dialogs_ = PageDialogs::Standard(this);
    // ACT_gruppiExecute() opens the dialog through this function. dialogs_ is read when the
    // function runs, so a set of dialogs put in place later is the one the form gets.
    groupsDialog_ = [this] {
        TFormGruppi form(dataB_, this);
        form.SetDialogs(dialogs_);
        form.exec();
    };

    // A Qt view doesn't take ownership of its delegate. The tree is passed as parent so that the
    // delegate is deleted along with it.
    TRV_gare->setItemDelegate(new RaceTreeDelegate(-1, TRV_gare));
    TRV_gare->setUniformRowHeights(true);
    // A double click loads a heat into the editor, so it must not fold or unfold the node as well.
    TRV_gare->setExpandsOnDoubleClick(false);
    // Mouse events go to the viewport and key events to the tree itself, so eventFilter() has to
    // be installed on both.
    TRV_gare->viewport()->installEventFilter(this);
    TRV_gare->installEventFilter(this);
    // The state of the actions depends on the current item and on the selection, and either can
    // change without the other. One click may fire both signals. TRV_gareChange() works out its
    // state afresh, so a second run gives the same result.
    connect(TRV_gare, &QTreeWidget::currentItemChanged, this, [this] { TRV_gareChange(); });
    connect(TRV_gare, &QTreeWidget::itemSelectionChanged, this, [this] { TRV_gareChange(); });
    connect(TRV_gare, &QTreeWidget::itemClicked, this, [this] { TRV_gareClick(); });
    connect(TRV_gare, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { TRV_gareDblClick(node); });

    // ToolBar2: two rows of buttons under the tree.
    auto* rows = new QVBoxLayout(ToolBar2);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Pictures with the captions as hints: eight captions do not fit the side list's width.
    const std::pair<QAction*, QStyle::StandardPixmap> pictures[] = {
        {ACT_refresh, QStyle::SP_BrowserReload},
        {ACT_merge, QStyle::SP_FileDialogContentsView},
        {ACT_duplica, QStyle::SP_FileLinkIcon},
        {ACT_delBatt, QStyle::SP_TrashIcon},
        {ACT_risultato, QStyle::SP_FileDialogDetailedView},
        {ACT_stampaGara, QStyle::SP_DriveFDIcon},
        {ACT_gruppi, QStyle::SP_DirIcon},
        {ACT_vediGara, QStyle::SP_ComputerIcon},
        {ACT_importaBatt, QStyle::SP_DialogOpenButton},
        {ACT_esportaBatt, QStyle::SP_DialogSaveButton},
        {ACT_autoBat, QStyle::SP_FileDialogNewFolder},
        {ACT_autoFin, QStyle::SP_MediaSkipForward},
    };
    for (const auto& [a, picture] : pictures)
        a->setIcon(style()->standardIcon(picture));
    const auto row = [this, rows](const char* name) {
        auto* bar = new QToolBar(ToolBar2);
        bar->setObjectName(QLatin1String(name));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(18, 18));
        bar->setStyleSheet(QStringLiteral("QToolButton { padding: 2px; margin: 1px; }"));
        bar->setMovable(false);
        rows->addWidget(bar);
        return bar;
    };
    QToolBar* row1 = row("ToolBar2Row1");
    row1->addActions({ACT_refresh, ACT_merge, ACT_duplica, ACT_delBatt});
    row1->addSeparator();
    row1->addActions({ACT_risultato, ACT_stampaGara, ACT_gruppi, ACT_vediGara});
    row("ToolBar2Row2")->addActions({ACT_importaBatt, ACT_esportaBatt, ACT_autoBat, ACT_autoFin});

    POP_eventi = new QMenu(this);
    POP_eventi->setObjectName(QStringLiteral("POP_eventi"));
    POP_eventi->addActions({ACT_merge, ACT_risultato, ACT_duplica});
    POP_eventi->addSeparator();
    POP_eventi->addActions({ACT_vediGara, ACT_delBatt});
    // The separator's action is kept because the role may hide it in the loop further down.
    N2 = POP_eventi->addSeparator();
    POP_eventi->addAction(ACT_stampaGara);
    POP_eventi->addSeparator();
    POP_eventi->addActions(
        {ACT_gruppi, ACT_autoFin, ACT_autoBat, ACT_esportaBatt, ACT_importaBatt});

    using Item = RoleRules::MainItem;
    // The toolbar rows and the context menu share the same QAction objects, so hiding one here
    // removes it from both places.
    const RoleRules rules(dataB_.role());
    const std::pair<QAction*, Item> offered[] = {
        {ACT_batt, Item::Batt},           {ACT_importaNomi, Item::ImportaNomi},
        {ACT_vediGara, Item::VediGara},   {ACT_duplica, Item::Duplica},
        {ACT_risultato, Item::Risultato}, {N2, Item::PopupN2},
    };
    for (const auto& [a, item] : offered)
        if (!rules.ShowsMainItem(item)) {
            // The hidden state is also the memory of the role's decision: enableHeatActions()
            // tests isVisible() before it enables duplicate, result and view.
            a->setVisible(false);
            a->setEnabled(false);
        }
    // Must follow the role loop, since it reads the visibility set there.
    enableHeatActions();
}

// The hint is what users see on the toolbar, whose buttons show icons alone. Where there is no
// separate hint text, the caption is passed twice.
void TFormMain::retranslateHeatActions() {
    const auto set = [](QAction* a, const QString& text, const QString& hint) {
        a->setText(text);
        a->setToolTip(hint);
    };
    //% "Delete"
    //% "Delete the selected heat/merge"
    set(ACT_delBatt, qtTrId("main.ACT_delBatt"), qtTrId("main.ACT_delBatt.hint"));
    //% "Clone"
    //% "Clone the selected heat"
    set(ACT_duplica, qtTrId("main.ACT_duplica"), qtTrId("main.ACT_duplica.hint"));
    //% "Merge races"
    //% "Merge of the selected races for further processing"
    set(ACT_merge, qtTrId("main.ACT_merge"), qtTrId("main.ACT_merge.hint"));
    //% "Result"
    //% "Show the race result"
    set(ACT_risultato, qtTrId("main.ACT_risultato"), qtTrId("main.ACT_risultato.hint"));
    //% "Edit groups"
    //% "Management of the heat groups"
    set(ACT_gruppi, qtTrId("main.ACT_gruppi"), qtTrId("main.ACT_gruppi.hint"));
    //% "Automatic Heats creation"
    set(ACT_autoBat, qtTrId("main.ACT_autoBat"), qtTrId("main.ACT_autoBat"));
    //% "Automatic Finals creation"
    set(ACT_autoFin, qtTrId("main.ACT_autoFin"), qtTrId("main.ACT_autoFin"));
    //% "Print Results"
    //% "Print the race results"
    set(ACT_stampaGara, qtTrId("main.ACT_stampaGara"), qtTrId("main.ACT_stampaGara.hint"));
    //% "Export batteries"
    set(ACT_esportaBatt, qtTrId("main.ACT_esportaBatt"), qtTrId("main.ACT_esportaBatt"));
    //% "Import batteries"
    set(ACT_importaBatt, qtTrId("main.ACT_importaBatt"), qtTrId("main.ACT_importaBatt"));
}

// --- the tree ---

const TDatiBatt* TFormMain::NodeData(const QTreeWidgetItem* node) const {
    // Returns a pointer into nodeData_, or null for no node, a node without an index or an index
    // out of range. The pointer is valid until the next addNode() or LoadRaceTree(), so a caller
    // that reloads the tree or opens a dialog must copy what it needs first.
    if (!node)
        return nullptr;
    const QVariant at = node->data(0, DataRole);
    if (!at.isValid() || at.toULongLong() >= nodeData_.size())
        return nullptr;
    return &nodeData_[at.toULongLong()];
}

// Works from the current item, which is one node, not from the selection, which may hold several.
const TDatiBatt* TFormMain::SelectedNode() const {
    return NodeData(TRV_gare->currentItem());
}

QString TFormMain::selectedHeatId() const {
    const TDatiBatt* n = SelectedNode();
    return n ? n->idBatt : QString();
}

// Clears Qt's selection and the picked order, which are kept separately. The markers are updated
// after selectedHeats_ is emptied, or the old badges would stay. The closing call refreshes the
// actions even when nothing was selected and no signal fired.
void TFormMain::ClearRaceTreeSelection() {
    TRV_gare->clearSelection();
    TRV_gare->setCurrentItem(nullptr);
    selectedHeats_.Clear();
    updateMarkers();
    TRV_gareChange();
}

// Counts the groups, not the heats below them. Zero means that no group is loaded.
int TFormMain::RaceTreeNodeCount() const {
    return TRV_gare->topLevelItemCount();
}

QTreeWidgetItem* TFormMain::addNode(QTreeWidgetItem* parent, const RaceTreeNode& node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TRV_gare);
    // The record goes in first so that its index is size() - 1: the first node gets 0, the second
    // 1. Groups and heats share this one numbering.
    nodeData_.push_back(node.data);
    item->setData(0, Qt::DisplayRole, node.text);
    item->setData(0, DataRole, qulonglong(nodeData_.size() - 1));
    return item;
}

// Rebuilds the tree from the database, keeps open groups open and, when heatId matches a heat,
// selects it and loads it into the editor. The picked heats are dropped, and pointers from
// NodeData() are no longer valid afterwards.
void TFormMain::LoadRaceTree(const QString& heatId) {
    WaitCursor wait;
    TRV_gare->setUpdatesEnabled(false);
    // Open groups are remembered by their text, as the items themselves are about to be deleted. A
    // group whose text has changed comes back closed, and groups with equal texts open together if
    // one of them was open.
    QStringList expanded;
    for (int i = 0; i < TRV_gare->topLevelItemCount(); ++i)
        if (TRV_gare->topLevelItem(i)->isExpanded())
            expanded << TRV_gare->topLevelItem(i)->text(0);
    {
        // Removing the items would otherwise fire the selection signals and run TRV_gareChange()
        // in the middle of the rebuild.
        const QSignalBlocker quiet(TRV_gare);
        TRV_gare->clear();
    }
    // Emptied after the items are gone, because they refer to these records by index.
    nodeData_.clear();
    selectedHeats_.Clear();

    std::vector<RaceTreeGroup> groups;
    try {
        ReadRaceTree(dataB_.database(), groups);
    } catch (const kvl::Error& e) {
        dataB_.LogError(101, e.message(), true, errorHeading());
    }
    // What was read stays, also after an error.
    QTreeWidgetItem* remembered = nullptr;
    for (const RaceTreeGroup& g : groups) {
        QTreeWidgetItem* group = addNode(nullptr, g.node);
        for (const RaceTreeNode& h : g.heats) {
            QTreeWidgetItem* heat = addNode(group, h);
            // An empty heatId selects nothing. Should the id occur more than once, the last match
            // is used.
            if (!heatId.isEmpty() && h.data.idBatt == heatId)
                remembered = heat;
        }
    }
    // A lone group is opened whatever its earlier state, so its heats show at once.
    const bool single = TRV_gare->topLevelItemCount() == 1;
    for (int i = 0; i < TRV_gare->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TRV_gare->topLevelItem(i);
        top->setExpanded(single || expanded.contains(top->text(0)));
    }
    TRV_gare->setUpdatesEnabled(true);

    if (remembered) {
        TRV_gare->setCurrentItem(remembered);
        // addNode() has just stored this item's index, so NodeData() finds a record and the result
        // can be dereferenced without a null check.
        if (heatEditor_)
            heatEditor_->LoadHeat(*NodeData(remembered));
    }
    updateMarkers();
    TRV_gareChange();
    // Sent last, when tree, markers and actions agree. It carries the id that was asked for, even
    // if no heat with that id was found.
    emit raceTreeLoaded(heatId);
}

// Derives the enabled state from the current node, the selection, the role and the parts that are
// present. The Execute methods repeat most of these conditions themselves.
void TFormMain::enableHeatActions() {
    const QTreeWidgetItem* current = TRV_gare->currentItem();
    const TDatiBatt* n = NodeData(current);
    const bool heat = n && n->IsHeat();
    const bool editorVisible = heatEditor_ && heatEditor_->Visible();
    // An action the role leaves out stays disabled too, so that no other path runs it.
    ACT_duplica->setEnabled(ACT_duplica->isVisible() && n && heatEditor_);
    ACT_risultato->setEnabled(ACT_risultato->isVisible() && editorVisible);
    // Deletion and printing need a heat. Duplicating above accepts a group as well.
    ACT_delBatt->setEnabled(heat);
    ACT_stampaGara->setEnabled(heat && printsPage_);
    // The whole description must be "result" in any letter case: "RESULT" passes, "Result 2" does
    // not.
    ACT_vediGara->setEnabled(ACT_vediGara->isVisible() && heat && n->tipoG == kvl::htStageRace &&
                             n->descriz.toLower() == QLatin1String("result"));
    // A selected group is enough to enable this. ACT_autoFinExecute() looks at the picked heats
    // instead and reports an error if there are none.
    ACT_autoFin->setEnabled(autoFinals_ && !TRV_gare->selectedItems().isEmpty());
    // Stays enabled with nothing picked; ACT_mergeExecute() answers that case with a message.
    ACT_merge->setEnabled(mergeDialog_ != nullptr);
    ACT_autoBat->setEnabled(autoHeats_ != nullptr);
}

void TFormMain::TRV_gareChange() {
    enableHeatActions();
    const QTreeWidgetItem* node = TRV_gare->currentItem();
    const TDatiBatt* n = NodeData(node);
    if (n && n->IsHeat())
        ShowHeatNote(node);
    // A group or no node disables the prints page's heat prints.
    if (printsPage_)
        printsPage_->SelectHeat(n && n->IsHeat() ? n : nullptr);
}

void TFormMain::ShowHeatNote(const QTreeWidgetItem* node) {
    const TDatiBatt* n = NodeData(node);
    const QString note = n ? n->note : QString();
    // Without this the label would guess the format, and a note containing tags such as <b> could
    // be rendered instead of shown as typed.
    LAB_nota->setTextFormat(Qt::PlainText);
    LAB_nota->setText(note);
    // The visual style's sheet wins over a palette: the colours go through a sheet too.
    LAB_nota->setStyleSheet(note.isEmpty()
                                ? QString()
                                : QStringLiteral("QLabel { background: yellow; color: black; }"));
}

QString TFormMain::NoteText() const {
    return LAB_nota->text();
}

// Updates the picked order after a click. A click that leaves a group as the current item changes
// neither the order nor the badges.
void TFormMain::TRV_gareClick() {
    const QTreeWidgetItem* node = TRV_gare->currentItem();
    const TDatiBatt* n = NodeData(node);
    if (!n || !n->IsHeat())
        return;
    QStringList selected;
    const QList<QTreeWidgetItem*> items = TRV_gare->selectedItems();
    for (const QTreeWidgetItem* item : items)
        if (const TDatiBatt* d = NodeData(item); d && d->IsHeat())
            selected << d->idBatt;
    // The id list holds heats alone, while the count includes selected groups. With one group and
    // two heats selected, Click() gets two ids and a count of 3.
    selectedHeats_.Click(n->idBatt, selected, int(items.size()));
    updateMarkers();
}

// Copies the places from selectedHeats_ to the heat items, where the delegate reads them. Call it
// after a change to selectedHeats_.
void TFormMain::updateMarkers() {
    for (int i = 0; i < TRV_gare->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = TRV_gare->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem* heat = group->child(j);
            const TDatiBatt* d = NodeData(heat);
            const int marker = d ? selectedHeats_.Marker(d->idBatt, MarkerCount) : -1;
            // Unchanged items are left alone to avoid needless repaints. The validity test matters
            // for the first place: an unset role also reads as 0 through toInt(), so without it a
            // heat with marker 0 would look up to date and get no badge.
            if (heat->data(0, MarkerRole).toInt() != marker || !heat->data(0, MarkerRole).isValid())
                heat->setData(0, MarkerRole, marker);
        }
    }
}

void TFormMain::TRV_gareDblClick(QTreeWidgetItem* node) {
    const TDatiBatt* n = NodeData(node);
    if (n && n->IsHeat() && heatEditor_)
        heatEditor_->LoadHeat(*n);
}

// Takes a position in viewport coordinates, as both itemAt() and mapToGlobal() expect here. A
// click on empty space opens no menu.
void TFormMain::treeEventiMouseUp(const QPoint& pos) {
    QTreeWidgetItem* node = TRV_gare->itemAt(pos);
    if (!node)
        return;
    // Comes before the menu, since the actions work on the current item and their enabled state is
    // refreshed when it changes.
    TRV_gare->setCurrentItem(node);
    POP_eventi->popup(TRV_gare->viewport()->mapToGlobal(pos));
}

// Returning true consumes the event, so the tree doesn't handle the right-button release or F5 as
// well. Everything else goes on to the base class.
bool TFormMain::eventFilter(QObject* watched, QEvent* e) {
    if (watched == TRV_gare->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            treeEventiMouseUp(m->position().toPoint());
            return true;
        }
    }
    if (watched == TRV_gare && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) {
        // trigger() does nothing while the action is disabled, but the key is still consumed.
        ACT_refresh->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// --- the heat actions ---

void TFormMain::ACT_delBattExecute() {
    const TDatiBatt* n = SelectedNode();
    if (!n || !n->IsHeat())
        return;
    // The pointer is good until nodeData_ is next rebuilt; the copy stays valid across the dialogs
    // below.
    const TDatiBatt heat = *n;
    const QSqlDatabase db = dataB_.database();
    //% "Error in heaat deletion!"
    const QString failed = qtTrId("main.IDS73");
    try {
        // The checks run before anything is changed: the heat must be free, then the user
        // confirms. A refusal returns at once and leaves the tree and the picked heats as they
        // are.
        if (!dataB_.HeatIsFree(heat.idBatt, true))
            return;
        //% "Confirm the heatevent deletion?"
        if (!dialogs_.askYesNo(heat.descriz + QLatin1Char('\r') + qtTrId("main.IDS72")))
            return;
        // A count of 3 or more brings a second question with No as its default, while 2 goes
        // straight to the deletion. For a combined heat the query isn't run at all.
        if (!heat.IsCombined() && Q_beforeDelBat(db, heat.idBatt) >= 3 &&
            //% "There are several laps in the race that it will not be possible to recover.\n"
            //% "Continue anyway?"
            !dialogs_.askYesNoDefaultNo(qtTrId("main.IDS02")))
            return;
        S_delBatt.run(db, {{QStringLiteral("PidBatt"), heat.idBatt}});
    } catch (const kvl::Error& e) {
        // The deletion was rolled back: the tree, rebuilt below, shows the heat still there.
        dataB_.LogError(110, e.message(), true, failed);
    }
    LoadRaceTree();
}

void TFormMain::ACT_duplicaExecute() {
    const TDatiBatt* n = SelectedNode();
    if (!n || !heatEditor_)
        return;
    // Copied because LoadRaceTree() replaces the records before this method has ended.
    const TDatiBatt node = *n;
    try {
        if (!node.IsHeat()) {
            // A group node with number 0 can't be copied, so no name is asked for.
            if (node.idGruppo == 0)
                return;
            //% "Goup name"
            const std::optional<QString> name =
                dialogs_.input(QString(), qtTrId("main.IDS_3"), QString());
            // Tests whether an answer was given, not whether it has text: an empty name would be
            // passed on to the copy.
            if (!name)
                return;
            heatEditor_->CopyGroup(node.idGruppo, *name);
            LoadRaceTree();
            return;
        }
        //% "Heat name"
        const std::optional<QString> name =
            dialogs_.input(QString(), qtTrId("main.IDS_2"), QString());
        if (!name)
            return;
        // The copy is made first, and the id it returns makes LoadRaceTree() select the new heat
        // and load it into the editor.
        LoadRaceTree(heatEditor_->CopyHeat(node.idBatt, *name));
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), true, errorHeading());
        LoadRaceTree();
    }
}

void TFormMain::ACT_mergeExecute() {
    if (!mergeDialog_)
        return;
    if (selectedHeats_.isEmpty()) {
        //% "No heat selected!"
        dialogs_.error(qtTrId("main.IDS37"));
        return;
    }
    // Taken before the dialog opens, as LoadRaceTree() empties selectedHeats_.
    const QStringList heats = selectedHeats_.list();
    // Leaving the dialog without a definition skips the calculation, but the tree is still
    // reloaded below and the picked heats are cleared.
    if (const std::optional<MergeDefinition> def = mergeDialog_->Execute()) {
        WaitCursor wait;
        ResultsEngine::Callbacks callbacks;
        callbacks.progress = [this](int percent) { SetProgress(percent); };
        callbacks.error = [this](int code, const QString& message) {
            dataB_.LogError(code, message, true, errorHeading());
        };
        try {
            ResultsEngine engine(dataB_.database(), dataB_.settings().dnxAtBottom, callbacks);
            // A heat without results yet (or still with the timing program) gets them from its
            // laps first; an error stops before anything is combined from stale results.
            for (const QString& id : heats)
                if (engine.NeedsRecalc(id, kvl::htStageRace))
                    engine.RecalcHeat(id, false);
            engine.CalcMerge(heats, *def);
        } catch (const kvl::Error& e) {
            dataB_.LogError(147, e.message(), true, errorHeading());
        }
        // Placed after the catch so that the progress display is also reset when the calculation
        // fails.
        SetProgress(0);
    }
    LoadRaceTree();
}

void TFormMain::ACT_risultatoExecute() {
    const TDatiBatt* n = SelectedNode();
    if (!n || !n->IsHeat() || !heatEditor_ || !heatEditor_->Visible())
        return;
    // The id is copied because the node's record may be replaced while the status is awaited.
    const QString id = n->idBatt;
    WaitCursor wait;
    try {
        ResultsEngine engine(dataB_.database(), dataB_.settings().dnxAtBottom);
        // Results that are up to date are shown directly, without asking the timing program.
        if (!engine.NeedsRecalc(id, kvl::htStageRace)) {
            heatEditor_->FillMergeGrid(id);
            return;
        }
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), true, errorHeading());
        return;
    }
    // Only results the timing program confirms having saved are shown.
    const bool answered = eventStatus_ && eventStatus_->WaitEventStatus(id) == 0;
    // Without eventStatus_, or with an answer other than 0, the grid gets an empty id instead of
    // this heat's.
    heatEditor_->FillMergeGrid(answered ? id : QString());
}

void TFormMain::ACT_gruppiExecute() {
    if (groupsDialog_)
        groupsDialog_();
    // The dialog returns no result, so the tree is reloaded in any case. The editor's group list
    // follows while the editor is visible.
    LoadRaceTree();
    if (heatEditor_ && heatEditor_->Visible())
        heatEditor_->FillGroupCombo();
}

void TFormMain::ACT_autoBatExecute() {
    if (!autoHeats_)
        return;
    autoHeats_->Execute();
    LoadRaceTree();
}

void TFormMain::ACT_autoFinExecute() {
    if (!autoFinals_)
        return;
    // Resolves the picked ids to full records, in the order of the list. The records are copies,
    // so they don't depend on nodeData_, and an id with no record is left out.
    QList<TDatiBatt> heats;
    for (const QString& id : selectedHeats_.list())
        for (const TDatiBatt& d : nodeData_)
            if (d.idBatt == id) {
                heats << d;
                break;
            }
    if (heats.isEmpty()) {
        // A group alone gives no results to make finals from.
        //% "No heat selected!"
        dialogs_.error(qtTrId("main.IDS37"));
        return;
    }
    autoFinals_->Execute(heats);
    LoadRaceTree();
}

// Unlike ACT_duplicaExecute(), this asks for no name, doesn't reload the tree and reports a
// missing editor by throwing. The caller has to handle kvl::Error and refresh the tree.
QString TFormMain::CopyHeat(const QString& idBatt, const QString& newName) {
    if (!heatEditor_)
        throw kvl::Error(
            QStringLiteral("The heat editor is not available to copy %1").arg(newName));
    return heatEditor_->CopyHeat(idBatt, newName);
}

void TFormMain::ACT_stampaGaraExecute() {
    const TDatiBatt* n = SelectedNode();
    if (!n || !n->IsHeat() || !printsPage_)
        return;
    WaitCursor wait;
    printsPage_->PrintResults(n->idBatt, 0);
}

} // namespace kvlmanager
