// The console's devices without a screen: decoder lines of a scripted family (the clock
// synchronisation of family 8, the watchdog, the status panel and its popup commands), the
// team-member badges of the scanner, and what goes to the on-board displays.

#include "Time/console/tests/ConsoleFixture.h"

#include "Time/console/devices/DeviceThreads.h"
#include "Time/console/devices/DisplayPage.h"
#include "Time/console/devices/ScannerPort.h"

#include "Time/link/RaceCommand.h"

#include "Common/db/Script.h"
#include "Decoders/DecoderType.h"
#include "Decoders/VeroFrames.h"

#include <QDateTime>

using namespace kvltime;
using namespace kvltime::test;
using kvl::decoders::dtAmbRc;
using kvl::decoders::dtMyWer;

namespace {

// The PC's clock of the decoders' start: the waits move it on at once.
struct FakePc {
    // Starts 120 ms past a full second, so the later check for a clock set at 500 ms cannot pass
    // by chance.
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(9, 0, 0, 120), Qt::UTC);
};

// A decoder line whose clock, after each synchronisation try, is off the PC's by a scripted
// amount; it records what the console asks of it.
class ScriptedFamily : public kvl::decoders::TThSeriale {
public:
    // The PC clock is held by reference, so lines sharing it move on together when one of them
    // waits. The decoder counts as up from the start; a test takes it down with SetUp.
    ScriptedFamily(FakePc& pc, int family, std::vector<int> offsetsMs)
        : pc_(pc), offsets_(std::move(offsetsMs)) {
        decoderType = family;
        ready = true;
        connected = true;
    }
    // The number of restarts selects the offset, and the last offset holds once the list is used
    // up. With {61, 60} the clock is off by 0 ms before the first restart, 61 after it and 60 from
    // the second on. An empty list gives 0 and is never indexed. Milliseconds are turned into
    // microseconds.
    int64_t GetDecoderTime() override {
        const size_t tried = std::min(restarts, offsets_.size());
        const int off = tried == 0 ? 0 : offsets_[tried - 1];
        return (pc_.now.toMSecsSinceEpoch() + off) * 1000;
    }
    int64_t StartTiming() override {
        ++startTimings;
        return pc_.now.toMSecsSinceEpoch() * 1000;
    }
    void SetDecoderClock(const QDateTime& at) override { clockSets.push_back(at); }
    void RestartDecoder() override { ++restarts; }
    QString DescriptionText() const override { return QStringLiteral("Scripted decoder"); }
    // These fixed values are the current settings that the sensitivity dialog offers and falls
    // back on.
    void GetSensitivity(int32_t& b, int32_t& l) override {
        b = 1;
        l = 3;
    }
    void SetSensitivity(int32_t b, int32_t l) override { sensitivity = {b, l}; }
    // The setters that return a value hand back the scripted result, so a test can make the
    // decoder refuse a command while the value sent is still recorded.
    int32_t SetSquelch(int32_t level) override {
        squelch = level;
        return result;
    }
    int32_t SetDecoderClockConfirmed(int64_t us) override {
        clockConfirmed = us;
        return result;
    }
    int32_t SetPhotocells(int32_t minimum, int32_t rearm, bool nc, int32_t id) override {
        photocells.push_back({minimum, rearm, nc ? 1 : 0, id});
        return result;
    }
    void SetUp(bool isReady, bool isConnected) {
        ready = isReady;
        connected = isConnected;
    }

    std::vector<QDateTime> clockSets;
    size_t restarts = 0;
    int startTimings = 0;
    std::array<int32_t, 2> sensitivity{};
    int32_t squelch = 0;
    int64_t clockConfirmed = 0;
    std::vector<std::array<int32_t, 4>> photocells;
    int32_t result = 0;

private:
    FakePc& pc_;
    std::vector<int> offsets_;
};

// The display radio's queue, as the texts the radio thread would send.
struct RecordingRadio : DisplayRadio {
    // Builds the texts with the real frame functions, so the tests compare the complete text and a
    // swapped argument shows up.
    void QueueLapInfo(int target, double time1, int32_t a, int32_t b, double time2, int32_t c,
                      int32_t d, int32_t e, double time3, double time4, int32_t flag) override {
        texts << kvl::decoders::vero::LapInfoText(target, time1, a, b, time2, c, d, e, time3, time4,
                                                  flag);
    }
    void QueueFlag(int target, int code, int32_t field4, int32_t v1, int32_t v2) override {
        texts << kvl::decoders::vero::FlagText(target, code, field4, v1, v2);
    }
    void QueueSettings(int target, int mode, int code, int value, int b, int a) override {
        texts << kvl::decoders::vero::SettingsText(target, mode, code, value, b, a);
    }
    void QueueTestLap() override { ++testLaps; }
    QStringList texts;
    int testLaps = 0;
};

