// The post's decoders: the settings they are made from, the panel of the selected decoder, the
// start-up watchdog, the MyWER menu, and decosim as decoder 1 filling posto (a pseudo-terminal,
// and MyWER over TCP in the post's dialect).

#include "PostoTestKit.h"

#include "Posto/data/MainLogic.h"

#include "Common/settings/Registry.h"
#include "Common/testmain/TestProcess.h"
#include "Common/testmain/WaitUntil.h"
#include "Common/util/Translation.h"
#include "Decoders/DecoderSettings.h"
#include "Decoders/DecoderType.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryFile>

using namespace kvlposto;
using namespace kvlposto::test;
using kvl::decoders::TDatiDecoder;
using kvl::test::WaitUntil;

namespace {

// Fixture for a post whose decoders are fakes: StartDecoders calls the factory set here, which
// records the arguments made from the settings in `args` and keeps the decoder in `fakes`. Tests
// write the registry first, then start the decoders, since the settings are read at that point.
class Decoders : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = StartDataB();
        logic = std::make_unique<MainLogic>(*dataB, prompts, MainLogic::Options{0, {}});
        logic->decoders().SetFactory(
            [this](const kvl::decoders::DecoderArgs& a, kvl::MessagePort*) {
                args.push_back(a);
                auto d = std::make_unique<FakeDecoder>(a.decoderType);
                // Borrowed pointer: ownership goes to the caller with the return, so an entry is
                // good only while that decoder lives. The array has room for decoder numbers 1 and
                // 2.
                fakes[a.decoderNumber - 1] = d.get();
                return d;
            });
    }
    PostDecoders& d() { return logic->decoders(); }
    // Hands over a status record by the route the passings take, told apart by dkStatus. A reading
    // of -1 means that the value is absent.
    void status(int decoder, int noise, float volt, float temp) {
        TDatiDecoder s;
        s.nDeco = decoder;
        s.noise = noise;
        s.voltStatus = volt;
        s.tempStatus = temp;
        Hand(*logic, s, kvl::decoders::dkStatus);
    }
    RecordingPrompts prompts;
    // Declared before `logic`, which is built on it, so that it is destroyed after it.
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<MainLogic> logic;
    std::vector<kvl::decoders::DecoderArgs> args;
    FakeDecoder* fakes[2] = {nullptr, nullptr};
};

} // namespace

TEST_F(Decoders, MadeFromTheSettings) {
    kvl::Registry reg(TDataB::Key());
    reg.writeInteger("tipoTransp", 6);
    reg.writeString("porta1", "10.0.0.9");
    reg.writeString("x2user", "op");
    d().StartDecoders();
    ASSERT_EQ(args.size(), 1u); // decoder 2 has no port
    EXPECT_TRUE(args[0].post);
    EXPECT_EQ(args[0].host, "10.0.0.9");
    EXPECT_EQ(args[0].port, 0);
    EXPECT_EQ(args[0].x2Loop, "SF");
    // Without a password the device's default login.
    EXPECT_EQ(args[0].x2User, kvl::decoders::DefaultDeviceUser());
    EXPECT_EQ(args[0].x2Password, kvl::decoders::DefaultDevicePassword());
    // Decoder 2 was not made, so its panel shows "-" rather than the "?" of a decoder that has yet
    // to report.
    d().SPB_decoderUpClick();
    EXPECT_EQ(d().selected(), 2);
    EXPECT_EQ(d().panel().noise, "-");
    EXPECT_TRUE(d().panel().spinHint.isEmpty());

    // An integer gives a port and an empty host, where the string in porta1 gave a host and port
    // 0.
    reg.writeInteger("porta2", 4);
    reg.writeString("nome2", "");
    d().StopDecoders();
    // Without this the arguments of the first start would still be counted and the size would be
    // 3, not 2.
    args.clear();
    d().StartDecoders();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1].port, 4);
    EXPECT_TRUE(args[1].host.isEmpty());
    EXPECT_EQ(args[1].x2Loop, "ST1");
}

TEST_F(Decoders, ThePanelOfTheSelectedDecoder) {
    kvl::Registry(TDataB::Key()).writeInteger("porta1", 3);
    d().StartDecoders();
    EXPECT_EQ(d().panel().noise, "?");
    using C = PostDecoders::NoiseColour;
    const struct {
        int noise;
        QString text;
        C colour;
    } cases[] = {{29, "29", C::None},
                 {30, " 30 ", C::Orange},
                 {99, " 99 ", C::Orange},
                 {100, " 100 ", C::Red},
                 {-1, "-", C::None}};
    for (const auto& c : cases) {
        status(1, c.noise, 12.34f, -1);
        EXPECT_EQ(d().panel().noise, c.text) << c.noise;
        EXPECT_EQ(d().panel().noiseColour, c.colour) << c.noise;
    }
    // Left by the last case of the loop: 12.34 V is shown with one decimal and the temperature of
    // -1 as "-".
    EXPECT_EQ(d().panel().input, "12.3V / -");
    status(1, 10, -1, 31.4f);
    EXPECT_EQ(d().panel().input, "- / 31" + QString(QChar(0xB0)));
    EXPECT_EQ(d().panel().decoderHint, "fake");
    // Another decoder's status is not shown.
    status(2, 100, 1, 1);
    EXPECT_EQ(d().panel().noise, "10");
}

