/*
 * Chooses the console's colours by style name, ignoring case; any name but "windows" gets the
 * struct's dark defaults.
 */
#include "ConsolePalette.h"

namespace kvltime {

ConsolePalette ConsolePalette::ForStyle(const QString& styleName) {
    ConsolePalette p;
    if (styleName.toLower() != QLatin1String("windows"))
        return p;
    // threshold1, alarm, warmup and pitRow are not reassigned, so both sets share them.
    p.dark = false;
    p.threshold2 = 0xCDAE32;
    p.lowBattery = 0xFD5239;
    p.greenFlag = 0xC6FEAB;
    p.yellowFlag = 0xFFFF80;
    p.redFlag = 0xFA4D43;
    p.raceReady = 0x80FFFF;
    p.finish = 0xC2C2C2;
    p.invalidText = 0xB0B0B0;
    p.bestLapText = 0x000000;
    p.outsideLimits = 0xFF8000;
    p.grid = 0xFFFFFF;
    p.gridFont = 0x000000;
    return p;
}

} // namespace kvltime
