// The second-loop station's console against a main station's database served by an engine
// server: the restore of the copies, the race's update files on their way to the main station,
// and the mends that keep every lap of the loop.

#include "ConsoleFixture.h"

#include "Time/console/SecondLoopConsole.h"
#include "Time/console/SecondLoopScripts.h"
#include "Time/console/SecondLoopStores.h"
#include "Time/console/control/RaceControl.h"
#include "Time/engine/TDataB.h"
#include "Time/link/Loop2Client.h"
#include "Time/link/RaceCommand.h"
#include "Time/link/TDataNet.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/UpdateFiles.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteStore.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/WaitUntil.h"
#include "Common/util/Paths.h"

#include <QDir>

namespace kvltime::test {
namespace {

// The two names by which the tests find a race. The main station's heat is prepared as "Finale A",
// and the console under test arms its own copy with " [L2]" added. Most queries select by this
// description rather than by idBatt, so the same SQL serves both databases.
const QString kMainRace = QStringLiteral("Finale A");
const QString kLoopRace = QStringLiteral("Finale A [L2]");

// The main timing station: its own database in its own configuration folder, served on a free
// port, and the replay that prepares its races.
struct MainStation {
    // A folder of its own below the data directory keeps this session's configuration apart from
    // the fixture's, which stands for the loop. The schema scripts are installed before the
    // database is created, and Serve comes last because the server's options take the finished
    // session.
    MainStation() {
        kvl::LocalSession::Options o;
        o.configFolder = QDir(kvl::Paths::dataDir()).filePath(QStringLiteral("main"));
        QDir().mkpath(o.configFolder);
        session = std::make_shared<kvl::LocalSession>(o);
        kvl::InstallSchemaScripts(kvl::Paths::dataDir());
        kvl::CreateDatabase(*session, kvl::Paths::dataDir());
        db = session->database(QStringLiteral("main"));
        replay = std::make_unique<RaceReplay>(db);
        Serve();
    }
    // Released in the reverse order of use. The server goes first, so no client is served from a
    // session being taken apart. The replay and the db handle go before closeDatabase, because Qt
    // wants no QSqlDatabase copy left alive when its connection is removed.
    ~MainStation() {
        server.reset();
        replay.reset();
        db = QSqlDatabase();
        session->closeDatabase(QStringLiteral("main"));
    }
    // May be called again within one test. The first call passes port 0, the system picks a free
    // port, and the number is stored back; a later call therefore listens on the same port, the
    // one SecondLoopStores was given in SetUp. The login is copied at each call, so a password
    // changed beforehand applies to the new server alone.
    void Serve() {
        kvl::EngineServerOptions so;
        so.port = port;
        so.address = QHostAddress::LocalHost;
        so.session = session;
        so.login = login;
        server = std::make_unique<kvl::EngineServer>(so);
        server->start();
        port = server->serverPort();
    }
    int Count(const QString& sql) const { return kvl::Value(db, sql).toInt(); }

