#pragma once

// The console fixture with an operator who answers the typed questions and the lap editor from a
// script, a board whose inputs the test sets, and, on demand, the timing link on a free
// port with a client that collects what the console sends.

#include "ConsoleFixture.h"

#include "Time/console/control/RaceControl.h"
#include "Time/console/editing/ManualLapEditor.h"
#include "Time/link/TDataNet.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/link/tests/LinkTestPeer.h"

#include <deque>

namespace kvltime::test {

struct ScriptedPrompts : FakePrompts {
    struct Asked {
        QString title, prompt, text;
    };
    std::optional<QString> Input(const QString& title, const QString& prompt,
                                 const QString& text) override {
        queried.push_back({title, prompt, text});
        if (inputs.empty() || !inputs.front()) {
            if (!inputs.empty())
                inputs.pop_front();
            return std::nullopt;
        }
        const QString answer = *inputs.front();
        inputs.pop_front();
        return answer;
    }
    // The lap editor: the fields the operator types, then OK.
    struct EditorAnswer {
        QString tempo, giri, nota;
    };
    int ShowLapEditor(ManualLapEditor& editor) override {
        queried.push_back({editor.view().caption, editor.view().message, {}});
        std::optional<EditorAnswer> answer;
        if (!editorAnswers.empty()) {
            answer = editorAnswers.front();
            editorAnswers.pop_front();
        }
        if (!answer)
            return ManualLapEditor::mrCancel;
        editor.FormShow();
        editor.fields.tempo = answer->tempo;
        editor.fields.giri = answer->giri;
        editor.fields.nota = answer->nota;
        return editor.OKBtnClick() ? ManualLapEditor::mrOk : ManualLapEditor::mrCancel;
    }

    std::vector<Asked> queried;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<EditorAnswer>> editorAnswers;
};

class FakeBoard : public OutputBoard {
public:
    void SetOutput(int, int) override {}
    void SetOutputs(uint32_t, uint32_t) override {}
    void FireEvent(int) override {}
    int GetInput(int input) const override { return input == 1 ? input1 : 0; }
    int input1 = 0;
};

class RaceControlFixture : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        core->SetPrompts(&operatorSays);
        kvl::CreateTimingTempTables(db);
    }
    void TearDown() override {
        peer.reset();
        core.reset();
        net.reset();
        ConsoleFixture::TearDown();
    }

    RaceControl& control() { return core->control(); }
    // The PC clock moves on by `ms`.
    void Wait(uint32_t ms) { tick += ms; }
    // The race clock ticks at the PC time it has reached.
    void ClockTick() { control().TIM_garaTimer(); }

    // A console whose timing link runs, with a client of kind SAPP logged in.
    void UseNet() {
        core.reset();
        kvl::LinkServerConfig config = kvl::LinkServerConfig::timing();
        config.address = QHostAddress::LocalHost;
        config.port = 0;
        net = std::make_unique<TDataNet>(rec(), db, config);
        net->SetServerActive(true);
        core = std::make_unique<ConsoleCore>(rec(), replay->dataB(), m(), net.get());
        core->SetPrompts(&operatorSays);
        core->SetViews(&views);
        core->SetSession(base.session.get());
        core->devices().SetDecoderFactory([this](const DecoderLine& line, kvl::MessagePort*) {
            auto d = std::make_unique<FakeDecoder>();
            if (line.number == 1)
                decoder = d.get();
            return d;
        });
        core->devices().StartDecoders();
        peer = std::make_unique<kvl::test::RawPeer>();
        ASSERT_TRUE(peer->connectTo(net->serverPort()));
        ASSERT_EQ(peer->loginAndWait(QStringLiteral("SAPP")), 0);
    }
    // The next message of that name the client receives (those before it are passed over).
    std::optional<kvl::LinkMessage> Next(const QString& name) {
        std::optional<kvl::LinkMessage> found;
        kvl::test::WaitUntil([&] {
            peer->pump();
            for (; seen_ < peer->messages.size() && !found; ++seen_)
                if (peer->messages[seen_].name == name)
                    found = peer->messages[seen_];
            return found.has_value();
        });
        return found;
    }

    ScriptedPrompts operatorSays;
    std::unique_ptr<TDataNet> net;
    std::unique_ptr<kvl::test::RawPeer> peer;

private:
    qsizetype seen_ = 0;
};

} // namespace kvltime::test
