// Sheet XML of an .xlsx: any input gives cells or SheetError, never a crash, within the bounds.

#include "Common/sheet/XlsxParts.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // The string table and the styles are built once and reused by later inputs, as the context
    // holds only their addresses. Two strings make indexes 0 and 1 good and a higher one bad.
    static const QStringList strings = {QStringLiteral("a"), QStringLiteral("b")};
    static const kvl::xlsx::StylesPart styles{
        {kvl::xlsx::NumberStyle::Number, kvl::xlsx::NumberStyle::Date,
         kvl::xlsx::NumberStyle::DateTime, kvl::xlsx::NumberStyle::Time}};
    kvl::xlsx::SheetContext context;
    context.sharedStrings = &strings;
    context.styles = &styles;
    // The parity of the last byte picks the date system, and the byte stays in the XML too: input
    // ending in ">" (62, even) leaves date1904 false.
    context.date1904 = size > 0 && data[size - 1] % 2;
    context.limits.maxRows = 1000;
    context.limits.maxColumns = 64;
    context.limits.maxCellChars = 1024;
    kvl::Sheet sheet;
    try {
        kvl::xlsx::ParseSheet(in, QStringLiteral("fuzz.xlsx: sheet1.xml"), 1 << 20, context, sheet);
        sheet.finish();
        // The same bounds as set in the context.
        if (sheet.lastUsedRow() > 1000 || sheet.columnCount() > 64)
            __builtin_trap();
    } catch (const kvl::SheetError&) {
    }
    return 0;
}
