#include "TThSerAMB20.h"

namespace kvl::decoders {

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
    const Amb20Frame f = DecodeAmb20(frame);
    if (f.clock)
        PostClock(f.rec.hour, f.rec.minute, f.rec.second, 0);
    else
        PostPassing(f.rec);
}

void TThSerAMB20::OnIdle() {
    PostManualPassing(RaceMs(), true);
}

} // namespace kvl::decoders
