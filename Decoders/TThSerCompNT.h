#pragma once
// Compatible receiver on a serial port (9600 8N1): sends only the transponder code; the PC
// clock gives the time.

#include "TThSerAtReceiver.h"

namespace kvl::decoders {

class TThSerCompNT : public TThSerAtReceiver {
public:
    TThSerCompNT(int port, int decoderNumber);
    ~TThSerCompNT() override;
    void ContinueTimes(int64_t decoderUs, int64_t sinceMs) override;

protected:
    void OnFrame(const QByteArray& frame) override;
    void OnIdle() override;
};

} // namespace kvl::decoders
