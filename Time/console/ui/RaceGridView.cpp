/*
 * Sets up the race table, its three menus and the header, and keeps them in step with the model.
 * Sorting goes through headerClicked to the model, whose sort column and order are the reference
 * for the header's arrow. A right click first makes its row current in mousePressEvent;
 * contextMenuEvent then picks a menu, and POP_garaPopup sets the items from that current row.
 * Saved column layouts pass through ColumnStates and RestoreColumnStates, which puts the fixed
 * rules back after each restore.
 */
#include "RaceGridView.h"

#include "RaceGridDelegate.h"

#include "Common/ui/MiniHtml.h"
#include "Common/util/Translation.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace kvltime {

namespace {

using G = RaceGridModel;

constexpr int kRowHeight = 22;
constexpr int kInfoWidth = 60;

// Column widths at creation (the others keep the default of 64).
const std::pair<int, int> kWidths[] = {
    {G::colN, 50},     {G::colPos, 38},     {G::colNum, 39},   {G::colNome, 150},
    {G::colTeam, 44},  {G::colTPilota, 62}, {G::colGiri, 60},  {G::colTempo, 100},
    {G::colInfo, 60},  {G::colLast, 80},    {G::colBest, 80},  {G::colClasse, 49},
    {G::colCateg, 52}, {G::colUser1, 46},   {G::colUser2, 46}, {G::colMedia, 80},
    {G::colInt1, 43},  {G::colInt2, 43},    {G::colInt3, 43},  {G::colInt4, 43},
    {G::colSp1, 40},   {G::colSp2, 40},     {G::colTopSp, 57}, {G::colHits, 80},
    {G::colGap, 77},   {G::colPit, 86},     {G::colState, 12}, {G::colId, 12},
    {G::colSlot, 12}};

QAction* MakeAction(QObject* parent, const char* name) {
    auto* a = new QAction(parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

RaceGridView::RaceGridView(RaceGridModel& model, QAction* squalifica, QAction* ghost,
                           QAction* cambioPilota, QWidget* parent)
    : QTableView(parent), model_(model) {
    setObjectName(QStringLiteral("STG_gara"));
    setModel(&model_);
    setItemDelegate(new RaceGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    // Qt's own sorting is not switched on for this view, so the arrow is only a display and has to
    // be set from the model.
    h->setSortIndicator(model_.sortColumn(), model_.sortOrder());
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    h->setHighlightSections(false);
    for (const auto& [column, width] : kWidths)
        setColumnWidth(column, width);
    h->setSectionResizeMode(G::colInfo, QHeaderView::Fixed);
    for (int c : {G::colState, G::colId, G::colSlot})
        setColumnHidden(c, true);
    connect(h, &QHeaderView::sectionClicked, this, &RaceGridView::headerClicked);
    // The signal goes out before exec, which blocks until the menu closes, so directly connected
    // receivers have finished with the columns by then.
    connect(h, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        emit columnSetsRequested();
        POP_colonne->exec(horizontalHeader()->mapToGlobal(at));
    });

    ACT_assegnaSTG = MakeAction(this, "ACT_assegnaSTG");
    ACT_corrTotali = MakeAction(this, "ACT_corrTotali");
    ACT_delTransp = MakeAction(this, "ACT_delTransp");
    ACT_doppi = MakeAction(this, "ACT_doppi");
    ACT_pitManI = MakeAction(this, "ACT_pitManI");
    ACT_pitManO = MakeAction(this, "ACT_pitManO");
    // These three come from the caller and may be null, so they are tested before use; the actions
    // made above always exist.
    ACT_squalifica = squalifica;
    ACT_ghost = ghost;
    ACT_cambioPilota = cambioPilota;
    // An action that is not checkable ignores setChecked, and POP_garaPopup relies on it to show
    // the ticks.
    for (QAction* a : {ACT_squalifica, ACT_ghost})
        if (a)
            a->setCheckable(true);

    POP_gara = new QMenu(this);
    POP_gara->setObjectName(QStringLiteral("POP_gara"));
    for (QAction* a : {ACT_assegnaSTG, ACT_corrTotali, ACT_delTransp, ACT_squalifica, ACT_ghost,
                       ACT_cambioPilota, ACT_doppi})
        if (a)
            POP_gara->addAction(a);
    POP_pit = new QMenu(this);
    POP_pit->setObjectName(QStringLiteral("POP_pit"));
    POP_pit->addAction(ACT_pitManI);
    POP_pit->addAction(ACT_pitManO);
    ACT_colonne = MakeAction(this, "ACT_colonne");
    POP_colonne = new QMenu(this);
    POP_colonne->setObjectName(QStringLiteral("POP_colonne"));
    POP_colonne->addAction(ACT_colonne);
    // Runs last because it sets a text on each action made above.
    retranslate();
}

void RaceGridView::retranslate() {
    //% "Assign driver"
    ACT_assegnaSTG->setText(qtTrId("views.ACT_assegnaSTG"));
    //% "Laps / time correction"
    ACT_corrTotali->setText(qtTrId("views.ACT_corrTotali"));
    //% "Delete driver"
    ACT_delTransp->setText(qtTrId("views.ACT_delTransp"));
    //% "See alarm"
    ACT_doppi->setText(qtTrId("views.ACT_doppi"));
    //% "Force Entry Pit"
    ACT_pitManI->setText(qtTrId("views.ACT_pitManI"));
    //% "Force Exit Pit"
    ACT_pitManO->setText(qtTrId("views.ACT_pitManO"));
    //% "Visible columns"
    ACT_colonne->setText(qtTrId("views.ACT_colonne"));
    kvl::ui::FitHeaderCaptions(horizontalHeader());
}

void RaceGridView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QTableView::changeEvent(event);
}

void RaceGridView::headerClicked(int column) {
    // The header moves its arrow by itself on a click, so for a column that cannot be sorted the
    // arrow is put back to where the model stands.
    if (!RaceGridModel::CanSort(column)) {
        horizontalHeader()->setSortIndicator(model_.sortColumn(), model_.sortOrder());
        return;
    }
    // A first click on a column sorts ascending, a second one descending and a third ascending
    // again. Clicking another column starts over with ascending.
    const Qt::SortOrder order =
        column == model_.sortColumn() && model_.sortOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    model_.sort(column, order);
    horizontalHeader()->setSortIndicator(column, order);
}

QString RaceGridView::ColumnStates() const {
    // The header state is binary; base64 makes it plain text that can be stored as a string and
    // decoded by RestoreColumnStates.
    return QString::fromLatin1(horizontalHeader()->saveState().toBase64());
}

void RaceGridView::RestoreColumnStates(const QString& states) {
    if (!states.isEmpty())
        horizontalHeader()->restoreState(QByteArray::fromBase64(states.toLatin1()));
    // A restored state brings its own resize modes, widths, hidden flags and sort arrow, so the
    // fixed column, the internal columns and the arrow are set again afterwards. This also runs
    // when the text is empty.
    horizontalHeader()->setSectionResizeMode(G::colInfo, QHeaderView::Fixed);
    setColumnWidth(G::colInfo, kInfoWidth);
    for (int c : {G::colState, G::colId, G::colSlot})
        setColumnHidden(c, true);
    horizontalHeader()->setSortIndicator(model_.sortColumn(), model_.sortOrder());
}

void RaceGridView::ApplyColumnSet(const ColumnSet& set) {
    // Showing comes before hiding, so a column in both lists ends up hidden. Columns in neither
    // list keep their state.
    for (int c : set.raceShow)
        setColumnHidden(c, false);
    for (int c : set.raceHide)
        setColumnHidden(c, true);
}

int RaceGridView::selectedSlot() const {
    const QModelIndex current = currentIndex();
    // The row is translated by the model because row order changes with sorting while callers need
    // the slot.
    return current.isValid() ? model_.slotOfRow(current.row()) : -1;
}

void RaceGridView::POP_garaPopup() {
    const QModelIndex current = currentIndex();
    // Without a current row the model is asked with -1 and still supplies the state for all items.
    const RaceGridModel::PopupState s =
        model_.POP_garaPopup(current.isValid() ? current.row() : -1);
    ACT_assegnaSTG->setEnabled(s.assign);
    ACT_corrTotali->setEnabled(s.correction);
    ACT_delTransp->setEnabled(s.remove);
    ACT_doppi->setEnabled(s.alarm);
    // Only the tick of the two shared actions is set here; whether they are enabled is left
    // untouched.
    if (ACT_squalifica)
        ACT_squalifica->setChecked(s.dsqChecked);
    if (ACT_ghost)
        ACT_ghost->setChecked(s.hiddenChecked);
}

void RaceGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A right click selects the row under the mouse; the menu follows.
    const QModelIndex at = indexAt(event->position().toPoint());
    // The base handler is skipped for the right button, so the row is selected here. The clicked
    // cell also becomes current, because POP_garaPopup and selectedSlot read the current index. A
    // click below the rows keeps the old selection.
    if (at.isValid()) {
        selectRow(at.row());
        setCurrentIndex(at);
    }
    event->accept();
}

void RaceGridView::contextMenuEvent(QContextMenuEvent* event) {
    // indexAt expects viewport coordinates, so the global position is converted first. Outside the
    // cells no menu opens.
    const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!at.isValid())
        return;
    // In a race that is not a team race the pit column falls through to the general menu.
    if (at.column() == RaceGridModel::colPit && model_.teamRace()) {
        ACT_pitManI->setEnabled(true);
        ACT_pitManO->setEnabled(true);
        POP_pit->exec(event->globalPos());
        return;
    }
    // Must come before exec so that the menu opens with the right items enabled and ticked.
    POP_garaPopup();
    POP_gara->exec(event->globalPos());
}

} // namespace kvltime
