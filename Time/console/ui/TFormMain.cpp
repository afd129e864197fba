/*
 * Builds the console's main window and links it to ConsoleCore, for which it serves as both the
 * views and the prompts. The core's signals lead to slots that read its current state and redraw
 * labels, actions and status panels; the operator's commands go back through core_.Execute or as
 * messages to the core's port. Changing the tab loads or refreshes most pages. The live grid and
 * the laps panel share their column sets, which are computed from the setup and the race. The
 * parts are built in a fixed order, since later ones use the widgets and actions of earlier ones.
 */
#include "TFormMain.h"

#include "Common/ui/DropDownList.h"
#include "EditMenus.h"
#include "LapsPanel.h"
#include "Loop2Banner.h"
#include "PagVero.h"
#include "PanDecoder.h"
#include "PassingsPage.h"
#include "PitSpeedPage.h"
#include "QueryDialog.h"
#include "RaceGridView.h"
#include "RacePageControls.h"
#include "RaceSplitter.h"
#include "TFormSetup.h"

#include "Time/console/views/LapsModel.h"
#include "Time/console/views/PassingsModel.h"
#include "Time/console/views/PitSpeedModel.h"
#include "Time/console/views/RaceGridModel.h"

#include "Time/console/SecondLoopConsole.h"
#include "Time/engine/TDataB.h"
#include "Time/link/RaceCommand.h"

#include "Common/settings/Registry.h"
#include "Common/ui/CarbonStyle.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/TickCount.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace kvltime {

