#include "TThSeriale.h"

#include "ComPorts.h"

#include "Common/util/ThrottledLog.h"
#include "Common/util/TickCount.h"
#include "Common/util/WindowMessage.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace kvl::decoders {

namespace {

Q_LOGGING_CATEGORY(lcDecoder, "kvl.decoder")

// How long a decoder that is being freed may go on handing over what it read.
constexpr qint64 kDrainMs = 2000;
// How long a TCP connect may wait for the decoder's answer before it is started again.
constexpr quint32 kConnectWaitMs = 3000;

QSerialPort::Parity ParityOf(char p) {
    switch (p) {
    case 'E':
    case 'e':
        return QSerialPort::EvenParity;
    case 'O':
    case 'o':
        return QSerialPort::OddParity;
    default:
        return QSerialPort::NoParity;
    }
}

qint32 BaudOf(int baud) {
    static const int allowed[] = {110,   300,   600,   1200,   2400,   4800,  9600,
                                  19200, 38400, 57600, 115200, 128000, 256000};
    for (int b : allowed)
        if (b == baud)
            return baud;
    return 9600;
}

} // namespace

// Lives on the reader thread and owns what belongs to it: the port or socket and the idle timer.
class ReaderWorker : public QObject {
public:
    explicit ReaderWorker(TThSeriale* d) : deco(d) {}

    // One failed pass must not end the reader, nor pass unseen.
    void Guard(const char* hook, const std::function<void()>& fn) {
        if (deco->stop_)
            return;
        try {
            fn();
        } catch (const std::exception& e) {
            deco->ReportFailure(hook, QString::fromLocal8Bit(e.what()));
        } catch (...) {
            deco->ReportFailure(hook, QStringLiteral("unknown exception"));
        }
    }

