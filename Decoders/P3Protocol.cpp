/*
 * Builds and reads P3 frames as byte arrays. A request is packed by MessageBytes, then Frame adds
 * header, CRC and escaping. Incoming bytes go through FrameReader, which cuts the stream into
 * still escaped frames; ParseFrame unescapes one, checks it and splits it into the fields that the
 * decoding and text functions look up by tag. Numbers in fields are little-endian. FrameReader
 * alone keeps state between calls, so each stream needs its own reader and a Finish at its end.
 */
#include "P3Protocol.h"

#include "Crc16.h"

#include <QDateTime>

namespace kvl::decoders::p3 {

// Runs from the highest byte down, so 34 12 gives 0x1234. An empty value gives 0; callers that
// must tell an absent field from zero ask Message::Has.
uint64_t ToInt(const QByteArray& value) {
    uint64_t v = 0;
    const int n = std::min<int>(8, static_cast<int>(value.size()));
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(value[i]);
    return v;
}

QByteArray FromInt(uint64_t value, int bytes) {
    QByteArray out(bytes, '\0');
    // The limit of 8 keeps the shift below 64 bits, where it is defined; further bytes stay zero.
    // FromInt(0x1234, 4) gives 34 12 00 00.
    for (int i = 0; i < bytes && i < 8; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Each field becomes tag, length, value. The length has one byte, so a value may hold at most 255
// bytes; Frame's zero flags announce this short form.
QByteArray MessageBytes(uint16_t type, const std::vector<Field>& fields) {
    QByteArray m = FromInt(type, 2);
    for (const Field& f : fields) {
        m.append(static_cast<char>(f.tag));
        m.append(static_cast<char>(f.value.size()));
        m.append(f.value);
    }
    return m;
}

QByteArray Frame(const QByteArray& message) {
    QByteArray f;
    f.append(static_cast<char>(SOF));
    f.append('\x02');
    f.append(QByteArray(6, '\0')); // length (sent as 0), CRC, flags
    f.append(message);
    f.append(static_cast<char>(EOFR));
    // The CRC covers the whole unescaped frame, delimiters included, with its own two bytes still
    // zero, so it is computed before they are filled. Escaping comes last because the CRC may
    // itself contain a reserved value.
    const uint16_t crc = Crc16(reinterpret_cast<const uint8_t*>(f.constData()), f.size());
    f[4] = static_cast<char>(crc & 0xFF);
    f[5] = static_cast<char>(crc >> 8);
    return Escape(f);
}

QByteArray Escape(const QByteArray& frame) {
    if (frame.size() < 2)
        return frame;
    QByteArray out;
    out.reserve(frame.size() + 8);
    out.append(frame.front());
    // The outer bytes are the delimiters and stay bare. Between them a reserved value becomes ESC
    // and the value plus 0x20, so 0x8E travels as 8D AE, and FrameReader can take any bare SOF or
    // EOFR as a delimiter.
    for (qsizetype i = 1; i + 1 < frame.size(); ++i) {
        const auto b = static_cast<uint8_t>(frame[i]);
        if (b == ESC || b == SOF || b == EOFR) {
            out.append(static_cast<char>(ESC));
            out.append(static_cast<char>(b + 0x20));
        } else {
            out.append(static_cast<char>(b));
        }
    }
    out.append(frame.back());
    return out;
}

std::optional<QByteArray> Unescape(const QByteArray& wire) {
    QByteArray out;
    out.reserve(wire.size());
    for (qsizetype i = 0; i < wire.size(); ++i) {
        auto b = static_cast<uint8_t>(wire[i]);
        if (b == ESC) {
            if (i + 1 >= wire.size())
                return std::nullopt;
            b = static_cast<uint8_t>(static_cast<uint8_t>(wire[++i]) - 0x20);
        }
        out.append(static_cast<char>(b));
    }
    return out;
}

// The first field with the tag wins. The pointer leads into `fields` and lasts only while that
// vector is unchanged.
const Field* Message::Find(uint8_t tag) const {
    for (const Field& f : fields)
        if (f.tag == tag)
            return &f;
    return nullptr;
}

uint64_t Message::Int(uint8_t tag, uint64_t def) const {
    const Field* f = Find(tag);
    return f ? ToInt(f->value) : def;
}

QString Message::Text(uint8_t tag) const {
    const Field* f = Find(tag);
    if (!f)
        return {};
    const qsizetype nul = f->value.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? f->value : f->value.left(nul));
}

// Every failure goes through `fail`, which sets both outputs; success writes neither, so callers
// must go by the returned value.
std::optional<Message> ParseFrame(const QByteArray& wire, QString* reason, bool* badCrc) {
    auto fail = [&](const QString& why, bool crc = false) -> std::optional<Message> {
        if (reason)
            *reason = why;
        if (badCrc)
            *badCrc = crc;
        return std::nullopt;
    };
    if (wire.size() > MaxFrame)
        return fail(QStringLiteral("frame longer than %1 bytes").arg(MaxFrame));
    const auto un = Unescape(wire);
    if (!un)
        return fail(QStringLiteral("escape byte at the end of the frame"));
    QByteArray f = *un;
    // 11 is the smallest frame: start byte, one header byte, two bytes each for length, CRC, flags
    // and type, end byte. The fixed offsets read below depend on this check.
    if (f.size() < 11 || static_cast<uint8_t>(f.front()) != SOF ||
        static_cast<uint8_t>(f.back()) != EOFR)
        return fail(QStringLiteral("frame too short or not delimited (%1 bytes)").arg(f.size()));
    const auto* b = reinterpret_cast<const uint8_t*>(f.constData());
    const uint16_t stored = static_cast<uint16_t>(b[4] | (b[5] << 8));
    // The sender's CRC was taken with these bytes at zero, so they are cleared once `stored` is
    // read.
    f[4] = 0;
    f[5] = 0;
    const uint16_t crc = Crc16(reinterpret_cast<const uint8_t*>(f.constData()), f.size());
    if (crc != stored)
        return fail(QStringLiteral("bad CRC: frame says 0x%1, bytes give 0x%2")
                        .arg(stored, 4, 16, QLatin1Char('0'))
                        .arg(crc, 4, 16, QLatin1Char('0')),
                    true);
    Message m;
    m.flags = static_cast<uint16_t>(b[6] | (b[7] << 8));
    m.type = static_cast<uint16_t>(b[8] | (b[9] << 8));
    const bool wide = (b[6] & 1) != 0;
    // `end` is the index of the closing EOFR, which no field may reach. A malformed field ends the
    // loop but not the parse: the fields before it are still returned.
    const qsizetype end = f.size() - 1;
    qsizetype i = 10;
    while (i < end) {
        const uint8_t tag = b[i++];
        if (tag == EOFR)
            break;
        uint64_t len = 0;
        if (wide) {
            if (i + 4 > end)
                break;
            len = ToInt(f.mid(i, 4));
            i += 4;
        } else {
            if (i + 1 > end)
                break;
            len = b[i++];
        }
        // `i` is at most `end` here, so the difference is not negative; comparing unsigned 64-bit
        // values keeps a huge 4-byte length from wrapping.
        if (len > static_cast<uint64_t>(end - i))
            break; // a field that runs past the frame's end is not read
        m.fields.push_back({tag, f.mid(i, static_cast<qsizetype>(len))});
        i += static_cast<qsizetype>(len);
    }
    return m;
}

void FrameReader::Feed(const char* data, qsizetype size, std::vector<Item>& out) {
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<uint8_t>(data[i]);
        // An SOF starts a new frame even inside another, since one belonging to the data arrives
        // escaped. After lost bytes the reader thus recovers at the next frame.
        if (b == SOF) {
            if (inFrame_)
                out.push_back({{}, QStringLiteral("frame cut short by a new start of frame")});
            if (garbage_ > 0)
                out.push_back({{}, QStringLiteral("%1 bytes outside a frame").arg(garbage_)});
            garbage_ = 0;
            skipping_ = false;
            inFrame_ = true;
            buf_.clear();
            buf_.append(static_cast<char>(b));
            continue;
        }
        if (skipping_) {
            if (b == EOFR)
                skipping_ = false;
            continue;
        }
        if (!inFrame_) {
            ++garbage_;
            continue;
        }
        buf_.append(static_cast<char>(b));
        // The end byte is tested before the size, so a frame of exactly MaxFrame bytes still
        // passes, as it does in ParseFrame. A longer one is reported once, and its rest is dropped
        // uncounted until EOFR or a new SOF.
        if (b == EOFR) {
            out.push_back({buf_, {}});
            buf_.clear();
            inFrame_ = false;
        } else if (buf_.size() >= MaxFrame) {
            out.push_back({{}, QStringLiteral("frame longer than %1 bytes").arg(MaxFrame)});
            buf_.clear();
            inFrame_ = false;
            skipping_ = true;
        }
    }
}

// Reports what is still pending and resets the reader for another stream. An overlong frame being
// skipped was already reported and gives nothing more.
void FrameReader::Finish(std::vector<Item>& out) {
    if (inFrame_)
        out.push_back({{}, QStringLiteral("incomplete frame at the end")});
    if (garbage_ > 0)
        out.push_back({{}, QStringLiteral("%1 bytes outside a frame").arg(garbage_)});
    buf_.clear();
    inFrame_ = skipping_ = false;
    garbage_ = 0;
}

// Fields apply in order, so a later one overwrites an earlier: 0x03 and 0x0A both set the
// transponder, and the last one counts. Absent fields keep the defaults of Passing.
Passing DecodePassing(const Message& m) {
    Passing p;
    for (const Field& f : m.fields) {
        const uint64_t v = ToInt(f.value);
        switch (f.tag) {
        case 0x01:
            p.number = static_cast<uint32_t>(v);
            break;
        case 0x03:
            p.transponder = static_cast<int32_t>(v);
            break;
        case 0x04:
            p.usRx = v;
            break;
        case 0x05:
            p.strength = static_cast<int32_t>(v);
            break;
        case 0x06:
            p.hits = static_cast<int32_t>(v);
            break;
        case 0x08:
            p.flags = static_cast<int32_t>(v);
            p.batLow = (v & 1) != 0;
            break;
        case 0x0A: {
            // Codes like "AB-1234567": the number after the dash; 11 when it is not a number.
            const QString code = QString::fromLatin1(f.value);
            // "AB-12x" gives 11, while a text of three characters or fewer, or without the dash in
            // third place, leaves the transponder as it was.
            if (code.size() > 3 && code[2] == QLatin1Char('-')) {
                bool ok = false;
                const int n = code.mid(3).trimmed().toInt(&ok);
                p.transponder = ok ? n : 11;
            }
            break;
        }
        case 0x30:
            p.volt = static_cast<float>(v) / 10.0f;
            break;
        case 0x31:
            // The value carries an offset of 100: 120 means 20, and 90 means -10, which needs the
            // signed cast before the subtraction.
            p.temp = static_cast<float>(static_cast<int64_t>(v) - 100);
            break;
        case 0x40:
            p.extra = static_cast<int32_t>(v);
            break;
        default:
            break;
        }
    }
    return p;
}

// Has is asked first because Int gives 0 for an absent field, which would replace the -1 that
// marks a value as not reported.
Status DecodeStatus(const Message& m) {
    Status s;
    if (m.Has(0x01))
        s.noise = static_cast<int32_t>(m.Int(0x01));
    if (m.Has(0x06))
        s.gps = (m.Int(0x06) & 1) != 0;
    if (m.Has(0x07))
        s.temp = static_cast<float>(m.Int(0x07));
    if (m.Has(0x0A))
        s.satellites = static_cast<int32_t>(m.Int(0x0A));
    if (m.Has(0x0C))
        s.volt = static_cast<float>(m.Int(0x0C)) / 10.0f;
    return s;
}

namespace {

// UTC keeps the date independent of the PC's time zone. An absent field counts as 0, the first day
// of the epoch.
QString BuildDate(const Message& m) {
    const auto secs = static_cast<qint64>(m.Int(0x04));
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).date().toString(Qt::ISODate);
}

// The field holds the lowest byte first: 0A 0B 0C ends the text as 0C-0B-0A. Missing bytes print
// as 00.
QString Mac(const Message& m) {
    const Field* f = m.Find(0x81);
    uint8_t id[3] = {0, 0, 0};
    for (int i = 0; f && i < 3 && i < f->value.size(); ++i)
        id[i] = static_cast<uint8_t>(f->value[i]);
    return QStringLiteral("MAC: 00-04-B7-%1-%2-%3")
        .arg(id[2], 2, 16, QLatin1Char('0'))
        .arg(id[1], 2, 16, QLatin1Char('0'))
        .arg(id[0], 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString Address(const Message& m, uint8_t tag) {
    const Field* f = m.Find(tag);
    uint8_t a[4] = {0, 0, 0, 0};
    for (int i = 0; f && i < 4 && i < f->value.size(); ++i)
        a[i] = static_cast<uint8_t>(f->value[i]);
    return QStringLiteral("%1.%2.%3.%4").arg(a[3]).arg(a[2]).arg(a[1]).arg(a[0]);
}

// A request names the wanted fields by tags of length 0; AuthRequest, for instance, becomes 1C 00
// 01 00.
QByteArray Empty(std::initializer_list<uint8_t> tags, uint16_t type) {
    std::vector<Field> fields;
    for (uint8_t t : tags)
        fields.push_back({t, {}});
    return MessageBytes(type, fields);
}

} // namespace

QString VersionDescription(const Message& m) {
    // The three strings go into one arg call, which fills all places at once, so a "%4" inside a
    // received text is not replaced.
    return QStringLiteral("0x%1 \"%2\" \"%3\" %4")
        .arg(m.Int(0x01), 0, 16)
        .arg(m.Text(0x02), m.Text(0x03), BuildDate(m));
}

QString InfoVersion(const Message& m) {
    return QStringLiteral("0x%1 \"%2\" %3")
        .arg(m.Int(0x02), 0, 16)
        .arg(m.Text(0x01))
        .arg(static_cast<int32_t>(m.Int(0x04)));
}

QString DiscoveryLine(const Message& m) {
    switch (m.type) {
    case mtVersion:
        return QStringLiteral("%1; Desc: \"%2\"; Ver: \"%3\"; Rel: %4")
            .arg(Mac(m), m.Text(0x02), m.Text(0x03), BuildDate(m));
    case mtInfo:
        return QStringLiteral("%1; Name: \"%2\"; Index: %3")
            .arg(Mac(m), m.Text(0x01))
            .arg(m.Int(0x02) & 0xFF);
    case mtNetworkSettings: {
        const uint64_t how = m.Int(0x07);
        const QString obtained = how == 1   ? QStringLiteral("Static")
                                 : how == 2 ? QStringLiteral("DHCP")
                                 : how == 3 ? QStringLiteral("APIPA")
                                            : QStringLiteral("-");
        return QStringLiteral("%1; Active IP: %2; Active Subnet: %3; Obtained: %4")
            .arg(Mac(m), Address(m, 0x08), Address(m, 0x09), obtained);
    }
    default:
        return {};
    }
}

// The high word of the challenge is v0 and returns as the high word of the answer. The step for v1
// uses the v0 just changed, so the two lines cannot be swapped; the sums rely on wrapping modulo
// 2^32.
uint64_t AuthAnswer(uint64_t challenge, const std::array<uint32_t, 4>& k) {
    uint32_t v0 = static_cast<uint32_t>(challenge >> 32);
    uint32_t v1 = static_cast<uint32_t>(challenge);
    uint32_t sum = 0;
    const uint32_t delta = 0x9E3779B9;
    for (int i = 0; i < 32; ++i) {
        sum += delta;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    }
    return (static_cast<uint64_t>(v0) << 32) | v1;
}

QByteArray GetTimeRequest() {
    return Empty({0x04, 0x01}, mtGetTime);
}

QByteArray VersionRequest(bool discovery) {
    return discovery ? Empty({0x01, 0x02, 0x03, 0x04, 0x0C}, mtVersion)
                     : Empty({0x01, 0x02, 0x03, 0x04}, mtVersion);
}

QByteArray InfoRequest(bool discovery) {
    return discovery ? Empty({0x01, 0x02}, mtInfo) : Empty({0x01, 0x02, 0x04, 0x07}, mtInfo);
}

QByteArray AuthRequest() {
    return Empty({0x01}, mtAuth);
}

// FromInt writes the lowest byte first, so the answer's low word precedes its high word on the
// wire.
QByteArray AuthAnswerMessage(uint64_t answer, uint32_t applicationNumber) {
    return MessageBytes(mtAuth,
                        {{0x02, FromInt(answer, 8)}, {0x03, FromInt(applicationNumber, 4)}});
}

QByteArray ResendRequest(uint32_t first, uint32_t last, bool lastGiven) {
    std::vector<Field> fields{{0x01, FromInt(first, 4)}};
    if (lastGiven)
        fields.push_back({0x02, FromInt(last, 4)});
    return MessageBytes(mtResend, fields);
}

QByteArray NetworkSettingsRequest() {
    return Empty({0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B}, mtNetworkSettings);
}

namespace {
QByteArray Bytes(const uint8_t* p, int n) {
    return QByteArray(reinterpret_cast<const char*>(p), n);
}
QByteArray IdField(const uint8_t id[3]) {
    return Bytes(id, 3) + QByteArray(1, '\0');
}
} // namespace

// Address, mask and id are copied unchanged, so they must come in wire order: last printed byte
// first, as Address and Mac read such fields.
QByteArray SetAddressMessage(const uint8_t id[3], const uint8_t address[4], const uint8_t mask[4]) {
    return MessageBytes(mtNetworkSettings, {{0x02, Bytes(address, 4)},
                                            {0x03, Bytes(mask, 4)},
                                            {0x04, FromInt(0, 4)},
                                            {0x05, FromInt(0, 4)},
                                            {0x81, IdField(id)}});
}

QByteArray SetAddressFollowUp(const uint8_t id[3]) {
    return MessageBytes(mtNone, {{0x81, IdField(id)}});
}

} // namespace kvl::decoders::p3
