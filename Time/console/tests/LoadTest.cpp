// Race selection and loading: the race tree, what a load reads into the slots, the refusals and
// questions on the way, arming, the copy for the second loop, the previous heats.

#include "ConsoleFixture.h"

#include "Time/console/Loop2Exchange.h"

#include "Time/link/RaceCommand.h"

#include "Common/db/Script.h"
#include "Common/testmain/ModelTester.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Runs the console's core against a test database, a decoder and prompts whose answers are set
// beforehand. Heat() writes a race straight into the tables for tests of the tree and the
// questions; the others prepare theirs through replay. Results are read back from g(), the tables
// and the texts shown.
class Loading : public ConsoleFixture {
protected:
    // The tester needs the race tree, which belongs to the core that the base sets up; for the
    // same reason TearDown() releases it before the base goes.
    void SetUp() override {
        ConsoleFixture::SetUp();
        treeTester = kvl::test::WatchModel(&core->race().raceTree());
    }
    void TearDown() override {
        treeTester.reset();
        ConsoleFixture::TearDown();
    }
    // A heat written as the management program writes it; returns its id.
    QString Heat(const QString& descriz, int tipoG, int opzioniDecoded, int gDurata,
                 int64_t tDurataMs, const QString& group = QString(), int nMedia = 0,
                 const QString& orario = QStringLiteral("2024-05-01T14:30:00.000")) {
        QVariant groupId;
        if (!group.isEmpty()) {
            groupId =
                kvl::Value(db, QStringLiteral("SELECT idGruppo FROM gruppi WHERE gruppo = :g"),
                           {{QStringLiteral("g"), group}});
            if (groupId.isNull()) {
                // A group is created the first time its name is used and found again afterwards,
                // so two heats given "Kart 125" end up under one node. The new id has to be read
                // right after the insert, before another insert can replace it.
                kvl::Exec(db, QStringLiteral("INSERT INTO gruppi (gruppo, ordine) VALUES (:g, 1)"),
                          {{QStringLiteral("g"), group}});
                groupId = kvl::LastIdentity(db);
            }
        }
        // The id is the description in braces, so two heats with the same description would share
        // an id; a test that reuses a name must delete the earlier heat.
        const QString id = QStringLiteral("{%1}").arg(descriz);
        // The options arrive decoded and are encoded on the way in, and the duration goes from
        // milliseconds to a fraction of a day, the forms in which the table holds them. A heat
        // without a group gets 0, not NULL.
        kvl::Exec(db,
                  QStringLiteral("INSERT INTO batt (idBatt, descriz, tipoG, opzioni, gDurata, "
                                 "tDurata, idGruppo, nMedia, orario) VALUES (:id, :d, :t, :o, :g, "
                                 ":td, :gr, :nm, :or)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("d"), descriz},
                   {QStringLiteral("t"), tipoG},
                   {QStringLiteral("o"), EncodeHeatOptions(HeatOptions(opzioniDecoded))},
                   {QStringLiteral("g"), gDurata},
                   {QStringLiteral("td"), MsToDays(tDurataMs)},
                   {QStringLiteral("gr"), groupId.isNull() ? QVariant(0) : groupId},
                   {QStringLiteral("nm"), nMedia},
                   {QStringLiteral("or"), orario}});
        return id;
    }
    QStringList Columns(const QString& raceId) {
        // If the race is not in the tree the index is invalid, and its siblings give empty texts:
        // the comparison then fails on the strings instead of crashing.
        const QModelIndex i = core->race().raceTree().IndexOfRace(raceId);
        QStringList out;
        for (int c = 0; c < RaceTreeModel::kColumns; ++c)
            out << i.sibling(i.row(), c).data().toString();
        return out;
    }
    // Gives a negative number when the competitor has no slot, which some tests check for. Where
    // the result is used as an index, the competitor must have been loaded.
    int Slot(int idNome) { return m().FindEntry(idNome); }

    std::unique_ptr<QAbstractItemModelTester> treeTester;
};

