#pragma once

#include <QtGlobal>
#include <functional>

namespace kvl {

// Millisecond clock of the PC, 32 bits wide (it wraps after about 49.7 days, so compare two ticks
// by their unsigned difference). Never returns 0, since 0 means "not set" to its callers.
quint32 TickCount();

// Milliseconds elapsed from `earlier` to `later`, correct across the 32-bit wrap.
inline quint32 TickDiff(quint32 later, quint32 earlier) {
    return later - earlier;
}

// Tests replace the clock; an empty function restores the real one.
void SetTickSource(std::function<quint32()> source);

} // namespace kvl
