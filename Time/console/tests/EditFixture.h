#pragma once

// A loaded race whose rows of giri a test writes itself, for the hand-editing services and
// commands.

#include "ConsoleFixture.h"

#include "Time/console/editing/EditCommandBase.h"
#include "Time/console/editing/EditStatements.h"
#include "Time/console/editing/ManualLapEditor.h"
#include "Time/console/editing/MissedPassings.h"

#include "Common/db/Script.h"

#include <cmath>
#include <functional>

namespace kvltime::test {

// Prompts that also play the editing dialogs from a script: each showing of the lap editor takes
// the next step (none left: Cancel), which fills the fields as an operator would; OK then goes
// through the editor's own check, and a refused time counts as a further OK press only when
// the script gives one.
struct EditPrompts : FakePrompts {
    using EditorStep = std::function<bool(ManualLapEditor&)>; // false: Cancel
    int ShowLapEditor(ManualLapEditor& editor) override {
        editorCaptions << editor.view().caption;
        editorMessages << editor.view().message;
        if (editorSteps.empty())
            return ManualLapEditor::mrCancel;
        EditorStep step = std::move(editorSteps.front());
        editorSteps.pop_front();
        if (!step(editor))
            return ManualLapEditor::mrCancel;
        if (editor.OKBtnClick())
            return ManualLapEditor::mrOk;
        refusedTimes << editor.fields.tempo;
        return ManualLapEditor::mrCancel;
    }
    void ShowMissedPassings(MissedPassings& dialog) override {
        ++missedShown;
        dialog.SetVisible(true);
        if (onMissed)
            onMissed(dialog);
        dialog.SetVisible(false);
    }
    std::optional<int> Choose(const QString&, const QString& prompt,
                              const QStringList& items) override {
        choosePrompts << prompt;
        chooseItems = items;
        if (choices.empty())
            return std::nullopt;
        const auto c = choices.front();
        choices.pop_front();
        return c;
    }

    // An OK with these field texts; an empty time keeps the one the editor wrote.
    void Ok(const QString& tempo = QString(), const QString& giri = QString(),
            const QString& nota = QString()) {
        editorSteps.push_back([=](ManualLapEditor& e) {
            if (!tempo.isNull())
                e.fields.tempo = tempo;
            if (!giri.isNull())
                e.fields.giri = giri;
            if (!nota.isNull())
                e.fields.nota = nota;
            return true;
        });
    }
    // An OK choosing the list item of that competitor (and a time when given).
    void OkDriver(int id, const QString& tempo = QString()) {
        editorSteps.push_back([=](ManualLapEditor& e) {
            e.fields.pilota = e.itemOfId(id);
            if (!tempo.isNull())
                e.fields.tempo = tempo;
            return true;
        });
    }
    void Cancel() {
        editorSteps.push_back([](ManualLapEditor&) { return false; });
    }

    std::deque<EditorStep> editorSteps;
    QStringList editorCaptions, editorMessages, refusedTimes;
    std::function<void(MissedPassings&)> onMissed;
    int missedShown = 0;
    std::deque<std::optional<int>> choices;
    QStringList choosePrompts, chooseItems;
};

struct RowSpec {
    int prog = 0;
    int tipo = 0;
    int idNome = 0;
    int transp = 0;
    int64_t usRx = 0;
    double tempoS = 0; // seconds
    int giro = 0;
    bool manu = false;
    bool invalidMan = false;
    QString idPass = QString();
};

class EditFixture : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        core->SetPrompts(&edit);
    }
    ManualLapEditor& gt() { return core->lapEditor(); }
    // A passing through the lap engine: the keyboard and photocells on decoder 0, transponders on
    // the start/finish decoder 1.
    void Cross(int transp, int64_t us) { replay->Passing(transp <= 3 ? 0 : 1, 0, transp, us); }
    LapsSelection One(const QString& idx) { return {QStringList{idx}, idx}; }
    type_pilota& entry(int idNome) { return slotOf(idNome); }
    // Arming wrote its "Race ready" row; a test that writes the race's rows itself starts empty.
    void ClearRows() {
        Exec(QStringLiteral("DELETE FROM giri"));
        m().lastProg = 0;
    }
    // Appends a row as the lap engine or a hand edit would have left it; returns its idx.
    QString Insert(const RowSpec& r) {
        const QString idx = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        kvl::Exec(db,
                  QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, idNome, transp, usRx, "
                                 "tempo, giro, manu, invalidMan, idPass) VALUES (:idx, :prog, :b, "
                                 ":tipo, :idNome, :transp, :usRx, :tempo, :giro, :manu, :inv, "
                                 ":idPass)"),
                  {{QStringLiteral("idx"), idx},
                   {QStringLiteral("prog"), r.prog},
                   {QStringLiteral("b"), g().idBatt},
                   {QStringLiteral("tipo"), r.tipo},
                   {QStringLiteral("idNome"), r.idNome},
                   {QStringLiteral("transp"), r.transp},
                   {QStringLiteral("usRx"), qint64(r.usRx)},
                   {QStringLiteral("tempo"), kvl::MsToDays(std::llround(r.tempoS * 1000))},
                   {QStringLiteral("giro"), r.giro},
                   {QStringLiteral("manu"), r.manu ? 1 : 0},
                   {QStringLiteral("inv"), r.invalidMan ? 1 : 0},
                   {QStringLiteral("idPass"), r.idPass.isNull() ? kNilGuid : r.idPass}});
        m().lastProg = 0;
        return idx;
    }
    QString IdxAt(int prog) {
        return kvl::Value(db,
                          QStringLiteral("SELECT idx FROM giri WHERE idBatt = :b AND prog = :p"),
                          {{QStringLiteral("b"), g().idBatt}, {QStringLiteral("p"), prog}})
            .toString();
    }
    GiriRecord Giro(const QString& idx) { return *EditStatements(db).Q_giro(idx); }
    int64_t Ms(const QString& idx) { return kvl::DaysToMs(Giro(idx).tempo); }
    // The progs of the race, in order, must run 1..n without a gap.
    bool ProgsDense() {
        return Count(QStringLiteral("SELECT COUNT(*) = COUNT(DISTINCT prog) AND COUNT(*) = "
                                    "COALESCE(MAX(prog), 0) AND COALESCE(MIN(prog), 1) >= 1 FROM "
                                    "giri WHERE idBatt = '%1'")
                         .arg(g().idBatt)) == 1;
    }

    EditPrompts edit;
};

} // namespace kvltime::test