namespace {

QString PanelLineColor(PanelLine line) {
    switch (line) {
    case PanelLine::Running:
        return QStringLiteral("#00ff00");
    case PanelLine::Paused:
        return QStringLiteral("#ffff00");
    case PanelLine::Blanking:
        return QStringLiteral("#ff0000");
    default:
        return QStringLiteral("#000000");
    }
}

QMessageBox::Icon BoxIcon(ConsolePrompts::Icon icon) {
    switch (icon) {
    case ConsolePrompts::Icon::Warning:
        return QMessageBox::Warning;
    case ConsolePrompts::Icon::Error:
        return QMessageBox::Critical;
    case ConsolePrompts::Icon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

} // namespace

// The toolbar needs the actions, buildViews needs the splitter of the race page, and the two
// helpers receive the finished form. retranslate uses both helpers, so it comes after them.
TFormMain::TFormMain(ConsoleCore& core, QWidget* parent) : QMainWindow(parent), core_(core) {
    setObjectName(QStringLiteral("FormMain"));
    resize(1280, 800);
    core_.SetViews(this);
    core_.SetPrompts(this);

    PGC_tutti = new QTabWidget(this);
    PGC_tutti->setObjectName(QStringLiteral("PGC_tutti"));
    // Tabs are added in the order of the Page values, so a tab's index and its Page are the same
    // number. ShowPage, currentPage and PGC_tuttiChange depend on that.
    for (int p = 0; p < PageCount; ++p) {
        pages_[p] = new QWidget(PGC_tutti);
        PGC_tutti->addTab(pages_[p], QString());
    }
    pages_[pgSelezione]->setObjectName(QStringLiteral("PAG_selezione"));
    pages_[pgGara]->setObjectName(QStringLiteral("PAG_gara"));
    pages_[pgPassaggi]->setObjectName(QStringLiteral("PAG_passaggi"));
    pages_[pgPit]->setObjectName(QStringLiteral("PAG_pit"));
    pages_[pgVero]->setObjectName(QStringLiteral("PAG_vero"));
    setCentralWidget(PGC_tutti);

    buildActions();
    buildSelectionPage();
    buildRacePage();
    buildStatusBar();
    buildViews();
    raceControls_ = new RacePageControls(*this);
    editing_ = new EditMenus(*this);
    // The check box belongs to EditMenus, so it can join the toolbar only now, behind the actions
    // added in buildRacePage.
    TB_flags->addSeparator();
    TB_flags->addWidget(editing_->CheckBox1);
    auto* vero = new QVBoxLayout(pages_[pgVero]);
    PAG_vero = new PagVero(core_, this, pages_[pgVero]);
    vero->addWidget(PAG_vero);
    FormSetup = new TFormSetup(core_, this);
    retranslate();

    // Connected after the tabs exist: the first tab added becomes current and would otherwise run
    // PGC_tuttiChange before the pages are filled.
    connect(PGC_tutti, &QTabWidget::currentChanged, this, &TFormMain::PGC_tuttiChange);
    connect(&core_, &ConsoleCore::actionsChanged, this, &TFormMain::syncActions);
    connect(&core_, &ConsoleCore::headerChanged, this, &TFormMain::showHeader);
    connect(&core_, &ConsoleCore::panelLineChanged, this, &TFormMain::showPanelLine);
    connect(&core_, &ConsoleCore::statusTextChanged, this, &TFormMain::showStatus);
    connect(&core_, &ConsoleCore::databaseWarningChanged, this, &TFormMain::showDatabaseWarning);
    connect(&core_, &ConsoleCore::durationChanged, this,
            [this] { LAB_durata->setText(core_.window().durationText()); });
    connect(&core_, &ConsoleCore::minimumChanged, this,
            [this] { LAB_minimo->setText(core_.window().minimumText()); });
    // These boxes react to activated, which only the operator's choice emits, so emptying them
    // selects no heat.
    connect(&core_, &ConsoleCore::previousHeatsCleared, this, [this] {
        CBX_battPrima1->clear();
        CBX_battPrima2->clear();
    });
    connect(&core_, &ConsoleCore::racePageRequested, this, [this] { ShowPage(pgGara); });
    connect(&core_, &ConsoleCore::decoderStartShown, this, &TFormMain::showDecoderStart);
    // The signals report later changes; these calls draw the state the core already has.
    syncActions();
    showPanelLine();
    // A null role and a role of another type both give null here, and the window then stays
    // without the banner.
    if (auto* loop2 = dynamic_cast<SecondLoopConsole*>(core_.secondLoopRole())) {
        new Loop2Banner(*loop2, this);
        PAN_wup->hide(); // the warm-up comes from the main station only
    }
}

TFormMain::~TFormMain() {
    // The event filters of the editing menus and of the race page read this form's widgets (the
    // menus' also the race page's): they go first, in that order, before the widgets whose
    // destruction still sends them events.
    delete editing_;
    editing_ = nullptr;
    delete raceControls_;
    raceControls_ = nullptr;
    // The core is only referenced here and can outlive the form, so its links to laps_ and to this
    // object are cut before either is gone.
    core_.RemoveRaceObserver(laps_);
    core_.SetViews(nullptr);
    core_.SetPrompts(nullptr);
}

void TFormMain::buildActions() {
    // Stores each action at the index of its ConsoleAction value, where the toolbar and
    // syncActions find it. The value is captured by copy because the parameter is gone when the
    // action fires.
    const auto make = [this](ConsoleAction a, const char* name) {
        auto* act = new QAction(this);
        act->setObjectName(QString::fromLatin1(name));
        actions_[size_t(a)] = act;
        connect(act, &QAction::triggered, this, [this, a] { core_.Execute(a); });
        return act;
    };
    make(ConsoleAction::bVerde, "ACT_bVerde");
    make(ConsoleAction::bGialla, "ACT_bGialla");
    make(ConsoleAction::bSC, "ACT_bSC");
    make(ConsoleAction::bVSC, "ACT_bVSC");
    make(ConsoleAction::bRossa, "ACT_bRossa");
    make(ConsoleAction::bRossaP, "ACT_bRossaP");
    make(ConsoleAction::bFine, "ACT_bFine");
    make(ConsoleAction::bWup, "ACT_bWup");
    make(ConsoleAction::stop, "ACT_stop");
    make(ConsoleAction::squalifica, "ACT_squalifica");
    make(ConsoleAction::ghost, "ACT_ghost");
    make(ConsoleAction::cambioPilota, "ACT_cambioPilota");
    QAction* setup = make(ConsoleAction::setup, "ACT_setup");
    // This action has two handlers, called in the order they were connected: core_.Execute first,
    // then the settings dialog.
    connect(setup, &QAction::triggered, this, &TFormMain::ACT_setupExecute);

    ACT_aggiorna = new QAction(this);
    ACT_aggiorna->setObjectName(QStringLiteral("ACT_aggiorna"));
    ACT_aggiorna->setShortcut(QKeySequence(Qt::Key_F5));
    ACT_aggiorna->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window makes F5 work without a menu or toolbar that shows it.
    addAction(ACT_aggiorna);
    connect(ACT_aggiorna, &QAction::triggered, this, [this] {
        if (currentPage() == pgSelezione) {
            LoadRaceTree();
        } else if (currentPage() == pgGara) {
            // The argument false asks for a full refresh, not just the times. The laps are
            // refreshed by a message to the core's port; on the remaining pages F5 does nothing.
            RefreshRaceGrid(false);
            kvl::postMessage(core_.port(), {WM_RACE_EVENT, quintptr(reRefreshLaps), 0, {}});
        }
    });
}

void TFormMain::buildSelectionPage() {
    auto* layout = new QVBoxLayout(pages_[pgSelezione]);
    TRV_batt = new QTreeView(pages_[pgSelezione]);
    TRV_batt->setObjectName(QStringLiteral("TRV_batt"));
    TRV_batt->setModel(&core_.race().raceTree());
    TRV_batt->setItemDelegate(
        new kvl::ui::MiniHtmlDelegate(RaceTreeModel::TextColorRole, TRV_batt));
    TRV_batt->setUniformRowHeights(true);
    TRV_batt->setContextMenuPolicy(Qt::CustomContextMenu);
    TRV_batt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Must follow setModel(), since the header has no columns to hide before. The id column stays
    // in the model for lookups.
    TRV_batt->setColumnHidden(RaceTreeModel::colId, true);
    TRV_batt->header()->setStretchLastSection(false);
    layout->addWidget(TRV_batt);
    // setModel() gives the view a new selection model, so this connection has to be made after it.
    // The core thus knows the focused race on each move, by mouse, keyboard or code.
    connect(TRV_batt->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { core_.race().SetFocusedRace(current); });
    connect(TRV_batt, &QTreeView::doubleClicked, this, &TFormMain::TRV_battDblClick);
    connect(TRV_batt, &QTreeView::expanded, this, &TFormMain::fitRaceTreeColumns);
    connect(TRV_batt, &QWidget::customContextMenuRequested, this, &TFormMain::POP_selezionePopup);
    Carica1 = new QAction(this);
    Carica1->setObjectName(QStringLiteral("Carica1"));
    connect(Carica1, &QAction::triggered, this, [this] {
        // The menu sends 0 where a double click sends 1, so the receiver can tell the two apart.
        kvl::postMessage(core_.port(), {WM_RACE_COMMAND, quintptr(rcLoadSelectedRace), 0, {}});
    });
}

void TFormMain::buildRacePage() {
    auto* layout = new QVBoxLayout(pages_[pgGara]);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* header = new QWidget(pages_[pgGara]);
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    PAN_batt = new QLabel(header);
    PAN_batt->setObjectName(QStringLiteral("PAN_batt"));
    PAN_batt->setTextFormat(Qt::RichText);
    PAN_batt->setMinimumWidth(360);
    PAN_batt->setMargin(6);
    QFont big = PAN_batt->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    PAN_batt->setFont(big);
    // The title takes 3 of the 8 shares of spare width, the note and pictures 2, and the limits,
    // the clock and the previous heats 1 each.
    h->addWidget(PAN_batt, 3);
    auto* info = new QVBoxLayout;
    LAB_nota = new QLabel(header);
    LAB_nota->setObjectName(QStringLiteral("LAB_nota"));
    LAB_ordine = new QLabel(header);
    LAB_ordine->setObjectName(QStringLiteral("LAB_ordine"));
    auto* pictures = new QHBoxLayout;
    IMG_giro1No = new QLabel(QStringLiteral("1\u2717"), header);
    IMG_griglia = new QLabel(QStringLiteral("\u25A6"), header);
    IMG_singola = new QLabel(QStringLiteral("\u2192"), header);
    // The marks stay hidden until showHeader knows which of them fit the race.
    for (QLabel* l : {IMG_giro1No, IMG_griglia, IMG_singola}) {
        QFont f = l->font();
        f.setPointSize(f.pointSize() + 4);
        l->setFont(f);
        l->hide();
        pictures->addWidget(l);
    }
    IMG_giro1No->setObjectName(QStringLiteral("IMG_giro1No"));
    IMG_griglia->setObjectName(QStringLiteral("IMG_griglia"));
    IMG_singola->setObjectName(QStringLiteral("IMG_singola"));
    pictures->addWidget(LAB_ordine);
    pictures->addStretch();
    info->addWidget(LAB_nota);
    info->addLayout(pictures);
    h->addLayout(info, 2);
    auto* limits = new QVBoxLayout;
    LAB_durata = new QLabel(QStringLiteral("Open"), header);
    LAB_durata->setObjectName(QStringLiteral("LAB_durata"));
    LAB_minimo = new QLabel(QStringLiteral("t.Min: -"), header);
    LAB_minimo->setObjectName(QStringLiteral("LAB_minimo"));
    PAN_wup = new QFrame(header);
    PAN_wup->setObjectName(QStringLiteral("PAN_wup"));
    auto* wup = new QHBoxLayout(PAN_wup);
    wup->setContentsMargins(6, 2, 6, 2);
    LAB_wup = new QLabel(QStringLiteral("-"), PAN_wup);
    LAB_wup->setObjectName(QStringLiteral("LAB_wup"));
    LAB_wup->setAlignment(Qt::AlignCenter);
    wup->addWidget(LAB_wup);
    CHB_wetRace = new QCheckBox(header);
    CHB_wetRace->setObjectName(QStringLiteral("CHB_wetRace"));
    limits->addWidget(LAB_durata);
    limits->addWidget(LAB_minimo);
    limits->addWidget(PAN_wup);
    limits->addWidget(CHB_wetRace);
    h->addLayout(limits, 1);
    auto* clock = new QVBoxLayout;
    PAN_durata = new QLabel(header);
    PAN_durata->setObjectName(QStringLiteral("PAN_durata"));
    LAB_resta = new QLabel(QStringLiteral("--:--:--"), header);
    LAB_resta->setObjectName(QStringLiteral("LAB_resta"));
    LAB_resta->setAlignment(Qt::AlignCenter);
    QFont clockFont = LAB_resta->font();
    clockFont.setPointSize(clockFont.pointSize() + 10);
    clockFont.setBold(true);
    LAB_resta->setFont(clockFont);
    LAB_trascorso = new QLabel(QStringLiteral("00:00:00"), header);
    LAB_trascorso->setObjectName(QStringLiteral("LAB_trascorso"));
    LAB_trascorso->setAlignment(Qt::AlignCenter);
    clock->addWidget(PAN_durata);
    clock->addWidget(LAB_resta);
    clock->addWidget(LAB_trascorso);
    h->addLayout(clock, 1);
    auto* previous = new QVBoxLayout;
    auto* prev1 = new kvl::ui::DropDownList(header);
    auto* prev2 = new kvl::ui::DropDownList(header);
    CBX_battPrima1 = prev1;
    CBX_battPrima2 = prev2;
    CBX_battPrima1->setObjectName(QStringLiteral("CBX_battPrima1"));
    CBX_battPrima2->setObjectName(QStringLiteral("CBX_battPrima2"));
    for (auto [box, list] : {std::pair{prev1, 1}, std::pair{prev2, 2}}) {
        box->setMinimumWidth(180);
        // The list is read from the core each time it opens, so it needs no upkeep in between.
        // Refilling changes the current row, hence the blocked signals.
        box->beforeDropDown = [this, b = box] {
            const QSignalBlocker block(b);
            b->clear();
            b->addItems(core_.race().PreviousHeats());
        };
        // l is the number of the box, 1 or 2, and tells the core which of the two choices changed.
        connect(box, &QComboBox::activated, this,
                [this, l = list](int item) { core_.race().SelectPreviousHeat(l, item); });
        previous->addWidget(box);
    }
    h->addLayout(previous, 1);
    layout->addWidget(header);

    TB_flags = new QToolBar(pages_[pgGara]);
    TB_flags->setObjectName(QStringLiteral("TB_flags"));
    TB_flags->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The order here is the order on screen. squalifica, ghost and cambioPilota are left out
    // because buildViews hands them to the live grid.
    for (ConsoleAction a :
         {ConsoleAction::bVerde, ConsoleAction::bGialla, ConsoleAction::bSC, ConsoleAction::bVSC,
          ConsoleAction::bRossa, ConsoleAction::bRossaP, ConsoleAction::bFine, ConsoleAction::bWup})
        TB_flags->addAction(actions_[size_t(a)]);
    TB_flags->addSeparator();
    TB_flags->addAction(actions_[size_t(ConsoleAction::stop)]);
    TB_flags->addSeparator();
    TB_flags->addAction(actions_[size_t(ConsoleAction::setup)]);
    layout->addWidget(TB_flags);

    // The splitter is still empty here; buildViews adds the two panels. Its stretch of 1 gives it
    // the height that the header and the toolbar leave.
    SPL_gara = new QSplitter(Qt::Horizontal, pages_[pgGara]);
    SPL_gara->setObjectName(QStringLiteral("SPL_gara"));
    layout->addWidget(SPL_gara, 1);
}

void TFormMain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("SBar1"));
    PAN_decoder = new PanDecoder(core_, bar);
    LAB_transp1 = PAN_decoder->LAB_transp1;
    bar->addWidget(PAN_decoder);
    // The decoder panel keeps its full width at 1280 px; what is left goes to the panels by their
    // stretch. Panels the race logic never writes only hold their place.
    for (int p = 0; p < StatusPanelCount; ++p) {
        panels_[p] = new QLabel(bar);
        panels_[p]->setTextFormat(Qt::RichText);
        const bool written = p == spMessage || p == spLink || p == spScanner;
        // The message panel gets at least 200 px and a double share, the link and scanner panels
        // 120 px, and the others 60 px.
        panels_[p]->setMinimumWidth(p == spMessage ? 200 : written ? 120 : 60);
        bar->addWidget(panels_[p], p == spMessage ? 2 : 1);
    }
    // The label's parent is the window, not the status bar, and no layout holds it, so it can
    // float over the page. showDecoderStart sizes and places it.
    LAB_decoderStart = new QLabel(this);
    LAB_decoderStart->setObjectName(QStringLiteral("LAB_decoderStart"));
    LAB_decoderStart->setStyleSheet(QStringLiteral(
        "QLabel { background: #202020; color: #ffffff; border: 2px solid #808080; padding: 16px; "
        "font-weight: bold; }"));
    LAB_decoderStart->hide();
    BTN_dbWarning = new QPushButton(bar);
    BTN_dbWarning->setObjectName(QStringLiteral("BTN_dbWarning"));
    BTN_dbWarning->setFlat(true);
    BTN_dbWarning->setStyleSheet(
        QStringLiteral("QPushButton { color: #ffffff; background: #b00000; padding: 2px 8px; }"));
    BTN_dbWarning->hide();
    // The click only tells the core. The button disappears when databaseWarningChanged arrives and
    // the text is empty.
    connect(BTN_dbWarning, &QPushButton::clicked, this,
            [this] { core_.window().AcknowledgeDatabaseWarning(); });
    bar->addPermanentWidget(BTN_dbWarning);
}

