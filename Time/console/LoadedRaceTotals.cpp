// The correction of an entry's totals: a correction row with the laps and the time the operator
// adds, and the entry's corrections, standings and results brought up to date.

#include "LoadedRace.h"

#include "ConsoleCore.h"

#include "Time/console/editing/EditStatements.h"
#include "Time/console/editing/ManualLapEditor.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/TDataNet.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <cmath>
#include <utility>

namespace kvltime {

using namespace kvl;

namespace {

bool ValidSlot(const type_gara& g, int slot) {
    return slot >= 0 && slot < kMaxEntries && g.entries[slot].used();
}

} // namespace

void LoadedRace::CorrectTotals(int slot) {
    type_gara& g = r_.gara;
    if (!ValidSlot(g, slot))
        return;
    type_pilota& e = g.entries[slot];
    QString heading = QStringLiteral("<P align=\"center\">");
    if (g.tipoG == htTeamRace)
        heading += e.team.toHtmlEscaped();
    else if (e.nick.isEmpty())
        heading += e.nome.toHtmlEscaped();
    else
        heading += QStringLiteral("%1 (%2)").arg(e.nome.toHtmlEscaped(), e.nick.toHtmlEscaped());
    //% "<BR>Total time corr.: <B>%1</B>"
    heading += qtTrId("control.IDS_2").arg(MsToText(e.timeCorrectionMs, 2, false, false));
    //% "<BR>Totale laps corr.: <B>%1</B></P>"
    heading += qtTrId("control.IDS_3").arg(QString::number(e.lapCorrection).leftJustified(18));
    ManualLapEditor& editor = core_.lapEditor();
    editor.tempo = 0;
    editor.giri = 0;
    editor.nota.clear();
    //% "Laps / time correction"
    if (editor.ShowTimeLapsNote(qtTrId("control.IDS47"), heading) != ManualLapEditor::mrOk)
        return;
    const double dt = editor.tempo;
    const int32_t dl = editor.giri;
    const QString note = editor.nota;
    // clang-format off
    if ((e.totalTime + dt < 0 || e.laps + dl < 0) &&
        //% "Too low value!\nContinue anyway?"
        !core_.askYes(ConsolePrompts::Icon::Error, qtTrId("control.tooLow")))
        return;
    // clang-format on

    // The row first: a correction that could not be written changes nothing.
    const int errors = engine_.dbErrors();
    {
        const HandMadeRows manual(engine_, false);
        engine_.AddLapRow(slot, e.idNome < 0 ? e.transp[0] : 0, {}, note, lkCorrection, dl, dt, 0);
    }
    if (engine_.dbErrors() != errors)
        return;
    const int64_t ms = std::llround(std::fabs(dt) * MsPerDay);
    e.timeCorrectionMs += int32_t(dt < 0 ? -ms : ms);
    e.lapCorrection += dl;
    engine_.UpdateStandings();
    engine_.UpdateAllGaps(slot);
    if (!g.inCorso)
        SaveResults();
    core_.views().RefreshRaceGrid(false);
    if (core_.net())
        core_.net()->SendNewLaps(-1, false, 0);
}

void LoadedRace::ACT_corrGTgaraExecute(int slot) {
    if (ValidSlot(r_.gara, slot))
        CorrectTotals(slot);
}

void LoadedRace::ACT_corrGTstorExecute(int idNome) {
    const int slot = engine_.FindEntry(idNome);
    if (ValidSlot(r_.gara, slot))
        CorrectTotals(slot);
}

} // namespace kvltime
