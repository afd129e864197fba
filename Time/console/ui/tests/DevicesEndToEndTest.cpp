// The timing program's devices end to end, built as main() builds them (offscreen, the link on a
// free port): the settings form and the Setup action with a decoder on a pseudo-terminal, the
// scanner on a pseudo-terminal in a team race, and the output board on a simulated board.

#include "Time/console/tests/ConsoleFixture.h"
#include "Time/console/ui/PanDecoder.h"
#include "Time/console/ui/TFormMain.h"
#include "Time/console/ui/TFormSetup.h"
#include "Time/console/ui/TimeProgram.h"

#include "Time/engine/TDM_gara.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/link/LinkClient.h"
#include "Decoders/DecoderType.h"
#include "Decoders/tests/DecoderTestKit.h"
#include "Time/console/devices/ScannerPort.h"
#include "tools/boardsim/BoardSim.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <mutex>

using namespace kvltime;
using namespace kvltime::test;
using kvl::decoders::testkit::Pty;
using kvl::decoders::testkit::WaitUntil;

namespace {

// Runs a whole TimeProgram in the test process with a link client logged in to it, so a test can
// check the database, the window and the messages sent out. Settings must be in the registry
// before Start, because the devices are made while the program is built.
class DevicesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { kvl::SetLanguage(kvl::LangEnglish); }
    // The client goes first: its handler writes to received under mutex, and both are declared
    // after client, so leaving it to the destructor would free them while the client still
    // existed.
    void TearDown() override {
        if (client)
            client->stop();
        client.reset();
        program.reset();
    }

    void Start() {
        TimeProgram::Options o;
        o.database.engineServerPort = 0;
        o.link.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port; the client asks serverPort() for the real one
        // below.
        o.link.port = 0;
        program = std::make_unique<TimeProgram>(o);
        ASSERT_TRUE(program->started());
        kvl::SetLanguage(kvl::LangEnglish); // the data module chose the settings' language
        program->core->SetPrompts(&prompts);
        // The warning is collected instead of shown, as a message box would block the test.
        program->form->setupForm()->dialogs.warning = [this](const QString& t) { warned << t; };
        program->form->show();

        kvl::LinkClientOptions options;
        options.kind = QStringLiteral("SAPP");
        client = std::make_unique<kvl::LinkClient>(options);
        kvl::LinkClient::Handlers h;
        // The handler and the readers of received share mutex. Each message is kept as its name, a
        // space and the body lines joined with a bar, so Received can match on the beginning;
        // RACE_DATAJS is left out.
        h.message = [this](const kvl::LinkMessage& m) {
            std::lock_guard lock(mutex);
            if (m.name != QLatin1String("RACE_DATAJS"))
                received << m.name + QLatin1Char(' ') + m.body.join(QLatin1Char('|'));
        };
        client->setHandlers(h);
        client->start(QStringLiteral("127.0.0.1"), program->dataNet->serverPort());
        ASSERT_TRUE(WaitUntil([this] { return client->isLoggedIn(); }));
    }
    // Polls until a matching message has arrived, holding the lock only for one pass over the list
    // so that the handler can add more in between. Messages from earlier in the test count too.
    bool Received(const QString& start) {
        return WaitUntil([&] {
            std::lock_guard lock(mutex);
            for (const QString& r : received)
                if (r.startsWith(start))
                    return true;
            return false;
        });
    }
    // Counts the stored passings of one transponder in the database, not in the race's memory.
    int Passings(int transp) {
        return kvl::Value(program->dataB->database(),
                          QStringLiteral("SELECT COUNT(*) FROM passaggi WHERE transp = :t"),
                          {{QStringLiteral("t"), transp}})
            .toInt();
    }

    FakePrompts prompts;
    QStringList warned;
    std::unique_ptr<TimeProgram> program;
    std::unique_ptr<kvl::LinkClient> client;
    std::mutex mutex;
    QStringList received;
};

