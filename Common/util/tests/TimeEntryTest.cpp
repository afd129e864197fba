// The time text of the correction dialogs: read with and without a limit on the hours, and
// written so that it reads back as the same value.

#include "Common/util/TimeEntry.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

using namespace kvl;

namespace {

double Seconds(double days) {
    return days * 86400.0;
}

TEST(TimeEntry, ReadsTheClockWithItsFractionCutToMilliseconds) {
    struct Case {
        const char* text;
        double seconds;
    } cases[] = {
        {"1:23.4", 83.4},
        {"1:23.4567", 83.456},
        {"12.5", 12.5},
        {"+1:23", 83},
        {"-5", -5},
        {"-1:23.5", -83.5},
        {"1:02:03", 3723},
        {"", 0},
        {"-", 0},
        {"+-5", -5},
        {"1-:00", -60},
        {"25:00:00", 90000},
        {"100:00:00.5", 360000.5},
    };
    for (const Case& c : cases) {
        const auto v = ParseTimeEntry(QString::fromUtf8(c.text), kNoHoursLimit);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_NEAR(Seconds(*v), c.seconds, 1e-6) << c.text;
    }
    for (const char* bad : {"1:2:3", "61", "1:00:00:00", "abc", "1:60", "1.", "5s", "1.-5",
                            "1234567890123", "12345678901:00:00"})
        EXPECT_FALSE(ParseTimeEntry(QString::fromUtf8(bad), kNoHoursLimit).has_value()) << bad;
}

TEST(TimeEntry, AHoursLimitRefusesTimesPastIt) {
    EXPECT_FALSE(ParseTimeEntry(QStringLiteral("25:00:00"), 24).has_value());
    EXPECT_FALSE(ParseTimeEntry(QStringLiteral("24:00:00"), 24).has_value());
    EXPECT_NEAR(Seconds(*ParseTimeEntry(QStringLiteral("23:59:59.999"), 24)), 86399.999, 1e-6);
    // A time of day shows its hours within the day; without a limit they are shown whole.
    EXPECT_EQ(FormatTimeEntry(MsToDays(25 * 3600000LL), 24), QStringLiteral("01:00:00.000"));
    EXPECT_EQ(FormatTimeEntry(MsToDays(25 * 3600000LL), kNoHoursLimit),
              QStringLiteral("25:00:00.000"));
}

TEST(TimeEntry, WhatIsWrittenReadsBackTheSame) {
    EXPECT_EQ(FormatTimeEntry(MsToDays(-5000), kNoHoursLimit), QStringLiteral("-00:00:05.000"));
    for (qint64 ms : {-83500LL, 0LL, 83456LL, 90000000LL, 360000500LL, -90000000LL}) {
        const auto back =
            ParseTimeEntry(FormatTimeEntry(MsToDays(ms), kNoHoursLimit), kNoHoursLimit);
        ASSERT_TRUE(back.has_value()) << ms;
        EXPECT_EQ(DaysToMs(*back), ms);
    }
}

} // namespace
