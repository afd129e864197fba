/*
 * Drives one decoder over serial or TCP with the same numbered commands. A calling method writes a
 * frame and waits, while the reader assembles incoming bytes, DecodeRecord sorts the complete
 * records and leaves answers in atomics that the waiting method polls. Those atomics hold one
 * exchange at a time, so two waiting commands must not overlap. Passings are timed by their
 * distance from timeBase_, which StartTiming renews from a clock answer or, in listen-only mode,
 * from the offset learned from status records. OnIdle ends discovery, watches for silence and
 * empties the duplicate ring.
 */
#include "TThSerMyWer.h"

#include "UdpDiscovery.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace kvl::decoders {

using namespace mywer;

namespace {

constexpr qint64 DayMs = 86400000;

} // namespace

TThSerMyWer::TThSerMyWer(int port, int number, const MyWerOptions& options)
    : TThSeriale(dtMyWer, SerialLine{port, 115200, 'n', 8, 1}, number), options_(options) {
    // Init comes before StartReader because the reader uses the dialects, the ring and the ticks
    // that Init sets.
    Init();
    StartReader(ReaderOptions::Every(40));
}

TThSerMyWer::TThSerMyWer(const QString& host, int number, const MyWerOptions& options,
                         const MyWerEndpoints& endpoints)
    : options_(options), endpoints_(endpoints) {
    // This constructor goes through the base class's default constructor, so type and number are
    // set by hand.
    decoderType = dtMyWer;
    decoderNumber = number;
    network_ = true;
    hostText_ = host.trimmed();
    Init();
    ReaderOptions reader = ReaderOptions::Every(40);
    if (!hostText_.isEmpty()) {
        const ServerAddress a = SplitServerAddress(hostText_);
        reader.tcpHost = a.hostOrIp();
        // A port written in the host text wins; without one the endpoint's default is used.
        reader.tcpPort = a.port > 0 ? static_cast<quint16>(a.port) : endpoints_.tcpPort;
    }
    StartReader(reader);
}

void TThSerMyWer::Init() {
    ring_.filterOff = options_.filterOff;
    ring_.exemptPseudoTransp = options_.exemptPseudoTransponders;
    const Dialect dialect = options_.postDialect ? Dialect::Post : Dialect::Timing;
    serialIn_.dialect = dialect;
    networkIn_.dialect = dialect;
    lastRecordTick_ = TickCount();
    lastPassingTick_ = TickCount();
}

TThSerMyWer::~TThSerMyWer() {
    // Called here because the assemblers and the ring are destroyed before the base class
    // destructor runs, and the reader must not touch them after that.
    Shutdown();
}

bool TThSerMyWer::SendCommand(uint8_t code, const QByteArray& payload) {
    // Cleared before the write, so that an answer left from an earlier exchange cannot end the
    // next WaitAnswer, and a quick answer is not wiped out.
    lastAnswerCode_ = 0;
    const QByteArray frame = BuildFrame(code, payload);
    if (network_)
        return LinkUp() && Write(ToNetwork(frame));
    return HasPort() && Write(frame);
}

bool TThSerMyWer::WaitAnswer(int code, int timeoutMs) {
    return WaitFor([this, code] { return lastAnswerCode_ == code; }, timeoutMs, 10);
}

void TThSerMyWer::SendUntil(uint8_t code, const QByteArray& payload, int tries, int answer,
                            int waitMs, const std::function<bool()>& done) {
    // The first send does not depend on what an earlier exchange left behind.
    for (int i = 0; i < tries && (i == 0 || !done()); ++i) {
        SendCommand(code, payload);
        WaitAnswer(answer, waitMs);
    }
}