TEST_F(Loading, RaceTreeGroupsAndColumns) {
    const QString a =
        Heat(QStringLiteral("Final A"), htFinal, hoGridStart, 10, 0, QStringLiteral("Kart 125"));
    kvl::Exec(
        db,
        QStringLiteral("UPDATE batt SET oraFine = '2024-05-01T14:52:07.000' WHERE idBatt = :id"),
        {{QStringLiteral("id"), a}});
    // Three linked entries give the count of 3 in the tree. The ids are bare numbers: no
    // competitor is written for them.
    for (int i = 0; i < 3; ++i)
        kvl::Exec(
            db,
            QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES (:b, :n, :n)"),
            {{QStringLiteral("b"), a}, {QStringLiteral("n"), i + 1}});
    // Between them the heats cover the forms of the duration: laps alone, time plus laps, neither,
    // and time alone. Neither gives "Open"; a time alone shows the seconds, 90 min as 01:30:00,
    // whereas time with laps is cut to 00:20 + 3 Laps.
    const QString b = Heat(QStringLiteral("Heat B"), htQualifying, hoOrderByBestLap, 3,
                           20LL * 60 * 1000, QStringLiteral("Kart 125"));
    const QString c = Heat(QStringLiteral("Practice"), htPractice, hoOrderByAverage, 0, 0,
                           QString(), 5, QStringLiteral("2024-05-01T09:00:00.000"));
    const QString d =
        Heat(QStringLiteral("Endurance"), htTeamRace, hoTeamRace, 0, 90LL * 60 * 1000);
    Heat(QStringLiteral("Stage"), htStageRace, 0, 0, 0);
    core->race().LoadRaceTree();
    const RaceTreeModel& t = core->race().raceTree();
    ASSERT_EQ(t.groupCount(), 2);
    EXPECT_EQ(t.GroupCaption(0), QStringLiteral("<FONT color=\"clSkyBlue\"><B>---</B></FONT>"));
    EXPECT_EQ(t.GroupCaption(1),
              QStringLiteral("<FONT color=\"clSkyBlue\"><B>Kart 125</B></FONT>"));
    // Heats without a group gather under "---", which comes before the named group: here the
    // practice and the endurance race.
    EXPECT_EQ(t.rowCount(t.index(0, 0)), 2); // the stage race is not listed
    EXPECT_EQ(t.rowCount(t.index(1, 0)), 2);
    EXPECT_EQ(Columns(a), (QStringList{QStringLiteral("14:30 01/05"),
                                       QStringLiteral("<FONT color=\"clRed\">14:52:07</FONT>"),
                                       QStringLiteral("10 Laps"), QStringLiteral("Laps/time"),
                                       QStringLiteral("<FONT color=\"clYellow\">3</FONT>"),
                                       QStringLiteral("finals"),
                                       QStringLiteral("<FONT color=\"clGreen\">Grid</FONT>"),
                                       QStringLiteral("Final A"), a}));
    // Columns 1 to 5. A heat with no end time and no linked drivers shows blanks there rather than
    // a zero.
    EXPECT_EQ(Columns(b).mid(1, 5),
              (QStringList{QString(), QStringLiteral("00:20 + 3 Laps"), QStringLiteral("Best lap"),
                           QString(), QStringLiteral("qualifying")}));
    EXPECT_EQ(Columns(c).mid(2, 2),
              (QStringList{QStringLiteral("<FONT color=\"clLime\">Open</FONT>"),
                           QStringLiteral("Average 5 laps")}));
    const QStringList team = Columns(d);
    EXPECT_EQ(team[2], QStringLiteral("01:30:00"));
    EXPECT_EQ(team[5], QStringLiteral("<FONT color=\"clGreen\" size=\"18\"><B>e </B></FONT><FONT "
                                      "color=\"clWhite\">team race</FONT>"));
    EXPECT_EQ(team[6], QStringLiteral("<FONT color=\"clWhite\">Staggered</FONT>"));
    EXPECT_EQ(
        t.index(0, RaceTreeModel::colDescrizione, t.index(0, 0)).data(RaceTreeModel::TextColorRole),
        QVariant(0xA6CAF0));
}

