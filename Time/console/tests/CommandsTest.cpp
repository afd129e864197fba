// The console's message map, the race commands and events, the race state, the decoder start and
// the green flag and Stop.

#include "ConsoleFixture.h"

#include "Time/console/control/RaceCommandBodies.h"
#include "Time/link/RaceCommand.h"

#include "Common/db/Backup.h"
#include "Common/db/Session.h"
#include "Common/testmain/WaitUntil.h"
#include "Common/util/Error.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;
using kvl::decoders::TDatiDecoder;

namespace {

class Commands : public ConsoleFixture {
protected:
    // The message carries only the address of the body, so a temporary list will do just because
    // it lives until Dispatch has returned.
    void Command(int code, const QStringList& body) {
        core->Dispatch({WM_RACE_COMMAND, quintptr(code), qintptr(&body), {}});
    }
    // For commands whose parameter is a plain number, such as a client count, or that need none.
    void Command(int code, qintptr param = 0) {
        core->Dispatch({WM_RACE_COMMAND, quintptr(code), param, {}});
    }
    // Every lap row's giro set wrong, so that a recalculation shows by putting them right.
    void SpoilLapNumbers() { Exec(QStringLiteral("UPDATE giri SET giro = 99 WHERE tipo <= 1")); }
    // Says something only after SpoilLapNumbers: it checks that no row still holds 99, a number
    // far above the laps these tests drive, and not that each number is correct.
    bool LapNumbersRight() {
        return Count(QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo <= 1 AND giro = 99")) ==
               0;
    }
};

// Adds the decoder numbers of status records to what CountingViews counts, so a test can see which
// decoder's record reached the views.
struct StatusViews : CountingViews {
    void ShowDecoderStatus(const TDatiDecoder& r) override { statuses.push_back(r.nDeco); }
    std::vector<int> statuses;
};

TEST_F(Commands, MessageMapRoutesTheFourMessagesAndLeavesTheRest) {
    StatusViews statusViews;
    core->SetViews(&statusViews);
    std::vector<kvl::WindowMessage> inherited;
    // The 77 is an arbitrary answer, used below to see that Dispatch hands back the inherited
    // handler's result.
    core->SetInheritedHandler([&](const kvl::WindowMessage& m) {
        inherited.push_back(m);
        return qintptr(77);
    });
    Load(Grid(), 1);

    TDatiDecoder passing;
    passing.nDeco = 1;
    passing.transp = 101;
    passing.usRx = 30 * kSec;
    passing.progDeco = 1;
    core->Dispatch(
        {kvl::decoders::WM_DECODER_DATA, kvl::decoders::dkPassing, qintptr(&passing), {}});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM passaggi")), 1);
    TDatiDecoder status;
    status.nDeco = 2;
    core->Dispatch({kvl::decoders::WM_DECODER_DATA, kvl::decoders::dkStatus, qintptr(&status), {}});
    EXPECT_EQ(statusViews.statuses, std::vector<int>{2});

    core->Dispatch({WM_RACE_COMMAND, quintptr(rcLinkUp), 0, {}});
    EXPECT_TRUE(core->timeLinkUp);
    core->Dispatch({WM_RACE_EVENT, quintptr(reRefreshLaps), 0, {}});
    EXPECT_EQ(statusViews.lapsRefreshes, 1);
    const QString scanned = QStringLiteral("15");
    // Here the address of the text travels in wParam, unlike the race commands, which carry their
    // body in lParam.
    core->Dispatch({WM_SCANNER_INPUT, quintptr(&scanned), 1, {}});

    // A code outside the map reaches the inherited handler with both parameters intact. The size
    // of 1 also proves that none of the messages dispatched before it was passed on.
    EXPECT_EQ(core->Dispatch({0x403, 5, 6, {}}), 77);
    ASSERT_EQ(inherited.size(), 1u);
    EXPECT_EQ(inherited[0].code, 0x403);
    EXPECT_EQ(inherited[0].wParam, 5u);
    EXPECT_EQ(inherited[0].lParam, 6);
    // The local views end with this test, so the core is given the fixture's own again before its
    // pointer would dangle.
    core->SetViews(&views);
}

TEST(RaceState, FromTheFlagsOfTheRace) {
    struct Case {
        const char* idBatt;
        bool inAttesa, inCorso, redPause, fineGara;
        int flag;
        RaceState state;
    };
    // The rows also fix which flag wins. An empty race id gives NoRace although the race is marked
    // armed and running, and redPause outranks inCorso. Finished and Stopped share flag 27 and
    // differ only in inCorso and fineGara.
    const Case cases[] = {
        {"", true, true, false, false, 21, RaceState::NoRace},
        {"r", false, false, false, false, 0, RaceState::Loaded},
        {"r", true, false, false, false, 29, RaceState::Armed},
        {"r", false, true, false, false, 21, RaceState::Running},
        {"r", false, true, true, false, 24, RaceState::RedPause},
        {"r", false, true, false, false, 27, RaceState::Finished},
        {"r", false, false, false, true, 27, RaceState::Stopped},
    };
    for (const Case& c : cases) {
        type_gara g;
        g.idBatt = QString::fromLatin1(c.idBatt);
        g.inAttesa = c.inAttesa;
        g.inCorso = c.inCorso;
        g.redPause = c.redPause;
        g.fineGara = c.fineGara;
        g.currentFlag = c.flag;
        // The expected state is printed as a number, to tell which row of the table failed.
        EXPECT_EQ(CurrentRaceState(g), c.state) << int(c.state);
    }
}

TEST(CommandBodies, ReadWhatTheyNameAndSkipWhatTheyDoNot) {
    const auto L = [](std::initializer_list<const char*> lines) {
        QStringList out;
        for (const char* l : lines)
            out << QString::fromUtf8(l);
        return out;
    };
    // Text that is no number and a negative one are skipped, while 0 is kept as a transponder.
    EXPECT_EQ(ManualPassingTransponders(L({"<transp= 12><transp= x>", "<transp=0><TRANSP=-3>"})),
              (QList<int>{12, 0}));
    // The last tag wins, and its name is matched without regard to case.
    EXPECT_EQ(LastRaceId(L({"<idBatt= \"{A}\">", "<idbatt= \"{B}\">"})), QStringLiteral("{B}"));
    EXPECT_EQ(LastRaceId(L({"<other=1>"})), QString());
    // Three outcomes are kept apart: a readable number is returned, an unreadable one becomes 1
    // second, and a body without the tag gives no value at all.
    EXPECT_EQ(WarmupSeconds(L({"<twup= \"90\">"})), 90);
    EXPECT_EQ(WarmupSeconds(L({"<twup= \"x\">"})), 1);
    EXPECT_EQ(WarmupSeconds(L({"<nothing=1>"})), std::nullopt);
    // The tag needs two values. The later one with a single value is ignored and does not undo the
    // pair read before it.
    const auto d = DurationOf(L({"<durata=0,1800000>", "<durata=7>"}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->gDurata, 0);
    EXPECT_EQ(d->tDurataMs, 1800000);
    EXPECT_FALSE(DurationOf(L({"<durata=5>"})));
    // The minimum is a fraction of a day: 0.0004629630 * 86400000 is 40000 ms, or 40 s. The second
    // value asks for the recalculation, and a tag without it is not accepted.
    const auto m = MinimumOf(L({"<minimo=0.0004629630,1>"}));
    ASSERT_TRUE(m);
    EXPECT_EQ(DaysToMs(m->tMinimo), 40000);
    EXPECT_TRUE(m->recalculate);
    EXPECT_FALSE(MinimumOf(L({"<minimo=0.1>"})));
    // Unlike a transponder, a competitor id of 0 is dropped, along with the unreadable and the
    // empty one.
    EXPECT_EQ(ForwardedCompetitors(L({"<idnome= 7>", "<idnome= 0><idnome= x><idnome=>"})),
              QList<int>{7});

    // Team 26, member 43, with or without "0x"; a race id without both ids changes nothing.
    const auto changes = TeamDriverChanges(
        L({"<idBatt= \"{R}\",T1a,P2b,\"NRossi Mario\">", "<idBatt= \"{R}\",T0x1a,P0x2B>",
           "<idBatt= \"{R}\",T1a>", "<idBatt= \"\",T1a,P2b>"}));
    // Ids are hexadecimal in either case, so 1a is 26 and 2B is 43. Only the first two lines carry
    // a race id together with both ids.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].teamId, 26);
    EXPECT_EQ(changes[0].memberId, 43);
    // The N in front marks the field and is not part of the name.
    EXPECT_EQ(changes[0].memberName, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(changes[1].teamId, 26);
    EXPECT_EQ(changes[1].memberId, 43);

    // Key 8 with six values queues; a tag with fewer values ends the reading.
    const auto displays = DisplaySettingsCommands(
        L({"<8=3,1,161,2,0,0><9=1,2,3,4,5,6>", "<8=1,2,3,4,5><8=1,1,1,1,1,1>"}));
    // The tag with key 9 is passed over. The five-value tag then stops the reading, so the
    // complete tag behind it on the same line is not queued either.
    ASSERT_EQ(displays.size(), 1);
    EXPECT_EQ(displays[0], (std::array<int, 6>{3, 1, 161, 2, 0, 0}));
}

TEST_F(Commands, LinkStatusTexts) {
    const QString l2 = QStringLiteral("<FONT color=\"clLime\"><B>  L2</B></FONT>");
    Command(rcClientConnected, 2);
    EXPECT_EQ(core->window().statusText(spLink), QStringLiteral("  Nw: 2"));
    // With no clients and no second loop the count is left out and two blanks remain; once the
    // second loop is connected, a count of 0 is written.
    Command(rcClientDisconnected, 0);
    EXPECT_EQ(core->window().statusText(spLink), QStringLiteral("  "));
    Command(rcLoop2Connected);
    // No link server here: the count is 0 as the server would give it without clients.
    EXPECT_EQ(core->window().statusText(spLink), QStringLiteral("  Nw: 0") + l2);
    Command(rcClientConnected, 2);
    EXPECT_EQ(core->window().statusText(spLink), QStringLiteral("  Nw: 2") + l2);
    Command(rcLoop2Disconnected);
    Command(rcLinkUp);
    // The second loop's mark and the count are both gone here, and the link mark stands in front
    // of the blanks.
    EXPECT_EQ(core->window().statusText(spLink),
              QStringLiteral("<FONT color=\"clLime\"><B>TIME</B></FONT>  "));
    EXPECT_EQ(Loop2LinkStatusText(2), QStringLiteral("  Nw: 2") + l2);
}

TEST_F(Commands, EventStatusSavesTheArmedOrRunningRaceOnly) {
    Load(Grid(), 3);
    Exec(QStringLiteral("DELETE FROM gara")); // the load's own save
    const QStringList other{QStringLiteral("<idBatt= \"{OTHER}\">")};
    Command(rcEventStatus, other);
    // The race named is not the one loaded, so nothing may be written for it.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 0);
    const QStringList mine{QStringLiteral("<idBatt= \"%1\">").arg(heat)};
    Command(rcEventStatus, mine);
    // One row for each of the three entries, saved while the race is only armed.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 3);
    Green(2 * kSec);
    Pass(101, 62 * kSec);
    Command(rcEventStatus, mine);
    // The passing 60 s after the green flag is in the saved row, so the answer stores the current
    // standing and not the one at loading.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT giri FROM gara WHERE idNome = %1").arg(slotOf(1).idNome)), 1);
    // Stopped: no answer, nothing written.
    core->control().ACT_stopExecute(false);
    // Stop saves the standings itself, so its rows are removed first; a row found afterwards could
    // come only from the command.
    Exec(QStringLiteral("DELETE FROM gara"));
    Command(rcEventStatus, mine);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 0);
}

TEST_F(Commands, RemoteDurationAndMinimumChanges) {
    Load(Grid(), 1);
    Green(2 * kSec);
    Pass(101, 62 * kSec);
    Pass(101, 90 * kSec); // a short lap, counted while there is no minimum
    // The laps last 60 s and 28 s, and both count as long as no minimum applies.
    EXPECT_EQ(slotOf(1).laps, 2);

    SpoilLapNumbers();
    // The body holds a lap count of 0 and a duration of 1800000 ms, shown as half an hour.
    Command(rcChangeDuration, QStringList{QStringLiteral("<durata=0,1800000>")});
    EXPECT_EQ(g().gDurata, 0);
    EXPECT_EQ(g().tDurata, 1800000);
    EXPECT_EQ(core->window().durationText(), QStringLiteral("00:30:00"));
    EXPECT_TRUE(LapNumbersRight());

    // A minimum without recalculation only shows; with it, the short lap stops counting.
    SpoilLapNumbers();
    // Kept as a starting value, because the loading and the passings above may have refreshed the
    // grid already.
    const int refreshes = views.gridRefreshes;
    Command(rcChangeMinimum, QStringList{QStringLiteral("<minimo=0.0004629630,0>")});
    EXPECT_EQ(core->window().minimumText(), QStringLiteral("t.Min: 0:40"));
    // The wrong numbers still being there is the proof that no recalculation ran.
    EXPECT_FALSE(LapNumbersRight());
    EXPECT_EQ(views.gridRefreshes, refreshes + 1);
    Command(rcChangeMinimum, QStringList{QStringLiteral("<minimo=0.0004629630,1>")});
    EXPECT_TRUE(LapNumbersRight());
    // The 28 s lap is below the minimum of 40 s and drops out, which leaves the 60 s lap.
    EXPECT_EQ(slotOf(1).laps, 1);

    // A body without the tag changes nothing but still shows and recalculates.
    Command(rcChangeDuration, QStringList{QStringLiteral("<other=1>")});
    // The duration set by the earlier command is still in force.
    EXPECT_EQ(g().tDurata, 1800000);
}

// Records each call and reports success. The quiet flag is stored as 1 or 0 so that it fits one
// array with the two ids.
struct FakeChanger : TeamDriverChanger {
    bool ChangeTeamDriver(int team, int member, bool quiet, const QString& name) override {
        calls.push_back({team, member, quiet ? 1 : 0});
        names << name;
        return true;
    }
    std::vector<std::array<int, 3>> calls;
    QStringList names;
};

// Keeps only the settings commands; the other calls are accepted and forgotten. The six arguments
// are stored in the order they arrive, to be compared with the six values of the body.
struct FakeRadio : DisplayRadio {
    void QueueLapInfo(int, double, int32_t, int32_t, double, int32_t, int32_t, int32_t, double,
                      double, int32_t) override {}
    void QueueFlag(int, int, int32_t, int32_t, int32_t) override {}
    void QueueTestLap() override {}
    void QueueSettings(int target, int mode, int code, int value, int b, int a) override {
        settings.push_back({target, mode, code, value, b, a});
    }
    std::vector<std::array<int, 6>> settings;
};

TEST_F(Commands, TeamDriverChangeAndDisplayCommands) {
    FakeChanger changer;
    core->SetTeamDriverChanger(&changer);
    Command(rcTeamDriverChange,
            QStringList{QStringLiteral("<idBatt= \"{R}\",T1a,P2b,\"NRossi Mario\">")});
    ASSERT_EQ(changer.calls.size(), 1u);
    // The ids arrive already converted from hexadecimal, and the 1 shows that a remote change is
    // made quietly.
    EXPECT_EQ(changer.calls[0], (std::array<int, 3>{26, 43, 1}));
    EXPECT_EQ(changer.names, QStringList{QStringLiteral("Rossi Mario")});

    // Without a display radio the command is dropped; with one it is queued once.
    const QStringList body{QStringLiteral("<8=3,1,161,2,0,0>")};
    Command(rcDisplayCommand, body);
    auto radio = std::make_unique<FakeRadio>();
    // Ownership passes to the devices through the factory, so the test keeps a plain pointer to
    // look inside. The factory can hand the radio over only once, as it moves the local pointer
    // away.
    FakeRadio* r = radio.get();
    core->devices().SetRadioFactory([&radio](const TSetup&) { return std::move(radio); });
    // Opening the console is what calls the factory, so the factory has to be set before this.
    core->FormShow();
    Command(rcDisplayCommand, body);
    // A size of 1 also shows that the command sent before there was a radio was not stored and
    // queued later.
    ASSERT_EQ(r->settings.size(), 1u);
    EXPECT_EQ(r->settings[0], (std::array<int, 6>{3, 1, 161, 2, 0, 0}));
    core->FormClose();
}

TEST_F(Commands, RemoteStartAndEndRunTheActionsAsAClickWould) {
    Load(Grid(), 1);
    // Sets the decoder's clock, from which the green flag row takes its time below.
    decoder->now = 5 * kSec;
    Command(rcStartRace);
    // Lets queued messages run before the race state is checked.
    Pump();
    EXPECT_TRUE(g().inCorso);
    EXPECT_EQ(Rows(QStringLiteral("tipo = 21")).at(0).usRx, 5 * kSec);
    Command(rcEndRace);
    // The same Stop started by the operator asks first, as GreenFlagAndStop shows; a remote end
    // must not wait for someone at the console.
    EXPECT_TRUE(prompts.asked.empty()); // no question
    EXPECT_TRUE(g().fineGara);
    // The remote start goes by the state of this action, so the second start below leaves the
    // stopped race alone.
    EXPECT_FALSE(core->window().isEnabled(ConsoleAction::bVerde));
    // Disabled: nothing happens.
    Command(rcStartRace);
    EXPECT_FALSE(g().inCorso);
}

TEST_F(Commands, SecondLoopCopiesAndDeferredUpdates) {
    Command(rcSendDbToLoop2);
    EXPECT_TRUE(replay->dataB().loop2Connected);
    // With no race running the copy is there as soon as the command returns.
    const auto copies = base.session->listBackups(QStringLiteral("toL2"));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].name, QStringLiteral("CopiaL2"));
    // Removed so that the lists read further down can show only copies made after this point.
    base.session->deleteBackup(QStringLiteral("toL2"), QStringLiteral("CopiaL2"));

