/*
 * Checks the race-data service in its three steps: recognising a request and its race number in
 * raw text, building the reply lines from a database, and formatting single values. The reply
 * tests fill a fresh database for each test and compare the JSON as text, so the order of its
 * fields counts too. Empty results are checked as closely as full ones, because a reply keeps its
 * form when nothing matches.
 */
#include "ServerApp/core/RaceDataReplies.h"
#include "ServerApp/core/RaceDataRequest.h"
#include "ServerApp/tests/SappTestKit.h"

#include <gtest/gtest.h>

using namespace kvlsapp;
using namespace kvlsapp::test;

namespace {

TEST(RaceDataRequest, TagsAnywhereAndTheLastRaceNumber) {
    struct Case {
        const char* text;
        RaceDataRequest::Kind kind;
        const char* raceNumber;
    };
    // A request needs its opening tag and a closing tag that is not at the very start. The last
    // raceno record wins, its name in upper or lower case, and its value loses quotes and blanks
    // and ends at a comma: "<raceno=1><raceno=  2 , 9>" gives "2".
    for (const Case& c : {
             Case{"<COMMAND_1>\r\n<raceno=12>\r\n<END_COMMAND_1>\r\n", RaceDataRequest::Drivers,
                  "12"},
             Case{"noise <COMMAND_2><RaceNo= \" 7 \"><END_COMMAND_2>", RaceDataRequest::Laps, "7"},
             Case{"<COMMAND_1><raceno=1><raceno=  2 , 9><END_COMMAND_1>", RaceDataRequest::Drivers,
                  "2"},
             Case{"<COMMAND_2><END_COMMAND_2>", RaceDataRequest::Laps, ""},
             // A tag that is no record does not hide the race number behind it.
             Case{"<COMMAND_1><LOGIN><raceno=8><END_COMMAND_1>", RaceDataRequest::Drivers, "8"},
             // Both tags: a drivers request.
             Case{"<COMMAND_2><COMMAND_1><raceno=3><END_COMMAND_1><END_COMMAND_2>",
                  RaceDataRequest::Drivers, "3"},
             // The closing tag at the first character does not count.
             Case{"<END_COMMAND_1><COMMAND_1>", RaceDataRequest::None, ""},
             Case{"<COMMAND_1><raceno=4>", RaceDataRequest::None, ""},
             Case{"<LOGIN><user=x><END_LOGIN>", RaceDataRequest::None, ""},
             Case{"", RaceDataRequest::None, ""},
         }) {
        SCOPED_TRACE(c.text);
        const RaceDataRequest r = RecogniseRaceDataRequest(c.text);
        EXPECT_EQ(r.kind, c.kind);
        // The text is searched for a number only once a request was recognised, the same order as
        // in the fuzz target.
        if (r.kind != RaceDataRequest::None) {
            EXPECT_EQ(RequestedRaceNumber(r.text), c.raceNumber);
        }
    }
}

class RaceDataReplies : public ::testing::Test {
protected:
    void SetUp() override {
        session = CreateRaceDatabase();
        AddCompetitors(db());
    }
    QSqlDatabase db() { return session->database(); }
    // Kept for the whole test, because db() hands out the connection that belongs to this session.
    std::shared_ptr<kvl::LocalSession> session;
};

TEST_F(RaceDataReplies, CompetitorsAsTheClientsReadThem) {
    // The laps reply gives this number as "  12", so the lookup must match the trimmed "12"
    // despite the padding.
    for (const char* number : {"12", " 12 "}) {
        const QStringList reply = ReplyDriversLines(db(), QString(number).trimmed());
        ASSERT_EQ(reply.size(), 3);
        EXPECT_EQ(reply[0], "<COMMAND_1>");
        EXPECT_EQ(reply[1], Competitor17Json());
        EXPECT_EQ(reply[2], "<END_COMMAND_1>");
    }
    // An unknown number gets a complete reply with an empty list, not silence.
    EXPECT_EQ(ReplyDriversLines(db(), "99")[1], R"({"drivers":[]})");
    // An empty number asks for all competitors.
    const QString all = ReplyDriversLines(db(), "")[1];
    EXPECT_TRUE(all.contains(R"("id":"18","raceno":"7","name":"Anna")"));
    EXPECT_TRUE(all.contains(R"("bdate":"","bplace":"","phone":"","notes":"","transponders":[]})"));
}

TEST_F(RaceDataReplies, LapsThatCountHeatByHeatInTheOrderTheHeatsEnded) {
    // A row holds type, lap number and seconds, then two flags that each exclude it, then the
    // competitor. Of these rows only laps 3 and 2 remain for number 12, and they come back in lap
    // order; the last row belongs to competitor 18.
    AddHeat(db(), "{H-PROVE}", "Prove", "2026-05-01T10:00:00.000", 0,
            {{0, 3, 62.345},
             {1, 2, 75.5},     // a pit lap counts
             {12, 0, 10},      // pit in
             {13, 0, 10},      // pit out
             {21, 0, 0},       // a flag
             {30, 2, 5},       // a correction
             {0, 4, 61, true}, // invalid
             {0, 5, 61, false, true},
             {0, 1, 66, false, false, 18}});
    // A heat without an end time comes last. 3723.004 s is 1 h, 2 min and 3.004 s, hence
    // "01:02:03.004".
    AddHeat(db(), "{H-FINALE}", "Finale", QVariant(), 0, {{0, 1, 3723.004}});
    // Added after "Prove" but ended an hour earlier, so it comes first in the reply.
    AddHeat(db(), "{H-QUALI}", "Qualifiche", "2026-05-01T09:00:00.000", 0, {{0, 1, 65}});
    // This heat and the next ended before the others and hold a valid lap, so they would lead the
    // reply if they counted. The value 2 excludes this one, the final false the next.
    AddHeat(db(), "{H-MERGE}", "Merge", "2026-05-01T08:00:00.000", 2, {{0, 1, 60}});
    AddHeat(db(), "{H-NOTENTERED}", "Altro", "2026-05-01T08:00:00.000", 0, {{0, 1, 60}}, false);

    const QStringList reply = ReplyDriverLapsLines(db(), "12");
    ASSERT_EQ(reply.size(), 3);
    EXPECT_EQ(reply[0], "<COMMAND_2>");
    EXPECT_EQ(reply[2], "<END_COMMAND_2>");
    EXPECT_EQ(reply[1],
              R"({"driver_laps":{"raceno":"  12","name":"Mario","surname":"Rossi"},"heats":[)"
              R"({"heat":"Qualifiche","laps":[{"lp":"1","tm":"00:01:05.000"}]},)"
              R"({"heat":"Prove","laps":[{"lp":"2","tm":"00:01:15.500"},)"
              R"({"lp":"3","tm":"00:01:02.345"}]},)"
              R"({"heat":"Finale","laps":[{"lp":"1","tm":"01:02:03.004"}]}]})");

    // Without a match the driver object keeps its fields, all empty.
    EXPECT_EQ(ReplyDriverLapsLines(db(), "55")[1],
              R"({"driver_laps":{"raceno":"","name":"","surname":""},"heats":[]})");
    // Every competitor: the first row names the driver; rows of one heat stay one heat object.
    const QString all = ReplyDriverLapsLines(db(), "")[1];
    EXPECT_TRUE(all.startsWith(R"({"driver_laps":{"raceno":"  12")"));
    EXPECT_TRUE(all.contains(R"({"lp":"1","tm":"00:01:06.000"})"));
    // Rows of two competitors in "Prove" must not open a second object for that heat.
    EXPECT_EQ(all.count(R"("heat":"Prove")"), 1);
}

TEST(RaceDataValues, TimesAndDates) {
    EXPECT_EQ(LapTimeText(Seconds(62.345)), "00:01:02.345");
    EXPECT_EQ(LapTimeText(Seconds(0.0004)), "00:00:00.000");
    // Rounding to milliseconds comes before the split into units: 59.9996 s becomes 60,000 ms and
    // carries into the minutes, instead of giving 60 seconds.
    EXPECT_EQ(LapTimeText(Seconds(59.9996)), "00:01:00.000");
    // Hours go on past 24 and do not start again at zero.
    EXPECT_EQ(LapTimeText(Seconds(25 * 3600.0)), "25:00:00.000");
    EXPECT_EQ(BirthDateText("1990-05-04"), "1990-05-04");
    EXPECT_EQ(BirthDateText("1990-05-04T00:00:00.000"), "1990-05-04");
    // Null, empty and unreadable values and the date 1899-12-30 all count as no birth date.
    for (const QVariant& none : {QVariant(), QVariant(""), QVariant("1899-12-30"), QVariant("x")})
        EXPECT_EQ(BirthDateText(none), "") << none.toString().toStdString();
}

} // namespace
