// The XML results page on a small template: which label gets which value (first key wins, keys
// in attributes, a key in the text filled once), the value formats, the run names kept apart,
// the result elements, and what a missing or broken template leaves.

#include "Web/publish/ResultsPage.h"

#include "Common/settings/Registry.h"
#include "Common/util/RaceCodes.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

using namespace kvlweb;

namespace {

// Fills a ResultsPage from a RaceModel and reads the outcome back by parsing the serialized XML a
// second time, so the checks see what a reader of the file would get. A case loads the template
// into a page of one kind, changes the model or the page's header, calls the fill under test and
// then Serialize. The model belongs to the fixture and keeps its values from step to step within a
// test, while the header and the finisher state belong to the page and start afresh with a new
// one. The fixed time makes the date texts predictable.
const QDateTime Now({2026, 3, 5}, {10, 0, 7});

// The flag label carries a second key in another attribute and some old text: the flag must win
// over "laps" and replace the text. The label without attributes has its key as quoted text, and
// the "other" element has a known key but is no label.
const char* const Template = R"(<?xml version="1.0" encoding="UTF-8"?>
<resultspage>
<label key="trackname"/><label key="tracklength"/><label key="eventname"/>
<label key="eventid"/><label key="groupname"/><label key="runname"/><label key="runtype"/>
<label key="flag" also="laps">old</label><label key="timetogo"/><label key="lapstogo"/>
<label key="racetime"/><label key="bestlaptime"/><label key="bestlapby"/>
<label key="leadermargin"/><label key="leader"/><label key="wetrace"/>
<label>"laps"</label>
<other key="leader">kept</other>
<results>
</results>
</resultspage>
)";

// Times in the model are fractions of a day, so half a second is 0.5 / 86400. That leaves values
// from 1.0 up free to mean whole laps in the margin and gap fields.
double sec(double s) {
    return s / 86400.0;
}

// The page as a reader sees it: labels by their key attribute, the text-only label as "text".
class Page {
public:
    // pugixml copies the buffer here, so the temporary returned by Serialize may end right after
    // construction.
    explicit Page(const QByteArray& xml) { doc.load_buffer(xml.constData(), size_t(xml.size())); }
    QString label(const char* key) const {
        for (pugi::xml_node n : doc.child("resultspage").children("label")) {
            if (QString(n.attribute("key").value()) == key ||
                (QString(key) == "text" && !n.attribute("key")))
                return QString::fromUtf8(n.text().get());
        }
        return "<none>";
    }
    pugi::xml_document doc;
};

class ResultsPageTest : public ::testing::Test {
protected:
    // Parses the template anew, so no filled text carries over between pages. EXPECT is used
    // because a gtest ASSERT can't return from a function with a result.
    ResultsPage load(PageKind kind) {
        ResultsPage page(kind);
        EXPECT_TRUE(page.LoadBytes(Template));
        return page;
    }
    // gtest builds a new fixture for each test, so this starts at its defaults there, but loops
    // inside one test must reset what they change.
    RaceModel model;
};

TEST_F(ResultsPageTest, FlagSequenceAndFirstKeyWins) {
    ResultsPage page = load(PageKind::Ftp);
    QStringList flags;
    // Collects the flag after each step on the same page, which also shows that a label with a key
    // attribute can be filled again and again.
    const auto status = [&] {
        page.FillStatus(model, Now);
        flags << Page(page.Serialize()).label("flag");
    };
    status();
    model.gara.inattesa = true;
    status();
    model.gara.inattesa = false;
    model.gara.incorso = true;
    model.gara.stato = kvl::lkGreenFlag;
    model.slot(0).id = 5;
    page.FillResults(model);
    status();
    model.slot(7).fi = true; // one finisher while the flag is still green
    // The finisher shows in the flag after this pass over the slots: the race state is still the
    // one that gave "Green" a step earlier.
    page.FillResults(model);
    status();
    model.gara.incorso = false;
    // The finisher mark is state of the page, not of the model, so it is cleared by hand along
    // with the running state before "Stop" is expected.
    page.finisherSeen = false;
    status();
    EXPECT_EQ(flags, (QStringList{"Stop", "Warm Up", "Green", "Finish", "Stop"}));
    EXPECT_EQ(Page(page.Serialize()).label("text"), "0") << "filled at the first fill";
    // The first fill put "0" in place of the quoted key, so this 9 has no key left to land on,
    // unlike a label whose key sits in an attribute.
    model.gara.laps = 9;
    page.FillStatus(model, Now);
    EXPECT_EQ(Page(page.Serialize()).label("text"), "0") << "its key is gone: never again";
    EXPECT_TRUE(page.Serialize().contains(R"(<other key="leader">kept</other>)"));
}

