/*
 * Builds the main window and drives it: a stack of pages, the side list with the race tree, and a
 * fixed-width status bar. Page changes go through ShowPage, which decides what surrounds the page,
 * announces the change and then switches the stack. Pages start as placeholders and are swapped in
 * later at the same stack index, so that index and the Page number have to stay equal. Network
 * messages arrive at port_, pass through Dispatch and WMNetData, and end at the results wait or at
 * the handler registered for their code. The first show event starts the links and opens the menu;
 * closing stops the links and saves the geometry.
 */
#include "TFormMain.h"

#include "Manager/data/RoleRules.h"
#include "Manager/data/TDataB.h"
#include "Manager/net/EventStatusWait.h"
#include "Manager/ui/TFormMenu.h"
#include "Manager/ui/TFormPages.h"

#include "Common/ui/CarbonStyle.h"
#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace kvlmanager {

namespace {

// The fixed pixel width that placeSplitter gives the side list; the page host takes the rest.
constexpr int SideListWidth = 360;
constexpr int PageHostMinimum = 450;
// Indexed by panel number: entry 0 sizes the progress panel, entries 1 to 5 the labels.
constexpr int PanelWidths[6] = {150, 150, 150, 150, 200, 100};

// Looked up at each call rather than stored, so the heading follows the language in use.
QString errorHeading() {
    //% "Error:"
    return qtTrId("main.IDS01");
}

} // namespace

