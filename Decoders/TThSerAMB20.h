#pragma once
// AMB 20 decoder on a serial port (9600 8N2): keeps its own clock, sends "@" frames while RTS
// is raised.

#include "AtFrames.h"
#include "TThSeriale.h"

namespace kvl::decoders {

class TThSerAMB20 : public TThSeriale {
public:
    TThSerAMB20(int port, int decoderNumber);
    ~TThSerAMB20() override;

    void StartUp() override;
    int64_t StartTiming() override;
    void StopTiming() override;

protected:
    void OnBytes(const QByteArray& data) override;
    void OnIdle() override;

private:
    AtFrameReader reader_;
    std::atomic<bool> startingUp_{false};
};

} // namespace kvl::decoders