// Takes one decoder through the read-only form, Cancel, a rebuild in the middle of a hand-over,
// and OK. The decoder's address tells whether the devices were made again: the same pointer after
// closing the form means they were left alone.
TEST_F(DevicesEndToEnd, SetupFormAndTheRebuildOfTheDevices) {
    Pty pty(33);
    ASSERT_TRUE(pty.Ok());
    kvl::Registry reg(QStringLiteral("Time"));
    reg.writeInteger(QStringLiteral("tipoTransp"), kvl::decoders::dtCompatible);
    reg.writeString(QStringLiteral("porta_1"), QStringLiteral("33"));
    reg.writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
    Start();
    ConsoleCore& core = *program->core;
    TFormSetup& form = *program->form->setupForm();
    const kvl::decoders::TThSeriale* first = core.devices().decoder(0);
    ASSERT_NE(first, nullptr);

    // Read-only from the start of a race until its stop: every control off, the title says so;
    // OK and Cancel both close it, nothing saved.
    core.window().SetActionTag(ConsoleAction::setup, 1);
    for (QPushButton* button : {form.BBT_ok, form.BBT_cancel}) {
        // The action below blocks in the form's own event loop, so the checks are queued first and
        // run once the form is open.
        QTimer::singleShot(0, &form, [&] {
            EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" - Disabled!")));
            EXPECT_TRUE(button->isEnabled());
            EXPECT_FALSE(form.STG_deco->isEnabled());
            EXPECT_FALSE(form.CBX_transponder->isEnabled());
            EXPECT_FALSE(form.EDI_addrIO->isEnabled());
            button->click();
            // A form that stayed open would hang the test, so the failure is recorded and the form
            // closed by force.
            if (form.isVisible()) {
                ADD_FAILURE() << button->objectName().toStdString() << " left the form open";
                form.reject();
            }
        });
        program->form->ACT_setupExecute();
        EXPECT_EQ(core.devices().decoder(0), first);
    }
    // Clearing the tag makes the form editable again for the steps that follow.
    core.window().SetActionTag(ConsoleAction::setup, 0);
    EXPECT_EQ(core.devices().decoder(0), first);

    // Cancel leaves the devices as they are.
    QTimer::singleShot(0, &form, [&] {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Setup"));
        EXPECT_TRUE(form.BBT_ok->isEnabled());
        EXPECT_EQ(form.STG_deco->item(0, TFormSetup::dcPort)->text(), QStringLiteral("33"));
        form.reject();
    });
    program->form->ACT_setupExecute();
    EXPECT_EQ(core.devices().decoder(0), first);
    // The status timer must still be running once the form has closed.
    EXPECT_TRUE(core.TIM_stato.isActive());

    // The rebuild while the decoder is handing a passing over (the main thread has not served it
    // yet): no deadlock, and the passing is not lost.
    pty.Write("@42\r\n");
    QElapsedTimer t;
    t.start();
    // No events may run here (they would serve the hand-over); the limit only ends a broken test.
    while (kvl::WaitingSendCount() == 0 && t.elapsed() < 60000)
        QThread::msleep(2);
    // A waiting send means the decoder's side is held until this thread serves it, so the rebuild
    // starts in the middle of the hand-over. A rebuild that merely waited for the decoder to
    // finish would never return.
    ASSERT_GT(kvl::WaitingSendCount(), 0);
    core.devices().RebuildDevices();
    // Read without waiting: the passing has to be stored by the time RebuildDevices returns.
    EXPECT_EQ(Passings(42), 1);
    ASSERT_NE(core.devices().decoder(0), nullptr);

    // OK: the values written, the devices made again.
    QTimer::singleShot(0, &form, [&] {
        // "In 2" on line 2, then "In 1" on line 4: only line 4 starts the race.
        form.STG_deco->item(1, TFormSetup::dcStart)->setText(QStringLiteral("In 2"));
        form.STG_deco->item(3, TFormSetup::dcStart)->setText(QStringLiteral("In 1"));
        EXPECT_EQ(form.STG_deco->item(1, TFormSetup::dcStart)->text(), QString());
        form.BBT_okClick();
    });
    program->form->ACT_setupExecute();
    EXPECT_EQ(warned,
              QStringList{QStringLiteral("Restart the program to activate the new settings!")});
    EXPECT_NE(core.devices().decoder(0), nullptr);
    EXPECT_EQ(reg.readInteger(QStringLiteral("startDeco")), 4);
    EXPECT_EQ(reg.readInteger(QStringLiteral("startFC")), 1);
    // The new value has to reach the settings in memory as well as the registry.
    EXPECT_EQ(core.records().setup.startDeco, 4);

    // The new decoder reads the line.
    pty.Write("@43\r\n");
    // This passing comes in through the event loop, so it needs a wait, unlike the one stored by
    // the rebuild.
    ASSERT_TRUE(WaitUntil([this] { return Passings(43) == 1; }));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().join(u'|').toStdString();
}

