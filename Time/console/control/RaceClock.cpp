/*
 * Drives the running time of a race from a timer and turns it into the two label texts. A tick
 * first advances the shared race state, adds an automatic flag when the time is up and sends stint
 * and pit times, then works out the texts from that state and signals a change. The text functions
 * are static and depend on their arguments alone.
 */
#include "RaceClock.h"

#include "Time/console/ConsoleCore.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/TDataNet.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

namespace kvltime {

using namespace kvl;

namespace {

constexpr uint32_t kRaceDataDelayMs = 3000;

QString TwoDigits(int64_t v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Time limits are compared as unsigned numbers: a clock that ran back below 0 counts as over.
bool TimeIsUp(const type_gara& g) {
    // A tDurata of 0 means no time limit, so such a race is never over by time.
    return g.tDurata > 0 && uint32_t(g.tkTempo) >= uint32_t(g.tDurata);
}

} // namespace

RaceClock::RaceClock(ConsoleCore& core)
    : core_(core), remaining_(QStringLiteral("--:--:--")), elapsed_(QStringLiteral("00:00:00")) {}

// The order of the tests matters. With time plus 3 laps and lapsOnTime 20, the text is "00 +3" at
// 20 laps, "Last Lap" at 22 and "END" from 23 on; while lapsOnTime is 0 the time left is shown
// with "+3".
QString RaceClock::RemainingText(const type_gara& g) {
    if (g.fineGara)
        return QStringLiteral("STOP");
    if (g.gDurata > 0 && g.tDurata > 0) {
        if (g.lapsOnTime <= 0)
            return MsToText(g.tDurata - g.tkTempo, 1, false, true) +
                   QStringLiteral("+%1").arg(g.gDurata);
        const int left = g.gDurata - (g.laps - g.lapsOnTime);
        if (left <= 0)
            return QStringLiteral("END");
        if (left == 1)
            return QStringLiteral("Last Lap");
        return QStringLiteral("00 +%1").arg(left);
    }
    if (g.gDurata > 0)
        return g.gDurata - g.laps > 0 ? QStringLiteral("%1 Laps").arg(g.gDurata - g.laps)
                                      : QStringLiteral("END");
    if (uint32_t(g.tDurata) > uint32_t(g.tkTempo))
        return MsToText(g.tDurata - g.tkTempo, 2, false, true);
    if (g.tDurata == 0)
        return QStringLiteral("--:--:--");
    if (g.currentFlag == lkFinishFlag)
        return QStringLiteral("END");
    // Time over without a finish flag yet: how long ago, as minutes and seconds of a clock.
    const int64_t over = int64_t(g.tkTempo) - g.tDurata;
    // 75000 ms over gives "-01:15". The minutes start again at 00 after an hour.
    return QLatin1Char('-') + TwoDigits(over / 60000 % 60) + QLatin1Char(':') +
           TwoDigits(over / 1000 % 60);
}

// Red-flag pauses are not taken off here, unlike in tkTempo. For a restart 600 s after the first
// start, 30 s later the count is 30 s, or 630 s with fromFirstStart.
QString RaceClock::ElapsedText(const type_gara& g, uint32_t now, bool fromFirstStart) {
    if (!g.inCorso || g.fineGara)
        return QStringLiteral("00:00:00");
    int64_t ms = TickDiff(now, g.startTick);
    if (fromFirstStart)
        ms += (g.startUs - g.firstStartUs) / 1000;
    return MsToText(qint32(ms), 2, false, true);
}

void RaceClock::Tick() {
    QTimer& timer = core_.TIM_gara;
    const bool active = timer.isActive();
    // Stopped while the tick works, so no further timeout comes due meanwhile. It is started again
    // below only if it was running, so a direct call does not set a stopped clock going.
    timer.stop();
    type_gara& g = core_.gara();
    const uint32_t now = TickCount();
    // An exception ends just the race part of this tick; the texts below are still brought up to
    // date and the timer restarted.
    try {
        if (g.inCorso && !g.fineGara)
            runningTick(now);
    } catch (const std::exception& e) {
        core_.messageLog().add(QStringLiteral("TIM_gara: %1").arg(QString::fromUtf8(e.what())));
    }
    const QString remaining = RemainingText(g);
    const QString elapsed = ElapsedText(g, now, core_.dataB().elapsedFromFirstStart);
    if (remaining != remaining_ || elapsed != elapsed_) {
        remaining_ = remaining;
        elapsed_ = elapsed;
        emit changed();
    }
    if (active)
        timer.start();
}

void RaceClock::runningTick(uint32_t now) {
    type_gara& g = core_.gara();
    TDM_gara& m = core_.engine();
    TDataNet* net = core_.net();

    // While the red flag pauses the race the clock stands; after a restart it goes on from the
    // first start.
    if (!g.redPause)
        g.tkTempo = int32_t(int64_t(TickDiff(now, g.startTick)) - g.pausedMs +
                            (g.startUs - g.firstStartUs) / 1000);

    m.MarkOverdueEntries();
    const int changed = m.NextChangedEntry();
    // At most one entry goes to the displays per tick; a negative index means there is none.
    if (changed >= 0)
        core_.devices().UpdateDisplay(changed, 0, 0);

    // A grid start ends on the clock; an individual start and a final end on the crossings.
    if (core_.devices().startFinishDecoder() && g.has(hoGridStart) && TimeIsUp(g)) {
        int flag = 0;
        // Checking currentFlag keeps later ticks from adding the same flag again. Without a lap
        // count the time ends the race; with one it only starts the closing laps.
        if (g.gDurata == 0 && g.currentFlag != lkFinishFlag && g.tipoG != htFinal)
            flag = lkFinishFlag;
        else if (g.gDurata > 0 && g.lapsOnTime == 0 && g.currentFlag != lkFinishFlag &&
                 g.currentFlag != lkTimeLapsFlag)
            flag = lkTimeLapsFlag;
        // Without a decoder time yet the flag waits for a later tick rather than going in at 0.
        const std::optional<int64_t> us =
            flag != 0 ? core_.devices().StartFinishTimeNow() : std::nullopt;
        if (us)
            m.AddFlagRow(flag, *us);
    }

    if ((g.has(hoGridStart) || g.gDurata != 0) && g.clockTick != 0 &&
        TickDiff(now, g.clockTick) > kRaceDataDelayMs) {
        // Cleared before sending, and also without a link, so the race data goes out once per
        // start.
        g.clockTick = 0;
        if (net)
            net->SendNewLaps(-1, false, 0);
    }

    const bool team = g.has(hoTeamRace);
    bool stints = false;
    bool pits = false;
    for (type_pilota& e : g.entries) {
        if (team && e.idPilotaT > 0) {
            // Cut to whole seconds: 61740 ms becomes 61000. The pit time below keeps its
            // milliseconds.
            e.stintTime = MsToDays(TickDiff(now, e.stintStartTick) / 1000 * 1000);
            stints = true;
        }
        // An entry is in the pit lane while it has an entry time and no exit time.
        if (e.pitInUs != 0 && e.pitOutUs == 0) {
            e.pitTime = MsToDays(TickDiff(now, e.pitInTick));
            pits = true;
        }
    }
    // Sent after the loop, so one message per kind covers the times of all entries.
    if (net) {
        if (stints)
            net->SendDriverTimes();
        if (pits)
            net->SendPitState();
    }
    core_.views().RefreshRaceGrid(true);
}

} // namespace kvltime
