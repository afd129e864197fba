#include "CompetitorCommands.h"

#include "ManualLapEditor.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

namespace kvltime {

using namespace kvl;

namespace {

QString DriverChoiceCaption() {
    //% "Driver choice"
    return qtTrId("timeedit.IDS29");
}

} // namespace

CompetitorCommands::CompetitorCommands(ConsoleCore& core) : EditCommandBase(core) {}

// --- a placeholder's transponder given to a competitor ---

bool CompetitorCommands::AssignTransponder(int slot, int transp) {
    auto& g = core_.gara();
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome >= 0)
        return false;
    ManualLapEditor& gt = core_.lapEditor();
    if (gt.ShowTranspDriver(DriverChoiceCaption(), g.entries[slot].transp[0]) !=
            ManualLapEditor::mrOk ||
        gt.idNome < 1)
        return false;
    const int chosen = gt.idNome;
    const int other = core_.engine().FindEntry(chosen);
    //% "Driver already in the race with another transponder!\nDo I still add the transponder to
    // this driver?"
    if (other >= 0 && other != slot && !confirm(qtTrId("timeedit.IDS30"), Icon::Question))
        return false;
    bool done = false;
    guarded([&](bool& changed) {
        // The placeholder may have been given away while the dialog was open.
        const int placeholder = g.entries[slot].idNome;
        if (placeholder >= 0)
            return;
        statements().S_addTransp(g.idBatt, chosen, placeholder, transp);
        changed = true;
        if (other >= 0 && other != slot) {
            // Its laps join the competitor's entry; the placeholder's entry goes.
            auto& o = g.entries[other];
            if (!o.holds(transp))
                for (auto& t : o.transp)
                    if (t == 0) {
                        t = transp;
                        break;
                    }
            EmptySlot(slot);
            core_.race().RetimeLaps(chosen);
            core_.race().RecalculateRace(other);
        } else {
            // The entry becomes the competitor's, with its transponder and its laps.
            FillSlot(slot, chosen);
        }
        refreshEntries();
        done = true;
    });
    return done;
}

void CompetitorCommands::assign(int slot, int transp) {
    const auto& g = core_.gara();
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome >= 0) {
        //% "Invalid driver!"
        notice(Icon::Warning, qtTrId("timeedit.IDS02"));
        return;
    }
    const bool assigned = AssignTransponder(slot, transp);
    refresh();
    if (assigned) {
        broadcast();
        notice(Icon::Information, Done());
    }
}

void CompetitorCommands::ACT_assegnaSTGExecute(int slot) {
    if (core_.gara().idBatt.isEmpty())
        return;
    assign(slot, slot >= 0 && slot < kMaxEntries ? core_.gara().entries[slot].transp[0] : 0);
}

void CompetitorCommands::ACT_assegnaDBGExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row || !IsLapRow(row->tipo))
        return;
    assign(core_.engine().FindEntry(row->idNome), row->transp);
}

// --- a transponder taken from its competitor ---

void CompetitorCommands::ACT_sganciaExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row || !IsLapRow(row->tipo))
        return;
    const int slot = core_.engine().FindEntry(row->idNome);
    if (slot < 0 || row->idNome < 0 || row->transp <= TranspKeyboard) {
        //% "Invalid driver or transponder!"
        notice(Icon::Warning, qtTrId("timeedit.IDS27"));
        return;
    }
    //% "Confirm the dissociation of the transponder from the driver:"
    if (!confirm(QString::number(row->transp) + QLatin1Char('\n') + qtTrId("timeedit.IDS22") +
                 QLatin1Char('\n') + core_.gara().entries[slot].nome + QLatin1Char('?')))
        return;
    DissociateTransponder(slot, row->transp);
    core_.views().RefreshLaps();
    refreshEntries();
    broadcast();
    notice(Icon::Information, Done());
}

