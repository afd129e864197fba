/*
 * Puts a ConsoleCore on top of the engine fixture's race data and replaces the operator's dialogs,
 * the views and the decoder hardware with fakes. SetUp connects the fakes and writes the settings
 * of one decoder line before it starts the decoders, because the factory and the settings are used
 * at that start. A race test then calls Load, which prepares, focuses and loads a heat, and Green,
 * which sets the decoder's clock and starts the race. The core is built from what the engine
 * fixture supplies, so it is destroyed first.
 */
#pragma once

// A console core on a replayed race database: prompts that answer from a script and remember what
// they were asked, a start/finish decoder whose clock the test sets, and views that count calls.

#include "Time/console/ConsoleCore.h"
#include "Time/console/control/RaceControl.h"
#include "Time/console/tests/FakeDecoder.h"

#include "Time/engine/tests/EngineFixture.h"

#include "Common/settings/Registry.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"
#include "Decoders/TThSeriale.h"

#include <QCoreApplication>

#include <deque>
#include <memory>

// Lets GoogleTest print a QString as text in a failure. It is found through the argument's
// namespace, so it has to stay in the global one, where QString lives.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace kvltime::test {

// Keeps messages and questions in separate lists, so a test can prove that a text was shown
// without a question being asked.
struct FakePrompts : ConsolePrompts {
    struct Shown {
        Icon icon;
        QString text;
    };
    void Message(Icon icon, const QString& text) override { shown.push_back({icon, text}); }
    // Answers are used up from the front, and with none left the answer is yes. A test therefore
    // has to script a No.
    bool Ask(Icon icon, const QString& text) override {
        asked.push_back({icon, text});
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // An empty optional stands for a cancelled input; a test that types something overrides this.
    std::optional<QString> Input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    // Counts nesting, so it is back at 0 only when the calls that set and clear it balance.
    void SetBusy(bool b) override { busy += b ? 1 : -1; }
    QStringList Texts() const {
        QStringList out;
        for (const Shown& s : shown)
            out << s.text;
        return out;
    }

    std::vector<Shown> shown;
    std::vector<Shown> asked;
    std::deque<bool> answers;
    int busy = 0;
};

struct CountingViews : ConsoleViews {
    void RefreshRaceGrid(bool) override { ++gridRefreshes; }
    void RefreshLaps() override { ++lapsRefreshes; }
    void UpdateDisplay(int slot, int command, int value) override {
        displays.push_back({slot, command, value});
    }
    int gridRefreshes = 0;
    int lapsRefreshes = 0;
    std::vector<std::array<int, 3>> displays;
};

class ConsoleFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Tests compare message texts literally, so the language is fixed.
        kvl::SetLanguage(kvl::LangEnglish);
        core = std::make_unique<ConsoleCore>(rec(), replay->dataB(), m(), nullptr);
        core->SetPrompts(&prompts);
        core->SetViews(&views);
        core->SetSession(base.session.get());
        // Decoder 1 is the Start / Finish line.
        core->devices().SetDecoderFactory([this](const DecoderLine& line, kvl::MessagePort*) {
            lines.push_back(line);
            auto d = std::make_unique<FakeDecoder>();
            if (line.number == 1)
                decoder = d.get();
            return d;
        });
        kvl::Registry reg(QStringLiteral("Time"));
        reg.writeString(QStringLiteral("porta_1"), QStringLiteral("1"));
        reg.writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
        core->devices().StartDecoders();
    }
    void TearDown() override {
        // Must come before the engine fixture's teardown, which takes away what the core was built
        // on.
        core.reset();
        EngineFixture::TearDown();
    }

    // Competitors 1..n with transponders 101..100+n in a heat of that spec, loaded and armed
    // through the console at decoder time 1 s.
    // Teams are team rows (flTeam) of their own transponder.
    QList<int> Load(const HeatParams& spec, int n, bool teams = false) {
        QList<int> ids;
        for (int i = 0; i < n; ++i)
            ids << replay->AddCompetitor(teams ? QStringLiteral("Team") : QStringLiteral("Driver"),
                                         QString::number(i + 1), QString::number(i + 1), {101 + i},
                                         teams,
                                         teams ? QStringLiteral("T%1").arg(i + 1) : QString());
        heat = replay->PrepareHeat(spec, ids);
        Select(heat);
        core->race().LoadSelectedRace(false);
        return ids;
    }
    // The tree is reloaded first, as a heat prepared just before would not be in it and would have
    // no index to focus.
    void Select(const QString& raceId) {
        core->race().LoadRaceTree();
        core->race().SetFocusedRace(core->race().raceTree().IndexOfRace(raceId));
    }
    void Green(int64_t us) {
        // The clock is set before the button is pressed, so that the start is timed at this
        // moment. The value is in microseconds.
        decoder->now = us;
        core->control().ACT_bVerdeExecute();
        Pump();
    }
    // Lets posted messages (the race started) arrive.
    void Pump() {
        // Handling one message can post another, so a single round might leave the follow-up
        // waiting.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    FakePrompts prompts;
    CountingViews views;
    std::vector<DecoderLine> lines;
    FakeDecoder* decoder = nullptr;
    std::unique_ptr<ConsoleCore> core;
};

} // namespace kvltime::test
