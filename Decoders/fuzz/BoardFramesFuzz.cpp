// Board frames come from the network: whatever the bytes and however a read cuts them, the
// reader must give the same frames, each a whole frame of its announced length within bounds,
// and keep no more than one frame's worth of bytes waiting.
#include "Decoders/BoardFrameReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kvl::decoders::BoardFrameReader;
    if (size == 0)
        return 0;
    const qsizetype chunk = data[0] % 23 + 1;
    const QByteArray raw(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    BoardFrameReader whole;
    const std::vector<QByteArray> a = whole.Feed(raw);

    BoardFrameReader pieces;
    std::vector<QByteArray> b;
    for (qsizetype i = 0; i < raw.size(); i += chunk) {
        for (QByteArray& f : pieces.Feed(raw.mid(i, chunk)))
            b.push_back(std::move(f));
        if (pieces.Pending() >= BoardFrameReader::kMaxFrame)
            __builtin_trap();
    }
    if (a != b || whole.Pending() != pieces.Pending())
        __builtin_trap();
    for (const QByteArray& f : a) {
        const int length = (static_cast<uint8_t>(f.at(2)) << 8) | static_cast<uint8_t>(f.at(3));
        if (static_cast<uint8_t>(f.at(0)) != 0xAA || static_cast<uint8_t>(f.at(1)) != 0x55 ||
            f.size() != length + 5 || f.size() > BoardFrameReader::kMaxFrame)
            __builtin_trap();
    }
    return 0;
}