    // Updates arriving while the race runs wait for the Stop.
    Load(Grid(), 1);
    Green(2 * kSec);
    Command(rcLoop2Updates);
    // The request is remembered in this flag, and no copy exists while the race is running.
    EXPECT_TRUE(replay->dataB().loop2UpdatePending);
    EXPECT_TRUE(base.session->listBackups(QStringLiteral("toL2")).isEmpty());
    tick += 10000; // past the shortest time between two copies
    core->control().ACT_stopExecute(false);
    // Stop clears the flag at once, but the copy itself is looked for only after the queued
    // messages have run.
    EXPECT_FALSE(replay->dataB().loop2UpdatePending);
    Pump();
    EXPECT_EQ(base.session->listBackups(QStringLiteral("toL2")).size(), 1);
}

// A station that logs in or sends updates again and again (each asks for a copy) does not keep
// the console copying its database: the requests after a copy share the next one, made once the
// gap is over.
TEST_F(Commands, SecondLoopRequestsInARowShareTheNextCopy) {
    const auto copies = [this] { return base.session->listBackups(QStringLiteral("toL2")).size(); };
    // Takes the copy away, so that the next count of 1 can come only from a new one.
    const auto taken = [this] {
        base.session->deleteBackup(QStringLiteral("toL2"), QStringLiteral("CopiaL2"));
    };
    // Both requests that lead to a copy go through the same steps. The clock first moves beyond
    // the gap left by the round before, so each round's first request is served immediately.
    for (const int request : {int(rcSendDbToLoop2), int(rcLoop2Updates)}) {
        tick += 10000;
        Command(request);
        ASSERT_EQ(copies(), 1) << request;
        taken();
        // Twenty requests within the gap. In the second round they alternate between the two
        // codes, to show that the codes share one gap.
        for (int i = 0; i < 20; ++i)
            Command(i % 2 ? rcSendDbToLoop2 : request);
        Pump();
        // The test's clock has not moved since the first copy, so every one of these requests has
        // to wait.
        EXPECT_EQ(copies(), 0) << request;
        tick += 10000;
        // No further command is sent: the waiting copy has to come by itself once the clock is
        // past the gap, which is why the test waits here.
        ASSERT_TRUE(kvl::test::WaitUntil([&] { return copies() == 1; }, 30000)) << request;
        taken();
    }
}

TEST_F(Commands, DecoderLinesFromTheSettings) {
    // The settings are written first, because StartDecoders reads them when it builds the decoder
    // lines.
    kvl::Registry reg(QStringLiteral("Time"));
    reg.writeInteger(QStringLiteral("tipoTransp"), 4);
    reg.writeString(QStringLiteral("ant_1"), QStringLiteral("3.2"));
    reg.writeString(QStringLiteral("ant_10"), QStringLiteral("4"));   // speed trap 1
    reg.writeString(QStringLiteral("ant_11"), QStringLiteral("5 6")); // speed trap 2, two loops
    reg.writeString(QStringLiteral("ant_12"), QStringLiteral("3"));   // a timing line's decoder
    // An empty port means no decoder, so number 1 is missing from the expected lines. A port of 0
    // still makes one.
    reg.writeString(QStringLiteral("porta_1"), QString());
    reg.writeString(QStringLiteral("porta_2"), QStringLiteral("0"));
    reg.writeString(QStringLiteral("porta_3"), QStringLiteral("7"));
    reg.writeString(QStringLiteral("porta_4"), QStringLiteral("192.168.1.40"));
    reg.writeString(QStringLiteral("porta_5"), QStringLiteral("9"));
    reg.writeString(QStringLiteral("nome_3"), QStringLiteral("Main"));
    reg.writeBool(QStringLiteral("slave_4"), true);
    // Removes what earlier decoder starts left in the records, so only the start below is
    // compared.
    lines.clear();
    prompts.shown.clear();
    core->devices().SetDecoderFactory([this](const DecoderLine& line, kvl::MessagePort*) {
        lines.push_back(line);
        // One decoder fails to open, to see how StartDecoders deals with an error from the
        // factory.
        if (line.number == 5)
            throw kvl::Error(QStringLiteral("Invalid port number (0)!"));
        return std::make_unique<FakeDecoder>();
    });
    core->devices().StartDecoders();
    struct Expected {
        int number, port;
        QString host;
        bool filterOff, slave;
    };
    // Text that is not a number becomes the host and leaves the port at 0. Only decoder 4 has
    // filterOff, as the speed trap with a single loop; decoder 5 belongs to the trap with two
    // loops and does not get it.
    const Expected expected[] = {{2, 0, QString(), false, false},
                                 {3, 7, QString(), false, false},
                                 {4, 0, QStringLiteral("192.168.1.40"), true, true},
                                 {5, 9, QString(), false, false}};
    // Stops the test on a wrong count, since the loop below would otherwise read beyond the
    // expected table.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, expected[i].number);
        EXPECT_EQ(lines[i].port, expected[i].port);
        EXPECT_EQ(lines[i].host, expected[i].host);
        EXPECT_EQ(lines[i].filterOff, expected[i].filterOff) << lines[i].number;
        EXPECT_EQ(lines[i].slave, expected[i].slave);
        EXPECT_EQ(lines[i].family, 4);
    }
    EXPECT_EQ(lines[1].loopName, QStringLiteral("Main"));
    // Indexes start at 0, so 2 is decoder number 3, the one that the first antenna setting names
    // before its dot.
    EXPECT_EQ(core->devices().startFinishIndex(), 2);
    EXPECT_NE(core->devices().decoder(2), nullptr);
    EXPECT_NE(core->devices().decoder(3), nullptr);
    // The failed decoder 5 leaves its place empty, and its error becomes a message naming the port
    // instead of leaving StartDecoders.
    EXPECT_EQ(core->devices().decoder(4), nullptr);
    EXPECT_EQ(prompts.Texts(),
              QStringList{QStringLiteral("Decoder port 5\nInvalid port number (0)!")});
}

