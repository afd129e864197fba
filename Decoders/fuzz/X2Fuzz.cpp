// X2 reports come from the vendor's SDK: arbitrary report values played through the handlers
// must route or drop each report, and never hand over a passing timed before the time base or
// with a time of day that disagrees with its own time.
#include "Decoders/ScriptedX2Sdk.h"
#include "Decoders/X2Session.h"

#include <cstring>

namespace {

using namespace kvl::decoders;

// Cursor over the fuzz input that can be read past its end: Take copies the bytes that are left
// and leaves the rest of the value zero. With 3 bytes left a Take<int32_t> fills three and the
// fourth stays 0. The position still moves by the whole size, so it may pass n_.
class Bytes {
public:
    Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    bool Empty() const { return i_ >= n_; }
    template <class T> T Take() {
        T v{};
        // The inner min keeps the subtraction from wrapping once i_ has passed n_; k is then 0.
        const size_t k = std::min(sizeof(T), n_ - std::min(i_, n_));
        std::memcpy(&v, d_ + i_, k);
        i_ += sizeof(T);
        return v;
    }

private:
    const uint8_t* d_;
    size_t n_;
    size_t i_ = 0;
};

struct CheckingLine : x2::Line {
    const std::atomic<int64_t>* base = nullptr; // the session's, taken at the first passing
    void ReportPassing(TDatiDecoder& rec) override {
        const auto us = static_cast<int64_t>(rec.usRx);
        if (us < base->load() || rec.strength < 0 || rec.minute > 59 || rec.second > 59 ||
            rec.milli > 999)
            __builtin_trap();
        // The times can lie far apart in the 64-bit range, so the difference is taken unsigned,
        // where it cannot overflow.
        const auto ms = static_cast<int64_t>(
            (static_cast<uint64_t>(us) - static_cast<uint64_t>(base->load())) / 1000);
        // An hour of 0xFFFF is not compared. Below it the parts must add up: 3661001 ms has to
        // arrive as 1 h, 1 min, 1 s and 1 ms.
        if (rec.hour < 0xFFFF &&
            ms != ((int64_t(rec.hour) * 60 + rec.minute) * 60 + rec.second) * 1000 + rec.milli)
            __builtin_trap();
    }
    void ReportStatus(int32_t noise, float, float) override {
        if (noise < 0)
            __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    auto sdk = std::make_shared<ScriptedX2Sdk>();
    sdk->SetAuthenticated(true);
    sdk->SetUtc(in.Take<int64_t>());
    sdk->AddLoop(1, "A");
    sdk->AddLoop(2, "B");
    x2::Routes routes;
    CheckingLine a, b;
    routes.Add(&a, 1, "A", true);
    routes.Add(&b, 2, "B", false);
    x2::Session session(sdk, routes, "x2", "bexul", "bexul");
    // The lines go into the routes before the session exists, so they get its time base here,
    // ahead of the first Process.
    a.base = b.base = &session.timeBase;
    for (int n = 0; !in.Empty() && n < 64; ++n) {
        // Cases that only add something continue past Process, so several additions can pile up
        // before the next queued report is played.
        switch (in.Take<uint8_t>() % 6) {
        case 0:
            sdk->AddLoop(in.Take<uint8_t>() % 8, in.Take<uint8_t>() % 2 ? "A" : "B");
            continue;
        case 1:
            sdk->AddTransponder(in.Take<uint8_t>() % 8, in.Take<int32_t>(), in.Take<uint32_t>());
            continue;
        case 2:
            sdk->AddDevice(in.Take<uint8_t>() % 4, in.Take<uint8_t>() % 4, in.Take<uint8_t>() % 8);
            continue;
        case 3: {
            std::vector<x2::PassingRecord> records(in.Take<uint8_t>() % 4);
            // A braced list is evaluated left to right, so the same input gives the same record.
            for (auto& r : records)
                r = {in.Take<int64_t>(), in.Take<uint8_t>() % 8u, in.Take<uint8_t>() % 8u,
                     in.Take<int32_t>(), in.Take<int32_t>()};
            sdk->QueuePassings(records, in.Take<uint8_t>() % 3);
            break;
        }
        case 4:
            sdk->QueueLoopStatus({in.Take<uint8_t>() % 8u, in.Take<int32_t>()},
                                 in.Take<uint8_t>() % 5);
            break;
        default:
            sdk->QueueDeviceStatus({in.Take<uint8_t>() % 4u, in.Take<uint8_t>() % 4u,
                                    in.Take<float>(), in.Take<int32_t>()},
                                   in.Take<uint8_t>() % 5);
            break;
        }
        session.Process();
    }
    return 0;
}
