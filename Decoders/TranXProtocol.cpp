/*
 * Converts TranX lines to numbers and back. ParsePassing and ParseNoise read fixed columns through
 * HexField, and one bad field rejects the line; PassingLine and StatusLine write the same columns
 * through Hex, so a moved field must be changed on both sides.
 */
#include "TranXProtocol.h"

#include <cctype>

namespace kvl::decoders::tranx {

QByteArray Command(const QByteArray& text) {
    return text.left(MaxCommand) + "\r\n";
}

std::optional<uint32_t> HexField(const QByteArray& text, int pos, int length) {
    const QByteArray field = text.mid(pos - 1, length);
    // mid returns a shorter piece when the line ends early, so a truncated line is refused here.
    if (field.size() != length)
        return std::nullopt;
    // Only hexadecimal digits count: no sign, blank or "0x" of the field itself.
    for (char c : field)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    bool ok = false;
    const uint32_t v = field.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<Passing> ParsePassing(const QByteArray& text) {
    // The three characters before the flags are not checked; the caller must already know that the
    // line is a passing.
    const auto flags = HexField(text, 4, 2);
    const auto transponder = HexField(text, 6, 6);
    const auto time = HexField(text, 12, 8);
    const auto hits = HexField(text, 20, 2);
    const auto strength = HexField(text, 22, 2);
    if (!flags || !transponder || !time || !hits || !strength)
        return std::nullopt;
    Passing p;
    p.flags = static_cast<int32_t>(*flags);
    p.batLow = (p.flags & 0x80) != 0;
    p.transponder = static_cast<int32_t>(*transponder);
    p.timeMs = *time;
    p.hits = static_cast<int32_t>(*hits);
    p.strength = static_cast<int32_t>(*strength);
    return p;
}

std::optional<int32_t> ParseNoise(const QByteArray& text) {
    if (const auto noise = HexField(text, 4, 2))
        return static_cast<int32_t>(*noise);
    return std::nullopt;
}

namespace {

QByteArray Hex(uint64_t v, int digits) {
    // rightJustified cuts a number wider than `digits`, so the callers first narrow each value to
    // its field.
    return QByteArray::number(static_cast<qulonglong>(v), 16)
        .toUpper()
        .rightJustified(digits, '0', true);
}

} // namespace

QByteArray PassingLine(int32_t transponder, int64_t timeMs, int hits, int strength, int flags) {
    // Transponder 9993 becomes 002709 at position 6, and time 60000 becomes 0000EA60 at position
    // 12, where ParsePassing looks for them.
    return "$01" + Hex(static_cast<uint8_t>(flags), 2) + Hex(transponder & 0xFFFFFF, 6) +
           Hex(static_cast<uint32_t>(timeMs), 8) + Hex(static_cast<uint8_t>(hits), 2) +
           Hex(static_cast<uint8_t>(strength), 2) + "X\r\n";
}

QByteArray StatusLine(int noise) {
    return "#01" + Hex(static_cast<uint8_t>(noise), 2) + "X\r\n";
}

} // namespace kvl::decoders::tranx