TFormMain::TFormMain(TDataB& dataB, QWidget* parent) : QMainWindow(parent), dataB_(dataB) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("KVL Gestione gare"));
    setMinimumSize(1160, 668);

    port_ = new kvl::MessagePort([this](const kvl::WindowMessage& m) { return Dispatch(m); }, this);

    // Makes an action owned by the window. A page number of 0 or more connects it to ShowPage; -1
    // leaves the trigger to be connected separately. Adding it to the window lets a shortcut work
    // even when no toolbar holds the action.
    const auto action = [this](const char* name, int page) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        if (page >= 0)
            connect(a, &QAction::triggered, this, [this, page] { ShowPage(page); });
        addAction(a);
        return a;
    };
    ACT_menu = action("ACT_menu", pgMenu);
    ACT_nomi = action("ACT_nomi", pgNomi);
    ACT_stampe = action("ACT_stampe", pgStampe);
    ACT_setup = action("ACT_setup", pgSetup);
    ACT_DBTools = action("ACT_DBTools", pgTools);
    ACT_importaNomi = action("ACT_importaNomi", pgImportaNomi);
    ACT_batt = action("ACT_batt", pgBatt);
    ACT_vediGara = action("ACT_vediGara", pgGara);
    ACT_esci = action("ACT_esci", -1);
    ACT_esci->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // -1 matches no page, so ShowPage hides the side list and leaves the stack's index alone, with
    // no pageChanging signal. close() then runs closeEvent, as closing by the title bar does.
    connect(ACT_esci, &QAction::triggered, this, [this] {
        ShowPage(-1);
        close();
    });
    ACT_refresh = action("ACT_refresh", -1);
    connect(ACT_refresh, &QAction::triggered, this, [this] { LoadRaceTree(); });
    ACT_esportaBatt = action("ACT_esportaBatt", -1);
    ACT_importaBatt = action("ACT_importaBatt", -1);
    ACT_esportaBatt->setEnabled(false);
    ACT_importaBatt->setEnabled(false);

    ToolBar1 = addToolBar(QString());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addActions({ACT_menu, ACT_nomi, ACT_batt, ACT_stampe, ACT_setup, ACT_DBTools});
    ToolBar1->addSeparator();
    ToolBar1->addAction(ACT_esci);

    // Page host and side list.
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    FRD_main = new QStackedWidget(splitter_);
    FRD_main->setObjectName(QStringLiteral("FRD_main"));
    FRD_main->setMinimumWidth(PageHostMinimum);
    SPN_lista = new QWidget(splitter_);
    SPN_lista->setObjectName(QStringLiteral("SPN_lista"));
    auto* sideLayout = new QVBoxLayout(SPN_lista);
    sideLayout->setContentsMargins(2, 2, 2, 2);
    PAN_eventi = new QGroupBox(SPN_lista);
    PAN_eventi->setObjectName(QStringLiteral("PAN_eventi"));
    sideLayout->addWidget(PAN_eventi);
    auto* eventsLayout = new QVBoxLayout(PAN_eventi);
    LAB_nota = new QLabel(PAN_eventi);
    LAB_nota->setObjectName(QStringLiteral("LAB_nota"));
    LAB_nota->setAlignment(Qt::AlignCenter);
    LAB_nota->setWordWrap(true);
    TRV_gare = new QTreeWidget(PAN_eventi);
    TRV_gare->setObjectName(QStringLiteral("TRV_gare"));
    TRV_gare->setHeaderHidden(true);
    TRV_gare->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TRV_gare->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette p = TRV_gare->palette();
        p.setColor(QPalette::Base, kvl::ui::CarbonColor(kvl::ui::CarbonRole::TreeBackground));
        p.setColor(QPalette::Text, kvl::ui::CarbonColor(kvl::ui::CarbonRole::TreeText));
        TRV_gare->setPalette(p);
    }
    ToolBar2 = new QWidget(PAN_eventi);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    eventsLayout->addWidget(LAB_nota);
    eventsLayout->addWidget(TRV_gare, 1);
    eventsLayout->addWidget(ToolBar2);
    splitter_->addWidget(FRD_main);
    splitter_->addWidget(SPN_lista);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    // The bar is locked: the side list keeps its width whatever the window's size.
    splitter_->handle(1)->setEnabled(false);
    setCentralWidget(splitter_);
    // Comes after the tree and ToolBar2 have been made, and before retranslate(), which calls
    // retranslateHeatActions().
    createHeatActions();

    // Pages, in page-number order; the ones not built yet show their title only.
    formMenu_ = new TFormMenu(dataB_, *this, FRD_main);
    // The menu must go in first to get index 0; the loop then fills indexes 1 to 8 in turn. Adding
    // a widget in between would shift the later pages away from their Page numbers.
    FRD_main->addWidget(formMenu_);
    for (int page = pgNomi; page < PageCount; ++page)
        FRD_main->addWidget(page == pgVuoto ? static_cast<QWidget*>(new TFormVuoto(FRD_main))
                                            : new TFormPlaceholder(FRD_main));

    // Status bar: panel 0 is the progress panel, panel 5 is never written.
    progressPanel_ = new QStackedWidget(this);
    progressPanel_->setObjectName(QStringLiteral("progressPanel"));
    progressPanel_->setFixedWidth(PanelWidths[0]);
    progressText_ = new QLabel(progressPanel_);
    progressBar_ = new QProgressBar(progressPanel_);
    progressBar_->setRange(0, 100);
    progressBar_->setTextVisible(false);
    progressPanel_->addWidget(progressText_);
    progressPanel_->addWidget(progressBar_);
    statusBar()->addWidget(progressPanel_);
    // statusPanels_[0] stays null because progressPanel_ takes that place, so code that indexes
    // the array has to start at 1.
    for (int i = 1; i < 6; ++i) {
        statusPanels_[i] = new QLabel(this);
        statusPanels_[i]->setFixedWidth(PanelWidths[i]);
        if (i == 2 || i == 3)
            statusPanels_[i]->setAlignment(Qt::AlignCenter);
        statusBar()->addWidget(statusPanels_[i]);
    }
    statusBar()->setSizeGripEnabled(false);

    // Needs the actions, side list, pages and progress panel to exist already, since it sets texts
    // on them without null checks.
    retranslate();
    connect(&dataB_, &TDataB::mainCaptionChanged, this, &QWidget::setWindowTitle);

    // The same key and value that closeEvent writes. With nothing stored, the window keeps its
    // default geometry.
    const QByteArray geometry = kvl::Registry(dataB_.ProgramKey() + QStringLiteral("\\FormMain"))
                                    .readBinary(QStringLiteral("geometry"));
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

TFormMain::~TFormMain() = default;