// Adds typed answers to the prompts. An exhausted script cancels, and an empty optional within it
// cancels at just that place.
struct ScriptedPrompts : FakePrompts {
    std::optional<QString> Input(const QString& title, const QString& prompt,
                                 const QString& text) override {
        inputs << title + QLatin1Char('|') + prompt + QLatin1Char('|') + text;
        if (typed.empty())
            return std::nullopt;
        auto a = typed.front();
        typed.pop_front();
        return a;
    }
    QStringList inputs;
    std::deque<std::optional<QString>> typed;
};

// Writes down the change requested and reports success, so the badge test sees which team, member
// and name were picked without changing a driver.
struct FakeChanger : TeamDriverChanger {
    bool ChangeTeamDriver(int team, int member, bool quiet, const QString& name) override {
        calls << QStringLiteral("%1 %2 %3 %4").arg(team).arg(member).arg(quiet).arg(name);
        return true;
    }
    QStringList calls;
};

class Devices : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        // The member declared in this class hides the one of the base fixture, which the base
        // SetUp has already given to the core, so the core has to be pointed at this one.
        core->SetPrompts(&prompts);
        // Waiting only moves the fake clock on, so a synchronisation with several tries takes no
        // real time and its times are predictable.
        core->devices().SetDecoderStartClock([this] { return pc.now; },
                                             [this](int ms) {
                                                 waited += ms;
                                                 pc.now = pc.now.addMSecs(ms);
                                             });
    }
    // Decoder lines 1..n of `family` (each its scripted offsets), line 1 the Start / Finish.
    void StartLines(int family, const std::vector<std::vector<int>>& offsets) {
        kvl::Registry reg(QStringLiteral("Time"));
        reg.writeInteger(QStringLiteral("tipoTransp"), family);
        // Goes over the full range of lines and blanks the ports that are not wanted, since a case
        // with fewer lines would otherwise inherit those of the case before.
        for (int n = 1; n <= kDecoderLines; ++n)
            reg.writeString(QStringLiteral("porta_%1").arg(n),
                            size_t(n) <= offsets.size() ? QString::number(n) : QString());
        // The restart replaces the decoders of an earlier start, so the old pointers must not be
        // kept.
        families.clear();
        // The offsets are copied into the factory because the core keeps it after this call
        // returns. Line numbers begin at 1, list indexes at 0.
        core->devices().SetDecoderFactory([this, family, offsets](const DecoderLine& line,
                                                                  kvl::MessagePort*) {
            auto d = std::make_unique<ScriptedFamily>(pc, family, offsets[size_t(line.number - 1)]);
            families.push_back(d.get());
            return d;
        });
        // Cleared just before the start, so a count of messages covers this start alone.
        prompts.shown.clear();
        core->devices().StartDecoders();
    }
    int Shown(const QString& text) {
        return int(std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                 [&](const FakePrompts::Shown& s) { return s.text == text; }));
    }
    // The pointer is taken before the radio is handed to the core, which then owns it. The factory
    // refers to a local variable and can supply a radio once, so it has to be used within this
    // call.
    RecordingRadio* Radio() {
        auto radio = std::make_unique<RecordingRadio>();
        RecordingRadio* r = radio.get();
        core->devices().SetRadioFactory([&radio](const TSetup&) { return std::move(radio); });
        core->devices().CreateBoardAndRadio();
        return r;
    }

    FakePc pc;
    qint64 waited = 0;
    ScriptedPrompts prompts;
    std::vector<ScriptedFamily*> families;
};

