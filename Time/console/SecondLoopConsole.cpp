#include "SecondLoopConsole.h"

#include "SecondLoopStores.h"

#include "Time/console/control/RaceControl.h"
#include "Time/console/devices/TimingDevices.h"

#include "Time/engine/TDataB.h"
#include "Time/link/Loop2Client.h"
#include "Time/link/RaceCommand.h"

#include "Common/db/Session.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

namespace kvltime {

SecondLoopConsole::SecondLoopConsole(ConsoleCore& core, SecondLoopStores& stores, Loop2Client* link,
                                     kvl::Session* session, QObject* parent)
    : QObject(parent), core_(core), stores_(stores), link_(link), session_(session) {
    if (link_)
        link_->SetLogWriter([this](const QString& line) {
            // On the link's thread: the link log is a file of its own, the message log is not.
            core_.dataB().AppendLinkLog(line);
        });
}

void SecondLoopConsole::logLink(const QString& text) {
    core_.dataB().AppendLinkLog(text);
}

void SecondLoopConsole::report(const QString& text) {
    lastFailure_ = text;
    logLink(text);
    core_.messageLog().add(text);
    core_.window().SetStatusText(spMessage, text);
}

void SecondLoopConsole::setWaiting(bool on) {
    if (waiting_ == on)
        return;
    waiting_ = on;
    emit waitingChanged(on);
}

void SecondLoopConsole::FormShow() {
    core_.window().SetEnabled(ConsoleAction::stop, false);
    core_.control().EnableFlagButtons();
    core_.views().ShowTeamColumns();
    core_.views().ShowIntermediateColumns();
    core_.views().ShowSpeedColumns();
    // No board, radio, scanner, link server or printer here; the decoders and the timers start
    // with the first copy.
    setWaiting(true);
    if (link_)
        link_->StartLoop2Link(core_.records().setup.addrTime, core_.port());
    core_.window().SetEnabled(ConsoleAction::setup, true);
}

void SecondLoopConsole::FormClose() {
    // First, so that no command waits for a console that is closing. The race stays marked in use.
    if (link_)
        link_->StopLoop2Link();
}

void SecondLoopConsole::DbReceived() {
    if (core_.gara().inCorso) {
        deferred_ = true;
        logLink(QStringLiteral("23- ricevuto DB durante la gara: caricato dopo lo stop"));
        return;
    }
    deferred_ = false;
    restore();
}

void SecondLoopConsole::restore() {
    logLink(QStringLiteral("23- ricevuto DB da caricare e riattivazione decoder"));
    setWaiting(false);
    BusyCursor busy(core_.prompts());
    try {
        if (!session_)
            throw kvl::Error(QStringLiteral("no database session"));
        // What the restore would replace goes first: the changes not saved yet (a correction
        // after the race), then every waiting file.
        QStringList sent;
        try {
            stores_.SaveUpdates(*session_);
        } catch (const kvl::Error& e) {
            //% "The second loop's changes could not be saved; the database copy is not loaded:"
            report(qtTrId("time.loop2SaveFailed") + QLatin1Char(' ') + e.message());
            logLink(QStringLiteral("24- finite operazioni caricamento DB"));
            return;
        }
        try {
            sent = stores_.SendWaitingFiles(*session_);
        } catch (const kvl::Error& e) {
            //% "The second loop's updates could not be sent to the main station; they wait:"
            report(qtTrId("time.loop2SendFailed") + QLatin1Char(' ') + e.message());
        }
        stores_.RestoreFromMainStation(*session_, session_->databaseName(),
                                       core_.records().setup.addrTime);
        const SecondLoopStores::Reconciled r = stores_.Reconcile(*session_);
        if (!r.failed.isEmpty())
            //% "Second-loop updates that could not be applied again:"
            report(qtTrId("time.loop2ReapplyFailed") + QLatin1Char(' ') +
                   r.failed.join(QStringLiteral("; ")));
        else
            lastFailure_.clear();
        if (!firstCopy_) {
            // Once: a device start that fails is not repeated by later copies.
            firstCopy_ = true;
            core_.devicesStarted = true;
            core_.devices().StartDecoders();
            core_.devices().ShowDecoderStatus(nullptr);
            core_.views().ShowIntermediateColumns();
            core_.views().ShowSpeedColumns();
            core_.views().ShowPitColumn();
            core_.TIM_stato.start();
            core_.TIM_gara.start();
        }
        if (!sent.isEmpty() && link_)
            link_->SendLoop2Updates();
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const kvl::Error*>(&e);
        core_.ReportError(qtTrId("time.IDS55") + QLatin1Char('\n') +
                          (error ? error->message() : QString::fromUtf8(e.what())));
    }
    logLink(QStringLiteral("24- finite operazioni caricamento DB"));
}

void SecondLoopConsole::sendUpdates() {
    if (!session_)
        return;
    try {
        stores_.SaveUpdates(*session_);
    } catch (const kvl::Error& e) {
        report(qtTrId("time.loop2SaveFailed") + QLatin1Char(' ') + e.message());
    }
    try {
        stores_.SendWaitingFiles(*session_);
        lastFailure_.clear();
    } catch (const kvl::Error& e) {
        report(qtTrId("time.loop2SendFailed") + QLatin1Char(' ') + e.message());
    }
}

void SecondLoopConsole::RaceEnded() {
    sendUpdates();
    if (link_)
        link_->SendLoop2Updates();
}

void SecondLoopConsole::RaceStopped() {
    if (!deferred_)
        return;
    // After the stop action, whose updates are on their way: the copy that waited now.
    deferred_ = false;
    kvl::postMessage(core_.port(), {WM_RACE_COMMAND, quintptr(rcDbReceived), 0, {}});
}

void SecondLoopConsole::LinkUp() {
    if (!session_ || !link_)
        return;
    try {
        // A lost L2DB_AGG, or files the main station lost: sent again while unconfirmed.
        if (!stores_.ResendUnconfirmed(*session_).isEmpty())
            link_->SendLoop2Updates();
    } catch (const kvl::Error& e) {
        report(qtTrId("time.loop2SendFailed") + QLatin1Char(' ') + e.message());
    }
}

} // namespace kvltime