// Called at the end of construction and on each language change. It uses raceControls_ and
// editing_ without a check, so both must exist.
void TFormMain::retranslate() {
    //% "Selection"
    PGC_tutti->setTabText(pgSelezione, qtTrId("time.PAG_selezione"));
    //% "In progress"
    PGC_tutti->setTabText(pgGara, qtTrId("time.PAG_gara"));
    PGC_tutti->setTabText(pgPassaggi, QStringLiteral("Decoder"));
    PGC_tutti->setTabText(pgPit, QStringLiteral("Pit speed"));
    PGC_tutti->setTabText(pgVero, QStringLiteral("Display VERO"));
    //% "Green"
    action(ConsoleAction::bVerde)->setText(qtTrId("time.ACT_bVerde"));
    //% "FCY"
    action(ConsoleAction::bGialla)->setText(qtTrId("time.ACT_bGialla"));
    //% "SC"
    action(ConsoleAction::bSC)->setText(qtTrId("time.ACT_bSC"));
    //% "VSC"
    action(ConsoleAction::bVSC)->setText(qtTrId("time.ACT_bVSC"));
    //% "Red"
    action(ConsoleAction::bRossa)->setText(qtTrId("time.ACT_bRossa"));
    //% "Red (pause)"
    action(ConsoleAction::bRossaP)->setText(qtTrId("time.ACT_bRossaP"));
    //% "Finish"
    action(ConsoleAction::bFine)->setText(qtTrId("time.ACT_bFine"));
    //% "Warm-up"
    action(ConsoleAction::bWup)->setText(qtTrId("time.ACT_bWup"));
    action(ConsoleAction::stop)->setText(QStringLiteral("Stop"));
    action(ConsoleAction::setup)->setText(QStringLiteral("Setup"));
    action(ConsoleAction::setup)
        ->setToolTip(QStringLiteral("Ver: %1  Build: %2")
                         .arg(core_.dataB().versionText(), core_.dataB().buildText()));
    //% "Refresh"
    ACT_aggiorna->setText(qtTrId("time.ACT_aggiorna"));
    //% "Decoder initialization..."
    LAB_decoderStart->setText(qtTrId("timedev.decoderStart"));
    // No layout resizes this label, so it has to be fitted to the new text by hand.
    LAB_decoderStart->adjustSize();
    //% "Load"
    Carica1->setText(qtTrId("time.Carica1"));
    //% "The database reported an error: see the message log. Click to acknowledge."
    BTN_dbWarning->setToolTip(qtTrId("time.dbWarningHint"));
    //% "First lap not counted"
    IMG_giro1No->setToolTip(qtTrId("time.hoFirstLapNotCounted"));
    //% "Grid start"
    IMG_griglia->setToolTip(qtTrId("time.hoGridStart"));
    //% "Staggered start"
    IMG_singola->setToolTip(qtTrId("time.staggeredStart"));
    setWindowTitle(core_.role() == ConsoleRole::Loop2 ? QStringLiteral("KVL Loop 2")
                                                      : TDataB::ApplicationTitle());
    raceControls_->retranslate();
    editing_->retranslate();
    // The view asks the model again for the captions of all columns. The rows are not reset, so
    // the selection and the open groups stay.
    emit core_.race().raceTree().headerDataChanged(Qt::Horizontal, 0, RaceTreeModel::kColumns - 1);
}

