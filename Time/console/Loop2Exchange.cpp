/*
 * Moves database copies and updates between a main station and its second-loop station. On the
 * main side a request passes through copyDue to SendCopy, which makes the copy, empties the second
 * loop's store and announces it; on the other side CopyReceived restores it. UpdatesReceived loads
 * what the second loop sent and answers with a new copy. Both copying paths share lastCopyTick_
 * and copyTimer_, which space them out, and appliedUpdates_ collects the loaded updates for the
 * emptying of the store.
 */
#include "Loop2Exchange.h"

#include "ConsoleCore.h"
#include "SecondLoopScripts.h"

#include "Time/engine/TDataB.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Session.h"
#include "Common/util/Error.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"

#include <algorithm>

namespace kvltime {

Loop2Exchange::Loop2Exchange(ConsoleCore& core) : core_(core) {
    copyTimer_.setSingleShot(true);
    connect(&copyTimer_, &QTimer::timeout, this, &Loop2Exchange::RequestCopy);
}

// False means that the timer is running and will come back through RequestCopy, so the caller can
// drop its request without losing it. With the last copy 3 s old, 7000 ms remain and the timer is
// set to 1000; at 9.4 s it is set to 600.
bool Loop2Exchange::copyDue() {
    if (copyTimer_.isActive())
        return false;
    const quint32 since = kvl::TickDiff(kvl::TickCount(), lastCopyTick_);
    if (lastCopyTick_ == 0 || since >= kCopyGapMs)
        return true;
    // Looked at again at least every second, so a clock that jumps is followed.
    copyTimer_.start(int(std::min<quint32>(kCopyGapMs - since, 1000)));
    return false;
}

// Also the timer's target, so a postponed copy goes through the same check again. The station is
// marked as connected even when its copy has to wait.
void Loop2Exchange::RequestCopy() {
    core_.dataB().loop2Connected = true;
    if (copyDue())
        SendCopy();
}

void Loop2Exchange::SendCopy() {
    if (!core_.session())
        return;
    try {
        BackupForLoop2(*core_.session());
        EmptyLoop2Store(*core_.session(), appliedUpdates_);
    } catch (const kvl::Error& e) {
        core_.messageLog().add(e.message());
        return;
    }
    // Set after a successful copy only, so a failed one does not hold back the next request.
    lastCopyTick_ = kvl::TickCount();
    if (core_.net())
        core_.net()->SendDbReady();
    core_.dataB().AppendLinkLog(QStringLiteral("26- invio DB a L2"));
}

void Loop2Exchange::CopyReceived() {
    if (auto* role = core_.secondLoopRole()) {
        role->DbReceived();
        return;
    }
    core_.dataB().AppendLinkLog(
        QStringLiteral("23- ricevuto DB da caricare e riattivazione decoder"));
    {
        BusyCursor busy(core_.prompts());
        try {
            if (!core_.session())
                throw kvl::Error(QStringLiteral("no database session"));
            if (!core_.loop2Restore())
                throw kvl::Error(QStringLiteral("no second-loop restore in this program"));
            core_.loop2Restore()->RestoreFromMainStation(
                *core_.session(), core_.session()->databaseName(), core_.records().setup.addrTime);
            EmptyLoop2Store(*core_.session(), appliedUpdates_);
            // Reached only after a restore that did not throw, so a failed first copy leaves the
            // devices to be started by a later one. Further copies replace the data without
            // starting them again.
            if (!core_.devicesStarted) {
                core_.devicesStarted = true;
                core_.devices().StartDecoders();
                core_.views().ShowIntermediateColumns();
                core_.views().ShowSpeedColumns();
                core_.views().ShowPitColumn();
                core_.TIM_stato.start();
                core_.TIM_gara.start();
            }
        } catch (const kvl::Error& e) {
            //% "DB loading failed!\nClose all open programs and restart the program."
            core_.ReportError(qtTrId("time.IDS55") + QLatin1Char('\n') + e.message());
        }
    }
    core_.dataB().AppendLinkLog(QStringLiteral("24- finite operazioni caricamento DB"));
}

void Loop2Exchange::UpdatesReceived() {
    core_.dataB().AppendLinkLog(QStringLiteral("24- ricevuti aggiornamenti da L2"));
    // Nothing is loaded during a race; the pending flag just records that updates are waiting.
    if (core_.records().gara.inCorso) {
        core_.dataB().loop2UpdatePending = true;
        return;
    }
    if (!core_.session())
        return;
    BusyCursor busy(core_.prompts());
    try {
        // Added to the list before the check on the gap, so that a copy left to the timer still
        // has these updates when SendCopy empties the store.
        appliedUpdates_ += LoadLoop2Updates(*core_.session());
        // Updates that come right after a copy are sent back with the next one.
        if (!copyDue())
            return;
        BackupForLoop2(*core_.session());
    } catch (const kvl::Error& e) {
        core_.messageLog().add(e.message());
        return;
    }
    lastCopyTick_ = kvl::TickCount();
    if (core_.net())
        core_.net()->SendDbReady();
    core_.dataB().AppendLinkLog(QStringLiteral("25- aggiornato DB ed inviato a L2"));
}

QString Loop2Exchange::CopyRace(const QString& raceId) {
    try {
        const QString copy = CopyRaceWithSuffix(core_.dataB().database(), raceId, kLoop2Suffix);
        core_.dataB().AppendLinkLog(QStringLiteral("11- copia gara da %1 a %2").arg(raceId, copy));
        return copy;
    } catch (const kvl::Error& e) {
        core_.messageLog().add(e.message());
        return QString();
    }
}

} // namespace kvltime