// Runs at construction and again on a language change, so it must be repeatable: it sets texts and
// creates nothing.
void TFormMain::retranslate() {
    //% "Menu"
    ACT_menu->setText(qtTrId("main.ACT_menu"));
    //% "Driver list"
    ACT_nomi->setText(qtTrId("main.ACT_nomi"));
    //% "Reports"
    ACT_stampe->setText(qtTrId("main.ACT_stampe"));
    //% "Setup"
    ACT_setup->setText(qtTrId("main.ACT_setup"));
    //% "Database"
    ACT_DBTools->setText(qtTrId("main.ACT_DBTools"));
    //% "Import drivers"
    ACT_importaNomi->setText(qtTrId("main.ACT_importaNomi"));
    //% "Heat"
    ACT_batt->setText(qtTrId("main.ACT_batt"));
    //% "Show race"
    ACT_vediGara->setText(qtTrId("main.ACT_vediGara"));
    //% "Exit"
    ACT_esci->setText(qtTrId("main.ACT_esci"));
    //% "Refresh"
    ACT_refresh->setText(qtTrId("main.ACT_refresh"));
    retranslateHeatActions();
    //% "Exit program"
    ACT_esci->setToolTip(QStringLiteral("%1<p>Vers: %2<p>Build: %3")
                             .arg(qtTrId("main.IDS28"), dataB_.versionText, dataB_.buildText));
    //% "Races"
    PAN_eventi->setTitle(qtTrId("main.PAN_eventi"));
    //% "Note of the selected event"
    LAB_nota->setToolTip(qtTrId("main.LAB_nota"));
    //% "please wait..."
    progressPanel_->setToolTip(qtTrId("main.progressHint"));

    // Indexed by page number. The menu and pgVuoto have no title, and a page already replaced
    // through SetPage fails the cast, so both kinds are skipped.
    const QAction* titles[PageCount] = {nullptr,         ACT_nomi,    ACT_stampe,
                                        ACT_setup,       ACT_DBTools, nullptr,
                                        ACT_importaNomi, ACT_batt,    ACT_vediGara};
    for (int page = 0; page < PageCount; ++page)
        if (auto* placeholder = qobject_cast<TFormPlaceholder*>(FRD_main->widget(page));
            placeholder && titles[page])
            placeholder->SetTitle(titles[page]->text());
}

void TFormMain::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(e);
}

// Refuses the menu, numbers out of range and a null form. The stack becomes the parent of the new
// form, and so its owner.
void TFormMain::SetPage(int page, QWidget* form) {
    if (page <= pgMenu || page >= PageCount || !form)
        return;
    QWidget* old = FRD_main->widget(page);
    // Must be read before the insertion, because the stack moves its current index along with the
    // widget on show.
    const bool wasCurrent = FRD_main->currentIndex() == page;
    // Inserting before removing keeps the other indexes right. For page 7, the form takes 7, the
    // old widget moves to 8 and page 8 to 9; removing the old widget brings page 8 back to 8.
    FRD_main->insertWidget(page, form);
    FRD_main->removeWidget(old);
    // removeWidget does not delete the widget. Deletion waits for the event loop, so events still
    // being handled by the old page can finish.
    old->deleteLater();
    if (wasCurrent)
        FRD_main->setCurrentIndex(page);
}

QWidget* TFormMain::PageWidget(int page) const {
    return FRD_main->widget(page);
}

int TFormMain::CurrentPage() const {
    return FRD_main->currentIndex();
}

bool TFormMain::SideListShown() const {
    // isHidden() reflects the list's own state; isVisible() would also be false while the whole
    // window is off screen.
    return !SPN_lista->isHidden();
}

