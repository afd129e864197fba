#pragma once

// The memory that the requests of all sessions of an engine server may hold while they are received
// and handled. A session takes its share before it reads a large request's body; when the share is
// not free it leaves the body in the socket (the peer's sending stalls) and is told when memory
// comes free.

#include <QMutex>
#include <QObject>

#include <functional>
#include <list>

namespace kvl {

class RequestMemory {
public:
    explicit RequestMemory(qint64 limit) : limit_(limit) {}

    qint64 limit() const { return limit_; }
    // Takes `bytes` (at most the whole limit) when they are free now. Otherwise false, and `wake`
    // is queued on `waiter`'s thread once memory comes free (unless the waiter is gone).
    bool take(qint64 bytes, QObject* waiter, std::function<void()> wake);
    void give(qint64 bytes);
    // A waiter that goes away; call it on the waiter's thread before it is deleted.
    void forget(QObject* waiter);
    qint64 inUse() const;

private:
    struct Waiter {
        QObject* object;
        std::function<void()> wake;
    };

    mutable QMutex mutex_;
    const qint64 limit_;
    qint64 used_ = 0;
    std::list<Waiter> waiting_;
};

} // namespace kvl
