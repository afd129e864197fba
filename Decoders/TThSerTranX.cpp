#include "TThSerTranX.h"

#include "TranXProtocol.h"

namespace kvl::decoders {

TThSerTranX::TThSerTranX(int port, int number)
    : TThSerTimeBase(dtTranX, SerialLine{port, 9600, 'n', 8, 2}, number, WatchdogMs) {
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

void TThSerTranX::OnBytes(const QByteArray& data) {
    std::vector<LineFrameReader::Item> items;
    reader_.Feed(data.constData(), data.size(), items);
    for (const auto& item : items) {
        if (item.frame.isEmpty())
            continue;
        FrameArrived();
        OnLine(xtra::LineText(item.frame));
    }
}

void TThSerTranX::OnLine(const QByteArray& text) {
    if (text.startsWith('#')) {
        PostStatus(connected, tranx::ParseNoise(text), -1, -1, false, -1);
        return;
    }
    const tranx::Passing p = tranx::ParsePassing(text);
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
