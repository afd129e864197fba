// The workbook-level XML parts of an .xlsx (workbook, relations, shared strings, styles): any input
// gives a result or SheetError, never a crash.

#include "Common/sheet/XlsxParts.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the part.
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const QString place = QStringLiteral("fuzz.xlsx: part");
    kvl::SheetLimits limits;
    limits.maxSharedStrings = 1000;
    limits.maxCellChars = 1024;
    try {
        switch (data[0] % 4) {
        case 0: {
            const kvl::xlsx::WorkbookPart w = kvl::xlsx::ParseWorkbook(in, place, 1 << 20);
            if (w.active < 0 || w.active >= w.names.size() || w.names.size() != w.relations.size())
                __builtin_trap();
            break;
        }
        case 1:
            kvl::xlsx::ParseRelations(in, place, 1 << 20);
            break;
        case 2:
            if (kvl::xlsx::ParseSharedStrings(in, place, 1 << 20, limits).size() > 1000)
                __builtin_trap();
            break;
        default:
            kvl::xlsx::ParseStyles(in, place, 1 << 20);
            break;
        }
    } catch (const kvl::SheetError&) {
    }
    return 0;
}