void TThSerMyWer::StartUp() {
    if (options_.listenOnly) {
        ready = true;
        return;
    }
    if (network_) {
        // Nothing to talk to without an address; with one, the link comes up first.
        if (hostText_.isEmpty() || !WaitFor([this] { return LinkUp(); }, 3000, 20))
            return;
    } else if (!HasPort()) {
        return;
    }
    // Asks for the clock at most twice, one second each. OnClock fills timeBase_ from the reader
    // thread, which ends the loop; with no answer the start-up stops here and ready stays as it
    // was.
    const qint64 started = PcCalendarMs();
    for (int i = 0; i < 2 && timeBase_ == 0; ++i) {
        SendCommand(ClockCommand());
        WaitAnswer(ClockAnswerCode(), 1000);
    }
    if (timeBase_ == 0)
        return;
    const qint64 off = std::llabs(PcCalendarMs() - timeBase_);
    // The division drops the fraction, so outside the post dialect a clock that is 4 h 59 min off
    // gives 4 and is left alone, while 5 h gives 5 and is set.
    if (options_.postDialect ? off > 4000 : off / 3600000 > 4)
        SendUntil(cmdSetClock, ClockPayload(started), 3, rcSetClock, 2200,
                  [this] { return lastAnswerCode_ == rcSetClock; });
    // The condition is never true, so this is just a pause of up to 200 ms between two commands.
    WaitFor([] { return false; }, 200, 10);
    SendUntil(cmdIdentify, {}, 2, rcIdentity, 1000,
              [this] { return lastAnswerCode_ == rcIdentity; });
    WaitFor([] { return false; }, 200, 10);
    if (options_.postDialect)
        for (int i = 0; i < 2 && timeBase_ == 0; ++i) {
            SendCommand(ClockCommand());
            WaitAnswer(ClockAnswerCode(), 1000);
        }
}

int64_t TThSerMyWer::StartTiming() {
    if (options_.listenOnly) {
        // Without an offset the decoder's time is still unknown; OnStatus then sets the base at
        // the first status record that carries a date, and this call returns 0.
        if (clockOffset_ == 0)
            startPending_ = true;
        else
            timeBase_ = PcCalendarMs() - clockOffset_;
    } else {
        // OnClock takes an answer as the base only while the base is 0, so it must be cleared
        // before asking. The two tries take at most 800 ms, and timing is switched on even if both
        // fail.
        timeBase_ = 0;
        for (int i = 0; i < 2 && timeBase_ == 0; ++i) {
            SendCommand(ClockCommand());
            WaitFor([this] { return timeBase_ != 0; }, 400, 10);
        }
    }
    ResetRaceClock();
    timing = true;
    if (timeBase_ == 0 || startPending_)
        return 0;
    // The base is kept in milliseconds, while callers get microseconds.
    return timeBase_ * 1000;
}

void TThSerMyWer::StopTiming() {
    timing = false;
}

int64_t TThSerMyWer::GetDecoderTime() {
    if (options_.listenOnly) {
        queriedTime_ = clockOffset_ != 0 ? PcCalendarMs() - clockOffset_ : 0;
    } else {
        queriedTime_ = 0;
        // A separate flag is needed because timeBase_ normally stays set during a race and so
        // cannot show that a new answer came. Three tries of 800 ms block the caller for up to 2.4
        // s.
        timeAnswered_ = false;
        for (int i = 0; i < 3 && queriedTime_ == 0; ++i) {
            SendCommand(ClockCommand());
            WaitFor([this] { return timeAnswered_.load(); }, 800, 1);
        }
    }
    return queriedTime_ * 1000;
}

int32_t TThSerMyWer::SetDecoderClockConfirmed(int64_t us) {
    if (options_.listenOnly)
        return 0;
    // Preset so that silence is reported as NoAnswer; otherwise the result byte of an earlier
    // setting would be returned. A refusal also ends the tries here, since the condition looks at
    // the answer code and not at the result.
    result_ = NoAnswer;
    SendUntil(cmdSetClock, ClockPayload(us / 1000), 3, rcSetClock, 1200,
              [this] { return lastAnswerCode_ == rcSetClock; });
    return result_;
}

void TThSerMyWer::SetDecoderClock(const QDateTime& local) {
    if (options_.listenOnly)
        return;
    const auto ms =
        CalendarMs(local.date().year(), local.date().month(), local.date().day(),
                   local.time().hour(), local.time().minute(), local.time().second(), 0);
    // A date that CalendarMs rejects sends nothing. The answer is not awaited, unlike in
    // SetDecoderClockConfirmed.
    if (ms)
        SendCommand(cmdSetClock, ClockPayload(*ms));
}

void TThSerMyWer::RestartDecoder() {
    if (!options_.listenOnly)
        SendCommand(cmdRestart);
}

