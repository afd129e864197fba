#pragma once
// Values the decoder families prove themselves with, read from the common settings so that a
// site can change them without a new build. Never logged or shown.

#include <QString>

#include <array>
#include <cstdint>

namespace kvl::decoders {

// P3 authentication: key "p3AuthKey" (32 hexadecimal digits, four 32-bit words, first word
// first) and application number "p3AppNumber". An unreadable key reads as the default.
std::array<uint32_t, 4> P3AuthKey();
uint32_t P3ApplicationNumber();

// Login of devices that need one when none is configured ("deviceUser", "devicePassword").
QString DefaultDeviceUser();
QString DefaultDevicePassword();

} // namespace kvl::decoders
