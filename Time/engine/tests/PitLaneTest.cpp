// Pit lane, stints, sectors, speed traps, pit-lane speeding and the yellow line, replayed through
// the passing intake on a real race database.

#include "EngineFixture.h"

#include "Common/util/RaceCodes.h"

#include <tuple>

namespace kvltime::test {
namespace {

using namespace kvl;

constexpr int64_t T0 = 1'000'000'000; // decoder time of the arming
constexpr int64_t S = kSec;

double Sec(double s) {
    return s / 86400.0;
}

struct Recorder : RaceObserver {
    int pitStates = 0;
    std::vector<std::tuple<int, int, QString>> changes;
    void PitStateChanged() override { ++pitStates; }
    void DriverChanged(int team, int driver, const QString& name) override {
        changes.emplace_back(team, driver, name);
    }
};

class PitLane : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        m().setObserver(&rec_);
    }

    // Loads and arms the heat, then assigns the loops (the load reads them from the settings).
    void Load(const HeatParams& spec, const QList<int>& competitors,
              std::initializer_list<std::pair<int, const char*>> loops) {
        heat = replay->PrepareHeat(spec, competitors);
        ASSERT_TRUE(replay->Load(heat, T0));
        for (const auto& [function, code] : loops)
            setup().ant[function] = QString::fromLatin1(code);
    }

    std::vector<Row> Kind(int kind) { return Rows(QStringLiteral("tipo = %1").arg(kind)); }

    QStringList LapIdx() {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("SELECT idx FROM giri WHERE idBatt = :b AND tipo = 0 ORDER BY prog"));
        q.bindValue(QStringLiteral(":b"), g().idBatt);
        q.exec();
        QStringList idx;
        while (q.next())
            idx << q.value(0).toString();
        return idx;
    }

    // (tipo, value, idGiro) of a transponder's rows in interm or veloci.
    std::vector<std::tuple<int, double, QString>> Values(const char* table, int transp) {
        QSqlQuery q(db);
        const bool interm = QLatin1String(table) == QLatin1String("interm");
        q.prepare(QStringLiteral("SELECT tipo, %1, idGiro FROM %2 WHERE transp = :t "
                                 "ORDER BY tipo, rowid")
                      .arg(interm ? "tempo" : "vel", QLatin1String(table)));
        q.bindValue(QStringLiteral(":t"), transp);
        q.exec();
        std::vector<std::tuple<int, double, QString>> out;
        while (q.next())
            out.emplace_back(q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toString());
        return out;
    }

    // One competitor, transponder 101, in a race with two pit-lane zones of 6.5 m (decoders 6
    // and 7), a 60 km/h limit and an automatic penalty of -1 lap and 10 s with this text.
    int SpeedZones(const QString& text) {
        const int a = replay->AddCompetitor("Rossi", "Anna", "", {101});
        Load(HeatParams{}, {a},
             {{lfStartFinish, "1"}, {lfSpeedTrapPit1, "6 6.2"}, {lfSpeedTrapPit1 + 1, "7 7.2"}});
        setup().stdista[2] = 6.5f;
        setup().stdista[3] = 6.5f;
        setup().maxSpeedBox2 = 60;
        replay->records().impena[0] = {true, text, Sec(10), -1};
        return a;
    }

    // A team race started on the grid with one team, whose members Anna Rossi and Bruno Bianchi
    // carry `memberTransponders` (as many members as transponders) and whose car carries
    // `carTransponders`; the pit entry is loop 2, the exit `pitOut`. Returns the team's id, then
    // its members'.
    std::vector<int> TeamRace(const QList<int>& carTransponders,
                              const QList<int>& memberTransponders, const char* pitOut,
                              int laps = 0) {
        static const char* const names[][2] = {{"Rossi", "Anna"}, {"Bianchi", "Bruno"}};
        std::vector<int> ids(1);
        for (int i = 0; i < memberTransponders.size(); ++i)
            ids.push_back(replay->AddCompetitor(names[i][0], names[i][1], "",
                                                {memberTransponders[i]}, false, "Blue"));
        ids[0] = replay->AddCompetitor("Blue", "", "7", carTransponders, true, "Blue");
        HeatParams spec;
        spec.tipoG = htTeamRace;
        spec.opzioni = hoGridStart | hoTeamRace;
        spec.gDurata = laps;
        Load(spec, {ids[0]}, {{lfStartFinish, "1"}, {lfPitIn, "2"}, {lfPitOut, pitOut}});
        return ids;
    }

    TSetup& setup() { return rec().setup; }
    type_pilota& entry(int id) { return slotOf(id); }
    void Pass(int decoder, int input, int transp, int64_t us) {
        replay->Passing(decoder, input, transp, us);
    }

    Recorder rec_;
};

