/*
 * Builds the main window of the timing post, with a header, three pages and a status bar that show
 * what MainLogic holds. Signals from the logic, its decoders and its passings model call the
 * refresh methods, which copy texts and flags into the widgets. User actions go the other way, to
 * the logic or, for commands on passings, through runCommand, which also restores selection and
 * scroll. An event filter on the whole application serves the passings table's hints and zoom and
 * the quick number's keys. The first showEvent loads the layout and starts the clock; closeEvent
 * undoes this in an order that matters.
 */
#include "TFormMain.h"

#include "TFormGT.h"
#include "TFormImposta.h"
#include "TFormNGara.h"

#include "Posto/data/ImpostaLogic.h"

#include "Common/settings/Registry.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kvlposto {

namespace {

QLabel* headerValue(QWidget* parent, const char* colour) {
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold").arg(QLatin1String(colour)));
    return l;
}

QToolButton* actionButton(QWidget* parent, QAction* action) {
    auto* b = new QToolButton(parent);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(64, 40);
    return b;
}

} // namespace

TFormMain::TFormMain(MainLogic& logic, PostPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), logic_(logic), prompts_(prompts) {
    setWindowTitle(qtTrId("posto.caption"));
    setMinimumSize(900, 600);
    TDataB& dataB = logic_.dataB();

    // The order counts, as later helpers are built from earlier ones: imposta_ from impostaLogic_,
    // ngara_ from quick_, and commands_ from gt_.
    gt_ = std::make_unique<TFormGT>(dataB, this);
    impostaLogic_ =
        std::make_unique<ImpostaLogic>(dataB, prompts_, [this](int c) { logic_.PostCommand(c); });
    imposta_ = std::make_unique<TFormImposta>(*impostaLogic_, this);
    quick_ = std::make_unique<QuickNumber>(dataB, logic_.gara(), [this]() -> std::optional<qint64> {
        // The decoder is looked up at each call instead of being kept, so no stale pointer is
        // held. Without one the time is nullopt.
        kvl::decoders::TThSeriale* d = logic_.decoders().decoder(1);
        if (!d)
            return std::nullopt;
        return d->GetDecoderTime();
    });
    ngara_ = std::make_unique<TFormNGara>(*quick_, this);
    // A passing recorded by the quick window is taken into the table right away.
    connect(ngara_.get(), &TFormNGara::passingRecorded, this,
            [this] { logic_.passings().TakeNewRows(); });
    commands_ =
        std::make_unique<PassingCommands>(dataB, logic_.gara(), logic_.passings(), prompts_, *gt_);
    exchange_ = std::make_unique<PostExchange>(dataB, prompts_);

    //% "Green"
    ACT_bVerde = new QAction(qtTrId("posto.main.green"), this);
    //% "Activate the reception of the times valid for the race"
    ACT_bVerde->setToolTip(qtTrId("posto.main.hintGreen"));
    // Stays off until refreshActions copies the state from the logic.
    ACT_bVerde->setEnabled(false);
    connect(ACT_bVerde, &QAction::triggered, this, [this] {
        logic_.ACT_bVerdeExecute();
        refreshActions();
    });
    ACT_stop = new QAction(QStringLiteral("Stop"), this);
    //% "Stop the receiver and the timing"
    ACT_stop->setToolTip(qtTrId("posto.main.hintStop"));
    connect(ACT_stop, &QAction::triggered, this, [this] {
        logic_.ACT_stopExecute();
        refreshActions();
    });
    //% "Setup"
    ACT_setup = new QAction(qtTrId("posto.main.setup"), this);
    connect(ACT_setup, &QAction::triggered, this, [this] { ACT_setupExecute(); });
    auto* refresh = new QAction(this);
    refresh->setShortcut(Qt::Key_F5);
    // F5 also works while another window of the application is active. The action has no button,
    // so it must be added to the window for its shortcut to work.
    refresh->setShortcutContext(Qt::ApplicationShortcut);
    connect(refresh, &QAction::triggered, this, [this] {
        logic_.ACT_aggiornaExecute();
        if (logic_.page() == MainLogic::PAG_nomi)
            refreshNomi();
    });
    addAction(refresh);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(makeHeader());
    // The tabs must be added in the order of MainLogic::Page, because the tab index is cast to
    // that type and pageWanted sends an index back.
    PGC_tutti = new QTabWidget(central);
    //% "In progress"
    PGC_tutti->addTab(makeGaraPage(), qtTrId("posto.main.pageGara"));
    //% "Selection"
    PGC_tutti->addTab(makeSelezionePage(), qtTrId("posto.main.pageSelection"));
    //% "Drivers"
    PGC_tutti->addTab(makeNomiPage(), qtTrId("posto.main.pageDrivers"));
    v->addWidget(PGC_tutti, 1);
    setCentralWidget(central);
    // Connected after the tabs are added: the first addTab changes the current page, and the logic
    // should not be told of that.
    connect(PGC_tutti, &QTabWidget::currentChanged, this, [this](int page) {
        logic_.PGC_tuttiChange(MainLogic::Page(page));
        if (page == MainLogic::PAG_gara)
            DBG_giri->scrollToBottom();
    });

    const int widths[5] = {80, 100, 150, 50, 50};
    // Panel 0 shows the time of day and is written by the timer; panels 1 to 4 come from the
    // logic. Panel 2 takes the spare width.
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
    }

    // These three signals share one slot that copies the full set of labels, so it doesn't matter
    // which text has changed.
    connect(&logic_, &MainLogic::statusChanged, this, [this] { refreshLabels(); });
    connect(&logic_, &MainLogic::labelsChanged, this, [this] { refreshLabels(); });
    connect(&logic_.decoders(), &PostDecoders::panelChanged, this, [this] { refreshLabels(); });
    connect(&logic_, &MainLogic::heatsCopied, this, [this] { LoadHeatTree(); });
    connect(&logic_, &MainLogic::competitorsCopied, this, [this] { refreshNomi(); });
    connect(&logic_, &MainLogic::competitorsRefreshWanted, this, [this] { refreshNomi(); });
    connect(&logic_, &MainLogic::heatLoaded, this, [this] { refreshActions(); });
    connect(&logic_, &MainLogic::pageWanted, this,
            [this](int page) { PGC_tutti->setCurrentIndex(page); });
    // Keeps the newest passing in view, except while the list is frozen by the Block box, when the
    // user's scroll position is left alone.
    connect(&logic_.passings(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (!logic_.passings().frozen())
            DBG_giri->scrollToBottom();
    });

    TIM_gara.setInterval(1000);
    connect(&TIM_gara, &QTimer::timeout, this, [this] { TIM_garaTimer(); });
    // The window sees the keys before its controls (the quick race number).
    qApp->installEventFilter(this);
}

