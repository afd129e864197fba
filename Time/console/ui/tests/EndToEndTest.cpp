// The timing program end to end, its objects built as main() builds them (offscreen, the link on a
// free port): a simulated decoder (AMB 20 on a pseudo-terminal, P3 over TCP) times a race that
// the console loads, starts and stops, while a client of the timing link watches.

#include "Time/console/tests/ConsoleFixture.h"
#include "Time/console/ui/TFormMain.h"
#include "Time/console/ui/TimeProgram.h"

#include "Time/link/TDataNet.h"

#include "Common/db/Backup.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/link/LinkClient.h"
#include "Common/link/LinkProtocol.h"
#include "Decoders/DecoderType.h"
#include "Decoders/tests/DecoderTestKit.h"
#include "Decoders/tests/FakeP3.h"
#include "tools/decosim/DecoSim.h"

#include <QTcpSocket>

#include <mutex>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;
using kvl::decoders::testkit::FakeP3Server;
using kvl::decoders::testkit::Pty;
using kvl::decoders::testkit::WaitUntil;

namespace {

// Drives the whole timing program from decoder bytes to saved results and checks the outcome in
// the database, the backups and the messages seen by a link client. Start builds the program and
// logs the client in, LoadRace fills the tables and loads the race, and StopAndCheck ends it and
// compares the result. The client's handler appends message names to a list shared with the test
// body, so access to it goes through the mutex. A test calls Start before LoadRace, and sets
// leader before StopAndCheck.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override { kvl::SetLanguage(kvl::LangEnglish); }
    void TearDown() override {
        // Stopped and released by hand, because client is declared before mutex, received and
        // bodies: left to the destructor, those would go first while the handler could still use
        // them.
        if (client)
            client->stop();
        client.reset();
        program.reset();
    }

    // The program with decoder line 1 on `port` of the family, the Start / Finish line.
    void Start(int family, const QString& port) {
        // The settings are written before the program is built, so that it starts with them. The
        // port text depends on the family: a pseudo-terminal number for AMB 20, a host for P3.
        kvl::Registry reg(QStringLiteral("Time"));
        reg.writeInteger(QStringLiteral("tipoTransp"), family);
        reg.writeString(QStringLiteral("porta_1"), port);
        reg.writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
        TimeProgram::Options o;
        // Port 0 lets the system pick a free port, here and for the link below; the number
        // actually in use is read back with serverPort().
        o.database.engineServerPort = 0;
        o.link.address = QHostAddress::LocalHost;
        o.link.port = 0;
        program = std::make_unique<TimeProgram>(o);
        ASSERT_TRUE(program->started());
        program->core->SetPrompts(&prompts);
        program->form->show();
        ASSERT_TRUE(program->dataNet->serverActive());

        kvl::LinkClientOptions options;
        options.kind = QStringLiteral("SAPP");
        client = std::make_unique<kvl::LinkClient>(options);
        kvl::LinkClient::Handlers h;
        h.message = [this](const kvl::LinkMessage& m) {
            // The handler may run while the test body reads the lists, so it holds the lock for
            // its whole length.
            std::lock_guard lock(mutex);
            // The race data of the one-second timer comes between, at any moment.
            if (m.name == QLatin1String("RACE_DATAJS"))
                return;
            // Inserting under an existing key replaces the value, so an earlier body of the same
            // message is lost; only received keeps the repeats.
            bodies.insert(m.name, m.body);
            QString name = m.name;
            // The new state becomes part of the name, so that the order of states can be checked.
            // It is the text after the first space of the second body line, less its last
            // character: a line ending in "= 3>" gives "STATE_CHANGE 3".
            if (m.name == QLatin1String("STATE_CHANGE"))
                name += QLatin1Char(' ') + m.body.value(1).section(QLatin1Char(' '), 1).chopped(1);
            received << name;
        };
        // Handlers are set before the start, so that the first messages already find them.
        client->setHandlers(h);
        client->start(QStringLiteral("127.0.0.1"), program->dataNet->serverPort());
        // Waiting for the login here means that whatever the test does next is seen by the client
        // from its beginning.
        ASSERT_TRUE(WaitUntil([this] { return client->isLoggedIn(); }));
    }