// Starts from host and side list hidden and the status bar shown, then applies the exceptions: the
// menu drops the status bar, and the prints, heat and race pages bring the side list back.
void TFormMain::ShowPage(int page) {
    // Taken before the detour through pgVuoto below, so pageChanging reports the page really left.
    const int from = FRD_main->currentIndex();
    try {
        FRD_main->hide();
        SPN_lista->hide();
        statusBar()->show();
        if (page == pgMenu)
            statusBar()->hide();
        if (page == pgStampe || page == pgBatt)
            SPN_lista->show();
        // A top-level node has no parent and does not count as a heat.
        if (page == pgGara) {
            // The race view needs a heat: without a selected node the current page stays.
            if (!TRV_gare->currentItem() || !TRV_gare->currentItem()->parent()) {
                FRD_main->show();
                return;
            }
            // Without this step, asking for the race view while it is already current would change
            // no index.
            FRD_main->setCurrentIndex(pgVuoto); // so that the race view opens afresh
            if (raceViewHook_)
                raceViewHook_(NodeData(TRV_gare->currentItem())->idBatt);
            SPN_lista->show();
        }
        if (page >= 0 && page < PageCount) {
            // Asking again for the current page sends no signal and keeps the text in panel 4. The
            // signal goes out before the switch, so a directly connected slot runs while the new
            // page is not yet current.
            if (page != from) {
                emit pageChanging(from, page);
                SetStatusText(4, QString(), QString());
            }
            FRD_main->setCurrentIndex(page);
        }
    } catch (const std::exception& e) {
        // The error is logged here and control goes on below, so the page host hidden at the start
        // is shown again.
        dataB_.LogError(130, QString::fromUtf8(e.what()), true, errorHeading());
    }
    FRD_main->show();
    // Has to follow the show and hide calls, since it does nothing while the side list is hidden.
    placeSplitter();
}

// For example, 42 shows the bar at 42, while 0, -5, 100 and 130 show the plain panel with the
// bar's value held at 0 or 100.
void TFormMain::SetProgress(int value) {
    const int bounded = qBound(0, value, 100);
    QWidget* shown = value > 0 && value < 100 ? static_cast<QWidget*>(progressBar_) : progressText_;
    // Long runs report every row: the status bar is painted again only when what it shows changes.
    if (bounded == progressBar_->value() && progressPanel_->currentWidget() == shown)
        return;
    progressBar_->setValue(bounded);
    progressPanel_->setCurrentWidget(shown);
    // repaint() draws at once, so progress is seen even when a long run does not return to the
    // event loop.
    statusBar()->repaint();
}

bool TFormMain::ProgressShown() const {
    return progressPanel_->currentWidget() == progressBar_;
}

int TFormMain::ProgressValue() const {
    return progressBar_->value();
}

void TFormMain::SetStatusText(int panel, const QString& text, const QString& hintTitle) {
    if (panel < 1 || panel > 4)
        return;
    statusPanels_[panel]->setText(text);
    // The tooltip is rich text, so both parts are escaped. An empty text removes the tooltip,
    // whatever the title.
    statusPanels_[panel]->setToolTip(
        text.isEmpty() ? QString()
                       : QStringLiteral("<b>%1</b><br>%2")
                             .arg(hintTitle.toHtmlEscaped(), text.toHtmlEscaped()));
}

QString TFormMain::StatusText(int panel) const {
    // Panel 5 can be read although SetStatusText stops at 4; other numbers give an empty string.
    return panel >= 1 && panel <= 5 ? statusPanels_[panel]->text() : QString();
}

void TFormMain::SetHeatEditor(HeatEditor* editor) {
    // Stored before enableHeatActions() so that the refresh sees the new form. The setters below
    // keep the same order.
    heatEditor_ = editor;
    enableHeatActions();
}

void TFormMain::SetMergeDialog(MergeDialog* dialog) {
    mergeDialog_ = dialog;
    enableHeatActions();
}

void TFormMain::SetAutoHeatsDialog(AutoHeatsDialog* dialog) {
    autoHeats_ = dialog;
    enableHeatActions();
}

void TFormMain::SetAutoFinalsDialog(AutoFinalsDialog* dialog) {
    autoFinals_ = dialog;
    enableHeatActions();
}

void TFormMain::SetPrintsPage(PrintsPage* page) {
    printsPage_ = page;
    enableHeatActions();
}

void TFormMain::SetRaceViewHook(std::function<void(const QString&)> hook) {
    raceViewHook_ = std::move(hook);
}

// Call it once: connect() adds to the connections already there, so a second call would make each
// trigger run both the old and the new functions.
void TFormMain::InstallHeatListActions(std::function<void()> exportHeats,
                                       std::function<void()> importHeats) {
    connect(ACT_esportaBatt, &QAction::triggered, this, std::move(exportHeats));
    connect(ACT_importaBatt, &QAction::triggered, this, std::move(importHeats));
    ACT_esportaBatt->setEnabled(true);
    ACT_importaBatt->setEnabled(true);
}

