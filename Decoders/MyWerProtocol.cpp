/*
 * Builds, assembles and decodes binary records that end with CR LF. SerialAssembler takes raw
 * bytes and NetworkAssembler takes Base64 texts closed by a brace; both ask IsComplete whether a
 * CR LF ends the record, and hand out whole records that the Decode functions read at fixed
 * offsets. Times are wall-clock fields converted to milliseconds as if they were UTC. The record
 * builders write the offsets the decoders read, while BuildFrame and ParseCommand handle command
 * frames, which carry a checksum.
 */
#include "MyWerProtocol.h"

#include <QDateTime>

namespace kvl::decoders::mywer {

namespace {

// Bytes past the end read as 0, so the decoders can use fixed offsets on a short record without a
// length check; i must not be negative.
uint8_t At(const QByteArray& r, int i) {
    return i < r.size() ? static_cast<uint8_t>(r[i]) : 0;
}

uint32_t U32(const QByteArray& r, int i) {
    return (uint32_t(At(r, i)) << 24) | (uint32_t(At(r, i + 1)) << 16) |
           (uint32_t(At(r, i + 2)) << 8) | At(r, i + 3);
}

uint16_t U16(const QByteArray& r, int i) {
    return static_cast<uint16_t>((At(r, i) << 8) | At(r, i + 1));
}

// Date and time at bytes `at`..`at`+5, milliseconds given.
std::optional<qint64> DateAt(const QByteArray& r, int at, int century, int milli) {
    return CalendarMs(century + At(r, at), At(r, at + 1), At(r, at + 2), At(r, at + 3),
                      At(r, at + 4), At(r, at + 5), milli);
}

bool EndsWithCrLf(const QByteArray& b) {
    return b.size() >= 2 && b.endsWith("\r\n");
}

bool IsBase64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

} // namespace

// The sum covers header and payload. Code 16 without payload sums to 17, halved to 8, giving 00 10
// 01 00 00 00 08 0D 0A.
QByteArray BuildFrame(uint8_t code, const QByteArray& payload) {
    QByteArray f;
    f.append('\0');
    f.append(static_cast<char>(code));
    f.append('\x01');
    f.append(payload);
    uint32_t s = 0;
    for (char c : f)
        s += static_cast<uint8_t>(c);
    // Bit 0 of the sum is not sent.
    const uint32_t v = s >> 1;
    for (int shift = 24; shift >= 0; shift -= 8)
        f.append(static_cast<char>((v >> shift) & 0xFF));
    f.append("\r\n");
    return f;
}

QByteArray ToNetwork(const QByteArray& frame) {
    return "{" + frame.toBase64() + "}";
}

// Drops the braces and other characters outside Base64, then decodes strictly: "{AAEC}" becomes 00
// 01 02. Empty input, a length not divisible by 4 and a decoding error all give an empty result.
QByteArray FromNetwork(const QByteArray& text) {
    QByteArray clean;
    clean.reserve(text.size());
    for (char c : text)
        if (IsBase64(c))
            clean.append(c);
    if (clean.isEmpty() || clean.size() % 4 != 0)
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// Smallest whole record for a code, CR LF included; 0 means that IsComplete accepts no record with
// this code.
int MinimumLength(uint8_t code, Dialect dialect) {
    if (dialect == Dialect::Post && (code == rcPhotocells || code == rcClock))
        return 0;
    switch (code) {
    case rcPassing:
    case rcPhotocell:
        return 32;
    case rcStatus:
        return 27;
    case rcS:
        return 13;
    case rcIdentity:
        return 9;
    case rcSetClock:
    case rcSquelch:
    case rcPhotocells:
    case rcSetSensitivity:
    case 135:
        return 10;
    case 133:
        return 20;
    case rcClock:
        return 42;
    case rcSensitivity:
        return 11;
    case 255:
        return 12;
    default:
        return 0;
    }
}

// The minimum matters because binary fields can contain CR LF: a passing with 0D 0A at bytes 9 and
// 10 seems to end after 11 bytes, but 11 is below 32, so the assemblers keep collecting.
bool IsComplete(const QByteArray& record, Dialect dialect) {
    const int min = MinimumLength(At(record, 1), dialect);
    return min > 0 && record.size() >= min && At(record, 0) == 0 && EndsWithCrLf(record);
}

// Pads with zeros up to the minimum, leaving room for CR LF: a passing of 24 bytes gets 6 zeros to
// reach 30 and ends at 32. Longer bodies are not cut.
QByteArray Record(uint8_t code, const QByteArray& body) {
    QByteArray r;
    r.append('\0');
    r.append(static_cast<char>(code));
    r.append('\x01');
    r.append(body);
    const int min = MinimumLength(code);
    if (r.size() < min - 2)
        r.append(QByteArray(min - 2 - r.size(), '\0'));
    return r + "\r\n";
}

// Qt's validity checks turn impossible fields into nullopt, such as 30 February or 1000 ms, which
// a 16-bit millisecond field can carry.
std::optional<qint64> CalendarMs(int year, int month, int day, int hour, int minute, int second,
                                 int milli) {
    const QDate d(year, month, day);
    const QTime t(hour, minute, second, milli);
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t, Qt::UTC).toMSecsSinceEpoch();
}

// Adds the UTC offset so that local wall time reads back with Qt::UTC: 12:00 UTC at an offset of
// two hours reads as 14:00.
qint64 PcCalendarMs() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000;
}