    // Two competitors in a grid race of 10 laps, loaded from the race tree.
    void LoadRace(int t1, int t2) {
        const QSqlDatabase db = program->dataB->database();
        // One number serves as competitor key, transponder and driver number, so the transponder
        // in a passing can be compared directly with idNome in the results.
        for (int t : {t1, t2}) {
            kvl::Exec(
                db, QStringLiteral("INSERT INTO nomi (idx, cognome, nome) VALUES (:t, 'Kart', :n)"),
                {{QStringLiteral("t"), t}, {QStringLiteral("n"), QString::number(t)}});
            kvl::Exec(
                db,
                QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (:t, :t, 1)"),
                {{QStringLiteral("t"), t}});
            kvl::Exec(
                db,
                QStringLiteral(
                    "INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES ('{E2E}', :t, :t)"),
                {{QStringLiteral("t"), t}});
        }
        // The doubled quotes store the name as Final 'A', which StopAndCheck expects back
        // unchanged as the backup's description.
        kvl::Exec(db, QStringLiteral("INSERT INTO batt (idBatt, descriz, tipoG, opzioni, gDurata) "
                                     "VALUES ('{E2E}', 'Final ''A''', 3, 1, 10)"));
        ConsoleCore& core = *program->core;
        // The race was inserted after the program started, so the tree is read again before the
        // race can be found in it by its id and focused.
        core.race().LoadRaceTree();
        core.race().SetFocusedRace(core.race().raceTree().IndexOfRace(QStringLiteral("{E2E}")));
        core.race().LoadSelectedRace(false);
        ASSERT_TRUE(core.gara().inAttesa);
    }

    // Counts the laps of both competitors together, leaving out lap 0, invalid laps and other row
    // types: 2 competitors with 10 laps each give 20.
    int ValidLaps() {
        return kvl::Value(
                   program->dataB->database(),
                   QStringLiteral("SELECT COUNT(*) FROM giri WHERE tipo = 0 AND giro > 0 AND "
                                  "invalid = 0 AND idBatt = '{E2E}'"))
            .toInt();
    }

    // Stop, then what must have come out of it.
    void StopAndCheck() {
        ConsoleCore& core = *program->core;
        core.control().ACT_stopExecute(false);
        const QSqlDatabase db = program->dataB->database();
        EXPECT_EQ(
            kvl::Value(db, QStringLiteral("SELECT COUNT(*) FROM gara WHERE giri = 10")).toInt(), 2);
        EXPECT_EQ(kvl::Value(db, QStringLiteral("SELECT idNome FROM gara WHERE posiz = 1")).toInt(),
                  leader);
        const auto backups = program->dataB->session()->listBackups(QStringLiteral("bkauto"));
        ASSERT_EQ(backups.size(), 1);
        EXPECT_TRUE(backups[0].name.startsWith(QStringLiteral("a_")));
        EXPECT_EQ(backups[0].description, QStringLiteral("Final 'A'"));

        // The link delivers in its own time, so the last expected message is awaited first. The
        // lock is taken anew at each try, leaving the handler room to append in between.
        ASSERT_TRUE(WaitUntil([this] {
            std::lock_guard lock(mutex);
            return received.contains(QStringLiteral("STATE_CHANGE 3"));
        }));
        std::lock_guard lock(mutex);
        const auto at = [this](const QString& name) { return received.indexOf(name); };
        // A missing name gives index -1, which would pass the "less than" check below, so presence
        // is tested first.
        EXPECT_GE(at(QStringLiteral("STATE_CHANGE 1")), 0);
        EXPECT_LT(at(QStringLiteral("STATE_CHANGE 1")), at(QStringLiteral("STATE_CHANGE 2")));
        EXPECT_LT(at(QStringLiteral("STATE_CHANGE 2")),
                  received.lastIndexOf(QStringLiteral("NEW_LAPJS")));
        // A lower bound, not an exact count: 20 passings make 20 messages, and one more NEW_LAPJS
        // is expected right after FINE_GARA.
        EXPECT_GE(received.count(QStringLiteral("NEW_LAPJS")), 20);
        const qsizetype fine = at(QStringLiteral("FINE_GARA"));
        ASSERT_GE(fine, 0);
        // Checking direct neighbours works only because the handler drops RACE_DATAJS, which could
        // otherwise fall between them.
        EXPECT_EQ(received.value(fine + 1), QStringLiteral("NEW_LAPJS"));
        EXPECT_EQ(received.value(fine + 2), QStringLiteral("STATE_CHANGE 3"));
        EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().join(u'|').toStdString();
    }

