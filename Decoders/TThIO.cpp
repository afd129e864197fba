/*
 * Drives an I/O board from one background thread, while callers on other threads change signals,
 * fire events and read inputs through state kept under lock_. A caller stores the new state, marks
 * changed_ and wakes the thread; each pass of Execute then times pulses, connects if needed and
 * runs one Cycle of the chosen link. A cycle turns the signals into up to 16 outputs through their
 * programmes and writes them when something changed or a blinking signal turned, and it brings the
 * board's inputs back. The caller's change must be stored before changed_ is set, and changed_ is
 * cleared before the outputs are built, so a change made in between leads to a further write.
 */
#include "TThIO.h"

#include "BoardFrameReader.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <modbus/modbus.h>

#include <algorithm>
#include <cerrno>

namespace kvl::decoders {

Q_LOGGING_CATEGORY(lcBoard, "kvl.board")

namespace {

constexpr int kConnectMs = 2000;
constexpr int kRetryMs = 200;
constexpr int kReadMs = 20;
constexpr quint32 kInputPollMs = 400;
constexpr int kModbusPort = 502;

int ReadInt(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// libmodbus numbers the exception codes a device can answer directly above MODBUS_ENOBASE, and its
// own errors, such as a bad checksum, start at EMBBADCRC. Ordinary errno values lie below both.
bool IsExceptionAnswer(int error) {
    return error > MODBUS_ENOBASE && error < EMBBADCRC;
}

} // namespace

// Reads the address ranges line by line; a later tag of the same name replaces an earlier one, and
// a tag with fewer than two values ends its line. The counts must stay within 8 and 16 because the
// links read and write fixed arrays of those sizes. A start of 70000 becomes 65535, and an
// unreadable input count becomes 8.
BoardDefinition ParseBoardDefinition(const QString& ioDefine) {
    BoardDefinition d;
    const QStringList lines =
        ioDefine.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        QString text = QLatin1Char('<') + line + QLatin1Char('>');
        QString name;
        QStringList values;
        while (ParseCommandTag(text, name, values) == 1) {
            if (values.size() < 2)
                break;
            const QString tag = name.trimmed();
            const int start = std::clamp(ReadInt(values[0], 0), 0, 0xFFFF);
            if (tag.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0) {
                d.inStart = start;
                d.inCount = std::clamp(ReadInt(values[1], 8), 0, 8);
            } else if (tag.compare(QLatin1String("out"), Qt::CaseInsensitive) == 0) {
                d.outStart = start;
                d.outCount = std::clamp(ReadInt(values[1], 16), 0, 16);
            }
        }
    }
    return d;
}

// The text holds up to four numbers joined by underscores: signal, seconds and two event codes.
// "3_5_12" makes the output follow signal 3 and light for 5000 ms on event 12, with no second
// event. Missing or unreadable parts count as 0, and an empty text makes output n follow signal n.
OutputProgramme ParseOutputProgramme(const QString& text, int n) {
    OutputProgramme p;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        p.command = n;
        return p;
    }
    const QStringList parts = t.split(QLatin1Char('_'));
    auto part = [&](int i) { return i < parts.size() ? ReadInt(parts[i], 0) : 0; };
    p.command = part(0);
    // Whole seconds; capped where the millisecond count would leave 32 bits.
    p.durationMs = static_cast<quint32>(std::clamp(part(1), 0, 4000000)) * 1000u;
    p.condition1 = part(2);
    p.condition2 = part(3);
    return p;
}

// One way of talking to the board. Every call runs on the board thread.
struct TThIO::Link {
    virtual ~Link() = default;
    // False, with the reason in `why`, when the board cannot be reached.
    virtual bool Connect(QString& why) = 0;
    virtual void Close() = 0;
    // One cycle of the protocol; false, with the reason in `why`, when the link broke.
    virtual bool Cycle(TThIO& io, quint32 now, QString& why) = 0;

    // An output frame is due: something changed (cleared here, put back by a failed send) or
    // a blinking signal turned.
    static bool OutputsDue(TThIO& io, quint32 now) {
        // Both steps run on every call, without a short cut: BlinkStep also updates the stored
        // phases, so a frame sent for another change still carries the current blink state.
        const bool blink = io.BlinkStep(now);
        const bool changed = io.changed_.exchange(false);
        return changed || blink;
    }
};

