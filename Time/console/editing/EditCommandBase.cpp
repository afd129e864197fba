/*
 * Carries a hand edit from its database work to the race's entry slots, the grids and the
 * operator. A command does its writes inside guarded(), which recalculates the race from its rows
 * when the work fails after a write. Each statements() call builds a new EditStatements over the
 * console's database. EmptySlot and FillSlot change one slot in memory and then recount the used
 * range.
 */
#include "EditCommandBase.h"

#include "Time/console/ConsoleCore.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"

#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"
#include "Common/util/WindowMessage.h"

namespace kvltime {

void EditCommandBase::guarded(const std::function<void(bool&)>& work) {
    bool changed = false;
    try {
        work(changed);
    } catch (const kvl::Error& e) {
        core_.engine().lastProg = 0;
        if (changed) {
            // What was written stays; the slots are brought back in line with it.
            core_.race().RecalculateRace(-1);
            refresh();
        }
        core_.ReportError(e.message());
    }
}

EditStatements EditCommandBase::statements() const {
    return EditStatements(core_.dataB().database());
}

std::optional<GiriRecord> EditCommandBase::oneRow(const LapsSelection& s) const {
    // With exactly one row selected, row() gives that row, so the current row plays no part here.
    if (core_.gara().idBatt.isEmpty() || s.selected.size() != 1)
        return std::nullopt;
    try {
        return statements().Q_giro(s.row());
    } catch (const kvl::Error& e) {
        core_.ReportError(e.message());
        return std::nullopt;
    }
}

void EditCommandBase::refresh() {
    core_.views().RefreshLaps();
    core_.views().RefreshRaceGrid(false);
}

void EditCommandBase::refreshEntries() {
    core_.views().SortRaceGrid();
    core_.views().RefreshRaceGrid(false);
}

void EditCommandBase::reloadLaps() {
    kvl::postMessage(core_.port(), {WM_RACE_EVENT, quintptr(reRefreshLaps), 0, {}});
}

void EditCommandBase::broadcast(int slot, double lapTime) {
    // The console's observer sends NEW_LAPJS on the timing link and tells the grids.
    core_.engine().observer().NewLaps(slot, false, lapTime);
}

void EditCommandBase::notice(Icon icon, const QString& text) {
    if (ConsolePrompts* p = core_.prompts())
        p->Message(icon, text);
}

bool EditCommandBase::confirm(const QString& text, Icon icon) {
    // With no prompts to ask, the answer counts as No.
    ConsolePrompts* p = core_.prompts();
    return p && p->Ask(icon, text);
}

QString EditCommandBase::Done() {
    //% "Operation done!"
    return qtTrId("timeedit.IDS21");
}

double EditCommandBase::NextWholeSecond(double t) {
    const qint64 ms = kvl::DaysToMs(t);
    // For example 12345 ms gives 12345 + 1000 - 345 = 13000 ms, and 13000 ms gives 14000 ms.
    return kvl::MsToDays(ms + 1000 - ms % 1000);
}

void EditCommandBase::EmptySlot(int slot) {
    auto& g = core_.gara();
    auto& e = g.entries[slot];
    e = type_pilota{};
    // As arming and the start leave a slot nobody used: a transponder that takes it later is
    // timed from the start, not from what the slot held before.
    e.lapStartUs = g.firstStartUs;
    e.lastCrossUs = g.firstStartUs != 0 ? g.firstStartUs : g.armUs;
    if (g.inCorso) {
        e.stintStartUs = g.startUs;
        e.stintStartTick = g.startTick;
        e.awaitFirstPassing = !g.has(kvl::hoGridStart);
    }
    CountEntries();
}

// Writes the competitor's fields only; the slot's timing values stay. When nomi has no such row
// the texts come out blank, but idNome is set and the slot counts as used.
void EditCommandBase::FillSlot(int slot, int idNome) {
    auto& e = core_.gara().entries[slot];
    e.idNome = idNome;
    const auto n = statements().Q_nome(idNome);
    const NomeRecord r = n ? *n : NomeRecord{};
    e.nome = r.cognome + QLatin1Char(' ') + r.nome;
    e.nick = r.nick;
    e.classe = r.classe;
    e.categ = r.categ;
    e.user1 = r.user1;
    e.user2 = r.user2;
    e.numGara = r.numGara;
    e.display = r.display;
    e.flNoTempi = r.flNoTempi;
    e.gruppo = r.gruppo;
    e.team = r.team;
    e.club = r.club;
    CountEntries();
}

// Reserves nothing: the slot stays free until its idNome is set, so a second call before that
// returns the same index.
int EditCommandBase::TakeFreeSlot() {
    const auto& g = core_.gara();
    for (int i = 0; i < kMaxEntries; ++i)
        if (g.entries[i].idNome == 0)
            return i;
    return -1;
}

// The count reaches up to the highest used slot, gaps included: with only slots 0 and 2 used it is
// 3.
void EditCommandBase::CountEntries() {
    auto& g = core_.gara();
    int highest = -1;
    for (int i = kMaxEntries - 1; i >= 0 && highest < 0; --i)
        if (g.entries[i].idNome != 0)
            highest = i;
    g.entryCount = highest + 1;
}

} // namespace kvltime
