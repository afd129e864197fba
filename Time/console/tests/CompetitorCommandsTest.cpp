// The commands that change who the passings of a race belong to: placeholders, transponders,
// single laps, competitors added and deleted, team drivers, disqualification and hiding.

#include "EditFixture.h"

#include "Time/console/editing/CompetitorCommands.h"
#include "Time/link/RaceCommand.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Records what the race core tells its observers. The tests use it to see that a command announced
// its change, or, for a change that came from outside, that it stayed silent. Lap notices are only
// counted, since their number is not fixed.
struct Heard : RaceObserver {
    void NewLaps(int, bool, double) override { ++newLaps; }
    // The ids and the name go into two lists that grow together, so entry n of one belongs to
    // entry n of the other.
    void DriverChanged(int team, int driver, const QString& name) override {
        changes.push_back({team, driver});
        names << name;
    }
    int newLaps = 0;
    std::vector<std::pair<int, int>> changes;
    QStringList names;
};

// A (transponders 101 and 201) and B (102) in a grid race with green at 10 s; C (301) is
// registered but not in the race; a placeholder -5 of another race exists. Transponder 901
// belongs to nobody.
class CompetitorEdit : public EditFixture {
protected:
    // The order matters: the competitors and their transponders must be registered before the heat
    // is prepared from them, and the heat selected before it is loaded. The green comes last, so
    // every time passed to Cross in the tests counts from the same clock, with the start at 10 s.
    void SetUp() override {
        EditFixture::SetUp();
        core->AddRaceObserver(&heard);
        a = replay->AddCompetitor(QStringLiteral("Rossi"), QStringLiteral("Anna"),
                                  QStringLiteral("1"), {101, 201});
        b = replay->AddCompetitor(QStringLiteral("Bianchi"), QStringLiteral("Bruno"),
                                  QStringLiteral("2"), {102});
        c = replay->AddCompetitor(QStringLiteral("Verdi"), QStringLiteral("Carla"),
                                  QStringLiteral("3"), {301});
        // The id -5 is taken here although it has no part in this heat. The next placeholder made
        // must therefore be -6, and the tests below expect exactly that number.
        Exec(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (-5, 555, 1)"));
        heat = replay->PrepareHeat(Grid(), {a, b});
        Select(heat);
        core->race().LoadSelectedRace(false);
        Green(10 * kSec);
        cmd = std::make_unique<CompetitorCommands>(*core);
    }
    // The commands were built on the core and the core was given the address of heard, so both
    // ties are undone before the base class tears down.
    void TearDown() override {
        cmd.reset();
        core->RemoveRaceObserver(&heard);
        EditFixture::TearDown();
    }
    // Grid number of a competitor in this heat. MAX yields a row even when nothing matches, and
    // COALESCE turns its NULL into -1, so -1 means "not in the race" and cannot be confused with a
    // stored number of 0.
    int LinkBatt(int id) {
        return Count(QStringLiteral("SELECT COALESCE(MAX(nPilota), -1) FROM linkBatt WHERE idBatt "
                                    "= '%1' AND idNome = %2")
                         .arg(heat)
                         .arg(id));
    }
    // Registered owner of a transponder. Placeholders have negative ids and are left out, so 0
    // says that no competitor owns it, even if a placeholder still does.
    int Owner(int transp) {
        return Count(
            QStringLiteral(
                "SELECT COALESCE(MAX(idNome), 0) FROM linkTransp WHERE transp = %1 AND idNome > 0")
                .arg(transp));
    }
    // Place of a transponder in its owner's list, or 0 if the two are not linked. A second
    // transponder given to B gets 2, because 102 already has 1.
    int TranspProg(int id, int transp) {
        return Count(QStringLiteral("SELECT COALESCE(MAX(prog), 0) FROM linkTransp WHERE idNome = "
                                    "%1 AND transp = %2")
                         .arg(id)
                         .arg(transp));
    }
    // Counts rows of every type, photocell rows included. Use it to show that nothing at all is
    // left under an id.
    int RowsOf(int id) {
        return Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE idBatt = '%1' AND idNome = %2")
                         .arg(heat)
                         .arg(id));
    }
    // Counts only types 0 and 1, so photocell and driver-change rows (type 14) do not disturb the
    // lap counts.
    int LapRowsOf(int id) {
        return Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE idBatt = '%1' AND idNome = %2 "
                                    "AND tipo <= 1")
                         .arg(heat)
                         .arg(id));
    }

    Heard heard;
    int a = 0, b = 0, c = 0;
    std::unique_ptr<CompetitorCommands> cmd;
};

