#pragma once

// The wait for the timing program's answer to a results request: before the management program
// recalculates a heat from its laps, it asks the timing program (through the relay) whether it has
// that heat loaded; if so, the timing program saves its own results and answers EVENT_STATUS_OK.
//
// Wiring: the main window's WM_NET_DATA handler passes the body of code 3 to EventStatusOk(); the
// print and result pages call WaitEventStatus() and recalculate only when it returns 1.

#include <QString>
#include <QStringList>

#include <functional>

class QEventLoop;

namespace kvlmanager {

class TDataNet;

class EventStatusWait {
public:
    explicit EventStatusWait(TDataNet& net);

    // 0: the timing program answered for this heat and saved its results; 1: no answer, an answer
    // for another heat, or no logged-in link (then at once). Keeps the main thread's messages going
    // while it waits, but holds back user input, so that a command cannot start again inside it; a
    // call made while another waits returns 1 at once without asking again.
    int WaitEventStatus(const QString& heatId);

    // The body of EVENT_STATUS_OK: the first value of an "idbatt" record ends the wait.
    void EventStatusOk(const QStringList& lines);

    bool eventStatusWaiting() const { return waiting_; }
    const QString& eventStatusHeat() const { return heat_; }

    // Set by the windows: back to the default cursor; the warning "Results not received!".
    std::function<void()> restoreCursor;
    std::function<void()> warnNoAnswer;

    // 15 s; tests shorten it.
    void setTimeoutMs(quint32 ms) { timeoutMs_ = ms; }

private:
    TDataNet& net_;
    bool waiting_ = false;
    bool inWait_ = false;
    QString heat_;
    quint32 timeoutMs_ = 15000;
    QEventLoop* loop_ = nullptr;
};

} // namespace kvlmanager