TEST_F(ResultsPageTest, StatusValues) {
    struct Case {
        const char* what;
        bool running;
        int gdurata, tkdurata, tkresta, lapsresta, lapsontime;
        const char* timetogo;
    };
    // With both a lap count and a duration, the number after the plus is gdurata while time is
    // left (299000 ms gives "04:59 +1") and lapsresta once time is out ("00 +2"). A lap count
    // alone gives the laps left, a duration alone gives the time, and its end shows "-" rather
    // than "END".
    const Case cases[] = {
        {"10 min + 1 lap, 299 s left", true, 1, 600000, 299000, 0, 0, "04:59 +1"},
        {"time out, 2 laps left", true, 1, 600000, 0, 2, 1, "00 +2"},
        {"time out, last lap", true, 1, 600000, 0, 1, 1, "Last Lap"},
        {"time out, done", true, 1, 600000, 0, 0, 1, "END"},
        {"laps heat", true, 10, 0, 0, 3, 0, "3 laps"},
        {"time heat, 65 s", true, 0, 600000, 65000, 0, 0, "01:05"},
        {"time heat, over", true, 0, 600000, 0, 0, 0, "-"},
        {"not running", false, 10, 0, 0, 3, 0, "-"},
    };
    // The page is new in each round but the model is not, so all six fields are written every
    // time.
    for (const Case& c : cases) {
        ResultsPage page = load(PageKind::Local);
        model.gara.incorso = c.running;
        model.gara.gdurata = c.gdurata;
        model.gara.tkdurata = c.tkdurata;
        model.gara.tkresta = c.tkresta;
        model.gara.lapsresta = c.lapsresta;
        model.gara.lapsontime = c.lapsontime;
        page.FillStatus(model, Now);
        EXPECT_EQ(Page(page.Serialize()).label("timetogo"), c.timetogo) << c.what;
    }
    ResultsPage page = load(PageKind::Local);
    model.gara.incorso = true;
    model.gara.tktempo = 90061000; // 25 h 1 min 1 s
    model.leaderMargin = sec(0.5);
    // A best lap of zero gives an empty label here, while the result elements write a zero time as
    // "00.000".
    model.bestLap = 0;
    page.FillStatus(model, Now);
    Page p(page.Serialize());
    EXPECT_EQ(p.label("racetime"), "25:01:01");
    EXPECT_EQ(p.label("leadermargin"), "00.500");
    EXPECT_EQ(p.label("bestlaptime"), "");
    EXPECT_EQ(p.label("wetrace"), "n");
    // From one day up the margin counts laps and the fraction is dropped: 2.3 becomes "2 laps".
    model.leaderMargin = 2.3;
    model.bestLap = sec(61.234);
    page.FillStatus(model, Now);
    EXPECT_EQ(Page(page.Serialize()).label("leadermargin"), "2 laps");
    EXPECT_EQ(Page(page.Serialize()).label("bestlaptime"), "01:01.234");

    ResultsPage ftp = load(PageKind::Ftp);
    ftp.FillStatus(model, Now);
    EXPECT_EQ(Page(ftp.Serialize()).label("wetrace"), "") << "not a key of the FTP page";
}