TFormMain::~TFormMain() {
    // The filter uses ngara_ and the table, so it must be gone before the members are destroyed;
    // events can still arrive while the window is torn down.
    qApp->removeEventFilter(this);
}

// Needs the three ACT_ actions to exist, since the buttons take text, hint and enabled state from
// them.
QWidget* TFormMain::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("postHeader"));
    header->setMinimumHeight(65);
    auto* h = new QHBoxLayout(header);
    auto* texts = new QGridLayout;
    const auto caption = [header](const QString& t) { return new QLabel(t, header); };
    //% "Event"
    texts->addWidget(caption(qtTrId("posto.lblEvent")), 0, 0);
    texts->addWidget(LAB_evento = headerValue(header, "lime"), 0, 1);
    //% "Heat"
    texts->addWidget(caption(qtTrId("posto.main.lblHeat")), 1, 0);
    texts->addWidget(LAB_batt = headerValue(header, "lime"), 1, 1);
    texts->addWidget(caption(qtTrId("posto.lblStation")), 0, 2);
    texts->addWidget(LAB_postazione = headerValue(header, "yellow"), 0, 3);
    texts->addWidget(caption(qtTrId("posto.lblSector")), 1, 2);
    texts->addWidget(LAB_settore = headerValue(header, "yellow"), 1, 3);
    texts->setColumnStretch(1, 1);
    h->addLayout(texts, 1);
    //% " Elapsed"
    auto* clock = new QGroupBox(qtTrId("posto.main.elapsed"), header);
    auto* cl = new QVBoxLayout(clock);
    LAB_trascorso = new QLabel(QStringLiteral("00:00:00"), clock);
    QFont f = LAB_trascorso->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    LAB_trascorso->setFont(f);
    // The clock is grey until refreshActions finds it enabled in the logic.
    LAB_trascorso->setEnabled(false);
    cl->addWidget(LAB_trascorso);
    h->addWidget(clock);
    h->addWidget(actionButton(header, ACT_bVerde));
    h->addWidget(actionButton(header, ACT_stop));
    h->addWidget(actionButton(header, ACT_setup));

    // The decoder panel: the selected decoder's noise, inputs and last transponder.
    auto* panel = new QGroupBox(QStringLiteral("Rx"), header);
    auto* pl = new QGridLayout(panel);
    auto* up = new QToolButton(panel);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(panel);
    down->setArrowType(Qt::DownArrow);
    // The arrows don't touch the labels themselves; the texts follow when panelChanged leads to
    // refreshLabels.
    connect(up, &QToolButton::clicked, this, [this] { logic_.decoders().SPB_decoderUpClick(); });
    connect(down, &QToolButton::clicked, this,
            [this] { logic_.decoders().SPB_decoderDownClick(); });
    LAB_decoder = new QLabel(panel);
    LAB_noise = new QLabel(panel);
    LAB_input = new QLabel(panel);
    LAB_transp = new QLabel(panel);
    pl->addWidget(up, 0, 0);
    pl->addWidget(down, 1, 0);
    pl->addWidget(LAB_decoder, 0, 1, 2, 1);
    pl->addWidget(new QLabel(QStringLiteral("Noise:"), panel), 0, 2);
    pl->addWidget(LAB_noise, 0, 3);
    pl->addWidget(new QLabel(QStringLiteral("I/T:"), panel), 1, 2);
    pl->addWidget(LAB_input, 1, 3);
    pl->addWidget(new QLabel(QStringLiteral("Last:"), panel), 0, 4);
    pl->addWidget(LAB_transp, 0, 5);
    h->addWidget(panel);
    return header;
}

