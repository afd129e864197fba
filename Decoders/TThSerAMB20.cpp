#include "TThSerAMB20.h"

#include "Common/util/TickCount.h"

namespace kvl::decoders {

TThSerAMB20::TThSerAMB20(int port, int number)
    : TThSeriale(dtAmb20, SerialLine{port, 9600, 'N', 8, 2}, number) {
    ready = true;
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

int64_t TThSerAMB20::StartTiming() {
    if (!HasPort())
        return 0;
    SetRts(true);
    ResetRaceClock();
    timing = true;
    return 0;
}

void TThSerAMB20::StopTiming() {
    if (!HasPort())
        return;
    SetRts(false);
    timing = false;
}

void TThSerAMB20::OnBytes(const QByteArray& data) {
    std::vector<AtFrameReader::Item> items;
    reader_.Feed(data.constData(), data.size(), items);
    for (const auto& item : items) {
        if (item.frame.isEmpty())
            continue;
        connected = true;
        if (startingUp_)
            continue;
        const Amb20Frame f = DecodeAmb20(item.frame);
        if (f.clock)
            PostClock(f.rec.hour, f.rec.minute, f.rec.second, 0);
        else
            PostPassing(f.rec);
    }
}

void TThSerAMB20::OnIdle() {
    PostManualPassing(RaceMs(), true);
}

} // namespace kvl::decoders
