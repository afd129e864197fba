/*
 * Talks to the decoder in binary frames over TCP or a serial port. Received bytes go through
 * OnBytes and OnFrame to DecodeMessage, which sets the atomics that StartUp, StartTiming and
 * GetDecoderTime poll after sending a request. A passing is timed as its distance from timeBase_,
 * the decoder's time at the race start; while that is 0, passings wait in pending_ and SetTimeBase
 * releases them. OnIdle watches for silence, ends a discovery and drives the race clock.
 */
#include "TThSerAMBrc3.h"

#include "DecoderSettings.h"
#include "UdpDiscovery.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"

#include <QIODevice>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace kvl::decoders {

using namespace p3;

TThSerAMBrc3::TThSerAMBrc3(const QString& host, int number, const P3Endpoints& endpoints)
    : endpoints_(endpoints) {
    decoderType = dtP3;
    decoderNumber = number;
    tcp_ = true;
    hostText_ = host.trimmed();
    ReaderOptions options = ReaderOptions::Every(40);
    // With an empty host no TCP target is set. A port missing from the text falls back to
    // endpoints_.tcpPort, 5403 by default.
    if (!hostText_.isEmpty()) {
        const ServerAddress a = SplitServerAddress(hostText_);
        options.tcpHost = a.hostOrIp();
        options.tcpPort = a.port > 0 ? static_cast<quint16>(a.port) : endpoints_.tcpPort;
    }
    // A decoder with an address counts as talking until the watchdog says otherwise.
    connected = !hostText_.isEmpty();
    // Set before the reader starts, so the decoder has a full WatchdogMs to speak before OnIdle
    // calls it silent.
    lastMessageTick_ = TickCount();
    StartReader(options);
}

TThSerAMBrc3::TThSerAMBrc3(int port, int number)
    : TThSeriale(dtP3, SerialLine{port, 9600, 'N', 8, 1}, number) {
    connected = HasPort();
    lastMessageTick_ = TickCount();
    StartReader(ReaderOptions::Every(40));
}

TThSerAMBrc3::~TThSerAMBrc3() {
    Shutdown();
}

bool TThSerAMBrc3::SendMessage(const QByteArray& message) {
    return Write(Frame(message));
}

void TThSerAMBrc3::OnBytes(const QByteArray& data) {
    std::vector<FrameReader::Item> items;
    reader_.Feed(data.constData(), data.size(), items);
    for (const auto& item : items)
        if (!item.frame.isEmpty())
            OnFrame(item.frame);
}

void TThSerAMBrc3::OnFrame(const QByteArray& wire) {
    // Any frame counts as a sign of life, even one that fails the parse below, so a noisy line
    // does not trip the watchdog.
    connected = true;
    lastMessageTick_ = TickCount();
    bool badCrc = false;
    const auto m = ParseFrame(wire, nullptr, &badCrc);
    if (!m) {
        if (badCrc)
            lastError = errBadCrc;
        return;
    }
    DecodeMessage(*m);
}

void TThSerAMBrc3::DecodeMessage(const Message& m) {
    switch (m.type) {
    case mtPassing:
        OnPassing(m);
        break;
    case mtStatus: {
        const Status s = DecodeStatus(m);
        // Only a time answer sets ready, so these requests are repeated with each status message
        // until one arrives.
        if (!ready) {
            // The decoder is there but has not answered the start-up: ask again.
            SendMessage(GetTimeRequest());
            SendMessage(VersionRequest(false));
            SendMessage(InfoRequest(false));
            SendMessage(AuthRequest());
        }
        PostStatus(true, s.noise, s.temp, s.volt, s.gps, s.satellites);
        break;
    }
    case mtVersion:
        SetDescription(VersionDescription(m));
        versionAnswered_ = true;
        break;
    case mtResend: {
        // The answer closes the resend: from here passings are dropped again unless timing is on.
        // The posted record carries no passing, only the number from field 0x02 and the
        // resendAnswer mark.
        resendMode_ = false;
        TDatiDecoder rec;
        rec.progDeco = static_cast<int32_t>(m.Int(0x02));
        rec.hits = 0;
        rec.strength = 0;
        rec.resendAnswer = true;
        PostPassing(rec);
        break;
    }
    case mtAuth:
        if (m.Has(0x01)) {
            // The challenge is kept in any case, but answered only after StartUp has set
            // authStep_.
            challenge_ = m.Int(0x01);
            if (authStep_)
                SendMessage(
                    AuthAnswerMessage(AuthAnswer(challenge_, P3AuthKey()), P3ApplicationNumber()));
        }
        break;
    case mtGetTime: {
        const auto t = static_cast<int64_t>(m.Int(0x01));
        // Zero means "no time yet" in both fields, so a zero time is not stored, though it still
        // proves that the decoder answers. One answer can serve a time query and a missing time
        // base together.
        if (t != 0) {
            if (timeQuery_ == 0)
                timeQuery_ = t;
            if (timeBase_ == 0)
                SetTimeBase(t);
        }
        ready = true;
        break;
    }
    case mtInfo:
        SetVersion(InfoVersion(m));
        infoAnswered_ = true;
        break;
    default:
        break;
    }
}