TEST_F(CompetitorEdit, PlaceholderGivenToACompetitorInTheRaceJoinsItsEntry) {
    // B and the unknown transponder get two passings each. Once the placeholder is merged, B must
    // have 2 + 2 = 4 laps.
    for (auto [t, s] : {std::pair{102, 70}, {901, 72}, {102, 130}, {901, 133}})
        Cross(t, s * kSec);
    const int ph = m().FindEntryByTransponder(901);
    const int phId = g().entries[ph].idNome;
    ASSERT_EQ(phId, -6);
    // The answer to the driver dialog is prepared before the command, which opens the dialog while
    // it runs.
    edit.OkDriver(b);
    cmd->ACT_assegnaSTGExecute(ph);
    EXPECT_EQ(edit.editorMessages.last(), QStringLiteral("Transp: 901"));
    EXPECT_EQ(edit.asked.back().text,
              QStringLiteral("Driver already in the race with another transponder!\nDo I still "
                             "add the transponder to this driver?"));
    // The merge must leave no trace of the placeholder: its rows go to B, its slot is freed (id 0)
    // and its grid row disappears. A leftover in one of these places would show the same car
    // twice.
    EXPECT_EQ(RowsOf(phId), 0);
    EXPECT_EQ(LapRowsOf(b), 4);
    EXPECT_EQ(g().entries[ph].idNome, 0);
    EXPECT_EQ(LinkBatt(phId), -1);
    EXPECT_EQ(Owner(901), b);
    EXPECT_EQ(TranspProg(b, 901), 2);
    EXPECT_TRUE(entry(b).holds(901));
    EXPECT_EQ(entry(b).laps, 4);
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("Operation done!"));
    EXPECT_GT(heard.newLaps, 0);
}

TEST_F(CompetitorEdit, PlaceholderGivenToACompetitorNotInTheRaceBecomesItsEntry) {
    Cross(901, 72 * kSec);
    Cross(901, 133 * kSec);
    const int ph = m().FindEntryByTransponder(901);
    const int phId = g().entries[ph].idNome;
    // Read before the command, because the row is looked up by the placeholder's id, which is gone
    // afterwards. C must inherit this same number.
    const int grid = LinkBatt(phId);
    ASSERT_GT(grid, 0);
    // From the laps grid, on one of its rows.
    edit.OkDriver(c);
    // Two rows come before the first passing, so the passings start at row 3 and row 4 is the
    // second one of 901. Choosing one row moves both laps, not just that one.
    cmd->ACT_assegnaDBGExecute(One(IdxAt(4)));
    EXPECT_EQ(g().entries[ph].idNome, c);
    EXPECT_EQ(g().entries[ph].nome, QStringLiteral("Verdi Carla"));
    EXPECT_EQ(g().entries[ph].numGara, QStringLiteral("   3"));
    EXPECT_TRUE(g().entries[ph].holds(901));
    EXPECT_EQ(LinkBatt(c), grid);
    EXPECT_EQ(LapRowsOf(c), 2);
    EXPECT_EQ(TranspProg(c, 901), 2);
    EXPECT_EQ(TranspProg(phId, 901), 0);
    // Not a placeholder: refused.
    cmd->ACT_assegnaSTGExecute(m().FindEntry(a));
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("Invalid driver!"));
}

TEST_F(CompetitorEdit, DissociatingTheOnlyTransponderMakesThePlaceholderOfIt) {
    for (auto [t, s] : {std::pair{102, 70}, {3, 100}, {1, 101}, {102, 130}})
        Cross(t, s * kSec);
    // Puts the two photocell rows under B, so that the command has something to give back. They
    // must return to -100000 minus the photocell's number: -100003 for 3 and -100001 for 1.
    Exec(QStringLiteral("UPDATE giri SET idNome = %1 WHERE transp IN (1, 3)").arg(b));
    // The slot is kept by index, since B can no longer be found by id once the entry has become a
    // placeholder.
    const int slot = m().FindEntry(b);
    cmd->ACT_sganciaExecute(One(IdxAt(3)));
    EXPECT_EQ(edit.asked.back().text,
              QStringLiteral("102\nConfirm the dissociation of the transponder from the "
                             "driver:\nBianchi Bruno?"));
    auto& e = g().entries[slot];
    // With no other transponder left, B's own entry is turned into the placeholder in the same
    // slot. It takes the transponder number as its name and loses the race number.
    EXPECT_EQ(e.idNome, -6);
    EXPECT_EQ(e.nome, QStringLiteral("102"));
    EXPECT_TRUE(e.numGara.isEmpty());
    EXPECT_EQ(e.transp[0], 102);
    EXPECT_EQ(LapRowsOf(-6), 2);
    EXPECT_EQ(e.laps, 2);
    EXPECT_EQ(Owner(102), 0);
    EXPECT_EQ(TranspProg(-6, 102), 1);
    EXPECT_GT(LinkBatt(-6), 0);
    EXPECT_EQ(LinkBatt(b), -1);
    EXPECT_EQ(RowsOf(-100003), 1);
    EXPECT_EQ(RowsOf(-100001), 1);
    EXPECT_EQ(RowsOf(b), 0);
    // A photocell row cannot be dissociated as a transponder.
    cmd->ACT_sganciaExecute(One(IdxAt(4)));
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("Invalid driver or transponder!"));
}

