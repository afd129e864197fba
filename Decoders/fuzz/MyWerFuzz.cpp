// MyWER records come from a serial line or as brace texts over TCP: any bytes must give the same
// records however they are cut, on both roads, and what a record or command carries must survive
// being written again.
#include "Decoders/MyWerProtocol.h"
#include "FuzzChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvl::decoders::mywer;
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    DecodePassing(raw, 2000);
    DecodeStatus(raw, 2000);
    DecodeClockAnswer(raw, 2000);
    IdentityText(raw);
    DiscoveryLine(raw, QStringLiteral("127.0.0.1"));
    if (FromNetwork(ToNetwork(raw)) != raw && !raw.isEmpty())
        __builtin_trap();
    if (size >= 1) {
        const QByteArray frame = BuildFrame(data[0], raw.mid(1));
        const auto c = ParseCommand(frame);
        if (!c || c->code != data[0] || c->payload != raw.mid(1))
            __builtin_trap();
    }
    FuzzFamily("mywer", data, size);
    return FuzzFamily("mywer-tcp", data, size);
}
