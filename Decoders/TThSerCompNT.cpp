#include "TThSerCompNT.h"

namespace kvl::decoders {

TThSerCompNT::TThSerCompNT(int port, int number)
    : TThSerAtReceiver(dtCompatible, SerialLine{port, 9600, 'N', 8, 1}, number) {
    StartReader(ReaderOptions::Every(10));
}

TThSerCompNT::~TThSerCompNT() {
    Shutdown();
}

void TThSerCompNT::ContinueTimes(int64_t decoderUs, int64_t sinceMs) {
    ContinueRaceClock(decoderUs, sinceMs);
}

void TThSerCompNT::OnFrame(const QByteArray& frame) {
    const quint32 t = RaceMs();
    const auto code = DecodeCompatible(frame);
    if (!code) {
        lastError = errBadFrame;
        return;
    }
    if (*code <= 0)
        return;
    // Handed over whether or not timing runs: before StartTiming the time counts from the PC's
    // tick origin.
    TDatiDecoder rec;
    rec.transp = *code;
    SplitMs(t, rec);
    rec.usRx = static_cast<uint64_t>(t) * 1000;
    PostPassing(rec);
}

void TThSerCompNT::OnIdle() {
    const quint32 t = RaceMs();
    PostClockOnNewSecond(t, true);
    PostManualPassing(t, true);
}

} // namespace kvl::decoders
