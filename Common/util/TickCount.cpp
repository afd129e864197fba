/*
 * Supplies the millisecond tick from the steady clock, or from a replacement source that a mutex
 * guards.
 */
#include "TickCount.h"

#include <QMutex>
#include <chrono>

namespace kvl {

namespace {
QMutex sourceMutex;
std::function<quint32()> testSource;

quint32 steadyMs() {
    using namespace std::chrono;
    return static_cast<quint32>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

quint32 TickCount() {
    quint32 t;
    {
        QMutexLocker lock(&sourceMutex);
        // The source runs with the mutex held, so it must not call TickCount() or SetTickSource()
        // itself.
        t = testSource ? testSource() : steadyMs();
    }
    return t == 0 ? 1 : t;
}

void SetTickSource(std::function<quint32()> source) {
    QMutexLocker lock(&sourceMutex);
    testSource = std::move(source);
}

} // namespace kvl