TEST_F(CompetitorEdit, DissociatingOneOfSeveralGivesItAPlaceholderOfItsOwn) {
    // Transponder 101 has the passings at 70 and 190 s and 201 the one at 130 s, so A's three laps
    // must split into two and one.
    for (auto [t, s] : {std::pair{101, 70}, {201, 130}, {101, 190}})
        Cross(t, s * kSec);
    ASSERT_EQ(entry(a).laps, 3);
    cmd->ACT_sganciaExecute(One(IdxAt(4)));
    // A still has 101, so it keeps its slot, and the placeholder for 201 needs an entry of its
    // own.
    EXPECT_EQ(entry(a).idNome, a);
    EXPECT_FALSE(entry(a).holds(201));
    EXPECT_TRUE(entry(a).holds(101));
    EXPECT_EQ(entry(a).laps, 2);
    const int ph = m().FindPlaceholderByTransponder(201);
    ASSERT_GE(ph, 0);
    EXPECT_EQ(g().entries[ph].idNome, -6);
    EXPECT_EQ(g().entries[ph].nome, QStringLiteral("201"));
    EXPECT_EQ(LapRowsOf(-6), 1);
    EXPECT_EQ(Owner(201), 0);
    EXPECT_EQ(TranspProg(-6, 201), 1);
    EXPECT_GT(LinkBatt(-6), 0);
}

TEST_F(CompetitorEdit, ALapGivenAwayTakesItsOnlyRowsCompetitorOutOfTheRace) {
    Cross(101, 70 * kSec);
    Cross(102, 75 * kSec);
    Cross(101, 130 * kSec);
    // B's only row goes to A, who is in the race: B leaves the race and loses its transponder.
    const int slotB = m().FindEntry(b);
    edit.OkDriver(a);
    cmd->ACT_chDrvLapExecute(One(IdxAt(4)));
    EXPECT_EQ(Giro(IdxAt(4)).idNome, a);
    EXPECT_EQ(g().entries[slotB].idNome, 0);
    EXPECT_EQ(LinkBatt(b), -1);
    EXPECT_EQ(Owner(102), 0);
    EXPECT_EQ(LapRowsOf(a), 3);
    EXPECT_EQ(entry(a).laps, 3);

    // A lap of A, who keeps other rows, to C (not in the race): C takes a free slot.
    edit.OkDriver(c);
    cmd->ACT_chDrvLapExecute(One(IdxAt(5)));
    EXPECT_EQ(Giro(IdxAt(5)).idNome, c);
    ASSERT_GE(m().FindEntry(c), 0);
    // C came in through a single lap moved by hand and brought no transponder into the entry. The
    // lap's transponder 101 stays with A, who still has other rows, unlike 102 above, which was
    // released with B's last row.
    EXPECT_EQ(entry(c).transp[0], 0);
    EXPECT_EQ(entry(c).nome, QStringLiteral("Verdi Carla"));
    EXPECT_GT(LinkBatt(c), 0);
    EXPECT_EQ(Owner(101), a);
    EXPECT_EQ(entry(a).laps, 2);
}