void TFormMain::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(e);
}

void TFormMain::syncActions() {
    // The array index is the ConsoleAction value itself. Values for which buildActions made no
    // action are null and are skipped.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i])
            actions_[i]->setEnabled(core_.window().isEnabled(ConsoleAction(i)));
    // The elapsed time has an enabled state in the same list, but it is applied here to a label
    // instead of an action.
    LAB_trascorso->setEnabled(core_.window().isEnabled(ConsoleAction::trascorso));
}

void TFormMain::showHeader() {
    const RaceHeaderView& h = core_.window().header();
    PAN_batt->setText(kvl::ui::MiniHtmlToRichText(h.title));
    PAN_batt->setStyleSheet(
        h.highlighted ? QStringLiteral("QLabel { background: #ffff00; color: #000000; }")
                      : QStringLiteral("QLabel { background: #191919; color: #ffffff; }"));
    LAB_nota->setText(h.note);
    IMG_giro1No->setVisible(h.firstLapNotCounted);
    // Exactly one of these two marks is visible: the grid mark or, without a grid start, the
    // staggered one.
    IMG_griglia->setVisible(h.gridStart);
    IMG_singola->setVisible(!h.gridStart);
    LAB_ordine->setText(h.order);
    LAB_wup->setText(h.warmup);
}

