/*
 * Turns window events, timer ticks and timing link messages into lamps, LEDs and panel texts,
 * which a listener reads back through the getters after changed(). The link is started with this
 * object as its receiver, so RaceFeed and NetLink supply the live part, while TimerMainTimer polls
 * the log count and the database.
 */
#include "MainLogic.h"

#include "Web/data/TDataB.h"

namespace kvlweb {

MainLogic::MainLogic(TDataB& dataB, TDataNet& dataNet, MainPrompts& prompts, QObject* parent)
    : QObject(parent), dataB_(dataB), dataNet_(dataNet), prompts_(prompts) {}

MainLogic::~MainLogic() {
    dataNet_.StopTimeLink();
}

void MainLogic::FormCreate() {
    // Loaded before the first tick, so that the panel starts with the right count.
    dataB_.LoadLog();
    TimerMainTimer();
}

void MainLogic::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    addrTime_ = dataB_.addrTime;
    addrServer_ = dataB_.addrServer;
    addrT2R_ = dataB_.addrT2R;
    dataB_.AddLog(0, QStringLiteral("Starting..."));
    emit changed();
}

void MainLogic::TIM_dataNetTimer() {
    dataNet_.StartTimeLink(this, dataB_.addrTime);
}

void MainLogic::TimerMainTimer() {
    panel0_ = QStringLiteral("Msg: %1").arg(dataB_.LogCount());
    dbLamp_ = dataB_.databaseConnected() ? Lamp::Green : Lamp::Off;
    emit changed();
}

bool MainLogic::FormCloseQuery() {
    if (closing_)
        return true;
    return prompts_.ConfirmShutdown(QStringLiteral("Confirm shutdown?"));
}

void MainLogic::FormClose() {
    dataNet_.StopTimeLink();
    dataB_.SaveLog();
}

void MainLogic::ACT_setupExecute() {
    if (!prompts_.RunSetup())
        return;
    prompts_.Warning(QStringLiteral("Setup has changed, program will be closed!"));
    // Set before the signal, so that a FormCloseQuery it triggers returns true without asking.
    closing_ = true;
    emit closeRequested();
}

void MainLogic::ACT_deleteListExecute() {
    dataB_.ClearLog();
}

void MainLogic::RaceFeed(quintptr code, const QStringList* lines) {
    switch (code) {
    case FeedRemoteName:
        panel2_ = lines ? lines->value(0) : QString();
        break;
    case FeedRaceData:
        led1_ = !led1_;
        break;
    case FeedLapData:
        led2_ = !led2_;
        break;
    default:
        return;
    }
    emit changed();
}

void MainLogic::NetLink(quintptr code, qintptr lParam) {
    switch (code) {
    case LinkConnected:
    case LinkDisconnected:
        // Both codes ask the link for its present state instead of trusting the code.
        timeLamp_ = dataNet_.TimeLinkConnected() ? Lamp::Green : Lamp::Off;
        break;
    case LinkLoginReply:
        // Zero leaves the lamp as it is; any other value turns it red until the next connect or
        // disconnect.
        if (lParam == 0)
            return;
        dataB_.AddLog(1, QStringLiteral("KVLTime login error! ") + dataNet_.loginReplyText());
        timeLamp_ = Lamp::Red;
        break;
    default:
        return;
    }
    emit changed();
}

QString MainLogic::statusText(int panel) const {
    if (panel == 0)
        return panel0_;
    if (panel == 2)
        return panel2_;
    return QString();
}

} // namespace kvlweb
