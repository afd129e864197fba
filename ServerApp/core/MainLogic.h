#pragma once

// What the relay's main window shows and decides, without widgets: the lamps of the timing link
// and of the database, the status texts, the message log's count, the handling of the network
// module's window messages, the start of the network one second after creation, and the rule
// that closes the program by itself when for more than 60 s nobody uses it: no application or
// race-data client, no remote database session, and no link to the timing program.

#include "Common/util/WindowMessage.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace kvlsapp {

class TDataB;

// What the window asks of the data modules; the program joins TDataB and TDataNet behind it,
// tests give their own.
class RelayServices {
public:
    virtual ~RelayServices() = default;
    // TDataNet::Start with the window's port, 20 connections and the timing program's address.
    virtual void StartNet(kvl::MessagePort* window) = 0;
    virtual void StopTimeLink() = 0;
    virtual bool TimeLinkConnected() const = 0;
    virtual QString LoginReplyText() const = 0;
    virtual int AppClientCount() const = 0;
    virtual int DataClientCount() const = 0;
    virtual int EngineSessionCount() const = 0;
    virtual bool DatabaseConnected() = 0;
    // Answers a race-data request: 1 drivers, 2 laps.
    virtual void Reply(int kind, const QString& raceNumber, quint64 peer) = 0;
};

class MainLogic : public QObject {
    Q_OBJECT
public:
    enum class Lamp { Off, Green, Red };

    static constexpr int IdleCloseMs = 60000;

    MainLogic(TDataB& dataB, RelayServices& services, QObject* parent = nullptr);
    ~MainLogic() override;

    // The window's port for the network module's messages.
    kvl::MessagePort* port() const { return port_.get(); }

    void FormCreate(); // loads the log, starts the timers
    void FormShow();   // the first show: the idle count starts, "Starting..." is logged
    void FormClose();  // stops the timers and the link to the timing program
    void ACT_deleteList();

    // One tick of the 500 ms timer (tests call it with a set clock).
    void TimerMainTick();
    // The one-shot timer one second after creation.
    void TIM_dataNetTick();

    void WMNetLink(int code, qintptr lParam, const QString& replyText = QString());
    void WMNetData(int code, const QString& requestText, quint64 peer);

    Lamp timeLamp() const { return timeLamp_; }
    Lamp dbLamp() const { return dbLamp_; }
    QString timeHint() const { return timeHint_; }
    bool raceDataLed() const { return raceDataLed_; }
    // Status panels: 0 "Msg: n", 1 the client counts, 2 and 3 empty.
    QString statusText(int panel) const;
    int appClientCount() const { return appClientCount_; }
    int dataClientCount() const { return dataClientCount_; }

signals:
    void changed();
    // The self-close rule or Exit: the window closes, which ends the program.
    void closeRequested();

private:
    void updateTimeLamp();
    void updateClientTexts();

    TDataB& dataB_;
    RelayServices& services_;
    std::unique_ptr<kvl::MessagePort> port_;
    QTimer timerMain_;
    QTimer timerDataNet_;
    bool shown_ = false;
    quint32 lastClientTick_ = 0;
    int appClientCount_ = 0;
    int dataClientCount_ = 0;
    Lamp timeLamp_ = Lamp::Off;
    Lamp dbLamp_ = Lamp::Off;
    QString timeHint_;
    bool raceDataLed_ = false;
    QString messages_;
    QString clients_;
};

} // namespace kvlsapp
