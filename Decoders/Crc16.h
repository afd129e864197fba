#pragma once
// CRC-16 shared by several decoder families: polynomial 0x1021, not reflected, start 0xFFFF,
// no final XOR ("abc" gives 0xD278).

#include <cstddef>
#include <cstdint>

namespace kvl::decoders {

uint16_t Crc16(const uint8_t* bytes, size_t count);
// Over a zero-terminated text, each byte widened as a signed char (equal to Crc16 for ASCII).
uint16_t Crc16Text(const char* text);

} // namespace kvl::decoders
