// Any bytes as a report template: a template or a ReportError, never a crash or a hang.

#include "Common/report/ReportTemplate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const kvl::report::ReportTemplate t =
            kvl::report::ParseTemplate(xml, QStringLiteral("fuzz.kvr"));
        (void)t.usesName(QStringLiteral("TotalPages"));
    } catch (const kvl::report::ReportError&) {
    }
    return 0;
}
