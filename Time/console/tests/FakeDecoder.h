#pragma once

// A decoder line without a device that answers its time as a P3 does: ready and connected unless
// told otherwise, its clock at `now`. Shared by the console's tests and benchmarks.

#include "Decoders/DecoderType.h"
#include "Decoders/TThSeriale.h"

#include <cstdint>

namespace kvltime::test {

class FakeDecoder : public kvl::decoders::TThSeriale {
public:
    explicit FakeDecoder(int64_t startUs = 1000000) : startUs(startUs) {
        ready = true;
        connected = true;
        decoderType = kvl::decoders::dtP3;
    }
    ~FakeDecoder() override = default;
    int64_t StartTiming() override { return startUs; }
    int64_t GetDecoderTime() override { return now; }
    void ContinueTimes(int64_t us, int64_t sinceMs) override {
        continuedFrom = us;
        continuedSince = sinceMs;
    }
    void SetReady(bool on) { ready = on; }
    void SetFamily(int family) { decoderType = family; }

    int64_t startUs;
    int64_t now = 0;
    int64_t continuedFrom = -1;
    int64_t continuedSince = -1;
};

} // namespace kvltime::test
