/*
 * Builds the publisher's main window and keeps it in step with a MainLogic object that makes the
 * decisions. The window holds no race state: when the logic signals a change, refresh reads the
 * lamps, addresses, status texts and LEDs anew, and refreshLog does the same for the message list.
 * In the other direction, menu actions and two timers call into the logic, which in turn uses the
 * window for its questions, its warnings and the setup dialog. The logic needs the window to exist
 * first, so it is attached afterwards with SetLogic, and the first show event after that starts
 * it.
 */
#include "TFormMain.h"

#include "Web/data/TDataB.h"
#include "Web/ui/TFormSetup.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kvlweb {

namespace {

const QString Title = QStringLiteral("KVL Web");
const QString GeometryKey = QStringLiteral("FormMain");
const QString Key = QStringLiteral("Web");

QString ledStyle(bool on) {
    return on ? QStringLiteral(
                    "background: #00c000; border-radius: 6px; border: 1px solid #404040;")
              : QStringLiteral(
                    "background: #004000; border-radius: 6px; border: 1px solid #404040;");
}

} // namespace

TFormMain::TFormMain(TDataB& dataB, TFormSetup& setup, QWidget* parent)
    : kvl::ui::TrayWindow(QStringLiteral("KVLWeb"), QStringLiteral("KVLWeb"),
                          LetterPicture(QLatin1Char('W')), parent),
      dataB_(dataB), setup_(setup) {
    setWindowTitle(Title);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(central);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(8, 4, 8, 4);
    // Fills three neighbouring grid columns with caption, lamp and address, and sets the members
    // through the reference parameters. The calls at 0, 3 and 6 use up columns 0 to 8, which is
    // why the upload labels start at 9. The caption is returned for the one caller that has to
    // hide it.
    const auto lamp = [&](int column, const QString& caption, QFrame*& panel, QLabel*& label) {
        QLabel* c = NewBoldLabel(caption, top);
        grid->addWidget(c, 0, column);
        panel = NewLamp(top, 12, 13);
        grid->addWidget(panel, 0, column + 1);
        label = new QLabel(top);
        grid->addWidget(label, 0, column + 2);
        return c;
    };
    lamp(0, QStringLiteral("KVL Time"), PAN_time, LAB_addrTime);
    lamp(3, QStringLiteral("DB"), PAN_DB, LAB_addrDB);
    // The live-timing service's address is only shown by the uploads, when they use it.
    QLabel* t2r = lamp(6, QStringLiteral("T2R"), PAN_T2R, LAB_addrT2R);
    for (QWidget* w : {static_cast<QWidget*>(t2r), static_cast<QWidget*>(PAN_T2R),
                       static_cast<QWidget*>(LAB_addrT2R)})
        w->hide();
    LAB_raceUpload = new QLabel(top);
    LAB_driversUpload = new QLabel(top);
    grid->addWidget(LAB_raceUpload, 0, 9);
    grid->addWidget(LAB_driversUpload, 0, 10);
    LAB_raceUpload->hide();
    LAB_driversUpload->hide();
    // Columns 2 and 5 hold the addresses of the first two lamps; they share the spare width, so
    // captions and lamps stay close together.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    layout->addWidget(top);

    listBoxMsg = new QListWidget(central);
    listBoxMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With this policy the list's context menu is made of the actions added to the list, so the
    // addAction call further down is what puts "Empty List" there.
    listBoxMsg->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(listBoxMsg, 1);
    setCentralWidget(central);

    const int widths[4] = {100, 150, 150, 50};
    AddStatusPanels(statusPanels, widths);
    // The LEDs are children of the status bar but not in its layout, so nothing moves them by
    // itself; placeLeds has to run whenever the window is shown or resized.
    AbLED1 = new QFrame(statusBar());
    AbLED1->setToolTip(QStringLiteral("Race data"));
    AbLED2 = new QFrame(statusBar());
    AbLED2->setToolTip(QStringLiteral("Lap data"));
    for (QFrame* led : {AbLED1, AbLED2}) {
        led->setFixedSize(13, 13);
        led->setStyleSheet(ledStyle(false));
    }

    // One action object serves the menu, the list and the tray, so a single connection in SetLogic
    // covers all of these places.
    ACT_setup = new QAction(QStringLiteral("Setup"), this);
    ACT_deleteList = new QAction(QStringLiteral("Empty List"), this);
    listBoxMsg->addAction(ACT_deleteList);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(ACT_setup);
    file->addAction(ACT_deleteList);
    file->addSeparator();
    file->addAction(ACT_exit);
    AddTrayActions({ACT_setup, ACT_deleteList});

    TimerMain.setInterval(MainLogic::TimerMainMs);
    TIM_dataNet.setInterval(MainLogic::StartDelayMs);
    // Fires once, a set delay after the window is first shown; showEvent starts it.
    TIM_dataNet.setSingleShot(true);
    connect(&dataB_.log(), &kvl::ProgramLog::changed, this, &TFormMain::refreshLog);

    // The menu bar takes its height from the window, so it is added to leave at least 300 pixels
    // for the rest. It is measured after the menu has been filled.
    const int menuHeight = menuBar()->sizeHint().height();
    setMinimumSize(640, 300 + menuHeight);
    resize(700, 360 + menuHeight);
    PlaceWindow(Key, GeometryKey);
    ShowTrayIcon();
}