void TThSerMyWer::SendRawCommand(const QByteArray& text) {
    // The first byte is the command code and the rest its payload.
    if (!text.isEmpty())
        SendCommand(static_cast<uint8_t>(text[0]), text.mid(1));
}

QString TThSerMyWer::ConnectionText() const {
    if (network_)
        return hostText_;
    return HasPort() ? QStringLiteral("Com. %1").arg(comPort) : QString();
}

void TThSerMyWer::SetSensitivity(int32_t booster, int32_t level) {
    if (options_.listenOnly)
        return;
    // Values out of range are replaced, not refused: booster 7 with level 9 goes out as the bytes
    // 1 and 4.
    const char b = static_cast<char>(booster == 0 || booster == 1 ? booster : 1);
    const char l = static_cast<char>(level >= 1 && level <= 5 ? level : 4);
    const QByteArray payload{QByteArray(1, b) + QByteArray(1, l)};
    SendCommand(cmdSetSensitivity, payload);
    WaitAnswer(rcSetSensitivity, 1000);
    WaitFor([] { return false; }, 400, 10);
    // The setting is sent a second time whether or not the first was answered. The query after it
    // makes booster_ and level_ hold what the decoder reports, not what was asked for.
    SendCommand(cmdSetSensitivity, payload);
    WaitAnswer(rcSetSensitivity, 1000);
    SendCommand(cmdSensitivity);
    WaitAnswer(rcSensitivity, 1000);
}

void TThSerMyWer::GetSensitivity(int32_t& booster, int32_t& level) {
    if (options_.listenOnly) {
        booster = level = 0;
        return;
    }
    SendCommand(cmdSensitivity);
    WaitAnswer(rcSensitivity, 1000);
    // If no answer came in time, these are the last values known, or 0 if there were none.
    booster = booster_;
    level = level_;
}

void TThSerMyWer::GetDeviceValues(int32_t& valueA, int32_t& valueB, int32_t& temperature,
                                  int32_t& voltTenths, int32_t& valueC) {
    valueA = valueA_;
    valueB = valueB_;
    temperature = temperature_;
    voltTenths = voltTenths_;
    valueC = valueC_;
}

int32_t TThSerMyWer::SetSquelch(int32_t level) {
    if (options_.listenOnly)
        return ListenOnlyResult;
    if (level < 1 || level > 10)
        level = 5;
    result_ = NoAnswer;
    // The condition is a result of 0, so any other result byte leads to a second send just as
    // silence does. The caller waits at most 800 ms.
    SendUntil(cmdSquelch, QByteArray(1, static_cast<char>(level)), 2, rcSquelch, 400,
              [this] { return result_ == 0; });
    return result_;
}

int32_t TThSerMyWer::SetPhotocells(int32_t minInterruption, int32_t rearm, bool normallyClosed,
                                   int32_t photocell) {
    if (options_.listenOnly)
        return ListenOnlyResult;
    if (options_.postDialect)
        return NoAnswer; // the post's decoders have no photocell command
    // A value outside the range falls to a fixed one: 0 for the interruption, 10 for the rearm
    // time.
    if (minInterruption < 1 || minInterruption > 1000)
        minInterruption = 0;
    if (rearm < 11 || rearm > 3000)
        rearm = 10;
    QByteArray payload;
    // Both numbers go out as two bytes, high byte first: an interruption of 300 becomes 0x01 0x2C.
    // With the two flag bytes the payload is six bytes long.
    for (int v : {minInterruption >> 8, minInterruption, rearm >> 8, rearm, normallyClosed ? 1 : 0,
                  photocell == 1 ? 1 : 2})
        payload.append(static_cast<char>(v & 0xFF));
    result_ = NoAnswer;
    SendUntil(cmdPhotocells, payload, 2, rcPhotocells, 400, [this] { return result_ == 0; });
    return result_;
}