TEST_F(Commands, GreenFlagAndStop) {
    Load(Grid(), 2);
    EXPECT_TRUE(core->window().isEnabled(ConsoleAction::bVerde));
    // Stop is available before the green flag too, since it is also the way to unarm a race.
    EXPECT_TRUE(core->window().isEnabled(ConsoleAction::stop));
    // A decoder that is not ready refuses the green flag.
    decoder->SetReady(false);
    Green(2 * kSec);
    // The refusal leaves the race armed, so the same green flag works once the decoder is ready.
    EXPECT_FALSE(g().inCorso);
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Decoder communication error!")});
    decoder->SetReady(true);
    Green(2 * kSec);
    EXPECT_TRUE(g().inCorso);
    EXPECT_EQ(core->window().panelLine(), PanelLine::Running);
    EXPECT_FALSE(core->window().isEnabled(ConsoleAction::bVerde));
    EXPECT_TRUE(core->window().isEnabled(ConsoleAction::bFine));
    // The tag of the setup action is 1 while the race runs and returns to 0 with the Stop.
    EXPECT_EQ(core->window().actionTag(ConsoleAction::setup), 1);
    Pass(101, 62 * kSec);

    // The operator says no: nothing changes.
    prompts.answers = {false};
    core->Execute(ConsoleAction::stop);
    EXPECT_TRUE(g().inCorso);
    prompts.answers = {true};
    core->Execute(ConsoleAction::stop);
    EXPECT_FALSE(g().inCorso);
    EXPECT_TRUE(g().fineGara);
    // Stopped without a finish flag, the race has no current flag left; the last part of this test
    // is the other case.
    EXPECT_EQ(g().currentFlag, -1);
    EXPECT_EQ(core->window().panelLine(), PanelLine::Idle);
    EXPECT_EQ(core->window().actionTag(ConsoleAction::setup), 0);
    // One saved row for each of the two entries, and no heat remains marked as in use.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM batt WHERE inUso <> 0")), 0);

    // An armed race that never started is only unarmed.
    Select(heat);
    core->race().LoadSelectedRace(false);
    EXPECT_TRUE(g().inAttesa);
    Exec(QStringLiteral("DELETE FROM gara")); // the load's own save
    core->control().ACT_stopExecute(false);
    EXPECT_FALSE(g().inAttesa);
    // Nothing was driven, so unarming saves no standings, unlike the Stop of a race that ran.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM gara")), 0);

    // After the finish flag, Stop keeps it current.
    Select(heat);
    core->race().LoadSelectedRace(false);
    Green(200 * kSec);
    m().AddFlagRow(lkFinishFlag, 210 * kSec);
    core->control().ACT_stopExecute(false);
    // The finish flag row makes the difference here: the earlier Stop without one set the current
    // flag to -1.
    EXPECT_EQ(g().currentFlag, lkFinishFlag);
}

} // namespace

