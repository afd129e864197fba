/*
 * Shows the state kept by the logic and the log kept by the data module, and holds hardly any
 * state of its own. Their change signals lead to refresh and refreshLog, which read everything
 * anew. The window in turn tells the logic when it is created, first shown and closed.
 */
#include "TFormMain.h"

#include "ServerApp/core/TDataB.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kvlsapp {

TFormMain::TFormMain(TDataB& dataB, MainLogic& logic, QWidget* parent)
    : kvl::ui::TrayWindow(QStringLiteral("KVLSapp"), QStringLiteral("KVLSapp"),
                          LetterPicture(QLatin1Char('S')), parent),
      dataB_(dataB), logic_(logic) {
    setWindowTitle(QStringLiteral("KVL Server Application"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(central);
    top->setFixedHeight(45);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->addWidget(NewBoldLabel(QStringLiteral("KVL Time"), top), 0, 0);
    PAN_time = NewLamp(top, 12, 13);
    grid->addWidget(PAN_time, 0, 1);
    LAB_timeAddr = new QLabel(QStringLiteral("xxx.xxx.xxx.xxx"), top);
    grid->addWidget(LAB_timeAddr, 0, 2);
    grid->addWidget(NewBoldLabel(QStringLiteral("DB"), top), 1, 0);
    PAN_DB = NewLamp(top, 12, 13);
    grid->addWidget(PAN_DB, 1, 1);
    LAB_db = new QLabel(QStringLiteral("xxx.xxx.xxx.xxx"), top);
    grid->addWidget(LAB_db, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addWidget(top);

    listBoxMsg = new QListWidget(central);
    // With this policy the actions added to the list form its right-click menu.
    listBoxMsg->setContextMenuPolicy(Qt::ActionsContextMenu);
    listBoxMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(listBoxMsg, 1);
    setCentralWidget(central);

    const int widths[4] = {100, 150, 150, 50};
    AddStatusPanels(statusPanels, widths);
    AbLED1 = NewLamp(statusBar(), 12, 12);
    AbLED1->setToolTip(QStringLiteral("Race data"));
    AbLED2 = NewLamp(statusBar(), 12, 12);
    AbLED2->setToolTip(QStringLiteral("Lap data"));

    ACT_deleteList = new QAction(QStringLiteral("Empty List"), this);
    connect(ACT_deleteList, &QAction::triggered, &logic_, &MainLogic::ACT_deleteList);
    listBoxMsg->addAction(ACT_deleteList);

    // Milliseconds, counted from the first showEvent, which starts the timer.
    TimerHide.setInterval(50);

    connect(&logic_, &MainLogic::changed, this, &TFormMain::refresh);
    connect(&logic_, &MainLogic::closeRequested, this, &QWidget::close);
    connect(&dataB_.log(), &kvl::ProgramLog::changed, this, &TFormMain::refreshLog);

    setFixedSize(406, 291);
    CenterWindow();

    // Called once the widgets and connections exist, since a change signalled from here runs
    // refresh, which writes to the lamps and panels. The two calls after it fill the window even
    // if nothing was signalled.
    logic_.FormCreate();
    refreshLog();
    refresh();
}

TFormMain::~TFormMain() = default;

// Showing the window again from the tray also comes through here; shown_ keeps FormShow and the
// hide timer to the first time.
void TFormMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    // The addresses replace the xxx placeholders once, at the first show. An empty dbServer, as
    // with the local database, leaves its label blank.
    LAB_timeAddr->setText(dataB_.addrTime);
    LAB_db->setText(dataB_.dbServer);
    logic_.FormShow();
    // Seen for a moment at the first start, then in the tray until called back.
    TimerHide.start();
}

// Closing is handed to the logic, which has its own closing step.
void TFormMain::CloseWindow() {
    logic_.FormClose();
}

void TFormMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    placeLeds();
}

// The two lamps are children of the status bar but in no layout, so they must be placed again
// after each resize.
void TFormMain::placeLeds() {
    PlaceStatusLeds(AbLED1, AbLED2);
}

void TFormMain::refresh() {
    PAN_time->setStyleSheet(LampStyleOf(logic_.timeLamp()));
    PAN_time->setToolTip(logic_.timeHint());
    PAN_DB->setStyleSheet(LampStyleOf(logic_.dbLamp()));
    AbLED1->setStyleSheet(
        LampStyleOf(logic_.raceDataLed() ? MainLogic::Lamp::Green : MainLogic::Lamp::Off));
    // The bound must match the size of statusPanels and the four widths given in the constructor.
    for (int i = 0; i < 4; ++i)
        statusPanels[i]->setText(logic_.statusText(i));
}

// The list is rebuilt from the whole log at each change, so a selected row does not stay selected.
void TFormMain::refreshLog() {
    const QStringList lines = dataB_.log().lines();
    listBoxMsg->clear();
    listBoxMsg->addItems(lines);
}

} // namespace kvlsapp
