/*
 * Lays a message label over the given window and shows or hides it as the second loop reports that
 * it is waiting. Each start of waiting restarts a clock, and the end of waiting takes the label
 * down only once the minimum time has passed, through a single-shot timer. An event filter on the
 * window centres it again whenever the window is shown or resized.
 */
#include "Loop2Banner.h"

#include "Time/console/SecondLoopConsole.h"

#include <QEvent>

namespace kvltime {

Loop2Banner::Loop2Banner(SecondLoopConsole& loop2, QWidget* window) : QLabel(window) {
    // The style sheet below selects the label by this name, so the two must change together.
    setObjectName(QStringLiteral("AMB_messaggi"));
    setText(QStringLiteral("Waiting KVLTime link..."));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel#AMB_messaggi { color: #ff0000; font-weight: bold; "
                                 "font-size: 20pt; background: rgba(0, 0, 0, 200); "
                                 "border: 2px solid #ff0000; padding: 16px; }"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    connect(&loop2, &SecondLoopConsole::waitingChanged, this, &Loop2Banner::showWaiting);
    window->installEventFilter(this);
    showWaiting(loop2.waiting());
}

void Loop2Banner::showWaiting(bool on) {
    if (on) {
        // A hide still pending from the previous wait would otherwise take the banner down during
        // the new one.
        hideTimer_.stop();
        shownFor_.start();
        place();
        show();
        raise();
        return;
    }
    if (!isVisible())
        return;
    // With a minimum of 12000 ms and 5000 ms elapsed, the timer hides the banner 7000 ms later.
    const qint64 left = SecondLoopConsole::kWaitingMinimumMs - shownFor_.elapsed();
    if (left <= 0)
        hide();
    else
        hideTimer_.start(int(left));
}

void Loop2Banner::place() {
    adjustSize();
    const QWidget* w = parentWidget();
    move((w->width() - width()) / 2, (w->height() - height()) / 3);
}

bool Loop2Banner::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        place();
    return QLabel::eventFilter(watched, e);
}

} // namespace kvltime