TEST_F(Decoders, TheWatchdogAndTheMyWerMenu) {
    kvl::Registry reg(TDataB::Key());
    reg.writeInteger("porta1", 3);
    reg.writeInteger("tipoTransp", kvl::decoders::dtMyWer);
    // Set before the start and kept short, so that the watchdog expires well within the wait
    // below.
    d().SetWatchdogInterval(20);
    d().StartDecoders();
    fakes[0]->SetReady(false);
    ASSERT_TRUE(WaitUntil([&] { return !prompts.shown.isEmpty(); }));
    EXPECT_EQ(prompts.shown, QStringList({"error: " + qtTrId("posto.errSer")}));

    EXPECT_TRUE(d().POP_decoderPopup());
    // The answers are taken in order: 0 is accepted as the first value, 9 is refused as the
    // second, so the decoder receives 0 and the 4 it had.
    prompts.answers = {"0", "9"}; // a level out of range keeps the old one
    d().Sen1Click();
    EXPECT_EQ(fakes[0]->set, std::make_pair(0, 4));
    d().SPB_decoderUpClick();
    EXPECT_FALSE(d().POP_decoderPopup());
}

namespace {

// decosim as decoder 1 of a post that times a running heat, playing `transp` every 2 s and
// another transponder between: the counted passings of `transp` in posto.
int StoredAfterDecosim(TDataB& dataB, MainLogic& logic, int transp, const QStringList& simArgs,
                       const std::function<void(const QString& out)>& bind) {
    QTemporaryFile script;
    if (!script.open())
        return -1;
    // Times are in ms. For 4711 the script plays 4711 at 500 and 2500 and 4712 at 1500 and 3500,
    // then starts again.
    script.write(
        QStringLiteral("500 %1\n1500 %2\n2500 %1\n3500 %2\n").arg(transp).arg(transp + 1).toUtf8());
    // The simulator opens the file by name, so the text must have left the buffer before it
    // starts.
    script.flush();
    kvl::test::TestProcess sim;
    sim.start(DECOSIM_PATH, QStringList(simArgs) << "--script" << script.fileName() << "--loop");
    if (!WaitUntil([&] {
            sim.pump();
            return sim.out.contains("bound to") || sim.out.contains("listening on");
        }))
        return -1;
    // Runs once the simulator has announced its terminal or port and before the decoders start,
    // because a port known only from that output must be in the settings by then.
    bind(sim.out);
    logic.decoders().StartDecoders();
    // With a minimum of 0 instead of 40, passings 2 s apart count as laps.
    LoadHeat(logic.gara(), 0);
    auto counted = [&] {
        return kvl::Value(dataB.database(),
                          "SELECT count(*) FROM posto WHERE transp = :t AND giro > 0",
                          {{"t", transp}})
            .toInt();
    };
    // A timeout is not reported here: the count returned below is then too low and fails the
    // caller's check.
    WaitUntil([&] { return counted() >= 2; }, 30000);
    logic.decoders().StopDecoders();
    return counted();
}

} // namespace

// Both halves share one database, so they use different transponders: rows of 47 from the first
// cannot count for 4711 in the second.
TEST(PostDecosim, Amb20OnAPseudoTerminalAndMyWerOverTcp) {
    RecordingPrompts prompts;
    auto dataB = StartDataB();
    MainLogic logic(*dataB, prompts, MainLogic::Options{0, {}});
    kvl::Registry reg(TDataB::Key());
    reg.writeInteger("tipoTransp", kvl::decoders::dtAmb20);
    // Matches the `--com 1` given to the simulator, so the first half has nothing to bind.
    reg.writeInteger("porta1", 1);
    EXPECT_GE(StoredAfterDecosim(*dataB, logic, 47, {"--family", "amb20", "--pty", "--com", "1"},
                                 [](const QString&) {}),
              2)
        << prompts.shown.join('\n').toStdString();

    reg.writeInteger("tipoTransp", kvl::decoders::dtMyWer);
    EXPECT_GE(StoredAfterDecosim(*dataB, logic, 4711, {"--family", "mywer", "--tcp", "0"},
                                 [&](const QString& out) {
                                     const QRegularExpression port("listening on [^\\s]*:(\\d+)");
                                     reg.writeString("porta1",
                                                     "127.0.0.1:" + port.match(out).captured(1));
                                 }),
              2)
        << prompts.shown.join('\n').toStdString();
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('\n').toStdString();
}
