// Any bytes a race-data client sends, up to an ETX, go through the request recogniser.

#include "ServerApp/core/RaceDataRequest.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const kvlsapp::RaceDataRequest r = kvlsapp::RecogniseRaceDataRequest(text);
    if (r.kind != kvlsapp::RaceDataRequest::None)
        (void)kvlsapp::RequestedRaceNumber(r.text);
    return 0;
}