void TThSerMyWer::OnBytes(const QByteArray& data) {
    // The time the bytes came, taken once: handing a record over waits for the owner, and the
    // clock may have moved on by the next record of the same bytes.
    const quint32 now = TickCount();
    std::vector<Item> items;
    if (network_)
        networkIn_.Feed(data.constData(), data.size(), items);
    else
        serialIn_.Feed(data.constData(), data.size(), items);
    for (const Item& item : items) {
        // A partial item has no record to decode, but it still shows that the decoder is sending,
        // so it marks the line connected and holds off the watchdog.
        if (item.record.isEmpty() && !item.partial)
            continue;
        connected = true;
        lastRecordTick_ = now;
        if (!item.record.isEmpty())
            DecodeRecord(item.record);
    }
}

void TThSerMyWer::OnClock(qint64 t) {
    qint64 none = 0;
    // The exchange succeeds only while the base is 0, so clock answers during a race, such as
    // those for GetDecoderTime, do not move the start.
    if (timeBase_.compare_exchange_strong(none, t))
        startTick = TickCount();
    // A failed exchange writes the current value into none, so it has to be zeroed again.
    none = 0;
    queriedTime_.compare_exchange_strong(none, t);
    ready = true;
    // Set last, because GetDecoderTime wakes on this flag and then reads queriedTime_.
    timeAnswered_ = true;
}

void TThSerMyWer::DecodeRecord(const QByteArray& r) {
    if (!IsComplete(r, options_.postDialect ? Dialect::Post : Dialect::Timing))
        return;
    const auto code = static_cast<uint8_t>(r[1]);
    // Tested ahead of the switch because this code is treated as a clock in the post dialect
    // alone.
    if (options_.postDialect && code == rcPostClock) {
        const auto when = DecodePostClock(r, PcCentury());
        // A date or time that does not exist is no answer at all.
        if (!when)
            return;
        if (!options_.listenOnly)
            OnClock(*when);
        lastAnswerCode_ = code;
        return;
    }
    switch (code) {
    case rcPassing:
    case rcPhotocell:
        if (timing)
            OnPassing(r);
        break;
    case rcStatus:
        OnStatus(r);
        break;
    case rcIdentity:
        SetDescription(IdentityText(r));
        break;
    case rcSetClock:
    case rcSquelch:
    case rcPhotocells:
    case rcSetSensitivity:
        // Four settings share this one result, so a method that waits for it must be the only one
        // doing so.
        result_ = static_cast<uint8_t>(r[3]);
        break;
    case rcSensitivity:
        booster_ = static_cast<uint8_t>(r[3]);
        level_ = static_cast<uint8_t>(r[4]);
        break;
    case rcClock: {
        const ClockAnswer a = DecodeClockAnswer(r, PcCentury());
        // The same record code also carries booster and level; the kind tells the two apart.
        if (a.kind != ClockKind) {
            booster_ = a.booster;
            level_ = a.level;
        } else if (!options_.listenOnly) {
            // A clock without a valid date counts as one day behind the PC. StartUp then sees
            // 86400000 ms, or 24 h, which is over the limit in either dialect, and sets the clock.
            OnClock(a.when ? *a.when : PcCalendarMs() - DayMs);
        }
        break;
    }
    default:
        break;
    }
    // Stored after the values above, so that a caller woken by the code finds booster, level or
    // result already in place.
    lastAnswerCode_ = code;
}

void TThSerMyWer::OnPassing(const QByteArray& r) {
    const Passing p = DecodePassing(r, PcCentury());
    TDatiDecoder rec;
    rec.input = p.input;
    rec.transp = p.transponder;
    rec.progDeco = static_cast<int32_t>(p.number);
    rec.hits = p.hits;
    rec.flags = p.flags;
    rec.batLow = p.batLow;
    const qint64 base = timeBase_;
    qint64 elapsed = 0;
    if (base != 0 && p.when) {
        // With a base of 1,000,000 ms and a passing at 1,002,500 ms, elapsed is 2500 and usRx is
        // 1,002,500,000. usRx stays on the decoder's calendar; the time of day counts from the
        // start.
        elapsed = *p.when - base;
        rec.usRx = static_cast<uint64_t>(*p.when) * 1000;
        SetTimeOfDay(rec, std::max<qint64>(elapsed, 0));
    }
    // Updated for dropped passings too, so the ring is not emptied while transponders are still
    // being reported.
    lastPassingTick_ = TickCount();
    // No time base, or the very moment of the start: no passing. One dated before the start has
    // no time of day in this race either.
    if (std::llabs((p.when && base != 0 ? *p.when : 0) - base) == 0 || elapsed < 0)
        return;
    if (ring_.IsDuplicate(rec.input, rec.transp, rec.usRx))
        return;
    PostPassing(rec);
    // A dropped duplicate does not get here, so it is not remembered as a new passing.
    ring_.Remember(rec.input, rec.transp, rec.usRx);
}

