#pragma once

// Codes stored in the race database that every program reads and writes alike, with their names.

#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace kvl {

// giri.tipo
enum LapKind : int {
    lkLap = 0,
    lkPitLap = 1,
    lkYellowLine = 10,
    lkRedLine = 11,
    lkPitIn = 12,
    lkPitOut = 13,
    lkChangeDriver = 14,
    lkWarmup = 20,
    lkGreenFlag = 21,
    lkFcy = 22,
    lkRedFlag = 23,
    lkRedFlagPause = 24,
    lkVirtualSc = 25,
    lkSafetyCar = 26,
    lkFinishFlag = 27,
    lkTimeLapsFlag = 28,
    lkRaceReady = 29,
    lkCorrection = 30,
    lkPointsCorrection = 31,
    lkPositionCorrection = 32,
};

inline bool IsLapRow(int kind) {
    return kind == lkLap || kind == lkPitLap;
}
inline bool IsFlagRow(int kind) {
    return kind >= lkGreenFlag && kind <= lkTimeLapsFlag;
}
inline bool IsCorrectionRow(int kind) {
    return kind >= lkCorrection && kind <= lkPositionCorrection;
}

// The red-flag pauses of a timed race from its valid flag rows (kind, decoder time in µs) in their
// order: each runs from its pause row to the next flag row of any kind, as the race clock stops and
// goes on; a pause row while paused changes nothing, a pause not ended yet is left out.
struct PauseSpan {
    qint64 fromUs = 0, toUs = 0;
};
std::vector<PauseSpan> RedFlagPauses(const std::vector<std::pair<int, qint64>>& flagRows);

// The two programs that show lap kinds name a few of them differently.
enum class LapKindList { Manager, Time };
// Name of a lap kind; "-" for unused kinds up to 31, empty outside 0..31.
QString LapKindName(int kind, LapKindList list);

// batt.tipoG
enum HeatType : int {
    htFreePractice = 0,
    htPractice = 1,
    htQualifying = 2,
    htFinal = 3,
    htStageRace = 4,
    htPursuit = 5,
    htTeamRace = 6,
};

// Languages of the suite's user interface.
enum Language : int { LangItalian = 1, LangEnglish = 2, LangGerman = 3 };

QString HeatTypeName(int type, int language);

// batt.opzioni: the decoded set held in memory. The stored form swaps 0x04 and 0x20.
enum HeatOption : quint8 {
    hoGridStart = 0x01,
    hoFirstLapNotCounted = 0x02,
    hoMergedHeat = 0x04,
    hoOrderByBestLap = 0x08,
    hoOrderByAverage = 0x10,
    hoTeamRace = 0x20,
    hoPitLaneStart = 0x40,
};
using HeatOptions = quint8;

// Stored -> decoded; bits above the seven defined ones are dropped. Both are their own inverse.
HeatOptions DecodeHeatOptions(int stored);
int EncodeHeatOptions(HeatOptions decoded);

// batt.tpMerge (NULL or 0 = ordinary heat)
enum MergeType : int {
    mtNone = 0,
    mtBestLap = 1,
    mtSumBestLaps = 2,
    mtLapsTime = 3,
    mtSumLapsTime = 4,
    mtAverage = 5,
    mtPoints = 6,
    mtSumPoints = 7,
    mtPositionTime = 8,
    mtSumOnly = 9,
    mtSamePositions = 10,
    mtRegularity = 11,
    mtTeamPoints = 12,
};
// Display and report names; empty for types without one (12 and outside 0..11).
QString MergeTypeName(int type);
QString MergeTypeReportText(int type);

// posto.tipo
enum LoopType : int {
    ltStart = 0,
    ltFinish = 1,
    ltStartFinish = 2,
    ltIntermediate = 3,
    ltSpeedTrap = 4
};
QString LoopTypeName(int type);

// batt.tipoQ
enum QualificationRule : int {
    qrNone = 0,
    qrMinPercentDown = 1,
    qrMinPercentUp = 2,
    qrMaxPercentTime = 3,
};
QString QualificationRuleName(int rule, int language);

// Functions a decoder input can serve (settings ant_1..ant_23 hold them for indexes 0..22).
enum LoopFunction : int {
    lfStartFinish = 0,
    lfIntermediate1 = 1,
    lfIntermediate2 = 2,
    lfIntermediate3 = 3,
    lfPitFinish = 4,
    lfPitIn = 5,
    lfPitOut = 6,
    lfStartOnly = 7,
    lfYellowLine = 8,
    lfSpeedTrap1 = 9,
    lfSpeedTrap2 = 10,
    lfSpeedTrapPit1 = 11, // ... up to lfSpeedTrapPit12
    lfSpeedTrapPit12 = 22,
};
constexpr int LoopFunctionCount = 23;
QString LoopFunctionName(int function);

// Pseudo-transponders of the two backup photocells and the keyboard.
constexpr int TranspPhotocell1 = 1;
constexpr int TranspPhotocell2 = 2;
constexpr int TranspKeyboard = 3;

} // namespace kvl
