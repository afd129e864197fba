#pragma once
// The radio transmitter that feeds the on-board displays. The console queues texts (see
// VeroFrames.h); the radio thread sends each as a frame, `transmissions` times, and waits for
// the transmitter's answer line after every transmission.

#include "VeroFrames.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QSerialPort;
class QThread;

namespace kvl::decoders {

class TThVero {
public:
    // Texts beyond this many waiting are refused (the test lap excepted).
    static constexpr int kQueueLimit = 400;

    // `comPort` 0: no radio (texts are kept but never sent; settings are refused).
    // `transmissions` outside 1-5 gives 3.
    TThVero(int comPort, int transmissions, int baseId);
    ~TThVero();
    TThVero(const TThVero&) = delete;
    TThVero& operator=(const TThVero&) = delete;

    // Each returns false when the text was refused (queue full, or settings without a port).
    bool QueueLapInfo(int target, double time1, int numberA, int numberB, double time2, int numberC,
                      int numberD, int numberE, double time3, double time4, bool noTime1);
    bool QueueFlag(int target, int code, int field4, int value1, int value2);
    bool QueueSettings(int target, int mode, int code, int value, int settingB, int settingA);
    // A lap of random times for every display, numbered by a counter: always queued.
    void QueueTestLap();

    bool HasPort() const { return hasPort_; }
    // Why the port could not be opened; empty when it is open or none was asked for.
    QString PortError() const;
    int Transmissions() const { return transmissions_; }
    // Texts queued or being sent.
    int Pending() const;

private:
    bool Enqueue(const QString& text, bool always);
    void Execute(QSerialPort& port);
    void Send(QSerialPort& port, const QString& text);
    // Waits `ms` on the PC tick, ending early when asked to stop.
    void WaitTicks(quint32 ms);
    void Nap(int ms, bool wakeOnQueue);

    int transmissions_;
    int baseId_;
    vero::DisplaySettings settings_;
    int testCounter_ = 1;

    mutable QMutex queueMutex_;
    QStringList queue_;
    std::atomic<int> sending_{0};

    int lastTarget_ = 0;
    quint32 lastSend_ = 0;

    std::atomic<bool> hasPort_{false};
    QString portError_;
    std::atomic<bool> stop_{false};
    std::mutex napMutex_;
    std::condition_variable nap_;
    bool wake_ = false;
    std::unique_ptr<QThread> thread_;
};

} // namespace kvl::decoders
