/*
 * Hands out start ticks per address: turn() reserves a slot and returns at once without sleeping,
 * failed() widens the spacing between slots, and succeeded() drops the entry. One mutex guards the
 * map, so the three can be called from several threads.
 */
#include "Common/db/remote/LoginThrottle.h"

#include "Common/util/TickCount.h"

#include <algorithm>

namespace kvl {

namespace {

constexpr quint32 kFirstDelayMs = 250;
constexpr quint32 kMaxDelayMs = 30000;
// Addresses whose last failure is this old are forgotten once many are remembered.
constexpr quint32 kForgetMs = 10 * 60 * 1000;
constexpr qsizetype kManyAddresses = 1024;

// `tick` lies after `reference` (ticks wrap, so by their signed difference).
bool after(quint32 tick, quint32 reference) {
    return qint32(tick - reference) > 0;
}

} // namespace

quint32 LoginThrottle::delayAfter(int failures) {
    if (failures <= 0)
        return 0;
    // The cap keeps the shift inside 32 bits: 250 << 16 is 16,384,000. The limit bites earlier,
    // since the 8th failure gives 250 << 7 = 32,000, cut to 30,000.
    const int doublings = std::min(failures - 1, 16);
    return std::min(kFirstDelayMs << doublings, kMaxDelayMs);
}

quint32 LoginThrottle::turn(const QString& address) {
    QMutexLocker lock(&mutex_);
    const quint32 now = TickCount();
    const auto it = addresses_.find(address);
    if (it == addresses_.end() || it->failures == 0)
        return now;
    const quint32 start = after(it->next, now) ? it->next : now;
    // The slot moves on even before the outcome is known: after two failures (500 ms), attempts
    // arriving together get starts 500 ms apart.
    it->next = start + delayAfter(it->failures);
    return start;
}

void LoginThrottle::failed(const QString& address) {
    QMutexLocker lock(&mutex_);
    const quint32 now = TickCount();
    if (addresses_.size() >= kManyAddresses) {
        for (auto it = addresses_.begin(); it != addresses_.end();)
            it = after(now, it->next + kForgetMs) ? addresses_.erase(it) : std::next(it);
    }
    State& s = addresses_[address];
    ++s.failures;
    const quint32 earliest = now + delayAfter(s.failures);
    if (!after(s.next, earliest))
        s.next = earliest;
}

void LoginThrottle::succeeded(const QString& address) {
    QMutexLocker lock(&mutex_);
    addresses_.remove(address);
}

} // namespace kvl