TEST_F(PitLane, TeamRaceWithOnePitLoopChangesDriverAtTheExit) {
    const auto ids = TeamRace({}, {101, 102}, "2", 4);
    const int team = ids[0], a = ids[1], b = ids[2];
    setup().flAutoCambioE = true;
    entry(team).idPilotaT = a; // Anna starts

    replay->Flag(lkGreenFlag, T0 + 1 * S);
    Pass(1, 0, 101, T0 + 61 * S);  // lap 1
    Pass(1, 0, 101, T0 + 121 * S); // lap 2
    Pass(2, 0, 101, T0 + 150 * S); // pit in
    Pass(2, 0, 102, T0 + 180 * S); // pit out with Bruno's transponder
    Pass(2, 0, 102, T0 + 185 * S); // left the lane already: not a new stop before a lap
    Pass(1, 0, 102, T0 + 240 * S); // lap 3
    Pass(1, 0, 102, T0 + 300 * S); // lap 4: finish

    const auto in = Kind(lkPitIn), out = Kind(lkPitOut), change = Kind(lkChangeDriver);
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(in[0].giro, 2);
    EXPECT_EQ(in[0].tempo, 0);
    EXPECT_EQ(in[0].usRx, T0 + 150 * S);
    EXPECT_EQ(out[0].giro, 2);
    EXPECT_DOUBLE_EQ(out[0].tempo, Sec(30));
    EXPECT_EQ(out[0].usRx, T0 + 180 * S);

    // Anna's stint runs from the green to the pit entry; Bruno's from the pit exit to the finish.
    ASSERT_EQ(change.size(), 2u);
    EXPECT_EQ(change[0].idPilotaT, a);
    EXPECT_EQ(change[0].giro, 0);
    EXPECT_DOUBLE_EQ(change[0].tempo, Sec(149));
    EXPECT_EQ(change[1].idPilotaT, b);
    EXPECT_EQ(change[1].giro, 2);
    EXPECT_DOUBLE_EQ(change[1].tempo, Sec(120));

    const type_pilota& e = entry(team);
    EXPECT_EQ(e.nome, "Bianchi Bruno");
    EXPECT_EQ(e.idPilotaT, b);
    EXPECT_EQ(e.prevPilotaT, a);
    EXPECT_EQ(e.pitStops, 1);
    EXPECT_DOUBLE_EQ(e.pitTime, Sec(30));
    EXPECT_EQ(e.stint, 1);
    EXPECT_EQ(e.totStint, 2);
    EXPECT_TRUE(e.finished);
    ASSERT_EQ(rec_.changes.size(), 1u);
    EXPECT_EQ(rec_.changes[0], std::make_tuple(team, b, QString("Bianchi Bruno")));
    EXPECT_EQ(rec_.pitStates, 2);
}

TEST_F(PitLane, OnePitLoopStartsANewStopOnlyAfterALap) {
    const int team = TeamRace({201}, {}, "2")[0];
    replay->Flag(lkGreenFlag, T0);
    Pass(1, 0, 201, T0 + 60 * S);
    Pass(2, 0, 201, T0 + 80 * S); // in
    Pass(2, 0, 201, T0 + 95 * S); // out
    Pass(2, 0, 201, T0 + 99 * S); // no lap since the exit: ignored
    Pass(1, 0, 201, T0 + 120 * S);
    Pass(2, 0, 201, T0 + 130 * S); // a new stop
    Pass(2, 0, 201, T0 + 150 * S);
    const auto in = Kind(lkPitIn), out = Kind(lkPitOut);
    ASSERT_EQ(in.size(), 2u);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(in[1].usRx, T0 + 130 * S);
    EXPECT_DOUBLE_EQ(out[0].tempo, Sec(15));
    EXPECT_DOUBLE_EQ(out[1].tempo, Sec(20));
    EXPECT_EQ(entry(team).pitStops, 2);
}