QWidget* TFormMain::makeGaraPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* boxes = new QHBoxLayout;
    //% "Block"
    CHB_blocca = new QCheckBox(qtTrId("posto.main.block"), page);
    //% "Hide invalids"
    CHB_noInvalid = new QCheckBox(qtTrId("posto.main.hideInvalid"), page);
    boxes->addWidget(CHB_blocca);
    boxes->addWidget(CHB_noInvalid);
    boxes->addStretch(1);
    v->addLayout(boxes);
    DBG_giri = new QTableView(page);
    DBG_giri->setModel(&logic_.passings());
    DBG_giri->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_giri->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBG_giri->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_giri->verticalHeader()->hide();
    DBG_giri->horizontalHeader()->setSectionsMovable(true);
    DBG_giri->horizontalHeader()->setStretchLastSection(true);
    // Tells the delegate under which model roles to find the colours and font style, so the look
    // of a cell is decided by PassingsModel.
    kvl::ui::MiniHtmlDelegate::Roles roles;
    roles.textColor = PassingsModel::TextColorRole;
    roles.background = PassingsModel::BackgroundRole;
    roles.fontStyle = PassingsModel::FontStyleRole;
    DBG_giri->setItemDelegate(new kvl::ui::MiniHtmlDelegate(roles, false, DBG_giri));
    DBG_giri->setColumnWidth(PassingsModel::ColIdNome, 200);
    DBG_giri->setColumnWidth(PassingsModel::ColTransp, 70);
    DBG_giri->setColumnWidth(PassingsModel::ColUsRx, 100);
    DBG_giri->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hover and wheel events are delivered to the viewport and not to the table, so eventFilter
    // compares its target with the viewport.
    DBG_giri->viewport()->installEventFilter(this);
    v->addWidget(DBG_giri, 1);
    connect(DBG_giri, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1Popup(p); });
    // Runs the same command as the first entry of the context menu.
    connect(DBG_giri, &QAbstractItemView::doubleClicked, this, [this] {
        runCommand([this] { return commands_->ACT_assDissFCExecute(selectedRows()); });
    });
    connect(CHB_noInvalid, &QCheckBox::toggled, this,
            [this](bool on) { logic_.SetPassingsFilter(on); });
    // Freezing acts on the model; the rowsInserted handler asks the same flag before it scrolls.
    connect(CHB_blocca, &QCheckBox::toggled, this,
            [this](bool on) { logic_.passings().SetFrozen(on); });
    return page;
}

