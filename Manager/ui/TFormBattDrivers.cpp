// The heat editor's drivers: the driver tree, the competitor list with its filters and search
// bar, the quick race-number entry, and the commands that add, remove and reorder drivers.

#include "Manager/ui/TFormBatt.h"

#include "Manager/data/TDataB.h"
#include "Manager/results/ResultsEngine.h"
#include "Manager/ui/TFormMain.h"

#include "Common/ui/CarbonStyle.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/Error.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

// Columns of TRV_piloti. The last two are hidden and carry data only: tcId holds the idNome that
// the commands read back. FillDriverTree fills it on the driver's top-level node alone, so code
// that starts from a child node must climb to its parent first.
enum TreeColumn { tcPos = 0, tcNum, tcName, tcId, tcTempo };

// Picks between two looks: the position and number markup of the tree, and the colour of the race
// numbers in the competitor list. The name is lowercased first, so the comparison ignores case.
bool plainLook() {
    return kvl::ui::ActiveStyleName().toLower() == QLatin1String("windows");
}

// The list's filterable columns.
bool nomiFilterable(int column) {
    // The last test is a range over the column numbers, 7 to 13: the four user fields, club, group
    // and team. A column inserted between them in NomiColumn becomes filterable too. For other
    // columns NomiFilterValues returns an empty list and no menu opens.
    return column == TFormBatt::nmClasse || column == TFormBatt::nmCateg ||
           column == TFormBatt::nmTransp ||
           (column >= TFormBatt::nmUser1 && column <= TFormBatt::nmTeam);
}

// The pick dialog: one line per competitor, just right of and below the entry.
int standardPick(QWidget* parent, const QString& title, const QStringList& lines,
                 const QPoint& at) {
    // Runs modally and returns the index of the chosen line in `lines`, or -1 for Cancel. The
    // dialog lives on the stack and owns its children, so nothing has to be deleted. The first
    // line is preselected, so OK without a click returns 0.
    QDialog d(parent);
    d.setWindowTitle(title);
    d.resize(280, 270);
    d.move(at);
    auto* layout = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    list->addItems(lines);
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    layout->addWidget(buttons);
    return d.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

} // namespace

// --- the tree and the list's proxy ---

void TDriverTree::dropEvent(QDropEvent* e) {
    // The target is the node under the cursor, or null over the empty area below the nodes; in
    // that case the handler is not called and the drop has no effect.
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    QTreeWidgetItem* dragged = currentItem();
    // The tree is refilled from the database: it never moves the node itself.
    e->setDropAction(Qt::IgnoreAction);
    // Accepted, so the drop counts as handled, but with IgnoreAction as its result: the view
    // removes the dragged rows from the tree only when a drag ends as a move. The base class is
    // not called for the same reason.
    e->accept();
    if (dragged && target && beforeReorder)
        beforeReorder(dragged, target);
}

// Holds one value per column: a second choice for the same column replaces the first, while other
// columns keep theirs. Erasing a column that has no filter does nothing.
void NomiListFilter::SetFilter(int column, const QString& value) {
    if (value.isEmpty())
        filters_.erase(column);
    else
        filters_[column] = value;
    // Makes the proxy run filterAcceptsRow again on the source rows; changing the map alone would
    // leave the shown rows as they were.
    invalidateFilter();
}

void NomiListFilter::ClearFilters() {
    filters_.clear();
    invalidateFilter();
}

// The number comes from the proxy's row, not from the one stored in Q_nomi at load time. If a
// filter leaves only source rows 4 and 8, they show as 1 and 2 instead of 5 and 9. Other roles and
// columns pass through unchanged.
QVariant NomiListFilter::data(const QModelIndex& index, int role) const {
    // The first column numbers the rows as they are shown.
    if (index.column() == TFormBatt::nmRow && role == Qt::DisplayRole)
        return index.row() + 1;
    return QSortFilterProxyModel::data(index, role);
}

// `row` is a row of the source model, so the cells are read there and not through the proxy. The
// filters combine with AND: with a class and a club set, a row must match both texts exactly,
// including case. With no filters the loop does not run and the row stays.
bool NomiListFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
    for (const auto& [column, value] : filters_)
        if (sourceModel()->index(row, column, parent).data().toString() != value)
            return false;
    return true;
}

