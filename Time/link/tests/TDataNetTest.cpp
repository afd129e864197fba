// The race data messages as a client logged in over 127.0.0.1 receives them from a replayed race.

#include "Time/link/TDataNet.h"

#include "Time/link/tests/LinkRaceFixture.h"

#include "Common/util/RaceCodes.h"

#include <gtest/gtest.h>

namespace kvltime::test {
namespace {

using namespace kvl;

// Decoder time in microseconds: the heats of these tests start at 1000 seconds.
constexpr int64_t T0 = 1'000'000'000;

// The text messages carry times as days with ten decimals, a step of about 9 microseconds, so the
// expected strings must be printed the same way.
QString Day10(double days) {
    return QString::asprintf("%.10f", days);
}

// Walks one heat from armed to its first lap: the periodic message shows the waiting state, the
// green flag gives state 2, and a passing gives a lap message.
TEST_F(LinkRace, RaceDataComesEverySecondAndNewLapsAfterAPassing) {
    const QList<int> ids = Race(Grid(), 2);
    auto data = Next(QStringLiteral("RACE_DATAJS"));
    ASSERT_TRUE(data);
    const Json race = Body(*data)["racedata"];
    EXPECT_EQ(race["idbatt"], heat.toStdString());
    EXPECT_EQ(race["inattesa"], true);
    EXPECT_EQ(race["incorso"], false);
    EXPECT_EQ(race["stato"], "0");

    Green(T0);
    auto state = Next(QStringLiteral("STATE_CHANGE"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->body, QStringList({QStringLiteral("<idBatt= \"%1\">").arg(heat),
                                        QStringLiteral("<stato= 2>")}));

    Pass(102, T0 + 60 * kSec);
    auto laps = Next(QStringLiteral("NEW_LAPJS"));
    ASSERT_TRUE(laps);
    const Json j = Body(*laps);
    ASSERT_EQ(j["drivers"].size(), 2u);
    // The lap message lists both entries, not just the one that crossed the line; the ch flag
    // tells the client which of them the passing changed.
    for (const Json& d : j["drivers"]) {
        const bool moved = d["id"] == std::to_string(ids[1]);
        EXPECT_EQ(d["ch"], moved) << d.dump();
        EXPECT_EQ(d["gt"], moved ? 1 : 0) << d.dump();
    }
    EXPECT_EQ(j["racedata"]["idbatt"], heat.toStdString());
    EXPECT_EQ(j["racedata"]["laps"], 1);
}

// A stop with a driver swap: the first driver's transponder is read at the pit entry, the second
// one's at the exit. The team stays the entry throughout, while the driver behind it changes.
TEST_F(LinkRace, TeamPitStopSendsPitStateAndDriverChange) {
    const int a = replay->AddCompetitor("Rossi", "Anna", "", {101}, false, "Blue");
    const int b = replay->AddCompetitor("Bianchi", "Bruno", "", {102}, false, "Blue");
    const int team = replay->AddCompetitor("Blue", "", "7", {}, true, "Blue");
    HeatParams spec = Grid();
    spec.tipoG = htTeamRace;
    spec.opzioni = hoGridStart | hoTeamRace;
    heat = replay->PrepareHeat(spec, {team});
    ASSERT_TRUE(replay->Load(heat, T0));
    // Decoder 1 is the finish line, 2 the pit entry and 3 the pit exit; the last argument of the
    // passings below picks among them.
    rec().setup.ant[lfStartFinish] = "1";
    rec().setup.ant[lfPitIn] = "2";
    rec().setup.ant[lfPitOut] = "3";
    rec().setup.flAutoCambioE = true;
    // Anna is set as the driver at the wheel before the start, so Bruno's transponder at the exit
    // counts as a change.
    slotOf(team).idPilotaT = a;
    Green(T0);
    Pass(101, T0 + 60 * kSec);
    Pass(101, T0 + 150 * kSec, 2);

    auto in = Next(QStringLiteral("STATO_PIT"));
    ASSERT_TRUE(in);
    // The id is sent in hexadecimal, padded with zeros to eight digits.
    const QString id = QString::number(team, 16).rightJustified(8, '0');
    EXPECT_EQ(in->body,
              QStringList(QStringLiteral("<ID%1= T%2,I%3,O%2,C1>")
                              .arg(id, Day10(0), Day10((T0 + 150 * kSec) / 1e3 / 864e5))));

    // The exit comes at 180 s after an entry at 150 s, so the stop lasts 30 s. The driver change
    // is read first, then the pit state that closes the stop.
    Pass(102, T0 + 180 * kSec, 3);
    auto change = Next(QStringLiteral("CAMBIO_PILOTA"));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->body,
              QStringList(QStringLiteral("<idBatt= \"%1\",T%2,P%3,\"NBianchi Bruno\">")
                              .arg(heat, QString::number(team, 16), QString::number(b, 16))));
    auto out = Next(QStringLiteral("STATO_PIT"));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->body,
              QStringList(QStringLiteral("<ID%1= T%2,I%3,O%4,C1>")
                              .arg(id, Day10(30 / 86400.0), Day10((T0 + 150 * kSec) / 1e3 / 864e5),
                                   Day10((T0 + 180 * kSec) / 1e3 / 864e5))));
}

TEST_F(LinkRace, NewNameCarriesTheCompetitorAndItsTransponders) {
    const int id = replay->AddCompetitor("Verdi", "Carla", "12", {101, 555});
    net->SendLoop2NewName(id + 1000); // nobody: nothing is sent
    // This message serves as a fence: whatever the call above had sent would arrive before it and
    // be collected in the skipped messages.
    net->SendDbReady();
    QStringList before;
    ASSERT_TRUE(Next(QStringLiteral("DB_PRONTO"), &before));
    EXPECT_FALSE(before.contains("L2_NEW_NAME"));

    net->SendLoop2NewName(id);
    auto msg = Next(QStringLiteral("L2_NEW_NAME"));
    ASSERT_TRUE(msg);
    const Json p = Body(*msg)["pilota"];
    EXPECT_EQ(p["drv"], id);
    EXPECT_EQ(p["cognome"], "Verdi");
    EXPECT_EQ(p["nome"], "Carla");
    EXPECT_EQ(p["transponders"], Json::parse(R"([{"i":"1","t":"101"},{"i":"2","t":"555"}])"));
}

// A forwarding request that names a competitor over and over, among ids of nobody, sends it once.
TEST_F(LinkRace, NewNamesSendEachNamedCompetitorOnce) {
    const int a = replay->AddCompetitor("Verdi", "Carla", "12", {101});
    const int b = replay->AddCompetitor("Neri", "Dino", "13", {102});
    // The list has 150000 ids, with both real competitors named 50000 times each and a different
    // unknown id in every round. Just two messages may come of it.
    QList<int> ids;
    for (int i = 0; i < 50000; ++i)
        ids << b << a << b + 1000 + i;
    net->SendLoop2NewNames(ids);
    net->SendDbReady();
    QStringList before;
    ASSERT_TRUE(Next(QStringLiteral("DB_PRONTO"), &before));
    EXPECT_EQ(before.count("L2_NEW_NAME"), 2);
    // Repeats are dropped within one call only: a new request for a competitor already sent sends
    // it again.
    net->SendLoop2NewNames({a});
    auto msg = Next(QStringLiteral("L2_NEW_NAME"));
    ASSERT_TRUE(msg);
    EXPECT_EQ(Body(*msg)["pilota"]["drv"], a);
}

} // namespace
} // namespace kvltime::test
