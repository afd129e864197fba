/*
 * Decodes frames of fixed two-character fields, counted from position 1 because the at sign holds
 * position 0. Both decoders read through ReadField2 and give nullopt as soon as a field they need
 * is not a number.
 */
#include "AtFrames.h"

namespace kvl::decoders {

// Never looks beyond its two characters: " 7" gives 7, "-3" gives -3, and "7 " fails at the blank.
std::optional<int> ReadField2(const QByteArray& frame, int pos) {
    const int end = pos + 2;
    if (pos < 0 || end > frame.size())
        return std::nullopt;
    int i = pos;
    while (i < end && (frame[i] == ' ' || frame[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < end && (frame[i] == '+' || frame[i] == '-')) {
        negative = frame[i] == '-';
        ++i;
    }
    if (i == end)
        return std::nullopt;
    int value = 0;
    for (; i < end; ++i) {
        if (frame[i] < '0' || frame[i] > '9')
            return std::nullopt;
        value = value * 10 + (frame[i] - '0');
    }
    return negative ? -value : value;
}

std::optional<Amb20Frame> DecodeAmb20(const QByteArray& frame) {
    Amb20Frame f;
    const auto code = ReadField2(frame, 1);
    const auto hours = ReadField2(frame, 3);
    const auto minutes = ReadField2(frame, 5);
    const auto seconds = ReadField2(frame, 7);
    if (!code || !hours || !minutes || !seconds)
        return std::nullopt;
    // Negative hours or minutes are not times of day: read them as 0.
    const int h = std::max(0, *hours);
    const int m = std::max(0, *minutes);
    const int s = std::max(0, *seconds);
    f.rec.hour = static_cast<uint16_t>(h);
    f.rec.minute = static_cast<uint16_t>(m);
    f.rec.second = static_cast<uint16_t>(s);
    // A clock frame needs nothing after the seconds, so it returns before the hundredths and hits
    // are read and before usRx is set.
    if (*code <= 0) {
        f.clock = true;
        return f;
    }
    const auto hundredths = ReadField2(frame, 9);
    const auto hits = ReadField2(frame, 11);
    if (!hundredths || !hits)
        return std::nullopt;
    const int milli = std::max(0, *hundredths) * 10;
    f.rec.milli = static_cast<uint16_t>(milli);
    f.rec.transp = *code;
    f.rec.hits = *hits;
    // Widened to 64 bits first, as a day has 86,400,000,000 microseconds. 01:02:03 with 4
    // hundredths gives 3,723,040,000.
    f.rec.usRx = ((static_cast<uint64_t>(h) * 3600 + m * 60 + s) * 1000 + milli) * 1000;
    return f;
}

std::optional<int> DecodeCompatible(const QByteArray& frame) {
    return ReadField2(frame, 1);
}

} // namespace kvl::decoders