    void Start(const ReaderOptions& o) {
        options = o;
        if (serial) {
            WatchSerial();
            ReadAll(serial); // what came between opening and now was signalled to nobody
        }
        if (!options.tcpHost.isEmpty()) {
            tcp = new QTcpSocket(this);
            connect(tcp, &QTcpSocket::readyRead, this, [this] { ReadAll(tcp); });
            connect(tcp, &QTcpSocket::connected, this, [this] {
                SetKeepAlive();
                deco->linkUp_ = true;
                Guard("OnLinkUp", [this] { deco->OnLinkUp(); });
            });
            connect(tcp, &QTcpSocket::disconnected, this, [this] { LinkLost(); });
            connect(tcp, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
                if (s == QAbstractSocket::ConnectingState)
                    connectingSince = TickCount();
            });
            connect(tcp, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
                if (tcp->state() == QAbstractSocket::UnconnectedState)
                    LinkLost();
            });
            Connect();
        }
        idle = new QTimer(this);
        idle->setInterval(std::max(1, options.idleMs));
        connect(idle, &QTimer::timeout, this, [this] {
            // A connect the decoder does not answer (a pulled cable drops it) would wait
            // through the system's SYN back-off, a minute and more, after the decoder is back.
            if (tcp && tcp->state() == QAbstractSocket::ConnectingState &&
                TickDiff(TickCount(), connectingSince) >= kConnectWaitMs)
                tcp->abort();
            if (tcp && tcp->state() == QAbstractSocket::UnconnectedState)
                Connect();
            if (!serial && !serialPath.isEmpty())
                Reopen();
            Guard("OnIdle", [this] { deco->OnIdle(); });
            deco->failureLog_->flush();
        });
        idle->start();
    }

    void ReadAll(QIODevice* dev) {
        // Bounded reads: a flood is handed over in pieces, never buffered without limit.
        while (!deco->stop_ && dev->bytesAvailable() > 0) {
            const QByteArray data = dev->read(4096);
            if (data.isEmpty())
                break;
            Guard("OnBytes", [&] { deco->OnBytes(data); });
        }
    }

    // Opens the serial device with the settings of `line`; false with the error code and reason.
    bool OpenSerial(const QString& path, const SerialLine& line, int32_t& error, QString& reason) {
        auto* sp = new QSerialPort(path, this);
        if (!sp->open(QIODevice::ReadWrite)) {
            delete sp;
            error = errInvalidHandle;
            reason = QStringLiteral("Invalid Handle!");
            return false;
        }
        int data = line.dataBits;
        if (data < 5 || data > 7)
            data = 8; // 4 data bits is not a setting the serial drivers here offer
        const QSerialPort::StopBits stop = line.stopBits == 2    ? QSerialPort::TwoStop
                                           : line.stopBits == 15 ? QSerialPort::OneAndHalfStop
                                                                 : QSerialPort::OneStop;
        const bool ok = sp->setBaudRate(BaudOf(line.baud)) &&
                        sp->setDataBits(static_cast<QSerialPort::DataBits>(data)) &&
                        sp->setParity(ParityOf(line.parity)) && sp->setStopBits(stop) &&
                        sp->setFlowControl(QSerialPort::NoFlowControl);
        if (!ok) {
            sp->close();
            delete sp;
            error = errSettings;
            reason = QStringLiteral("Error setting COM status !");
            return false;
        }
        // Modem lines are not there on every adapter (nor on a pseudo-terminal).
        sp->setDataTerminalReady(false);
        sp->setRequestToSend(true); // one short RTS pulse on every open
        sp->setRequestToSend(false);
        sp->clearError();
        serial = sp;
        deco->linkUp_ = true;
        serialPath = path;
        serialLine = line;
        return true;
    }

    void WatchSerial() {
        connect(serial, &QSerialPort::readyRead, this, [this] { ReadAll(serial); });
        connect(serial, &QSerialPort::errorOccurred, this,
                [this](QSerialPort::SerialPortError e) { SerialError(e); });
    }

    // A device that hung up (an adapter unplugged, the far end of a pseudo-terminal gone) reads
    // as ready with nothing in it for ever: it is closed and opened again once it is back.
    void SerialError(QSerialPort::SerialPortError e) {
        if (!serial || (e != QSerialPort::ReadError && e != QSerialPort::ResourceError))
            return;
        pollfd p{static_cast<int>(serial->handle()), POLLIN, 0};
        if (e == QSerialPort::ReadError &&
            (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0))
            return;
        serial->disconnect(this);
        serial->close();
        serial->deleteLater();
        serial = nullptr;
        deco->linkUp_ = false;
        lastReopen = TickCount();
    }

    void Reopen() {
        const quint32 now = TickCount();
        if (TickDiff(now, lastReopen) < 1000)
            return;
        lastReopen = now;
        int32_t error = errNone;
        QString reason;
        if (!OpenSerial(serialPath, serialLine, error, reason))
            return;
        serial->setRequestToSend(rtsOn);
        serial->clearError();
        WatchSerial();
        ReadAll(serial);
    }

    void Connect() {
        // Paced so that a decoder that refuses connections is not hammered.
        const quint32 now = TickCount();
        if (lastConnect != 0 && TickDiff(now, lastConnect) < 1000)
            return;
        lastConnect = now;
        tcp->connectToHost(options.tcpHost, options.tcpPort);
    }

    void LinkLost() {
        if (!deco->linkUp_.exchange(false))
            return;
        Guard("OnLinkDown", [this] { deco->OnLinkDown(); });
    }

    void SetKeepAlive() {
        tcp->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const int fd = static_cast<int>(tcp->socketDescriptor());
        if (fd < 0)
            return;
        // A dead decoder is noticed after 8 s of silence plus 3 s probes.
        int idleS = 8, intervalS = 3, count = 3;
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleS, sizeof idleS);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalS, sizeof intervalS);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    }

    bool WriteNow(const QByteArray& data) {
        // Flushed at once: a command written just before the reader stops still goes out.
        if (serial && serial->isOpen()) {
            const bool all = serial->write(data) == data.size();
            serial->flush();
            return all;
        }
        if (tcp && tcp->state() == QAbstractSocket::ConnectedState) {
            const bool all = tcp->write(data) == data.size();
            tcp->flush();
            return all;
        }
        return false;
    }

    void Cleanup() {
        delete idle;
        idle = nullptr;
        if (tcp) {
            tcp->abort();
            delete tcp;
            tcp = nullptr;
        }
        if (serial) {
            serial->close();
            delete serial;
            serial = nullptr;
        }
        deco->linkUp_ = false;
        deco->portOpen_ = false;
    }

    TThSeriale* deco;
    ReaderOptions options;
    QSerialPort* serial = nullptr;
    QString serialPath; // of the serial device once opened, to open it again
    SerialLine serialLine;
    bool rtsOn = false;
    quint32 lastReopen = 0;
    QTcpSocket* tcp = nullptr;
    QTimer* idle = nullptr;
    quint32 lastConnect = 0;
    quint32 connectingSince = 0;
};