QWidget* TFormMain::makeSelezionePage() {
    TRV_batt = new QTreeWidget(this);
    TRV_batt->setColumnCount(6);
    //% "Hours"
    TRV_batt->setHeaderLabels({qtTrId("posto.main.colHours"),
                               //% "End time"
                               qtTrId("posto.main.colEnd"),
                               //% "Sector"
                               qtTrId("posto.lblSector"),
                               //% "Drivers"
                               qtTrId("posto.main.colDrivers"),
                               //% "Description"
                               qtTrId("posto.main.colDescription"), QStringLiteral("id")});
    // The hidden column holds the heat's id, which loadNode reads back when the row is loaded.
    TRV_batt->setColumnHidden(5, true);
    TRV_batt->setColumnWidth(0, 200);
    TRV_batt->setColumnWidth(1, 100);
    TRV_batt->setColumnWidth(2, 100);
    TRV_batt->setColumnWidth(3, 80);
    TRV_batt->setRootIsDecorated(false);
    TRV_batt->setItemDelegate(new kvl::ui::MiniHtmlDelegate(-1, TRV_batt));
    TRV_batt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TRV_batt, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { loadNode(item); });
    connect(TRV_batt, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        //% "Load"
        QAction* load = menu.addAction(qtTrId("posto.main.load"));
        load->setEnabled(TRV_batt->currentItem() != nullptr);
        // exec returns null when the menu is dismissed, so nothing is loaded then. The entry acts
        // on the current row and is off when there is none.
        if (menu.exec(TRV_batt->viewport()->mapToGlobal(p)) == load)
            loadNode(TRV_batt->currentItem());
    });
    return TRV_batt;
}

QWidget* TFormMain::makeNomiPage() {
    DBG_nomi = new QTableView(this);
    nomi_ = new QSqlQueryModel(this);
    DBG_nomi->setModel(nomi_);
    DBG_nomi->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_nomi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_nomi->verticalHeader()->hide();
    DBG_nomi->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBG_nomi, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        //% "Refresh"
        menu.addAction(qtTrId("posto.main.refresh"), this,
                       [this] { logic_.ACT_nomiRefhExecute(); });
        menu.exec(DBG_nomi->viewport()->mapToGlobal(p));
    });
    return DBG_nomi;
}