TEST_F(Loading, RefusalsAndQuestions) {
    struct Case {
        const char* name;
        bool running, decoderReady, confirm;
        std::deque<bool> answers;
        QString description;
        QStringList shown;
        bool loaded, armed;
    };
    // The answers serve whichever question comes up: the confirmation when confirm is set, or
    // going on without the decoder when it is not ready. Loading and arming are separate results,
    // as going on without a decoder loads the race but leaves it unarmed.
    const Case cases[] = {
        {"plain", false, true, false, {}, QStringLiteral("Heat"), {}, true, true},
        {"confirmed", false, true, true, {true}, QStringLiteral("Heat"), {}, true, true},
        {"not confirmed", false, true, true, {false}, QStringLiteral("Heat"), {}, false, false},
        {"running",
         true,
         true,
         false,
         {},
         QStringLiteral("Heat"),
         {QStringLiteral("Race in progress!")},
         false,
         false},
        {"decoder down, go on",
         false,
         false,
         false,
         {true},
         QStringLiteral("Heat"),
         {},
         true,
         false},
        {"decoder down, stop",
         false,
         false,
         false,
         {false},
         QStringLiteral("Heat"),
         {},
         false,
         false},
        {"second loop's copy",
         false,
         true,
         false,
         {},
         QStringLiteral("Heat [L2]"),
         {QStringLiteral("I can't load a race for loop 2!")},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM batt"));
        // Each case starts from an empty record and an empty heat table. Most cases use the same
        // heat id, so a race left loaded by one case would look like a success of the next.
        g() = type_gara{};
        g().inCorso = c.running;
        decoder->SetReady(c.decoderReady);
        prompts.shown.clear();
        prompts.answers = c.answers;
        const QString id = Heat(c.description, htFinal, hoGridStart, 5, 0);
        Select(id);
        core->race().LoadSelectedRace(c.confirm);
        EXPECT_EQ(prompts.Texts(), c.shown);
        // After a refusal the record is still the empty one made above, so its id cannot match.
        EXPECT_EQ(g().idBatt == id, c.loaded);
        EXPECT_EQ(g().inAttesa, c.armed);
        if (c.loaded) {
            // The green-flag button follows the decoder: a race loaded without one cannot be
            // started from there. Exactly one heat is marked as in use.
            EXPECT_EQ(core->window().isEnabled(ConsoleAction::bVerde), c.decoderReady);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM batt WHERE inUso <> 0")), 1);
        }
        // Holds for refused loads too: the operator's choice in the tree is not lost.
        EXPECT_EQ(core->race().selectedRaceId(), id);
    }
    // No node: nothing at all.
    prompts.asked.clear();
    core->race().SetFocusedRace(QModelIndex());
    // Called with confirmation on, which would normally ask. An empty list of questions shows that
    // the call returned before that point.
    core->race().LoadSelectedRace(true);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(Loading, ArmingAndTheFlagsOfThePreviousRace) {
    Load(Grid(), 2);
    EXPECT_TRUE(g().inAttesa);
    EXPECT_EQ(Rows(QStringLiteral("tipo = 29")).size(), 1u);
    // Loaded again while armed: re-armed at the new decoder time, the old ready row gone.
    decoder->startUs = 50 * kSec;
    Select(heat);
    core->race().LoadSelectedRace(false);
    const auto ready = Rows(QStringLiteral("tipo = 29"));
    // Still a single ready row, now at 50 s: arming twice must not leave two.
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].usRx, 50 * kSec);
    // A decoder that answers 0: loaded and in use, not armed, and no passing counts under the
    // race armed before.
    decoder->startUs = 0;
    // A second heat, without competitors, so that an armed state carried over from the first would
    // be noticed.
    const QString other = replay->PrepareHeat(Grid(), {});
    Select(other);
    prompts.shown.clear();
    core->race().LoadSelectedRace(false);
    EXPECT_EQ(g().idBatt, other);
    EXPECT_FALSE(g().inAttesa);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Decoder communication error!")});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM batt WHERE inUso <> 0 AND idBatt = '%1'")
                        .arg(other)),
              1);
    // Transponder 101 belongs to the race armed before. Had that armed state survived the failed
    // load, this passing would have been written under the new heat.
    Pass(101, 80 * kSec);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE idBatt = '%1'").arg(other)), 0);
}