TEST_F(ResultsPageTest, HeaderAndRunNames) {
    ResultsPage page = load(PageKind::Ftp);
    page.header.trackLength = 1234;
    page.header.descriz = "H1";
    QStringList names;
    // The same header is filled three times, and each name must differ from the one before, so the
    // underscore comes and goes.
    for (int i = 0; i < 3; ++i) {
        page.FillHeader(model, Now);
        names << Page(page.Serialize()).label("runname");
    }
    EXPECT_EQ(names, (QStringList{"_H1", "H1", "_H1"}));
    Page p(page.Serialize());
    // The length is divided by 1000 and written with three decimals: 1234 gives "1.234" and 0
    // gives "0.000".
    EXPECT_EQ(p.label("tracklength"), "1.234");
    EXPECT_EQ(p.label("trackname"), "-");
    EXPECT_EQ(p.label("groupname"), "20260305 100007");
    EXPECT_EQ(p.label("runtype"), "Q");
    EXPECT_EQ(p.label("eventid"), "") << "not a key of the FTP page";

    // Seeds the last run name. The new one differs from it, so "A / H2" goes out without an
    // underscore.
    kvl::Registry("Web").writeString("lastracename", "A / H1");
    page.header.gruppo = "A";
    page.header.descriz = "H2";
    page.header.trackLength = 0;
    page.FillHeader(model, QDateTime({2026, 3, 5}, {0, 0}));
    EXPECT_EQ(Page(page.Serialize()).label("runname"), "A / H2");
    EXPECT_EQ(Page(page.Serialize()).label("tracklength"), "0.000");
    // On the FTP page groupname is the time of the fill even though gruppo is "A" here; the local
    // page below shows "-" for a missing group.
    EXPECT_EQ(Page(page.Serialize()).label("groupname"), "20260305") << "midnight: date alone";
    EXPECT_EQ(ResultsPage::UniqueRunName("_X", "_X"), "X");

    ResultsPage local = load(PageKind::Local);
    local.header.descriz = "H1";
    local.header.idbatt = "{K}";
    QStringList types;
    // Runs through the types at both ends of the range: 2 and 3 have letters of their own, the
    // others give "P". The run name stays "H1" through all seven fills, so the local page doesn't
    // alternate it.
    for (int t = 0; t <= 6; ++t) {
        model.gara.tipog = t;
        local.FillHeader(model, Now);
        types << Page(local.Serialize()).label("runtype");
    }
    EXPECT_EQ(types, (QStringList{"P", "P", "Q", "F", "P", "P", "P"}));
    Page l(local.Serialize());
    EXPECT_EQ(l.label("runname"), "H1");
    EXPECT_EQ(l.label("groupname"), "-");
    EXPECT_EQ(l.label("eventid"), "{K}");
}