int PcCentury() {
    return QDate::currentDate().year() / 100 * 100;
}

QByteArray DateBytes(qint64 calendarMs) {
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(calendarMs, Qt::UTC);
    QByteArray b;
    for (int v : {dt.date().year() % 100, dt.date().month(), dt.date().day(), dt.time().hour(),
                  dt.time().minute(), dt.time().second()})
        b.append(static_cast<char>(v));
    return b;
}

QByteArray ClockPayload(qint64 calendarMs) {
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(calendarMs, Qt::UTC);
    QByteArray b = DateBytes(calendarMs);
    b.insert(3, static_cast<char>(dt.date().dayOfWeek() % 7)); // 0 = Sunday
    return b;
}

// A photocell's byte 23 selects the input; for other codes it is the battery mark. An impossible
// date leaves only `when` empty, the other fields stay filled.
Passing DecodePassing(const QByteArray& r, int century) {
    Passing p;
    p.number = U32(r, 9);
    p.transponder = static_cast<int32_t>(U32(r, 13));
    p.hits = U16(r, 21);
    const uint8_t b23 = At(r, 23);
    if (At(r, 1) == rcPhotocell) {
        p.flags = b23;
        p.input = b23 == 2 ? 1 : b23 == 4 ? 2 : b23 == 6 ? 3 : 0;
    } else {
        p.batLow = b23 != 0;
    }
    p.when = DateAt(r, 3, century, U16(r, 19));
    return p;
}

Status DecodeStatus(const QByteArray& r, int century) {
    Status s;
    s.when = DateAt(r, 3, century, 0);
    s.noise = At(r, 13);
    s.valueA = At(r, 14);
    // Sign and magnitude are separate bytes: 1 then 5 gives -5, and any nonzero sign byte counts
    // as minus.
    s.valueB = At(r, 15) ? -int(At(r, 16)) : At(r, 16);
    s.voltTenths = At(r, 17);
    s.temperature = At(r, 18) ? -int(At(r, 19)) : At(r, 19);
    if (s.valueA == 118)
        s.temperature = 118;
    s.valueC = At(r, 20);
    return s;
}

// The kind at byte 23 decides the layout: only ClockKind has a date at byte 13; for other kinds
// bytes 3 and 4 are read as booster and level.
ClockAnswer DecodeClockAnswer(const QByteArray& r, int century) {
    ClockAnswer a;
    a.kind = U32(r, 23);
    if (a.kind == ClockKind) {
        a.when = DateAt(r, 13, century, U16(r, 29));
    } else {
        a.booster = At(r, 3);
        a.level = At(r, 4);
    }
    return a;
}

std::optional<qint64> DecodePostClock(const QByteArray& r, int century) {
    return CalendarMs(century + At(r, 3), At(r, 4), At(r, 5), At(r, 7), At(r, 8), At(r, 9),
                      int(U16(r, 12)));
}

// Removes the three header bytes and CR LF, then stops at the first zero, so the padding Record
// adds to a short text does not show.
QString IdentityText(const QByteArray& r) {
    const QByteArray body = r.mid(3, std::max<qsizetype>(0, r.size() - 5));
    const qsizetype nul = body.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? body : body.left(nul));
}