TEST_F(PitLane, TheTeamsOwnTransponderAtPitOutChangesNoDriver) {
    // The car carries the team's transponder; only a member's transponder names a driver.
    const auto ids = TeamRace({300}, {101, 102}, "3");
    const int team = ids[0], a = ids[1];
    setup().flAutoCambioE = true;
    entry(team).idPilotaT = a;
    const QString name = entry(team).nome;
    replay->Flag(lkGreenFlag, T0 + 1 * S);
    Pass(1, 0, 300, T0 + 61 * S);
    Pass(2, 0, 300, T0 + 90 * S);
    Pass(3, 0, 300, T0 + 120 * S);

    ASSERT_EQ(Kind(lkPitOut).size(), 1u);
    EXPECT_EQ(entry(team).idPilotaT, a);
    EXPECT_EQ(entry(team).nome, name);
    EXPECT_TRUE(rec_.changes.empty());
    EXPECT_EQ(Kind(lkChangeDriver).size(), 1u); // Anna's first stint only
}

TEST_F(PitLane, TeamRaceRefusesPitPassingsOutOfOrder) {
    const int team = TeamRace({201}, {}, "3")[0];
    replay->Flag(lkGreenFlag, T0);
    Pass(2, 0, 201, T0 + 20 * S); // no lap yet: refused
    Pass(3, 0, 201, T0 + 30 * S); // exit without entry: refused
    Pass(1, 0, 201, T0 + 60 * S);
    Pass(2, 0, 201, T0 + 80 * S);
    Pass(2, 0, 201, T0 + 81 * S); // the entry loop read again
    Pass(3, 0, 201, T0 + 90 * S);
    Pass(3, 0, 201, T0 + 91 * S); // a second exit
    EXPECT_EQ(Kind(lkPitIn).size(), 1u);
    ASSERT_EQ(Kind(lkPitOut).size(), 1u);
    EXPECT_DOUBLE_EQ(Kind(lkPitOut)[0].tempo, Sec(10));
    EXPECT_EQ(entry(team).pitStops, 1);
}

TEST_F(PitLane, OrdinaryRaceWritesPitRowsWhileArmedAndAfterTheEnd) {
    const int a = replay->AddCompetitor("Rossi", "Anna", "", {101});
    Load(HeatParams{}, {a}, {{lfStartFinish, "1"}, {lfPitIn, "2"}, {lfPitOut, "3"}});
    Pass(2, 0, 101, T0 + 5 * S); // armed, not started
    ASSERT_EQ(Kind(lkPitIn).size(), 1u);
    EXPECT_EQ(entry(a).pitState, 1);
    EXPECT_DOUBLE_EQ(entry(a).pitInTime, 25569.0 + Sec(1005));
    EXPECT_GT(entry(a).position, 0);

    // The results are saved: the pit entry is closed, the exit still recorded.
    g().inAttesa = false;
    g().fineGara = true;
    TDatiDecoder p;
    p.nDeco = 2;
    p.transp = 101;
    p.usRx = T0 + 900 * S;
    EXPECT_EQ(m().ProcessPitPassing(p, 1, false), -1);
    p.nDeco = 3;
    EXPECT_GE(m().ProcessPitPassing(p, 2, false), 0);
    EXPECT_EQ(Kind(lkPitIn).size(), 1u);
    EXPECT_EQ(Kind(lkPitOut).size(), 1u);
    EXPECT_EQ(entry(a).pitState, 2);
}

