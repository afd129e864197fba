#include "TThSerCompNT.h"

namespace kvl::decoders {

TThSerCompNT::TThSerCompNT(int port, int number)
    : TThSeriale(dtCompatible, SerialLine{port, 9600, 'N', 8, 1}, number) {
    ready = true;
    StartReader(ReaderOptions::Every(10));
}

TThSerCompNT::~TThSerCompNT() {
    Shutdown();
}

int64_t TThSerCompNT::StartTiming() {
    if (!HasPort())
        return 0;
    SetRts(true);
    ResetRaceClock();
    timing = true;
    return 0;
}

void TThSerCompNT::StopTiming() {
    if (!HasPort())
        return;
    SetRts(false);
    timing = false;
}

void TThSerCompNT::OnBytes(const QByteArray& data) {
    std::vector<AtFrameReader::Item> items;
    reader_.Feed(data.constData(), data.size(), items);
    for (const auto& item : items) {
        if (item.frame.isEmpty())
            continue;
        connected = true;
        const quint32 t = RaceMs();
        const int code = DecodeCompatible(item.frame);
        if (code <= 0)
            continue;
        // Handed over whether or not timing runs: before StartTiming the time counts from the
        // PC's tick origin.
        TDatiDecoder rec;
        rec.transp = code;
        SplitMs(t, rec);
        rec.usRx = static_cast<uint64_t>(t) * 1000;
        PostPassing(rec);
    }
}

void TThSerCompNT::OnIdle() {
    const quint32 t = RaceMs();
    PostClockOnNewSecond(t, true);
    PostManualPassing(t, true);
}

} // namespace kvl::decoders