TEST_F(CompetitorEdit, ALapGivenToANewcomerFromItsOnlyRowTakesOverTheSlot) {
    Cross(102, 75 * kSec);
    const int slotB = m().FindEntry(b);
    // Read while B is still in the heat. C replaces B instead of taking a free slot, so the grid
    // number has to pass on unchanged.
    const int grid = LinkBatt(b);
    edit.OkDriver(c);
    cmd->ACT_chDrvLapExecute(One(IdxAt(3)));
    EXPECT_EQ(g().entries[slotB].idNome, c);
    EXPECT_EQ(g().entries[slotB].nome, QStringLiteral("Verdi Carla"));
    EXPECT_EQ(LinkBatt(c), grid);
    EXPECT_EQ(LinkBatt(b), -1);
    EXPECT_EQ(entry(c).laps, 1);
    // Not a lap row: refused.
    cmd->ACT_chDrvLapExecute(One(IdxAt(2)));
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("Invalid selection!"));
}

TEST_F(CompetitorEdit, DeletingACompetitorKeepsItsResultWhileTheRaceRuns) {
    Cross(102, 75 * kSec);
    // The result row may already exist, hence OR IGNORE. Without one, the check that it survives
    // the deletion would have nothing to count.
    Exec(QStringLiteral("INSERT OR IGNORE INTO gara (idBatt, idNome, posiz) VALUES ('%1', %2, 1)")
             .arg(heat)
             .arg(b));
    const int slot = m().FindEntry(b);
    // A failure deletes nothing and leaves the slot.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON linkBatt BEGIN SELECT "
                        "RAISE(ABORT, 'locked'); END"));
    cmd->ACT_delTranspExecute(slot, b);
    EXPECT_EQ(edit.asked.size(), 2u);
    EXPECT_EQ(edit.asked[0].text,
              QStringLiteral("Bianchi Bruno\nConfirm the complete cancellation of the driver?"));
    EXPECT_TRUE(edit.Texts().last().contains(QStringLiteral("could not be deleted")));
    EXPECT_EQ(g().entries[slot].idNome, b);
    // The trigger blocks only linkBatt, yet the passing in giri must still be there: the deletion
    // has to succeed as a whole or change nothing.
    EXPECT_EQ(RowsOf(b), 1);
    Exec(QStringLiteral("DROP TRIGGER refuse"));

    cmd->ACT_delTranspExecute(slot, b);
    EXPECT_EQ(g().entries[slot].idNome, 0);
    EXPECT_EQ(RowsOf(b), 0);
    EXPECT_EQ(LinkBatt(b), -1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara WHERE idNome = %1").arg(b)), 1);
    EXPECT_EQ(Owner(102), b); // a registered competitor keeps its transponder

    // Stopped, the result row goes too.
    core->control().ACT_stopExecute(false);
    cmd->ACT_delTranspExecute(m().FindEntry(a), a);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara WHERE idNome = %1").arg(a)), 0);
}

TEST_F(CompetitorEdit, DisqualificationSavedAtOnceWhenStoppedAndHidingRemembered) {
    Cross(101, 70 * kSec);
    Cross(102, 75 * kSec);
    core->control().ACT_stopExecute(false);
    const int slot = m().FindEntry(a);
    // Reads the stored flag, not the one in memory, so it shows that the change reached the
    // database without a separate save.
    const auto dsq = [&] {
        return Count(QStringLiteral("SELECT flDSQ FROM gara WHERE idBatt = '%1' AND idNome = %2")
                         .arg(heat)
                         .arg(a));
    };
    cmd->ACT_squalificaExecute(slot, true);
    EXPECT_TRUE(g().entries[slot].flDSQ);
    EXPECT_EQ(dsq(), 1);
    // A passed at 70 s and B at 75 s, so A was ahead. Only if the ranking is recalculated with A
    // disqualified does B move to position 1.
    EXPECT_EQ(entry(b).position, 1);
    cmd->ACT_squalificaExecute(slot, false);
    EXPECT_EQ(dsq(), 0);

    cmd->ACT_ghostExecute(slot, true);
    EXPECT_TRUE(g().entries[slot].flNoTempi);
    // The flag is stored with the competitor in nomi, not with the heat.
    EXPECT_EQ(Count(QStringLiteral("SELECT flNoTempi FROM nomi WHERE idx = %1").arg(a)), 1);
}

