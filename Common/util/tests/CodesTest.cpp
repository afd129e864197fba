/*
 * Pins the numeric codes that are stored or shown to users: heat options, the names of laps,
 * merges, heats and loops, and the choice of language. Each test compares fixed inputs with
 * literal results, so a shifted table entry or a changed bit shows up as a failure.
 */
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

using namespace kvl;

TEST(HeatOptions, StoredAndDecodedSwap) {
    // Bits 0x04 and 0x20 trade places between the two forms, while 0x01 and 0x08 stay: 0x05
    // decodes to 0x21, and 0x0C encodes to 0x28.
    EXPECT_EQ(DecodeHeatOptions(0x05), hoTeamRace | hoGridStart); // 0x21
    EXPECT_EQ(EncodeHeatOptions(hoTeamRace | hoGridStart), 0x05);
    EXPECT_EQ(EncodeHeatOptions(hoMergedHeat | hoOrderByBestLap), 0x28); // 0x0C held
    EXPECT_EQ(DecodeHeatOptions(0x28), hoMergedHeat | hoOrderByBestLap);
    EXPECT_EQ(DecodeHeatOptions(0x80 | 0x41), 0x41); // 0x80 dropped
    // No two stored values below 0x80 may decode to the same options, or one of them would not
    // survive this round trip.
    for (int v = 0; v < 0x80; ++v)
        EXPECT_EQ(EncodeHeatOptions(DecodeHeatOptions(v)), v) << v;
}

TEST(CodeNames, ListsAndGaps) {
    // The same code can have different names in the two lists. A gap inside a list reads "-", a
    // code past its end gives an empty text.
    EXPECT_EQ(LapKindName(14, LapKindList::Manager), "-");
    EXPECT_EQ(LapKindName(14, LapKindList::Time), "Change driver");
    EXPECT_EQ(LapKindName(22, LapKindList::Manager), "Yellow Flag");
    EXPECT_EQ(LapKindName(22, LapKindList::Time), "F C Y");
    EXPECT_EQ(LapKindName(5, LapKindList::Time), "-");
    EXPECT_EQ(LapKindName(32, LapKindList::Manager), "");
    EXPECT_EQ(MergeTypeName(12), "");
    EXPECT_EQ(MergeTypeName(1), "Best Lap");
    EXPECT_EQ(MergeTypeReportText(11), QString::fromUtf8("Merge regolarità tempi"));
    EXPECT_EQ(HeatTypeName(htTeamRace, LangGerman), "Mannschaftsrennen");
    EXPECT_EQ(HeatTypeName(htFreePractice, LangGerman), QString::fromUtf8("freies Üben"));
    EXPECT_EQ(LoopFunctionName(lfSpeedTrapPit1), "SpeedT Pit 1");
    EXPECT_EQ(LoopFunctionName(lfSpeedTrapPit12), "SpeedT Pit 12");
    EXPECT_EQ(LoopFunctionName(23), "");
    EXPECT_EQ(LoopTypeName(ltStartFinish), "Start/Finish");
}

TEST(Language, SettingRule) {
    // Text that is not a number follows the system: "x" gives 1 on an Italian one and 2 otherwise.
    struct Case {
        const char* setting;
        bool italianSystem;
        int expected;
    } cases[] = {
        {"1", false, 1}, {"2", true, 2},  {"3", true, 3}, {"x", false, 2}, {"x", true, 1},
        {"", false, 2},  {"5", false, 1}, {"0", true, 1}, // out of range keeps the current
                                                          // (Italian)
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveLanguage(QString::fromUtf8(c.setting), LangItalian, c.italianSystem),
                  c.expected)
            << c.setting << " italian=" << c.italianSystem;
}