void CompetitorCommands::DissociateTransponder(int slot, int transp) {
    auto& g = core_.gara();
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome <= 0)
        return;
    BusyCursor busy(core_.prompts());
    guarded([&](bool& changed) {
        auto& e = g.entries[slot];
        const int competitor = e.idNome;
        int transponders = 0;
        for (int t : e.transp)
            transponders += t != 0;
        const EditStatements st = statements();
        // One transaction: the photocell rows given back, the transponder's new owner and its
        // laps move together or not at all.
        kvl::Transaction t(st.database());
        st.Q_cambioFC(kPhotocellIdBase, g.idBatt, TranspKeyboard, competitor);
        if (transponders < 2) {
            const int placeholder = st.Q_nextTranspNeg() - 1;
            st.S_dissociaNome(g.idBatt, placeholder, competitor, transp);
            t.commit();
            changed = true;
            // The entry stays with its laps, as the placeholder of the transponder.
            e.idNome = placeholder;
            e.transp.fill(0);
            e.transp[0] = transp;
            e.nome = QString::number(transp);
            for (QString* text : {&e.nick, &e.classe, &e.categ, &e.user1, &e.user2, &e.gruppo,
                                  &e.team, &e.club, &e.numGara})
                text->clear();
            e.display = 0;
            e.flNoTempi = false;
        } else {
            st.Q_delTransp(transp, competitor);
            const int free = TakeFreeSlot();
            int placeholder = 0;
            if (free >= 0) {
                placeholder = st.Q_nextTranspNeg() - 1;
                st.S_addPlaceholder(g.idBatt, placeholder, transp);
                st.Q_cambioGiri(placeholder, g.idBatt, transp, competitor);
            }
            t.commit();
            changed = true;
            for (auto& x : e.transp)
                if (x == transp)
                    x = 0;
            if (free >= 0) {
                EmptySlot(free);
                auto& p = g.entries[free];
                p.idNome = placeholder;
                p.transp[0] = transp;
                p.nome = QString::number(transp);
                CountEntries();
                core_.race().RetimeLaps(placeholder);
                core_.race().RecalculateRace(free);
            }
        }
        core_.race().RecalculateRace(slot);
    });
}

// --- one lap given to another competitor ---

void CompetitorCommands::ACT_chDrvLapExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row)
        return;
    if (!IsLapRow(row->tipo)) {
        //% "Invalid selection!"
        notice(Icon::Warning, qtTrId("timeedit.IDS13"));
        return;
    }
    ManualLapEditor& gt = core_.lapEditor();
    if (gt.ShowTranspDriver(DriverChoiceCaption(), row->transp) != ManualLapEditor::mrOk ||
        gt.idNome < 1 || gt.idNome == row->idNome) {
        refresh();
        return;
    }
    const int chosen = gt.idNome;
    auto& g = core_.gara();
    TDM_gara& engine = core_.engine();
    BusyCursor busy(core_.prompts());
    guarded([&](bool& changed) {
        const EditStatements st = statements();
        const auto here = st.Q_giro(row->idx);
        if (!here)
            return;
        const int old = here->idNome;
        const int oldSlot = engine.FindEntry(old);
        int newSlot = engine.FindEntry(chosen);
        const int total = st.Q_findTranspGiri(g.idBatt, old, lkPitOut);
        // The new competitor takes a free slot, or the old one's when this was its only row.
        bool takeOver = false;
        if (newSlot < 0) {
            takeOver = total <= 1 && oldSlot >= 0;
            newSlot = takeOver ? oldSlot : TakeFreeSlot();
            if (newSlot < 0)
                return;
        }
        st.S_cambioGiro(g.idBatt, here->idx, chosen, old, here->transp, total < 2);
        changed = true;
        if (engine.FindEntry(chosen) < 0) {
            // Its own transponders join the slot at its next passing.
            EmptySlot(newSlot);
            FillSlot(newSlot, chosen);
        } else if (total <= 1 && oldSlot >= 0) {
            EmptySlot(oldSlot);
        }
        if (oldSlot >= 0 && !takeOver && g.entries[oldSlot].used()) {
            core_.race().RetimeLaps(old);
            core_.race().RecalculateRace(oldSlot);
        }
        core_.race().RetimeLaps(chosen);
        core_.race().RecalculateRace(newSlot);
        core_.views().RefreshLaps();
        refreshEntries();
        broadcast();
        notice(Icon::Information, Done());
    });
}

// --- a competitor added with a first lap ---

