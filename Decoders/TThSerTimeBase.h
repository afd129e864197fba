#pragma once
// What the AMBrc, XTra and TranX readers share: a serial decoder that keeps its own millisecond
// clock, tells it when asked with one command, and whose passings are timed from that answer
// (the time base).
//
// Asking for the time keeps the last time base until the answer comes, so a passing that arrives
// while the console waits for the decoder (it asks at every flag) is still timed; only a decoder
// that never told its time gives no passings.

#include "LineFrameReader.h"
#include "TThSeriale.h"

namespace kvl::decoders {

class TThSerTimeBase : public TThSeriale {
public:
    static constexpr int AskWaitMs = 800;

    // Without a port: nothing. Otherwise up to two asks, until the decoder has answered once.
    void StartUp() override;
    // Without a port: 0, nothing changes. The decoder's time in µs, 0 when it did not answer.
    int64_t StartTiming() override;
    void StopTiming() override;
    int64_t GetDecoderTime() override;
    // "Com. n" with an open port, otherwise empty.
    QString ConnectionText() const override;

protected:
    // `watchdogMs`: silence after which the decoder counts as disconnected; 0 = never. `frames`
    // splits what the decoder sends.
    TThSerTimeBase(int decoderType, const SerialLine& line, int decoderNumber, int watchdogMs,
                   LineFrameReader frames);

    // Sends the family's clock query; false when nothing could be sent.
    virtual bool SendTimeQuery() = 0;
    // Reader thread: a valid frame, up to CR (the decoder counts as talking by then).
    virtual void OnFrame(const QByteArray& frame) = 0;
    void OnBytes(const QByteArray& data) override;

    // Reader thread: the decoder's time, the new time base; the race clock counts from now.
    void TimeAnswered(int64_t decoderMs);
    // Fills the time of day and usRx of a passing at decoder time `decoderMs`. False when the
    // passing is not after the time base or no time base was ever known. With a 32-bit counter
    // the time since the base is taken modulo 2^32, so its wrap costs nothing.
    bool TimePassing(int64_t decoderMs, TDatiDecoder& rec) const;
    // Up to `tries` asks of `AskWaitMs` each; the answer in ms, 0 when none came.
    int64_t AskTime(int tries);
    bool HasTimeBase() const { return timeBase_ != 0; }

    // Watchdog, race clock and manual passings.
    void OnIdle() override;

    // The decoder's millisecond counter is an unsigned 32-bit number that wraps.
    bool counter32 = false;

private:
    std::atomic<int64_t> timeBase_{0};
    std::atomic<uint32_t> answers_{0};
    std::atomic<int64_t> lastAnswer_{0};
    std::atomic<quint32> lastFrameTick_{0};
    int watchdogMs_;
    LineFrameReader frames_;
};

} // namespace kvl::decoders
