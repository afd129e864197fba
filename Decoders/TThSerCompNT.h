#pragma once
// Compatible receiver on a serial port (9600 8N1): sends only the transponder code; the PC
// clock gives the time.

#include "AtFrames.h"
#include "TThSeriale.h"

namespace kvl::decoders {

class TThSerCompNT : public TThSeriale {
public:
    TThSerCompNT(int port, int decoderNumber);
    ~TThSerCompNT() override;

    int64_t StartTiming() override;
    void StopTiming() override;

protected:
    void OnBytes(const QByteArray& data) override;
    void OnIdle() override;

private:
    AtFrameReader reader_;
};

} // namespace kvl::decoders