    std::shared_ptr<kvl::LocalSession> session;
    QSqlDatabase db;
    std::unique_ptr<RaceReplay> replay;
    std::unique_ptr<kvl::EngineServer> server;
    quint16 port = 0;
    // The idBatt of "Finale A" in the main database, filled in by the fixture and sent as text in
    // the load command.
    QString race;
    kvl::EngineLogin login = kvl::EngineLogin::fromSettings();
};

// Both stations live in this process: the fixture's session and db belong to the loop, and `main`
// has its own. Here the loop gets no link object, so commands go straight into the console through
// Command. The files and copies still travel through the engine server, which lets a test stop it
// or change its login.
class SecondLoopTest : public ConsoleFixture {
protected:
    // The order matters. The program key is set before the fixture builds anything, the main
    // station must be serving before its port can go to the stores, and the role is attached once
    // both core and loop2 exist. FormShow is left to each test, so that the state before the first
    // copy can be checked.
    void SetUp() override {
        TDataB::SetProgramKey(QStringLiteral("Loop2"));
        kvl::RegisterRemoteEngine();
        ConsoleFixture::SetUp();
        main = std::make_unique<MainStation>();
        QList<int> ids;
        // Gives two competitors, number 1 with transponder 101 and number 2 with 102. RunRace
        // relies on this when it sends passings for 101 + k.
        for (int i = 0; i < 2; ++i)
            ids << main->replay->AddCompetitor(QStringLiteral("Driver"), QString::number(i + 1),
                                               QString::number(i + 1), {101 + i});
        HeatParams spec = Grid();
        spec.descriz = kMainRace;
        main->race = main->replay->PrepareHeat(spec, ids);
        // The loop's console on its own database.
        core =
            std::make_unique<ConsoleCore>(rec(), replay->dataB(), m(), nullptr, ConsoleRole::Loop2);
        core->SetPrompts(&prompts);
        core->SetViews(&views);
        core->SetSession(base.session.get());
        core->devices().SetDecoderFactory([this](const DecoderLine& line, kvl::MessagePort*) {
            auto d = std::make_unique<FakeDecoder>();
            if (line.number == 1)
                decoder = d.get();
            ++decoderStarts;
            return d;
        });
        // Written under "Loop2", the program key set at the start of SetUp, and not under the
        // "Time" key used by the main timing program.
        kvl::Registry(QStringLiteral("Loop2"))
            .writeString(QStringLiteral("porta_1"), QStringLiteral("1"));
        stores = std::make_unique<SecondLoopStores>(QString(), main->port);
        loop2 = std::make_unique<SecondLoopConsole>(*core, *stores, nullptr, base.session.get());
        core->SetLoop2Restore(stores.get());
        core->SetSecondLoopRole(loop2.get());
        // Loopback, the address that Serve binds; the port went to the stores separately.
        rec().setup.addrTime = QStringLiteral("127.0.0.1");
    }
    // The core holds plain pointers to the role and to the stores. The role is therefore detached
    // first, and the core is gone before the stores it would restore from. The main station
    // follows once nothing of the loop can still call its server. The program key is static and
    // outlives the fixture, so it is set back for the tests that come after.
    void TearDown() override {
        core->SetSecondLoopRole(nullptr);
        core.reset();
        loop2.reset();
        stores.reset();
        main.reset();
        ConsoleFixture::TearDown();
        TDataB::SetProgramKey(QStringLiteral("Time"));
    }

