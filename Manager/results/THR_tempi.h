#pragma once

// The race view's worker: one refresh cycle at a time, the passings step then the ranking step of
// the stage races, on a connection "Korvalin2" of its own opened on its own thread. A request
// during a cycle is remembered once (`Tag`) and served by one more cycle. Every run of a step,
// the worker's or a direct one on the main thread, holds `stepLock`, so the two never overlap;
// the worker never waits on the main thread while it holds the lock.

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kvl {
class Session;
}

namespace kvlmanager {

class THR_tempi : public QThread {
    Q_OBJECT
public:
    static QString ConnectionName() { return QStringLiteral("Korvalin2"); }

    explicit THR_tempi(kvl::Session& session, QObject* parent = nullptr);
    ~THR_tempi() override;

    // Main thread: asks for one refresh cycle.
    void RequestRefresh();
    // Main thread, at the end of a cycle: a waiting request starts one more.
    void ServePendingRefresh();
    // Main thread: runs the passings step and the ranking step on `db` now, after the worker's
    // running step. Throws what the steps throw.
    void RunDirect(const std::function<void()>& steps);
    // Stop flag, then join.
    void Stop();

    bool Active() const { return active_; }
    int Tag() const { return tag_; }
    bool passingsNext() const { return passingsNext_; }

    // Tests: called on the worker before each step, lock held (true: the passings step).
    std::function<void(bool passings)> stepHook;

signals:
    // Main thread, end of each cycle (after ServePendingRefresh).
    void cycleEnded();
    // A step failed; the cycle goes on and its passings wait for the next cycle.
    void stepFailed(const QString& message);

protected:
    void run() override;

private:
    void wake();

    kvl::Session& session_;
    std::mutex stepLock_;
    std::mutex wakeLock_;
    std::condition_variable wakeUp_;
    bool go_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> passingsNext_{false};
    // Main thread only.
    bool active_ = false;
    int tag_ = 0;
};

} // namespace kvlmanager