void CompetitorCommands::ACT_addDrvExecute(const LapsSelection& s) {
    auto& g = core_.gara();
    if (g.idBatt.isEmpty() || s.row().isEmpty())
        return;
    guarded([&](bool& changed) {
        const EditStatements st = statements();
        const auto row = st.Q_giro(s.row());
        if (!row)
            return;
        ManualLapEditor& gt = core_.lapEditor();
        gt.listaNomi = true;
        // Every competitor is offered, not the members of the team a pit change asked about.
        gt.team.clear();
        gt.idNome = 0;
        gt.tempo = NextWholeSecond(row->tempo);
        //% "Lap entry for new competitor"
        if (gt.ShowDriverTime(qtTrId("timeedit.IDS54"), QString()) != ManualLapEditor::mrOk ||
            gt.idNome < 1)
            return;
        const int chosen = gt.idNome;
        const double t = gt.tempo;
        if (g.firstStartUs == 0)
            return;
        const auto transponders = st.Q_transpNome(chosen);
        // A lap of a competitor that cannot be in the race would be lost from sight.
        if (transponders.empty()) {
            //% "Driver without transponder!"
            notice(Icon::Error, qtTrId("timeedit.IDS68"));
            return;
        }
        const int slot = core_.engine().FindEntryByTransponder(transponders.front());
        if (slot < 0)
            return;
        const auto here = st.Q_giro(row->idx);
        if (!here)
            return;
        st.S_insGiroMan(g.idBatt, here->prog + 1, lkLap, DaysToMs(t) * 1000 + g.firstStartUs,
                        chosen, t, transponders.front());
        changed = true;
        core_.engine().lastProg = 0;
        core_.race().RecalculateRace(slot);
        reloadLaps();
        core_.views().RefreshRaceGrid(false);
        notice(Icon::Information, Done());
    });
}

// --- the entries brought up to date ---

void CompetitorCommands::ACT_aggGiriNomeExecute(const LapsSelection&) {
    if (core_.gara().idBatt.isEmpty())
        return;
    //% "Confirm the update of the competitors?"
    if (!confirm(qtTrId("timeedit.IDS59"), Icon::Question))
        return;
    int count = 0;
    {
        BusyCursor busy(core_.prompts());
        count = core_.engine().LoadEntries();
        if (count > 0)
            core_.race().RecalculateRace(-1);
        refreshEntries();
        reloadLaps();
        broadcast();
    }
    if (count < 1)
        //% "No data to update!"
        notice(Icon::Warning, qtTrId("timeedit.IDS32"));
    else
        //% "%1 drivers updated!"
        notice(Icon::Information, qtTrId("timeedit.IDS31").arg(count));
}

// --- the driver of a driver-change row ---

void CompetitorCommands::ACT_cambioPitExecute(const LapsSelection& s) {
    const auto row = oneRow(s);
    if (!row)
        return;
    if (row->tipo != lkChangeDriver || row->idNome <= 0) {
        notice(Icon::Warning, qtTrId("timeedit.IDS13"));
        return;
    }
    guarded([&](bool&) {
        const EditStatements st = statements();
        const auto team = st.Q_nome(row->idNome);
        ManualLapEditor& gt = core_.lapEditor();
        if (gt.ShowTeamTranspDriver(DriverChoiceCaption(), 0, team ? team->team : QString()) !=
                ManualLapEditor::mrOk ||
            gt.idNome < 1)
            return;
        st.Q_cambioPilotaT(gt.idNome, row->idx);
        core_.views().RefreshLaps();
        notice(Icon::Information, Done());
    });
}

// --- the live grid's commands ---

void CompetitorCommands::ACT_delTranspExecute(int slot, int idNome) {
    auto& g = core_.gara();
    if (g.idBatt.isEmpty())
        return;
    if (slot < 0 || slot >= kMaxEntries || idNome == 0 || g.entries[slot].idNome == 0) {
        notice(Icon::Warning, qtTrId("timeedit.IDS02"));
        return;
    }
    const auto& e = g.entries[slot];
    const int competitor = e.idNome;
    const QString name = competitor < 0 ? QString::number(e.transp[0]) : e.nome;
    //% "Confirm the complete cancellation of the driver?"
    if (!confirm(name + QLatin1Char('\n') + qtTrId("timeedit.IDS35")))
        return;
    //% "Warning!\nA driver has been selected in the race.\nAll race data and related passages will
    // be deleted.\nContinue?"
    if (competitor > 0 && !confirm(qtTrId("timeedit.IDS36")))
        return;
    guarded([&](bool& changed) {
        if (g.entries[slot].idNome != competitor)
            return;
        kvl::Transaction t(core_.dataB().database());
        // A running race keeps the competitor's result row until it is saved.
        if (!g.inCorso)
            statements().S_delNomeGara(g.idBatt, competitor);
        if (!core_.engine().RemovePlaceholderEntry(slot, 0))
            //% "The competitor could not be deleted from the race."
            throw kvl::Error(qtTrId("timeedit.delNotDone"));
        t.commit();
        changed = true;
        CountEntries();
        core_.engine().UpdateStandings();
        core_.engine().UpdateAllGaps(-1);
        refreshEntries();
        broadcast();
        reloadLaps();
    });
}

