#pragma once

// The one wait of the tests: events keep flowing until an observable state holds.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace kvl::test {

// Processes the calling thread's events until `done` holds or `limitMs` pass. The limit only
// stops a broken test; it is never a speed check. Between two looks at `done` the thread pauses
// briefly, so that a wait for another thread's state does not spin a core.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace kvl::test