    // Declared before program, which is given its address, so it is destroyed after it.
    FakePrompts prompts;
    std::unique_ptr<TimeProgram> program;
    std::unique_ptr<kvl::LinkClient> client;
    // Guards received and bodies.
    std::mutex mutex;
    QStringList received;
    QHash<QString, QStringList> bodies; // the last body of each message
    // The idNome expected in first place; each race test sets it before StopAndCheck.
    int leader = 0;
};

TEST_F(EndToEnd, Amb20OnAPseudoTerminal) {
    Pty pty(31);
    ASSERT_TRUE(pty.Ok());
    // Written before the program opens the line, so the answer is already waiting when it starts
    // to read.
    pty.Write("@00000000\r\n"); // the decoder answers the start-up
    Start(kvl::decoders::dtAmb20, QStringLiteral("31"));
    ASSERT_NE(program->core->devices().decoder(0), nullptr);
    LoadRace(11, 12);

    // The receiver's clock: 10:00:00 and on, a frame a second, as it sends them.
    kvl::decosim::Simulator sim(kvl::decosim::Family::Amb20);
    constexpr quint64 kClock = 10ULL * 3600 * 1000000;
    pty.Write(sim.Heartbeat(kClock));
    // The green flag waits until the console has a time from the decoder, which the heartbeat
    // supplies.
    ASSERT_TRUE(WaitUntil([this] { return program->core->devices().DecoderTimeNow(0) != 0; }));
    program->core->Execute(ConsoleAction::bVerde);
    ASSERT_TRUE(WaitUntil([this] { return program->core->gara().inCorso; }));

    // 11 leads: ten laps of 60 s against 61 s.
    QByteArray frames;
    // Times are the clock plus lap times lap length, in microseconds: at lap 10, 11 passes after
    // 600 s and 12 after 610 s. All frames go out in one write, so the race takes no real minutes.
    for (int lap = 1; lap <= 10; ++lap)
        for (auto [transp, lapMs] : {std::pair{11, 60000}, std::pair{12, 61000}})
            frames += sim.Passing({0, transp, 20, 100}, kClock + quint64(lap) * lapMs * 1000);
    pty.Write(frames);
    ASSERT_TRUE(WaitUntil([this] { return ValidLaps() == 20; }, 10000)) << ValidLaps();
    leader = 11;
    StopAndCheck();
}

TEST_F(EndToEnd, P3OverTcp) {
    FakeP3Server fake;
    constexpr quint64 kClock = 1798761600ULL * 1000000; // a decoder counting from 1970
    // The fake decoder's clock is set to the base of the passings before the program connects, so
    // both count from the same moment.
    fake.decoderUs = kClock;
    Start(kvl::decoders::dtP3, fake.Host());
    ASSERT_NE(program->core->devices().decoder(0), nullptr);
    LoadRace(201, 202);
    program->core->Execute(ConsoleAction::bVerde);
    ASSERT_TRUE(WaitUntil([this] { return program->core->gara().inCorso; }));

    kvl::decosim::Simulator sim(kvl::decosim::Family::P3);
    QByteArray frames;
    // In each lap the frame of 201 is sent first though its time is later, 61 s against 60 s. So
    // 202 can win only if the order comes from decoder times and not from arrival.
    for (int lap = 1; lap <= 10; ++lap)
        for (auto [transp, lapMs] : {std::pair{201, 61000}, std::pair{202, 60000}})
            frames += sim.Passing({0, transp, 20, 100}, kClock + quint64(lap) * lapMs * 1000);
    fake.Send(frames);
    ASSERT_TRUE(WaitUntil([this] { return ValidLaps() == 20; }, 10000)) << ValidLaps();
    leader = 202;
    StopAndCheck();
}

