#pragma once
// What the AMB 20 and the compatible receiver share: a serial line of "@" frames, and RTS
// switching the receiver on while timing runs.

#include "AtFrames.h"
#include "TThSeriale.h"

namespace kvl::decoders {

class TThSerAtReceiver : public TThSeriale {
public:
    int64_t StartTiming() override;
    void StopTiming() override;

protected:
    TThSerAtReceiver(int decoderType, const SerialLine& line, int decoderNumber);

    void OnBytes(const QByteArray& data) override;
    // A valid frame, from the at sign up to CR (the decoder is connected by then).
    virtual void OnFrame(const QByteArray& frame) = 0;

private:
    AtFrameReader reader_;
};

} // namespace kvl::decoders
