/*
 * A main window that can retreat to the notification area. The constructor creates the tray icon
 * and menu if the desktop has a tray; otherwise trayIcon_ and trayMenu_ stay null, and the methods
 * that use them test for that. Minimising, or TimerHide running out, leads to HideToTray(), and
 * ACT_show reverses it. Exit goes through close(), so closeEvent() handles it like the window's
 * own close button.
 */
#include "TrayWindow.h"

#include "Common/settings/Registry.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>

namespace kvl::ui {

TrayWindow::TrayWindow(const QString& trayHint, const QString& showCaption, const QIcon& icon,
                       QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setWindowIcon(icon);
    ACT_exit = new QAction(QStringLiteral("Exit"), this);
    ACT_exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Added to the window itself so that the shortcut works without a menu that holds the action.
    addAction(ACT_exit);
    connect(ACT_exit, &QAction::triggered, this, &QWidget::close);
    ACT_show = new QAction(showCaption, this);
    connect(ACT_show, &QAction::triggered, this, [this] {
        // Also hides an icon that ShowTrayIcon() had put beside the window. showNormal() clears
        // the minimised state that HideToTray() set.
        if (trayIcon_)
            trayIcon_->hide();
        showNormal();
        raise();
        activateWindow();
    });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        trayIcon_ = new QSystemTrayIcon(icon, this);
        trayIcon_->setToolTip(trayHint);
        trayMenu_ = new QMenu(this);
        trayMenu_->addAction(ACT_show);
        // Kept as the insertion point for AddTrayActions().
        trayExitSeparator_ = trayMenu_->addSeparator();
        trayMenu_->addAction(ACT_exit);
        trayIcon_->setContextMenu(trayMenu_);
        connect(trayIcon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick)
                        ACT_show->trigger();
                });
    }
    TimerHide.setSingleShot(true);
    connect(&TimerHide, &QTimer::timeout, this, &TrayWindow::HideToTray);
}

TrayWindow::~TrayWindow() = default;

QIcon TrayWindow::LetterPicture(QChar letter) {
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
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

QString TrayWindow::LampStyle(LampColour colour) {
    switch (colour) {
    case LampColour::Green:
        return QStringLiteral("background-color: #32cd32; border: 1px solid #555;");
    case LampColour::Red:
        return QStringLiteral("background-color: #ff0000; border: 1px solid #555;");
    case LampColour::Off:
        break;
    }
    return QStringLiteral("background-color: palette(button); border: 1px solid #555;");
}

QFrame* TrayWindow::NewLamp(QWidget* parent, int width, int height) {
    auto* f = new QFrame(parent);
    f->setFixedSize(width, height);
    f->setStyleSheet(LampStyle(LampColour::Off));
    return f;
}

QLabel* TrayWindow::NewBoldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

bool TrayWindow::trayShown() const {
    return trayIcon_ && trayIcon_->isVisible();
}

void TrayWindow::ShowTrayIcon() {
    if (trayIcon_)
        trayIcon_->show();
}

// Each action goes in front of the separator above Exit, so the order given is kept: with a and b
// the menu reads show, separator, a, b, separator, Exit. A second call adds another group below
// the first. The menu does not take ownership of the actions.
void TrayWindow::AddTrayActions(const QList<QAction*>& actions) {
    if (!trayMenu_)
        return;
    trayMenu_->insertSeparator(trayExitSeparator_);
    for (QAction* a : actions)
        trayMenu_->insertAction(trayExitSeparator_, a);
}

void TrayWindow::HideTrayIcon() {
    if (trayIcon_)
        trayIcon_->hide();
}

// Remembers the section and key for closeEvent(), which saves the place under them. Without this
// call the key stays empty and nothing is saved. Missing or unusable geometry centres the window.
void TrayWindow::PlaceWindow(const QString& section, const QString& geometryKey) {
    geometrySection_ = section;
    geometryKey_ = geometryKey;
    const QByteArray geometry = kvl::Registry(section).readBinary(geometryKey);
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        CenterWindow();
}

void TrayWindow::CenterWindow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Fills the caller's array with new labels owned by the status bar. The shorter span sets the
// count; entries of `panels` beyond it are left untouched.
void TrayWindow::AddStatusPanels(std::span<QLabel*> panels, std::span<const int> widths) {
    for (size_t i = 0; i < panels.size() && i < widths.size(); ++i) {
        panels[i] = new QLabel(statusBar());
        panels[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(panels[i]);
    }
}

// Uses the status bar's size at the moment of the call, so it must be called again after a resize.
// At a width of 600 the lights stand at x = 550 and 568. The positions are in status bar
// coordinates, and the height of led1 centres both.
void TrayWindow::PlaceStatusLeds(QWidget* led1, QWidget* led2) {
    const int right = statusBar()->width();
    const int y = (statusBar()->height() - led1->height()) / 2;
    led1->move(right - 50, y);
    led2->move(right - 32, y);
    led1->raise();
    led2->raise();
}

void TrayWindow::ShowBox(QMessageBox::Icon icon, const QString& text) {
    switch (icon) {
    case QMessageBox::Critical:
        QMessageBox::critical(this, windowTitle(), text, QMessageBox::Ok);
        return;
    case QMessageBox::Warning:
        QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
        return;
    // Question and NoIcon also end up as an information box.
    default:
        QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok);
        return;
    }
}

bool TrayWindow::ConfirmBox(const QString& text) {
    // Closing the box with Escape counts as Cancel and gives false.
    return QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel) == QMessageBox::Ok;
}

void TrayWindow::closeEvent(QCloseEvent* e) {
    if (closed_) {
        e->accept();
        return;
    }
    if (!CloseQuery()) {
        e->ignore();
        return;
    }
    // Set before CloseWindow(), so that a further close() during it is accepted at once instead of
    // asking and saving again. The geometry is saved before the program's part ends, and closed()
    // comes last, when the icon is already hidden.
    closed_ = true;
    if (!geometryKey_.isEmpty())
        kvl::Registry(geometrySection_).writeBinary(geometryKey_, saveGeometry());
    CloseWindow();
    HideTrayIcon();
    e->accept();
    emit closed();
}

void TrayWindow::HideToTray() {
    // A hide by hand cancels a pending timed one, which could otherwise hide the window again
    // after the user had brought it back.
    TimerHide.stop();
    if (!trayIcon_) {
        if (!isMinimized())
            showMinimized();
        return;
    }
    // Hidden before the state changes: changeEvent() then finds the window invisible and does not
    // schedule a second HideToTray().
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
    trayIcon_->show();
}

void TrayWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // The zero timer puts the hiding off until the state change has been fully handled. Without a
    // tray icon the window simply stays minimised.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && trayIcon_ && isVisible())
        QTimer::singleShot(0, this, &TrayWindow::HideToTray);
}

} // namespace kvl::ui