TEST_F(Loading, DecodersGoOnFromTheLatestTimeOfTheRaceLoaded) {
    // A decoder counting the time of day starts from 0 again after midnight: a race loaded again
    // then goes on from its own times, a day on, or its next laps would be negative.
    constexpr int64_t day = 86400 * kSec;
    Load(Grid(), 2);
    // The value -1 stands for a decoder that was not told to go on from an earlier time.
    EXPECT_EQ(decoder->continuedFrom, -1); // a race without times yet
    Green(day - 90 * kSec);
    Pass(101, day - 30 * kSec);
    Pass(102, day + 25 * kSec);
    Pass(101, day + 20 * kSec);
    // A running race refuses a new load, so it is stopped before being selected again.
    core->control().ACT_stopExecute(false);
    Select(heat);
    core->race().LoadSelectedRace(false);
    // The latest time counts, not that of the row written last: 102 passed 25 s after midnight,
    // and 101, recorded after it, at 20 s. Continuing from the smaller one could put a new passing
    // before a stored one.
    EXPECT_EQ(decoder->continuedFrom, day + 25 * kSec);
    // Stored a moment ago by the PC's clock: the race clock goes on from there.
    EXPECT_GE(decoder->continuedSince, 0);
    // A window rather than a value, because the figure depends on how long the test itself takes
    // between storing and loading.
    EXPECT_LT(decoder->continuedSince, 60000);
}

TEST_F(Loading, WhatALoadReadsIntoTheSlots) {
    // Three transponders linked and a fourth seen in the race's laps: four; nine in all: eight.
    const int three = replay->AddCompetitor(QStringLiteral("Three"), QStringLiteral("A"),
                                            QStringLiteral("1"), {11, 12, 13});
    const int nine = replay->AddCompetitor(QStringLiteral("Nine"), QStringLiteral("B"),
                                           QStringLiteral("2"), {21, 22, 23, 24, 25, 26, 27, 28});
    heat = replay->PrepareHeat(Grid(0, 600000), {three, nine});
    // These laps use the transponder number as prog, 14 and 29, which keeps them clear of the flag
    // rows 1 to 3 added next.
    for (auto [id, transp] : {std::pair{three, 14}, std::pair{nine, 29}})
        Exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, idNome, transp, tipo, usRx) "
                            "VALUES (CURRENT_GUID(), %1, '%2', %3, %4, 0, %5)")
                 .arg(transp)
                 .arg(heat)
                 .arg(id)
                 .arg(transp)
                 .arg(transp * kSec));
    // A red-flag pause of 90 s.
    for (auto [prog, kind, seconds] : {std::tuple{1, 21, 10}, {2, 24, 100}, {3, 21, 190}})
        Exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx) VALUES "
                            "(CURRENT_GUID(), %1, '%2', %3, %4)")
                 .arg(prog)
                 .arg(heat)
                 .arg(kind)
                 .arg(seconds * kSec));
    ASSERT_TRUE(core->race().LoadRaceData(heat));
    // From the row of kind 24 at 100 s to the green at 190 s is 90 s. The first green, at 10 s,
    // gives the start.
    EXPECT_EQ(g().pausedMs, 90000);
    EXPECT_EQ(g().firstStartUs, 10 * kSec);
    const auto& a = g().entries[Slot(three)].transp;
    // Linked transponders come first and the one found in the laps is appended. A 0 marks the
    // first unused place.
    EXPECT_EQ(std::vector<int>(a.begin(), a.begin() + 4), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(a[4], 0);
    const auto& b = g().entries[Slot(nine)].transp;
    // The eight linked ones fill the slot, so 29, seen in the laps, finds no room and is left out
    // without making the load fail.
    EXPECT_EQ(b.back(), 28);
    EXPECT_FALSE(g().entries[Slot(nine)].holds(29));
    EXPECT_EQ(g().entries[Slot(three)].nome, QStringLiteral("Three A"));
}

TEST_F(Loading, ARedFlagPauseCountsUntilTheNextFlagOfAnyKindInATimedRaceOnly) {
    // Paused at 100 s, a full course yellow at 190 s, green again at 250 s: 90 s, as live.
    for (int64_t durationMs : {600000, 0}) {
        SCOPED_TRACE(durationMs);
        const int one = replay->AddCompetitor(QStringLiteral("One"), QStringLiteral("A"),
                                              QStringLiteral("1"), {11});
        heat = replay->PrepareHeat(Grid(0, durationMs), {one});
        // The second row of kind 24, at 120 s, neither ends the pause nor restarts it, and the
        // yellow at 190 s ends it: 190 - 100 = 90 s. Restarting would give 70 s, waiting for the
        // green at 250 s would give 150 s.
        for (auto [prog, kind, seconds] :
             {std::tuple{1, 21, 10}, {2, 24, 100}, {3, 24, 120}, {4, 22, 190}, {5, 21, 250}})
            Exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx) VALUES "
                                "(CURRENT_GUID(), %1, '%2', %3, %4)")
                     .arg(prog)
                     .arg(heat)
                     .arg(kind)
                     .arg(seconds * kSec));
        ASSERT_TRUE(core->race().LoadRaceData(heat));
        // A race of laps only never pauses.
        EXPECT_EQ(g().pausedMs, durationMs > 0 ? 90000 : 0);
    }
}

