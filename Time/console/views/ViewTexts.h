#pragma once

// Small texts that several of the console's views write the same way.

#include "ConsolePalette.h"

#include "Time/engine/RaceState.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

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
// A decoder time as "dd/mm/yyyy hh:mm:ss.zzz"; the time of day alone for a family whose clock
// carries no date (a time of day, or a counter since it was switched on: before 2000).
QString DecoderDateTimeText(int64_t us);
// A day-fraction time of day as "hh:mm:ss"; "--:--:--" for 0.
QString TimeOfDayText(double days);
// A transponder as the grids show it: "FC1", "FC2", (with the keyboard) "KBD", "" for 0.
QString TransponderText(int transponder, bool keyboard);
// The hits or the strength of a passing against its two thresholds, as the cells of the live
// grid and the pit page write it: "<FONT color= "#%x" attr>open text close</FONT>". Below 1 no
// text and the row colour as background; at or below the first threshold its colour (the
// attribute without a leading blank), at or below the second its colour; above both the row
// colour and the grid's font, no bold.
struct SignalPart {
    QString text, open, close, attr;
    Rgb font = 0;
};
std::pair<SignalPart, SignalPart> SignalParts(int hits, int strength, const TSetup& s,
                                              const ConsolePalette& p, Rgb rowColor);

// The competitor lists of the laps filter, the display page and the lap editor: one item per
// entry, by race number as stored ("[n] name"), then those without one (seven blanks and the
// name), with the slot of each. A team race names the team, the driver when the team has no
// name. `zeroIsBlank`: an entry numbered 0 keeps its place but shows no number.
struct CompetitorItem {
    QString text;
    int slot = -1;
};
QList<CompetitorItem> CompetitorItems(const type_gara& g, bool zeroIsBlank = false);

// Whether a passing id is missing: empty, or the nil GUID of rows written by hand.
bool IsNoPassingId(const QString& idPass);

} // namespace kvltime