struct TThIO::ModbusLink : TThIO::Link {
    ModbusLink(QString h, int p) : host(std::move(h)), port(p) {}
    ~ModbusLink() override { Close(); }

    bool Connect(QString& why) override {
        QHostAddress address(host);
        // Only an IPv4 address is passed on. Another kind of text is looked up as a host name, and
        // the first IPv4 result is taken; the lookup blocks the board thread.
        if (address.protocol() != QAbstractSocket::IPv4Protocol) {
            address.clear();
            for (const QHostAddress& a : QHostInfo::fromName(host).addresses())
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    address = a;
                    break;
                }
            if (address.isNull()) {
                why = QStringLiteral("cannot resolve %1").arg(host);
                return false;
            }
        }
        ctx = modbus_new_tcp(address.toString().toLatin1().constData(), port);
        if (!ctx) {
            why = QString::fromLocal8Bit(modbus_strerror(errno));
            return false;
        }
        modbus_set_slave(ctx, 1);
        // libmodbus bounds its connect by the response time-out.
        modbus_set_response_timeout(ctx, kConnectMs / 1000, 0);
        if (modbus_connect(ctx) == -1) {
            why = QString::fromLocal8Bit(modbus_strerror(errno));
            Close();
            return false;
        }
        // Once connected, an answer may take one second and the gap between two bytes half a
        // second, shorter than the time allowed for connecting.
        modbus_set_response_timeout(ctx, 1, 0);
        modbus_set_byte_timeout(ctx, 0, 500000);
        // Zero means no poll yet, so the inputs are read on a fresh connection as soon as no
        // output write is due.
        lastPoll = 0;
        return true;
    }

    void Close() override {
        if (!ctx)
            return;
        modbus_close(ctx);
        modbus_free(ctx);
        ctx = nullptr;
    }

    // Does one thing per call: write the outputs, else poll the inputs when more than 400 ms have
    // passed, else sleep for up to 20 ms. Writes come first, so a changed signal does not wait
    // behind a poll, and the sleep ends early when a change is marked.
    bool Cycle(TThIO& io, quint32 now, QString& why) override {
        const BoardDefinition& d = io.definition_;
        if (OutputsDue(io, now)) {
            std::array<bool, 16> states{};
            // Built even when the board has no outputs, because BuildOutputs also returns finished
            // pulses to rest.
            io.BuildOutputs(states);
            if (d.outCount == 0)
                return true;
            uint8_t bits[16];
            for (int i = 0; i < 16; ++i)
                bits[i] = states[i] ? 1 : 0;
            if (modbus_write_bits(ctx, d.outStart, d.outCount, bits) == -1)
                return Failed(io, errno, "writing the outputs", true, why);
            return true;
        }
        if (d.inCount > 0 && (lastPoll == 0 || TickDiff(now, lastPoll) > kInputPollMs)) {
            lastPoll = now;
            uint8_t bits[8] = {};
            if (modbus_read_input_bits(ctx, d.inStart, d.inCount, bits) == -1)
                return Failed(io, errno, "reading the inputs", false, why);
            // Input k of the range goes to bit k, so inputs 1 and 3 give 5. Positions beyond
            // inCount stay 0.
            uint8_t packed = 0;
            for (int k = 0; k < d.inCount; ++k)
                if (bits[k])
                    packed = static_cast<uint8_t>(packed | (1 << k));
            io.SetInputs(packed);
            return true;
        }
        io.Nap(kReadMs, true);
        return true;
    }

    // An exception answer is the board's word on a request it received: the request counts
    // as taken and the link stays. Anything else loses the link (and, for a write, keeps the
    // outputs due).
    static bool Failed(TThIO& io, int error, const char* what, bool write, QString& why) {
        if (IsExceptionAnswer(error)) {
            qCWarning(lcBoard).noquote()
                << QStringLiteral("board refused %1: %2")
                       .arg(QLatin1String(what), QString::fromLocal8Bit(modbus_strerror(error)));
            return true;
        }
        // OutputsDue has already cleared the mark. Setting it again makes the next connection
        // repeat the write; no wake-up is needed, since this is the board thread itself.
        if (write)
            io.changed_ = true;
        why = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                           QString::fromLocal8Bit(modbus_strerror(error)));
        return false;
    }

    QString host;
    int port;
    modbus_t* ctx = nullptr;
    quint32 lastPoll = 0;
};