// For a descending sort the proxy uses the same comparison the other way round, so an empty cell
// has to count as the greatest value when ascending and as the smallest when descending to end up
// last both times. Two empty cells fall through and compare as equal.
bool NomiListFilter::lessThan(const QModelIndex& a, const QModelIndex& b) const {
    const QString ta = a.data().toString(), tb = b.data().toString();
    // Empty cells last, whatever the direction.
    if (ta.isEmpty() != tb.isEmpty())
        return sortOrder() == Qt::AscendingOrder ? tb.isEmpty() : ta.isEmpty();
    // Race numbers compare as integers, so 9 comes before 10, where a text comparison would put
    // "10" first. If either cell is not a whole number, such as "12A", the pair is compared as
    // text.
    if (a.column() == TFormBatt::nmNum) {
        bool oa = false, ob = false;
        const int na = ta.toInt(&oa), nb = tb.toInt(&ob);
        if (oa && ob)
            return na < nb;
    }
    return QString::localeAwareCompare(ta, tb) < 0;
}

// --- building ---

void TFormBatt::buildDrivers(QWidget* panel) {
    // The actions must exist before this runs, because the context menu takes their pointers here.
    // The visible texts are not set here but in retranslateLists, which needs these widgets to be
    // built.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* entry = new QHBoxLayout;
    auto* nGaraLabel = new QLabel(panel);
    // The label has no member; retranslateLists finds it by this object name. If the two names
    // differ, the label stays without text and no error shows.
    nGaraLabel->setObjectName(QStringLiteral("LAB_nGara"));
    EDI_nGara = new QLineEdit(panel);
    EDI_nGara->setObjectName(QStringLiteral("EDI_nGara"));
    EDI_nGara->setMaxLength(10);
    // Return in this field is handled in eventFilterLists, which passes the typed text to
    // QuickEntry.
    EDI_nGara->installEventFilter(this);
    entry->addWidget(nGaraLabel);
    entry->addWidget(EDI_nGara);
    entry->addStretch();
    layout->addLayout(entry);

    TRV_piloti = new TDriverTree(panel);
    TRV_piloti->setObjectName(QStringLiteral("TRV_piloti"));
    TRV_piloti->setColumnCount(5);
    TRV_piloti->setItemDelegate(new kvl::ui::MiniHtmlDelegate(-1, TRV_piloti));
    TRV_piloti->setColumnWidth(tcPos, 92);
    TRV_piloti->setColumnWidth(tcNum, 50);
    TRV_piloti->setColumnWidth(tcName, 80);
    TRV_piloti->setColumnHidden(tcId, true);
    TRV_piloti->setColumnHidden(tcTempo, true);
    TRV_piloti->header()->setSectionResizeMode(tcName, QHeaderView::Stretch);
    TRV_piloti->header()->setStretchLastSection(false);
    // InternalMove provides the drag, the drop indicator and the limit to this tree; the move
    // itself is replaced by TDriverTree::dropEvent, which calls the hook set below.
    TRV_piloti->setDragDropMode(QAbstractItemView::InternalMove);
    TRV_piloti->setDragEnabled(true);
    TRV_piloti->setAcceptDrops(true);
    TRV_piloti->setDropIndicatorShown(true);
    TRV_piloti->beforeReorder = [this](QTreeWidgetItem* d, QTreeWidgetItem* t) {
        TRV_pilotiBeforeReorderNode(d, t);
    };
    TRV_piloti->installEventFilter(this);
    TRV_piloti->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(TRV_piloti);
    PopupMenu1->addAction(ACT_riordino);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ACT_drvDelete);
    PopupMenu1->addAction(ACT_drvDelAll);
    // The actions are enabled or disabled just before the menu opens, so they reflect the heat and
    // the current node at that moment. The point is relative to the viewport, not to the whole
    // widget, hence the mapping through viewport().
    connect(TRV_piloti, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1Popup();
        PopupMenu1->popup(TRV_piloti->viewport()->mapToGlobal(p));
    });
    layout->addWidget(TRV_piloti, 1);
}

