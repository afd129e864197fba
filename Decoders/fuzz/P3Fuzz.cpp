// P3 frames come from the network: any bytes must be framed the same however they are cut, and
// a message that parses must survive being framed again.
#include "Decoders/P3Protocol.h"
#include "FuzzChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvl::decoders::p3;
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto m = ParseFrame(raw)) {
        DecodePassing(*m);
        DecodeStatus(*m);
        DiscoveryLine(*m);
        std::vector<Field> small;
        for (const Field& f : m->fields)
            if (f.value.size() < 256)
                small.push_back(f);
        const auto again = ParseFrame(Frame(m->type, small));
        if (!again || again->type != m->type || again->fields.size() != small.size())
            __builtin_trap();
    }
    return FuzzFamily("p3", data, size);
}
