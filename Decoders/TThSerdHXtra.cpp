#include "TThSerdHXtra.h"

namespace kvl::decoders {

using namespace xtra;

TThSerdHXtra::TThSerdHXtra(int port, int number)
    : TThSerTimeBase(dtXtra, SerialLine{port, 19200, 'n', 8, 1}, number, 0, LineReader()) {
    StartReader(ReaderOptions::Every(40));
}

TThSerdHXtra::~TThSerdHXtra() {
    Shutdown();
}

bool TThSerdHXtra::SendTimeQuery() {
    return Write(HostTimeCommand());
}

void TThSerdHXtra::SendRawCommand(const QByteArray& text) {
    Write(Command(text));
}

void TThSerdHXtra::OnFrame(const QByteArray& frame) {
    const QByteArray text = LineText(frame);
    if (IsPassing(text)) {
        if (!timing)
            return;
        const auto p = ParsePassing(text);
        if (!p) {
            lastError = errBadFrame;
            return;
        }
        TDatiDecoder rec;
        // Only a passing handed over opens the 5 s window: one before the time base must not
        // hide the real one behind it.
        if (repeats_.IsRepeat(p->transponder, p->timeMs) || !TimePassing(p->timeMs, rec))
            return;
        repeats_.Remember(p->transponder, p->timeMs);
        rec.transp = p->transponder;
        rec.progDeco = 0;
        rec.hits = p->hits;
        rec.strength = p->strength;
        PostPassing(rec);
        return;
    }
    if (IsHostTime(text)) {
        if (const auto t = ParseHostTime(text); t && *t != 0)
            TimeAnswered(*t);
        else
            ready = true; // the decoder talks, but told no time: no time base from it
    }
}

} // namespace kvl::decoders