void TFormBatt::buildRightPanel(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    PAN_pilotiCaption = new QLabel(panel);
    PAN_pilotiCaption->setObjectName(QStringLiteral("PAN_pilotiCaption"));
    PAN_pilotiCaption->setAlignment(Qt::AlignCenter);
    PAN_pilotiCaption->setCursor(Qt::PointingHandCursor);
    PAN_pilotiCaption->installEventFilter(this);
    layout->addWidget(PAN_pilotiCaption);

    // Data flows from Q_nomi through nomiFilter to the view. Row numbers that come from DBG_nomi
    // are therefore proxy rows and must be mapped before they are used on Q_nomi, since sorting
    // and filtering make the two differ.
    Q_nomi = new QStandardItemModel(0, NomiColumns, this);
    nomiFilter = new NomiListFilter(this);
    nomiFilter->setSourceModel(Q_nomi);
    nomiFilter->setSortRole(Qt::DisplayRole);
    DBG_nomi = new QTableView(panel);
    DBG_nomi->setObjectName(QStringLiteral("DBG_nomi"));
    DBG_nomi->setModel(nomiFilter);
    DBG_nomi->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_nomi->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBG_nomi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_nomi->verticalHeader()->hide();
    // The view's own sorting stays off because the header click handler below does it. This keeps
    // the query's order until a column is clicked and lets the first column select all rows
    // instead of sorting.
    DBG_nomi->setSortingEnabled(false);
    DBG_nomi->horizontalHeader()->setSectionsClickable(true);
    DBG_nomi->horizontalHeader()->setSortIndicatorShown(true);
    DBG_nomi->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    DBG_nomi->installEventFilter(this);
    connect(DBG_nomi->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == nmRow)
            return DBG_nomi->selectAll();
        // The direction follows the proxy's own state as well as the header's arrow. On an
        // unsorted list the first click on Class sorts ascending, the second descending, the third
        // ascending again; a click on another column starts ascending.
        const Qt::SortOrder order =
            DBG_nomi->horizontalHeader()->sortIndicatorSection() == column &&
                    nomiFilter->sortOrder() == Qt::AscendingOrder &&
                    nomiFilter->sortColumn() == column
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        nomiFilter->sort(column, order);
        DBG_nomi->horizontalHeader()->setSortIndicator(column, order);
    });
    connect(DBG_nomi->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) {
                // The logical index still names the right column after the user has moved
                // sections. Right of the last section it is -1, which is not filterable, so no
                // menu appears.
                showNomiFilterMenu(DBG_nomi->horizontalHeader()->logicalIndexAt(p),
                                   DBG_nomi->horizontalHeader()->mapToGlobal(p));
            });
    connect(DBG_nomi, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { DBG_nomiDblClickCell(i.row()); });
    DBG_nomi->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = new QMenu(DBG_nomi);
    PopupMenu2->addAction(ACT_drvAddDBG);
    connect(DBG_nomi, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu2Popup();
        PopupMenu2->popup(DBG_nomi->viewport()->mapToGlobal(p));
    });
    // The widths follow the order of NomiColumn. The two zeros belong to nmIdx and nmFlTeam, which
    // are hidden below but keep their data for the add commands.
    const int widths[NomiColumns] = {40, 54, 150, 80, 80, 64, 0, 80, 80, 80, 80, 80, 80, 64, 0};
    for (int c = 0; c < NomiColumns; ++c)
        DBG_nomi->setColumnWidth(c, widths[c]);
    DBG_nomi->setColumnHidden(nmIdx, true);
    DBG_nomi->setColumnHidden(nmFlTeam, true);
    layout->addWidget(DBG_nomi, 1);

    searchBar = new QWidget(panel);
    searchBar->setObjectName(QStringLiteral("searchBar"));
    auto* sl = new QHBoxLayout(searchBar);
    sl->setContentsMargins(2, 2, 2, 2);
    EDI_find = new QLineEdit(searchBar);
    EDI_find->setObjectName(QStringLiteral("EDI_find"));
    auto* next = new QPushButton(searchBar);
    next->setObjectName(QStringLiteral("BUT_findNext"));
    auto* prev = new QPushButton(searchBar);
    prev->setObjectName(QStringLiteral("BUT_findPrev"));
    CHB_matchCase = new QCheckBox(searchBar);
    CHB_highlight = new QCheckBox(searchBar);
    LAB_findResult = new QLabel(searchBar);
    auto* close = new QPushButton(QStringLiteral("x"), searchBar);
    close->setFixedWidth(24);
    sl->addWidget(EDI_find, 1);
    sl->addWidget(next);
    sl->addWidget(prev);
    sl->addWidget(CHB_highlight);
    sl->addWidget(CHB_matchCase);
    sl->addWidget(LAB_findResult);
    sl->addWidget(close);
    connect(next, &QPushButton::clicked, this, [this] { FindNext(true); });
    connect(prev, &QPushButton::clicked, this, [this] { FindNext(false); });
    connect(EDI_find, &QLineEdit::returnPressed, this, [this] { FindNext(true); });
    // A changed text forgets the last hit, so the next search starts from the first or last match
    // instead of stepping on from a row found for the old text.
    connect(EDI_find, &QLineEdit::textChanged, this, [this] { findRow_ = -1; });
    connect(close, &QPushButton::clicked, searchBar, &QWidget::hide);
    searchBar->hide();
    layout->addWidget(searchBar);

    // The results grid shares the panel with the competitor list. It starts hidden, and
    // PAN_pilotiCaptionClick switches back to the list.
    buildResultsGrid();
    layout->addWidget(STG_ris, 1);
    STG_ris->hide();
}