void TFormMain::showPanelLine() {
    // The label carries no text; it serves as a coloured strip 4 pixels high whose colour tells
    // the state of the race.
    PAN_durata->setFixedHeight(4);
    PAN_durata->setStyleSheet(QStringLiteral("QLabel { background: %1; }")
                                  .arg(PanelLineColor(core_.window().panelLine())));
}

void TFormMain::showStatus(int panel) {
    // The number comes with a signal, so one outside the panels is ignored instead of reading past
    // the array.
    if (panel >= 0 && panel < StatusPanelCount)
        panels_[panel]->setText(kvl::ui::MiniHtmlToRichText(core_.window().statusText(panel)));
}

void TFormMain::showDatabaseWarning() {
    const QString text = core_.window().databaseWarning();
    BTN_dbWarning->setText(text);
    BTN_dbWarning->setVisible(!text.isEmpty());
}

QWidget* TFormMain::page(Page p) const {
    return p >= 0 && p < PageCount ? pages_[p] : nullptr;
}

int TFormMain::currentPage() const {
    return PGC_tutti->currentIndex();
}

// If the page is already the current one, no currentChanged follows and nothing is reloaded.
void TFormMain::ShowPage(Page p) {
    PGC_tutti->setCurrentIndex(p);
}

void TFormMain::PGC_tuttiChange(int index) {
    // The text belongs to the page being left, so it is cleared first; the new page can then write
    // its own through showViewStatus.
    core_.window().SetStatusText(spMessage, QString());
    switch (index) {
    case pgSelezione:
        LoadRaceTree();
        break;
    case pgGara:
        SPL_garaLayout->PAG_garaShow(RaceSplitter::AltHeld());
        // The filter comes first, so that the last row is the last one of the filtered laps.
        PAN_giri->CBX_filtroGiriSelect();
        PAN_giri->MoveToLastRow();
        break;
    case pgPassaggi:
        PAG_passaggi->PAG_passaggiShow(core_.devices().decoderOffsets(),
                                       core_.devices().decoderResyncs());
        break;
    case pgPit:
        PAG_pit->TIM_pit.start();
        break;
    default:
        break;
    }
}