TThSeriale::TThSeriale() {
    CreateThread();
}

TThSeriale::TThSeriale(int type, const SerialLine& line, int number) {
    decoderType = type;
    decoderNumber = number;
    CreateThread();
    if (line.port != 0)
        OpenDevice(line, ComPorts::PathFor(line.port), QStringLiteral("COM (%1)").arg(line.port));
}

TThSeriale::~TThSeriale() {
    Shutdown();
}

void TThSeriale::ReportFailure(const char* hook, const QString& what) {
    ++readFailures_;
    // The whole line is the kind: the same failure of the same hook is told once a minute.
    failureLog_->note(QStringLiteral("%1"), QStringLiteral("Decoder %1: reading failed in %2: %3")
                                                .arg(decoderNumber)
                                                .arg(QString::fromLatin1(hook), what));
}

void TThSeriale::CreateThread() {
    // Told on the reader thread: the owner's message log, and the debug output with or without one.
    failureLog_ = std::make_unique<kvl::ThrottledLog>([this](const QString& line) {
        qCWarning(lcDecoder).noquote() << line;
        Deliver(dkFailure, &line);
    });
    thread_ = std::make_unique<QThread>();
    worker_ = new ReaderWorker(this);
    worker_->moveToThread(thread_.get());
    ReaderWorker* w = worker_;
    // The port and socket belong to the reader thread: they are freed there as it ends.
    QObject::connect(
        thread_.get(), &QThread::finished, w, [w] { w->Cleanup(); }, Qt::DirectConnection);
    relay_ = std::make_unique<kvl::MessagePort>(nullptr);
}

void TThSeriale::OpenDevice(const SerialLine& line, const QString& path, const QString& name) {
    QString reason;
    int32_t error = errNone;

    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        error = errInvalidHandle;
        reason = QStringLiteral("Invalid Handle!");
    } else if (!S_ISCHR(st.st_mode)) {
        error = errNotCharDevice;
        reason = QStringLiteral("Not a COM Handle!");
    } else {
        thread_->start();
        QMetaObject::invokeMethod(
            worker_, [&] { worker_->OpenSerial(path, line, error, reason); },
            Qt::BlockingQueuedConnection);
    }
    if (error != errNone) {
        lastError = error;
        QMutexLocker lock(&textMutex_);
        lastErrorText_ = QStringLiteral("Error opening %1.\n%2").arg(name, reason);
        stop_ = true; // inert: no reader will run
        return;
    }
    comPort = line.port;
    portOpen_ = true;
}

void TThSeriale::StartReader(const ReaderOptions& options) {
    if (stop_)
        return;
    if (!thread_->isRunning())
        thread_->start();
    QMetaObject::invokeMethod(
        worker_, [this, options] { worker_->Start(options); }, Qt::BlockingQueuedConnection);
}

void TThSeriale::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    // On the owner's thread the hand-overs waiting there are served while the reader ends: its
    // own, and those it makes for another decoder (one X2 connection serves every line), which
    // this decoder's stop flag does not cancel.
    const bool servesOwner =
        thread_->isRunning() && !InHandOver() && relay_->thread() == QThread::currentThread();
    const auto serveHandOvers = [] {
        QCoreApplication::sendPostedEvents(nullptr, kvl::MessagePort::eventType(WM_DECODER_DATA));
    };
    if (servesOwner && hasOwner_) {
        // What the reader has read already reaches the owner: the reader leaves its loop after
        // the pass it is in. Only a reader that does not end in time has its last hand-over
        // cancelled below.
        thread_->quit();
        QElapsedTimer waited;
        waited.start();
        while (!thread_->wait(5) && waited.elapsed() < kDrainMs)
            serveHandOvers();
    }
    hasOwner_ = false;
    stop_ = true;
    if (thread_->isRunning()) {
        thread_->quit();
        if (servesOwner) {
            while (!thread_->wait(5))
                serveHandOvers();
        } else {
            thread_->wait();
        }
    } else if (thread_->isFinished() == false) {
        worker_->Cleanup();
    }
    delete worker_;
    worker_ = nullptr;
}

