// The race model fed message texts as the relay passes them on: the heat change, the driver
// elements, the position fix-up and the best lap, and what the receivers see in which order.

#include "Web/data/RaceModel.h"
#include "Web/data/TDataB.h"
#include "Web/data/TDataNet.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kvlweb;

namespace {

QString json(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Builds the smallest driver element the tests need. The slot is a QJsonValue so that callers can
// pass it as text or as a number; the id goes out as text, the place and the laps as numbers.
QJsonObject driver(const QJsonValue& drv, int id, int ps, int gt = 1) {
    return {{"drv", drv}, {"id", QString::number(id)}, {"ps", ps}, {"gt", gt}};
}

// Adds the heat key that makes DecodeDrivers free the slots the array does not name. Tests that
// want to keep the slots build their message without it.
QString laps(const QJsonArray& drivers, const QString& heat = "{H1}") {
    return json({{"drivers", drivers}, {"racedata", QJsonObject{{"idbatt", heat}}}});
}

TEST(RaceModel, PositionChangeFollowsTheLapsAndPlaces) {
    // The slot starts at lap 5 in place 3. Lap 6 in place 1 gives 3 - 1 = 2, and lap 7 in the same
    // place gives 0. Dropping to place 4 within lap 7 gives 1 - 4 = -3, which stays when the
    // message is repeated. With 0 laps the result is 0, although the place went from 4 to 2.
    RaceModel m;
    s_piloti& s = m.slot(3);
    s.ps = 3;
    s.gt = 5;
    const struct {
        int gt, ps, delta;
    } steps[] = {{6, 1, 2}, {7, 1, 0}, {7, 1, 0}, {7, 4, -3}, {7, 4, -3}, {0, 2, 0}};
    for (const auto& step : steps) {
        // Without a heat key the slots are not cleared between two messages of the same heat.
        ASSERT_TRUE(
            m.DecodeDrivers(json({{"drivers", QJsonArray{driver(3, 9, step.ps, step.gt)}}})));
        EXPECT_EQ(s.posDelta, step.delta) << "gt " << step.gt << " ps " << step.ps;
        EXPECT_EQ(s.ps, step.ps);
    }
}

TEST(RaceModel, SlotIndexAsTextOrNumberAndBadElementsSkipped) {
    RaceModel m;
    // Good and bad slot indexes are mixed on purpose. "7", 8 and a 9 wrapped in extra quotes are
    // accepted; 500, -1 and "x" are passed over without ending the message, which leaves three
    // slots in use.
    const QJsonArray drivers{
        driver("7", 70, 2),
        QJsonObject{{"id", "99"}, {"ps", 5}}, // no drv: skipped, the rest still applied
        driver("500", 71, 3),
        driver("-1", 72, 4),
        driver("x", 73, 5),
        driver(8, 80, 1),
        driver("\"9\"", 90, 6),
    };
    ASSERT_TRUE(m.DecodeDrivers(laps(drivers)));
    EXPECT_EQ(m.slot(7).id, 70);
    EXPECT_EQ(m.slot(8).id, 80);
    EXPECT_EQ(m.slot(9).id, 90);
    int inUse = 0;
    // Goes through every slot, so an element with a bad index that landed in some other slot would
    // be counted too.
    for (int i = 0; i < RaceModel::SlotCount; ++i)
        inUse += m.slot(i).inUse();
    EXPECT_EQ(inUse, 3);

    // The heat is still {H1}: a driver array that comes with a heat key is the full list, even
    // when the heat has not changed.
    ASSERT_TRUE(m.DecodeDrivers(laps({driver(7, 70, 1)})));
    EXPECT_EQ(m.slot(7).id, 70);
    EXPECT_FALSE(m.slot(8).inUse()) << "a driver missing from the array is no longer in use";
}

TEST(RaceModel, FieldsTextsAndAccents) {
    RaceModel m;
    QJsonObject d = driver("4", 12, 1, 3);
    d["na"] = QString::fromUtf8("Jürgen Ñúñez");
    d["nk"] = QString::fromUtf8("Šárka");
    // The leading blanks belong to the value and must survive decoding.
    d["ng"] = "  12";
    // Numbers may come as JSON text or as JSON numbers. Here tm and tr1 are text and tl is a
    // number, and they must all arrive as numeric values.
    d["tm"] = "0.000712";
    d["tl"] = 0.0008;
    d["tr1"] = "1234567";
    d["fi"] = true;
    d["gh"] = false;
    d["dnx"] = 2;
    // The intermediate times and the speeds come as an object inside a one-element array, and its
    // members land in plain fields of the slot.
    d["interm"] = QJsonArray{QJsonObject{{"t1", 0.1}, {"t2", 0.2}, {"t3", 0.3}, {"t4", 0.4}}};
    d["speed"] = QJsonArray{QJsonObject{{"s1", 101.5}, {"s2", 99.25}}};
    ASSERT_TRUE(m.DecodeDrivers(laps({d})));
    const s_piloti& s = m.slot(4);
    EXPECT_EQ(s.na, QString::fromUtf8("Jürgen Ñúñez"));
    EXPECT_EQ(s.nk, QString::fromUtf8("Šárka"));
    EXPECT_EQ(s.ng, "  12");
    EXPECT_DOUBLE_EQ(s.tm, 0.000712);
    EXPECT_DOUBLE_EQ(s.tl, 0.0008);
    EXPECT_EQ(s.tr1, 1234567);
    EXPECT_TRUE(s.fi);
    EXPECT_EQ(s.dnx, 2);
    EXPECT_DOUBLE_EQ(s.t3, 0.3);
    EXPECT_FLOAT_EQ(s.s2, 99.25f);
}

TEST(RaceModel, HiddenDriversLeaveTheStandings) {
    RaceModel m;
    QJsonArray drivers;
    for (int p = 1; p <= 6; ++p) {
        // Slot p - 1 gets place p, and places 2 and 4 are hidden.
        QJsonObject d = driver(p - 1, 100 + p, p);
        d["gh"] = p == 2 || p == 4;
        drivers.append(d);
    }
    ASSERT_TRUE(m.DecodeDrivers(laps(drivers)));
    m.FixPositions();
    // A hidden driver gets place 0 and the others move up by the number of hidden ones ahead of
    // them. Slot 4 was 5th with two hidden ahead, so 5 - 2 = 3; slot 5 goes from 6 to 4.
    const int expected[6] = {1, 0, 2, 0, 3, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.slot(i).ps, expected[i]) << "slot " << i;
}

TEST(RaceModel, StaleSlotsOfAnEarlierHeatChangeNothing) {
    RaceModel m;
    // Heat 1: a hidden driver placed 1st in slot 10, a fast lap in slot 11.
    QJsonObject hidden = driver(10, 1, 1);
    hidden["gh"] = true;
    // If this slot still counted in heat 2, its 0.0001 would beat Anna's 0.0009 as the best lap,
    // and its place 2 with a gap of 0.5 would compete with the real second driver.
    QJsonObject fast = driver(11, 2, 2);
    fast["tm"] = 0.0001;
    fast["tg"] = 0.5;
    ASSERT_TRUE(m.DecodeDrivers(laps({hidden, fast}, "{H1}")));
    // Heat 2 uses other slots.
    QJsonObject a = driver(0, 5, 1);
    a["tm"] = 0.0009;
    a["nk"] = "Anna";
    QJsonObject b = driver(1, 6, 2);
    b["tm"] = 0.001;
    b["tg"] = 0.002;
    // Hidden and without a place: place 0 must not be taken as "ahead of the first", or Anna would
    // be moved up from 1 to 0.
    QJsonObject hiddenUnplaced = driver(2, 7, 0);
    hiddenUnplaced["gh"] = true;
    ASSERT_TRUE(m.DecodeDrivers(laps({a, b, hiddenUnplaced}, "{H2}")));
    EXPECT_FALSE(m.slot(10).inUse());
    EXPECT_TRUE(m.slot(10).gh) << "a free slot keeps its fields";
    m.FixPositions();
    m.ComputeBestLaps();
    EXPECT_EQ(m.slot(0).ps, 1) << "neither the stale hidden slot nor the unplaced one moves it";
    EXPECT_EQ(m.slot(1).ps, 2);
    EXPECT_DOUBLE_EQ(m.bestLap, 0.0009);
    EXPECT_EQ(m.bestLapText, "Anna");
    EXPECT_EQ(m.leaderText, "Anna");
    // The leader's margin is the tg of the driver in second place, here 0.002 from slot 1.
    EXPECT_DOUBLE_EQ(m.leaderMargin, 0.002);
}

TEST(RaceModel, BestLapKeepsItsValueWithoutLapsAndFirstOfEqualWins) {
    RaceModel m;
    QJsonObject a = driver(0, 5, 2);
    a["tm"] = 0.0007;
    a["nk"] = "A";
    QJsonObject b = driver(1, 6, 1);
    b["tm"] = 0.0007;
    b["nk"] = "B";
    ASSERT_TRUE(m.DecodeDrivers(laps({a, b})));
    m.ComputeBestLaps();
    // Both laps are 0.0007, so the lower slot wins the best lap. The leader is chosen by place
    // instead, which is why slot 1 gives the other name.
    EXPECT_EQ(m.bestLapText, "A");
    EXPECT_EQ(m.leaderText, "B");
    ASSERT_TRUE(m.DecodeDrivers(laps({driver(0, 5, 1)})));
    // The times are zeroed by hand because a field absent from the message keeps its old value. A
    // time of 0 is no lap, so the earlier best lap and its name stay.
    m.slot(0).tm = 0;
    m.slot(1).tm = 0;
    m.ComputeBestLaps();
    EXPECT_DOUBLE_EQ(m.bestLap, 0.0007);
    EXPECT_EQ(m.bestLapText, "A");
}

TEST(RaceModel, DisplayName) {
    RaceModel m;
    s_piloti& s = m.slot(4);
    s.na = "Name";
    s.nk = "Nick";
    EXPECT_EQ(m.DisplayName(4), "Nick");
    m.useNames = true;
    EXPECT_EQ(m.DisplayName(4), "Name");
    // With useNames set, an empty name does not fall back to the nickname, though "Nick" is still
    // there; the number is used instead.
    s.na.clear();
    s.ng = "  12";
    // The blanks of ng are kept behind the word, so "Driver " and "  12" make three blanks in a
    // row.
    EXPECT_EQ(m.DisplayName(4), "Driver   12");
    s.ng = "   ";
    // A number of blanks only counts as none, and the slot index plus one is shown: slot 4 becomes
    // 5.
    EXPECT_EQ(m.DisplayName(4), "Driver 5");
}

TEST(RaceModel, RaceDataCopiesThePresentKeysAndBadJsonChangesNothing) {
    RaceModel m;
    ASSERT_TRUE(m.DecodeRaceData(json({{"racedata", QJsonObject{{"idbatt", "{H1}"},
                                                                {"descriz", "Final"},
                                                                {"tkresta", 5000000000.0},
                                                                {"stato", "23"},
                                                                {"incorso", true},
                                                                {"laps", 4}}}})));
    EXPECT_EQ(m.gara.descriz, "Final");
    // Five thousand million does not fit in 32 bits, so this checks that the value is kept in a
    // wider integer on the whole way.
    EXPECT_EQ(m.gara.tkresta, 5000000000LL);
    EXPECT_EQ(m.gara.stato, 23);
    EXPECT_TRUE(m.gara.incorso);
    EXPECT_EQ(m.heatKey(), "{H1}");
    ASSERT_TRUE(m.DecodeRaceData(json({{"racedata", QJsonObject{{"laps", 5}}}})));
    EXPECT_EQ(m.gara.descriz, "Final") << "an absent key leaves its field";
    EXPECT_EQ(m.gara.laps, 5);

    // Covers empty text, a cut-off object, an array at the top, a missing racedata, a number that
    // is no number and bytes that are not UTF-8. Each must return false and leave laps and the
    // heat key as they were.
    for (const char* bad :
         {"", "{", "[1,2]", "{\"other\":{}}", "{\"racedata\":{\"laps\":\"x\"}}", "\xff\xfe{"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m.DecodeRaceData(QString::fromUtf8(bad)));
        EXPECT_EQ(m.gara.laps, 5);
        EXPECT_EQ(m.gara.idbatt, "{H1}");
    }
    m.slot(3).id = 9;
    EXPECT_FALSE(m.DecodeDrivers("not json"));
    EXPECT_EQ(m.slot(3).id, 9) << "a body that is no JSON clears nothing";
}

TEST(RaceModel, BadNumberEndsTheMessageKeepingWhatCameBefore) {
    RaceModel m;
    QJsonObject bad = driver(1, 6, 2);
    bad["tm"] = "fast";
    // Elements are applied one after the other with no undo: slot 0 is already filled when "fast"
    // fails in the second, and the third is never reached.
    EXPECT_FALSE(m.DecodeDrivers(laps({driver(0, 5, 1), bad, driver(2, 7, 3)})));
    EXPECT_EQ(m.slot(0).id, 5);
    EXPECT_FALSE(m.slot(2).inUse());
}

// The receivers in their order, and what the model held when each heard.
struct Recorder : MainWindowReceiver {
    Recorder(QStringList& events, QString name, RaceModel* model)
        : events(events), name(std::move(name)), model(model) {}
    // Notes the id in slot 0 at the moment of the call. That shows whether this receiver was told
    // before or after the model changed, which the order of the calls alone would not.
    void RaceFeed(quintptr code, const QStringList* lines) override {
        QString e = QStringLiteral("%1 %2 slot0=%3").arg(name).arg(code).arg(model->slot(0).id);
        if (lines)
            e += " " + lines->join('|');
        events << e;
    }
    void NetLink(quintptr code, qintptr lParam) override {
        events << QStringLiteral("%1 link %2 %3").arg(name).arg(code).arg(lParam);
    }
    // One list shared by the four recorders, so the entries also show the order between the
    // receivers.
    QStringList& events;
    QString name;
    RaceModel* model;
};

class Feed : public ::testing::Test {
protected:
    // The window is not among these three; it joins through StartTimeLink, which each test calls
    // itself.
    void SetUp() override { net.SetReceivers(&ftp, &local, &uploads); }
    void message(const QString& name, const QStringList& body) { net.HandleMessage({name, body}); }
    TDataB dataB;
    TDataNet net{dataB, 0};
    QStringList events;
    // Each recorder reads the model inside net, so net has to be declared before them.
    Recorder window{events, "main", &net.model()};
    Recorder ftp{events, "ftp", &net.model()};
    Recorder local{events, "local", &net.model()};
    Recorder uploads{events, "uploads", &net.model()};
};

TEST_F(Feed, HeatChangeClearsBeforeTheOutputsHear) {
    net.StartTimeLink(&window, QString()); // no address: no link, only the window
    message("NEW_LAPJS", {laps({driver(0, 5, 1)}, "{H1}")});
    events.clear();
    // The heat changes from {H1} to {H2}. The window hears first and still sees id 5; then the
    // slots are cleared, and the three outputs see 0.
    message("RACE_DATAJS", {json({{"racedata", QJsonObject{{"idbatt", "{H2}"}}}})});
    EXPECT_EQ(events, (QStringList{"main 11 slot0=5", "ftp 11 slot0=0", "local 11 slot0=0",
                                   "uploads 11 slot0=0"}));
    events.clear();
    message("NEW_LAPJS", {laps({driver(0, 8, 1)}, "{H2}")});
    message("SCROLL_MSG", {"one", "two"});
    message("SHOW_MSG", {"now"});
    message("FINE_GARA", {"<idevento=\"x\">"});
    message("OTHER", {"x"});
    // The window again hears before the drivers are decoded, and the outputs after. Scrolled and
    // shown messages go to the uploads alone, and the last two messages reach no receiver.
    EXPECT_EQ(events, (QStringList{"main 12 slot0=0", "ftp 12 slot0=8", "local 12 slot0=8",
                                   "uploads 12 slot0=8", "uploads 28 slot0=8 one|two",
                                   "uploads 29 slot0=8 now"}));
}

TEST_F(Feed, LoginReply) {
    net.StartTimeLink(&window, QString());
    message("CLIENT_LOGIN", {"<RO=101,\"LOGIN ERRATO\">"});
    message("CLIENT_LOGIN", {"<RO=0,\"OK\">"});
    message("CLIENT_LOGIN", {"<XX=1>"});
    // The reply's number is passed on as the value of the link event. A reply in which it cannot
    // be found is reported as 0, the same value as an accepted login.
    EXPECT_EQ(events, (QStringList{"main link 27 101", "main link 27 0", "main link 27 0"}));
    EXPECT_EQ(net.loginReplyText(), "OK");
    net.ReadLoginReply({"<RO=101,\"LOGIN ERRATO\">"});
    EXPECT_EQ(net.loginReplyText(), "LOGIN ERRATO");
}

} // namespace
