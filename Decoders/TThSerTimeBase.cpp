/*
 * Keeps the link between the decoder's millisecond clock and the race. A waiting caller sends the
 * query through AskTime, the subclass passes the answer from the reader thread to TimeAnswered,
 * and TimePassing measures later passings from that base.
 */
#include "TThSerTimeBase.h"

#include "Common/util/TickCount.h"

namespace kvl::decoders {

TThSerTimeBase::TThSerTimeBase(int type, const SerialLine& line, int number, int watchdogMs,
                               LineFrameReader frames)
    : TThSeriale(type, line, number), watchdogMs_(watchdogMs), frames_(std::move(frames)) {
    lastFrameTick_ = TickCount();
}

void TThSerTimeBase::OnBytes(const QByteArray& data) {
    std::vector<LineFrameReader::Item> items;
    frames_.Feed(data.constData(), data.size(), items);
    for (const auto& item : items) {
        if (item.frame.isEmpty())
            continue;
        connected = true;
        lastFrameTick_ = TickCount();
        OnFrame(item.frame);
    }
}

void TThSerTimeBase::StartUp() {
    if (!HasPort())
        return;
    for (int i = 0; i < 2 && !ready; ++i) {
        SendTimeQuery();
        WaitFor([this] { return ready.load(); }, AskWaitMs, 10);
    }
}

int64_t TThSerTimeBase::AskTime(int tries) {
    // The count is compared, not the time, so an answer that repeats the previous time still ends
    // the wait.
    const uint32_t before = answers_;
    for (int i = 0; i < tries; ++i) {
        SendTimeQuery();
        if (WaitFor([&] { return answers_ != before; }, AskWaitMs, 10))
            return lastAnswer_;
    }
    return 0;
}

int64_t TThSerTimeBase::StartTiming() {
    if (!HasPort())
        return 0;
    const int64_t ms = AskTime(3);
    ResetRaceClock();
    timing = true;
    return ms * 1000;
}

void TThSerTimeBase::StopTiming() {
    timing = false;
}

int64_t TThSerTimeBase::GetDecoderTime() {
    if (!HasPort())
        return 0;
    return AskTime(3) * 1000;
}

QString TThSerTimeBase::ConnectionText() const {
    return HasPort() ? QStringLiteral("Com. %1").arg(comPort) : QString();
}

void TThSerTimeBase::TimeAnswered(int64_t decoderMs) {
    // A 32-bit counter goes on from the last answer across its wrap, as its passings do.
    if (const int64_t last = timeBase_; counter32 && last != 0)
        decoderMs = last + int32_t(uint32_t(decoderMs) - uint32_t(last));
    timeBase_ = decoderMs;
    startTick = TickCount();
    lastAnswer_ = decoderMs;
    // Raised after lastAnswer_ is stored, because AskTime reads that value as soon as the count
    // changes.
    ++answers_;
    ready = true;
}

bool TThSerTimeBase::TimePassing(int64_t decoderMs, TDatiDecoder& rec) const {
    const int64_t base = timeBase_;
    if (base == 0)
        return false;
    const int64_t d =
        counter32 ? int64_t(int32_t(uint32_t(decoderMs) - uint32_t(base))) : decoderMs - base;
    // A passing at exactly the base time is dropped too.
    if (d <= 0)
        return false;
    SetTimeOfDay(rec, d);
    rec.usRx = static_cast<uint64_t>(base + d) * 1000;
    return true;
}

void TThSerTimeBase::OnIdle() {
    if (watchdogMs_ > 0 &&
        TickDiff(TickCount(), lastFrameTick_) > static_cast<quint32>(watchdogMs_))
        if (connected.exchange(false))
            PostStatus(false, -1, -1, -1, false, -1);
    const quint32 t = RaceMs();
    PostClockOnNewSecond(t, true);
    PostManualPassing(t, true);
}

} // namespace kvl::decoders
