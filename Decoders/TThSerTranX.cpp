/*
 * Turns text lines into noise reports, clock answers or passings, and leaves the time base, the
 * asking and the watchdog to the base class.
 */
#include "TThSerTranX.h"

#include "TranXProtocol.h"
#include "XtraProtocol.h"

namespace kvl::decoders {

// The same line framing as the XTra.
TThSerTranX::TThSerTranX(int port, int number)
    : TThSerTimeBase(dtTranX, SerialLine{port, 9600, 'n', 8, 2}, number, WatchdogMs,
                     xtra::LineReader()) {
    // Set before the reader starts, since the first clock answer may already need the wrap
    // handling.
    counter32 = true;
    StartReader(ReaderOptions::Every(40));
}

TThSerTranX::~TThSerTranX() {
    Shutdown();
}

bool TThSerTranX::SendTimeQuery() {
    return Write(tranx::ClockCommand());
}

void TThSerTranX::SendRawCommand(const QByteArray& text) {
    Write(tranx::Command(text));
}

void TThSerTranX::OnFrame(const QByteArray& frame) {
    const QByteArray text = xtra::LineText(frame);
    if (text.startsWith('#')) {
        if (const auto noise = tranx::ParseNoise(text))
            PostStatus(connected, *noise, -1, -1, false, -1);
        else
            lastError = errBadFrame;
        return;
    }
    const auto parsed = tranx::ParsePassing(text);
    if (!parsed) {
        lastError = errBadFrame;
        return;
    }
    const tranx::Passing& p = *parsed;
    // Handled before the timing test, because StartUp and StartTiming ask for the clock while
    // timing may still be off; behind that test their answers would be lost.
    if (p.IsClock()) {
        TimeAnswered(p.timeMs);
        return;
    }
    TDatiDecoder rec;
    if (!timing || !TimePassing(p.timeMs, rec))
        return;
    rec.transp = p.transponder;
    rec.progDeco = 0;
    rec.hits = p.hits;
    rec.strength = p.strength;
    rec.batLow = p.batLow;
    rec.flags = 0;
    PostPassing(rec);
}

} // namespace kvl::decoders