// Checks how often the lines are synchronised, which of them are marked as having been out, and
// when the operator is told. The tries are common to the lines: one that is already right is set
// again as long as another is not.
TEST_F(Devices, FamilyEightClockSynchronisation) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> offsets; // per line, per try
        bool slave2;
        size_t tries;
        std::array<bool, 2> resync;
        int messages;
    };
    const Case cases[] = {
        // Line 1 is late on the first try only; line 2 never comes within 60 ms.
        {"never converges", {{100, 0, 0, 0}, {70, 70, 70, 70}}, false, 4, {true, true}, 1},
        {"converges on the second try", {{0, 0}, {61, 60}}, false, 2, {false, true}, 0},
        {"a slave line: no synchronisation", {{500}, {500}}, true, 0, {false, false}, 0},
        {"one line: no synchronisation", {{500}}, false, 0, {false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for every case, so the slave setting of one case does not carry over to the
        // next.
        kvl::Registry(QStringLiteral("Time")).writeBool(QStringLiteral("slave_2"), c.slave2);
        rec().setup.startDeco = int(c.offsets.size());
        rec().setup.startFC = 2;
        rec().setup.startIT = 1;
        StartLines(dtMyWer, c.offsets);
        ASSERT_EQ(families.size(), c.offsets.size());
        for (size_t i = 0; i < families.size(); ++i) {
            ScriptedFamily* f = families[i];
            EXPECT_EQ(f->restarts, c.tries) << i;
            EXPECT_EQ(f->clockSets.size(), c.tries) << i;
            for (const QDateTime& at : f->clockSets)
                EXPECT_EQ(at.time().msec(), 500); // set at a half second of the PC clock
            EXPECT_EQ(core->devices().decoderResync(int(i)), c.resync[i]) << i;
            // Timing is started once per decoder, however many tries the synchronisation took.
            EXPECT_EQ(f->startTimings, 1);
        }
        // Family 8 keeps the offset its synchronisation measured.
        if (c.tries == 4) {
            EXPECT_EQ(core->devices().decoderOffsetMs(1), 70);
        }
        // A failure is reported once for the whole start, not once per line or try.
        EXPECT_EQ(Shown(QStringLiteral("Error in synchronization of decoders!")), c.messages);
        // The start decoder gets its photocell with or without the synchronisation.
        ASSERT_EQ(families.back()->photocells.size(), 1u);
        // The last value stays 2 in the case with a single line too, so it is not the line number.
        EXPECT_EQ(families.back()->photocells[0], (std::array<int32_t, 4>{100, 100, 1, 2}));
        EXPECT_EQ(core->devices().TIM_decoder.interval(), 40000);
    }
}

TEST_F(Devices, WatchdogNamesTheFirstDecoderThatDidNotComeUp) {
    struct Case {
        const char* what;
        int lines;
        QString startFinish; // ant_1
        int notReady;        // line that is not ready, 0 for none
        QString shown;       // empty: nothing
    };
    const QString error = QStringLiteral("\nDecoder communication error!");
    // A Start / Finish setting that names a line without a decoder is reported under that number,
    // here 3, although both existing lines are up. With no line configured at all nothing is
    // reported.
    const Case cases[] = {
        {"all up", 2, QStringLiteral("1"), 0, {}},
        {"line 2 down", 3, QStringLiteral("1"), 2, QStringLiteral("Decoder: 2") + error},
        {"no decoder on the Start / Finish line", 2, QStringLiteral("3"), 0,
         QStringLiteral("Decoder: 3") + error},
        {"no line configured", 0, QStringLiteral("1"), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvl::Registry(QStringLiteral("Time")).writeString(QStringLiteral("ant_1"), c.startFinish);
        StartLines(dtAmbRc, std::vector<std::vector<int>>(size_t(c.lines), std::vector<int>{}));
        // Taken down after the start and before the watchdog runs, like a decoder that never
        // answered.
        if (c.notReady > 0)
            families[size_t(c.notReady - 1)]->SetUp(false, false);
        EXPECT_TRUE(core->devices().TIM_decoder.isActive());
        EXPECT_TRUE(core->devices().TIM_decoder.isSingleShot());
        EXPECT_EQ(core->devices().TIM_decoder.interval(), 10000);
        prompts.shown.clear();
        // Called directly instead of waiting 10 s. The timer is therefore still running at this
        // point, and it being inactive afterwards shows that the handler stops it itself.
        core->devices().TIM_decoderTimer();
        EXPECT_EQ(prompts.Texts(), c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
        EXPECT_FALSE(core->devices().TIM_decoder.isActive());
    }
}

// Follows one panel through readings, the loss of another decoder, changes of selection and a
// restart. The steps share the panel, so their order matters.
TEST_F(Devices, StatusPanelOfTheSelectedDecoder) {
    StartLines(dtAmbRc, {{}, {}});
    const DecoderPanel& p = core->devices().decoderPanel();
    core->devices().SelectDecoder(1);
    // A question mark stands for a decoder that has sent nothing yet, a dash for a value that does
    // not exist.
    EXPECT_EQ(p.transp, QStringLiteral("?"));
    EXPECT_EQ(p.eventsHint, QStringLiteral("-"));
    EXPECT_EQ(p.decoderHint, QStringLiteral("Scripted decoder"));

    TDatiDecoder status;
    status.nDeco = 1;
    status.connected = true;
    status.voltStatus = 12.34f;
    status.tempStatus = 31.4f;
    status.gps = true;
    status.satellites = 7;
    struct Noise {
        int noise;
        const char* text;
        const char* color;
    };
    // The values sit on both sides of the colour limits: silver up to 29, orange from 30 to 99,
    // red from 100. A noise of -1 means no value and shows a dash.
    for (const Noise n :
         {Noise{-1, "-", "silver"}, Noise{29, "29", "silver"}, Noise{30, "30", "#FF8040"},
          Noise{99, "99", "#FF8040"}, Noise{100, "100", "red"}}) {
        status.noise = n.noise;
        // The message carries the address of a local variable, so it has to be handled before
        // Dispatch returns.
        core->Dispatch(
            {kvl::decoders::WM_DECODER_DATA, kvl::decoders::dkStatus, qintptr(&status), {}});
        EXPECT_EQ(p.noise, QString::fromLatin1(n.text));
        EXPECT_EQ(p.noiseColor, QString::fromLatin1(n.color));
    }
    // The voltage is shown with one decimal and the temperature as a whole number: 12.34 and 31.4
    // give 12.3V and 31.
    EXPECT_EQ(p.input, QStringLiteral("12.3V / 31\u00b0"));
    EXPECT_TRUE(p.gpsVisible);
    EXPECT_EQ(p.gpsHint, QStringLiteral("Sat: 7"));
    EXPECT_EQ(DecoderPanel::InputText(-1, -1), QStringLiteral("- / -"));
    TDatiDecoder passing;
    passing.nDeco = 1;
    passing.transp = 4711;
    core->Dispatch(
        {kvl::decoders::WM_DECODER_DATA, kvl::decoders::dkPassing, qintptr(&passing), {}});
    EXPECT_EQ(p.transp, QStringLiteral("4711"));

    // A disconnection of the other decoder is noted, its values are not shown; the panel stays
    // maroon until the decoders start again.
    pc.now = QDateTime(QDate(2026, 5, 1), QTime(14, 5, 9), Qt::UTC);
    TDatiDecoder lost;
    lost.nDeco = 2;
    lost.connected = false;
    lost.noise = 5;
    core->devices().ShowDecoderStatus(&lost);
    EXPECT_TRUE(p.disconnected);
    // Event lists are indexed from 0, while nDeco and the selection count from 1, so index 1
    // belongs to decoder 2. The time is that of the fake PC clock.
    EXPECT_EQ(core->devices().decoderEvents(1), QStringList{QStringLiteral("Disconn. 14:05:09")});
    EXPECT_EQ(p.input, QStringLiteral("?"));
    core->devices().SelectDecoder(2);
    EXPECT_EQ(p.eventsHint, QStringLiteral("Disconn. 14:05:09"));
    // Ready but not connected: the status now concerns the selected decoder, yet its noise of 5
    // must not be shown.
    families[1]->SetUp(true, false);
    core->devices().ShowDecoderStatus(&lost);
    EXPECT_EQ(p.noise, QStringLiteral("-"));
    EXPECT_TRUE(p.noiseColor.isEmpty());
    EXPECT_TRUE(p.disconnected);
    core->devices().SelectDecoder(5); // no decoder there
    EXPECT_EQ(p.transp, QStringLiteral("-"));
    EXPECT_EQ(p.noise, QStringLiteral("-"));
    EXPECT_TRUE(p.decoderHint.isEmpty());
    // A selection outside 1 to 20 is moved to the nearest end: 0 becomes 1 and 25 becomes 20.
    core->devices().SelectDecoder(0);
    EXPECT_EQ(p.selected, 1);
    core->devices().SelectDecoder(25);
    EXPECT_EQ(p.selected, 20);
    core->devices().StartDecoders();
    EXPECT_FALSE(p.disconnected);
    EXPECT_TRUE(core->devices().decoderEvents(1).isEmpty());
}

// The popup opens for a family 8 decoder that is not a slave and stays shut for another family or
// a slave line. The commands are then run on the decoder of the last start.
TEST_F(Devices, PopupCommandsOnANonSlaveFamilyEightDecoder) {
    StartLines(dtAmbRc, {{}});
    EXPECT_FALSE(core->devices().POP_decoderPopup());
    kvl::Registry(QStringLiteral("Time")).writeBool(QStringLiteral("slave_1"), true);
    StartLines(dtMyWer, {{}});
    EXPECT_FALSE(core->devices().POP_decoderPopup());
    kvl::Registry(QStringLiteral("Time")).writeBool(QStringLiteral("slave_1"), false);
    StartLines(dtMyWer, {{}});
    ASSERT_TRUE(core->devices().POP_decoderPopup());
    // Fetched after the last start, since every StartLines replaces the decoders.
    ScriptedFamily* d = families[0];
    prompts.shown.clear();

    // Results other than 0 are failures.
    for (int32_t result : {0, 3}) {
        d->result = result;
        prompts.typed = {QStringLiteral("x")};
        core->devices().ImpostaSquelch1Click();
        // Unreadable text falls back to level 5.
        EXPECT_EQ(d->squelch, 5); // not a number
        // The answers are used in the order of the dialogs. The last one is not a number, so the
        // id becomes 1, while a minimum of 0 is taken as typed.
        prompts.typed = {QStringLiteral("0"), QStringLiteral("150"), QStringLiteral("1"),
                         QStringLiteral("?")};
        core->devices().Impostafotocellule1Click();
        EXPECT_EQ(d->photocells.back(), (std::array<int32_t, 4>{0, 150, 1, 1}));
    }
    // Two commands per round: both succeed with result 0 and both fail with 3.
    EXPECT_EQ(prompts.Texts(),
              (QStringList{QStringLiteral("Operation done!"), QStringLiteral("Operation done!"),
                           QStringLiteral("Error in performing the operation!"),
                           QStringLiteral("Error in performing the operation!")}));

    // Sensitivity: an unreadable booster keeps the current one, a level outside 1-5 too.
    prompts.typed = {QStringLiteral("b"), QStringLiteral("9")};
    core->devices().Sen1Click();
    EXPECT_EQ(d->sensitivity, (std::array<int32_t, 2>{1, 3}));
    // The third part is the text preset in the dialog, here the values read from the decoder.
    EXPECT_EQ(prompts.inputs.mid(prompts.inputs.size() - 2),
              (QStringList{QStringLiteral("Booster|Value (0-1):|1"),
                           QStringLiteral("Sensitivity Level|Value (1-5):|3")}));
    prompts.typed = {QStringLiteral("0"), QStringLiteral("5")};
    core->devices().Sen1Click();
    EXPECT_EQ(d->sensitivity, (std::array<int32_t, 2>{0, 5}));

    // The clock: the PC's wall clock, never while a race is armed.
    d->result = 0;
    prompts.shown.clear();
    // The refusal must come before the decoder is touched, so the recorded clock is still 0
    // afterwards.
    g().inAttesa = true;
    core->devices().Impostaorario1Click();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Race in progress!")});
    EXPECT_EQ(d->clockConfirmed, 0);
    g().inAttesa = false;
    prompts.answers = {true};
    core->devices().Impostaorario1Click();
    // The decoder takes microseconds, the PC clock gives milliseconds.
    EXPECT_EQ(d->clockConfirmed, pc.now.toMSecsSinceEpoch() * 1000);
}

// Compares scanner pages byte for byte and then checks how incoming bytes are cut into lines.
TEST(ScannerPages, ByteForByte) {
    // Lines are filled up with blanks to 15 characters and separated by ESC E. The literals are
    // split after \x1b because a hex escape takes in as many hex digits as follow, and E is one.
    EXPECT_EQ(ScannerPageBytes(QStringLiteral("CAMBIO TEAM:\n\"Alfa\"\nRossi\nMario"), 1),
              QByteArray("\x12\x1b[2J\x1b[0m\x1b#7"
                         "CAMBIO TEAM:   \x1b"
                         "E\"Alfa\"         \x1b"
                         "ERossi          \x1b"
                         "EMario          \r"));
    EXPECT_EQ(ScannerPageBytes(QStringLiteral("NOT FOUND"), 9),
              QByteArray("\x12\x1b[2J\x1b[7m\x1b#4            NOT FOUND \x1b[2q\r"));
    // The 12 bytes skipped are the control codes ahead of the text. A longer line is cut at 15
    // characters.
    EXPECT_EQ(ScannerPageBytes(QStringLiteral("A name longer than fifteen"), 1).mid(12, 15),
              QByteArray("A name longer t"));

    ScannerLines lines;
    EXPECT_EQ(lines.Feed("T1"), QStringList());
    // "T1" was held back until its carriage return came, so it joins the 5 to form T15. The line
    // feed after the return does not produce an empty line.
    EXPECT_EQ(lines.Feed("5\r\n15\r"), (QStringList{QStringLiteral("T15"), QStringLiteral("15")}));
    // A line beyond the limit is thrown away up to its carriage return, and the one after it is
    // read normally.
    EXPECT_EQ(lines.Feed(QByteArray(ScannerLines::kLineLimit + 1, 'x') + "\rT2\r"),
              QStringList{QStringLiteral("T2")});
}

// Sends badges outside and then inside a team race and checks the driver change requested and the
// status text.
TEST_F(Devices, TeamMemberBadges) {
    // Team "Alfa" (a team row) with its members 15 and 12; 16 is in a team that has no row.
    const int team = replay->AddCompetitor(QStringLiteral("Alfa"), QString(), QStringLiteral("7"),
                                           {201}, true, QStringLiteral("Alfa"));
    kvl::Exec(db, QStringLiteral("INSERT INTO nomi (idx, cognome, nome, team, flTeam) VALUES "
                                 "(15, 'Rossi', 'Mario', 'Alfa', FALSE), (12, 'Bianchi', 'Ugo', "
                                 "'Alfa', FALSE), (16, 'Verdi', 'Ezio', 'Gamma', FALSE)"));
    FakeChanger changer;
    core->SetTeamDriverChanger(&changer);
    core->window().SetStatusText(0, QStringLiteral("Ready"));

    // Outside a team race a badge only says so.
    Load(Grid(), 1);
    // The blank and the carriage return around the badge are stripped. The notice is added to the
    // text already in the status bar, hence the Ready in front.
    core->devices().COM_scannerRxFlag(QStringLiteral(" T15\r"));
    EXPECT_EQ(core->window().statusText(spScanner), QStringLiteral("Ready No E.!"));

    HeatParams spec = Grid();
    spec.tipoG = kvl::htTeamRace;
    spec.opzioni = kvl::hoGridStart | kvl::hoTeamRace;
    heat = replay->PrepareHeat(spec, {team});
    Select(heat);
    core->race().LoadSelectedRace(false);
    // Makes sure that the option reached the loaded race; without it the checks below would fail
    // for a different reason.
    ASSERT_TRUE(g().has(kvl::hoTeamRace));

    // Digits without a T are shown as scanned but are not taken as a team member.
    core->devices().COM_scannerRxFlag(QStringLiteral("15"));
    EXPECT_EQ(core->window().statusText(spScanner), QStringLiteral("Scan: 15"));
    EXPECT_TRUE(changer.calls.isEmpty());

    core->devices().COM_scannerRxFlag(QStringLiteral("T15"));
    // The team's id comes first, then the member, the quiet flag as 1, and surname before first
    // name.
    EXPECT_EQ(changer.calls, QStringList{QStringLiteral("%1 15 1 Rossi Mario").arg(team)});
    EXPECT_EQ(core->window().statusText(spScanner), QStringLiteral("Scan: T15"));
    // Every T goes: T1T2 is member 12.
    core->devices().COM_scannerRxFlag(QStringLiteral("T1T2"));
    EXPECT_EQ(changer.calls.value(1), QStringLiteral("%1 12 1 Bianchi Ugo").arg(team));
    // Four ways to find nobody: a member whose team has no row, no number, zero, and the id of the
    // team row itself.
    for (const QString& nobody : {QStringLiteral("T16"), QStringLiteral("TX"), QStringLiteral("T0"),
                                  QStringLiteral("T%1").arg(team)}) {
        core->devices().COM_scannerRxFlag(nobody);
        EXPECT_EQ(core->window().statusText(spScanner), QStringLiteral("Team driver not found!"))
            << nobody.toStdString();
    }
    // Still the two changes from above, so the unknown badges requested none.
    EXPECT_EQ(changer.calls.size(), 2);
}

// Compares the texts queued for the on-board displays, first to everyone, then to single entries,
// and last from a race command.
TEST_F(Devices, DisplayTextsOfTheRace) {
    RecordingRadio* radio = Radio();
    const QList<int> ids = Load(Grid(20), 3);
    // Loading the heat may already have queued texts, which must not be counted here.
    radio->texts.clear();
    // Slot -2 with command 0 gives an empty lap text and slot -1 a flag text, both addressed to
    // -1. Slot 600 queues nothing.
    core->devices().UpdateDisplay(-2, 0, 0);
    core->devices().UpdateDisplay(-1, 155, 0);
    core->devices().UpdateDisplay(600, 155, 0); // no such slot
    EXPECT_EQ(radio->texts,
              (QStringList{QStringLiteral("5;-1;0.0000000000;-1;-1;0.0000000000;0;0;0;0.0000000000;"
                                          "0.0000000000;0;"),
                           QStringLiteral("6;-1;155;0;0;0;")}));

    // A 20-lap race whose leader has 12: 8 to go; the entry's own lap was its best.
    type_pilota& e = slotOf(ids[0]);
    const int slot = m().FindEntry(ids[0]);
    // The display number is the address in the text, 4 here, and not the slot. The best lap number
    // equals the laps driven, which sets the 1 before the gaps, and the cut sets the 1 at the end.
    e.display = 4;
    e.laps = 12;
    e.bestLapNo = 12;
    e.position = 2;
    e.lastLap = 0.0005;
    e.cut = true;
    // Laps to go are counted from the leader: 20 - 12 = 8.
    g().laps = 12;
    radio->texts.clear();
    core->devices().UpdateDisplay(slot, 0, 0);
    // A flag text carries the entry's position and laps, then the value passed in: 2, 12 and 7.
    core->devices().UpdateDisplay(slot, 163, 7);
    core->devices().UpdateDisplay(m().FindEntry(ids[1]), 163, 7); // no display
    EXPECT_EQ(radio->texts,
              (QStringList{QStringLiteral("5;4;0.0005000000;2;12;0.0000000000;8;0;1;%1;%2;1;")
                               .arg(e.gapLeader, 0, 'f', 10)
                               .arg(e.gapNext, 0, 'f', 10),
                           QStringLiteral("6;4;163;2;12;7;")}));

    // A 600,000 ms race at 450,000 ms: 0.0017361111 of a day to go; past its end nothing.
    g().gDurata = 0;
    // With no lap count the race runs by time. Left are 600,000 - 450,000 = 150,000 ms, and
    // divided by the 86,400,000 ms of a day that is 0.0017361111.
    g().tDurata = 600000;
    g().tkTempo = 450000;
    radio->texts.clear();
    core->devices().UpdateDisplay(slot, 0, 0);
    g().tkTempo = 600000;
    core->devices().UpdateDisplay(slot, 0, 0);
    ASSERT_EQ(radio->texts.size(), 2);
    // Fields 5 and 6, counted from 0, are the time and the laps to go.
    EXPECT_EQ(radio->texts[0].section(QLatin1Char(';'), 5, 6), QStringLiteral("0.0017361111;0"));
    EXPECT_EQ(radio->texts[1].section(QLatin1Char(';'), 5, 6), QStringLiteral("0.0000000000;0"));

    // Race command 19 goes to the radio's settings.
    radio->texts.clear();
    // The numbers between the angle brackets reappear in the same order in the text sent.
    const QStringList body{QStringLiteral("<8=3,1,161,2,0,0>")};
    core->WMRaceCommand(rcDisplayCommand, qintptr(&body));
    EXPECT_EQ(radio->texts, QStringList{QStringLiteral("8;3;1;161;2;0;0;")});
}

// Checks the order of the target list and the flag texts produced by a choice from it and a
// command typed or picked.
TEST_F(Devices, DisplayPageTargetsAndCommands) {
    RecordingRadio* radio = Radio();
    const QList<int> ids = Load(Grid(), 4);
    // Race numbers as texts: "10" before "2"; one without a number, last; one without display.
    const std::array<const char*, 4> numbers{"2", "", "10", "2"};
    for (int i = 0; i < 4; ++i) {
        type_pilota& e = slotOf(ids[i]);
        e.numGara = QString::fromLatin1(numbers[size_t(i)]);
        // The first three karts get displays 11, 12 and 13; the fourth has 0, which means none.
        e.display = i == 3 ? 0 : 11 + i;
        e.nome = QStringLiteral("Kart %1").arg(i + 1);
        e.position = 0;
        e.laps = 0;
    }
    DisplayPage page(*core, &prompts);
    QStringList texts;
    for (const auto& item : page.FillDisplayDriverList())
        texts << item.text;
    // Kart 1 and Kart 4 share a number and keep their entry order. An entry without a display is
    // still listed.
    EXPECT_EQ(texts, (QStringList{QStringLiteral(" --ALL--"), QStringLiteral(" --ALL IN RACE--"),
                                  QStringLiteral("[10] Kart 3"), QStringLiteral("[2] Kart 1"),
                                  QStringLiteral("[2] Kart 4"), QStringLiteral("       Kart 2")}));

    radio->texts.clear();
    // Target 0 is everyone, sent as a single text to -1. The command is recognised by its wording
    // and becomes code 155.
    page.Button1Click(0, QStringLiteral("GOOOO !!!! text"));
    EXPECT_EQ(radio->texts, QStringList{QStringLiteral("6;-1;155;0;0;0;")});

    // Every entry of the race in turn, those without a display left out.
    radio->texts.clear();
    // Target 1 sends one text per entry in the order of the list, so display 13 of number 10 comes
    // first.
    page.Button1Click(1, QStringLiteral("steady red led"));
    EXPECT_EQ(radio->texts,
              (QStringList{QStringLiteral("6;13;9;0;0;0;"), QStringLiteral("6;11;9;0;0;0;"),
                           QStringLiteral("6;12;9;0;0;0;")}));

    // The word, a blank display, the code 250 and an unknown text end in the same pair of
    // commands. Target 3 is Kart 1 with display 11.
    for (const QString& off : {QStringLiteral("Off"), QStringLiteral("blank"),
                               QStringLiteral("250"), QStringLiteral("no such command")}) {
        radio->texts.clear();
        page.Button1Click(3, off);
        EXPECT_EQ(radio->texts, (QStringList{QStringLiteral("6;11;250;0;0;0;"),
                                             QStringLiteral("6;11;16;0;0;0;")}))
            << off.toStdString();
    }
    radio->texts.clear();
    // A negative code and an empty text send nothing, unlike the unknown text above.
    page.Button1Click(3, QStringLiteral("-5"));
    page.Button1Click(3, QString());
    EXPECT_TRUE(radio->texts.isEmpty());

    // The typed 3 ends up as the last value of the text. Cancelling the second question does not
    // stop the command, which goes out with 0.
    prompts.typed = {QStringLiteral("3"), std::nullopt};
    page.Button1Click(3, QStringLiteral("PITLANE IN <pos> text + flashing white led"));
    page.Button1Click(3, QStringLiteral("163"));
    EXPECT_EQ(radio->texts,
              (QStringList{QStringLiteral("6;11;161;0;0;3;"), QStringLiteral("6;11;163;0;0;0;")}));
    // The permitted range depends on the command, 0-5 for one and 0-99 for the other, and a
    // command given as a bare number asks too.
    EXPECT_EQ(prompts.inputs, (QStringList{QStringLiteral("Position|Value (0-5):|"),
                                           QStringLiteral("Position|Value (0-99):|")}));
}

// Only a numeric address is returned as the host. The port is read independently of it, so
// board.local:502 still gives 502, and a missing port is 0.
TEST(BoardAddress, HostNamesGiveNoAddress) {
    struct Case {
        const char* ioAddr;
        const char* host;
        int port;
    };
    for (const Case c :
         {Case{"192.168.1.20:1502", "192.168.1.20", 1502}, Case{"192.168.1.20", "192.168.1.20", 0},
          Case{"board.local:502", "", 502}, Case{"", "", 0}}) {
        const BoardAddress a = BoardAddressOf(QString::fromLatin1(c.ioAddr));
        EXPECT_EQ(a.host, QString::fromLatin1(c.host)) << c.ioAddr;
        EXPECT_EQ(a.port, c.port) << c.ioAddr;
    }
}

} // namespace
