#pragma once

// The time text that people type into the correction dialogs: "hh:mm:ss.zzz", a leading "-" for
// a negative value. ':' and '.' whatever the locale, so what one dialog writes another reads.

#include <QString>

#include <optional>

namespace kvl {

// No limit on the hours: a total of a long race passes 24 h.
inline constexpr int kNoHoursLimit = 0;

// "hh:mm:ss.zzz" with at least two hour digits, "-" in front of a negative value. With a limit
// the hours wrap at it (a time of day); without one they are shown whole.
QString FormatTimeEntry(double days, int hoursLimit);

// The time text read back: an optional "+", a clock part (a "-" anywhere makes it negative)
// completed on the left from "00:00:00", and a fraction after the last "." cut to milliseconds.
// Minutes and seconds below 60, the hours below `hoursLimit` unless it is kNoHoursLimit. Nothing
// when the text is not such a time.
std::optional<double> ParseTimeEntry(const QString& text, int hoursLimit);

} // namespace kvl