void TThSeriale::DeleteAfterHandOver() {
    hasOwner_ = false;
    stop_ = true;
    if (!thread_->isRunning()) {
        delete this;
        return;
    }
    QObject::connect(
        thread_.get(), &QThread::finished, QCoreApplication::instance(), [this] { delete this; },
        Qt::QueuedConnection);
    thread_->quit();
}

QString TThSeriale::LastErrorText() const {
    QMutexLocker lock(&textMutex_);
    return lastErrorText_;
}

void TThSeriale::SetOwnerWindow(kvl::MessagePort* owner) {
    QPointer<kvl::MessagePort> target(owner);
    relay_->setHandler([this, target](const kvl::WindowMessage& m) -> qintptr {
        if (!target)
            return 0;
        ++inHandOver_;
        struct Leave {
            std::atomic<int>& n;
            ~Leave() { --n; }
        } leave{inHandOver_};
        return kvl::sendMessage(target.data(), m).value_or(0);
    });
    if (owner && relay_->thread() != owner->thread())
        relay_->moveToThread(owner->thread());
    hasOwner_ = owner != nullptr;
}

void TThSeriale::Deliver(int kind, const void* data) {
    if (!hasOwner_ || stop_)
        return;
    kvl::WindowMessage m;
    m.code = WM_DECODER_DATA;
    m.wParam = static_cast<quintptr>(kind);
    m.lParam = reinterpret_cast<qintptr>(data);
    kvl::sendMessage(relay_.get(), m, &stop_);
}

void TThSeriale::PostPassing(const TDatiDecoder& passing) {
    TDatiDecoder rec = passing;
    rec.nDeco = decoderNumber;
    Deliver(dkPassing, &rec);
}

void TThSeriale::PostStatus(bool isConnected, int32_t noise, float tempStatus, float voltStatus,
                            bool gps, int32_t satellites) {
    TDatiDecoder rec;
    rec.nDeco = decoderNumber;
    rec.input = 0;
    rec.connected = isConnected;
    rec.noise = noise;
    rec.tempStatus = tempStatus;
    rec.voltStatus = voltStatus;
    rec.gps = gps;
    rec.satellites = satellites;
    Deliver(dkStatus, &rec);
}

void TThSeriale::PostClock(int hour, int minute, int second, int milli) {
    TDatiDecoder rec;
    rec.nDeco = decoderNumber;
    rec.hour = static_cast<uint16_t>(hour);
    rec.minute = static_cast<uint16_t>(minute);
    rec.second = static_cast<uint16_t>(second);
    rec.milli = static_cast<uint16_t>(milli);
    Deliver(dkClock, &rec);
}

void TThSeriale::PostDiscovery(const QStringList& lines) {
    Deliver(dkDiscovery, &lines);
}

quint32 TThSeriale::RaceMs() const {
    return TickDiff(TickCount(), startTick);
}

void TThSeriale::ContinueRaceClock(int64_t decoderUs, int64_t sinceMs) {
    constexpr int64_t kDayMs = 24 * 3600 * 1000;
    if (sinceMs < 0 || sinceMs > kDayMs || decoderUs < 0 || decoderUs / 1000 > 2 * kDayMs)
        return;
    const int64_t ms = decoderUs / 1000 + sinceMs;
    if (ms > int64_t(RaceMs()))
        startTick = TickCount() - quint32(ms);
}

void TThSeriale::ResetRaceClock() {
    startTick = TickCount();
    lastSecond = -1;
}

void TThSeriale::SplitMs(quint32 t, TDatiDecoder& rec) {
    rec.hour = static_cast<uint16_t>(t / 3600000);
    rec.minute = static_cast<uint16_t>((t / 60000) % 60);
    rec.second = static_cast<uint16_t>((t / 1000) % 60);
    rec.milli = static_cast<uint16_t>(t % 1000);
}

void TThSeriale::PostClockOnNewSecond(quint32 t, bool withMilli) {
    if (!timing)
        return;
    TDatiDecoder r;
    SplitMs(t, r);
    if (lastSecond.exchange(r.second) == r.second)
        return;
    PostClock(r.hour, r.minute, r.second, withMilli ? r.milli : 0);
}

