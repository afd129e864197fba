#pragma once
// DeHaardt XTra decoder on a serial port (19200 8N1): ASCII lines; "HOST TIME" asks for the
// decoder's clock; repeated passings of a transponder within 5 s are dropped.

#include "TThSerTimeBase.h"
#include "XtraProtocol.h"

namespace kvl::decoders {

class TThSerdHXtra : public TThSerTimeBase {
public:
    TThSerdHXtra(int port, int decoderNumber);
    ~TThSerdHXtra() override;

    void SendRawCommand(const QByteArray& text) override;

protected:
    bool SendTimeQuery() override;
    void OnFrame(const QByteArray& frame) override;

private:
    xtra::RepeatFilter repeats_; // reader thread only
};

} // namespace kvl::decoders