TEST_F(PitLane, SectorsBelongToTheLapTheyWereTimedIn) {
    const int a = replay->AddCompetitor("Rossi", "Anna", "", {101});
    Load(HeatParams{}, {a},
         {{lfStartFinish, "1"}, {lfIntermediate1, "3"}, {lfIntermediate2, "4"}, {lfPitIn, "2"}});
    setup().sectorCount = 3;
    replay->Flag(lkGreenFlag, T0);
    Pass(1, 0, 101, T0 + 70 * S);  // lap 1; sector timing starts at the line
    Pass(3, 0, 101, T0 + 90 * S);  // I1 = 20 s
    Pass(3, 0, 101, T0 + 91 * S);  // the same loop read again within 3 s
    Pass(4, 0, 101, T0 + 115 * S); // I2 = 25 s
    Pass(2, 0, 101, T0 + 120 * S); // a pit-in row on the way does not take them
    Pass(1, 0, 101, T0 + 140 * S); // lap 2 = 70 s, I3 = 25 s
    Pass(3, 0, 101, T0 + 165 * S); // lap 3's I1

    const QStringList laps = LapIdx();
    ASSERT_EQ(laps.size(), 2);
    const QString& lap2 = laps[1];
    const auto interm = Values("interm", 101);
    std::vector<std::tuple<int, double, QString>> want{
        {1, Sec(20), lap2},
        {1, Sec(25), "{00000000-0000-0000-0000-000000000000}"},
        {2, Sec(25), lap2},
        {3, Sec(70), laps[0]},
        {3, Sec(25), lap2}};
    ASSERT_EQ(interm.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(std::get<0>(interm[i]), std::get<0>(want[i])) << i;
        EXPECT_NEAR(std::get<1>(interm[i]), std::get<1>(want[i]), 1e-12) << i;
        EXPECT_EQ(std::get<2>(interm[i]), std::get<2>(want[i])) << i;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT I1, I2, I3 FROM giri WHERE idx = '%1'").arg(lap2));
    ASSERT_TRUE(q.next());
    EXPECT_NEAR(q.value(0).toDouble(), Sec(20), 1e-12);
    EXPECT_NEAR(q.value(1).toDouble(), Sec(25), 1e-12);
    EXPECT_NEAR(q.value(2).toDouble(), Sec(25), 1e-12);
}

TEST_F(PitLane, SpeedTrapTimesTwoLoopsWithinThreeSeconds) {
    const int a = replay->AddCompetitor("Rossi", "Anna", "", {101});
    Load(HeatParams{}, {a}, {{lfStartFinish, "1"}, {lfSpeedTrap1, "5 5.2"}});
    setup().stdista[0] = 5;
    replay->Flag(lkGreenFlag, T0);
    Pass(1, 0, 101, T0 + 70 * S);
    Pass(5, 0, 101, T0 + 80 * S);
    Pass(5, 1, 101, T0 + 80 * S + 200'000); // 5 m in 200 ms: 90 km/h
    EXPECT_FLOAT_EQ(entry(a).speed1, 90);
    EXPECT_FLOAT_EQ(entry(a).topSpeed, 90);
    EXPECT_EQ(entry(a).topSpeedLap, 2);
    Pass(1, 0, 101, T0 + 140 * S); // lap 2 takes the speed
    Pass(5, 0, 101, T0 + 150 * S);
    Pass(5, 1, 101, T0 + 153 * S + 200'000); // 3.2 s: no speed, a new first loop
    Pass(5, 1, 101, T0 + 153 * S + 450'000); // 250 ms after it: 72 km/h

    const QStringList laps = LapIdx();
    const auto speeds = Values("veloci", 101);
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_DOUBLE_EQ(std::get<1>(speeds[0]), 90);
    EXPECT_EQ(std::get<2>(speeds[0]), laps[1]);
    EXPECT_DOUBLE_EQ(std::get<1>(speeds[1]), 72);
    EXPECT_EQ(std::get<2>(speeds[1]), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_FLOAT_EQ(entry(a).topSpeed, 90);
}

TEST_F(PitLane, PitLaneSpeedingIsPenalisedOncePerLapWithItsLapsAndTime) {
    const int a = SpeedZones("Speeding <name>: <laps>");
    replay->Flag(lkGreenFlag, T0);
    Pass(1, 0, 101, T0 + 70 * S);
    const auto zone = [&](int decoder, int64_t at, int64_t ms) {
        Pass(decoder, 0, 101, at);
        Pass(decoder, 1, 101, at + ms * 1000);
    };
    zone(6, T0 + 100 * S, 468); // 50 km/h: within the limit
    EXPECT_TRUE(Kind(lkCorrection).empty());
    zone(6, T0 + 110 * S, 360); // 65 km/h
    zone(7, T0 + 111 * S, 360); // the next zone of the same pass
    const auto once = Kind(lkCorrection);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].idNome, a);
    EXPECT_EQ(once[0].giro, -1);
    EXPECT_DOUBLE_EQ(once[0].tempo, Sec(10));
    EXPECT_EQ(once[0].nota, "Speeding Rossi Anna: -1");
    EXPECT_EQ(once[0].usRx, 0);
    EXPECT_EQ(entry(a).lapCorrection, -1);
    EXPECT_EQ(entry(a).timeCorrectionMs, 10000);
    EXPECT_FLOAT_EQ(entry(a).pitSpeedMax, 65);

    Pass(1, 0, 101, T0 + 140 * S);
    zone(6, T0 + 160 * S, 360); // another lap, another offence
    EXPECT_EQ(Kind(lkCorrection).size(), 2u);
    EXPECT_EQ(entry(a).lapCorrection, -2);

    // Every zone speed is stored with the row written before it.
    EXPECT_EQ(Values("veloci", 101).size(), 4u);
}

TEST_F(PitLane, SpeedingWithoutAPenaltyTextIsStillPenalisedOncePerLap) {
    const int a = SpeedZones(QString()); // a penalty with a title only: its text column is NULL
    replay->Flag(lkGreenFlag, T0);
    Pass(1, 0, 101, T0 + 70 * S);
    for (int decoder : {6, 7}) { // two zones of one pass, both at 65 km/h
        Pass(decoder, 0, 101, T0 + (100 + decoder) * S);
        Pass(decoder, 1, 101, T0 + (100 + decoder) * S + 360'000);
    }
    EXPECT_EQ(Kind(lkCorrection).size(), 1u);
    EXPECT_EQ(entry(a).lapCorrection, -1);
    EXPECT_EQ(entry(a).timeCorrectionMs, 10000);
}

TEST_F(PitLane, WithoutASpeedLimitEveryZoneSpeedIsPenalised) {
    const int a = SpeedZones("Speeding <name>");
    setup().maxSpeedBox2 = 0;
    replay->Flag(lkGreenFlag, T0);
    Pass(1, 0, 101, T0 + 70 * S);
    Pass(6, 0, 101, T0 + 100 * S);
    Pass(6, 1, 101, T0 + 102 * S); // 6.5 m in 2 s: 11.7 km/h
    EXPECT_EQ(Kind(lkCorrection).size(), 1u);
    EXPECT_EQ(entry(a).lapCorrection, -1);
}

TEST_F(PitLane, PitLaneSpeedsBeforeTheFirstRowSurviveTheSpeedTrap) {
    // A pit-lane start: the car passes a pit-lane zone, then the speed trap, before its first
    // row; both speeds belong to the lap the line then closes.
    const int a = replay->AddCompetitor("Rossi", "Anna", "", {101});
    Load(HeatParams{}, {a},
         {{lfStartFinish, "1"}, {lfSpeedTrap1, "5 5.2"}, {lfSpeedTrapPit1, "6 6.2"}});
    setup().stdista[0] = 5;
    setup().stdista[2] = 5;
    replay->Flag(lkGreenFlag, T0);
    Pass(6, 0, 101, T0 + 10 * S);
    Pass(6, 1, 101, T0 + 10 * S + 360'000); // 50 km/h in the pit lane
    Pass(5, 0, 101, T0 + 40 * S);
    Pass(5, 1, 101, T0 + 40 * S + 200'000); // 90 km/h at the trap
    Pass(1, 0, 101, T0 + 70 * S);

    const QStringList laps = LapIdx();
    ASSERT_EQ(laps.size(), 1);
    const auto speeds = Values("veloci", 101);
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_EQ(std::get<0>(speeds[0]), 1);
    EXPECT_DOUBLE_EQ(std::get<1>(speeds[0]), 90);
    EXPECT_EQ(std::get<0>(speeds[1]), 10);
    EXPECT_DOUBLE_EQ(std::get<1>(speeds[1]), 50);
    for (const auto& s : speeds)
        EXPECT_EQ(std::get<2>(s), laps[0]);
}

TEST_F(PitLane, YellowLineOrderRestartsWithEachNewPass) {
    const int a = replay->AddCompetitor("A", "", "", {101});
    const int b = replay->AddCompetitor("B", "", "", {102});
    const int c = replay->AddCompetitor("C", "", "", {103});
    Load(HeatParams{}, {a, b, c}, {{lfStartFinish, "1"}, {lfYellowLine, "8"}});
    int64_t at = T0;
    for (int t : {101, 102, 101, 102, 103})
        Pass(8, 0, t, at += 10 * S);
    const auto rows = Kind(lkYellowLine);
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::pair<int, int>> want{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 1}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(std::make_pair(rows[i].posiz, rows[i].giro), want[i]) << i;
        EXPECT_TRUE(rows[i].invalid);
    }
    replay->Flag(lkGreenFlag, at + S); // once running the line is not watched
    Pass(8, 0, 101, at + 2 * S);
    EXPECT_EQ(Kind(lkYellowLine).size(), 5u);
}

} // namespace
} // namespace kvltime::test
