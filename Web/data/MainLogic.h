#pragma once

// What the publisher's main window shows and decides, without widgets: the lamps of the timing
// link and of the database, the addresses, the status panels, the two activity LEDs, the start of
// the timing link, the question on closing and the close after a saved setup.

#include "Web/data/TDataNet.h"

#include <QObject>
#include <QString>

namespace kvlweb {

class TDataB;

// What the window asks the user; the form shows boxes, tests answer.
class MainPrompts {
public:
    virtual ~MainPrompts() = default;
    // "Confirm shutdown?" with OK and Cancel; true for OK.
    virtual bool ConfirmShutdown(const QString& text) = 0;
    // The setup dialog, modal; true when it saved.
    virtual bool RunSetup() = 0;
    virtual void Warning(const QString& text) = 0;
};

class MainLogic : public QObject, public MainWindowReceiver {
    Q_OBJECT
public:
    enum class Lamp { Off, Green, Red };
    static constexpr int StartDelayMs = 1000; // TIM_dataNet
    static constexpr int TimerMainMs = 500;

    MainLogic(TDataB& dataB, TDataNet& dataNet, MainPrompts& prompts, QObject* parent = nullptr);
    ~MainLogic() override;

    void FormCreate(); // loads today's log
    void FormShow();   // the first show only: the addresses, "Starting..."
    void TIM_dataNetTimer();
    void TimerMainTimer();
    // False when the window must stay open (the user cancelled).
    bool FormCloseQuery();
    void FormClose(); // ends the timing link, saves the log
    // The session ends (or SIGTERM): the window closes without a question.
    void SetEndSession() { closing_ = true; }
    bool closing() const { return closing_; }

    void ACT_setupExecute();
    void ACT_deleteListExecute();

    // MainWindowReceiver
    void RaceFeed(quintptr code, const QStringList* lines) override;
    void NetLink(quintptr code, qintptr lParam) override;

    Lamp timeLamp() const { return timeLamp_; }
    Lamp dbLamp() const { return dbLamp_; }
    bool led1() const { return led1_; }
    bool led2() const { return led2_; }
    QString addrTimeText() const { return addrTime_; }
    QString addrServerText() const { return addrServer_; }
    QString addrT2RText() const { return addrT2R_; }
    QString statusText(int panel) const;

signals:
    void changed();
    // A saved setup: the window closes without a question and the program ends.
    void closeRequested();

private:
    TDataB& dataB_;
    TDataNet& dataNet_;
    MainPrompts& prompts_;
    bool shown_ = false;
    bool closing_ = false;
    Lamp timeLamp_ = Lamp::Off;
    Lamp dbLamp_ = Lamp::Off;
    bool led1_ = false;
    bool led2_ = false;
    QString addrTime_, addrServer_, addrT2R_;
    QString panel0_;
    QString panel2_;
};

} // namespace kvlweb
