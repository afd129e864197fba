// The console's message map, race commands and events, its life with the devices, and the green
// flag and Stop.

#include "ConsoleCore.h"

#include "Loop2Exchange.h"
#include "RaceLinkCommands.h"
#include "SecondLoopScripts.h"
#include "Time/console/control/RaceCommandBodies.h"
#include "Time/console/control/RaceControl.h"
#include "Time/console/devices/ScannerPort.h"
#include "Time/console/editing/ManualLapEditor.h"

#include "Time/engine/PassingIntake.h"
#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/RaceCommand.h"
#include "Time/link/RaceDataMessages.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/settings/Registry.h"
#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"
#include "Decoders/DecoderSettings.h"
#include "Decoders/DecoderType.h"
#include "Decoders/TDecoder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdlib>

namespace kvltime {

using kvl::decoders::TDatiDecoder;
using kvl::decoders::TThSeriale;
using namespace kvl;

namespace {

// Timer intervals in milliseconds: the race clock ticks twice a second, the device state five
// times.
constexpr int kRaceClockMs = 500;
constexpr int kDeviceStateMs = 200;

} // namespace

RaceState CurrentRaceState(const type_gara& g) {
    // The order of the tests decides when several marks are set. A running race in red pause
    // counts as RedPause even under the finish flag, and an armed race counts as Armed even if
    // fineGara is still set. Finished means that the finish flag is out while the race still runs;
    // Stopped comes only once inCorso is off.
    if (g.idBatt.isEmpty())
        return RaceState::NoRace;
    if (g.inCorso) {
        if (g.redPause)
            return RaceState::RedPause;
        return g.currentFlag == lkFinishFlag ? RaceState::Finished : RaceState::Running;
    }
    if (g.inAttesa)
        return RaceState::Armed;
    return g.fineGara ? RaceState::Stopped : RaceState::Loaded;
}

// What the passing intake calls on the window.
class ConsoleCore::IntakeViews : public ConsoleViews {
public:
    explicit IntakeViews(ConsoleCore& c) : c_(c) {}
    void ShowLastTransponder(int decoder, int transponder) override {
        // The devices are told before the window, here and for the decoder status.
        c_.devices_->ShowLastTransponder(decoder, transponder);
        c_.views_->ShowLastTransponder(decoder, transponder);
    }
    void ShowDecoderStatus(const TDatiDecoder& record) override {
        // Passed by address because the devices also accept a null pointer here, which other
        // callers use when there is no status to show.
        c_.devices_->ShowDecoderStatus(&record);
        c_.views_->ShowDecoderStatus(record);
    }
    void UpdateDisplay(int slot, int command, int value) override {
        c_.devices_->UpdateDisplay(slot, command, value);
    }
    void RefreshRaceGrid(bool timesOnly) override { c_.views_->RefreshRaceGrid(timesOnly); }
    void ShowBlanking() override { c_.window_.SetPanelLine(PanelLine::Blanking); }
    void PostRaceCommand(int code) override {
        // Posted instead of called, so the command comes back through Dispatch like one from
        // elsewhere and does not run inside the intake's handling of a passing.
        kvl::postMessage(c_.port(), {WM_RACE_COMMAND, quintptr(code), 0, {}});
    }

private:
    ConsoleCore& c_;
};

// What the lap engine announces: the timing link sends it, the laps grid shows it, and the race
// start becomes the console's race event.
class ConsoleCore::Observer : public RaceObserver {
public:
    explicit Observer(ConsoleCore& c) : c_(c) {}
    void RaceStarted() override {
        // The console's own part of the start, raceStarted, is reached through this message, while
        // the observers are called directly. The timing link is not told here, because raceStarted
        // sends it the state change.
        kvl::postMessage(c_.port(), {WM_RACE_EVENT, quintptr(reRaceStarted), 0, {}});
        for (RaceObserver* o : c_.observers_)
            o->RaceStarted();
    }
    void NewLaps(int slot, bool changed, double lapTime) override {
        // The link is optional, so each use of it is guarded. It is told before the observers.
        if (c_.net_)
            c_.net_->NewLaps(slot, changed, lapTime);
        // The list is walked in place, so an observer must not add or remove observers from inside
        // one of these calls.
        for (RaceObserver* o : c_.observers_)
            o->NewLaps(slot, changed, lapTime);
    }
    void PitStateChanged() override {
        if (c_.net_)
            c_.net_->PitStateChanged();
        for (RaceObserver* o : c_.observers_)
            o->PitStateChanged();
    }
    void DriverChanged(int teamId, int driverId, const QString& name) override {
        if (c_.net_)
            c_.net_->DriverChanged(teamId, driverId, name);
        for (RaceObserver* o : c_.observers_)
            o->DriverChanged(teamId, driverId, name);
    }
    void RowWritten(int slot, const QString& idx, int kind) override {
        // Written rows and flag changes go to the observers only; the link is not told of them
        // from here.
        for (RaceObserver* o : c_.observers_)
            o->RowWritten(slot, idx, kind);
    }
    void FlagChanged(int kind) override {
        for (RaceObserver* o : c_.observers_)
            o->FlagChanged(kind);
    }
    // The timing screen shows no box while the race runs: a warning stays in the status bar
    // until the operator acknowledges it.
    void DatabaseFailed(const QString& statement, const QString& text) override {
        //% "Database error in %1: %2"
        c_.window_.SetDatabaseWarning(qtTrId("time.dbWarning").arg(statement, text));
        for (RaceObserver* o : c_.observers_)
            o->DatabaseFailed(statement, text);
    }

private:
    ConsoleCore& c_;
};

// Members are initialised in the order of their declaration in the class, whatever the order here.
// intake_ takes the pointer held by intakeViews_, so intakeViews_ has to be declared before it.
// The helper objects get a reference to a core still under construction, and the two classes above
// therefore do no more than store it in their constructors.
ConsoleCore::ConsoleCore(RaceRecords& records, TDataB& dataB, TDM_gara& engine, TDataNet* net,
                         ConsoleRole role, QObject* parent)
    : QObject(parent), r_(records), dataB_(dataB), engine_(engine), net_(net), role_(role),
      port_(std::make_unique<kvl::MessagePort>(
          [this](const kvl::WindowMessage& m) { return Dispatch(m); })),
      intakeViews_(std::make_unique<IntakeViews>(*this)),
      observer_(std::make_unique<Observer>(*this)),
      intake_(std::make_unique<PassingIntake>(engine, intakeViews_.get())),
      lapEditor_(std::make_unique<ManualLapEditor>(records, dataB.database())),
      messageLog_(role == ConsoleRole::Loop2 ? QStringLiteral("loop2") : QStringLiteral("time")) {
    // The engine keeps plain pointers to members of this object; the destructor takes them back.
    engine_.setObserver(observer_.get());
    engine_.setMessageLog(&messageLog_);
    // Peers the servers refuse or close are told in the message log, where the operator looks.
    if (net_)
        net_->SetLogWriter([this](const QString& line) { messageLog_.add(line); });
    // There may be no engine server. With this object as the context, Qt drops the connection when
    // the core is destroyed, whereas the link's log writer above has to be cleared by hand.
    if (kvl::EngineServer* server = dataB_.engineServer())
        connect(server, &kvl::EngineServer::sessionEvent, this,
                [this](const QString& line) { messageLog_.add(line); });
    // The window connects to the core: what the window state says is said by the core.
    connect(&window_, &ConsoleWindowState::statusTextChanged, this,
            &ConsoleCore::statusTextChanged);
    connect(&window_, &ConsoleWindowState::actionsChanged, this, &ConsoleCore::actionsChanged);
    connect(&window_, &ConsoleWindowState::panelLineChanged, this, &ConsoleCore::panelLineChanged);
    connect(&window_, &ConsoleWindowState::headerChanged, this, &ConsoleCore::headerChanged);
    connect(&window_, &ConsoleWindowState::durationChanged, this, &ConsoleCore::durationChanged);
    connect(&window_, &ConsoleWindowState::minimumChanged, this, &ConsoleCore::minimumChanged);
    connect(&window_, &ConsoleWindowState::databaseWarningChanged, this,
            &ConsoleCore::databaseWarningChanged);
    // Only the intervals are set here; FormShow starts the timers once the devices run.
    TIM_gara.setInterval(kRaceClockMs);
    TIM_stato.setInterval(kDeviceStateMs);
    // The flag actions stay off until a race is shown; Setup until the devices started.
    window_.SetEnabled(ConsoleAction::trascorso, false);
    devices_ = std::make_unique<TimingDevices>(*this);
    race_ = std::make_unique<LoadedRace>(*this);
    connect(devices_.get(), &TimingDevices::decoderPanelChanged, this,
            &ConsoleCore::decoderPanelChanged);
    connect(devices_.get(), &TimingDevices::decoderStartShown, this,
            &ConsoleCore::decoderStartShown);
    loop2_ = std::make_unique<Loop2Exchange>(*this);
    commands_ = std::make_unique<RaceLinkCommands>(*this);
    control_ = std::make_unique<RaceControl>(*this);
}

// The engine and the link are handed in from outside and hold pointers into this object, so they
// are detached before the members go. The timers stop first, so that no tick falls into the
// teardown, and the devices are released while the message port still exists.
ConsoleCore::~ConsoleCore() {
    TIM_gara.stop();
    TIM_stato.stop();
    engine_.setObserver(nullptr);
    engine_.setMessageLog(nullptr);
    if (net_) {
        net_->SetNotifyWindow(nullptr);
        net_->SetLogWriter(nullptr);
    }
    devices_->Release();
}

// The prompts are not owned and may be null: messages are then not shown and questions count as
// answered with no. The lap editor gets the same pointer, so both change together.
void ConsoleCore::SetPrompts(ConsolePrompts* prompts) {
    prompts_ = prompts;
    lapEditor_->SetPrompts(prompts);
}

// Null is ignored. The list does not own its observers, so one must be removed before it is
// destroyed. An observer added twice is called twice.
void ConsoleCore::AddRaceObserver(RaceObserver* o) {
    if (o)
        observers_.push_back(o);
}

void ConsoleCore::RemoveRaceObserver(RaceObserver* o) {
    // Takes out every entry of this observer, also when it was added more than once; an unknown
    // one changes nothing.
    std::erase(observers_, o);
}

kvl::Session* ConsoleCore::session() const {
    // A session set on the core takes precedence over the one of the data object.
    return session_ ? session_ : dataB_.session();
}

// --- what the window shows ---

void ConsoleCore::ReportError(const QString& text) {
    // Logged before the box is shown, so the text is kept even when there are no prompts.
    messageLog_.add(text);
    if (prompts_)
        prompts_->Message(ConsolePrompts::Icon::Error, text);
}

void ConsoleCore::ask(ConsolePrompts::Icon icon, const QString& text) {
    // Errors and warnings leave a trace in the log; the other kinds are only shown, and without
    // prompts they are lost.
    if (icon == ConsolePrompts::Icon::Error || icon == ConsolePrompts::Icon::Warning)
        messageLog_.add(text);
    if (prompts_)
        prompts_->Message(icon, text);
}

bool ConsoleCore::askYes(ConsolePrompts::Icon icon, const QString& text) {
    // Without prompts the answer is no, so nothing that needs a confirmation goes ahead unasked.
    return prompts_ && prompts_->Ask(icon, text);
}

// --- the message map ---

qintptr ConsoleCore::Dispatch(const kvl::WindowMessage& msg) {
    switch (msg.code) {
    case WM_RACE_COMMAND:
        WMRaceCommand(int(msg.wParam), msg.lParam);
        return 0;
    case WM_SCANNER_INPUT:
        // Sent with the address of the text, which lives during the call only.
        devices_->WMScannerInput(msg.wParam ? *reinterpret_cast<const QString*>(msg.wParam)
                                            : QString(),
                                 msg.lParam == 1);
        return 0;
    case WM_RACE_EVENT:
        WMRaceEvent(int(msg.wParam));
        return 0;
    case kvl::decoders::WM_DECODER_DATA:
        WMDecoderData(int(msg.wParam), msg.lParam);
        return 0;
    default:
        // Codes the console does not know go to the inherited handler if one is set, and otherwise
        // answer 0.
        return inherited_ ? inherited_(msg) : 0;
    }
}

void ConsoleCore::WMDecoderData(int kind, qintptr record) {
    if (record == 0)
        return;
    // The record is a bare address whose type depends on the kind: a text for a failure, a decoder
    // record for the kinds below. The kind must therefore be tested before the cast. After a
    // failure the null status tells the devices that there is no current record.
    if (kind == kvl::decoders::dkFailure) {
        messageLog_.add(*reinterpret_cast<const QString*>(record));
        devices_->ShowDecoderStatus(nullptr);
        return;
    }
    const auto& r = *reinterpret_cast<const TDatiDecoder*>(record);
    // Passings and status records go to the intake, which reports back through IntakeViews; clock
    // records concern the devices alone. Other kinds are dropped.
    if (kind == kvl::decoders::dkPassing || kind == kvl::decoders::dkStatus) {
        intake_->HandleRecord(kind, r);
    } else if (kind == kvl::decoders::dkClock) {
        devices_->NoteDecoderClock(r);
    }
}

void ConsoleCore::WMRaceCommand(int code, qintptr param) {
    commands_->Handle(code, param);
}

void ConsoleCore::WMRaceEvent(int code) {
    if (code == reRaceStarted)
        raceStarted();
    else if (code == reRefreshLaps)
        views_->RefreshLaps();
}

void ConsoleCore::raceStarted() {
    auto& g = r_.gara;
    // There may be no output board; the start then goes on with the window and the link.
    if (OutputBoard* board = devices_->board()) {
        board->SetOutput(bsPitEntry, 0);
        // This output is cleared only for a race with the grid start option; otherwise it keeps
        // its state.
        if (g.has(hoGridStart))
            board->SetOutput(bsPitExitGreen, 0);
        // The signals from before the start, steady and blinking, are switched off before the
        // start event fires, so that what the event sets on the board is not cleared again.
        for (int signal : {bsKartsAssigned, bsGridStart, bsEventStart, bsEventStartBlink,
                           bsEventStartAuto, bsEventStartAutoBlink})
            board->SetOutput(signal, 0);
        board->FireEvent(beRaceStart);
    }
    window_.SetActionTag(ConsoleAction::setup, 1);
    if (g.darkTick != 0)
        window_.SetPanelLine(PanelLine::Blanking);
    // Sent last, after the board and the window have taken on the started state.
    if (net_)
        net_->SendStateChange(scRaceStarted);
}

// --- the window's life ---

void ConsoleCore::FormShow() {
    // A second-loop console leaves the whole of its start to its role object, so none of the
    // settings, devices and timers below are touched for it.
    if (loop2Role_) {
        loop2Role_->FormShow();
        return;
    }
    window_.SetEnabled(ConsoleAction::stop, false);
    control_->EnableFlagButtons();
    views_->ShowTeamColumns();
    views_->ShowIntermediateColumns();
    views_->ShowSpeedColumns();
    // The steps build on each other, and an exception skips all that follow: the devices do not
    // count as started, the timers stay off and Setup stays disabled, since it is enabled in the
    // last step. The window itself remains open with the error reported.
    try {
        TSetup& s = r_.setup;
        const kvl::Registry reg(QStringLiteral("Time"));
        s.IOaddr = reg.readString(QStringLiteral("IOaddr"));
        s.IOdefine = reg.readString(QStringLiteral("IOdefine"));
        s.IOprot = reg.readInteger(QStringLiteral("IOprot"), 0);
        s.ComVero = reg.readInteger(QStringLiteral("ComVero"), 0);
        s.txVero = reg.readInteger(QStringLiteral("txVero"), 0);
        s.idVero = reg.readInteger(QStringLiteral("idVero"), 1);
        s.ComScan = reg.readInteger(QStringLiteral("ComScan"), 0);
        s.txScan = reg.readBool(QStringLiteral("txScan"), false);
        s.startDeco = reg.readInteger(QStringLiteral("startDeco"), 0);
        s.startFC = reg.readInteger(QStringLiteral("startFC"), 0);
        s.startIT = reg.readInteger(QStringLiteral("startIT"), 0);
        s.prnLinea = reg.readString(QStringLiteral("prnLinea"));

        devices_->CreateBoardAndRadio();

        if (net_) {
            // The port is set before the server is switched on, so that the first message of a
            // peer already has a receiver.
            net_->SetNotifyWindow(port_.get());
            try {
                // A server that cannot start is reported here and does not reach the outer
                // handler, so the scanner and decoders still start and the race can be timed
                // without the link.
                net_->SetServerActive(true);
            } catch (const kvl::Error& e) {
                ReportError(e.message());
            }
        }
        if (s.txScan)
            window_.SetStatusText(spScanner, QStringLiteral("Tx enabled"));
        devices_->OpenScanner();

        devices_->StartDecoders();
        devices_->ShowDecoderStatus(nullptr);
        views_->ShowPitColumn();
        devicesStarted = true;
        // The timers start only after the devices, so that no tick meets a half-started set of
        // them.
        TIM_stato.start();
        TIM_gara.start();
        window_.SetEnabled(ConsoleAction::setup, true);
    } catch (const std::exception& e) {
        // The program's own error type carries its message as a QString; other standard exceptions
        // have only the bytes of what(), which are read as UTF-8.
        const auto* error = dynamic_cast<const kvl::Error*>(&e);
        //% "Error in devices boot!"
        ReportError(qtTrId("time.IDS09") + QLatin1Char('\n') +
                    (error ? error->message() : QString::fromUtf8(e.what())));
    }
}

bool ConsoleCore::FormCloseQuery() {
    // A running race refuses the exit outright, with a warning and no question. Only without one
    // does the operator's answer decide, and without prompts that answer is no.
    if (r_.gara.inCorso) {
        //% "Race in progress!\nPlease close the race to exit"
        ask(ConsolePrompts::Icon::Warning, qtTrId("time.IDS10"));
        return false;
    }
    //% "Confirm program exit?"
    return askYes(ConsolePrompts::Icon::Warning, qtTrId("time.IDS11"));
}

void ConsoleCore::FormClose() {
    if (loop2Role_)
        loop2Role_->FormClose();
    else
        race_->SetInUso(QString(), false);
    // The closing mark is set and the timers are stopped before the devices close, so that no tick
    // works on closed devices. The link loses its receiver last.
    closing_ = true;
    TIM_stato.stop();
    TIM_gara.stop();
    devices_->Close();
    if (net_)
        net_->SetNotifyWindow(nullptr);
}

// --- race control ---

void ConsoleCore::Execute(ConsoleAction action) {
    // The enabled state is checked here as well as in the window, so a command that arrives by
    // another way while its action is off does nothing.
    if (!window_.isEnabled(action))
        return;
    switch (action) {
    case ConsoleAction::bVerde:
        control_->ACT_bVerdeExecute();
        break;
    case ConsoleAction::stop:
        control_->ACT_stopExecute(true);
        break;
    case ConsoleAction::bWup:
        control_->ACT_bWupExecute();
        break;
    case ConsoleAction::bGialla:
        // Full course yellow, safety car, virtual safety car and red flag share one method and
        // differ only in the flag kind passed. The red pause has a method of its own.
        control_->ACT_bGiallaExecute(lkFcy);
        break;
    case ConsoleAction::bSC:
        control_->ACT_bGiallaExecute(lkSafetyCar);
        break;
    case ConsoleAction::bVSC:
        control_->ACT_bGiallaExecute(lkVirtualSc);
        break;
    case ConsoleAction::bRossa:
        control_->ACT_bGiallaExecute(lkRedFlag);
        break;
    case ConsoleAction::bRossaP:
        control_->ACT_bRossaPExecute();
        break;
    case ConsoleAction::bFine:
        control_->ACT_bFineExecute();
        break;
    // Actions that are no race commands, such as setup and trascorso, have no effect here even
    // when enabled.
    default:
        break;
    }
}

} // namespace kvltime
