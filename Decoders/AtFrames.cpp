#include "AtFrames.h"

namespace kvl::decoders {

int ReadField2(const QByteArray& frame, int pos) {
    const int end = std::min<int>(pos + 2, static_cast<int>(frame.size()));
    int i = pos;
    while (i < end && (frame[i] == ' ' || frame[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < end && (frame[i] == '+' || frame[i] == '-')) {
        negative = frame[i] == '-';
        ++i;
    }
    int value = 0;
    bool any = false;
    for (; i < end && frame[i] >= '0' && frame[i] <= '9'; ++i) {
        value = value * 10 + (frame[i] - '0');
        any = true;
    }
    if (!any)
        return 0;
    return negative ? -value : value;
}

Amb20Frame DecodeAmb20(const QByteArray& frame) {
    Amb20Frame f;
    const int code = ReadField2(frame, 1);
    // Negative hours or minutes are not times of day: read them as 0.
    const int h = std::max(0, ReadField2(frame, 3));
    const int m = std::max(0, ReadField2(frame, 5));
    const int s = std::max(0, ReadField2(frame, 7));
    f.rec.hour = static_cast<uint16_t>(h);
    f.rec.minute = static_cast<uint16_t>(m);
    f.rec.second = static_cast<uint16_t>(s);
    if (code <= 0) {
        f.clock = true;
        return f;
    }
    const int milli = std::max(0, ReadField2(frame, 9)) * 10;
    f.rec.milli = static_cast<uint16_t>(milli);
    f.rec.transp = code;
    f.rec.hits = ReadField2(frame, 11);
    f.rec.usRx = ((static_cast<uint64_t>(h) * 3600 + m * 60 + s) * 1000 + milli) * 1000;
    return f;
}

int DecodeCompatible(const QByteArray& frame) {
    return ReadField2(frame, 1);
}

} // namespace kvl::decoders
