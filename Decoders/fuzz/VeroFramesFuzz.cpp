// Radio texts and frames: any text must give no frame or a whole frame of its type's length
// that the frame reader reads back with a good sum; any bytes must be framed the same however
// they are cut.
#include "Decoders/VeroFrames.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvl::decoders::vero;
    if (size == 0)
        return 0;
    const qsizetype chunk = data[0] % 19 + 1;
    const QByteArray raw(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    DisplaySettings settings;
    if (const auto f = BuildFrame(QString::fromLatin1(raw), 7, settings)) {
        const auto back = FrameReader().Feed(f->bytes);
        if (f->bytes.size() != FrameLength(f->type) || back.size() != 1 || !back[0].sumOk ||
            settings.a < 1 || settings.a > 7 || settings.b < 1 || settings.b > 7)
            __builtin_trap();
    }

    FrameReader whole;
    const auto a = whole.Feed(raw);
    FrameReader pieces;
    std::vector<FrameReader::Read> b;
    for (qsizetype i = 0; i < raw.size(); i += chunk) {
        for (auto& r : pieces.Feed(raw.mid(i, chunk)))
            b.push_back(r);
        if (pieces.Pending() >= 30)
            __builtin_trap();
    }
    if (a.size() != b.size())
        __builtin_trap();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].bytes != b[i].bytes || a[i].sumOk != b[i].sumOk)
            __builtin_trap();
    return 0;
}
