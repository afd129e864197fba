// The two JSON decoders of the board's race record and the field texts, on any bytes.

#include "Net/board/FieldText.h"
#include "Net/board/RaceRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvlnet::type_gara* g = kvlnet::NewRaceRecord().release();
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    kvlnet::DecodeRaceData(*g, body);
    kvlnet::ClearDriverIds(*g);
    kvlnet::DecodeDrivers(*g, body, {}, [] { return 1u; });
    kvlnet::FixPositions(*g);
    for (int slot = 0; slot < 4; ++slot)
        for (int code = 0; code <= 43; ++code)
            (void)kvlnet::FieldText(*g, slot, code);
    return 0;
}