TEST_F(Loading, PlaceholdersAndPhotocellRepeats) {
    // Written before the race is loaded, so that it already applies to the passings. The photocell
    // passing 200 ms after transponder 555 falls within the 300, the one at 90 s has no
    // transponder passing near it.
    Exec(QStringLiteral("INSERT INTO imposta (campo, valore) VALUES ('hideFC', '300')"));
    Load(Grid(), 1);
    Green(2 * kSec);
    Pass(555, 60 * kSec); // unknown: a placeholder
    Pass(1, 60 * kSec + 200000);
    Pass(1, 90 * kSec);
    const int placeholder = g().entries[m().FindEntryByTransponder(555)].idNome;
    ASSERT_LT(placeholder, 0);
    // The transponder is registered meanwhile; hiding is recomputed from the rows.
    const int owner = replay->AddCompetitor(QStringLiteral("Late"), QStringLiteral("C"),
                                            QStringLiteral("9"), {555});
    // Clearing the marks made during the race ensures that those checked below come from the load
    // and not from the live engine.
    Exec(QStringLiteral("UPDATE giri SET hideFC = FALSE"));
    core->control().ACT_stopExecute(false);
    ASSERT_TRUE(core->race().LoadRaceData(heat));
    // The load recognises 555 as the new competitor's: the rows go over to that id, the negative
    // placeholder id disappears from slots and laps, and the competitor is entered in the heat.
    EXPECT_GE(Slot(owner), 0);
    EXPECT_LT(Slot(placeholder), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE idNome = %1").arg(placeholder)),
              0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idNome = %1").arg(owner)),
              1);
    const auto photocell = LapRows(1);
    ASSERT_EQ(photocell.size(), 2u);
    EXPECT_TRUE(photocell[0].hideFC);
    EXPECT_FALSE(photocell[1].hideFC);
    // Stored hidden, a photocell row that repeats no transponder's passing is shown again.
    Exec(QStringLiteral("UPDATE giri SET hideFC = TRUE WHERE transp = 1"));
    // The opposite start: both rows are stored as hidden. The load has to set the mark both ways,
    // or the passing at 90 s would stay out of sight for good.
    ASSERT_TRUE(core->race().LoadRaceData(heat));
    const auto again = LapRows(1);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(again[0].hideFC);
    EXPECT_FALSE(again[1].hideFC);
}

