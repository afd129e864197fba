// The reader of the style and pit layout documents on any bytes, and what the board and the
// editor do with what it reads: names, steps, groups, an edit, a delete; a written document must
// read back to the same value.

#include "Net/board/StyleDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvlnet;
    const QByteArray blob(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<JsonValue> doc = ReadDocument(blob);
    if (!doc)
        return 0;
    const QByteArray written = DocumentBytes(*doc);
    if (ReadDocument(written) != doc)
        std::abort();
    const std::vector<FieldLook> looks(25);
    for (LayoutKind kind : {LayoutKind::Styles, LayoutKind::Pits}) {
        const QStringList names = LayoutNames(doc, kind);
        for (const QString& name : names) {
            (void)LayoutSteps(doc, kind, name);
            UpdateLayoutValue(doc, kind, name, 0, LayoutValue::Left, name);
        }
        (void)LayoutGroups(doc, kind, looks);
        if (names.size() > 1)
            DeleteLayouts(doc, kind, names.at(1));
        CreateLayout(doc, kind, QStringLiteral("x"), looks);
    }
    (void)DocumentBytes(*doc);
    return 0;
}