// Runs the drivers' query again and selects the same driver as before. The driver is found by idx
// in hidden column 8, because row numbers shift: if the one with idx 7 was in row 3 and another is
// added ahead, the loop finds 7 in row 4 and selects that.
void TFormMain::refreshNomi() {
    const QModelIndex current = DBG_nomi->currentIndex();
    const QVariant idx = current.isValid() ? nomi_->index(current.row(), 8).data() : QVariant();
    try {
        nomi_->setQuery(QStringLiteral("SELECT numGara, cognome, nome, nick, naz, classe, categ, "
                                       "licenza, idx FROM nomi ORDER BY idx"),
                        logic_.dataB().database());
    } catch (const kvl::Error&) {
        // database() throws before setQuery runs, so the table keeps its former rows.
        return;
    }
    const QStringList titles = {//% "Race no"
                                qtTrId("posto.gt.lblRaceNo"),
                                //% "Last name"
                                qtTrId("posto.main.colLastName"), qtTrId("posto.main.colName"),
                                QStringLiteral("Nick"),
                                //% "Nat"
                                qtTrId("posto.main.colNat"),
                                //% "Class"
                                qtTrId("posto.main.colClass"),
                                //% "Category"
                                qtTrId("posto.main.colCategory"),
                                //% "License"
                                qtTrId("posto.main.colLicense")};
    // The eight titles fit the first eight columns of the SELECT, in the same order. They come
    // after the query because the model accepts titles just for columns it has.
    for (int i = 0; i < titles.size(); ++i)
        nomi_->setHeaderData(i, Qt::Horizontal, titles[i]);
    DBG_nomi->setColumnHidden(8, true);
    DBG_nomi->setColumnWidth(4, 60);
    // Without a former current row idx is invalid and the loop doesn't start. If the driver is
    // gone, nothing is selected.
    for (int r = 0; idx.isValid() && r < nomi_->rowCount(); ++r)
        if (nomi_->index(r, 8).data() == idx) {
            DBG_nomi->selectRow(r);
            break;
        }
}

