/*
 * Carries out the commands that arrive over the timing link. Handle picks the case by code,
 * decodes the parameter and passes the work to the race, the race control, the second-loop
 * exchange, the devices or the window. Changes of duration and minimum lap end in
 * recalculateAfterRemoteChange, and a status request is answered by eventStatus, which stores the
 * current standings first. Standard exceptions from these calls end in Handle's message log, so
 * the sender of a command is not stopped by its failure.
 */
#include "RaceLinkCommands.h"

#include "ConsoleCore.h"
#include "Loop2Exchange.h"
#include "Time/console/control/RaceCommandBodies.h"
#include "Time/console/control/RaceControl.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/RaceCommand.h"
#include "Time/link/RaceDataMessages.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/TimeConv.h"

namespace kvltime {

using namespace kvl;

// What param holds depends on the code: a pointer to a QStringList for the commands that call
// body(), a plain number or flag for others, such as rcClientConnected and rcLoadSelectedRace. A
// new case must not call body() on a number, because it would be used as an address.
void RaceLinkCommands::Handle(int code, qintptr param) {
    // Copies the list, so the sender's object has to live only until the call is made; a zero
    // param gives an empty list.
    const auto body = [param]() -> QStringList {
        return param ? *reinterpret_cast<const QStringList*>(param) : QStringList();
    };
    auto& g = core_.gara();
    try {
        switch (code) {
        case rcClientConnected:
        case rcClientDisconnected:
            core_.window().SetStatusText(
                spLink, LinkStatusText(core_.timeLinkUp, int(param), core_.loop2LinkUp));
            break;
        case rcSendDbToLoop2:
            core_.loop2().RequestCopy();
            break;
        case rcDbReceived:
            core_.loop2().CopyReceived();
            break;
        case rcManualPassing:
            for (int t : ManualPassingTransponders(body()))
                core_.control().AddManualPassing(t);
            break;
        // The race is copied first and the copy is what gets loaded, under its own id and not the
        // one received. When the copy fails, CopyRace logs the reason and returns an empty id,
        // which is then passed on.
        case rcLoadRace: {
            const QString id = LastRaceId(body());
            core_.dataB().AppendLinkLog(
                QStringLiteral("10- richiesta caricamento gara %1").arg(id));
            core_.race().LoadRaceById(core_.loop2().CopyRace(id));
            break;
        }
        case rcStartRace:
            core_.Execute(ConsoleAction::bVerde);
            core_.dataB().AppendLinkLog(QStringLiteral("20- ricevuto start gara"));
            break;
        case rcLoop2Updates:
            core_.loop2().UpdatesReceived();
            break;
        // The stop is carried out only while the window has that action enabled, so an end that
        // arrives when there is nothing to stop is just logged.
        case rcEndRace:
            if (core_.window().isEnabled(ConsoleAction::stop))
                core_.control().ACT_stopExecute(false);
            core_.dataB().AppendLinkLog(QStringLiteral("22- ricevuto fine gara"));
            break;
        // The warm-up time is kept in days: 90 seconds become 90000 ms, about 0.00104. The cast
        // comes before the multiplication so that large values do not overflow an int. Without a
        // readable number the previous time stays and the warm-up starts all the same.
        case rcWarmup:
            if (const auto seconds = WarmupSeconds(body()))
                g.tWup = MsToDays(int64_t(*seconds) * 1000);
            core_.Execute(ConsoleAction::bWup);
            core_.dataB().AppendLinkLog(QStringLiteral("21- ricevuto warmup gara"));
            break;
        case rcLoadSelectedRace:
            core_.race().LoadSelectedRace(param != 0);
            break;
        case rcLinkUp:
            core_.timeLinkUp = true;
            core_.window().SetStatusText(spLink,
                                         LinkStatusText(core_.timeLinkUp, 0, core_.loop2LinkUp));
            if (core_.secondLoopRole())
                core_.secondLoopRole()->LinkUp();
            break;
        case rcEventStatus:
            eventStatus(body());
            break;
        // Ignored without a loaded race. A body that gives no duration leaves the old values, yet
        // the display and the laps are still brought up to date.
        case rcChangeDuration:
            if (g.idBatt.isEmpty())
                break;
            if (const auto d = DurationOf(body())) {
                g.gDurata = d->gDurata;
                g.tDurata = d->tDurataMs;
            }
            core_.race().ShowDuration();
            recalculateAfterRemoteChange(true);
            break;
        // Unlike a new duration, a new minimum recalculates the race only when the message asks
        // for it; an unreadable body changes nothing and just redraws.
        case rcChangeMinimum: {
            if (g.idBatt.isEmpty())
                break;
            const auto m = MinimumOf(body());
            if (m)
                g.tMinimo = m->tMinimo;
            core_.race().ShowMinimumLap();
            recalculateAfterRemoteChange(m && m->recalculate);
            break;
        }
        // The body comes as a list of lines, so they are joined into one text again before it is
        // read as JSON.
        case rcNewCompetitor:
            core_.race().ApplyCompetitorJson(body().join(QLatin1Char('\n')));
            break;
        case rcForwardCompetitor:
            if (core_.net())
                core_.net()->SendLoop2NewNames(ForwardedCompetitors(body()));
            break;
        case rcTeamDriverChange:
            if (core_.teamDriverChanger())
                for (const TeamDriverChange& c : TeamDriverChanges(body()))
                    core_.teamDriverChanger()->ChangeTeamDriver(c.teamId, c.memberId, true,
                                                                c.memberName);
            break;
        case rcDisplayCommand:
            if (DisplayRadio* radio = core_.devices().radio())
                for (const auto& v : DisplaySettingsCommands(body()))
                    radio->QueueSettings(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        // A station in the second-loop role ignores the tick; the other roles advance their
        // warm-up with it.
        case rcWarmupTick:
            if (core_.role() != ConsoleRole::Loop2)
                core_.control().WarmupTick();
            break;
        case rcLoop2Connected:
            core_.loop2LinkUp = true;
            core_.window().SetStatusText(
                spLink, Loop2LinkStatusText(core_.net() ? core_.net()->ClientCount() : 0));
            break;
        case rcLoop2Disconnected:
            core_.loop2LinkUp = false;
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // A remote command must not stop the link thread that waits for it; its failure goes to
        // the message log.
        const auto* error = dynamic_cast<const kvl::Error*>(&e);
        core_.messageLog().add(QStringLiteral("Race command %1: %2")
                                   .arg(code)
                                   .arg(error ? error->message() : QString::fromUtf8(e.what())));
    }
}

// The recalculation has to come before the two refreshes, or they would show the old figures. They
// run in either case, under the busy cursor.
void RaceLinkCommands::recalculateAfterRemoteChange(bool recalculate) {
    BusyCursor busy(core_.prompts());
    if (recalculate)
        core_.race().RecalculateRace(-1);
    core_.views().RefreshRaceGrid(false);
    core_.views().RefreshLaps();
}

// Answers only for the race loaded here, and only while it is running or waiting to start. Other
// requests get no reply. The id is compared before anything is written, so a request for another
// race cannot touch this one's rows.
void RaceLinkCommands::eventStatus(const QStringList& body) {
    auto& g = core_.gara();
    const QString raceId = LastRaceId(body);
    if (!(g.inCorso || g.inAttesa) || raceId.isEmpty() || raceId != g.idBatt)
        return;
    // S_salvaGara: each entry's result row updated or inserted, all of them or none.
    const QSqlDatabase db = core_.dataB().database();
    kvl::Transaction t(db);
    for (int i = 0; i < kMaxEntries; ++i) {
        const auto& e = g.entries[i];
        if (!e.used())
            continue;
        // SQLite accepts this ON CONFLICT clause only with a unique index or key on idBatt and
        // idNome. An existing row keeps the columns not listed, such as flDNQ and flDSQ, whereas
        // SaveResults deletes the rows and writes them all anew.
        kvl::Exec(
            db,
            QStringLiteral(
                "INSERT INTO gara (idBatt, idNome, posiz, giri, tempo, meglio, nMeglio, veloce, "
                "nVeloce, media, gap, primo) VALUES (:idBatt, :idnome, :posiz, :giri, :tempo, "
                ":meglio, :nMeglio, :veloce, :nVeloce, :media, :gap, :primo) ON CONFLICT "
                "(idBatt, idNome) DO UPDATE SET posiz = excluded.posiz, giri = excluded.giri, "
                "tempo = excluded.tempo, meglio = excluded.meglio, nMeglio = excluded.nMeglio, "
                "veloce = excluded.veloce, nVeloce = excluded.nVeloce, media = excluded.media, "
                "gap = excluded.gap, primo = excluded.primo"),
            {{QStringLiteral("idBatt"), g.idBatt},
             {QStringLiteral("idnome"), e.idNome},
             {QStringLiteral("posiz"), e.position},
             {QStringLiteral("giri"), core_.engine().EntryTotalLaps(i)},
             {QStringLiteral("tempo"), core_.engine().EntryRaceTime(i)},
             {QStringLiteral("meglio"), e.bestLap},
             {QStringLiteral("nMeglio"), e.bestLapNo},
             {QStringLiteral("veloce"), double(e.topSpeed)},
             {QStringLiteral("nVeloce"), e.topSpeedLap},
             {QStringLiteral("media"), e.bestAverage},
             {QStringLiteral("gap"), e.gapPrev},
             {QStringLiteral("primo"), e.gapLeader}});
    }
    // The confirmation follows the commit, so it is sent only for stored results. An error in the
    // loop skips both and reaches the handler in Handle.
    t.commit();
    if (core_.net())
        core_.net()->SendEventStatusOk(g.idBatt);
}

} // namespace kvltime
