// Tag records come from peers on the network: parsing any bytes must terminate, consume the text
// and never read out of bounds.
#include "Common/util/TextUtil.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString name;
    QStringList values;
    qsizetype before = text.size() + 1;
    while (text.contains(u'<') && text.contains(u'>')) {
        if (text.size() >= before)
            __builtin_trap(); // a call that finds a record must consume it
        before = text.size();
        kvl::ParseCommandTag(text, name, values);
    }
    return 0;
}
