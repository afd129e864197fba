/*
 * Clocks the race from the PC alone: each idle call reads the race time once and hands that same
 * value to the clock and to manual passings.
 */
#include "TThTastiera.h"

namespace kvl::decoders {

TThTastiera::TThTastiera() {
    ready = true;
    connected = true;
    StartReader(ReaderOptions::Every(15));
}

TThTastiera::~TThTastiera() {
    // Called here while OnIdle still resolves to this class; once this destructor is over, a
    // virtual call would reach the base.
    Shutdown();
}

void TThTastiera::StartUp() {
    PostStatus(true, -1, -1, -1, false, -1);
}

int64_t TThTastiera::StartTiming() {
    ResetRaceClock();
    timing = true;
    return 0;
}

void TThTastiera::ContinueTimes(int64_t decoderUs, int64_t sinceMs) {
    ContinueRaceClock(decoderUs, sinceMs);
}

void TThTastiera::StopTiming() {
    timing = false;
}

QString TThTastiera::ConnectionText() const {
    return QStringLiteral("Kbd");
}

void TThTastiera::OnIdle() {
    // Before the first StartTiming the time counts from the PC's tick origin.
    const quint32 t = RaceMs();
    PostClockOnNewSecond(t, false);
    PostManualPassing(t, false);
}

} // namespace kvl::decoders