void TFormMain::SetNetDataHandler(int code, std::function<void(const QStringList&)> handler) {
    // One handler per code: a later one replaces the earlier, and an empty function switches the
    // code off. A handler for code 3 would not be reached, as WMNetData deals with that code
    // first.
    netDataHandlers_[code] = std::move(handler);
}

void TFormMain::WMNetData(int code, const QStringList& lines) {
    if (code == 3) {
        // The answer to EVENT_STATUS: the heat the timing program has loaded.
        if (eventStatus_)
            eventStatus_->EventStatusOk(lines);
        // Returns even when no wait is installed, so code 3 does not reach the handler map.
        return;
    }
    const auto h = netDataHandlers_.find(code);
    // Lines for a code with no handler, or with an empty one, are dropped.
    if (h != netDataHandlers_.end() && h->second)
        h->second(lines);
}

void TFormMain::WMNetLink(int) {}

qintptr TFormMain::Dispatch(const kvl::WindowMessage& msg) {
    if (msg.code == WM_NET_DATA) {
        // lParam is the sender's list of lines, valid during this call only; a posted message
        // carries its own copy.
        QStringList lines = msg.payload.toStringList();
        // A non-zero lParam wins over the payload. It must point to a live QStringList, which is
        // copied before the handlers run.
        if (msg.lParam != 0)
            lines = *reinterpret_cast<const QStringList*>(msg.lParam);
        WMNetData(int(msg.wParam), lines);
    } else if (msg.code == WM_NET_LINK) {
        WMNetLink(int(msg.wParam));
    }
    return 0;
}

void TFormMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A window gets show events again, for instance when restored from minimised. The flag is set
    // before FormShow() so that a nested show event cannot start the links twice.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormMain::FormShow() {
    //% "Check the server IP address in configuration."
    const auto report = [this](const std::exception& e) {
        dataB_.LogError(108, QString::fromUtf8(e.what()), true, qtTrId("main.IDS32"));
    };
    LAB_nota->clear();
    dataB_.SetMainCaption();
    // A link that cannot start is reported; the window opens on the tile menu all the same.
    try {
        // Both links report to the same port, so their messages meet in Dispatch. They share one
        // try block: if the time link throws, the station link is not started.
        if (links_) {
            // KVLSapp, started below, runs on this PC; addrTime is where it finds KVLTime.
            links_->StartTimeLink(QStringLiteral("127.0.0.1"), port_);
            // The secretary's desk hears of station passings from nobody: it has no race view.
            if (RoleRules(dataB_.role()).StartsStationLink())
                links_->StartStationLink(dataB_.settings().addrServerP, port_);
        }
    } catch (const std::exception& e) {
        report(e);
    }
    try {
        ACT_duplica->setEnabled(false);
        ACT_vediGara->setEnabled(false);
        // Goes through the action's connection to ShowPage(pgMenu), which also hides the status
        // bar.
        ACT_menu->trigger();
    } catch (const std::exception& e) {
        report(e);
    }
    // A relay that cannot be started is only a line in the message log. The secretary's desk
    // starts nothing: its own relay is the operator's business.
    if (RoleRules(dataB_.role()).StartsPrograms())
        dataB_.StartCompanion(dataB_.LMDStarter2);
}

void TFormMain::closeEvent(QCloseEvent* e) {
    // Both links are stopped whatever the role, so StopStationLink() has to accept a link that was
    // not started.
    if (links_) {
        links_->StopTimeLink();
        links_->StopStationLink();
    }
    kvl::Registry(dataB_.ProgramKey() + QStringLiteral("\\FormMain"))
        .writeBinary(QStringLiteral("geometry"), saveGeometry());
    QMainWindow::closeEvent(e);
}

void TFormMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    placeSplitter();
}

void TFormMain::placeSplitter() {
    if (SPN_lista->isHidden())
        return;
    const int total = splitter_->width() - splitter_->handleWidth();
    // Sizes follow the order in which the widgets were added, page host first. With a 1160 pixel
    // splitter and a 5 pixel handle, the total is 1155, giving 795 and 360. The lower bound of 450
    // matches the host's own minimum width.
    splitter_->setSizes({qMax(PageHostMinimum, total - SideListWidth), SideListWidth});
}

} // namespace kvlmanager
