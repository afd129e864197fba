#pragma once
// Shared by the parser fuzz targets: the same bytes read whole and in pieces must give the same
// lines, since a serial or TCP read may cut a frame anywhere.

#include "Decoders/DumpDecoder.h"

#include <cstddef>
#include <cstdint>

inline int FuzzFamily(const char* family, const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t chunk = data[0] % 17 + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const auto n = static_cast<qsizetype>(size - 1);

    auto whole = kvl::decoders::DumpDecoder::ForFamily(family);
    QStringList a;
    whole->Feed(bytes, n, a);
    whole->Finish(a);

    auto pieces = kvl::decoders::DumpDecoder::ForFamily(family);
    QStringList b;
    for (qsizetype i = 0; i < n; i += static_cast<qsizetype>(chunk))
        pieces->Feed(bytes + i, std::min<qsizetype>(static_cast<qsizetype>(chunk), n - i), b);
    pieces->Finish(b);

    if (a != b)
        __builtin_trap();
    return 0;
}
