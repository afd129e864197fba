#pragma once

// The race logic of the timing console, without widgets. It receives the four window messages of
// the main window (Dispatch) and hands decoder records to the lap engine; the work is done by the
// parts it owns, each with one job: the race on the console (LoadedRace: loading, recalculation,
// hand-edit services, saving), the devices (TimingDevices), the race commands of the timing link
// (RaceLinkCommands), the exchange with a second-loop station (Loop2Exchange), race control
// (RaceControl: the flags, the clocks, warm-up) and what the window shows (ConsoleWindowState).
// It asks the operator through ConsolePrompts, calls the grids through ConsoleViews, and tells the
// window what to show by its signals; the window reads the values back from the parts.
//
// Main thread only. Producer threads reach it by window messages on its port.

#include "ConsolePrompts.h"
#include "ConsoleWindowState.h"
#include "LoadedRace.h"
#include "Time/console/devices/ConsoleDevices.h"
#include "Time/console/devices/TimingDevices.h"

#include "Time/engine/RaceHooks.h"
#include "Time/engine/RaceState.h"

#include "Common/util/MessageLog.h"
#include "Common/util/WindowMessage.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kvl {
class Session;
} // namespace kvl

namespace kvl::decoders {
class TThSeriale;
} // namespace kvl::decoders

namespace kvltime {

class Loop2Exchange;
class ManualLapEditor;
class PassingIntake;
class RaceLinkCommands;
class RaceControl;
class ScannerPort;
class TDataB;
class TDataNet;
class TDM_gara;

// The other two window messages of the main window (WM_RACE_COMMAND is the link's, 0x400;
// WM_DECODER_DATA the decoders', 0x62B).
constexpr int WM_SCANNER_INPUT = kvl::WM_USER + 1;
constexpr int WM_RACE_EVENT = kvl::WM_USER + 2;
enum RaceEventCode : int { reRaceStarted = 5, reRefreshLaps = 6 };

// The same console serves the main timing station and the second-loop station.
enum class ConsoleRole { Time, Loop2 };

// The state of the loaded race, read from the flags of type_gara.
enum class RaceState { NoRace, Loaded, Armed, Running, RedPause, Finished, Stopped };
RaceState CurrentRaceState(const type_gara& g);

// One decoder line as the settings configure it.
struct DecoderLine {
    int number = 0; // 1-20
    QString host;   // a network address; empty for a serial port
    int port = 0;   // COM port number
    int family = 0; // DecoderType
    bool slave = false;
    bool filterOff = false;
    QString loopName;
    QString user;
    QString password;
};

// Restores the main station's database copy on a second-loop station.
class Loop2Restore {
public:
    virtual ~Loop2Restore() = default;
    virtual void RestoreFromMainStation(kvl::Session& session, const QString& pathDB,
                                        const QString& srvAddr) = 0;
};

// What the second-loop station does in place of the main station's steps (SecondLoopConsole).
class SecondLoopRole {
public:
    virtual ~SecondLoopRole() = default;
    virtual void FormShow() = 0;
    // First thing at close: the link stops.
    virtual void FormClose() = 0;
    virtual void DbReceived() = 0;
    // A running race ended: in place of the automatic backup.
    virtual void RaceEnded() = 0;
    // After the Stop action.
    virtual void RaceStopped() = 0;
    virtual void LinkUp() = 0;
};

// Changes the driving member of a team; true when it changed the driver.
class TeamDriverChanger {
public:
    virtual ~TeamDriverChanger() = default;
    virtual bool ChangeTeamDriver(int teamId, int memberId, bool quiet,
                                  const QString& memberName) = 0;
};

class ConsoleCore : public QObject {
    Q_OBJECT
public:
    ConsoleCore(RaceRecords& records, TDataB& dataB, TDM_gara& engine, TDataNet* net,
                ConsoleRole role = ConsoleRole::Time, QObject* parent = nullptr);
    ~ConsoleCore() override;
    ConsoleCore(const ConsoleCore&) = delete;
    ConsoleCore& operator=(const ConsoleCore&) = delete;

    // --- what the console is plugged into ---
    void SetPrompts(ConsolePrompts* prompts);
    void SetViews(ConsoleViews* views) { views_ = views ? views : &noViews_; }
    ConsolePrompts* prompts() const { return prompts_; }
    ConsoleViews& views() const { return *views_; }
    // Further receivers of what the lap engine announces (the laps grid).
    void AddRaceObserver(RaceObserver* observer);
    void RemoveRaceObserver(RaceObserver* observer);
    void SetLoop2Restore(Loop2Restore* restore) { loop2Restore_ = restore; }
    Loop2Restore* loop2Restore() const { return loop2Restore_; }
    void SetSecondLoopRole(SecondLoopRole* role) { loop2Role_ = role; }
    SecondLoopRole* secondLoopRole() const { return loop2Role_; }
    void SetTeamDriverChanger(TeamDriverChanger* changer) { teamDriverChanger_ = changer; }
    TeamDriverChanger* teamDriverChanger() const { return teamDriverChanger_; }
    // The session the engine work (backups, second-loop stores) runs on; the data module's when
    // not set.
    void SetSession(kvl::Session* session) { session_ = session; }
    // What the main window does with messages that are not the console's.
    void SetInheritedHandler(kvl::MessagePort::Handler h) { inherited_ = std::move(h); }