void SerialAssembler::Feed(const char* data, qsizetype size, std::vector<Item>& out) {
    for (qsizetype i = 0; i < size; ++i) {
        if (buf_.size() >= MaxReceive) {
            out.push_back(
                {{}, false, QStringLiteral("%1 bytes without a record").arg(buf_.size())});
            buf_.clear();
        }
        const char c = data[i];
        if (buf_.isEmpty() && c != '\0') {
            ++garbage_;
            continue;
        }
        if (buf_.size() == 1 && c == '\0')
            continue; // two leading zero bytes count as one
        if (buf_.isEmpty() && garbage_ > 0) {
            out.push_back({{}, false, QStringLiteral("%1 bytes before a record").arg(garbage_)});
            garbage_ = 0;
        }
        buf_.append(c);
        if (buf_.size() < 2 || !EndsWithCrLf(buf_))
            continue;
        if (IsComplete(buf_, dialect)) {
            out.push_back({buf_, false, {}});
            buf_.clear();
        } else if (buf_.size() > MaxAssembled) {
            out.push_back(
                {{}, false, QStringLiteral("record of %1 bytes not complete").arg(buf_.size())});
            buf_.clear();
        } else {
            // This CR LF may be data, so the bytes stay held and the item carries neither a record
            // nor a reject text.
            out.push_back({{}, true, {}});
        }
    }
}

void SerialAssembler::Finish(std::vector<Item>& out) {
    if (!buf_.isEmpty())
        out.push_back({{}, false, QStringLiteral("incomplete record at the end")});
    else if (garbage_ > 0)
        out.push_back(
            {{}, false, QStringLiteral("%1 bytes without a record at the end").arg(garbage_)});
    buf_.clear();
    garbage_ = 0;
}

void NetworkAssembler::Feed(const char* data, qsizetype size, std::vector<Item>& out) {
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '}') {
            if (!skipping_)
                Text(text_, out);
            skipping_ = false;
            text_.clear();
            continue;
        }
        if (skipping_)
            continue;
        text_.append(c);
        if (text_.size() > MaxText) {
            out.push_back({{}, false, QStringLiteral("text longer than %1 bytes").arg(MaxText)});
            text_.clear();
            // The rest of an overlong text is ignored up to its closing brace; otherwise its tail
            // would be decoded as a text of its own.
            skipping_ = true;
        }
    }
}

void NetworkAssembler::Text(const QByteArray& text, std::vector<Item>& out) {
    if (frame_.size() > MaxAssembled) {
        out.push_back(
            {{}, false, QStringLiteral("record of %1 bytes not complete").arg(frame_.size())});
        frame_.clear();
    }
    const QByteArray piece = FromNetwork(text);
    if (piece.isEmpty()) {
        if (!text.trimmed().isEmpty() && text.trimmed() != "{")
            out.push_back({{}, false, QStringLiteral("text without Base64 record bytes")});
        return;
    }
    // A frame normally travels in one text: what is held is dropped when it cannot be the start
    // of a record, or when a whole record comes on its own.
    if (!frame_.isEmpty() && (frame_[0] != '\0' || IsComplete(piece, dialect))) {
        out.push_back(
            {{}, false, QStringLiteral("%1 bytes of an incomplete record").arg(frame_.size())});
        frame_.clear();
    }
    frame_ += piece; // every piece, however short
    // A piece that does not begin with zero stays held without an item; a later text or Finish
    // reports it.
    if (frame_.size() > 2 && frame_[0] == '\0' && EndsWithCrLf(frame_)) {
        if (IsComplete(frame_, dialect)) {
            out.push_back({frame_, false, {}});
            frame_.clear();
        } else {
            out.push_back({{}, true, {}});
        }
    }
}

void NetworkAssembler::Finish(std::vector<Item>& out) {
    if (!frame_.isEmpty() || (!skipping_ && !text_.trimmed().isEmpty()))
        out.push_back({{}, false, QStringLiteral("incomplete record at the end")});
    frame_.clear();
    text_.clear();
    skipping_ = false;
}