    // The message parameter carries the address of the caller's list, or 0 when there is no body.
    // This works because the handler is called directly: the list lives until Command returns.
    // Posting the message instead would leave a dangling pointer.
    void Command(int code, const QStringList& body = {}) {
        core->WMRaceCommand(code, body.isEmpty() ? 0 : reinterpret_cast<qintptr>(&body));
        Pump();
    }
    // The main station makes its copy and announces it.
    void Copy() {
        // The backup runs on the main session before the announcement, since the announcement
        // makes the loop fetch it. Files the loop has sent are not loaded here. A test that wants
        // them in the copy calls MainLoads first, and the order of those two calls is what several
        // tests are about.
        BackupForLoop2(*main->session);
        Command(rcDbReceived);
    }
    // The main station loads its race: a copy, then L2_LOAD; the loop arms its " [L2]" copy.
    void LoadOnLoop() {
        Copy();
        // The id is one of the main database, so the loop can find the race only in a copy made
        // after the race was prepared.
        Command(rcLoadRace, {QStringLiteral("<idBatt=\"%1\">").arg(main->race)});
    }
    // The decoder's clock is moved to the time of the passing before it is delivered, so that the
    // console sees a passing that is not ahead of its decoder. The record is a local variable
    // whose address is handed over, which again needs the direct call.
    void Pass(int transp, int64_t us) {
        decoder->now = us;
        TDatiDecoder p;
        p.nDeco = 1;
        p.transp = transp;
        p.usRx = uint64_t(us);
        core->WMDecoderData(kvl::decoders::dkPassing, reinterpret_cast<qintptr>(&p));
    }
    // Warm-up, green, `laps` laps of both karts, FINE_GARA.
    void RunRace(int laps, int64_t fromUs = 10 * kSec) {
        // With the default start at 10 s, warm-up is sent at 10 s and green at 11 s. Lap 1 then
        // falls at 51 s for transponder 101 and 52 s for 102, lap 2 at 91 s and 92 s. The race is
        // left running: the caller sends rcEndRace itself and can act before it. With 0 laps only
        // the two commands are sent.
        decoder->now = fromUs;
        Command(rcWarmup, {QStringLiteral("<twup=5>")});
        decoder->now = fromUs + kSec;
        Command(rcStartRace);
        for (int lap = 1; lap <= laps; ++lap)
            for (int k = 0; k < 2; ++k)
                Pass(101 + k, fromUs + kSec + lap * 40 * kSec + k * kSec);
    }
    // The main station loads the files it received.
    QStringList MainLoads() { return LoadLoop2Updates(*main->session); }
    // The " [L2]" race's rows, the same on both stations when they agree.
    QString Rows(const QSqlDatabase& d, const QString& table) const {
        // Flattens a table's rows for the loop's race into one text, so that two databases can be
        // compared with a single check. Every column counts, ids included. Sorting by column
        // position keeps the order of insertion out of the result. The table name is put into the
        // SQL text because a bound value cannot name a table. A race without rows gives an empty
        // text, so the callers count laps as well.
        QStringList out;
        QSqlQuery q = kvl::Exec(
            d,
            QStringLiteral("SELECT t.* FROM %1 t JOIN batt b ON b.idBatt = t.idBatt WHERE "
                           "b.descriz = :d ORDER BY 2, 3, 4")
                .arg(table),
            {{QStringLiteral("d"), kLoopRace}});
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }
    // Counts rows of tipo 0 and 1 only. The marks for warm-up (20) and start (21) are stored in
    // the same table and would otherwise be added: ten laps of two karts give 20 here.
    int LoopLaps() {
        return Count(QStringLiteral("SELECT count(*) FROM giri g JOIN batt b ON b.idBatt = "
                                    "g.idBatt WHERE b.descriz = '%1' AND g.tipo IN (0, 1)")
                         .arg(kLoopRace));
    }
    int MainLaps() {
        return main->Count(QStringLiteral("SELECT count(*) FROM giri g JOIN batt b ON b.idBatt "
                                          "= g.idBatt WHERE b.descriz = '%1' AND g.tipo IN (0, 1)")
                               .arg(kLoopRace));
    }
    // Lists the update files in one store of the given station. On the loop's session, a file in
    // kFromL2 is still to be sent and one in kSentL2 has been sent but not confirmed by a copy. On
    // the main session, "fromL2" holds what has arrived.
    QStringList StoreFiles(kvl::Session& s, const QString& store) {
        QStringList out;
        for (const auto& f : s.stores().open(store)->files(QStringLiteral("*.kvlupd")))
            out << f.name;
        return out;
    }

