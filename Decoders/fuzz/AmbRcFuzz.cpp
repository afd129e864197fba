// AMBrc records come from a serial line or a USB stream: any bytes must give the same records
// however they are cut, and a record that parses must parse the same once written again.
#include "Decoders/AmbRcProtocol.h"
#include "FuzzChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvl::decoders::ambrc;
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto r = ParseRecord(raw)) {
        DecodePassing(*r);
        Description(*r);
        bool plain = r->type != '\r' && r->type != '\n' && r->type != SOH && r->type != '\t';
        for (const QByteArray& f : r->fields)
            plain = plain && !f.contains('\r') && !f.contains('\n') && !f.contains(SOH) &&
                    !f.contains('\0');
        if (plain) {
            const QByteArray frame = RecordFrame(r->type, r->fields);
            const auto again = ParseRecord(frame.mid(1).chopped(2));
            if (!again || again->fields != r->fields)
                __builtin_trap();
        }
    }
    return FuzzFamily("ambrc", data, size);
}
