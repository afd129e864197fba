#pragma once

// The dots of the live track page: their colours, their pace along the recorded path, and which
// dot shows the leader. The path is the track's points in recording order, point 0 the finish.

#include "Net/board/RaceRecord.h"

#include <QPoint>
#include <QString>

#include <array>
#include <vector>

namespace kvlnet {

using TrackPath = std::vector<QPoint>;

// The 13 dot colours, colour numbers with red in the low byte.
const std::array<qint64, 13>& DotColours();
// The colour of a dot by its race number (the first colour when it is no number).
qint64 DotColourOfNumber(const QString& ng);

// Path points per millisecond at the pace of a best lap `tm` (day fraction); 0 without one.
float DotSpeed(int pointCount, double tm);
// The path point a dot has reached `now` at the pace of a best lap of `lapMs`: where it is
// drawn, or point 0 once past the end or without a best lap. Whole numbers, so the point is
// exact: 7.5 s into a 30 s lap of 600 points is point 150, not 149.
int DotPoint(quint32 now, quint32 lapTick, qint64 lapMs, int pointCount);

// The test run of the track editor: path points per millisecond of a lap of `seconds`, held in
// single precision as the board keeps it; and the point the test dot has reached `now`, or -1
// once the lap is over (the dot stays where it was). The tick difference is unsigned 32-bit, so
// a clock that wrapped round between the start and `now` still counts forward.
float TestPointsPerMs(int pointCount, int seconds);
int TestRunPoint(quint32 now, quint32 startTick, float pointsPerMs, int pointCount);

// What a driver's lap message does to his dot.
struct DotReset {
    bool visible = false;
    bool leader = false; // the slot's dot becomes the leader's picture
    int normalSlot = -1; // a dot repainted as a normal dot in its colour (-1 = none)
};
// Updates `g.LeaderDotSlot` as the leader picture moves.
DotReset ResetDot(type_gara& g, int slot, int pointCount);
// Whether a dot is hidden by a message that is not the slot's own lap (else it is left alone).
bool HidesDot(const type_gara& g, int slot);

} // namespace kvlnet