TEST_F(Loading, StintsAndPitStopsCountOnlyValidRows) {
    const int rossi =
        replay->AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("Mario"), QString(), {});
    const int verdi =
        replay->AddCompetitor(QStringLiteral("Verdi"), QStringLiteral("Luca"), QString(), {});
    const int team =
        replay->AddCompetitor(QStringLiteral("Team"), QStringLiteral("Blue"), QStringLiteral("7"),
                              {707}, true, QStringLiteral("Blue"));
    HeatParams spec = Grid(0, 3600 * 1000);
    spec.tipoG = htTeamRace;
    spec.opzioni = hoGridStart | hoTeamRace;
    heat = replay->PrepareHeat(spec, {rossi, verdi, team});
    // Rossi, Verdi, Rossi again, then a change to Verdi struck out by hand; two pit stops and a
    // third one found invalid.
    struct Row {
        int prog, tipo, driver, giro;
        double tempo;
        int invalid, invalidMan;
    };
    // Stints come from kind 14, pit stops from kind 12. Rows 1, 3 and 5 count, giving three
    // stints, the last of them Rossi's second, begun at lap 14, with 0.01 + 0.03 = 0.04 days at
    // the wheel. If row 7 counted too, Verdi would be driving from lap 20. Of the pit stops, rows
    // 2 and 6 remain.
    for (const Row& r : {Row{1, 14, rossi, 4, 0.01, 0, 0}, Row{2, 12, 0, 0, 0, 0, 0},
                         Row{3, 14, verdi, 9, 0.02, 0, 0}, Row{4, 12, 0, 0, 0, 1, 0},
                         Row{5, 14, rossi, 14, 0.03, 0, 0}, Row{6, 12, 0, 0, 0, 0, 0},
                         Row{7, 14, verdi, 20, 0.04, 0, 1}})
        Exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, idNome, tipo, idPilotaT, giro, "
                            "tempo, invalid, invalidMan) VALUES (CURRENT_GUID(), %1, '%2', %3, "
                            "%4, %5, %6, %7, %8, %9)")
                 .arg(r.prog)
                 .arg(heat)
                 .arg(team)
                 .arg(r.tipo)
                 .arg(r.driver)
                 .arg(r.giro)
                 .arg(r.tempo)
                 .arg(r.invalid)
                 .arg(r.invalidMan));
    ASSERT_TRUE(core->race().LoadRaceData(heat));
    // Members and team are all linked to the heat, but in a team race just the team takes a slot;
    // the members serve to name who is driving.
    ASSERT_EQ(g().entryCount, 1);
    const auto& e = g().entries[0];
    EXPECT_EQ(e.idPilotaT, rossi);
    EXPECT_EQ(e.nome, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(e.stintLap, 14);
    EXPECT_EQ(e.stint, 2);
    EXPECT_DOUBLE_EQ(e.driverTime, 0.04);
    EXPECT_EQ(e.totStint, 3);
    EXPECT_EQ(e.pitStops, 2);
}

TEST_F(Loading, TeamRaceSlotsAndRacesWithoutEntries) {
    const int member =
        replay->AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("Mario"), QString(), {});
    const int team =
        replay->AddCompetitor(QStringLiteral("Team"), QStringLiteral("Blue"), QStringLiteral("7"),
                              {707}, true, QStringLiteral("Blue"));
    HeatParams spec = Grid(0, 3600 * 1000);
    spec.tipoG = htTeamRace;
    spec.opzioni = hoGridStart | hoTeamRace;
    heat = replay->PrepareHeat(spec, {member, team});
    Exec(
        QStringLiteral("INSERT INTO giri (idx, prog, idBatt, idNome, tipo, idPilotaT, giro, tempo) "
                       "VALUES (CURRENT_GUID(), 1, '%1', %2, 14, %3, 4, 0.01)")
            .arg(heat)
            .arg(team)
            .arg(member));
    ASSERT_TRUE(core->race().LoadRaceData(heat));
    EXPECT_EQ(g().entryCount, 1);
    const auto& e = g().entries[0];
    EXPECT_EQ(e.idNome, team);
    // The slot shows the driver at the wheel while its id stays that of the team, so laps remain
    // the team's.
    EXPECT_EQ(e.nome, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(e.idPilotaT, member);
    EXPECT_EQ(e.stintLap, 4);
    EXPECT_EQ(e.totStint, 1);

    // A team race without team rows loads without recalculating (its rows keep their numbers);
    // a race without drivers loads with none.
    const QString noTeams = replay->PrepareHeat(spec, {member});
    // The lap number 42 on a lone first row is out of sequence on purpose: a recalculation would
    // renumber it, so finding 42 afterwards shows that none took place.
    Exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, idNome, transp, tipo, giro, usRx) "
                        "VALUES (CURRENT_GUID(), 1, '%1', %2, 500, 0, 42, 5)")
             .arg(noTeams)
             .arg(member));
    ASSERT_TRUE(core->race().LoadRaceData(noTeams));
    EXPECT_EQ(g().entryCount, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT giro FROM giri WHERE idBatt = '%1'").arg(noTeams)), 42);
    ASSERT_TRUE(core->race().LoadRaceData(replay->PrepareHeat(Grid(), {})));
    EXPECT_EQ(g().entryCount, 0);
    // An unknown id makes the load fail and leaves no race behind, not the one that was loaded
    // before.
    EXPECT_FALSE(core->race().LoadRaceData(QStringLiteral("{NONE}")));
    EXPECT_TRUE(g().idBatt.isEmpty());
}