struct TThIO::FramedLink : TThIO::Link {
    FramedLink(QString h, int p) : host(std::move(h)), port(static_cast<quint16>(p)) {}
    ~FramedLink() override { Close(); }

    bool Connect(QString& why) override {
        // The socket is made here, not in the constructor of TThIO, so that it belongs to the
        // board thread, which alone uses it.
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(host, port);
        if (!socket->waitForConnected(kConnectMs)) {
            why = socket->errorString();
            Close();
            return false;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Drops a half-received frame of the previous connection, which would otherwise be joined
        // to the first bytes of this one.
        reader.Clear();
        return true;
    }

    void Close() override {
        if (!socket)
            return;
        socket->abort();
        socket.reset();
    }

    // The first call on a connection sends only the login. Later calls wait briefly for input,
    // take in what has arrived and then send outputs if due. Unlike the Modbus link, the wait here
    // is on the socket, so a change marked during it is noticed only when it ends, at most about
    // 20 ms later.
    bool Cycle(TThIO& io, quint32 now, QString& why) override {
        if (!io.loggedIn_) {
            // The board wants its password in clear text, once per connection.
            if (!WriteAll(io.password_.toUtf8() + "\r\n")) {
                why = QStringLiteral("sending the login: %1").arg(socket->errorString());
                return false;
            }
            io.loggedIn_ = true;
            return true;
        }
        if (socket->bytesAvailable() == 0 && !io.changed_)
            socket->waitForReadyRead(kReadMs);
        // Everything received is used before the state check below, so input reports that arrived
        // just before a disconnect still count. A frame is taken as an input report when its sixth
        // byte is 0x94; the seventh then holds the eight inputs.
        while (socket->bytesAvailable() > 0) {
            for (const QByteArray& f : reader.Feed(socket->read(4096)))
                if (f.size() >= 7 && static_cast<uint8_t>(f.at(5)) == 0x94)
                    io.SetInputs(static_cast<uint8_t>(f.at(6)));
        }
        if (socket->state() != QAbstractSocket::ConnectedState) {
            why = socket->errorString();
            return false;
        }
        if (OutputsDue(io, now)) {
            std::array<bool, 16> states{};
            const QByteArray data = io.BuildOutputs(states);
            if (!WriteAll(BoardOutputFrame(data))) {
                io.changed_ = true;
                why = QStringLiteral("writing the outputs: %1").arg(socket->errorString());
                return false;
            }
        }
        return true;
    }

    // Returns true only once the bytes have left the socket's buffer and the connection still
    // stands. The time limit applies to each wait, not to the whole write.
    bool WriteAll(const QByteArray& bytes) {
        if (socket->write(bytes) != bytes.size())
            return false;
        while (socket->bytesToWrite() > 0)
            if (!socket->waitForBytesWritten(kConnectMs))
                return false;
        return socket->state() == QAbstractSocket::ConnectedState;
    }

    QString host;
    quint16 port;
    std::unique_ptr<QTcpSocket> socket;
    BoardFrameReader reader;
};

// A port of 0 selects 502 for both protocols. The thread starts last, when the definition and
// programmes it reads without a lock are complete.
TThIO::TThIO(const QString& host, const QString& ioDefine, int port, int protocol,
             const QStringList& progOut, const QString& password, Announce announce)
    : host_(host.trimmed()), port_(port == 0 ? kModbusPort : port), protocol_(protocol),
      password_(password), announce_(std::move(announce)),
      definition_(ParseBoardDefinition(ioDefine)) {
    // value() yields an empty text past the end of the list, so an output without an entry follows
    // the signal of its own number.
    for (int n = 1; n <= 16; ++n)
        programme_[n - 1] = ParseOutputProgramme(progOut.value(n - 1), n);
    if (host_.isEmpty())
        return; // no board: the operations keep the signals on their own
    thread_.reset(QThread::create([this] { Execute(); }));
    thread_->start();
}

// The flag is set under napMutex_ so that it cannot fall between the check and the sleep in Nap
// and be missed. The destructor then waits for the thread, which may first have to finish a
// running connect or transfer.
TThIO::~TThIO() {
    {
        std::lock_guard g(napMutex_);
        stop_ = true;
    }
    nap_.notify_all();
    if (thread_)
        thread_->wait();
}

void TThIO::Execute() {
    std::unique_ptr<Link> link;
    if (protocol_ == bpFramed)
        link = std::make_unique<FramedLink>(host_, port_);
    else
        link = std::make_unique<ModbusLink>(host_, port_);
    const QString where = QStringLiteral("%1:%2").arg(host_).arg(port_);
    bool toldDown = false; // a board that stays away is reported once, not every 200 ms
    QString why;
    while (!stop_) {
        const quint32 now = TickCount();
        // Runs while the board is away too, so a pulse fired during an outage expires on time and
        // is not played late.
        NoteChanges(now);
        if (!connected_) {
            if (!link->Connect(why)) {
                if (!toldDown)
                    qCWarning(lcBoard).noquote() << "board" << where << "not reachable:" << why;
                toldDown = true;
                // A change must not cut this pause short: changed_ stays set while there is no
                // connection, so the retries would otherwise follow each other without a rest.
                Nap(kRetryMs, false);
                continue;
            }
            qCInfo(lcBoard).noquote() << "board" << where << "connected";
            toldDown = false;
            loggedIn_ = false;
            // A board that restarted has lost its outputs: write them on every connection.
            changed_ = true;
            connected_ = true;
        }
        if (!link->Cycle(*this, now, why)) {
            qCWarning(lcBoard).noquote() << "board" << where << "lost:" << why;
            // The loss has just been logged, so failed retries after it stay silent until a
            // connection succeeds.
            toldDown = true;
            connected_ = false;
            loggedIn_ = false;
            link->Close();
            Nap(kRetryMs, false);
        }
    }
    link->Close();
    connected_ = false;
}

// Stamps the time of signal changes for BlinkStep and moves the pulses on. A pulse is 0 at rest, 1
// while running and 3 when its time is over but the output has not been rebuilt. Its tick of 0
// means not yet timed, so the duration counts from the first pass that sees it.
void TThIO::NoteChanges(quint32 now) {
    QWriteLocker l(&lock_);
    for (int n = 0; n < 16; ++n)
        if (signals_[n] != previous_[n])
            changeTicks_[n] = now;
    for (int i = 0; i < 16; ++i) {
        if (pulses_[i] == 1 && pulseTicks_[i] == 0) {
            pulseTicks_[i] = now;
        } else if (pulses_[i] == 0) {
            pulseTicks_[i] = 0;
        } else if (pulses_[i] == 1 && TickDiff(now, pulseTicks_[i]) > programme_[i].durationMs) {
            pulses_[i] = 3;
            changed_ = true;
        }
    }
    previous_ = signals_;
}

bool TThIO::BlinkStep(quint32 now) {
    QWriteLocker l(&lock_);
    bool any = false;
    for (int n = 0; n < 16; ++n) {
        if (signals_[n] != 2)
            continue;
        // The phase follows the time since the signal changed. For a change at tick 10000 it is 0
        // up to 10999, 1 from 11000 to 11999, and 0 again from 12000; only a turn of the phase
        // asks for a new frame.
        const uint8_t phase = TickDiff(now, changeTicks_[n]) % 2000 >= 1000 ? 1 : 0;
        if (phases_[n] != phase) {
            phases_[n] = phase;
            any = true;
        }
    }
    return any;
}

// A running pulse overrides the signal and lights the output. Otherwise the output shows the
// signal its programme names: with command 2, output 5 follows signal 2. A command outside 1 to 16
// leaves it dark except during pulses. The framed link sends the packed result, the Modbus link
// the single states.
QByteArray TThIO::BuildOutputs(std::array<bool, 16>& states) {
    QWriteLocker l(&lock_);
    for (int i = 0; i < 16; ++i) {
        if (pulses_[i] == 1) {
            states[i] = true;
            continue;
        }
        if (pulses_[i] == 3)
            pulses_[i] = 0; // the pulse is over: the output shows its signal again
        const int c = programme_[i].command;
        states[i] = c >= 1 && c <= 16 &&
                    (signals_[c - 1] == 2 ? phases_[c - 1] != 0 : signals_[c - 1] != 0);
    }
    return PackOutputs(states.data(), definition_.outCount);
}

void TThIO::SetInputs(uint8_t bits) {
    QWriteLocker l(&lock_);
    for (int k = 0; k < 8; ++k)
        inputs_[k] = (bits >> k) & 1;
}

// Takes the mutex Nap sleeps on, so the mark cannot slip in between its check and its wait.
// Callers have released lock_ by then, and the two locks are not held together.
void TThIO::MarkChanged() {
    {
        std::lock_guard g(napMutex_);
        changed_ = true;
    }
    nap_.notify_all();
}

// Sleeps for the given time, or less when the object is being destroyed. A mark that is already
// set ends it at once if wakeOnChange is true.
void TThIO::Nap(int ms, bool wakeOnChange) {
    std::unique_lock l(napMutex_);
    nap_.wait_for(l, std::chrono::milliseconds(ms),
                  [&] { return stop_.load() || (wakeOnChange && changed_.load()); });
}

// Signals count from 1, and a number outside 1 to 16 is ignored. The value 2 means blinking, 0 off
// and anything else steady on. Setting the value a signal already has neither wakes the board
// thread nor notifies.
void TThIO::SetOutput(int signal, int value) {
    if (signal < 1 || signal > 16)
        return;
    const uint8_t v = value == 0 ? 0 : value == 2 ? 2 : 1;
    bool differs;
    {
        QWriteLocker l(&lock_);
        differs = signals_[signal - 1] != v;
        signals_[signal - 1] = v;
        phases_[signal - 1] = v == 1 ? 1 : 0; // a blinking signal starts with its dark second
    }
    if (differs) {
        MarkChanged();
        NotifyOutputs();
    }
}

// Only signals selected by a bit are touched: values 5 with select 7 turns signals 1 and 3 on and
// 2 off, and leaves the others as they are. A selected signal that was blinking becomes steady or
// dark.
void TThIO::SetOutputs(uint32_t values, uint32_t select) {
    bool differs = false;
    {
        QWriteLocker l(&lock_);
        for (int n = 0; n < 16; ++n) {
            if (!(select & (1u << n)))
                continue;
            const uint8_t v = (values >> n) & 1;
            differs = differs || signals_[n] != v;
            signals_[n] = v;
            phases_[n] = v;
        }
    }
    if (differs) {
        MarkChanged();
        NotifyOutputs();
    }
}

// Starts a pulse on each output whose programme names this code in either condition. An output
// already pulsing keeps its first start time, so a repeated event does not lengthen the pulse.
void TThIO::FireEvent(int code) {
    if (code <= 0)
        return; // condition 0 is "none", not an event
    bool started = false;
    {
        QWriteLocker l(&lock_);
        for (int i = 0; i < 16; ++i) {
            const OutputProgramme& p = programme_[i];
            if (p.condition1 != code && p.condition2 != code)
                continue;
            if (pulses_[i] != 1) {
                started = true;
                pulseTicks_[i] = 0; // timed from the next pass, not from an earlier pulse
            }
            pulses_[i] = 1;
        }
    }
    if (started) {
        MarkChanged();
        NotifyOutputs();
    }
}

// Reports signals, not outputs: a blinking signal has its bit set in its dark second as well, and
// a pulse adds no bit.
int32_t TThIO::OutputMask() const {
    QReadLocker l(&lock_);
    int32_t mask = 0;
    for (int n = 0; n < 16; ++n)
        if (signals_[n] != 0)
            mask |= 1 << n;
    return mask;
}

int TThIO::GetInput(int input) const {
    if (input < 1 || input > 8)
        return 0;
    QReadLocker l(&lock_);
    return inputs_[input - 1];
}

// Runs on the thread that made the change and must be called after lock_ is released, because
// OutputMask takes that lock again.
void TThIO::NotifyOutputs() {
    if (announce_)
        announce_(static_cast<uint32_t>(OutputMask()));
}

} // namespace kvl::decoders
