#pragma once

// The colours of the timing console's grids, chosen once from the visual style: the plain set
// under the style "windows", the dark set under any other (normally "Carbon"). Colours are
// 0xRRGGBB.

#include <QString>
#include <QtGlobal>
#include <qnamespace.h>

namespace kvltime {

// A colour as 0xRRGGBB.
using Rgb = quint32;

struct ConsolePalette {
    bool dark = true;
    Rgb threshold1 = 0xFF0000; // hits or strength at or below the first threshold
    Rgb threshold2 = 0xFFFF00; // ... at or below the second
    Rgb lowBattery = 0x690C01;
    Rgb alarm = 0xD56A00;
    Rgb greenFlag = 0x003500;
    Rgb yellowFlag = 0x57581D; // full-course yellow, safety car, virtual safety car
    Rgb redFlag = 0xDD0000;
    Rgb raceReady = 0x0000A0;
    Rgb finish = 0x3B3B3B;
    Rgb invalidText = 0x535353;
    Rgb warmup = 0x800080;
    Rgb bestLapText = 0x00FF00;
    Rgb outsideLimits = 0x5B2E00;
    Rgb pitRow = 0x504F29; // pit in, pit out, driver change
    // The grid's own background and font colours (the window sets them from its grids).
    Rgb grid = 0x1B1E22;
    Rgb gridFont = 0xDCE1E6;

    static ConsolePalette ForStyle(const QString& styleName);
};

// Alternate rows of the race grid.
constexpr Rgb kEvenRowColor = 0x212121;
// Alternate records of the laps grid.
constexpr Rgb kEvenRecordColor = 0x1E1E1E;

// Bits of a cell's font style role, as the grids' delegate reads them.
enum CellFont : int { cfBold = 1, cfRegular = 2, cfUnderline = 4, cfUnderlineSelected = 8 };

// Roles of the console's grid models beyond Qt's own.
enum ViewRole : int {
    BackgroundColorRole = Qt::UserRole + 1, // 0xRRGGBB; none: the grid's own
    TextColorRole,                          // 0xRRGGBB; none: the grid's own
    FontStyleRole,                          // CellFont bits
    CommentRole,                            // the cell's comment (a marker in its corner)
    BarRole,                                // lap-progress bar: 0-100, -1 none
    SlotRole,                               // the row's entry slot, -1 for none
    NoTimeRole,                             // a time not counted: 1 or 2 (the two pictures)
};

} // namespace kvltime