void TThSerAMBrc3::SetTimeBase(int64_t decoderUs) {
    // An answer that comes after StartTiming gave up is the decoder's time now, not at the
    // start: move it back by the PC time passed since the start.
    int64_t base = decoderUs;
    // For example, an answer of 50,000,000 us when the race clock shows 3000 ms gives a base of
    // 47,000,000, so a passing at 48,000,000 is timed at 1 s. The floor of 1 keeps the base from
    // reading as "none".
    if (timing && !starting_)
        base = std::max<int64_t>(1, decoderUs - static_cast<int64_t>(RaceMs()) * 1000);
    int64_t expected = 0;
    // Only the first answer after a reset sets the base; a later one must not shift times already
    // given out.
    if (!timeBase_.compare_exchange_strong(expected, base))
        return;
    // The queue is emptied under the lock but posted outside it, oldest first, so the mutex is not
    // held during PostPassing.
    std::deque<Passing> waiting;
    {
        QMutexLocker lock(&pendingMutex_);
        waiting.swap(pending_);
    }
    for (const Passing& p : waiting)
        Emit(p);
}

void TThSerAMBrc3::OnPassing(const Message& m) {
    // While StartTiming waits, a passing may come right behind the time answer: it belongs to
    // the new start, not to nobody.
    if (!timing && !resendMode_ && !starting_)
        return;
    const Passing p = DecodePassing(m);
    // Both ends of the range are included: with 100 to 120, numbers 99 and 121 are dropped.
    // Without a given last number, everything from resendFrom_ up passes.
    if (resendMode_ && (p.number < resendFrom_ || (resendToGiven_ && p.number > resendTo_)))
        return;
    if (timeBase_ == 0) {
        // No time of day without a time base: keep the passing until the decoder tells its
        // time, and ask for it.
        {
            QMutexLocker lock(&pendingMutex_);
            // When the queue is full the oldest passing makes room for the new one.
            if (pending_.size() >= MaxPending)
                pending_.pop_front();
            pending_.push_back(p);
        }
        const quint32 now = TickCount();
        // Limits the requests to one a second, however many passings arrive meanwhile.
        if (TickDiff(now, lastTimeAsk_) >= 1000) {
            lastTimeAsk_ = now;
            SendMessage(GetTimeRequest());
        }
        return;
    }
    Emit(p);
}

void TThSerAMBrc3::Emit(const Passing& p) {
    TDatiDecoder rec;
    // Microseconds become whole milliseconds. With a base of 1,000,000 a passing at 3,724,456,000
    // gives d = 3,723,456, which splits into 1 h, 2 min, 3 s and 456 ms. Hours are not wrapped at
    // 24, so a long race goes on counting.
    const int64_t d = (static_cast<int64_t>(p.usRx) - timeBase_) / 1000;
    // The division drops the fraction, so a passing less than 1 ms after the start gives 0 and is
    // left out too.
    if (d <= 0)
        return; // at or before the race start
    rec.hour = static_cast<uint16_t>(d / 3600000);
    rec.minute = static_cast<uint16_t>((d / 60000) % 60);
    rec.second = static_cast<uint16_t>((d / 1000) % 60);
    rec.milli = static_cast<uint16_t>(d % 1000);
    rec.input = 0;
    rec.transp = p.transponder;
    rec.usRx = p.usRx;
    rec.progDeco = static_cast<int32_t>(p.number);
    rec.hits = p.hits;
    rec.strength = p.strength;
    rec.batLow = p.batLow;
    rec.flags = p.flags;
    rec.volt = p.volt;
    rec.temp = p.temp;
    rec.extra = p.extra;
    PostPassing(rec);
}

