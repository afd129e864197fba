// TranX lines come from a serial line: any bytes must give the same lines however they are cut,
// and a passing written again from what was read must read the same.
#include "Decoders/TranXProtocol.h"
#include "FuzzChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvl::decoders::tranx;
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ParseNoise(raw);
    if (const auto p = ParsePassing(raw)) {
        const QByteArray line =
            PassingLine(p->transponder, p->timeMs, p->hits, p->strength, p->flags);
        const auto again = ParsePassing(line.chopped(3));
        if (!again || again->transponder != p->transponder || again->timeMs != p->timeMs ||
            again->hits != p->hits || again->strength != p->strength || again->flags != p->flags)
            __builtin_trap();
    }
    return FuzzFamily("tranx", data, size);
}
