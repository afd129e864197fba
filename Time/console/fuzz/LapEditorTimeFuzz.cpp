// The lap editor's time text read from arbitrary text: never a crash, and whatever it accepts is
// a time below one day that the dialog writes back and reads as the same value.

#include "Time/console/editing/ManualLapEditor.h"

#include "Common/util/TimeConv.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto value = kvltime::ManualLapEditor::ParseTime(text);
    if (!value)
        return 0;
    const qint64 ms = kvl::DaysToMs(*value);
    if (std::llabs(ms) >= 86400000)
        std::abort();
    const auto again =
        kvltime::ManualLapEditor::ParseTime(kvltime::ManualLapEditor::FormatTime(*value));
    if (!again || kvl::DaysToMs(*again) != ms)
        std::abort();
    return 0;
}
