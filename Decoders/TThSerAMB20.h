#pragma once
// AMB 20 decoder on a serial port (9600 8N2): keeps its own clock, sends "@" frames while RTS
// is raised.

#include "TThSerAtReceiver.h"

namespace kvl::decoders {

class TThSerAMB20 : public TThSerAtReceiver {
public:
    TThSerAMB20(int port, int decoderNumber);
    ~TThSerAMB20() override;

    void StartUp() override;
    void ContinueTimes(int64_t decoderUs, int64_t sinceMs) override;

protected:
    void OnFrame(const QByteArray& frame) override;
    void OnIdle() override;

private:
    // Days to add to a frame's time of day: midnights passed since this line started (reader
    // thread only).
    int DaysPast(int64_t dayMs);

    std::atomic<bool> startingUp_{false};
    int days_ = 0;
    int64_t latestMs_ = -1; // the latest time read, days included
    std::atomic<int64_t> continueFromMs_{-1};
};

} // namespace kvl::decoders