void TThSerAMBrc3::OnIdle() {
    const quint32 now = TickCount();
    // Discovery has no closing message: answers are gathered until DiscoveryMs has passed, then
    // the list is posted once.
    if (discoveryRunning_ && udp_ && TickDiff(now, discoveryStart_) > DiscoveryMs) {
        CloseDiscoverySocket();
        discoveryRunning_ = false;
        PostDiscovery(discoveryList_);
    }
    if (TickDiff(now, lastMessageTick_) > WatchdogMs) {
        // The exchange makes the loss of the decoder reported once, not on each idle call.
        if (connected.exchange(false))
            PostStatus(false, -1, -1, -1, false, -1);
        if (tcp_ && LinkUp()) {
            // A P3 decoder reports its status every few seconds: a silent link is dead.
            lastMessageTick_ = now;
            DropLink();
        }
    }
    const quint32 t = RaceMs();
    PostClockOnNewSecond(t, true);
    PostManualPassing(t, true);
}

void TThSerAMBrc3::StartUp() {
    if (tcp_ && hostText_.isEmpty())
        return;
    if (tcp_ && !WaitFor([this] { return LinkUp(); }, 3000, 20))
        return;
    // Each flag is cleared before its request goes out, because the answer may arrive before the
    // wait begins. Without a time answer the start-up ends here; a missing version or information
    // answer only costs its 2 s.
    ready = false;
    SendMessage(GetTimeRequest());
    if (!WaitFor([this] { return ready.load(); }, 2000, 10))
        return;
    versionAnswered_ = false;
    SendMessage(VersionRequest(false));
    WaitFor([this] { return versionAnswered_.load(); }, 2000, 10);
    infoAnswered_ = false;
    SendMessage(InfoRequest(false));
    WaitFor([this] { return infoAnswered_.load(); }, 2000, 10);
    // Must be set before the request, or DecodeMessage would store the challenge without answering
    // it.
    authStep_ = true;
    challenge_ = 0;
    if (!SendMessage(AuthRequest()))
        return;
    WaitFor([this] { return challenge_ != 0; }, 2000, 10);
}

int64_t TThSerAMBrc3::StartTiming() {
    resendMode_ = false;
    // Raised before the old base is cleared, so passings arriving during the wait are kept for the
    // new start.
    starting_ = true;
    timeBase_ = 0;
    {
        QMutexLocker lock(&pendingMutex_);
        // Passings left from before must not be timed against the new base.
        pending_.clear();
    }
    if (SendMessage(GetTimeRequest()))
        WaitFor([this] { return timeBase_ != 0; }, 1000, 10);
    // The order matters: the race clock is reset before timing goes on, since SetTimeBase
    // subtracts it from late answers, and timing goes on before starting_ falls, so OnPassing
    // never finds both off in between. A return of 0 means no time came within the second; a later
    // answer can still set the base.
    ResetRaceClock();
    timing = true;
    starting_ = false;
    return timeBase_;
}

void TThSerAMBrc3::StopTiming() {
    timing = false;
}

int64_t TThSerAMBrc3::GetDecoderTime() {
    timeQuery_ = 0;
    if (SendMessage(GetTimeRequest()))
        WaitFor([this] { return timeQuery_ != 0; }, 1000, 10);
    // Still 0 if the request could not be sent or no answer came within a second.
    return timeQuery_;
}

void TThSerAMBrc3::SendRawCommand(const QByteArray& text) {
    SendMessage(text);
}