// A scan with a leading T changes the team's driver, announces it on the link and sends a page
// back to the scanner. The same number without the T only shows in the status bar.
TEST_F(DevicesEndToEnd, ScannerInATeamRace) {
    Pty pty(41);
    ASSERT_TRUE(pty.Ok());
    kvl::Registry reg(QStringLiteral("Time"));
    reg.writeInteger(QStringLiteral("ComScan"), 41);
    reg.writeBool(QStringLiteral("txScan"), true);
    Start();
    ConsoleCore& core = *program->core;
    ASSERT_NE(core.devices().scanner(), nullptr);
    ASSERT_TRUE(core.devices().scanner()->IsOpen());
    const QSqlDatabase db = program->dataB->database();
    // Row 30 is the team itself and row 15 a driver whose team column names it. The rows are
    // written by SQL, so they must be there before LoadRaceTree reads them.
    kvl::Exec(db, QStringLiteral("INSERT INTO nomi (idx, cognome, team, flTeam) VALUES "
                                 "(30, 'Alfa', 'Alfa', TRUE)"));
    kvl::Exec(db, QStringLiteral("INSERT INTO nomi (idx, cognome, nome, team, flTeam) VALUES "
                                 "(15, 'Rossi', 'Mario', 'Alfa', FALSE)"));
    kvl::Exec(db,
              QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (30, 30, 1)"));
    kvl::Exec(
        db, QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES ('{T}', 30, 1)"));
    kvl::Exec(db, QStringLiteral("INSERT INTO batt (idBatt, descriz, tipoG, opzioni, gDurata) "
                                 "VALUES ('{T}', 'Endurance', 6, 5, 100)"));
    core.race().LoadRaceTree();
    core.race().SetFocusedRace(core.race().raceTree().IndexOfRace(QStringLiteral("{T}")));
    core.race().LoadSelectedRace(false);
    // Confirms that the options stored with the race really make it a team race, on which the rest
    // of the test depends.
    ASSERT_TRUE(core.gara().has(kvl::hoTeamRace));
    // Empties whatever the scanner has been sent so far, so that the later comparison starts at
    // the page.
    pty.Read();

    // A reference to the live entry, so the wait below sees the driver change without looking the
    // entry up again.
    const type_pilota& team = core.gara().entries[size_t(core.engine().FindEntry(30))];
    pty.Write("T15\r");
    ASSERT_TRUE(WaitUntil([&] { return team.idPilotaT == 15; }));
    EXPECT_EQ(team.nome, QStringLiteral("Rossi Mario"));
    EXPECT_TRUE(Received(QStringLiteral("CAMBIO_PILOTA <idBatt= \"{T}\"")));
    const QByteArray page =
        ScannerPageBytes(QStringLiteral("CAMBIO TEAM:\n\"Alfa\"\nRossi\nMario"), 1);
    // The page may arrive in pieces, so the reads are added up until its length is reached; the
    // comparison then covers every byte.
    QByteArray written;
    ASSERT_TRUE(WaitUntil([&] {
        written += pty.Read();
        return written.size() >= page.size();
    }));
    EXPECT_EQ(written, page);

    pty.Write("15\r");
    ASSERT_TRUE(WaitUntil(
        [&] { return core.window().statusText(spScanner) == QStringLiteral("Scan: 15"); }));
    // That nothing is sent cannot be waited for, so a wrong reply gets 200 ms to show up before
    // the checks.
    kvl::decoders::testkit::Settle(200);
    EXPECT_TRUE(pty.Read().isEmpty());
    std::lock_guard lock(mutex);
    // The one message is from the first scan; the plain number must not have added another.
    EXPECT_EQ(received.filter(QStringLiteral("CAMBIO_PILOTA")).size(), 1);
}

TEST_F(DevicesEndToEnd, OutputBoardAnnouncedOnTheLink) {
    kvl::boardsim::BoardSim board({});
    QString error;
    ASSERT_TRUE(board.Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    // The simulated board listens on a port picked by the system, so its address can be stored
    // only after Listen and must be stored before Start.
    kvl::Registry(QStringLiteral("Time"))
        .writeString(QStringLiteral("IOaddr"), QStringLiteral("127.0.0.1:%1").arg(board.Port()));
    Start();
    OutputBoard* io = program->core->devices().board();
    ASSERT_NE(io, nullptr);
    // The output is switched only once the program has connected, so that the command has a board
    // to reach.
    ASSERT_TRUE(WaitUntil([&] { return board.Connections() > 0; }));
    io->SetOutput(2, 1);
    ASSERT_TRUE(WaitUntil([&] { return board.Output(2); }));
    // The switching must also be reported to the link clients, not just carried out on the board.
    EXPECT_TRUE(Received(QStringLiteral("EVENTI_GENERICI")));
}

} // namespace
