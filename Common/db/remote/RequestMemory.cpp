#include "Common/db/remote/RequestMemory.h"

#include <algorithm>

namespace kvl {

bool RequestMemory::take(qint64 bytes, QObject* waiter, std::function<void()> wake) {
    bytes = std::min(bytes, limit_);
    QMutexLocker lock(&mutex_);
    if (used_ + bytes <= limit_) {
        used_ += bytes;
        return true;
    }
    waiting_.push_back({waiter, std::move(wake)});
    return false;
}

void RequestMemory::give(qint64 bytes) {
    QMutexLocker lock(&mutex_);
    used_ = std::max<qint64>(0, used_ - std::min(bytes, limit_));
    // Every waiter tries again; those that still do not fit queue up anew. Under the lock, so that
    // a waiter that forgot itself is never woken.
    for (Waiter& w : waiting_)
        QMetaObject::invokeMethod(w.object, std::move(w.wake), Qt::QueuedConnection);
    waiting_.clear();
}

void RequestMemory::forget(QObject* waiter) {
    QMutexLocker lock(&mutex_);
    waiting_.remove_if([waiter](const Waiter& w) { return w.object == waiter; });
}

qint64 RequestMemory::inUse() const {
    QMutexLocker lock(&mutex_);
    return used_;
}

} // namespace kvl
