#pragma once
// AMB TranX decoder on a serial port (9600 8N2): ASCII lines with hexadecimal fields; "t" asks
// for the decoder's clock, which answers as a passing of transponder 9993.

#include "TThSerTimeBase.h"

namespace kvl::decoders {

class TThSerTranX : public TThSerTimeBase {
public:
    static constexpr int WatchdogMs = 7000;

    TThSerTranX(int port, int decoderNumber);
    ~TThSerTranX() override;

    void SendRawCommand(const QByteArray& text) override;

protected:
    bool SendTimeQuery() override;
    void OnFrame(const QByteArray& frame) override;
};

} // namespace kvl::decoders
