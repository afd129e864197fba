// The race model reads what the timing program sends through the relay: whatever a message body
// holds, both decoders must stay inside the 500 slots and the passes after them must hold.
#include "Web/data/RaceModel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvlweb::RaceModel model; // kept across inputs, as the program keeps it across messages
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (size % 2)
        model.DecodeRaceData(body);
    else
        model.DecodeDrivers(body);
    model.FixPositions();
    model.ComputeBestLaps();
    for (int i = 0; i < kvlweb::RaceModel::SlotCount; ++i) {
        if (model.slot(i).gh && model.slot(i).inUse() && model.slot(i).ps > 0)
            __builtin_trap(); // a hidden driver in use is never placed after the fix-up
    }
    return 0;
}