    std::unique_ptr<MainStation> main;
    std::unique_ptr<SecondLoopStores> stores;
    std::unique_ptr<SecondLoopConsole> loop2;
    int decoderStarts = 0;
};

// Until the first copy has been restored the console only waits: no decoder is made and the race
// timer stands still. The restore releases both, once.
TEST_F(SecondLoopTest, FirstCopyRestoresTheMainDatabaseAndStartsTheDevicesOnce) {
    core->FormShow();
    EXPECT_TRUE(loop2->waiting());
    EXPECT_EQ(decoderStarts, 0) << "no device before the first copy";
    EXPECT_FALSE(core->TIM_gara.isActive());
    Copy();
    EXPECT_FALSE(loop2->waiting());
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM batt WHERE descriz = 'Finale A'")), 1);
    EXPECT_EQ(kvl::PublishedTables(db),
              (QStringList{QStringLiteral("batt"), QStringLiteral("gara"), QStringLiteral("giri"),
                           QStringLiteral("linkBatt")}));
    // The number of decoders depends on the configured lines, so it is remembered rather than
    // fixed, and the second copy is measured against it.
    const int started = decoderStarts;
    EXPECT_GT(started, 0);
    EXPECT_TRUE(core->TIM_gara.isActive());
    Copy();
    EXPECT_EQ(decoderStarts, started) << "a second DB_PRONTO restarts no device";
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().join(QLatin1Char('\n')).toStdString();
}

// Follows one update file through its whole life: made and sent at the end of the race, loaded by
// the main station, and dropped from the loop's sent store when a copy comes back that contains
// it. Loading a second time must find nothing to do, or laps would be doubled.
TEST_F(SecondLoopTest, ARaceReachesTheMainDatabaseExactlyOnce) {
    core->FormShow();
    LoadOnLoop();
    ASSERT_EQ(g().descriz, kLoopRace);
    ASSERT_TRUE(g().inAttesa);
    RunRace(10);
    Command(rcEndRace);
    EXPECT_FALSE(g().inCorso);
    const int laps = LoopLaps();
    EXPECT_EQ(laps, 20);
    // One file at each end. The main station has received it, and the loop keeps its own in the
    // sent store because delivery alone does not prove that it was loaded. The outgoing store is
    // already empty.
    EXPECT_EQ(StoreFiles(*main->session, QStringLiteral("fromL2")).size(), 1);
    EXPECT_EQ(StoreFiles(*base.session, SecondLoopStores::kSentL2).size(), 1);
    EXPECT_TRUE(StoreFiles(*base.session, SecondLoopStores::kFromL2).isEmpty());

    EXPECT_EQ(MainLoads().size(), 1);
    EXPECT_EQ(MainLaps(), laps);
    Copy();
    EXPECT_TRUE(StoreFiles(*base.session, SecondLoopStores::kSentL2).isEmpty())
        << "confirmed by the copy";
    // Compared only after the second copy, when the loop's database has been replaced by the main
    // station's. Since ids are part of the rows, this also shows that both stations now use the
    // same ones.
    for (const QString& table :
         {QStringLiteral("giri"), QStringLiteral("gara"), QStringLiteral("linkBatt")})
        EXPECT_EQ(Rows(db, table), Rows(main->db, table)) << table.toStdString();
    EXPECT_EQ(main->Count(
                  QStringLiteral("SELECT count(*) FROM batt WHERE descriz = '%1'").arg(kLoopRace)),
              1);
    // The same file again changes nothing on the main station.
    EXPECT_TRUE(MainLoads().isEmpty());
    EXPECT_EQ(MainLaps(), laps);
}

// A restore replaces the loop's whole database, and this copy was made before the main station
// knew the race. Only the file in the sent store can bring the laps back, so it must be applied on
// top of the copy and stay there until a later copy includes it.
TEST_F(SecondLoopTest, ACopyThatLacksASentFileKeepsTheLoopsRace) {
    core->FormShow();
    LoadOnLoop();
    RunRace(5);
    Command(rcEndRace);
    const int laps = LoopLaps();
    // The main station copies before it loaded the file (its own race ran).
    Copy();
    EXPECT_EQ(LoopLaps(), laps) << "the sent file applied again to the copy";
    EXPECT_EQ(StoreFiles(*base.session, SecondLoopStores::kSentL2).size(), 1) << "unconfirmed";
    EXPECT_EQ(MainLoads().size(), 1);
    Copy();
    EXPECT_TRUE(StoreFiles(*base.session, SecondLoopStores::kSentL2).isEmpty());
    EXPECT_EQ(MainLaps(), laps);
    EXPECT_EQ(LoopLaps(), laps);
}

// Restoring in the middle of a race would replace the database being written to. The copy is put
// off until the stop, and by then the race's updates have to be saved, or the restore would remove
// them.
TEST_F(SecondLoopTest, ACopyDuringTheLoopsRaceWaitsForItsStop) {
    core->FormShow();
    LoadOnLoop();
    RunRace(3);
    ASSERT_TRUE(g().inCorso);
    Copy();
    EXPECT_TRUE(loop2->copyDeferred());
    EXPECT_TRUE(g().inCorso) << "the race goes on";
    RunRace(0, 200 * kSec); // further laps? none: only the stop matters here
    // These two passings arrive after the copy was announced. The waiting copy cannot contain
    // them, so they show whether laps recorded during the wait survive the restore.
    for (int k = 0; k < 2; ++k)
        Pass(101 + k, 300 * kSec + k * kSec);
    const int laps = LoopLaps();
    Command(rcEndRace); // the stop, its updates, then the copy that waited
    EXPECT_FALSE(loop2->copyDeferred());
    EXPECT_EQ(LoopLaps(), laps) << "every lap kept through the restore";
    EXPECT_EQ(MainLoads().size(), 1);
    EXPECT_EQ(MainLaps(), laps);
}

TEST_F(SecondLoopTest, ALateCorrectionReachesTheMainWithTheNextExchange) {
    core->FormShow();
    LoadOnLoop();
    RunRace(4);
    Command(rcEndRace);
    MainLoads();
    Copy();
    // A correction on the loop after the race: saved in its database alone for now.
    kvl::Exec(db,
              QStringLiteral("UPDATE giri SET nota = 'checked' WHERE idBatt IN (SELECT idBatt "
                             "FROM batt WHERE descriz = :d)"),
              {{QStringLiteral("d"), kLoopRace}});
    Copy(); // the next exchange: saved and sent before the restore replaced it
    // Checked to be above zero first; otherwise the comparison of the two stations below would
    // also hold with the note lost on both.
    EXPECT_GT(Count(QStringLiteral("SELECT count(*) FROM giri WHERE nota = 'checked'")), 0)
        << "kept on the loop";
    EXPECT_EQ(MainLoads().size(), 1);
    EXPECT_EQ(main->Count(QStringLiteral("SELECT count(*) FROM giri WHERE nota = 'checked'")),
              Count(QStringLiteral("SELECT count(*) FROM giri WHERE nota = 'checked'")));
}

// The end of a race may not depend on the network: the race stops, the failure is kept and shown
// in the status line, and the file stays in the outgoing store. Serve then listens on the same
// port again, so the stores reach the new server without being rebuilt.
TEST_F(SecondLoopTest, AFailedCopyIsReportedAndTheFileWaits) {
    core->FormShow();
    LoadOnLoop();
    RunRace(3);
    main->server->stop(); // the main station cannot be reached
    Command(rcEndRace);
    EXPECT_FALSE(g().inCorso);
    EXPECT_FALSE(loop2->lastFailure().isEmpty());
    EXPECT_EQ(core->window().statusText(spMessage), loop2->lastFailure());
    EXPECT_EQ(StoreFiles(*base.session, SecondLoopStores::kFromL2).size(), 1) << "the file waits";
    const int laps = LoopLaps();
    main->Serve();
    Copy(); // sent before the restore, applied again after it
    EXPECT_TRUE(StoreFiles(*base.session, SecondLoopStores::kFromL2).isEmpty());
    EXPECT_EQ(LoopLaps(), laps);
    EXPECT_EQ(MainLoads().size(), 1);
    EXPECT_EQ(MainLaps(), laps);
}

TEST_F(SecondLoopTest, AWrongEnginePasswordShowsTheFailureAndStartsNoDevice) {
    core->FormShow();
    // The old server is destroyed first because the new one listens on the same port. The backup
    // itself does not go through the server, so Copy still succeeds on the main side and the
    // failure appears only when the loop logs in.
    main->server.reset();
    main->login.password = QStringLiteral("another one");
    main->Serve(); // the loop logs in with the installation's account, which this one refuses
    Copy();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.startsWith(qtTrId("time.IDS55")));
    // The text must exceed the bare message by at least two characters, so a separator alone would
    // not pass as a reason.
    EXPECT_GT(prompts.shown.back().text.size(), qtTrId("time.IDS55").size() + 1) << "the reason";
    EXPECT_EQ(decoderStarts, 0);
    EXPECT_FALSE(loop2->firstCopyDone());
}

// The mark has to stand at the very end and occur once. "Finale A [L2] bis" has it in the middle,
// and "A [L2] B [L2]" ends with it but has it twice, so both are refused with a prompt.
TEST_F(SecondLoopTest, TheRaceTreeLoadsOnlyLoop2Races) {
    core->FormShow();
    Copy();
    struct Case {
        QString description;
        bool loads;
    };
    const Case cases[] = {{QStringLiteral("Finale A [L2]"), true},
                          {QStringLiteral("Finale A"), false},
                          {QStringLiteral("Finale A [L2] bis"), false},
                          {QStringLiteral("A [L2] B [L2]"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        HeatParams spec = Grid();
        spec.descriz = c.description;
        // Prepared in the loop's own database, and after the copy, because a restore would replace
        // the database and these races with it.
        const QString id = replay->PrepareHeat(spec, {});
        prompts.shown.clear();
        Select(id);
        core->race().LoadSelectedRace(false);
        // After the first case a race is already loaded, so a refusal is recognised by the current
        // id not being the selected one, together with the prompt. The prompts are cleared in each
        // round to keep an earlier refusal from counting.
        EXPECT_EQ(g().idBatt == id, c.loads);
        EXPECT_EQ(prompts.Texts().contains(qtTrId("time.IDS46A")), !c.loads);
    }
}

TEST_F(SecondLoopTest, RemoteCommandsOfTheLoop) {
    core->FormShow();
    LoadOnLoop();
    // twup "x" gives 1 s, 0 none.
    Command(rcWarmup, {QStringLiteral("<twup=0>")});
    // The warm-up leaves a row of tipo 20. A time of zero must leave none, while a text that is
    // not a number still gives a warm-up, of 1000 ms.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM giri WHERE tipo = 20")), 0);
    Command(rcWarmup, {QStringLiteral("<twup=x>")});
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM giri WHERE tipo = 20")), 1);
    EXPECT_EQ(kvl::DaysToMs(g().tWup), 1000);
    // L2_MANUL 0 is the keyboard transponder 3, a negative one nothing.
    decoder->now = 20 * kSec;
    Command(rcStartRace);
    const int before = Count(QStringLiteral("SELECT count(*) FROM giri WHERE transp = 3"));
    Command(rcManualPassing, {QStringLiteral("<transp=-1>")});
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM giri WHERE transp = 3")), before);
    // The clock is moved on from the start at 20 s, so the manual passing falls 40 s into the
    // race.
    decoder->now = 60 * kSec;
    Command(rcManualPassing, {QStringLiteral("<transp=0>")});
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM giri WHERE transp = 3")), before + 1);
    // A green flag after the finish flag is silent.
    core->control().ACT_bFineExecute();
    prompts.shown.clear();
    Command(rcStartRace);
    EXPECT_TRUE(prompts.shown.empty());
}

// Transponders without a competitor get negative placeholder ids in the order in which a station
// meets them. The main station has -1 for 201 and -2 for 202, the loop the reverse. A load that
// copied idNome as it stands would swap the two karts' laps, so rows must be matched by
// transponder.
TEST_F(SecondLoopTest, UnknownTranspondersKeepTheirOwnLapsOnTheMain) {
    core->FormShow();
    LoadOnLoop();
    // The main station met 201 first, then 202, after its copy was made.
    kvl::Exec(main->db, QStringLiteral("INSERT INTO linkTransp (idNome, transp) VALUES (-1, 201), "
                                       "(-2, 202)"));
    decoder->now = 10 * kSec;
    Command(rcStartRace);
    // The loop meets them the other way round.
    for (int lap = 1; lap <= 3; ++lap) {
        // In each lap 202 passes one second before 201, at 50 s and 51 s in the first. That gives
        // 202 the loop's first placeholder, -1.
        Pass(202, (10 + lap * 40) * kSec);
        Pass(201, (11 + lap * 40) * kSec);
    }
    // MIN turns the rows of a transponder into one id, and the lowest shows up if they should
    // differ.
    const auto loopId = [this](int transp) {
        return Count(QStringLiteral("SELECT MIN(idNome) FROM giri WHERE transp = %1").arg(transp));
    };
    ASSERT_EQ(loopId(202), -1);
    ASSERT_EQ(loopId(201), -2);
    Command(rcEndRace);
    EXPECT_EQ(MainLoads().size(), 1);
    const auto mainRows = [this](int transp, int idNome) {
        return main->Count(QStringLiteral("SELECT count(*) FROM giri g JOIN batt b ON b.idBatt = "
                                          "g.idBatt WHERE b.descriz = '%1' AND transp = %2 AND "
                                          "idNome = %3")
                               .arg(kLoopRace)
                               .arg(transp)
                               .arg(idNome));
    };
    const int laps201 = Count(QStringLiteral("SELECT count(*) FROM giri WHERE transp = 201"));
    const int laps202 = Count(QStringLiteral("SELECT count(*) FROM giri WHERE transp = 202"));
    EXPECT_GT(laps201, 0);
    EXPECT_EQ(mainRows(201, -1), laps201);
    EXPECT_EQ(mainRows(202, -2), laps202);
    // Their entries and results follow: no entry of the race names the other's placeholder.
    const QString linked = QStringLiteral("SELECT count(*) FROM linkBatt l JOIN batt b ON b.idBatt "
                                          "= l.idBatt WHERE b.descriz = '%1' "
                                          "AND l.idNome = %2")
                               .arg(kLoopRace);
    // The race's description already filled %1, so each call fills only %2 with an id.
    EXPECT_EQ(main->Count(linked.arg(-1)), 1);
    EXPECT_EQ(main->Count(linked.arg(-2)), 1);
    EXPECT_EQ(main->Count(QStringLiteral("SELECT count(*) FROM linkTransp WHERE idNome < 0")), 2)
        << "no placeholder made where this station had one";
    // The next copy brings the main station's numbers to the loop.
    Copy();
    // The ids have changed places on the loop, because the restored database carries the main
    // station's assignment.
    EXPECT_EQ(loopId(201), -1);
    EXPECT_EQ(loopId(202), -2);
}

// The end command must do no harm in the two states without a running race: nothing loaded, and a
// race armed but not started. Neither may send a file, and afterwards no race may remain marked as
// in use.
TEST_F(SecondLoopTest, EndOfRaceWithoutARunningRace) {
    core->FormShow();
    Copy();
    Command(rcEndRace); // nothing loaded: only the log line
    EXPECT_TRUE(StoreFiles(*main->session, QStringLiteral("fromL2")).isEmpty());
    Command(rcLoadRace, {QStringLiteral("<idBatt=\"%1\">").arg(main->race)});
    ASSERT_TRUE(g().inAttesa);
    Command(rcEndRace); // armed, never started: the mark cleared, nothing sent
    EXPECT_FALSE(g().inAttesa);
    EXPECT_TRUE(StoreFiles(*main->session, QStringLiteral("fromL2")).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM batt WHERE inUso <> FALSE")), 0);
}

// Both stations over loopback: the main station's console with its link server and engine
// server, the loop's console following it over the loop-2 link.
class TwoStations : public SecondLoopTest {
protected:
    // The base has already attached a SecondLoopConsole without a link. It is replaced here by one
    // that has the link, and the role is set again because the core still points to the old one.
    // The ports are free ones: the client is given net->serverPort() only after the server has
    // been made active.
    void SetUp() override {
        SecondLoopTest::SetUp();
        kvl::Registry(QStringLiteral("Loop2"))
            .writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
        mainRecords = std::make_unique<RaceReplay>(main->db);
        kvl::LinkServerConfig config = kvl::LinkServerConfig::timing();
        config.address = QHostAddress::LocalHost;
        config.port = 0;
        net = std::make_unique<TDataNet>(mainRecords->records(), main->db, config);
        mainCore = std::make_unique<ConsoleCore>(mainRecords->records(), mainRecords->dataB(),
                                                 mainRecords->engine(), net.get());
        mainCore->SetPrompts(&mainPrompts);
        mainCore->SetViews(&mainViews);
        mainCore->SetSession(main->session.get());
        mainCore->devices().SetDecoderFactory([this](const DecoderLine& line, kvl::MessagePort*) {
            auto d = std::make_unique<FakeDecoder>();
            if (line.number == 1)
                mainDecoder = d.get();
            return d;
        });
        mainCore->devices().StartDecoders();
        // The receiver is set before the server becomes active, so the first client's messages
        // already have somewhere to go.
        net->SetNotifyWindow(mainCore->port());
        net->SetServerActive(true);
        link = std::make_unique<Loop2Client>(net->serverPort());
        loop2 = std::make_unique<SecondLoopConsole>(*core, *stores, link.get(), base.session.get());
        core->SetSecondLoopRole(loop2.get());
    }
    // The link stops at both ends before any console goes, and the notify window is cleared
    // because it points to a port of mainCore. mainCore is destroyed before the net it was given,
    // and the net before the records it was built on. The base then clears the role once more,
    // which changes nothing.
    void TearDown() override {
        link->StopLoop2Link();
        net->SetServerActive(false);
        net->SetNotifyWindow(nullptr);
        core->SetSecondLoopRole(nullptr);
        loop2.reset();
        link.reset();
        mainCore.reset();
        net.reset();
        mainRecords.reset();
        SecondLoopTest::TearDown();
    }
    bool Until(const std::function<bool()>& done) { return kvl::test::WaitUntil(done, 60000); }
    // The main station's counterpart of Pass, with a decoder and a clock of its own, so the two
    // stations can be at different times in the same race.
    void MainPass(int transp, int64_t us) {
        mainDecoder->now = us;
        TDatiDecoder p;
        p.nDeco = 1;
        p.transp = transp;
        p.usRx = uint64_t(us);
        mainCore->WMDecoderData(kvl::decoders::dkPassing, reinterpret_cast<qintptr>(&p));
    }
    // Counts the rows of one tipo in the loop's race, used to wait for the warm-up mark (20).
    int LoopKind(int kind) {
        return Count(QStringLiteral("SELECT count(*) FROM giri g JOIN batt b ON b.idBatt = "
                                    "g.idBatt WHERE b.descriz = '%1' AND g.tipo = %2")
                         .arg(kLoopRace)
                         .arg(kind));
    }

    std::unique_ptr<RaceReplay> mainRecords;
    std::unique_ptr<TDataNet> net;
    std::unique_ptr<ConsoleCore> mainCore;
    std::unique_ptr<Loop2Client> link;
    FakePrompts mainPrompts;
    CountingViews mainViews;
    FakeDecoder* mainDecoder = nullptr;
};

// Unlike the tests above, nothing is called on the loop by hand except its passings: its commands
// come over the link. Their effects arrive later, so each step waits for the state it needs before
// the next one is sent.
TEST_F(TwoStations, ARaceOfBothLoopsEndsInBothDatabases) {
    core->FormShow(); // the link starts; the main station copies its database at the login
    ASSERT_TRUE(Until([&] { return loop2->firstCopyDone(); }));
    EXPECT_EQ(core->window().statusText(spLink).contains(QLatin1String("TIME")), true);
    EXPECT_TRUE(mainCore->window().statusText(spLink).contains(QLatin1String("L2")));

    // The main station loads its race: the loop arms its " [L2]" copy.
    mainCore->race().LoadRaceTree();
    mainCore->race().SetFocusedRace(mainCore->race().raceTree().IndexOfRace(main->race));
    mainCore->race().LoadSelectedRace(false);
    ASSERT_TRUE(mainRecords->records().gara.inAttesa);
    ASSERT_TRUE(Until([&] { return g().descriz == kLoopRace && g().inAttesa; }));

    // Warm-up and start, each at the loop's own decoder time.
    mainRecords->records().gara.tWup = kvl::MsToDays(5000);
    decoder->now = 7 * kSec;
    mainCore->control().ACT_bWupExecute();
    ASSERT_TRUE(Until([&] { return LoopKind(20) == 1; }));
    // The stations start at different readings, 9 s on the loop and 2 s on the main station. The
    // marks checked below must hold the loop's own 7 s and 9 s, not a time brought over by the
    // command.
    decoder->now = 9 * kSec;
    mainDecoder->now = 2 * kSec;
    mainCore->control().ACT_bVerdeExecute();
    ASSERT_TRUE(Until([&] { return g().inCorso; }));
    EXPECT_EQ(Count(QStringLiteral("SELECT usRx FROM giri WHERE tipo = 20")), 7 * kSec);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM giri WHERE tipo = 21 AND usRx = %1")
                        .arg(9 * kSec)),
              1);

    for (int lap = 1; lap <= 10; ++lap)
        for (int k = 0; k < 2; ++k) {
            // Lap 1 of transponder 101 is at 42 s on the main clock and 49 s on the loop's, 40 s
            // after the start on both.
            MainPass(101 + k, 2 * kSec + lap * 40 * kSec + k * kSec);
            Pass(101 + k, 9 * kSec + lap * 40 * kSec + k * kSec);
        }
    const int laps = LoopLaps();
    EXPECT_EQ(laps, 20);

    // FINE_GARA: the loop's file, L2DB_AGG, the main station's load and its next copy.
    tick += 60000; // the copies' gap has passed
    mainCore->control().ACT_stopExecute(false);
    // Waits for both halves of the exchange: the main station has loaded the laps, and a later
    // copy has confirmed the file. Rows compared before that copy could still differ.
    ASSERT_TRUE(Until([&] {
        return MainLaps() == laps && StoreFiles(*base.session, SecondLoopStores::kSentL2).isEmpty();
    })) << MainLaps();
    for (const QString& table :
         {QStringLiteral("giri"), QStringLiteral("gara"), QStringLiteral("linkBatt")})
        EXPECT_EQ(Rows(db, table), Rows(main->db, table)) << table.toStdString();
}

} // namespace
} // namespace kvltime::test