void TFormMain::LoadHeatTree() {
    // Painting is held back while the rows are replaced, so the half-filled tree isn't drawn.
    TRV_batt->setUpdatesEnabled(false);
    TRV_batt->clear();
    for (const HeatNode& n : logic_.LoadHeatTree()) {
        // The texts must keep this order: the header titles follow it, and loadNode rebuilds the
        // node from the same column numbers.
        auto* item = new QTreeWidgetItem(
            TRV_batt, QStringList{n.orario, n.oraFine, n.settore, n.piloti, n.descriz, n.id});
        for (int c = 1; c <= 3; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
    }
    TRV_batt->expandAll();
    TRV_batt->setUpdatesEnabled(true);
}

void TFormMain::loadNode(QTreeWidgetItem* item) {
    // Accepts top-level rows, the kind LoadHeatTree makes, and ignores null and nested items.
    if (!item || item->parent())
        return;
    // The fields are filled by position, so a change in the order of HeatNode's members must be
    // matched here.
    const HeatNode node{item->text(0), item->text(1), item->text(2),
                        item->text(3), item->text(4), item->text(5)};
    logic_.LoadHeatNode(node);
    refreshActions();
}

void TFormMain::refreshLabels() {
    LAB_evento->setText(logic_.LAB_evento);
    LAB_batt->setText(logic_.LAB_batt);
    LAB_postazione->setText(logic_.LAB_postazione);
    LAB_settore->setText(logic_.LAB_settore);
    const PostDecoders::Panel& p = logic_.decoders().panel();
    LAB_decoder->setText(p.decoder);
    LAB_decoder->setToolTip(p.decoderHint);
    LAB_noise->setText(p.noise);
    // The empty style sheet for other levels takes away a red or orange left from before.
    LAB_noise->setStyleSheet(
        p.noiseColour == PostDecoders::NoiseColour::Red      ? QStringLiteral("background: #FF0000")
        : p.noiseColour == PostDecoders::NoiseColour::Orange ? QStringLiteral("background: #FF8040")
                                                             : QString());
    LAB_input->setText(p.input);
    LAB_transp->setText(p.transp);
    // Starts at 1 because panel 0 belongs to the clock in TIM_garaTimer.
    for (int i = 1; i <= 4; ++i)
        panels_[i]->setText(logic_.statusPanel(i));
}

// Must be called after steps that can change what the logic allows; the buttons don't follow it by
// themselves. The heat's name is copied as well, so it is up to date together with the buttons.
void TFormMain::refreshActions() {
    ACT_bVerde->setEnabled(logic_.bVerdeEnabled());
    LAB_trascorso->setEnabled(logic_.clockEnabled());
    LAB_batt->setText(logic_.LAB_batt);
}

void TFormMain::TIM_garaTimer() {
    // Stopped during the work and started afresh after it, so a slow tick can't be followed by
    // another at once. If the work takes 200 ms, the ticks come about 1200 ms apart.
    TIM_gara.stop();
    LAB_trascorso->setText(logic_.TIM_garaTimer());
    panels_[0]->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    TIM_gara.start();
}

QList<int> TFormMain::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : DBG_giri->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model promises no order, so the commands are given the rows from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TFormMain::currentRow() const {
    return DBG_giri->currentIndex().isValid() ? DBG_giri->currentIndex().row() : -1;
}

// Runs a command on the passings and, if it asks for a refresh, reloads the model and finds the
// place again. The row to select comes from keepIdx when the command gives one, otherwise from the
// old row number. Scroll and row are read first because the command and the reload can change
// both.
void TFormMain::runCommand(const std::function<CommandResult()>& command, bool keepPosition) {
    const int scroll = DBG_giri->verticalScrollBar()->value();
    const int row = currentRow();
    const CommandResult r = command();
    if (!r.refresh)
        return;
    logic_.passings().Refresh();
    int to = r.keepIdx.isEmpty() ? row : logic_.passings().rowOf(r.keepIdx);
    // Keeps the row inside a shorter list: with row 9 current and 9 rows left, row 8 is selected.
    // An empty list gives -1, and nothing is selected.
    if (to >= logic_.passings().rowCount())
        to = logic_.passings().rowCount() - 1;
    if (to >= 0)
        DBG_giri->selectRow(to);
    // Must come last, since selecting a row can scroll the table. Edit note passes false and so
    // leaves the view where the selection put it.
    if (keepPosition)
        DBG_giri->verticalScrollBar()->setValue(scroll);
}

// Builds the context menu anew each time. MenuEnabling decides from the heat and the selected rows
// which entries are on, while the commands read the selection again when they run.
void TFormMain::PopupMenu1Popup(const QPoint& pos) {
    const PassingMenu m =
        logic_.passings().MenuEnabling(!logic_.gara().gara.heatId.isEmpty(), selectedRows());
    QMenu menu(this);
    const auto add = [&](const QString& text, bool enabled,
                         const std::function<CommandResult()>& cmd, bool keep = true) {
        QAction* a = menu.addAction(text);
        a->setEnabled(enabled);
        // cmd and keep are captured by value: they are parameters of add, which has returned by
        // the time the entry is chosen.
        connect(a, &QAction::triggered, this, [this, cmd, keep] { runCommand(cmd, keep); });
    };
    //% "Associate / Disassociate"
    add(qtTrId("posto.main.assDiss"), m.assDissFC,
        [this] { return commands_->ACT_assDissFCExecute(selectedRows()); });
    //% "Assign transp."
    add(qtTrId("posto.main.assign"), m.assegna,
        [this] { return commands_->ACT_assegnaDBGExecute(selectedRows()); });
    //% "Insert passing"
    add(qtTrId("posto.main.insert"), m.addLap,
        [this] { return commands_->ACT_addLapExecute(selectedRows()); });
    menu.addSeparator();
    //% "Invalidate / Reset"
    add(qtTrId("posto.main.invalidate"), m.inValid,
        [this] { return commands_->ACT_inValidExecute(selectedRows()); });
    //% "Dissociate transp."
    add(qtTrId("posto.main.dissociate"), m.sgancia,
        [this] { return commands_->ACT_sganciaExecute(selectedRows()); });
    //% "Delete"
    add(qtTrId("posto.main.delete"), m.delMan,
        [this] { return commands_->ACT_delManExecute(selectedRows()); });
    menu.addSeparator();
    //% "Edit passing"
    add(qtTrId("posto.main.editPassing"), m.modPasso,
        [this] { return commands_->ACT_modPassoExecute(selectedRows()); });
    //% "Edit note"
    add(
        qtTrId("posto.main.IDS06"), m.nota,
        [this] { return commands_->ACT_notaExecute(currentRow()); }, false);
    menu.addSeparator();
    //% "Export steps"
    QAction* exp = menu.addAction(qtTrId("posto.main.export"));
    //% "Export steps per server"
    exp->setToolTip(qtTrId("posto.main.hintExport"));
    connect(exp, &QAction::triggered, this, [this] { exchange_->ACT_esportaExecute(); });
    //% "Import data"
    QAction* imp = menu.addAction(qtTrId("posto.main.import"));
    connect(imp, &QAction::triggered, this, [this] {
        // The competitors are reloaded before the table is refreshed, so that the refreshed rows
        // can use the new ones.
        if (exchange_->ACT_importaExecute())
            logic_.passings().ReloadCompetitors();
        // An empty command that just asks for a refresh, so the import gets the same handling of
        // row and scroll as the others. It runs whatever the import returned.
        runCommand([] { return CommandResult{true, {}}; });
    });
    menu.addSeparator();
    QAction* quick = menu.addAction(QStringLiteral("Numero gara rapido"));
    quick->setCheckable(true);
    quick->setChecked(ngara_->isVisible());
    // Connected after setChecked, so showing the present state in the menu doesn't toggle the
    // window.
    connect(quick, &QAction::toggled, this, [this](bool on) { ngara_->setVisible(on); });
    menu.exec(DBG_giri->viewport()->mapToGlobal(pos));
}

// Sees the events of the whole application, so each branch first narrows down the target. Events
// of the passings viewport end in the first block; key presses can go to the quick window; the
// rest goes to the base class. Returning true stops the event, false lets it reach its target.
// DBG_giri and ngara_ are used without a null check, so both must exist before the filter is
// installed.
bool TFormMain::eventFilter(QObject* o, QEvent* e) {
    if (o == DBG_giri->viewport()) {
        if (e->type() == QEvent::ToolTip) {
            auto* h = static_cast<QHelpEvent*>(e);
            // The event belongs to the viewport, so its position is already in the coordinates
            // that indexAt expects.
            const QModelIndex i = DBG_giri->indexAt(h->pos());
            const QString hint =
                i.isValid() ? logic_.passings().CellHint(i.row(), i.column(), selectedRows())
                            : QString();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(h->globalPos(), hint, DBG_giri);
            // Also true for an empty hint, so the view's own tooltip handling doesn't run after
            // this.
            return true;
        }
        if (e->type() == QEvent::Wheel) {
            auto* w = static_cast<QWheelEvent*>(e);
            const bool alt = w->modifiers() & Qt::AltModifier;
            // Without Alt the wheel is left to the table, which scrolls as usual.
            if (!alt)
                return false;
            // With Alt held some platforms turn the wheel sideways.
            const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
            QFont f = DBG_giri->font();
            f.setPointSize(PassingsModel::Zoom(f.pointSize(), delta, true));
            DBG_giri->setFont(f);
            // The header gets the same font as the cells, here and in loadLayout, so the two stay
            // alike.
            DBG_giri->horizontalHeader()->setFont(f);
            return true;
        }
        return false;
    }
    // FormKeyPress / FormKeyDown: with the quick window open, the passings' page sends it the
    // digits, Enter, "." and Delete typed anywhere in this window.
    if (e->type() == QEvent::KeyPress && ngara_->isVisible() &&
        logic_.page() == MainLogic::PAG_gara) {
        auto* w = qobject_cast<QWidget*>(o);
        // Takes keys meant for controls inside this window. Dialogs are windows of their own, so
        // digits typed there stay there.
        if (w && w->window() == this && w->isWindow() == false) {
            const auto* k = static_cast<QKeyEvent*>(e);
            // RouteKey takes one character, so Delete is sent as 0x7F and both Enter keys as a
            // carriage return. Its answer becomes the filter's: true uses the key up, false leaves
            // it to the control with the focus.
            if (k->key() == Qt::Key_Delete)
                return ngara_->RouteKey(QChar(0x7F));
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                return ngara_->RouteKey(QLatin1Char('\r'));
            const QString t = k->text();
            // Keys that give no text or another character fall through and work as usual.
            if (t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('.')))
                return ngara_->RouteKey(t[0]);
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void TFormMain::ACT_setupExecute() {
    if (imposta_->Execute()) {
        // The tree is reloaded here just when its page is in front.
        if (logic_.page() == MainLogic::PAG_selezione)
            LoadHeatTree();
        refreshNomi();
        logic_.AfterSetup();
        refreshLabels();
    }
    // Done after Ok and after a closed dialog alike, so no wait cursor is left on when setup ends.
    prompts_.busy(false);
}

void TFormMain::loadLayout() {
    const kvl::Registry reg(TDataB::Key());
    // The main window's geometry is kept under FORM_nomi. saveLayout writes the same three names,
    // so both methods must change together.
    const QByteArray geometry = reg.readBinary(QStringLiteral("FORM_nomi"));
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // The header state includes the order and widths of the columns, which the user can move.
    const QByteArray columns = reg.readBinary(QStringLiteral("DBG_giri"));
    if (!columns.isEmpty())
        DBG_giri->horizontalHeader()->restoreState(columns);
    const int size = reg.readInteger(QStringLiteral("DBG_giri.Font.Size"), 0);
    // A missing size reads as 0. A size outside the limits is ignored and the font stays as it is.
    if (size >= PassingsModel::kMinFont && size <= PassingsModel::kMaxFont) {
        QFont f = DBG_giri->font();
        f.setPointSize(size);
        DBG_giri->setFont(f);
        DBG_giri->horizontalHeader()->setFont(f);
    }
}

void TFormMain::saveLayout() {
    kvl::Registry reg(TDataB::Key());
    reg.writeBinary(QStringLiteral("FORM_nomi"), saveGeometry());
    reg.writeBinary(QStringLiteral("DBG_giri"), DBG_giri->horizontalHeader()->saveState());
    reg.writeInteger(QStringLiteral("DBG_giri.Font.Size"), DBG_giri->font().pointSize());
}

void TFormMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Qt sends this event again whenever the window is shown after being hidden, but the start-up
    // below must run once.
    if (shown_)
        return;
    shown_ = true;
    loadLayout();
    // Comes before the refresh calls, which copy what the logic holds by then.
    logic_.FormShow();
    PGC_tutti->setCurrentIndex(MainLogic::PAG_gara);
    //% "Ver: %1  Build: %2"
    ACT_setup->setToolTip(
        qtTrId("posto.main.version").arg(logic_.dataB().versionText, logic_.dataB().buildText));
    refreshNomi();
    refreshLabels();
    refreshActions();
    // Started last, so the first tick finds the logic and the labels set up.
    TIM_gara.start();
}

void TFormMain::closeEvent(QCloseEvent* e) {
    // A refusal leaves everything running: the layout isn't saved and the timer goes on.
    if (!logic_.FormCloseQuery()) {
        e->ignore();
        return;
    }
    saveLayout();
    // The timer and the quick window are stopped before FormClose, so neither goes on working with
    // the logic after it has closed.
    TIM_gara.stop();
    ngara_->close();
    logic_.FormClose();
    e->accept();
}

} // namespace kvlposto