void CompetitorCommands::ACT_squalificaExecute(int slot, bool checked) {
    auto& g = core_.gara();
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome == 0)
        return;
    g.entries[slot].flDSQ = checked;
    core_.engine().UpdateStandings();
    core_.engine().UpdateAllGaps(-1);
    core_.views().RefreshRaceGrid(false);
    // A stopped race keeps the mark in its results at once; a running one when it is saved.
    if (!g.inCorso)
        core_.race().SaveResults();
}

void CompetitorCommands::ACT_ghostExecute(int slot, bool checked) {
    auto& g = core_.gara();
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome == 0)
        return;
    guarded([&](bool&) {
        // Later races take the mark from the competitor's row.
        statements().Q_setGhost(checked, g.entries[slot].idNome);
        g.entries[slot].flNoTempi = checked;
        core_.views().RefreshRaceGrid(false);
        broadcast();
    });
}

void CompetitorCommands::ACT_cambioPilotaExecute(int slot) {
    auto& g = core_.gara();
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome == 0 ||
        g.entries[slot].team.isEmpty())
        return;
    ConsolePrompts* prompts = core_.prompts();
    if (!prompts)
        return;
    try {
        const auto& e = g.entries[slot];
        const auto members = statements().Q_findTeam(e.team, e.idPilotaT);
        QStringList items;
        for (const NomeRecord& n : members)
            items << n.cognome + QLatin1Char(' ') + n.nome +
                         (n.nick.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(n.nick));
        //% "Team Driver Change"
        const auto choice = prompts->Choose(qtTrId("timeedit.DLG_team"),
                                            //% "Team: %1\nSelect next driver"
                                            qtTrId("timeedit.IDS63").arg(e.team), items);
        if (!choice || *choice < 0 || *choice >= int(members.size()))
            return;
        const NomeRecord& m = members[size_t(*choice)];
        const QString name = m.cognome + QLatin1Char(' ') + m.nome;
        const int team = e.idNome;
        if (ChangeTeamDriver(team, m.idx, false, name))
            core_.engine().observer().DriverChanged(team, m.idx, name);
        core_.views().RefreshRaceGrid(false);
    } catch (const kvl::Error& err) {
        //% "Internal error!"
        core_.ReportError(qtTrId("timeedit.IDS_errore") + QLatin1Char('\n') + err.message());
    }
}

bool CompetitorCommands::ChangeTeamDriver(int teamId, int memberId, bool silent,
                                          const QString& memberName) {
    auto& g = core_.gara();
    if (teamId == 0 || memberId == 0)
        return false;
    int slot = -1;
    for (int i = 0; i < kMaxEntries && slot < 0; ++i) {
        const auto& e = g.entries[i];
        // Not again the member already driving without a lap since its pit exit.
        if (e.idNome == teamId && !e.finished && !(e.idPilotaT == memberId && e.laps == e.stintLap))
            slot = i;
    }
    if (slot < 0)
        return false;
    auto& e = g.entries[slot];
    // No pit entry since the last change: the driver changes on the track only when confirmed.
    const bool noPitStop = g.inCorso && !e.inPit;
    //% "There was no pit stop.\nConfirm the driver change?"
    if (noPitStop && !silent && e.idPilotaT != 0 &&
        !confirm(qtTrId("timeedit.IDS64"), Icon::Question))
        return false;
    const bool inLane = e.pitInUs != 0 && e.pitOutUs == 0;
    if (!inLane && noPitStop && e.idPilotaT != 0)
        // The open driver-change row names the new member; written before the slot changes.
        statements().Q_aggiornaPilota(memberId, g.idBatt, teamId, lkChangeDriver);
    e.prevPilotaT = e.idPilotaT;
    e.idPilotaT = memberId;
    e.nome = memberName;
    if (e.stint == 0)
        e.stint = 1;
    if (e.totStint == 0)
        e.totStint = 1;
    if (inLane) {
        // The lap engine closes the stint when the car leaves the pit lane.
        e.driverChanged = true;
        return true;
    }
    if (noPitStop && e.prevPilotaT != 0)
        return true;
    core_.engine().CloseStint(slot, false, e.pitInUs);
    if (e.pitOutUs != 0) {
        e.stintStartTick = e.pitOutTick;
        e.stintStartUs = e.pitOutUs;
    }
    return true;
}

} // namespace kvltime
