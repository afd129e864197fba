/*
 * Counts restaWup down to zero and then executes the green flag. The length is kept in the race as
 * a day fraction, tWup, and copied to restaWup in seconds at each start; core_.warmupTicking
 * decides whether a tick counts. Pausing flips only that mark, so the seconds left survive it.
 */
#include "WarmUp.h"

#include "Time/console/ConsoleCore.h"
#include "Time/console/control/RaceControl.h"

#include "Time/engine/TDM_gara.h"
#include "Time/link/TDataNet.h"

#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <algorithm>

namespace kvltime {

using namespace kvl;

namespace {

constexpr int kDefaultLengthS = 60;
constexpr int kMaxLengthS = 900;

} // namespace

WarmUp::WarmUp(ConsoleCore& core) : core_(core) {}

int WarmUp::LengthOf(const QString& text) {
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    // "1200" gives 900, "0" gives 1, and text that is no number gives 60.
    return ok ? std::clamp(seconds, 1, kMaxLengthS) : kDefaultLengthS;
}

int WarmUp::WholeSeconds(double days) {
    return int(DaysToMs(days) / 1000);
}

QString WarmUp::CountdownText(int seconds) {
    // 90 seconds show as "01:30" and the longest length, 900, as "15:00".
    return QStringLiteral("%1:%2")
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool WarmUp::raceStartedOrStopped() const {
    const type_gara& g = core_.gara();
    return g.idBatt.isEmpty() || g.inCorso || g.fineGara;
}

void WarmUp::setLook(WarmupLook look) {
    if (look_ == look)
        return;
    look_ = look;
    emit lookChanged();
}

void WarmUp::ACT_bWupExecute() {
    type_gara& g = core_.gara();
    if (g.tWup == 0 || raceStartedOrStopped())
        return;
    // A second warm-up restarts the countdown without another flag row.
    if (!g.warmupOn) {
        // Without a start/finish decoder the countdown still runs, but no flag is written. With
        // one that has no time yet, it does not start at all.
        if (core_.devices().startFinishDecoder()) {
            const std::optional<int64_t> us = core_.devices().StartFinishTimeNow();
            if (!us) {
                core_.control().ReportNoDecoderTime();
                return;
            }
            core_.engine().AddFlagRow(lkWarmup, *us);
            if (core_.net())
                core_.net()->SendLoop2Warmup();
        }
    }
    setLook(WarmupLook::RunningOrIdle);
    g.restaWup = WholeSeconds(g.tWup);
    g.warmupOn = true;
    core_.warmupTicking = true;
}

void WarmUp::WarmupTick() {
    type_gara& g = core_.gara();
    if (!core_.warmupTicking || g.tWup == 0 || raceStartedOrStopped())
        return;
    g.restaWup -= 1;
    // A length of 3 shows 00:02 and 00:01, and the third tick gives the green flag.
    if (g.restaWup > 0) {
        core_.window().SetWarmupText(CountdownText(g.restaWup));
        return;
    }
    // Ticking ends before the green flag is tried, so a refused flag is not tried again each
    // second.
    Stop();
    core_.Execute(ConsoleAction::bVerde);
}

void WarmUp::PAN_wupClick() {
    type_gara& g = core_.gara();
    if (raceStartedOrStopped())
        return;
    // With no seconds left there is nothing to resume.
    if (g.restaWup <= 0) {
        core_.warmupTicking = false;
        return;
    }
    core_.warmupTicking = !core_.warmupTicking;
    setLook(core_.warmupTicking ? WarmupLook::RunningOrIdle : WarmupLook::Paused);
}

void WarmUp::PAN_wupMouseDown() {
    ConsolePrompts* prompts = core_.prompts();
    if (!prompts)
        return;
    type_gara& g = core_.gara();
    const std::optional<QString> answer =
        //% "Starting time (sec)?"
        prompts->Input(qtTrId("control.wupTitle"),
                       //% "Value (1-900):"
                       qtTrId("control.wupPrompt"), QString::number(WholeSeconds(g.tWup)));
    if (!answer)
        return;
    const int seconds = LengthOf(*answer);
    g.tWup = MsToDays(int64_t(seconds) * 1000);
    // A running countdown goes on from the new length at its next tick; otherwise the text is set
    // here.
    g.restaWup = seconds;
    if (!core_.warmupTicking && !raceStartedOrStopped())
        core_.window().SetWarmupText(CountdownText(seconds));
}

void WarmUp::Stop() {
    core_.warmupTicking = false;
    core_.window().SetWarmupText(QStringLiteral("-"));
    setLook(WarmupLook::RunningOrIdle);
}

} // namespace kvltime