TFormMain::~TFormMain() = default;

// Call it once and before the window is shown: a second call would double every connection, and
// showEvent skips the start while no logic is attached. The signals are connected before
// FormCreate, so changes it reports are already heard. The logic is not owned here and must live
// as long as the window uses it.
void TFormMain::SetLogic(MainLogic* logic) {
    logic_ = logic;
    connect(logic_, &MainLogic::changed, this, &TFormMain::refresh);
    connect(logic_, &MainLogic::closeRequested, this, &QWidget::close);
    connect(ACT_setup, &QAction::triggered, logic_, &MainLogic::ACT_setupExecute);
    connect(ACT_deleteList, &QAction::triggered, logic_, &MainLogic::ACT_deleteListExecute);
    connect(&TimerMain, &QTimer::timeout, logic_, [this] {
        // Stopped while it runs, so a slow tick never piles up behind itself.
        TimerMain.stop();
        logic_->TimerMainTimer();
        TimerMain.start();
    });
    connect(&TIM_dataNet, &QTimer::timeout, logic_, &MainLogic::TIM_dataNetTimer);
    logic_->FormCreate();
    TimerMain.start();
    refreshLog();
    refresh();
}

// Show events come again each time a hidden window returns, so started_ makes sure that FormShow
// and the start delay happen only the first time.
void TFormMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    placeLeds();
    if (logic_ && !started_) {
        started_ = true;
        logic_->FormShow();
        TIM_dataNet.start();
    }
}

void TFormMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    placeLeds();
}

void TFormMain::placeLeds() {
    PlaceStatusLeds(AbLED1, AbLED2);
}

// A window without logic has nobody to ask and may close. Otherwise the logic decides, and it may
// come back through ConfirmShutdown to ask the user.
bool TFormMain::CloseQuery() {
    return !logic_ || logic_->FormCloseQuery();
}

// The timers are stopped before FormClose, so that no waiting tick calls into a logic that has
// already shut down.
void TFormMain::CloseWindow() {
    TimerMain.stop();
    TIM_dataNet.stop();
    if (logic_)
        logic_->FormClose();
}

// 0 selects the race label and any other value the drivers label. Only the text changes; both
// labels were hidden in the constructor, and this does not show them.
void TFormMain::SetUploadDuration(int which, const QString& text) {
    (which == 0 ? LAB_raceUpload : LAB_driversUpload)->setText(text);
}

// The changed signal does not say what changed, so everything is read again. The loop counts on
// the four panels made in the constructor and on the logic having a text for each.
void TFormMain::refresh() {
    if (!logic_)
        return;
    PAN_time->setStyleSheet(LampStyleOf(logic_->timeLamp()));
    PAN_DB->setStyleSheet(LampStyleOf(logic_->dbLamp()));
    LAB_addrTime->setText(logic_->addrTimeText());
    LAB_addrDB->setText(logic_->addrServerText());
    LAB_addrT2R->setText(logic_->addrT2RText());
    for (int i = 0; i < 4; ++i)
        statusPanels[i]->setText(logic_->statusText(i));
    AbLED1->setStyleSheet(ledStyle(logic_->led1()));
    AbLED2->setStyleSheet(ledStyle(logic_->led2()));
}

// Rebuilds the whole list on every change of the log, which also drops the user's selection.
void TFormMain::refreshLog() {
    listBoxMsg->clear();
    const QStringList lines = dataB_.log().lines();
    listBoxMsg->addItems(lines);
    // The list scrolls sideways over its widest line.
    int widest = 0;
    const QFontMetrics metrics = listBoxMsg->fontMetrics();
    for (const QString& line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // Every row gets the width of the widest line: with lines of 120, 300 and 210 pixels all rows
    // ask for 302, and the scroll bar covers the longest text.
    for (int i = 0; i < listBoxMsg->count(); ++i)
        listBoxMsg->item(i)->setSizeHint(QSize(widest + 2, metrics.height() + 2));
}

bool TFormMain::ConfirmShutdown(const QString& text) {
    return ConfirmBox(text);
}

// The same dialog object is used each time, so Prepare has to load the current settings before it
// opens. True means the user saved, upon which the logic warns and asks the window to close.
bool TFormMain::RunSetup() {
    setup_.Prepare();
    return setup_.exec() == QDialog::Accepted;
}

void TFormMain::Warning(const QString& text) {
    ShowBox(QMessageBox::Warning, text);
}

} // namespace kvlweb
