#pragma once
// Keyboard decoder: no device; the PC's millisecond clock is the race clock and every passing
// is a manual one.

#include "TThSeriale.h"

namespace kvl::decoders {

class TThTastiera : public TThSeriale {
public:
    TThTastiera();
    ~TThTastiera() override;

    void StartUp() override;
    int64_t StartTiming() override;
    void StopTiming() override;
    void ContinueTimes(int64_t decoderUs, int64_t sinceMs) override;
    QString ConnectionText() const override;

protected:
    void OnIdle() override;
};

} // namespace kvl::decoders
