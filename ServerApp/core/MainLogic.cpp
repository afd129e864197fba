/*
 * Turns the network module's messages and two timers into the lamp, text and count values that the
 * window reads after each changed signal. Messages arrive through the port and are split into link
 * events and race-data requests. The slower facts, such as the database state and the idle rule,
 * are polled every 500 ms. FormCreate starts the timers, FormShow arms the idle rule, and
 * FormClose stops the timers and the timing link.
 */
#include "MainLogic.h"

#include "ServerApp/core/RaceDataRequest.h"
#include "ServerApp/core/TDataB.h"
#include "ServerApp/core/TDataNet.h"

#include "Common/util/TickCount.h"

namespace kvlsapp {

MainLogic::MainLogic(TDataB& dataB, RelayServices& services, QObject* parent)
    : QObject(parent), dataB_(dataB), services_(services) {
    port_ = std::make_unique<kvl::MessagePort>([this](const kvl::WindowMessage& m) -> qintptr {
        if (m.code == WM_NET_LINK) {
            WMNetLink(int(m.wParam), m.lParam, m.payload.toString());
        } else if (m.code == WM_NET_DATA) {
            // Here lParam carries the address of a request owned by the sender, so it must stay
            // valid for the whole call; the pointer is not kept afterwards.
            const auto* request = reinterpret_cast<const NetDataRequest*>(m.lParam);
            WMNetData(int(m.wParam), request->text, request->peer);
        }
        return 0;
    });
    timerMain_.setInterval(500);
    connect(&timerMain_, &QTimer::timeout, this, &MainLogic::TimerMainTick);
    timerDataNet_.setSingleShot(true);
    timerDataNet_.setInterval(1000);
    connect(&timerDataNet_, &QTimer::timeout, this, &MainLogic::TIM_dataNetTick);
    // Updates the count as soon as the log changes, without waiting for the next tick.
    connect(&dataB_.log(), &kvl::ProgramLog::changed, this, [this] {
        messages_ = QStringLiteral("Msg: %1").arg(dataB_.LogCount());
        emit changed();
    });
}

MainLogic::~MainLogic() = default;

void MainLogic::FormCreate() {
    dataB_.LoadLog();
    timerMain_.start();
    timerDataNet_.start();
}

void MainLogic::FormShow() {
    // Later shows, such as a return from the tray, must neither restart the idle count nor log the
    // start again.
    if (shown_)
        return;
    shown_ = true;
    lastClientTick_ = TDataB::TickCount();
    dataB_.AddLog(0, QStringLiteral("Starting..."));
}

void MainLogic::FormClose() {
    timerMain_.stop();
    // Closing within the first second also cancels the pending network start.
    timerDataNet_.stop();
    services_.StopTimeLink();
}

void MainLogic::ACT_deleteList() {
    dataB_.ClearLog();
}

void MainLogic::TIM_dataNetTick() {
    // A direct call may come before the timer fires; without the stop StartNet would then run a
    // second time.
    timerDataNet_.stop();
    services_.StartNet(port_.get());
}

void MainLogic::TimerMainTick() {
    messages_ = QStringLiteral("Msg: %1").arg(dataB_.LogCount());
    dbLamp_ = services_.DatabaseConnected() ? Lamp::Green : Lamp::Off;
    const quint32 now = TDataB::TickCount();
    // A secretary or a publisher working on the database through this PC needs it as much as a
    // link client does.
    if (services_.AppClientCount() > 0 || services_.DataClientCount() > 0 ||
        services_.EngineSessionCount() > 0) {
        lastClientTick_ = now;
    } else if (shown_ && kvl::TickDiff(now, lastClientTick_) > quint32(IdleCloseMs) &&
               !services_.TimeLinkConnected()) {
        emit changed();
        emit closeRequested();
        return;
    }
    emit changed();
}

void MainLogic::updateTimeLamp() {
    timeLamp_ = services_.TimeLinkConnected() ? Lamp::Green : Lamp::Off;
}

void MainLogic::updateClientTexts() {
    timeHint_ = services_.LoginReplyText();
    // Two application clients and no data client give "Nw: 2 - Dt: 0"; with none of either the
    // panel is blank.
    clients_ = appClientCount_ > 0 || dataClientCount_ > 0
                   ? QStringLiteral("Nw: %1 - Dt: %2").arg(appClientCount_).arg(dataClientCount_)
                   : QString();
}

void MainLogic::WMNetLink(int code, qintptr lParam, const QString& replyText) {
    // Codes 1 and 2 re-read the link state from the services and ignore lParam, while 3 to 6 take
    // the new count from it. For 7 a nonzero lParam is a failed login, whose red lamp lasts until
    // the next 1 or 2. Code 8 flips the LED, so each message shows as a blink. Unknown codes
    // return without a redraw.
    switch (code) {
    case 1:
    case 2:
        updateTimeLamp();
        break;
    case 3:
    case 4:
        appClientCount_ = int(lParam);
        updateClientTexts();
        break;
    case 5:
    case 6:
        dataClientCount_ = int(lParam);
        updateClientTexts();
        break;
    case 7:
        if (lParam != 0) {
            dataB_.AddLog(999, QStringLiteral("KVLTime login error! ") + replyText);
            timeLamp_ = Lamp::Red;
        }
        break;
    case 8:
        raceDataLed_ = !raceDataLed_;
        break;
    default:
        return;
    }
    emit changed();
}

void MainLogic::WMNetData(int code, const QString& requestText, quint64 peer) {
    // Other codes are dropped with neither a reply nor a log entry.
    if (code != RaceDataRequest::Drivers && code != RaceDataRequest::Laps)
        return;
    services_.Reply(code, RequestedRaceNumber(requestText), peer);
    dataB_.AddLog(code, (code == RaceDataRequest::Drivers ? QStringLiteral("<COMMAND_1> ")
                                                          : QStringLiteral("<COMMAND_2> ")) +
                            requestText);
}

QString MainLogic::statusText(int panel) const {
    switch (panel) {
    case 0:
        return messages_;
    case 1:
        return clients_;
    default:
        return QString();
    }
}

} // namespace kvlsapp