TEST_F(CompetitorEdit, AddedCompetitorRunsFromItsFirstLap) {
    Cross(101, 70 * kSec);
    // This step runs while the dialog is open: it checks what is offered, fills in the fields and
    // returns true to confirm.
    edit.editorSteps.push_back([&](ManualLapEditor& e) {
        // Every registered competitor is offered, none preselected.
        EXPECT_EQ(e.driverItems().size(), 3);
        EXPECT_EQ(e.fields.pilota, -1);
        // The field holds the position in the list, not the competitor's id, so the id has to be
        // converted.
        e.fields.pilota = e.itemOfId(c);
        e.fields.tempo = QStringLiteral("1:05");
        return true;
    });
    cmd->ACT_addDrvExecute(One(IdxAt(3)));
    EXPECT_EQ(edit.editorCaptions.last(), QStringLiteral("Lap entry for new competitor"));
    const auto row = Giro(IdxAt(4));
    EXPECT_EQ(row.idNome, c);
    // The lap time counts from the green: 10 s + 1:05 = 75 s. The row therefore falls after A's
    // passing at 70 s and becomes row 4.
    EXPECT_EQ(row.usRx, 75 * kSec);
    EXPECT_EQ(row.transp, 301);
    EXPECT_TRUE(row.manu);
    EXPECT_GT(LinkBatt(c), 0);
    EXPECT_EQ(entry(c).laps, 1); // recalculated after the insertion
    EXPECT_TRUE(ProgsDense());
}

TEST_F(CompetitorEdit, EntriesBroughtUpToDateCountWhatChanged) {
    Cross(901, 72 * kSec);
    // Transponder 901 still belongs to nobody, so its placeholder is already right and nothing
    // counts as changed.
    cmd->ACT_aggGiriNomeExecute({});
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("No data to update!"));
    // The transponder is registered meanwhile: its laps and entry go to the competitor.
    Exec(
        QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (%1, 901, 2)").arg(c));
    cmd->ACT_aggGiriNomeExecute({});
    EXPECT_EQ(edit.Texts().last(), QStringLiteral("1 drivers updated!"));
    EXPECT_EQ(LapRowsOf(c), 1);
    EXPECT_GE(m().FindEntry(c), 0);
}

