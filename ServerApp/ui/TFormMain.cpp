#include "TFormMain.h"

#include "ServerApp/core/TDataB.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace kvlsapp {

namespace {

QString lampStyle(MainLogic::Lamp lamp) {
    switch (lamp) {
    case MainLogic::Lamp::Green:
        return QStringLiteral("background-color: #32cd32; border: 1px solid #555;");
    case MainLogic::Lamp::Red:
        return QStringLiteral("background-color: #ff0000; border: 1px solid #555;");
    case MainLogic::Lamp::Off:
        break;
    }
    return QStringLiteral("background-color: palette(button); border: 1px solid #555;");
}

QFrame* lamp(QWidget* parent, int w, int h) {
    auto* f = new QFrame(parent);
    f->setFixedSize(w, h);
    f->setStyleSheet(lampStyle(MainLogic::Lamp::Off));
    return f;
}

QLabel* bold(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QIcon trayPicture() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1e, 0x6f, 0xc8));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 28, 28);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("S"));
    return QIcon(pixmap);
}

} // namespace

TFormMain::TFormMain(TDataB& dataB, MainLogic& logic, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dataB_(dataB), logic_(logic) {
    setWindowTitle(QStringLiteral("KVL Server Application"));
    setWindowIcon(trayPicture());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(central);
    top->setFixedHeight(45);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->addWidget(bold(QStringLiteral("KVL Time"), top), 0, 0);
    PAN_time = lamp(top, 12, 13);
    grid->addWidget(PAN_time, 0, 1);
    LAB_timeAddr = new QLabel(QStringLiteral("xxx.xxx.xxx.xxx"), top);
    grid->addWidget(LAB_timeAddr, 0, 2);
    grid->addWidget(bold(QStringLiteral("DB"), top), 1, 0);
    PAN_DB = lamp(top, 12, 13);
    grid->addWidget(PAN_DB, 1, 1);
    LAB_db = new QLabel(QStringLiteral("xxx.xxx.xxx.xxx"), top);
    grid->addWidget(LAB_db, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addWidget(top);

    listBoxMsg = new QListWidget(central);
    listBoxMsg->setContextMenuPolicy(Qt::ActionsContextMenu);
    listBoxMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(listBoxMsg, 1);
    setCentralWidget(central);

    const int widths[4] = {100, 150, 150, 50};
    for (int i = 0; i < 4; ++i) {
        statusPanels[i] = new QLabel(statusBar());
        statusPanels[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(statusPanels[i]);
    }
    AbLED1 = lamp(statusBar(), 12, 12);
    AbLED1->setToolTip(QStringLiteral("Race data"));
    AbLED2 = lamp(statusBar(), 12, 12);
    AbLED2->setToolTip(QStringLiteral("Lap data"));

    ACT_exit = new QAction(QStringLiteral("Exit"), this);
    ACT_exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    addAction(ACT_exit);
    connect(ACT_exit, &QAction::triggered, this, &QWidget::close);
    ACT_deleteList = new QAction(QStringLiteral("Empty List"), this);
    connect(ACT_deleteList, &QAction::triggered, &logic_, &MainLogic::ACT_deleteList);
    listBoxMsg->addAction(ACT_deleteList);
    ACT_show = new QAction(QStringLiteral("KVLSapp"), this);
    connect(ACT_show, &QAction::triggered, this, [this] {
        if (trayIcon)
            trayIcon->hide();
        showNormal();
        raise();
        activateWindow();
    });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        trayIcon = new QSystemTrayIcon(trayPicture(), this);
        trayIcon->setToolTip(QStringLiteral("KVLSapp"));
        auto* menu = new QMenu(this);
        menu->addAction(ACT_show);
        menu->addSeparator();
        menu->addAction(ACT_exit);
        trayIcon->setContextMenu(menu);
        connect(trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick)
                        ACT_show->trigger();
                });
    }

    TimerHide.setSingleShot(true);
    TimerHide.setInterval(50);
    connect(&TimerHide, &QTimer::timeout, this, &TFormMain::HideToTray);

    connect(&logic_, &MainLogic::changed, this, &TFormMain::refresh);
    connect(&logic_, &MainLogic::closeRequested, this, &QWidget::close);
    connect(&dataB_.log(), &kvl::ProgramLog::changed, this, &TFormMain::refreshLog);

    setFixedSize(406, 291);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    logic_.FormCreate();
    refreshLog();
    refresh();
}

TFormMain::~TFormMain() = default;

bool TFormMain::trayShown() const {
    return trayIcon && trayIcon->isVisible();
}

void TFormMain::HideToTray() {
    TimerHide.stop();
    if (!trayIcon) {
        if (!isMinimized())
            showMinimized();
        return;
    }
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
    trayIcon->show();
}

void TFormMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    LAB_timeAddr->setText(dataB_.addrTime);
    LAB_db->setText(dataB_.dbServer);
    logic_.FormShow();
    // Seen for a moment at the first start, then in the tray until called back.
    TimerHide.start();
}

void TFormMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized() && trayIcon && isVisible())
        QTimer::singleShot(0, this, &TFormMain::HideToTray);
}

void TFormMain::closeEvent(QCloseEvent* e) {
    if (!closing_) {
        closing_ = true;
        logic_.FormClose();
        if (trayIcon)
            trayIcon->hide();
    }
    e->accept();
    emit closed();
}

void TFormMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    placeLeds();
}

void TFormMain::placeLeds() {
    const int right = statusBar()->width();
    const int y = (statusBar()->height() - AbLED1->height()) / 2;
    AbLED1->move(right - 50, y);
    AbLED2->move(right - 32, y);
    AbLED1->raise();
    AbLED2->raise();
}

void TFormMain::refresh() {
    PAN_time->setStyleSheet(lampStyle(logic_.timeLamp()));
    PAN_time->setToolTip(logic_.timeHint());
    PAN_DB->setStyleSheet(lampStyle(logic_.dbLamp()));
    AbLED1->setStyleSheet(
        lampStyle(logic_.raceDataLed() ? MainLogic::Lamp::Green : MainLogic::Lamp::Off));
    for (int i = 0; i < 4; ++i)
        statusPanels[i]->setText(logic_.statusText(i));
}

void TFormMain::refreshLog() {
    const QStringList lines = dataB_.log().lines();
    listBoxMsg->clear();
    listBoxMsg->addItems(lines);
}

} // namespace kvlsapp
