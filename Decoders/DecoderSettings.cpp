/*
 * Reads the decoders' keys and logins from the settings on each call, with a fallback for values
 * that are not set.
 */
#include "DecoderSettings.h"

#include "Common/settings/Registry.h"

namespace kvl::decoders {

namespace {
const QString defaultKey = QStringLiteral("00000000000000000000000000000000");
const QString defaultLogin = QStringLiteral("bexul");
} // namespace

std::array<uint32_t, 4> P3AuthKey() {
    const QString text = Registry().readString(QStringLiteral("p3AuthKey"), defaultKey).trimmed();
    std::array<uint32_t, 4> key{};
    if (text.size() != 32)
        return key;
    // Eight digits make one word, so characters 8 to 15 give key[1]. One bad word discards those
    // already read, so no partly read key is returned.
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        key[i] = text.mid(i * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return {};
    }
    return key;
}

uint32_t P3ApplicationNumber() {
    return static_cast<uint32_t>(
        Registry().readString(QStringLiteral("p3AppNumber"), "0").toUInt());
}

QString DefaultDeviceUser() {
    return Registry().readString(QStringLiteral("deviceUser"), defaultLogin);
}

QString DefaultDevicePassword() {
    return Registry().readString(QStringLiteral("devicePassword"), defaultLogin);
}

} // namespace kvl::decoders
