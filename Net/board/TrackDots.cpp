/*
 * Works out the colour and place of the track page's dots from race numbers, tick counts and lap
 * times. The functions keep no state of their own, and only ResetDot changes the race record, when
 * the leader picture moves to another slot.
 */
#include "TrackDots.h"

#include "Net/board/PageLayout.h"

#include <cmath>

namespace kvlnet {

const std::array<qint64, 13>& DotColours() {
    static const std::array<qint64, 13> colours{
        0x004080FF, 0x0040FF00, 0x00FF80FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00, 0x00008000,
        0x00408080, 0x00808040, 0x0000FF80, 0x005777A2, 0x00FFFF80, 0x0086EBF9,
    };
    return colours;
}

qint64 DotColourOfNumber(const QString& ng) {
    bool ok = false;
    const qint64 n = ng.trimmed().toLongLong(&ok);
    const qint64 size = qint64(DotColours().size());
    // A negative number picks from the same 13 colours.
    const qint64 index = ok ? ((n % size) + size) % size : 0;
    return DotColours()[size_t(index)];
}

float DotSpeed(int pointCount, double tm) {
    const qint64 ms = WholeMs(tm);
    return ms >= 1 ? float(pointCount) / float(ms) : 0.0f;
}

int DotPoint(quint32 now, quint32 lapTick, qint64 lapMs, int pointCount) {
    if (lapMs < 1 || pointCount <= 0)
        return 0;
    // The difference is taken in 32 bits before widening, so a wrapped clock still counts forward;
    // the 64-bit product then cannot overflow.
    const qint64 index = qint64(quint32(now - lapTick)) * pointCount / lapMs;
    return index < pointCount ? int(index) : 0;
}

float TestPointsPerMs(int pointCount, int seconds) {
    return seconds >= 1 ? float(double(pointCount) / (double(seconds) * 1000.0)) : 0.0f;
}

int TestRunPoint(quint32 now, quint32 startTick, float pointsPerMs, int pointCount) {
    // The single-precision pace can land just below a whole point: 600 points in 30 s is slightly
    // under 0.02, so 7500 ms gives point 149.
    const double index = std::trunc(double(quint32(now - startTick)) * double(pointsPerMs));
    return index < double(pointCount) ? int(index) : -1;
}

DotReset ResetDot(type_gara& g, int slot, int pointCount) {
    DotReset r;
    const type_pilota& s = g.piloti[size_t(slot)];
    const bool numbered = !s.ng.trimmed().isEmpty();
    r.visible = pointCount > 0 && !s.fi && numbered && g.stato != -1;
    if (!numbered)
        return r;
    // An unnumbered slot has already returned, so it never takes the leader picture. The former
    // leader is repainted unless it is this same slot.
    if (s.ps == 1) {
        const int previous = g.LeaderDotSlot;
        g.LeaderDotSlot = slot;
        r.leader = true;
        if (previous >= 0 && previous < SlotCount && previous != slot)
            r.normalSlot = previous;
    } else {
        r.normalSlot = slot;
    }
    return r;
}

bool HidesDot(const type_gara& g, int slot) {
    const type_pilota& s = g.piloti[size_t(slot)];
    return s.sl || s.fi || g.stato == -1;
}

} // namespace kvlnet