// Reloads the tree while keeping the open groups and the selected race. Groups are remembered by
// caption because a reload can move their rows: if B was open in row 1 and a new group comes
// before it, B is opened again in row 2. A single group is opened in either case.
void TFormMain::LoadRaceTree() {
    RaceTreeModel& model = core_.race().raceTree();
    QSet<QString> expanded;
    for (int g = 0; g < model.groupCount(); ++g)
        if (TRV_batt->isExpanded(model.index(g, 0)))
            expanded.insert(model.GroupCaption(g));
    // Painting rests until the groups and the selection are restored. The last line turns it on
    // again, so a return in between would leave the tree frozen.
    TRV_batt->setUpdatesEnabled(false);
    core_.race().LoadRaceTree();
    for (int g = 0; g < model.groupCount(); ++g)
        TRV_batt->setExpanded(model.index(g, 0),
                              model.groupCount() == 1 || expanded.contains(model.GroupCaption(g)));
    fitRaceTreeColumns();
    // Setting the current row reaches SetFocusedRace through the selection signal. If the race is
    // no longer in the tree, the focus is cleared directly, so the core does not keep an old one.
    const QModelIndex selected = model.IndexOfRace(core_.race().selectedRaceId());
    if (selected.isValid())
        TRV_batt->setCurrentIndex(selected);
    else
        core_.race().SetFocusedRace(QModelIndex());
    TRV_batt->setUpdatesEnabled(true);
}

void TFormMain::fitRaceTreeColumns() {
    // The loop stops before the hidden id column. It also runs when a group is opened, since the
    // rows that appear may need wider columns.
    for (int c = 0; c < RaceTreeModel::colId; ++c)
        TRV_batt->resizeColumnToContents(c);
}

void TFormMain::TRV_battDblClick(const QModelIndex& index) {
    const RaceTreeModel& model = core_.race().raceTree();
    // The click can land in any column, while the race is looked up by the row's first column.
    const QModelIndex node = index.sibling(index.row(), 0);
    if (model.RaceId(node).isEmpty() || model.Description(node).isEmpty())
        return;
    // The focus is set before the message is posted, so the command finds the race that was
    // clicked.
    core_.race().SetFocusedRace(node);
    kvl::postMessage(core_.port(), {WM_RACE_COMMAND, quintptr(rcLoadSelectedRace), 1, {}});
}

void TFormMain::POP_selezionePopup(const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("POP_selezione"));
    // Without a current row there is nothing to load, so the entry is greyed but still shown.
    Carica1->setEnabled(TRV_batt->currentIndex().isValid());
    menu.addAction(Carica1);
    // For a scrolling view the signal gives the point relative to the viewport, so the viewport
    // has to map it to the screen.
    menu.exec(TRV_batt->viewport()->mapToGlobal(at));
}

void TFormMain::ACT_setupExecute() {
    // The timer rests while the settings are open and starts again on the last line, so a return
    // added in between would leave it stopped.
    core_.TIM_stato.stop();
    const auto& g = core_.gara();
    // From arming until the stop the settings can be looked at, not changed.
    FormSetup->setup().readOnly = g.inAttesa || core_.window().actionTag(ConsoleAction::setup) == 1;
    // The devices are rebuilt only after OK. The columns below are set after Cancel too, which
    // changes nothing if the setup is the same.
    if (FormSetup->exec() == QDialog::Accepted)
        core_.devices().RebuildDevices();
    ShowIntermediateColumns();
    ShowSpeedColumns();
    ShowPitColumn();
    core_.TIM_stato.start();
}

// Keeps the notice on screen for at least 6 seconds. If it was shown at tick 10000 and the end
// comes at 12500, 2500 ms have passed and it hides 3500 ms later; after 6 seconds or more it hides
// at the next turn of the event loop.
void TFormMain::showDecoderStart(bool shown) {
    constexpr quint32 kShownAtLeastMs = 6000;
    if (shown) {
        decoderStartShownTick_ = kvl::TickCount();
        LAB_decoderStart->adjustSize();
        LAB_decoderStart->move((width() - LAB_decoderStart->width()) / 2,
                               (height() - LAB_decoderStart->height()) / 2);
        LAB_decoderStart->show();
        LAB_decoderStart->raise();
        // Paints at once, so the notice is visible even if the caller keeps the event loop waiting
        // right after this.
        LAB_decoderStart->repaint();
        return;
    }
    const quint32 shownMs = kvl::TickDiff(kvl::TickCount(), decoderStartShownTick_);
    // The label is the timer's context, so nothing runs if it has been destroyed before the time
    // is up.
    QTimer::singleShot(shownMs >= kShownAtLeastMs ? 0 : int(kShownAtLeastMs - shownMs),
                       LAB_decoderStart, &QWidget::hide);
}

