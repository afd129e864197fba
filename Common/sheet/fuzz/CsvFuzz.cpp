// CSV from outside: any input gives records or CsvError, never a crash, within the bounds.

#include "Common/sheet/CsvTokenizer.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kvl::CsvLimits limits;
    limits.maxFieldChars = 256;
    limits.maxRecordChars = 1024;
    limits.maxFields = 16;
    // The first byte picks the separator: fixed "," or chosen from the first line.
    const char16_t separator = (size > 0 && data[0] % 2) ? char16_t(0) : u',';
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    try {
        kvl::CsvTokenizer t(in, QStringLiteral("fuzz.csv"), separator, limits);
        QStringList fields;
        QList<bool> quoted;
        while (t.next(fields, quoted)) {
            if (fields.size() > limits.maxFields || fields.size() != quoted.size())
                __builtin_trap();
            for (const QString& f : fields)
                if (f.size() > limits.maxFieldChars)
                    __builtin_trap();
        }
    } catch (const kvl::CsvError&) {
    }
    return 0;
}