// Only looks and stores nothing: Remember must come afterwards, or a passing would be compared
// with itself.
bool PassingRing::IsDuplicate(int32_t input, int32_t transponder, uint64_t usRx) const {
    if (!Filtered(transponder))
        return false;
    for (int i = start_; i != next_; i = (i + 1) % Slots) {
        const Slot& s = slots_[i];
        // The signed cast keeps an earlier time negative: 900 against a stored 1000 gives -100
        // instead of a value near 2^64.
        if (s.input == input && s.transponder == transponder &&
            static_cast<int64_t>(usRx - s.usRx) < static_cast<int64_t>(WindowUs))
            return true;
    }
    return false;
}

void PassingRing::Remember(int32_t input, int32_t transponder, uint64_t usRx) {
    if (!Filtered(transponder))
        return;
    slots_[next_] = {input, transponder, usRx};
    next_ = (next_ + 1) % Slots;
    // start_ equal to next_ means empty, so a full ring holds Slots - 1 entries: when next_
    // catches up with start_, the oldest entry is given up.
    if (next_ == start_)
        start_ = (start_ + 1) % Slots;
}

void PassingRing::Clear() {
    start_ = next_ = 0;
}

// Rebuilding the frame and comparing checks the sum and the CR LF in one step. Header, sum and CR
// LF take nine bytes, so the payload length cannot go negative.
std::optional<CommandFrame> ParseCommand(const QByteArray& frame) {
    if (frame.size() < 9 || frame[0] != '\0' || frame[2] != '\x01')
        return std::nullopt;
    CommandFrame c{At(frame, 1), frame.mid(3, frame.size() - 9)};
    if (BuildFrame(c.code, c.payload) != frame)
        return std::nullopt;
    return c;
}

namespace {

QByteArray BigEndian(uint32_t v, int bytes) {
    QByteArray b;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        b.append(static_cast<char>((v >> shift) & 0xFF));
    return b;
}

} // namespace

// Fields land where DecodePassing reads them: date at 3, number at 9, transponder at 13, hits at
// 21. The milliseconds fill bytes 17 to 20, of which the decoder uses the last two.
QByteArray PassingRecord(uint8_t code, qint64 calendarMs, uint32_t number, uint32_t transponder,
                         uint16_t hits, uint8_t byte23) {
    return Record(code, DateBytes(calendarMs) + BigEndian(number, 4) + BigEndian(transponder, 4) +
                            BigEndian(static_cast<uint32_t>(calendarMs % 1000), 4) +
                            BigEndian(hits, 2) + QByteArray(1, static_cast<char>(byte23)));
}

QByteArray StatusRecord(qint64 calendarMs, uint8_t noise, uint8_t voltTenths, int8_t temperature) {
    QByteArray body = DateBytes(calendarMs) + QByteArray(4, '\0');
    for (int v : {int(noise), 0, 0, 0, int(voltTenths), temperature < 0 ? 1 : 0,
                  temperature < 0 ? -temperature : int(temperature), 0})
        body.append(static_cast<char>(v));
    return Record(rcStatus, body);
}

QByteArray ClockAnswerRecord(qint64 calendarMs) {
    return Record(rcClock, QByteArray(10, '\0') + DateBytes(calendarMs) + QByteArray(4, '\0') +
                               BigEndian(ClockKind, 4) +
                               BigEndian(static_cast<uint32_t>(calendarMs % 1000), 4));
}

// The zero byte takes the place the weekday has in ClockPayload and puts the hour at byte 7, where
// DecodePostClock expects it.
QByteArray PostClockRecord(qint64 calendarMs) {
    const QByteArray date = DateBytes(calendarMs); // yy mm dd hh mi ss
    return Record(rcPostClock, date.left(3) + QByteArray(1, '\0') + date.mid(3, 3) +
                                   BigEndian(static_cast<uint32_t>(calendarMs % 1000), 4));
}

QByteArray DiscoveryRequest() {
    return QByteArrayLiteral("M#@@@@URIOS@@@@YXMKEBYW@@@@##");
}

// Removes the first "DID:" before cutting through the first remaining colon: "ABC:DID:7" becomes
// "ABC:7", then "7". An answer equal to the request gives an empty string.
QString DiscoveryLine(const QByteArray& answer, const QString& sender) {
    if (answer == DiscoveryRequest())
        return {};
    QString text = QString::fromLatin1(answer);
    const qsizetype did = text.indexOf(QLatin1String("DID:"));
    if (did >= 0)
        text.remove(did, 4);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        text.remove(0, colon + 1);
    return text + QStringLiteral("; Active IP: ") + sender;
}

} // namespace kvl::decoders::mywer
