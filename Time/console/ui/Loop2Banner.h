#pragma once

// The second loop's waiting message over its main window: "Waiting KVLTime link..." in bold red,
// from the window's opening until the first database copy, and for at least 12 s.

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

namespace kvltime {

class SecondLoopConsole;

class Loop2Banner : public QLabel {
    Q_OBJECT
public:
    Loop2Banner(SecondLoopConsole& loop2, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showWaiting(bool on);
    void place();

    QElapsedTimer shownFor_;
    QTimer hideTimer_;
};

} // namespace kvltime