// Team 26 (transponder 126) driven by 43, with 44 in the team, in a team race.
class TeamDrivers : public EditFixture {
protected:
    // The transponder is linked to the team, and its members have none. A passing thus identifies
    // only the team, and who is driving must be kept separately in idPilotaT.
    void SetUp() override {
        EditFixture::SetUp();
        core->AddRaceObserver(&heard);
        Exec(QStringLiteral("INSERT INTO nomi (idx, cognome, nome, flTeam, team, numGara) VALUES "
                            "(26, 'Blu', '', 1, 'Blu', '   9'), (43, 'Rossi', 'Mario', 0, 'Blu', "
                            "''), (44, 'Verdi', 'Luigi', 0, 'Blu', '')"));
        Exec(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (26, 126, 1)"));
        HeatParams spec = Grid();
        spec.tipoG = htTeamRace;
        spec.opzioni = hoGridStart | hoTeamRace;
        heat = replay->PrepareHeat(spec, {26});
        Select(heat);
        core->race().LoadSelectedRace(false);
        Green(10 * kSec);
        Cross(126, 70 * kSec);
        cmd = std::make_unique<CompetitorCommands>(*core);
        // A change arriving as a race command reaches the commands through this pointer, so it
        // must be set before anything is dispatched.
        core->SetTeamDriverChanger(cmd.get());
        slot = m().FindEntry(26);
        g().entries[slot].team = QStringLiteral("Blu");
    }
    void TearDown() override {
        // The core holds a plain pointer to the commands, so it is cleared before they are
        // destroyed.
        core->SetTeamDriverChanger(nullptr);
        cmd.reset();
        core->RemoveRaceObserver(&heard);
        EditFixture::TearDown();
    }
    Heard heard;
    int slot = -1;
    std::unique_ptr<CompetitorCommands> cmd;
};

TEST_F(TeamDrivers, RemoteChangeNeverAsksAndNoAtTheQuestionChangesNothing) {
    // The numbers are hexadecimal: T1a is team 26 and P2b is driver 43. Dispatch receives only the
    // address of the list, which must therefore live until the call returns.
    const QStringList body{QStringLiteral("<idBatt= \"%1\",T1a,P2b,\"NRossi Mario\">").arg(heat)};
    core->Dispatch({WM_RACE_COMMAND, quintptr(rcTeamDriverChange), qintptr(&body), {}});
    EXPECT_TRUE(edit.asked.empty());
    auto& e = g().entries[slot];
    EXPECT_EQ(e.idPilotaT, 43);
    EXPECT_EQ(e.nome, QStringLiteral("Rossi Mario"));
    EXPECT_TRUE(heard.changes.empty()); // the remote change is not sent back

    // On the track, without a pit stop: asked; No changes and sends nothing.
    edit.choices = {0};
    edit.answers = {false};
    cmd->ACT_cambioPilotaExecute(slot);
    EXPECT_EQ(edit.choosePrompts.last(), QStringLiteral("Team: Blu\nSelect next driver"));
    EXPECT_EQ(edit.chooseItems, QStringList{QStringLiteral("Verdi Luigi")});
    EXPECT_EQ(edit.asked.back().text,
              QStringLiteral("There was no pit stop.\nConfirm the driver change?"));
    EXPECT_EQ(e.idPilotaT, 43);
    EXPECT_TRUE(heard.changes.empty());

    // Yes: the open driver-change row names the new member, and CAMBIO_PILOTA goes out.
    edit.choices = {0};
    edit.answers = {true};
    cmd->ACT_cambioPilotaExecute(slot);
    EXPECT_EQ(e.idPilotaT, 44);
    EXPECT_EQ(e.prevPilotaT, 43);
    // Exactly one notice: neither the remote change nor the refused one has added any.
    ASSERT_EQ(heard.changes.size(), 1u);
    EXPECT_EQ(heard.changes[0], (std::pair<int, int>{26, 44}));
    EXPECT_EQ(heard.names, QStringList{QStringLiteral("Verdi Luigi")});

    // The change row of the pit: its driver is chosen among the team's members.
    Exec(QStringLiteral("UPDATE giri SET idPilotaT = 0 WHERE tipo = 14"));
    const auto change = Rows(QStringLiteral("tipo = 14"));
    ASSERT_FALSE(change.empty());
    edit.OkDriver(43);
    cmd->ACT_cambioPitExecute(One(IdxAt(change[0].prog)));
    EXPECT_EQ(Giro(IdxAt(change[0].prog)).idPilotaT, 43);
    EXPECT_EQ(edit.editorMessages.last(), QStringLiteral("Team: <B>Blu</B><BR>"));
}

// The driver chosen for a pit's change row comes from the team's members; a competitor added
// after it comes from every team again, not from the members of that one.
TEST_F(TeamDrivers, ACompetitorAddedAfterAPitChangeIsChosenAmongEveryTeam) {
    // Passed as a remote change, it goes through without a question and leaves a change row to
    // work on.
    ASSERT_TRUE(cmd->ChangeTeamDriver(26, 43, true, QStringLiteral("Rossi Mario")));
    const auto change = Rows(QStringLiteral("tipo = 14"));
    ASSERT_FALSE(change.empty());
    QList<int> offered;
    // Notes the ids on offer and returns false, so the dialog is not confirmed and the second
    // command starts from the same data as the first.
    const auto offers = [&](ManualLapEditor& e) {
        offered.clear();
        for (int i = 0; i < e.driverItems().size(); ++i)
            offered << e.itemId(i);
        return false;
    };
    edit.editorSteps.push_back(offers);
    cmd->ACT_cambioPitExecute(One(IdxAt(change[0].prog)));
    EXPECT_EQ(offered, (QList<int>{43, 44}));
    edit.editorSteps.push_back(offers);
    cmd->ACT_addDrvExecute(One(IdxAt(change[0].prog)));
    // Only the team itself can be added as a competitor here. If the member filter of the previous
    // dialog were still active, 43 and 44 would appear instead.
    EXPECT_EQ(offered, QList<int>{26});
}

TEST_F(TeamDrivers, InThePitLaneTheStintClosesAtTheExit) {
    auto& e = g().entries[slot];
    // Sets the state by hand: entered at 80 s, with an exit time of 0 meaning still inside. This
    // is why the local change below needs no question about a missing pit stop.
    e.idPilotaT = 43;
    e.pitInUs = 80 * kSec;
    e.pitOutUs = 0;
    e.inPit = true;
    EXPECT_TRUE(cmd->ChangeTeamDriver(26, 44, false, QStringLiteral("Verdi Luigi")));
    EXPECT_TRUE(edit.asked.empty());
    EXPECT_TRUE(e.driverChanged);
    EXPECT_EQ(e.idPilotaT, 44);
    // The same member again, without a lap since: nothing to change.
    e.stintLap = e.laps;
    EXPECT_FALSE(cmd->ChangeTeamDriver(26, 44, false, QStringLiteral("Verdi Luigi")));
    // Team 0 is refused even as a remote change.
    EXPECT_FALSE(cmd->ChangeTeamDriver(0, 44, true, QString()));
}

} // namespace
