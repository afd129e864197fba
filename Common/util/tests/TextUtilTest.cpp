/*
 * Fixes the exact text forms that times, server addresses and tag records take, mostly by tables
 * of inputs and expected results. Times come either as fractions of a day or as whole
 * milliseconds. The tag tests depend on ParseCommandTag changing its text argument: each call
 * removes what it has handled, so repeated calls walk through a line until no record is left.
 */
#include "Common/util/TextUtil.h"

#include <gtest/gtest.h>

using namespace kvl;

namespace {
// One second as a fraction of a day, the unit TimeToText takes.
constexpr double kSecond = 1.0 / 86400.0;
}

TEST(TimeToText, ManagementAndTimingForms) {
    // Mode 0 leaves out leading units that are zero, mode 1 keeps at least the minutes and mode 2
    // the hours as well: 5.25 s reads 05.250, 0:05.250 and 00:00:05.25 (the last with hundredths).
    // Hours run past a day, so 1.5 days give 36 hours.
    struct Case {
        double t;
        int mode;
        bool hundredths;
        TimeTextVariant variant;
        const char* expected;
    } cases[] = {
        {3723.456 * kSecond, 0, false, TimeTextVariant::Management, "01:02:03.456"},
        {62.5 * kSecond, 0, true, TimeTextVariant::Management, "1:02.50"},
        {5.25 * kSecond, 0, false, TimeTextVariant::Management, "05.250"},
        {5.25 * kSecond, 1, false, TimeTextVariant::Management, "0:05.250"},
        {5.25 * kSecond, 2, true, TimeTextVariant::Management, "00:00:05.25"},
        {1.0, 0, false, TimeTextVariant::Management, "24:00:00.000"},
        {0.0, 0, false, TimeTextVariant::Management, "00.000"},
        {5.259 * kSecond, 0, true, TimeTextVariant::Management, "05.25"}, // truncated, not rounded
        {1.5, 0, false, TimeTextVariant::Management, "36:00:00.000"},
        // timing variant: a sign, and whole seconds from mode 2 on
        {-61.005 * kSecond, 0, false, TimeTextVariant::Timing, "-1:01.005"},
        {3723.456 * kSecond, 2, false, TimeTextVariant::Timing, "01:02:03"},
        {62.5 * kSecond, 1, true, TimeTextVariant::Timing, "1:02.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeToText(c.t, c.mode, c.hundredths, c.variant).toStdString(), c.expected)
            << c.t * 86400 << " s mode " << c.mode;
}

TEST(MsToText, Forms) {
    // The same forms from whole milliseconds: -61005 is one minute and 1005 ms below zero, hence
    // -1:01.005, and 90000000 / 3600000 gives 25 hours.
    struct Case {
        qint32 ms;
        int mode;
        bool hundredths, noFraction;
        const char* expected;
    } cases[] = {
        {-61005, 0, false, false, "-1:01.005"},
        {3723000, 0, false, true, "01:02:03"},
        {90000000, 0, false, false, "25:00:00.000"}, // hours not wrapped
        {5259, 0, true, false, "05.25"},
        {5259, 1, false, false, "0:05.259"},
        {0, 2, false, true, "00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsToText(c.ms, c.mode, c.hundredths, c.noFraction).toStdString(), c.expected)
            << c.ms;
}

TEST(MsToDateTime, DaysAndTimeOfDay) {
    EXPECT_DOUBLE_EQ(MsToDateTime(0), 0.0);
    EXPECT_NEAR(MsToDateTime(86400000u + 43200000u), 1.5, 1e-12);
    // The largest 32-bit count, about 49.7 days, must be taken as unsigned; read as signed it
    // would be -1.
    EXPECT_NEAR(MsToDateTime(4294967295u), 4294967295.0 / 86400000.0, 1e-9);
}

TEST(SplitServerAddress, HostIpAndPort) {
    // Either the host or the IPv4 field is filled, not both: only four numeric parts count as an
    // address. A missing or unreadable port gives 0.
    struct Case {
        const char* in;
        const char* host;
        const char* ip;
        int port;
    } cases[] = {
        {"192.168.1.20:12010", "", "192.168.1.20", 12010},
        {"10.0.0.1", "", "10.0.0.1", 0},
        {"timingpc", "timingpc", "", 0},
        {"timingpc:5132", "timingpc", "", 5132},
        {"alpha.beta.gamma.delta", "alpha.beta.gamma.delta", "", 0},
        {"1.2.3", "1.2.3", "", 0},     // only two numbers before the last point
        {"1.x.3.4", "1.x.3.4", "", 0}, // a word makes it a host name for good
        {"host:abc", "host", "", 0},   // a port that is not a number
        {"", "", "", 0},
    };
    for (const Case& c : cases) {
        const ServerAddress a = SplitServerAddress(QString::fromUtf8(c.in));
        EXPECT_EQ(a.host.toStdString(), c.host) << c.in;
        EXPECT_EQ(a.ipv4.toStdString(), c.ip) << c.in;
        EXPECT_EQ(a.port, c.port) << c.in;
    }
}

namespace {
struct Record {
    int result;
    QString name;
    QStringList values;
};
// Takes its text by value because the parser eats it. The limit of 20 calls lets a test fail
// instead of hang should the parser stop consuming.
std::vector<Record> parseAll(QString text) {
    std::vector<Record> out;
    for (int guard = 0; guard < 20; ++guard) {
        Record r;
        r.result = ParseCommandTag(text, r.name, r.values);
        out.push_back(r);
        // A result of 0 alone is not the end: a skipped piece also gives 0 while a record may
        // still follow, so the loop goes on as long as a "<" is left.
        if (r.result == 0 && !text.contains(u'<'))
            break;
    }
    return out;
}
} // namespace

TEST(ParseCommandTag, RecordsOfALine) {
    // One variable is passed to all three calls: the first takes <a=1>, the second <b=2,3>, and
    // the third finds nothing and empties the values.
    QString line = QStringLiteral("<a=1> <b=2,3>");
    QString name;
    QStringList values;
    ASSERT_EQ(ParseCommandTag(line, name, values), 1);
    EXPECT_EQ(name, "a");
    EXPECT_EQ(values, QStringList{"1"});
    ASSERT_EQ(ParseCommandTag(line, name, values), 1);
    EXPECT_EQ(name, "b");
    EXPECT_EQ(values, (QStringList{"2", "3"}));
    EXPECT_EQ(ParseCommandTag(line, name, values), 0);
    EXPECT_TRUE(values.isEmpty());
}

TEST(ParseCommandTag, ValueForms) {
    // Spaces around a value are dropped, and a comma separates values only outside a closed pair
    // of quotes. An empty item between commas is kept, yet <x=> gives no values at all.
    struct Case {
        const char* in;
        int result;
        const char* name;
        QStringList values;
    } cases[] = {
        {"<RO=0,\"OK\">", 1, "RO", {"0", "OK"}},
        {"<idBatt=\"{0A1B2C3D-1111-2222-3333-444455556666}\">",
         1,
         "idBatt",
         {"{0A1B2C3D-1111-2222-3333-444455556666}"}},
        {"<x= 1 , 2 ,3 >", 1, "x", {"1", "2", "3"}},
        {"<x=>", 1, "x", {}},
        {"<x=\"open,2>", 1, "x", {"\"open", "2"}}, // unclosed quote kept
        {"<x=\"open>", 1, "x", {"\"open"}},
        {"<x=1,,2>", 1, "x", {"1", "", "2"}},
        {"<pilota=\"Rossi, Mario\",3>", 1, "pilota", {"Rossi, Mario", "3"}}, // comma in quotes kept
        {"<a b=1>", 1, "a b", {"1"}},
        {"<noequals>", 0, "", {}},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.in);
        // Filled beforehand so that the <noequals> row proves the name is cleared when a closed
        // tag has no equals sign.
        QString name = QStringLiteral("previous");
        QStringList values;
        EXPECT_EQ(ParseCommandTag(text, name, values), c.result) << c.in;
        EXPECT_EQ(name.toStdString(), c.name) << c.in;
        EXPECT_EQ(values, c.values) << c.in;
        EXPECT_TRUE(text.isEmpty()) << c.in << " leaves " << text.toStdString();
    }
}

TEST(ParseCommandTag, NoRecordLeavesTextAndName) {
    for (const char* in : {"plain text", "<unclosed=1"}) {
        QString text = QString::fromUtf8(in);
        QString name = QStringLiteral("keep");
        // Old values must go even when no record is found, although the text and the name stay as
        // they were.
        QStringList values{"stale"};
        EXPECT_EQ(ParseCommandTag(text, name, values), 0);
        EXPECT_EQ(text, QString::fromUtf8(in));
        EXPECT_EQ(name, "keep");
        EXPECT_TRUE(values.isEmpty());
    }
}

TEST(ParseCommandTag, StrayCloseBeforeOpenIsSkipped) {
    // The calls give 0 for the skipped "junk>", 1 for the record and a last 0 for the used-up
    // text.
    const auto records = parseAll(QStringLiteral("junk> <k=v>"));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].result, 0);
    EXPECT_EQ(records[1].result, 1);
    EXPECT_EQ(records[1].name, "k");
    EXPECT_EQ(records[1].values, QStringList{"v"});
}
