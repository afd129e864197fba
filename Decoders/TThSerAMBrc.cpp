/*
 * Builds framed commands, writes them to the decoder and turns the records that come back into
 * status, description, time answers and passings. Both constructors open the line first and then
 * share Init, which starts the reader and asks for the mode. OnFrame checks each frame and
 * OnRecord acts on it, setting the atomics that StartUp polls between its commands.
 */
#include "TThSerAMBrc.h"

#include "ComPorts.h"

#include <QThread>

namespace kvl::decoders {

using namespace ambrc;

TThSerAMBrc::TThSerAMBrc(int port, int number)
    : TThSerTimeBase(dtAmbRc, SerialLine{port, 9600, 'N', 8, 2}, number, WatchdogMs,
                     RecordReader()) {
    Init();
}

// The base gets an empty SerialLine because the device is opened here by its path instead.
TThSerAMBrc::TThSerAMBrc(Usb usb, int number)
    : TThSerTimeBase(dtAmbRc, SerialLine{}, number, WatchdogMs, RecordReader()) {
    usb_ = true;
    OpenDevice(SerialLine{0, 9600, 'N', 8, 2}, ComPorts::UsbPathFor(usb.index),
               QStringLiteral("USB (%1)").arg(usb.index));
    Init();
}

void TThSerAMBrc::Init() {
    StartReader(ReaderOptions::Every(40));
    if (HasPort())
        Send("37;0");
}

TThSerAMBrc::~TThSerAMBrc() {
    if (HasPort()) {
        // The last command; the reader writes it before it stops, unless it is stuck handing
        // over (then the decoder misses it, which only leaves it in its current mode).
        auto sent = std::make_shared<std::atomic<bool>>(false);
        // The frame is built before the hand-over, and the flag is shared so that it outlives this
        // scope if the wait below, about 200 ms, ends first.
        const QByteArray frame = Command(decoderId_, "0");
        RunOnReader([this, sent, frame] {
            Write(frame);
            *sent = true;
        });
        for (int i = 0; i < 100 && !*sent; ++i)
            QThread::msleep(2);
    }
    Shutdown();
}

bool TThSerAMBrc::Send(const QByteArray& command) {
    return Write(Command(decoderId_, command));
}

bool TThSerAMBrc::SendTimeQuery() {
    return Send("10");
}

void TThSerAMBrc::StartUp() {
    if (!HasPort())
        return;
    // The mode counts as confirmed once OnRecord sees acMode with value 0; after 3 s the start-up
    // goes on without it.
    WaitFor([this] { return modeConfirmed_.load(); }, 3000, 100);
    Send("33");
    // The condition is never true, so this is a plain pause of 60 ms.
    WaitFor([] { return false; }, 60, 10);
    // The second query goes out only if the first brought no time base within AskWaitMs.
    for (int i = 0; i < 2 && !HasTimeBase(); ++i) {
        SendTimeQuery();
        WaitFor([this] { return HasTimeBase(); }, AskWaitMs, 10);
    }
}

void TThSerAMBrc::SendRawCommand(const QByteArray& text) {
    Send(text.left(MaxCommand));
}

QString TThSerAMBrc::ConnectionText() const {
    if (usb_)
        return QStringLiteral("USB");
    return TThSerTimeBase::ConnectionText();
}

void TThSerAMBrc::OnFrame(const QByteArray& frame) {
    bool badCrc = false;
    const auto r = ParseRecord(frame.mid(1), nullptr, &badCrc);
    if (r)
        OnRecord(*r);
    else if (badCrc)
        lastError = errBadCrc;
}

void TThSerAMBrc::OnRecord(const Record& r) {
    switch (r.type) {
    case '#':
        PostStatus(true, static_cast<int32_t>(r.Value(3)), -1, -1, false, -1);
        break;
    case '$': {
        const int64_t code = r.Value(3);
        const int64_t value = r.Value(4);
        if (code == acDescription)
            SetDescription(Description(r));
        // Commands carry the decoder's id once it is known; it is told the mode again then.
        const auto id = static_cast<int>(r.Value(1));
        // Only the first non-zero id is taken; until then commands are built with id 0.
        if (decoderId_ == 0 && id != 0) {
            decoderId_ = id;
            Send("37;0");
        }
        if (code == acMode && value == 0)
            modeConfirmed_ = true;
        if (code == acTime)
            TimeAnswered(value);
        break;
    }
    case '@': {
        if (!timing)
            return;
        const Passing p = DecodePassing(r);
        TDatiDecoder rec;
        // TimePassing decides whether the passing can be used now; on false nothing is posted from
        // here.
        if (!TimePassing(p.timeMs, rec))
            return;
        rec.transp = p.transponder;
        rec.progDeco = p.number;
        rec.hits = p.hits;
        rec.strength = p.strength;
        rec.flags = p.flags;
        rec.batLow = p.batLow;
        PostPassing(rec);
        break;
    }
    default:
        break;
    }
}

} // namespace kvl::decoders
