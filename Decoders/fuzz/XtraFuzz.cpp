// XTra lines come from a serial line: any bytes must give the same lines however they are cut,
// and a passing line written again from what was read must read the same.
#include "Decoders/XtraProtocol.h"
#include "FuzzChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvl::decoders::xtra;
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ParseHostTime(raw);
    if (const auto p = ParsePassing(raw)) {
        const QByteArray line = PassingLine(p->transponder, p->timeMs, p->hits, p->strength);
        const auto again = ParsePassing(LineText(line.chopped(2)));
        if (!again || again->transponder != p->transponder || again->timeMs != p->timeMs ||
            again->hits != p->hits || again->strength != p->strength)
            __builtin_trap();
    }
    return FuzzFamily("xtra", data, size);
}