TEST_F(Loading, SecondLoopCopyAndLoadById) {
    const QList<int> ids = Load(Grid(), 2);
    core->control().ACT_stopExecute(false);
    const QString copy = core->loop2().CopyRace(heat);
    ASSERT_FALSE(copy.isEmpty());
    // A repeated call returns the id of the existing copy, so the caller can ask for it without
    // checking first. The entries are copied along with the heat.
    EXPECT_EQ(core->loop2().CopyRace(heat), copy); // found again, not copied twice
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM batt WHERE descriz = 'Replay heat [L2]'")),
              1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idBatt = '%1'").arg(copy)),
              2);
    // The copy, refused by the tree, is what the second loop loads.
    core->race().LoadRaceById(copy);
    // Loading by id skips the refusal that the "[L2]" in the name brings on when the race is
    // chosen in the tree, and it arms the race as well.
    EXPECT_EQ(g().idBatt, copy);
    EXPECT_TRUE(g().inAttesa);
    EXPECT_TRUE(core->loop2().CopyRace(QStringLiteral("{NONE}")).isEmpty());
    core->race().LoadRaceById(QString());
    // An empty id is ignored and the loaded race stays, unlike the unknown id given to
    // LoadRaceData() in the test above.
    EXPECT_EQ(g().idBatt, copy);
}

TEST_F(Loading, HeaderDurationAndPreviousHeats) {
    const QList<int> ids = Load(Grid(), 2);
    // The first driver's lap from 2 s to 62 s takes 60 s, the best time looked up further down.
    // Stopping the race comes before the next load, which a running race would refuse.
    Green(2 * kSec);
    Pass(101, 62 * kSec);
    Pass(102, 63 * kSec);
    core->control().ACT_stopExecute(false);

    HeatParams spec = Grid(3, 20LL * 60 * 1000);
    spec.descriz = QStringLiteral("Pursuit");
    spec.tipoG = htPursuit;
    spec.tMinimoMs = 45000;
    heat = replay->PrepareHeat(spec, ids);
    Select(heat);
    core->race().LoadSelectedRace(false);
    EXPECT_EQ(core->window().durationText(), QStringLiteral("00:20 + 3 Lp"));
    EXPECT_EQ(core->window().minimumText(), QStringLiteral("t.Min: 0:45"));
    EXPECT_TRUE(core->window().header().highlighted);
    EXPECT_EQ(core->window().header().title,
              QStringLiteral("<FONT color=\"clMaroon\">Pursuit  (pursuit race) </FONT>"));
    EXPECT_EQ(core->window().header().order, QStringLiteral("Laps/time"));

    HeatParams other = Grid(3);
    other.descriz = QStringLiteral("Other");
    // Only the second driver is entered and the heat is not run, so it holds no result for the
    // first.
    replay->PrepareHeat(other, {ids[1]});
    const QStringList items = core->race().PreviousHeats();
    ASSERT_EQ(items.first(), QString());
    const int item = int(items.indexOf(QStringLiteral("Replay heat")));
    // Item 0 is the blank choice and -1 would mean that the heat is missing from the list, so a
    // real heat has to be above 0.
    ASSERT_GT(item, 0);
    core->race().SelectPreviousHeat(1, item);
    EXPECT_EQ(DaysToMs(g().entries[Slot(ids[0])].bestPrev1), 60000);
    EXPECT_EQ(g().nomePrima1, QStringLiteral("Replay heat"));
    // A heat without a result of the competitor: none shown, not the one of the heat before.
    core->race().SelectPreviousHeat(1, int(items.indexOf(QStringLiteral("Other"))));
    // The 60 s of the heat chosen before must be wiped, otherwise they would appear under the name
    // "Other".
    EXPECT_EQ(g().entries[Slot(ids[0])].bestPrev1, 0);
    EXPECT_EQ(g().nomePrima1, QStringLiteral("Other"));
    // A heat with a result is chosen again first, so that the blank item has both a time and a
    // name to clear.
    core->race().SelectPreviousHeat(1, item);
    core->race().SelectPreviousHeat(1, 0);
    EXPECT_EQ(g().entries[Slot(ids[0])].bestPrev1, 0);
    EXPECT_TRUE(g().nomePrima1.isEmpty());
}

} // namespace