void TThSerAMBrc3::ResendPassings(uint32_t first, uint32_t last, bool lastGiven, int64_t startUs,
                                  QIODevice* stream) {
    resendFrom_ = first;
    resendTo_ = last;
    resendToGiven_ = lastGiven;
    // The range and base are set before resendMode_, which is what lets passings through to them.
    timeBase_ = startUs;
    resendMode_ = true;
    if (!stream) {
        SendMessage(ResendRequest(first, last, lastGiven));
        return;
    }
    // A sequential device cannot be rewound and is read from where it stands.
    if (!stream->isSequential())
        stream->seek(0);
    // A separate reader keeps the recording's bytes apart from live ones in reader_. Its frames
    // take the same path as received ones, range check included.
    FrameReader replay;
    std::vector<FrameReader::Item> items;
    while (!stream->atEnd()) {
        const QByteArray chunk = stream->read(4096);
        // Stops on a read error or when nothing more is available, instead of looping.
        if (chunk.isEmpty())
            break;
        items.clear();
        replay.Feed(chunk.constData(), chunk.size(), items);
        for (const auto& item : items)
            if (!item.frame.isEmpty())
                OnFrame(item.frame);
    }
}

QString TThSerAMBrc3::ConnectionText() const {
    if (tcp_)
        return hostText_;
    if (HasPort())
        return QStringLiteral("Com. %1").arg(comPort);
    return {};
}

void TThSerAMBrc3::OpenDiscoverySocket() {
    CloseDiscoverySocket();
    udp_ = OpenUdpDiscovery(ReaderContext(), endpoints_.discoveryLocalPort,
                            [this] { ReadDiscovery(); });
}

void TThSerAMBrc3::CloseDiscoverySocket() {
    CloseUdpDiscovery(udp_);
}

void TThSerAMBrc3::ReadDiscovery() {
    while (udp_ && udp_->hasPendingDatagrams()) {
        const QNetworkDatagram d = udp_->receiveDatagram(MaxFrame * 4);
        // A new reader for each datagram, so a broken frame in one cannot spill into the next.
        FrameReader r;
        std::vector<FrameReader::Item> items;
        const QByteArray data = d.data();
        r.Feed(data.constData(), data.size(), items);
        for (const auto& item : items) {
            if (item.frame.isEmpty())
                continue;
            const auto m = ParseFrame(item.frame); // a bad answer is dropped silently
            if (!m)
                continue;
            const QString line = DiscoveryLine(*m);
            if (!line.isEmpty() && discoveryList_.size() < 1000)
                discoveryList_ << line;
        }
    }
}

void TThSerAMBrc3::StartDiscovery() {
    // The exchange lets one discovery run at a time; a call during it does nothing.
    if (!tcp_ || discoveryRunning_.exchange(true))
        return;
    // The socket is opened and used on the reader thread, where OnIdle later closes it.
    RunOnReader([this] {
        OpenDiscoverySocket();
        if (!udp_) {
            discoveryRunning_ = false;
            return;
        }
        discoveryList_.clear();
        for (const QByteArray& msg :
             {VersionRequest(true), InfoRequest(true), NetworkSettingsRequest()})
            udp_->writeDatagram(Frame(msg), endpoints_.discoveryTarget,
                                endpoints_.discoveryRemotePort);
        discoveryStart_ = TickCount();
    });
}

void TThSerAMBrc3::SetDecoderAddress(const uint8_t id[3], const uint8_t address[4],
                                     const uint8_t mask[4]) {
    if (!tcp_)
        return;
    // The frames are built before the hand-over because the arrays belong to the caller and may be
    // gone when the reader runs the lambda.
    const QByteArray set = Frame(SetAddressMessage(id, address, mask));
    const QByteArray follow = Frame(SetAddressFollowUp(id));
    RunOnReader([this, set, follow] {
        // This takes over the discovery socket, so a search in progress ends without posting its
        // list. The socket closes right after the two datagrams, and no answer is awaited.
        discoveryRunning_ = false;
        OpenDiscoverySocket();
        if (!udp_)
            return;
        udp_->writeDatagram(set, endpoints_.discoveryTarget, endpoints_.discoveryRemotePort);
        udp_->writeDatagram(follow, endpoints_.discoveryTarget, endpoints_.discoveryRemotePort);
        CloseDiscoverySocket();
    });
}

} // namespace kvl::decoders
