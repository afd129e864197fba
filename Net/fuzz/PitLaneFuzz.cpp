// The two tag-record decoders of the pit lane and the stints, and the ranking, on any bytes.

#include "Net/board/FieldText.h"
#include "Net/board/PitLane.h"
#include "Net/board/RaceRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvlnet::type_gara* g = [] {
        kvlnet::type_gara* race = kvlnet::NewRaceRecord().release();
        // Ids the records can name, negative ones among them.
        for (int i = 0; i < 64; ++i)
            race->piloti[size_t(i)].id = i % 2 == 0 ? i + 1 : -(i + 1);
        return race;
    }();
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    kvlnet::DecodePitState(*g, body);
    kvlnet::OrderPitLane(*g);
    (void)kvlnet::AnyInPitLane(*g);
    kvlnet::DecodeDriverTimes(*g, body);
    for (int slot = 0; slot < 4; ++slot)
        for (int code : {15, 17, 18, 19, 20, 22, 35})
            (void)kvlnet::FieldText(*g, slot, code);
    return 0;
}