void TThSerMyWer::OnStatus(const QByteArray& r) {
    const Status s = DecodeStatus(r, PcCentury());
    valueA_ = s.valueA;
    valueB_ = s.valueB;
    valueC_ = s.valueC;
    temperature_ = s.temperature;
    voltTenths_ = s.voltTenths;
    if (options_.listenOnly && s.when) {
        qint64 offset = PcCalendarMs() - *s.when;
        // 0 means that no offset is known, so exact agreement of the clocks is stored as 1 ms.
        // With the PC at 10,000 and the decoder at 9,400 the offset is 600, and at PC time 15,000
        // the decoder's time is taken as 14,400.
        clockOffset_ = offset != 0 ? offset : 1;
        if (startPending_) {
            timeBase_ = PcCalendarMs() - clockOffset_;
            startPending_ = false;
        }
    }
    PostStatus(connected, s.noise, static_cast<float>(s.temperature),
               static_cast<float>(s.voltTenths) / 10.0f, false, -1);
}

void TThSerMyWer::OnIdle() {
    const quint32 now = TickCount();
    // StartDiscovery raises the flag before the reader has opened the socket, so udp_ is tested as
    // well; otherwise discoveryStart_ could still belong to an earlier search.
    if (discoveryRunning_ && udp_ && TickDiff(now, discoveryStart_) > DiscoveryMs) {
        CloseDiscoverySocket();
        discoveryRunning_ = false;
        PostDiscovery(discoveryList_);
    }
    // The exchange lets the loss be reported once, not at every idle pass, until new data sets
    // connected again.
    if (TickDiff(now, lastRecordTick_) > WatchdogMs && connected.exchange(false))
        PostStatus(false, -1, -1, -1, false, -1);
    const quint32 t = RaceMs();
    PostClockOnNewSecond(t, true);
    PostManualPassing(t, true);
    if (TickDiff(now, lastPassingTick_) > RingIdleMs)
        ring_.Clear();
}

void TThSerMyWer::OpenDiscoverySocket() {
    CloseDiscoverySocket();
    udp_ = OpenUdpDiscovery(ReaderContext(), endpoints_.discoveryLocalPort,
                            [this] { ReadDiscovery(); });
}

void TThSerMyWer::CloseDiscoverySocket() {
    CloseUdpDiscovery(udp_);
}

void TThSerMyWer::ReadDiscovery() {
    while (udp_ && udp_->hasPendingDatagrams()) {
        const QNetworkDatagram d = udp_->receiveDatagram(MaxReceive);
        bool ipv4 = false;
        const quint32 a = d.senderAddress().toIPv4Address(&ipv4);
        // An IPv4 sender that arrives in IPv6-mapped form is written as a plain IPv4 address.
        const QString sender = ipv4 ? QHostAddress(a).toString() : d.senderAddress().toString();
        const QString line = DiscoveryLine(d.data(), sender);
        // Past 1000 lines the datagrams are still read but no longer listed, which bounds the
        // memory used.
        if (!line.isEmpty() && discoveryList_.size() < 1000)
            discoveryList_ << line;
    }
}

void TThSerMyWer::StartDiscovery() {
    // network_ is tested first, so a serial instance never raises the flag. A request during a
    // running search is ignored.
    if (!network_ || discoveryRunning_.exchange(true))
        return;
    // The list and the socket belong to the reader thread, so the search is started there.
    RunOnReader([this] {
        discoveryList_.clear();
        OpenDiscoverySocket();
        if (!udp_) {
            // Lowered again so that a later request can try to open the socket anew.
            discoveryRunning_ = false;
            return;
        }
        udp_->writeDatagram(DiscoveryRequest(), endpoints_.discoveryTarget,
                            endpoints_.discoveryRemotePort);
        discoveryStart_ = TickCount();
    });
}

} // namespace kvl::decoders