// Needs both lists, the search bar and the results grid to exist already. It only sets texts, so
// it can run again after a language change or when the captions of the user fields change.
void TFormBatt::retranslateLists() {
    //% "Race n."
    const QString raceN = qtTrId("batt.colNum");
    TRV_piloti->setHeaderLabels({QStringLiteral("Pos."), raceN,
                                 //% "name"
                                 qtTrId("batt.colNome"), QStringLiteral("id"),
                                 QStringLiteral("Tempo")});
    if (auto* l = findChild<QLabel*>(QStringLiteral("LAB_nGara")))
        l->setText(raceN);
    // One text per NomiColumn, in the same order, hidden columns included; a column added to the
    // enum needs its text at the same place.
    const QStringList nomiHeaders = {
        QString(), raceN,
        //% "Driver"
        qtTrId("batt.colPilota"),
        //% "Class"
        qtTrId("batt.colClasse"), QStringLiteral("Categ."), QStringLiteral("Tr."),
        QStringLiteral("idx"), dataB_.settings().userCaption(1), dataB_.settings().userCaption(2),
        dataB_.settings().userCaption(3), dataB_.settings().userCaption(4), QStringLiteral("Club"),
        //% "Group"
        qtTrId("batt.colGruppo"), QStringLiteral("Team"), QStringLiteral("flTeam")};
    Q_nomi->setHorizontalHeaderLabels(nomiHeaders);
    //% "CTRL+F to find"
    DBG_nomi->setToolTip(qtTrId("batt.DBG_nomi.hint"));
    //% "Click for the driver list"
    PAN_pilotiCaption->setToolTip(qtTrId("batt.PAN_piloti.hint"));
    //% "Find &next"
    findChild<QPushButton*>(QStringLiteral("BUT_findNext"))->setText(qtTrId("batt.findNext"));
    //% "Find &previous"
    findChild<QPushButton*>(QStringLiteral("BUT_findPrev"))->setText(qtTrId("batt.findPrev"));
    //% "Match case"
    CHB_matchCase->setText(qtTrId("batt.matchCase"));
    //% "Highlight"
    CHB_highlight->setText(qtTrId("batt.highlight"));
    // Follows the order of RisColumn, with the four user captions in columns 7 to 10 and the
    // hidden-style id text last.
    STG_ris->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Pos."), raceN, qtTrId("batt.colPilota"),
         qtTrId("batt.colClasse"), QStringLiteral("Categ"),
         //% "Result"
         qtTrId("batt.colRisultato"), dataB_.settings().userCaption(1),
         dataB_.settings().userCaption(2), dataB_.settings().userCaption(3),
         dataB_.settings().userCaption(4), QStringLiteral("Club"), qtTrId("batt.colGruppo"),
         QStringLiteral("id")});
}

// Returns true when the event is used up here and false to let the widget handle it as usual.
bool TFormBatt::eventFilterLists(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == EDI_nGara && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // With no heat, or with a merged one, the key goes on to the edit field and the typed
            // number stays there.
            if (curBatt.isEmpty() || curMerged)
                return false;
            // The text is taken and the field cleared before the entry runs, so the field is ready
            // for the next number whatever the outcome, even when no competitor has that number.
            const QString typed = EDI_nGara->text();
            EDI_nGara->clear();
            QuickEntry(typed);
            return true;
        }
        if (watched == TRV_piloti && key->key() == Qt::Key_Delete) {
            // The key obeys the action's enabled state but is used up either way.
            // ACT_drvDeleteExecute checks again that the heat is free, since that state may date
            // from the last time the menu opened.
            if (ACT_drvDelete->isEnabled())
                ACT_drvDelete->trigger();
            return true;
        }
        if (watched == DBG_nomi && key->key() == Qt::Key_Escape) {
            DBG_nomiEscape();
            return true;
        }
        if (watched == STG_ris && key->key() == Qt::Key_Escape) {
            STG_risEscape();
            return true;
        }
    }
    // A QLabel has no click signal, so the release of the mouse button stands in for it.
    if (watched == PAN_pilotiCaption && e->type() == QEvent::MouseButtonRelease) {
        PAN_pilotiCaptionClick();
        return true;
    }
    return false;
}

// --- the driver tree ---