TEST_F(ResultsPageTest, ResultElements) {
    s_piloti& s = model.slot(4);
    s.id = -3; // a transponder without a competitor is listed too
    s.ng = " 12";
    s.nk = "Nick";
    s.usr1 = "u1";
    s.tl = sec(1.234);
    s.tg = 1.0;
    s.tr = sec(0.5);
    s.vl = 88.26f;
    // This slot gets nothing but an id, to show the fallback name. It comes before slot 4 in the
    // output because rows follow slot order, not the order of filling in.
    model.slot(2).id = 9;
    for (PageKind kind : {PageKind::Ftp, PageKind::Local}) {
        ResultsPage page = load(kind);
        page.FillResults(model);
        Page p(page.Serialize());
        const pugi::xml_node results = p.doc.child("resultspage").child("results");
        std::vector<pugi::xml_node> rows;
        for (pugi::xml_node r : results.children("result"))
            rows.push_back(r);
        // Stops the test here if a row is missing, since rows[1] is read next.
        ASSERT_EQ(rows.size(), 2u);
        QStringList names;
        for (pugi::xml_attribute a : rows[1].attributes())
            names << a.name();
        ASSERT_EQ(names.size(), page.attributeCount());
        const bool local = kind == PageKind::Local;
        EXPECT_EQ(names.size(), local ? 52 : 49);
        EXPECT_EQ(names.mid(0, 7).join(','),
                  local ? "regnumber,transponder,fullname,lastname,firstname,nickname,lasttime"
                        : "regnumber,transponder,fullname,lastname,firstname,lasttime,totaltime");
        EXPECT_EQ(names.last(), "marker");
        // A missing name can't pass unnoticed: indexOf would give -1, so the left side would be 0,
        // the place already checked to hold "regnumber".
        EXPECT_EQ(names.indexOf("additional8") + 1,
                  names.indexOf(local ? "user1" : "bestsection0"));
        const pugi::xml_node r = rows[1];
        EXPECT_STREQ(r.attribute("regnumber").value(), "-3");
        EXPECT_STREQ(r.attribute("fullname").value(), "Nick");
        EXPECT_STREQ(r.attribute("no").value(), " 12");
        EXPECT_STREQ(r.attribute("lasttime").value(), "01.234");
        EXPECT_STREQ(r.attribute("besttime").value(), "00.000");
        // tg is exactly 1.0 and so reads as a lap, while tr is below one day and reads as a time.
        EXPECT_STREQ(r.attribute("difference").value(), "1 lp");
        EXPECT_STREQ(r.attribute("gap").value(), "00.500");
        EXPECT_STREQ(r.attribute("bestspeed").value(), "88.3");
        EXPECT_STREQ(r.attribute("lastspeed").value(), "");
        EXPECT_STREQ(r.attribute("section0").value(), "");
        EXPECT_STREQ(r.attribute("lasttimeline").value(), "Start/Finish");
        EXPECT_STREQ(rows[0].attribute("fullname").value(), "Driver 3") << "slot index + 1";
    }

    for (int i = 0; i < RaceModel::SlotCount; ++i)
        model.slot(i).id = i + 1;
    ResultsPage page = load(PageKind::Ftp);
    page.FillResults(model);
    // The second fill must replace the rows of the first, otherwise the count below would double.
    page.FillResults(model);
    const QByteArray xml = page.Serialize();
    // The blank after the name keeps the enclosing "<results" element out of the count.
    EXPECT_EQ(xml.count("<result "), 500);
    EXPECT_TRUE(xml.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    EXPECT_TRUE(xml.contains("\"/><result regnumber=\"2\"")) << "no whitespace between results";
    // An id of 0 marks a free slot. With all slots free, the rows written earlier must go too.
    for (int i = 0; i < RaceModel::SlotCount; ++i)
        model.slot(i).id = 0;
    page.FillResults(model);
    EXPECT_EQ(page.Serialize().count("<result "), 0);
}

TEST_F(ResultsPageTest, MissingOrBrokenTemplate) {
    for (const char* bad : {"", "<resultspage><label>", "<other/>"}) {
        ResultsPage page(PageKind::Ftp);
        // The result is kept, not checked, because "<other/>" is well-formed XML and merely lacks
        // the expected root. The fills must cope with both kinds of failure.
        const bool loaded = page.LoadBytes(bad);
        EXPECT_FALSE(page.hasRoot()) << bad;
        EXPECT_FALSE(page.FillStatus(model, Now)) << bad;
        page.FillResults(model);
        page.FillHeader(model, Now);
        if (!loaded) {
            EXPECT_TRUE(page.Serialize().isEmpty()) << bad;
        }
    }
    ResultsPage latin(PageKind::Ftp);
    ASSERT_TRUE(latin.LoadBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                "<resultspage><label key=\"eventname\"/></resultspage>"));
    latin.header.eventTitle = QString::fromUtf8("Città");
    latin.FillHeader(model, Now);
    const QByteArray xml = latin.Serialize();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // The declared encoding decides the output bytes: the accented letter is the single byte E0,
    // where UTF-8 would need two. The "<" also ends the hex escape, which would swallow a
    // following hex digit.
    EXPECT_TRUE(xml.contains("Citt\xe0<")) << xml.toStdString();
}

} // namespace