int32_t TThSeriale::TakeManualTransponder(bool onlyWhileTiming) {
    if (onlyWhileTiming && !timing) {
        manualTransponder = 0;
        return 0;
    }
    return manualTransponder.exchange(0);
}

void TThSeriale::PostManualPassing(quint32 t, bool onlyWhileTiming) {
    const int32_t transp = TakeManualTransponder(onlyWhileTiming);
    if (transp == 0)
        return;
    TDatiDecoder rec;
    rec.transp = transp;
    SplitMs(t, rec);
    PostPassing(rec);
}

void TThSeriale::SetDescription(const QString& text) {
    QMutexLocker lock(&textMutex_);
    description_ = text;
}

void TThSeriale::SetVersion(const QString& text) {
    QMutexLocker lock(&textMutex_);
    version_ = text;
}

bool TThSeriale::Write(const QByteArray& data) {
    if (stop_ || !worker_)
        return false;
    if (OnReaderThread())
        return worker_->WriteNow(data);
    if (!portOpen_ && !linkUp_)
        return false;
    ReaderWorker* w = worker_;
    QMetaObject::invokeMethod(
        w, [w, data] { w->WriteNow(data); }, Qt::QueuedConnection);
    return true;
}

void TThSeriale::DropLink() {
    RunOnReader([this] {
        if (worker_->tcp)
            worker_->tcp->abort();
        worker_->LinkLost();
    });
}

void TThSeriale::SetRts(bool on) {
    RunOnReader([this, on] {
        worker_->rtsOn = on;
        if (worker_->serial) {
            worker_->serial->setRequestToSend(on);
            worker_->serial->clearError();
        }
    });
}

void TThSeriale::RunOnReader(std::function<void()> fn) {
    if (stop_ || !worker_)
        return;
    if (OnReaderThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(worker_, std::move(fn), Qt::QueuedConnection);
}

QObject* TThSeriale::ReaderContext() const {
    return worker_;
}

bool TThSeriale::OnReaderThread() const {
    return QThread::currentThread() == thread_.get();
}

bool TThSeriale::WaitFor(const std::function<bool()>& done, int timeoutMs, int stepMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, stepMs);
        QThread::msleep(static_cast<unsigned long>(stepMs));
    }
}

// Base behaviour of the operations a family does not override.
void TThSeriale::SetManualTransponder(int32_t transponder) {
    manualTransponder = transponder;
}
void TThSeriale::StartUp() {}
int64_t TThSeriale::StartTiming() {
    return 0;
}
void TThSeriale::StopTiming() {}
int64_t TThSeriale::GetDecoderTime() {
    return 0;
}
int32_t TThSeriale::SetDecoderClockConfirmed(int64_t) {
    return 0;
}
void TThSeriale::SetDecoderClock(const QDateTime&) {}
void TThSeriale::RestartDecoder() {}
void TThSeriale::ContinueTimes(int64_t, int64_t) {}
void TThSeriale::SendRawCommand(const QByteArray&) {}
void TThSeriale::ResendPassings(uint32_t, uint32_t, bool, int64_t, QIODevice*) {}
QString TThSeriale::ConnectionText() const {
    return QStringLiteral("Com: %1").arg(comPort);
}
QString TThSeriale::DescriptionText() const {
    QMutexLocker lock(&textMutex_);
    return description_;
}
QString TThSeriale::VersionText() const {
    QMutexLocker lock(&textMutex_);
    return version_;
}
void TThSeriale::StartDiscovery() {}
void TThSeriale::SetDecoderAddress(const uint8_t*, const uint8_t*, const uint8_t*) {}
void TThSeriale::SetSensitivity(int32_t, int32_t) {}
void TThSeriale::GetSensitivity(int32_t&, int32_t&) {}
void TThSeriale::GetDeviceValues(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&) {}
int32_t TThSeriale::SetSquelch(int32_t) {
    return 0;
}
int32_t TThSeriale::SetPhotocells(int32_t, int32_t, bool, int32_t) {
    return 0;
}

void TThSeriale::OnBytes(const QByteArray&) {}
void TThSeriale::OnIdle() {}
void TThSeriale::OnLinkUp() {}
void TThSeriale::OnLinkDown() {}

} // namespace kvl::decoders
