/*
 * Computes the CRC a byte at a time from a table built at compile time, with Step shared by both
 * functions.
 */
#include "Crc16.h"

#include <array>

namespace kvl::decoders {

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t a = static_cast<uint16_t>(i << 8);
        for (int k = 0; k < 8; ++k)
            a = (a & 0x8000) ? static_cast<uint16_t>((a << 1) ^ 0x1021)
                             : static_cast<uint16_t>(a << 1);
        t[i] = a;
    }
    return t;
}

constexpr auto crcTable = MakeTable();

// The byte is XORed into the result and not into the table index, so it first reaches an index two
// steps later.
inline uint16_t Step(uint16_t crc, uint16_t b) {
    return static_cast<uint16_t>(crcTable[crc >> 8] ^ ((crc << 8) & 0xFFFF) ^ b);
}

} // namespace

uint16_t Crc16(const uint8_t* bytes, size_t count) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < count; ++i)
        crc = Step(crc, bytes[i]);
    return crc;
}

uint16_t Crc16Text(const char* text) {
    uint16_t crc = 0xFFFF;
    // Sign extension makes 0xE9 into 0xFFE9, which also changes the high byte.
    for (; *text; ++text)
        crc =
            Step(crc, static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(*text))));
    return crc;
}

} // namespace kvl::decoders