void TFormMain::Message(Icon icon, const QString& text) {
    QMessageBox box(BoxIcon(icon), TDataB::ApplicationTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

bool TFormMain::Ask(Icon icon, const QString& text) {
    QMessageBox box(BoxIcon(icon), TDataB::ApplicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, this);
    // Enter answers No unless the operator moves to Yes, and closing the box counts as No as well.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> TFormMain::Input(const QString& title, const QString& prompt,
                                        const QString& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
    // Cancel gives no value at all, while OK on an empty field gives an empty string; callers can
    // tell the two apart.
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

std::optional<QString> TFormMain::Query(const QString& title, const QString& prompt,
                                        const QString& text, const QString& allowed,
                                        int maxLength) {
    return QueryDialog::Ask(this, title, prompt, text, allowed, maxLength);
}

// Calls may be nested: after true, true, false, false the cursor is set by the first and restored
// by the last. An extra false is ignored, so the cursor stack is not popped too often.
void TFormMain::SetBusy(bool busy) {
    if (busy) {
        if (busy_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0 && --busy_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void TFormMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The event comes again whenever the window is shown after being hidden, but the start-up
    // steps below must run once.
    if (shown_)
        return;
    shown_ = true;
    core_.devices().SelectDecoder(1);
    // The saved layout is loaded before the filter is applied and the race page opened. The core
    // is told last, when the window is ready.
    PAN_giri->LoadLayout();
    PAN_giri->CBX_filtroGiriSelect();
    ShowPage(pgGara);
    core_.FormShow();
}

void TFormMain::closeEvent(QCloseEvent* e) {
    // The live grid's column states are kept also when the close is refused.
    kvl::Registry time(TDataB::ProgramKey());
    if (!time.writeString(QStringLiteral("stg_col"), STG_gara->ColumnStates()))
        core_.messageLog().add(time.lastError());
    // The core may refuse the close. The window then stays open, and neither the laps layout is
    // saved nor FormClose called.
    if (!core_.FormCloseQuery()) {
        e->ignore();
        return;
    }
    // A failed save is logged and does not keep the window open.
    const QString layoutError = PAN_giri->SaveLayout();
    if (!layoutError.isEmpty())
        core_.messageLog().add(layoutError);
    core_.FormClose();
    e->accept();
}

// --- the views ---

void TFormMain::buildViews() {
    RaceRecords& records = core_.records();
    const QSqlDatabase db = core_.dataB().database();
    raceGrid_ = new RaceGridModel(records, this);
    laps_ = new LapsModel(records, db, this);
    passings_ = new PassingsModel(records, db, this);
    pitSpeed_ = new PitSpeedModel(records, db, this);
    // Only the laps model is registered as a race observer here; the live grid is renewed through
    // RefreshRaceGrid.
    core_.AddRaceObserver(laps_);

    PAN_gara = new QWidget(SPL_gara);
    PAN_gara->setObjectName(QStringLiteral("PAN_gara"));
    auto* race = new QVBoxLayout(PAN_gara);
    race->setContentsMargins(0, 0, 0, 0);
    STG_gara = new RaceGridView(*raceGrid_, action(ConsoleAction::squalifica),
                                action(ConsoleAction::ghost), action(ConsoleAction::cambioPilota),
                                PAN_gara);
    race->addWidget(STG_gara);
    PAN_giri = new LapsPanel(*laps_, records, SPL_gara);
    // The race panel must be the splitter's first widget: the stretch factors go by index, and
    // RaceSplitter stores the first size as the race panel's.
    SPL_gara->addWidget(PAN_gara);
    SPL_gara->addWidget(PAN_giri);
    // The race panel keeps its size; the laps panel takes what the window gains or loses.
    SPL_gara->setStretchFactor(0, 0);
    SPL_gara->setStretchFactor(1, 1);
    // These are starting sizes; PAG_garaShow replaces them when a layout is stored or Alt is held.
    SPL_gara->setSizes({720, 540});
    // Made after both panels were added, because it puts its event filter on the handle between
    // them.
    SPL_garaLayout = new RaceSplitter(SPL_gara, PAN_gara, this);

    auto* passings = new QVBoxLayout(page(pgPassaggi));
    passings->setContentsMargins(0, 0, 0, 0);
    PAG_passaggi = new PassingsPage(*passings_, page(pgPassaggi));
    passings->addWidget(PAG_passaggi);
    auto* pit = new QVBoxLayout(page(pgPit));
    pit->setContentsMargins(0, 0, 0, 0);
    PAG_pit = new PitSpeedPage(*pitSpeed_, page(pgPit));
    pit->addWidget(PAG_pit);

    // The console palette by the visual style; the grids' own colours from the grid.
    palette_ = ConsolePalette::ForStyle(kvl::ui::ActiveStyleName());
    // The mask drops the alpha byte, so the opaque 0xFF202020 becomes 0x202020. Both grid colours
    // are filled in before the models get the palette.
    palette_.grid = STG_gara->palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    palette_.gridFont = STG_gara->palette().color(QPalette::Text).rgb() & 0xFFFFFF;
    raceGrid_->SetPalette(palette_);
    laps_->SetPalette(palette_);
    passings_->SetPalette(palette_);
    pitSpeed_->SetPalette(palette_);
    for (QWidget* w : {static_cast<QWidget*>(STG_gara), static_cast<QWidget*>(PAN_giri)})
        kvl::ui::SetDarkHints(w);
    // Reads the string that closeEvent stored under the same key and name.
    STG_gara->RestoreColumnStates(
        kvl::Registry(TDataB::ProgramKey()).readString(QStringLiteral("stg_col")));

    // Shared by the live grid and the laps panel, so a request from either sets the columns of
    // both.
    const auto columnSets = [this] {
        ShowIntermediateColumns();
        ShowSpeedColumns();
        ShowPitColumn();
    };
    connect(STG_gara, &RaceGridView::columnSetsRequested, this, columnSets);
    // raceControls_ does not exist yet when this is connected. The lambda reads the member at the
    // click, by which time the constructor has set it.
    connect(STG_gara->ACT_colonne, &QAction::triggered, this,
            [this] { raceControls_->ShowVisibleColumns(STG_gara); });
    connect(PAN_giri, &LapsPanel::columnSetsRequested, this, columnSets);
    connect(PAN_giri, &LapsPanel::intermediateColumnsRequested, this,
            [this] { ShowIntermediateColumns(); });
    connect(PAN_giri, &LapsPanel::speedColumnsRequested, this, [this] { ShowSpeedColumns(); });
    connect(PAN_giri, &LapsPanel::statusChanged, this, [this] { showViewStatus(pgGara); });
    connect(PAG_passaggi, &PassingsPage::statusChanged, this,
            [this] { showViewStatus(pgPassaggi); });
    connect(PAG_pit, &PitSpeedPage::statusChanged, this, [this] { showViewStatus(pgPit); });
    // A failed read in these views ends in the log and the message panel, with no box that would
    // stop the operator's work.
    connect(laps_, &LapsModel::readFailed, this, &TFormMain::viewReadFailed);
    connect(passings_, &PassingsModel::readFailed, this, &TFormMain::viewReadFailed);
    connect(PAG_pit, &PitSpeedPage::readFailed, this, &TFormMain::viewReadFailed);
}

// The pages share one message panel, so a change on a page that is not showing is dropped instead
// of overwriting the text of the current one.
void TFormMain::showViewStatus(int page) {
    if (currentPage() != page)
        return;
    if (page == pgGara)
        core_.window().SetStatusText(spMessage, PAN_giri->StatusText());
    else if (page == pgPassaggi)
        core_.window().SetStatusText(spMessage, QString::number(passings_->rowCount()));
    else if (page == pgPit)
        core_.window().SetStatusText(spMessage, QString::number(pitSpeed_->passageCount()));
}

void TFormMain::viewReadFailed(const QString& text) {
    core_.messageLog().add(text);
    // The status panel shows its text as markup, so the characters of a raw error that could be
    // taken for tags are escaped. The log gets the text unchanged.
    core_.window().SetStatusText(spMessage, text.toHtmlEscaped());
}

void TFormMain::RefreshRaceGrid(bool timesOnly) {
    raceGrid_->Refresh(timesOnly);
    // A times-only refresh does not look for new passings, and neither does a full one unless the
    // decoder page is showing.
    if (!timesOnly && currentPage() == pgPassaggi)
        PAG_passaggi->CheckNewRows();
}

void TFormMain::SortRaceGrid() {
    raceGrid_->SortRaceGrid();
}

void TFormMain::ClearRaceGrid() {
    raceGrid_->Clear();
}

void TFormMain::SetLapsFilter(const QString& extra) {
    PAN_giri->SetLapsFilter(extra);
}

void TFormMain::RefreshLaps() {
    PAN_giri->RefreshLaps();
}

void TFormMain::applyColumnSet(const ColumnSet& set) {
    // Both views get the same set, so the live grid and the laps show matching columns.
    STG_gara->ApplyColumnSet(set);
    PAN_giri->ApplyColumnSet(set);
}

void TFormMain::ShowIntermediateColumns() {
    // The ticks are kept in the laps panel, yet they decide the columns of the live grid as well.
    // The result also depends on the setup and the race, so this has to be called again when
    // either changes.
    applyColumnSet(
        IntermediateColumns(core_.records().setup, core_.gara(), PAN_giri->intermTicked()));
}

void TFormMain::ShowSpeedColumns() {
    applyColumnSet(SpeedColumns(core_.records().setup, PAN_giri->speedTicked()));
}

void TFormMain::ShowPitColumn() {
    // Depends on the setup alone, with no tick of the operator's.
    applyColumnSet(PitColumn(core_.records().setup));
}

void TFormMain::ShowTeamColumns() {
    // Depends on the race alone, so it is not among the sets that the settings dialog or the
    // panels' requests renew.
    applyColumnSet(TeamColumns(core_.gara()));
}

// --- the editing commands' dialogs and grid moves ---

int TFormMain::ShowLapEditor(ManualLapEditor& editor) {
    // This call and the ones below are passed on to EditMenus without a null check, so they are
    // valid only between its creation late in the constructor and its deletion in the destructor.
    return editing_->ShowLapEditor(editor);
}

void TFormMain::ShowMissedPassings(MissedPassings& dialog) {
    editing_->ShowMissedPassings(dialog);
}

std::optional<int> TFormMain::Choose(const QString& title, const QString& prompt,
                                     const QStringList& items) {
    return editing_->Choose(title, prompt, items);
}

void TFormMain::RefreshLapsAt(const QString& idx) {
    editing_->RefreshLapsAt(idx);
}

void TFormMain::LocateLapTime(double tempo) {
    editing_->LocateLapTime(tempo);
}

} // namespace kvltime