    ConsoleRole role() const { return role_; }
    RaceRecords& records() { return r_; }
    type_gara& gara() { return r_.gara; }
    TDataB& dataB() { return dataB_; }
    TDM_gara& engine() { return engine_; }
    TDataNet* net() const { return net_; }
    PassingIntake& intake() { return *intake_; }
    kvl::MessageLog& messageLog() { return messageLog_; }
    // The manual lap and flag editor, shared by every command that asks for a time, a flag or a
    // competitor; it keeps its values from one use to the next.
    ManualLapEditor& lapEditor() { return *lapEditor_; }
    // The main window's message port: decoders, link server and the console itself send here.
    kvl::MessagePort* port() const { return port_.get(); }

    // --- the message map ---
    qintptr Dispatch(const kvl::WindowMessage& msg);
    void WMDecoderData(int kind, qintptr record);
    void WMRaceCommand(int code, qintptr param);
    void WMRaceEvent(int code);

    // --- the window's life ---
    // First showing: device settings, board, radio, link server, decoders, timers.
    void FormShow();
    // False while a race runs or when the operator does not confirm.
    bool FormCloseQuery();
    // Stops every device in its order; the wait for the board keeps serving the hand-overs.
    void FormClose();
    bool closing() const { return closing_; }

    // --- the race commands of the link, and the exchange with a second-loop station ---
    RaceLinkCommands& linkCommands() { return *commands_; }
    Loop2Exchange& loop2() { return *loop2_; }

    // --- the devices: decoders and their panel, board, radio, scanner ---
    TimingDevices& devices() { return *devices_; }
    const TimingDevices& devices() const { return *devices_; }

    // --- the race: loading, recalculation, hand-edit services, results ---
    LoadedRace& race() { return *race_; }
    const LoadedRace& race() const { return *race_; }

    // --- race control ---
    // Every flag with green and Stop, the race clock, warm-up, race parameters and replay.
    RaceControl& control() { return *control_; }
    // Runs an action as a click would: nothing when it is disabled.
    void Execute(ConsoleAction action);

    // --- what the window shows (its signals are forwarded as the core's own) ---
    ConsoleWindowState& window() { return window_; }
    const ConsoleWindowState& window() const { return window_; }

    // The session the engine work (backups, second-loop stores) runs on.
    kvl::Session* session() const;

    // Reports a failure: a line in the message log and an error box.
    void ReportError(const QString& text);
    // A message box (an error or a warning also goes to the message log), and a question.
    void ask(ConsolePrompts::Icon icon, const QString& text);
    bool askYes(ConsolePrompts::Icon icon, const QString& text);

    // Console flags.
    bool devicesStarted = false;
    bool timeLinkUp = false;
    bool loop2LinkUp = false;
    bool warmupTicking = false;

    // The race clock (500 ms) and the device state (200 ms); started by FormShow.
    QTimer TIM_gara;
    QTimer TIM_stato;

signals:
    void statusTextChanged(int panel);
    void actionsChanged();
    void panelLineChanged();
    void headerChanged();
    void durationChanged();
    void minimumChanged();
    void previousHeatsCleared();
    void decoderPanelChanged();
    // "Decoder initialization..." while the decoders start.
    void decoderStartShown(bool shown);
    void racePageRequested();
    void databaseWarningChanged();

private:
    class IntakeViews;
    class Observer;

    void raceStarted();

    RaceRecords& r_;
    TDataB& dataB_;
    TDM_gara& engine_;
    TDataNet* net_;
    ConsoleRole role_;
    std::unique_ptr<kvl::MessagePort> port_;
    std::unique_ptr<IntakeViews> intakeViews_;
    std::unique_ptr<Observer> observer_;
    std::unique_ptr<PassingIntake> intake_;
    std::unique_ptr<ManualLapEditor> lapEditor_;
    ConsolePrompts* prompts_ = nullptr;
    ConsoleViews noViews_;
    ConsoleViews* views_ = &noViews_;
    std::vector<RaceObserver*> observers_;
    Loop2Restore* loop2Restore_ = nullptr;
    SecondLoopRole* loop2Role_ = nullptr;
    TeamDriverChanger* teamDriverChanger_ = nullptr;
    kvl::MessagePort::Handler inherited_;
    kvl::Session* session_ = nullptr;
    kvl::MessageLog messageLog_;

    bool closing_ = false;

    ConsoleWindowState window_;
    std::unique_ptr<TimingDevices> devices_;
    std::unique_ptr<LoadedRace> race_;
    std::unique_ptr<Loop2Exchange> loop2_;
    std::unique_ptr<RaceLinkCommands> commands_;
    std::unique_ptr<RaceControl> control_;
};

} // namespace kvltime