void TFormBatt::FillDriverTree(const QString& idBatt) {
    // Clears the "Match: n" text that a filter leaves in this panel, then rebuilds the whole tree
    // from the database. Node pointers taken before this call are invalid afterwards, and the
    // current node is lost.
    main_.SetStatusText(4, QString(), QString());
    TRV_piloti->setUpdatesEnabled(false);
    TRV_piloti->clear();
    const bool plain = plainLook();
    try {
        const QList<DriverTreeRow> rows = Q_pilotiBatt(db(), idBatt);
        QTreeWidgetItem* root = nullptr;
        int previous = 0;
        for (const DriverTreeRow& r : rows) {
            // The rows of one driver must follow each other. The first makes the driver's node and
            // a child with transponder and result; further ones add a child with the transponder
            // only. Rows 12/A, 12/B, 15/C give node 12 with children A and B, then node 15 with
            // child C. Rows with idNome 0 add nothing.
            if (r.idNome != previous && r.idNome != 0) {
                root = new QTreeWidgetItem(TRV_piloti);
                root->setText(tcPos, DriverPositionHtml(r.nPilota, plain));
                root->setText(tcNum, DriverNumberHtml(r.numGara, plain));
                root->setTextAlignment(tcNum, Qt::AlignCenter);
                // The cell text is read as markup, so the name is escaped. The plain name is kept
                // in UserRole for the question asked before a deletion.
                root->setText(tcName, kvl::EscapeMiniHtml(r.name));
                root->setData(tcName, Qt::UserRole, r.name);
                root->setText(tcId, QString::number(r.idNome));
                root->setText(tcTempo, r.result.has ? QString::number(r.result.time) : QString());
                root->setFlags(root->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
                auto* child = new QTreeWidgetItem(root);
                child->setText(tcPos, kvl::EscapeMiniHtml(r.transp));
                child->setText(tcName, r.result.html);
                child->setText(tcTempo, r.result.text);
                // Only a driver's own node can be dragged. A child still accepts a drop, which
                // then counts for its driver in TRV_pilotiBeforeReorderNode.
                child->setFlags(child->flags() & ~Qt::ItemIsDragEnabled);
                // Runs once per driver on each refill, with the same text as the hidden time
                // column of the child.
                Q_setPrnLBat(db(), r.result.text, idBatt, r.idNome);
                previous = r.idNome;
            } else if (root && r.idNome == previous) {
                auto* child = new QTreeWidgetItem(root);
                child->setText(tcPos, kvl::EscapeMiniHtml(r.transp));
                child->setFlags(child->flags() & ~Qt::ItemIsDragEnabled);
            }
        }
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    // Reached after a kvl::Error as well, so the tree repaints again and shows the drivers read up
    // to that point.
    TRV_piloti->expandAll();
    TRV_piloti->setUpdatesEnabled(true);
}

// The empty id is tested first, so HeatIsFree is not asked about a heat that does not exist.
bool TFormBatt::driversEditable() const {
    return !curBatt.isEmpty() && !curMerged && dataB_.HeatIsFree(curBatt, false);
}

// Works from a driver's node or from one of its children, and returns 0 when no node is current.
// The add and delete commands treat 0 as no driver too.
int TFormBatt::currentDriverId() const {
    QTreeWidgetItem* n = TRV_piloti->currentItem();
    if (n && n->parent())
        n = n->parent();
    return n ? n->text(tcId).toInt() : 0;
}

// Ids of 0 are skipped. The result of AddDriver is not looked at, so a driver already in the heat
// passes without a message, unlike on a double click. An error ends the loop, and the refill then
// shows what the heat really holds.
void TFormBatt::addDrivers(const QList<int>& ids, const QString& risBatt) {
    if (!driversEditable())
        return;
    try {
        for (int id : ids)
            if (id != 0)
                AddDriver(db(), curBatt, id, risBatt);
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    FillDriverTree(curBatt);
}

void TFormBatt::DBG_nomiDblClickCell(int row) {
    if (!driversEditable())
        return;
    // `row` counts the rows as shown, so it is mapped to the source before the hidden id is read.
    // Without the mapping a sorted or filtered list would give another competitor.
    const QModelIndex source = nomiFilter->mapToSource(nomiFilter->index(row, nmIdx));
    const int id = Q_nomi->data(source).toInt();
    if (id == 0)
        return;
    try {
        // The heat is read from the database, not from the controls, which may hold unsaved
        // changes. A team entry fits only a team race and a single driver only the other types; on
        // a mismatch nothing is added and the tree stays as it is.
        const TDatiBatt heat = Q_selBatt(db(), curBatt);
        const bool team = Q_nomi->data(source.siblingAtColumn(nmFlTeam)).toBool();
        if ((heat.tipoG == kvl::htTeamRace) != team) {
            //% "Race not compatible!"
            dialogs_.warn(qtTrId("batt.IDS12"));
            return;
        }
        if (!AddDriver(db(), curBatt, id))
            //% "Driver already entered!"
            dialogs_.warn(qtTrId("batt.IDS01"));
    } catch (const kvl::Error&) {
        dialogs_.warn(qtTrId("batt.IDS01"));
    }
    FillDriverTree(curBatt);
}

// selectedRows gives one index per selected row, here in the hidden id column, so a row counts
// once however many cells it has. The empty second argument means that no results heat is
// involved.
void TFormBatt::ACT_drvAddDBGExecute() {
    QList<int> ids;
    for (const QModelIndex& i : DBG_nomi->selectionModel()->selectedRows(nmIdx))
        ids << i.data().toInt();
    addDrivers(ids, QString());
}

// The drivers come from the results on show, so the id of that heat goes along to AddDriver.
void TFormBatt::ACT_drvAddSTGExecute() {
    QList<int> ids;
    for (const QModelIndex& i : STG_ris->selectionModel()->selectedRows(risId))
        ids << i.data().toInt();
    addDrivers(ids, risBatt);
}

// One match is added at once, several open a pick dialog, and none leaves id at 0, so nothing is
// added and the tree is only refilled.
void TFormBatt::QuickEntry(const QString& typed) {
    if (!driversEditable())
        return;
    try {
        const QList<RaceNumberMatch> found = Q_findNGara(db(), typed);
        int id = 0;
        if (found.size() == 1) {
            id = found.front().idx;
        } else if (found.size() > 1) {
            QStringList lines;
            for (const RaceNumberMatch& m : found)
                lines << m.line;
            const QPoint at = main_.pos() + EDI_nGara->mapTo(&main_, QPoint(0, 0)) +
                              QPoint(EDI_nGara->width() + 2, EDI_nGara->height() + 2);
            //% "Driver n."
            const QString title = qtTrId("batt.IDS08") + QLatin1Char(' ') + typed;
            // A dialog set through SetPickDialog replaces the built-in one; both return an index
            // into `lines`, which has the same order as `found`.
            const int chosen =
                pick_ ? pick_(title, lines, at) : standardPick(this, title, lines, at);
            // Covers Cancel and also an index out of range from a dialog that was set from
            // outside.
            if (chosen < 0 || chosen >= found.size())
                return;
            id = found[chosen].idx;
        }
        if (id != 0)
            AddDriver(db(), curBatt, id);
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    FillDriverTree(curBatt);
}

// Shows its errors itself and does not pass a kvl::Error on, so the callers go on to refill the
// grid. The wait cursor lasts until the function returns.
void TFormBatt::recalc(const QString& idBatt, bool reorderOnly) {
    WaitCursor wait;
    try {
        ResultsEngine engine(db(), dataB_.settings().dnxAtBottom);
        engine.RecalcHeat(idBatt, reorderOnly);
    } catch (const kvl::Error& e) {
        error(e.message());
    }
}

void TFormBatt::ACT_drvDeleteExecute() {
    if (!dataB_.HeatIsFree(curBatt, false))
        return;
    // A selected transponder row stands for its driver, so deleting from a child removes the whole
    // entry.
    QTreeWidgetItem* n = TRV_piloti->currentItem();
    if (n && n->parent())
        n = n->parent();
    const int id = n ? n->text(tcId).toInt() : 0;
    if (id == 0)
        return;
    //% "%1\nConfirm the cancellation of the driver?"
    if (!dialogs_.askYesNo(qtTrId("batt.IDS10").arg(n->data(tcName, Qt::UserRole).toString())))
        return;
    // Results are looked up before the deletion, because the second question and the recalculation
    // below depend on what was there. A driver without results needs only the first confirmation.
    try {
        const bool results = HasResults(db(), curBatt, id);
        //% "Attention!\nThere are race results that will be eliminated.\nContinue?"
        if (results && !dialogs_.askYesNo(qtTrId("batt.IDS14")))
            return;
        S_delPiloti.run(db(),
                        {{QStringLiteral("idBatt"), curBatt}, {QStringLiteral("idNome"), id}});
        // The remaining results are worked out again only if some were removed and the grid is on
        // screen; recalc must come before FillMergeGrid, or the grid would show the old standings.
        if (STG_ris->isVisible() && results) {
            recalc(curBatt, false);
            FillMergeGrid(curBatt);
        }
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    FillDriverTree(curBatt);
}

void TFormBatt::ACT_drvDelAllExecute() {
    if (!dataB_.HeatIsFree(curBatt, false))
        return;
    //% "Confirm the cancellation of all drivers?"
    if (!dialogs_.askYesNo(qtTrId("batt.IDS02")))
        return;
    try {
        // The id 0 stands for all drivers of the heat, both in this test and in the deletion
        // below.
        const bool results = HasResults(db(), curBatt, 0);
        if (results && !dialogs_.askYesNo(qtTrId("batt.IDS14")))
            return;
        S_delPiloti.run(db(), {{QStringLiteral("idBatt"), curBatt}, {QStringLiteral("idNome"), 0}});
        if (STG_ris->isVisible() && results) {
            recalc(curBatt, false);
            FillMergeGrid(curBatt);
        }
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    FillDriverTree(curBatt);
}

void TFormBatt::TRV_pilotiBeforeReorderNode(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
    if (!dataB_.HeatIsFree(curBatt, false) || !dragged || !target)
        return;
    // Either node may be a transponder row, for which the driver's node is used; only top-level
    // nodes carry an id.
    if (dragged->parent())
        dragged = dragged->parent();
    if (target->parent())
        target = target->parent();
    try {
        S_scambiaNomi.run(db(), {{QStringLiteral("PidBatt"), curBatt},
                                 {QStringLiteral("PidNomeDA"), dragged->text(tcId).toInt()},
                                 {QStringLiteral("PidNomeA"), target->text(tcId).toInt()}});
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    // The refill is posted and not called directly, because this runs inside the tree's drop
    // event: FillDriverTree would delete the dragged and target nodes while the drop is still
    // being handled. It is posted after an error too, so the tree matches the database.
    postRefresh(1);
}

void TFormBatt::ACT_riordinoExecute() {
    if (!dataB_.HeatIsFree(curBatt, false))
        return;
    //% "Confirm the reordering of positions based on time?"
    if (!dialogs_.askYesNo(qtTrId("batt.IDS07")))
        return;
    try {
        ReorderByResult(db(), curBatt);
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    FillDriverTree(curBatt);
}

// Reordering and deleting need a current node, while deleting all only needs at least one driver
// in the tree.
void TFormBatt::PopupMenu1Popup() {
    const bool base = !curBatt.isEmpty() && !curMerged && dataB_.HeatIsFree(curBatt, false);
    const bool focused = TRV_piloti->currentItem() != nullptr;
    ACT_riordino->setEnabled(base && focused);
    ACT_drvDelete->setEnabled(base && focused);
    ACT_drvDelAll->setEnabled(base && TRV_piloti->topLevelItemCount() > 0);
}

// Looks only at the heat chosen; whether it is free is checked in addDrivers when the action runs.
void TFormBatt::PopupMenu2Popup() {
    ACT_drvAddDBG->setEnabled(!curBatt.isEmpty() && !curMerged);
}

// Shows the competitor list in place of the results grid; neither is reloaded, so filters and sort
// order stay as they were.
void TFormBatt::PAN_pilotiCaptionClick() {
    STG_ris->hide();
    DBG_nomi->show();
    PAN_pilotiCaption->setText(kvl::ui::MiniHtmlToRichText(qtTrId("batt.IDS05")));
}

// --- the competitor list ---

void TFormBatt::ReloadNomi() {
    // Removes the rows but keeps the headers, which clear() would drop as well.
    Q_nomi->removeRows(0, Q_nomi->rowCount());
    try {
        // Q_nomi; its order is the one the list shows until a column is sorted.
        QSqlQuery q = kvl::Exec(
            db(), QStringLiteral("SELECT numGara, cognome, nome, classe, categ, "
                                 "CASE WHEN EXISTS (SELECT 1 FROM linkTransp t WHERE t.idNome = "
                                 "n.idx) THEN 'Y' ELSE 'N' END, idx, user1, user2, user3, user4, "
                                 "club, gruppo, team, IFNULL(flTeam, 0) FROM nomi n "
                                 "ORDER BY %1, idx")
                      .arg(nomiByFirstName_ ? QStringLiteral("nome, cognome")
                                            : QStringLiteral("cognome, nome")));
        QList<QList<QStandardItem*>> rows;
        while (q.next()) {
            QList<QStandardItem*> row;
            row << new QStandardItem(QString::number(rows.size() + 1));
            row << new QStandardItem(q.value(0).toString());
            // Surname and first name share one column, which makes up for the row number added in
            // front: from here on the query's field numbers equal the grid's column numbers.
            row << new QStandardItem(q.value(1).toString() + QLatin1Char(' ') +
                                     q.value(2).toString());
            // Fields 3 to 14 land in the columns with the same number, for example 5 in nmTransp,
            // 6 in nmIdx and 14 in nmFlTeam. A field added to the query must keep this match with
            // NomiColumn.
            for (int c = 3; c <= 14; ++c)
                row << new QStandardItem(q.value(c).toString());
            row[nmNum]->setForeground(plainLook() ? QColor(Qt::darkYellow) : QColor(Qt::yellow));
            row[nmTransp]->setCheckable(true);
            row[nmTransp]->setCheckState(
                q.value(5).toString() == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked);
            // Setting a check state is enough to draw the box; without this flag the user cannot
            // change it. The "Y" or "N" text stays in the cell and is what the filter compares.
            row[nmTransp]->setFlags(row[nmTransp]->flags() & ~Qt::ItemIsUserCheckable);
            if (q.value(14).toBool()) {
                QFont bold;
                bold.setBold(true);
                row[nmTeam]->setFont(bold);
                row[nmTeam]->setTextAlignment(Qt::AlignCenter);
            }
            rows << row;
        }
        // The model takes ownership of the items. It is filled only after the whole query has been
        // read, so an error on the way leaves the list empty.
        for (auto& r : rows)
            Q_nomi->appendRow(r);
    } catch (const kvl::Error& e) {
        error(e.message());
    }
}

// Takes the values from Q_nomi and not from the proxy, so the menu still offers the values of rows
// that a filter hides at the moment.
QStringList TFormBatt::NomiFilterValues(int column) const {
    return nomiFilterable(column) ? distinctTexts(*Q_nomi, column) : QStringList();
}

void TFormBatt::showNomiFilterMenu(int column, const QPoint& at) {
    askFilter(NomiFilterValues(column), at,
              [this, column](const QString& v) { SetNomiFilter(column, v); });
}

void TFormBatt::askFilter(const QStringList& values, const QPoint& at,
                          const std::function<void(const QString&)>& choose) {
    if (values.isEmpty())
        return;
    QMenu menu;
    menu.addAction(QStringLiteral("(All)"))->setData(QString());
    for (const QString& v : values)
        menu.addAction(v)->setData(v);
    // A menu closed without a choice gives no action and leaves the filter alone. "(All)" does
    // give an action, with an empty text as its data, which removes the column's filter.
    if (QAction* a = menu.exec(at))
        choose(a->data().toString());
}

void TFormBatt::SetNomiFilter(int column, const QString& value) {
    nomiFilter->SetFilter(column, value);
    // Counted after the filter has been applied, so the status panel shows the rows still visible.
    FilterDone(nomiFilter->rowCount());
}

void TFormBatt::FilterDone(int rowsLeft) {
    main_.SetStatusText(4, QStringLiteral("Match: %1").arg(rowsLeft), QString());
}

void TFormBatt::DBG_nomiEscape() {
    nomiFilter->ClearFilters();
    main_.SetStatusText(4, QString(), QString());
    // sortColumn is -1 while no header sort is active; then Esc only removes the filters and the
    // list is not read again.
    if (nomiFilter->sortColumn() >= 0) {
        // Undoing a sort leaves the list by first name, then surname.
        nomiFilter->sort(-1);
        DBG_nomi->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // Set before ReloadNomi, which builds its ORDER BY from it. Later reloads keep this order
        // for as long as it stays true.
        nomiByFirstName_ = true;
        ReloadNomi();
    }
}

// The search works on the competitor list, so the bar does not open while the results grid is
// shown. The old text is selected, and typing replaces it.
void TFormBatt::ACT_trovaExecute() {
    if (!DBG_nomi->isVisible())
        return;
    searchBar->show();
    EDI_find->setFocus();
    EDI_find->selectAll();
}

void TFormBatt::FindNext(bool forward) {
    const QString text = EDI_find->text();
    const Qt::CaseSensitivity cs =
        CHB_matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<int> matches;
    // Walks the proxy, so only rows that pass the filters count, in the order shown. Row numbers
    // and hidden columns are left out, and a row with several hits is listed once. An empty text
    // matches nothing.
    for (int r = 0; r < nomiFilter->rowCount(); ++r)
        for (int c = 1; c < NomiColumns; ++c)
            if (!DBG_nomi->isColumnHidden(c) && !text.isEmpty() &&
                nomiFilter->index(r, c).data().toString().contains(text, cs)) {
                matches << r;
                break;
            }
    if (matches.isEmpty()) {
        LAB_findResult->setText(QStringLiteral("(0 of 0)"));
        return;
    }
    // With matches in rows 3, 7 and 9 and the last hit in row 7, forward gives (1 + 1) % 3 = 2,
    // row 9, and then wraps to row 3. Backward adds size - 1 instead of subtracting 1, which keeps
    // the index from going negative: from row 3, (0 + 2) % 3 = 2, row 9.
    qsizetype at = matches.indexOf(findRow_);
    if (at < 0)
        at = forward ? 0 : matches.size() - 1;
    else
        at = (at + (forward ? 1 : matches.size() - 1)) % matches.size();
    findRow_ = matches[at];
    // selectRow replaces the selection, so it must come before the highlight loop, which adds the
    // other matches to it.
    DBG_nomi->selectRow(findRow_);
    if (CHB_highlight->isChecked())
        for (int r : matches)
            DBG_nomi->selectionModel()->select(
                nomiFilter->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    DBG_nomi->scrollTo(nomiFilter->index(findRow_, nmName));
    LAB_findResult->setText(QStringLiteral("(%1 of %2)").arg(at + 1).arg(matches.size()));
}

} // namespace kvlmanager