namespace {

TEST_F(Commands, ReceiversThatAnswerNoTimeAreArmedAndFlaggedOnTheirClock) {
    // A serial receiver's start answers 0 by design: the race is armed all the same, and the
    // green flag takes the receiver's clock as its last clock record and the PC's clock since.
    core->devices().SetDecoderFactory([this](const DecoderLine& line, kvl::MessagePort*) {
        // The 0 is this decoder's answer to being started, which for this family must not be taken
        // as a failure.
        auto d = std::make_unique<FakeDecoder>(0);
        d->SetFamily(kvl::decoders::dtAmb20);
        // The fixture's pointer has to follow the new decoder 1, because the restart below
        // replaces the one it pointed to.
        if (line.number == 1)
            decoder = d.get();
        return d;
    });
    core->devices().StartDecoders();
    Load(Grid(), 1);
    EXPECT_TRUE(g().inAttesa);
    // Arming must not show an error message because of the missing time.
    EXPECT_TRUE(prompts.shown.empty());
    TDatiDecoder clock;
    clock.nDeco = 1;
    // Only the hour is set, so the record reads ten o'clock exactly.
    clock.hour = 10;
    core->Dispatch({kvl::decoders::WM_DECODER_DATA, kvl::decoders::dkClock, qintptr(&clock), {}});
    // The PC clock counts in milliseconds and moves on 2.5 s after the clock record.
    tick += 2500;
    core->control().ACT_bVerdeExecute();
    EXPECT_TRUE(g().inCorso);
    // Ten hours are 36000 s; with the 2.5 s since the record the flag falls at 36002.5 s, written
    // here as 36002 s plus 500000 microseconds.
    EXPECT_EQ(Rows(QStringLiteral("tipo = 21")).at(0).usRx, (10 * 3600 + 2) * kSec + 500000);
}

} // namespace
