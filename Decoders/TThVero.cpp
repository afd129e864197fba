/*
 * Sends queued texts to the radio transmitter from a thread that owns the serial port. Enqueue
 * appends a text and wakes the thread; Execute swaps out the whole queue, and Send turns each text
 * into a frame through BuildFrame and transmits it. queueMutex_ guards the queue and napMutex_ the
 * sleep, and the two are never held together. Once the thread runs, settings_, lastTarget_ and
 * lastSend_ are touched by it alone and need no lock.
 */
#include "TThVero.h"

#include "ComPorts.h"

#include "Common/util/TickCount.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QThread>

#include <future>

namespace kvl::decoders {

Q_LOGGING_CATEGORY(lcRadio, "kvl.radio")

namespace {

constexpr int kIdleMs = 200;
constexpr quint32 kSameTargetMs = 500;
constexpr quint32 kAnswerMs = 800;
constexpr int kAfterAnswerMs = 20;
constexpr int kAnswerMax = 3000;
constexpr qint32 kBaud = 115200;

} // namespace

TThVero::TThVero(int comPort, int transmissions, int baseId)
    : transmissions_(transmissions >= 1 && transmissions <= 5 ? transmissions : 3),
      baseId_(baseId) {
    if (comPort == 0)
        return;
    const QString path = ComPorts::PathFor(comPort);
    std::promise<void> opened;
    std::future<void> ready = opened.get_future();
    // The port belongs to the radio thread: it is opened, used and closed there.
    thread_.reset(QThread::create([this, path, comPort, &opened] {
        auto port = std::make_unique<QSerialPort>(path);
        if (path.isEmpty() || !port->open(QIODevice::ReadWrite)) {
            portError_ =
                QStringLiteral("Error opening COM (%1).\n%2")
                    .arg(comPort)
                    .arg(path.isEmpty() ? QStringLiteral("Invalid Handle!") : port->errorString());
            qCWarning(lcRadio).noquote() << "display radio:" << portError_;
            opened.set_value();
            return;
        }
        port->setBaudRate(kBaud);
        port->setFlowControl(QSerialPort::NoFlowControl);
        port->setRequestToSend(true); // the transmitter keys on RTS; not every adapter has it
        port->clearError();
        hasPort_ = true;
        opened.set_value();
        Execute(*port);
        port->close();
    }));
    thread_->start();
    // The lambda holds a reference to the local promise, so the constructor must not return before
    // set_value. The wait also means that portError_ and hasPort_ are settled before a caller can
    // read them.
    ready.wait();
}

TThVero::~TThVero() {
    {
        std::lock_guard g(napMutex_);
        // Set under napMutex_, so the flag cannot change between the check in Nap and the sleep,
        // where the notification would be lost. Texts still unsent are dropped.
        stop_ = true;
    }
    nap_.notify_all();
    if (thread_)
        thread_->wait();
}

QString TThVero::PortError() const {
    return portError_;
}

int TThVero::Pending() const {
    QMutexLocker l(&queueMutex_);
    return static_cast<int>(queue_.size()) + sending_;
}

bool TThVero::Enqueue(const QString& text, bool always) {
    {
        QMutexLocker l(&queueMutex_);
        if (!always && queue_.size() >= kQueueLimit)
            return false;
        queue_.append(text);
    }
    {
        std::lock_guard g(napMutex_);
        // Raised after the append, so the woken thread finds the text. If a text arrives between
        // the swap in Execute and its Nap, wake_ is already set and that Nap returns at once.
        wake_ = true;
    }
    nap_.notify_all();
    return true;
}

bool TThVero::QueueLapInfo(int target, double time1, int numberA, int numberB, double time2,
                           int numberC, int numberD, int numberE, double time3, double time4,
                           bool noTime1) {
    return Enqueue(vero::LapInfoText(target, time1, numberA, numberB, time2, numberC, numberD,
                                     numberE, time3, time4, noTime1 ? 1 : 0),
                   false);
}

bool TThVero::QueueFlag(int target, int code, int field4, int value1, int value2) {
    return Enqueue(vero::FlagText(target, code, field4, value1, value2), false);
}

bool TThVero::QueueSettings(int target, int mode, int code, int value, int settingB, int settingA) {
    if (!hasPort_)
        return false;
    return Enqueue(vero::SettingsText(target, mode, code, value, settingB, settingA), false);
}

void TThVero::QueueTestLap() {
    auto* random = QRandomGenerator::global();
    const double dayMs = 86400000.0;
    // Times are fractions of a day: 43200000 ms gives 0.5. The two below stay under an hour, which
    // suits TimeField, as it carries no hours.
    const double time1 = random->bounded(86400000) / dayMs;
    const double time3 = random->bounded(3600000) / dayMs;
    const double time4 = random->bounded(3600000) / dayMs;
    Enqueue(vero::LapInfoText(vero::kAllDisplays, time1, 1, testCounter_++, 0, 0, 0, 0, time3,
                              time4, 0),
            true);
}

void TThVero::Execute(QSerialPort& port) {
    while (!stop_) {
        QStringList texts;
        {
            QMutexLocker l(&queueMutex_);
            texts.swap(queue_);
            // Set under the lock that Pending also takes, so 5 waiting texts count as 5 before and
            // after the swap. The batch in hand no longer counts towards kQueueLimit.
            sending_ = static_cast<int>(texts.size());
        }
        if (texts.isEmpty()) {
            Nap(kIdleMs, true);
            continue;
        }
        for (const QString& text : texts) {
            // Stopping abandons the rest of the batch; the reset after the loop clears what that
            // leaves in sending_.
            if (stop_)
                break;
            Send(port, text);
            --sending_;
        }
        sending_ = 0;
    }
}

void TThVero::Send(QSerialPort& port, const QString& text) {
    const auto frame = vero::BuildFrame(text, baseId_, settings_);
    if (!frame)
        return;
    // The shortest answer taken as complete, its CR included.
    const qsizetype answerLength = frame->type == vero::ftSettings ? 10 : 11;
    // Each repeat goes out whether or not the one before was answered; an answer only ends the
    // wait early and adds a short pause.
    for (int j = 0; j < transmissions_; ++j) {
        if (stop_)
            return;
        // A display needs a moment between two frames of its own.
        if (j == 0 && lastSend_ != 0 &&
            (lastTarget_ == frame->target || lastTarget_ == vero::kAllDisplays) &&
            TickDiff(TickCount(), lastSend_) < kSameTargetMs)
            WaitTicks(kSameTargetMs);
        lastTarget_ = frame->target;

        // A late answer to an earlier frame is not this one's.
        for (int i = 0; i < 8 && port.waitForReadyRead(0); ++i)
            port.readAll();
        port.readAll();
        bool written = port.write(frame->bytes) == frame->bytes.size();
        while (written && port.bytesToWrite() > 0)
            written = port.waitForBytesWritten(static_cast<int>(kAnswerMs));
        lastSend_ = TickCount();
        if (!written) {
            // No answer comes to a frame that did not go out: a transmitter that is gone (its
            // adapter pulled out) would have each frame wait in a busy loop for nothing.
            qCWarning(lcRadio).noquote() << "display radio: frame lost:" << port.errorString();
            port.clearError();
            continue;
        }

        QByteArray answer;
        bool complete = false;
        // Ends on a complete answer, on timeout, at kAnswerMax bytes or on stop. A CR alone is not
        // enough: after a flag frame, 10 bytes ending in CR keep the loop reading. Short waits of
        // 10 ms keep the stop flag in view.
        while (!stop_ && answer.size() < kAnswerMax) {
            if (port.bytesAvailable() > 0)
                answer += port.read(kAnswerMax - answer.size());
            if (answer.size() >= answerLength && answer.endsWith('\r')) {
                complete = true;
                break;
            }
            if (TickDiff(TickCount(), lastSend_) >= kAnswerMs)
                break;
            if (port.bytesAvailable() == 0)
                port.waitForReadyRead(10);
        }
        if (complete)
            Nap(kAfterAnswerMs, false);
    }
}

void TThVero::WaitTicks(quint32 ms) {
    const quint32 start = TickCount();
    // Time counts from the call, not from the last send. Passing false leaves wake_ for the idle
    // nap in Execute.
    while (!stop_ && TickDiff(TickCount(), start) < ms)
        Nap(10, false);
}

void TThVero::Nap(int ms, bool wakeOnQueue) {
    std::unique_lock l(napMutex_);
    nap_.wait_for(l, std::chrono::milliseconds(ms),
                  [&] { return stop_.load() || (wakeOnQueue && wake_); });
    // Only the idle nap consumes the flag. One left over from a text already taken costs just one
    // more look at an empty queue.
    if (wakeOnQueue)
        wake_ = false;
}

} // namespace kvl::decoders
