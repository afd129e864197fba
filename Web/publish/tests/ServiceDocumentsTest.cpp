// The live-timing documents against their golden text: the race state in every flag and
// time-to-go case, the driver table's time and gap texts, and the notices' clean-up.

#include "Web/publish/ServiceDocuments.h"

#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

using namespace kvlweb;

namespace {

// Builds the race, driver and notice documents from hand-set models, headers and message texts,
// and compares them with expected JSON. Where the whole text is compared, the order of the members
// and the form of the numbers count as much as the values; the table of race states looks at
// single fields instead. Each case has its own model and header, so the cases don't depend on
// their order.
const QDateTime Now({2026, 3, 5}, {10, 0, 7});

// The group and the description join to the run name "A / H1", and the documents carry the heat
// key without its braces, as "ABC-1".
HeatHeader header() {
    HeatHeader h;
    h.trackLength = 1000;
    h.trackName = "Pista";
    h.eventTitle = "Trofeo";
    h.descriz = "H1";
    h.gruppo = "A";
    h.idbatt = "{ABC-1}";
    return h;
}

// Seconds as a fraction of a day, the unit of the driver times. The tk fields of the race data are
// whole milliseconds and don't go through this.
double sec(double s) {
    return s / 86400.0;
}

TEST(ServiceDocuments, RaceDocumentInMemberOrder) {
    RaceModel model;
    TDatiGara& g = model.gara;
    g.incorso = true;
    g.stato = kvl::lkGreenFlag;
    g.gdurata = 20;
    g.lapsresta = 12;
    g.laps = 8;
    g.tktempo = 90000000; // 25 h: durations count hours on
    // 3723000 ms is 1 h 2 min 3 s, the "01:02:03" of timetogo. The text to go still counts laps,
    // because no duration is set.
    g.tkresta = 3723000;
    g.tipog = kvl::htFinal;
    // The adjacent raw strings join into one text without line breaks, so a moved or added member
    // fails the comparison.
    EXPECT_EQ(DocumentText(RaceDocument(model, header(), false, Now)),
              R"({"racedata":{"trackname":"Pista","tracklength":1000,"eventname":"Trofeo",)"
              R"("groupname":"A","idbatt":"ABC-1","runname":"A / H1","runtype":"F","flag":"G",)"
              R"("texttogo":"12 Laps","timetogo":"01:02:03","lapstogo":12,)"
              R"("racetime":"25:00:00","laps":8,"duralaps":20,"duratime":"00:00:00",)"
              R"("running":true,"waiting":false,"endrace":false,)"
              R"("timeofday":"05/03/2026 10:00:07","wetrace":false}})");
}

TEST(ServiceDocuments, FlagTextToGoAndRunType) {
    struct Case {
        const char* what;
        // The name final is allowed for a member, since C++ treats it as special just in certain
        // places. The rows below fill the members by position, so a new one must be added in the
        // same place in all of them.
        bool running, waiting, final;
        int stato, gdurata, tkdurata, tkresta, lapsresta, lapsontime, tipog;
        kvl::HeatOptions options;
        const char* flag;
        const char* texttogo;
        const char* runtype;
    };
    // With laps and time, the plus shows gdurata while time is left (300000 ms gives "05:00 +2"),
    // then lapsresta. A time heat has no text until its end, and a heat without any length never
    // reaches "END" though its time left is 0. Not running beats stato: 27 gives "F" in a running
    // race but "S" in a stopped one. The final marker turns the flag to "S" and leaves the other
    // two texts alone.
    const Case cases[] = {
        {"time and laps, 5 min left", true, false, false, 21, 2, 600000, 300000, 0, 0, 0, 0, "G",
         "05:00 +2", "P"},
        {"time out, 2 laps left", true, false, false, 22, 2, 600000, 0, 2, 1, 2, 0, "Y", "00 +2",
         "Q"},
        {"time out, last lap", true, false, false, 25, 2, 600000, 0, 1, 1, 6, 0, "V", "Last Lap",
         "E"},
        {"time out, done", true, false, false, 27, 2, 600000, 0, 0, 1, 1, kvl::hoTeamRace, "F",
         "END", "E"},
        {"laps heat, 12 left", true, false, false, 26, 20, 0, 0, 12, 0, 3, 0, "C", "12 Laps", "F"},
        {"laps heat, last", true, false, false, 23, 20, 0, 0, 1, 0, 0, 0, "R", "Last Lap", "P"},
        {"laps heat, done", true, false, false, 24, 20, 0, 0, 0, 0, 0, 0, "R", "END", "P"},
        {"time heat with time left", true, false, false, 21, 0, 600000, 5000, 0, 0, 0, 0, "G", "",
         "P"},
        {"time heat, time out", true, false, false, 28, 0, 600000, 0, 0, 0, 0, 0, "G", "END", "P"},
        {"no length at all", true, false, false, 21, 0, 0, 0, 0, 0, 0, 0, "G", "", "P"},
        {"armed", false, true, false, 0, 20, 0, 0, 12, 0, 0, 0, "W", "", "P"},
        {"stopped", false, false, false, 27, 20, 0, 0, 12, 0, 0, 0, "S", "", "P"},
        {"final marker while running", true, false, true, 21, 20, 0, 0, 12, 0, 0, 0, "S", "12 Laps",
         "P"},
    };
    for (const Case& c : cases) {
        // A model per case, so a field that a row doesn't set keeps its default.
        RaceModel model;
        TDatiGara& g = model.gara;
        g.incorso = c.running;
        g.inattesa = c.waiting;
        g.stato = c.stato;
        g.gdurata = c.gdurata;
        g.tkdurata = c.tkdurata;
        g.tkresta = c.tkresta;
        g.lapsresta = c.lapsresta;
        g.lapsontime = c.lapsontime;
        g.tipog = c.tipog;
        HeatHeader h = header();
        h.options = c.options;
        const auto doc = RaceDocument(model, h, c.final, Now)["racedata"];
        EXPECT_EQ(doc["flag"], c.flag) << c.what;
        EXPECT_EQ(doc["texttogo"], c.texttogo) << c.what;
        EXPECT_EQ(doc["runtype"], c.runtype) << c.what;
    }
}

TEST(ServiceDocuments, DriversDocument) {
    RaceModel model;
    model.useNames = true;
    s_piloti& a = model.slot(3);
    a.id = 17;
    // The padding blanks are cut in this document, giving "7"; the results page keeps them.
    a.ng = "  7";
    a.na = "Rossi";
    a.nk = "Ross";
    a.gt = 12;
    a.ps = 2;
    a.tr1 = 1001;
    // Over the header's 1000 m, 45 s is 22.2 m/s or 80 km/h, the average speed expected below.
    a.tl = sec(45);
    a.tt = sec(62.345);
    a.tm = sec(44.5);
    a.nm = 4;
    a.tg = sec(0.864);
    // From 1.0 up a gap counts laps, so this gives "2 lp", while the 0.864 s of tg stays a time.
    a.tr = 2.0;
    a.vl = 101.26f;
    a.t1 = sec(12.5);
    a.s1 = 88.5f;
    a.posDelta = 1;
    a.naz = "ITA";
    s_piloti& hidden = model.slot(5);
    hidden.id = 18;
    // This flag keeps the slot out of the table although it has an id, so one driver is expected.
    hidden.gh = true;
    HeatHeader h = header();
    const QByteArray text = DocumentText(DriversDocument(model, h, Now));
    // The closing time is in milliseconds since 1970 and matches 10:00:07 read as UTC. Unset lap
    // times are written as zero times, unset intermediate times as empty texts and unset
    // intermediate speeds as the number 0.
    EXPECT_EQ(text.toStdString(),
              R"({"drivers":[{"drv":"3","regnumber":17,"transp1":1001,"transp2":0,)"
              R"("fullname":"Rossi","nickname":"Ross","raceno":"7",)"
              R"("lasttime":"00:00:45.000000","totaltime":"00:01:02.345000",)"
              R"("besttime":"00:00:44.500000","bestinlap":4,)"
              R"("secondbesttime":"00:00:00.000000","secondbestinlap":0,"laps":12,)"
              R"("position":2,"difference":"00.864","gap":"2 lp","bestspeed":"101.3",)"
              R"("nopitstops":0,"nototstint":0,"nodrvstint":0,"sincepit":"00:00",)"
              R"("lastpittime":"00:00","end":false,"slow":false,"refresh":false,"pit":0,)"
              R"("cls":"","categ":"","nat":"ITA","vehicle":"","group":"","team":"","club":"",)"
              R"("tyend":0,"timeofday":"05/03/2026 10:00:07","avgspeed":80,"gainedpos":1,)"
              R"("interm":[{"t1":"12.500","t2":"","t3":"","t4":""}],)"
              R"("speed":[{"s1":88.5,"s2":0}]}],"trackname":"Pista","eventname":"Trofeo",)"
              R"("runname":"A / H1","idbatt":"ABC-1","time":1772704807000})");
}

TEST(ServiceDocuments, Notices) {
    // The leading tag and the trailing blank are stripped, and duration and title are not passed
    // on. The date member holds the time of day alone.
    const auto doc = NoticesDocument(
        R"({"messaggio":{"testo":"<IND x=12>Pit lane closed ","durata":5,"titolo":"x"}})", "{K}",
        Now);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(
        DocumentText(*doc),
        R"({"messages":[{"date":"10:00:07","img":0,"text":"Pit lane closed","idbatt":"K"}]})");
    // An empty heat key doesn't stop a notice; it goes out with an empty idbatt.
    EXPECT_EQ(
        (*NoticesDocument(R"({"messaggio":{"testo":"Hi"}})", "", Now))["messages"][0]["idbatt"],
        "");
    // Without a text there is no document at all, whether the text is empty, the member or its
    // parent is missing, or the input isn't JSON.
    for (const char* dropped : {R"({"messaggio":{"testo":""}})", R"({"messaggio":{}})",
                                R"({"other":{"testo":"x"}})", "not json", ""})
        EXPECT_FALSE(NoticesDocument(dropped, "{K}", Now).has_value()) << dropped;
}

} // namespace