// Peers the timing link and the hosted database server turn away are in the message log.
TEST_F(EndToEnd, RefusedPeersAreInTheMessageLog) {
    Start(kvl::decoders::dtKeyboard, QStringLiteral("1"));
    ASSERT_NE(program->dataB->engineServer(), nullptr);
    const auto flood = [](quint16 port, int count) {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < count; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->bind(QHostAddress(QStringLiteral("127.0.0.2")));
            sockets.back()->connectToHost(QHostAddress::LocalHost, port);
        }
        // The sockets are handed to the caller to keep them open; destroyed here, they would close
        // before the limit is reached.
        return sockets;
    };
    const auto logged = [this](const QString& part) {
        return WaitUntil([&] {
            // The connections are only begun above, so events must be processed while waiting for
            // them to go through and for the log to fill.
            QCoreApplication::processEvents();
            return !program->core->messageLog().lines().filter(part).isEmpty();
        });
    };
    // More connections waiting to log in than one address may have.
    const auto link = flood(program->dataNet->serverPort(), 12);
    EXPECT_TRUE(logged(QStringLiteral("timing link refuses a connection from 127.0.0.2")));
    const auto database = flood(program->dataB->engineServer()->serverPort(), 20);
    EXPECT_TRUE(logged(QStringLiteral("Connection from 127.0.0.2 refused")));
}

TEST_F(EndToEnd, SecondLoopStationAndResultsRequestsOverTheLink) {
    Start(kvl::decoders::dtKeyboard, QStringLiteral("1"));
    // Counts since the fixture's client logged in, not since the last call, so a second occurrence
    // is awaited with times = 2.
    const auto got = [this](const QString& name, int times = 1) {
        return WaitUntil([&] {
            std::lock_guard lock(mutex);
            return received.count(name) >= times;
        });
    };
    // A second-loop station logs in: it is shown, and gets the database copy.
    kvl::LinkClientOptions o;
    o.kind = QStringLiteral("LOOP2");
    kvl::LinkClient loop2(o);
    loop2.start(QStringLiteral("127.0.0.1"), program->dataNet->serverPort());
    // It is the fixture's client that sees this message; loop2 has no handlers and serves only as
    // the station.
    ASSERT_TRUE(got(QStringLiteral("DB_PRONTO")));
    EXPECT_TRUE(program->core->window().statusText(spLink).contains(QLatin1String("L2")));
    const auto copies = program->dataB->session()->listBackups(QStringLiteral("toL2"));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].name, QStringLiteral("CopiaL2"));

    // Every load from now on sends the copy and the race, also after the station left.
    LoadRace(21, 22);
    ASSERT_TRUE(got(QStringLiteral("L2_LOAD")));
    EXPECT_TRUE(got(QStringLiteral("DB_PRONTO"), 2));
    loop2.stop();
    // The console must have noticed the departure first, or the next load would still run with a
    // station present.
    ASSERT_TRUE(WaitUntil([this] { return !program->core->loop2LinkUp; }));
    program->core->race().LoadSelectedRace(false);
    EXPECT_TRUE(got(QStringLiteral("L2_LOAD"), 2));

    // The management program's results request, through the relay's connection.
    ASSERT_TRUE(client->queueMessage(kvl::LinkMessageLines(
        QStringLiteral("EVENT_STATUS"), {QStringLiteral("<idBatt= \"{E2E}\">")})));
    ASSERT_TRUE(got(QStringLiteral("EVENT_STATUS_OK")));
    {
        // The lock lasts only for this block, so the handler is not held up by the checks after
        // it.
        std::lock_guard lock(mutex);
        EXPECT_EQ(bodies.value(QStringLiteral("EVENT_STATUS_OK")),
                  QStringList{QStringLiteral("<idBatt= \"{E2E}\">")});
        EXPECT_EQ(bodies.value(QStringLiteral("L2_LOAD")),
                  QStringList{QStringLiteral("<idBatt= \"{E2E}\">")});
    }
    // One row per competitor, although the race was loaded twice.
    EXPECT_EQ(
        kvl::Value(program->dataB->database(), QStringLiteral("SELECT COUNT(*) FROM gara")).toInt(),
        2);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().join(u'|').toStdString();
}

} // namespace
