#include "TThSerAMB20.h"

#include <algorithm>

namespace kvl::decoders {

namespace {

constexpr int64_t kDayMs = 24 * 3600 * 1000;

} // namespace

TThSerAMB20::TThSerAMB20(int port, int number)
    : TThSerAtReceiver(dtAmb20, SerialLine{port, 9600, 'N', 8, 2}, number) {
    StartReader(ReaderOptions::Every(40));
}

TThSerAMB20::~TThSerAMB20() {
    Shutdown();
}

void TThSerAMB20::StartUp() {
    if (!HasPort())
        return;
    startingUp_ = true;
    SetRts(true);
    // The decoder talks only while RTS is up: wait for its first frame.
    WaitFor([this] { return connected.load(); }, 2400, 100);
    SetRts(false);
    PostStatus(connected, -1, -1, -1, false, -1);
    startingUp_ = false;
}

void TThSerAMB20::OnFrame(const QByteArray& frame) {
    if (startingUp_)
        return;
    auto decoded = DecodeAmb20(frame);
    if (!decoded) {
        lastError = errBadFrame;
        return;
    }
    Amb20Frame& f = *decoded;
    const int days = DaysPast(
        ((int64_t(f.rec.hour) * 60 + f.rec.minute) * 60 + f.rec.second) * 1000 + f.rec.milli);
    if (f.clock) {
        PostClock(f.rec.hour + 24 * days, f.rec.minute, f.rec.second, 0);
        return;
    }
    f.rec.usRx += uint64_t(days) * uint64_t(kDayMs) * 1000;
    PostPassing(f.rec);
}

void TThSerAMB20::ContinueTimes(int64_t decoderUs, int64_t /*sinceMs*/) {
    continueFromMs_ = std::max<int64_t>(0, decoderUs / 1000);
}

int TThSerAMB20::DaysPast(int64_t dayMs) {
    // The decoder counts the time of day and starts again from 0 at midnight: a race going on
    // past it keeps its times growing, or each lap after it would be negative and dropped. Only
    // a step of more than half a day is midnight; a passing a moment older than the clock frame
    // before it is not, and one from just before midnight read after it keeps its own day.
    constexpr int64_t kHalfDayMs = kDayMs / 2;
    if (const int64_t from = continueFromMs_.exchange(-1); from >= 0) {
        days_ = std::max(days_, int(from / kDayMs));
        latestMs_ = std::max(latestMs_, from);
    }
    const int64_t at = days_ * kDayMs + dayMs;
    if (latestMs_ >= 0 && latestMs_ - at > kHalfDayMs) {
        ++days_;
        latestMs_ = at + kDayMs;
        return days_;
    }
    if (latestMs_ >= 0 && at - latestMs_ > kHalfDayMs && days_ > 0)
        return days_ - 1;
    latestMs_ = std::max(latestMs_, at);
    return days_;
}

void TThSerAMB20::OnIdle() {
    PostManualPassing(RaceMs(), true);
}

} // namespace kvl::decoders
