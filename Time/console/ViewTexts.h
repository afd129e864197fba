#pragma once

// Small texts that several of the console's views write the same way.

#include "ConsolePalette.h"
#include <QString>

#include <cstdint>

namespace kvltime {

// "#%x" of a colour: red-green-blue, lower case, no leading zeros ("#0" is black).
QString HexColor(Rgb color);
// A text from the database put into mini-HTML: its markup characters as entities.
QString EscapeHtml(const QString& text);
// The console's time text: automatic mode with thousandths, "-" for negative values.
QString TimeText(double days);
// A decoder time (microseconds since 1970, the clock as the decoder counts it, no time zone) as
// a date-time text in `format`.
QString DecoderTimeText(int64_t us, const QString& format);
// A day-fraction time of day as "hh:mm:ss"; "--:--:--" for 0.
QString TimeOfDayText(double days);
// A transponder as the grids show it: "FC1", "FC2", (with the keyboard) "KBD", "" for 0.
QString TransponderText(int transponder, bool keyboard);
// Whether a passing id is missing: empty, or the nil GUID of rows written by hand.
bool IsNoPassingId(const QString& idPass);

} // namespace kvltime
