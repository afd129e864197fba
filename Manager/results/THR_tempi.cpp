/*
 * Runs stage refresh cycles on a worker thread that sleeps until woken. A request sets
 * passingsNext_ and wakes run(), which does passings, then ranking, and queues ServePendingRefresh
 * back to the object's own thread. That call either starts another cycle or clears active_, so
 * active_ and tag_ need no lock.
 */
#include "THR_tempi.h"

#include "StageResults.h"

#include "Common/db/Session.h"
#include "Common/util/Error.h"

#include <exception>

namespace kvlmanager {

THR_tempi::THR_tempi(kvl::Session& session, QObject* parent) : QThread(parent), session_(session) {
    start();
}

THR_tempi::~THR_tempi() {
    Stop();
}

void THR_tempi::Stop() {
    stop_ = true;
    wake();
    wait();
}

void THR_tempi::wake() {
    {
        // Setting go_ under the mutex keeps a wake from being lost between the worker's predicate
        // check and its sleep.
        std::lock_guard<std::mutex> l(wakeLock_);
        go_ = true;
    }
    wakeUp_.notify_one();
}

void THR_tempi::RequestRefresh() {
    if (active_) {
        // Three requests during one cycle still leave tag_ at 1, giving one extra cycle.
        tag_ = 1;
        return;
    }
    active_ = true;
    passingsNext_ = true;
    wake();
}

void THR_tempi::ServePendingRefresh() {
    if (tag_ == 1) {
        tag_ = 0;
        passingsNext_ = true;
        wake();
    } else {
        active_ = false;
    }
    emit cycleEnded();
}

void THR_tempi::RunDirect(const std::function<void()>& steps) {
    std::lock_guard<std::mutex> l(stepLock_);
    steps();
}

void THR_tempi::run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> l(wakeLock_);
            wakeUp_.wait(l, [this] { return go_ || stop_; });
            go_ = false;
        }
        if (stop_)
            break;
        // One activation runs one step; the passings step is followed by the ranking step.
        for (;;) {
            const bool passings = passingsNext_;
            {
                std::lock_guard<std::mutex> l(stepLock_);
                if (stop_)
                    break;
                if (stepHook)
                    stepHook(passings);
                try {
                    // Scoped to the try block, so its database handle is gone before the catch
                    // closes the connection.
                    StageResults steps(session_.database(ConnectionName()));
                    if (passings)
                        steps.ProcessPassings();
                    else
                        steps.UpdateStageResults();
                } catch (const std::exception& e) {
                    const auto* error = dynamic_cast<const kvl::Error*>(&e);
                    emit stepFailed(error ? error->message() : QString::fromUtf8(e.what()));
                    // A lost remote session is opened afresh by the next cycle.
                    session_.closeDatabase(ConnectionName());
                }
            }
            if (stop_ || !passings)
                break;
            // Reached even after a failed passings step, so ranking still runs.
            passingsNext_ = false;
        }
        if (stop_)
            break;
        QMetaObject::invokeMethod(this, &THR_tempi::ServePendingRefresh, Qt::QueuedConnection);
    }
    // Closed here because a Qt SQL connection belongs to the thread that opened it.
    session_.closeDatabase(ConnectionName());
}

} // namespace kvlmanager
