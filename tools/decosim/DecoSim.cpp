/*
 * Plays a timing decoder of one family: it turns passings into that family's bytes and answers the
 * commands it receives. ParseScript or DemoScript gives the passings in order of time; ScriptFits
 * must approve them before Simulator encodes them, because encoders such as TwoDigits cut large
 * values silently. The caller passes the time into Passing, Heartbeat and Answer in microseconds,
 * on the base that ClockUs gives for the family. Between calls Simulator keeps unfinished command
 * bytes, the passing number, P3 frames for resending and the MyWER clock offset and sensitivity.
 */
#include "DecoSim.h"

#include "Decoders/AmbRcProtocol.h"
#include "Decoders/ScriptLines.h"
#include "Decoders/TranXProtocol.h"
#include "Decoders/XtraProtocol.h"

#include <QRegularExpression>
#include <QStringList>

namespace kvl::decosim {

using namespace kvl::decoders;

// All or nothing: the first bad line ends the parse with nullopt and its message, and no passings
// are returned. A text without lines gives an empty script, which is not an error.
std::optional<std::vector<ScriptPassing>> ParseScript(const QString& text, QString* error) {
    std::vector<ScriptPassing> out;
    for (const ScriptLine& line : ScriptLines(text)) {
        const QStringList& f = line.fields;
        auto fail = [&](const QString& why) {
            if (error)
                *error = line.Error(why);
            return std::nullopt;
        };
        if (f.size() > 4)
            return fail(QStringLiteral("too many fields"));
        // The flags start as true so that absent optional fields pass the check below; hits and
        // strength then keep the defaults of ScriptPassing.
        bool ok[4] = {true, true, true, true};
        ScriptPassing p;
        // The first field is read without a size check, so this relies on ScriptLines giving no
        // line without fields.
        p.atMs = f[0].toLongLong(&ok[0]);
        p.transponder = f.size() > 1 ? f[1].toInt(&ok[1]) : 0;
        if (f.size() > 2)
            p.hits = f[2].toInt(&ok[2]);
        if (f.size() > 3)
            p.strength = f[3].toInt(&ok[3]);
        if (f.size() < 2 || !ok[0] || !ok[1] || !ok[2] || !ok[3])
            return fail(QStringLiteral("expected \"<ms> <transponder> [hits] [strength]\""));
        if (p.atMs < 0 || p.transponder <= 0)
            return fail(QStringLiteral("time must not be negative, transponder must be positive"));
        // Equal times are allowed, as two karts may cross in the same millisecond.
        if (!out.empty() && p.atMs < out.back().atMs)
            return fail(QStringLiteral("times must not go back"));
        out.push_back(p);
    }
    return out;
}

// Ten laps of six karts, sixty passings, the same on each call because nothing random goes in.
std::vector<ScriptPassing> DemoScript() {
    std::vector<ScriptPassing> out;
    const int laps = 10;
    const int karts[] = {11, 12, 13, 14, 15, 16};
    for (int lap = 1; lap <= laps; ++lap)
        for (int k = 0; k < 6; ++k) {
            // A steady lap time per kart with a little variation, so the order changes.
            const qint64 lapMs = 31000 + k * 350 + ((lap * 7 + k * 3) % 5) * 120;
            // Kart 12 (k = 1) in lap 2: (14 + 3) % 5 = 2 adds 240 ms, so its lap time is 31590 and
            // it passes at 2 * 31590 + 400 = 63580 ms. The lap number multiplies this lap's own
            // time; as the variation stays within 480 ms, a kart's later lap still comes later.
            out.push_back({lap * lapMs + k * 400, karts[k], 15 + k, 90 + k});
        }
    std::sort(out.begin(), out.end(),
              [](const ScriptPassing& a, const ScriptPassing& b) { return a.atMs < b.atMs; });
    return out;
}

namespace {

// Names must be lower case, since FamilyByName lowers what it is given before comparing.
// FamilyNames lists them in this order.
const std::pair<const char*, Family> names[] = {
    {"amb20", Family::Amb20}, {"compatible", Family::Compatible},
    {"p3", Family::P3},       {"ambrc", Family::AmbRc},
    {"xtra", Family::Xtra},   {"tranx", Family::TranX},
    {"mywer", Family::MyWer},
};

} // namespace

std::optional<Family> FamilyByName(const QString& name) {
    const QString n = name.toLower();
    for (const auto& [text, family] : names)
        if (n == QLatin1String(text))
            return family;
    return std::nullopt;
}

QStringList FamilyNames() {
    QStringList out;
    for (const auto& entry : names)
        out << QString::fromLatin1(entry.first);
    return out;
}

bool TalksTcp(Family family) {
    return family == Family::P3 || family == Family::MyWer;
}

// The time base differs by family: P3 counts from 1970 in UTC, MyWER counts the local wall clock
// as if it were UTC (two hours east adds 7200 s), and the others count from midnight and so fall
// back to 0 each day.
quint64 ClockUs(Family family, const QDateTime& now) {
    switch (family) {
    case Family::P3:
        return static_cast<quint64>(now.toMSecsSinceEpoch()) * 1000;
    case Family::MyWer:
        return static_cast<quint64>(now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000) *
               1000;
    default:
        return static_cast<quint64>(now.time().msecsSinceStartOfDay()) * 1000;
    }
}

// Stops at the first passing that does not fit and numbers it from 1. Zero or negative
// transponders are not looked for here; ParseScript refuses them.
bool ScriptFits(Family family, const std::vector<ScriptPassing>& script, QString* error) {
    for (size_t i = 0; i < script.size(); ++i) {
        const ScriptPassing& p = script[i];
        QString why;
        // Both families write the transponder with TwoDigits, where 100 would go out as 00. Hits
        // are checked for Amb20 alone, since a Compatible frame carries none.
        const bool twoDigits = family == Family::Amb20 || family == Family::Compatible;
        if (twoDigits && p.transponder > 99)
            why = QStringLiteral("transponder %1 has more than two digits").arg(p.transponder);
        else if (family == Family::Amb20 && (p.hits < 0 || p.hits > 99))
            why = QStringLiteral("hits %1 do not fit two digits").arg(p.hits);
        else if (family == Family::TranX && p.transponder > 0xFFFFFF)
            why = QStringLiteral("transponder %1 does not fit six hexadecimal digits")
                      .arg(p.transponder);
        else if (family == Family::TranX && p.transponder == kvl::decoders::tranx::ClockTransponder)
            why = QStringLiteral("transponder 9993 is the decoder's clock answer");
        else if (family == Family::TranX &&
                 (p.hits < 0 || p.hits > 255 || p.strength < 0 || p.strength > 255))
            why = QStringLiteral("hits and strength must fit two hexadecimal digits");
        else if (family == Family::MyWer && (p.hits < 0 || p.hits > 65535))
            why = QStringLiteral("hits %1 do not fit 16 bits").arg(p.hits);
        // An empty reason means that the passing fits.
        if (!why.isEmpty()) {
            if (error)
                *error = QStringLiteral("passing %1: %2").arg(i + 1).arg(why);
            return false;
        }
    }
    return true;
}

namespace {

// Keeps the last two digits: 7 gives "07", and 134 gives "34".
QByteArray TwoDigits(qint64 v) {
    return QByteArray::number(v % 100).rightJustified(2, '0');
}

// 14:30:05.345 is 52205345 ms and gives "143005", or "14300534" with hundredths, which are cut and
// not rounded.
QByteArray DayTime(quint64 clockUs, bool hundredths) {
    const quint64 ms = clockUs / 1000;
    QByteArray t = TwoDigits(ms / 3600000) + TwoDigits(ms / 60000 % 60) + TwoDigits(ms / 1000 % 60);
    if (hundredths)
        t += TwoDigits(ms % 1000 / 10);
    return t;
}

} // namespace

// Used for MyWER frames, which have another form on the network than on a serial line.
QByteArray Simulator::Out(const QByteArray& frame) const {
    return network_ ? mywer::ToNetwork(frame) : frame;
}

namespace {

// The fraction is filled to three digits; without that 61045 ms would read 61.45 in place of
// 61.045.
QByteArray Seconds(quint64 clockUs) {
    const quint64 ms = clockUs / 1000;
    return QByteArray::number(ms / 1000) + "." +
           QByteArray::number(ms % 1000).rightJustified(3, '0');
}

} // namespace

// The frame carries clockUs, not the script time in p.atMs, so the caller decides when a passing
// happens. The running number advances just for the families whose frames hold one: AMBrc, MyWER
// and P3.
QByteArray Simulator::Passing(const ScriptPassing& p, quint64 clockUs) {
    const quint64 ms = clockUs / 1000;
    switch (family_) {
    case Family::AmbRc:
        return ambrc::RecordFrame('@', {"1", QByteArray::number(nextNumber_++),
                                        QByteArray::number(p.transponder), Seconds(clockUs),
                                        QByteArray::number(p.hits), QByteArray::number(p.strength),
                                        "0"});
    case Family::Xtra:
        return xtra::PassingLine(p.transponder, static_cast<uint32_t>(ms), p.hits, p.strength);
    case Family::TranX:
        return tranx::PassingLine(p.transponder, static_cast<int64_t>(ms), p.hits, p.strength, 0);
    case Family::MyWer:
        // The offset from a set-clock command is added here as in the clock answers, so passings
        // agree with the clock the host has set.
        return Out(mywer::PassingRecord(mywer::rcPassing, static_cast<qint64>(ms) + clockOffsetMs_,
                                        nextNumber_++, static_cast<uint32_t>(p.transponder),
                                        static_cast<uint16_t>(p.hits), 0));
    case Family::Amb20:
        // The receiver's code field has two digits.
        return "@" + TwoDigits(p.transponder) + DayTime(clockUs, true) + TwoDigits(p.hits) + "\r\n";
    case Family::Compatible:
        return "@" + TwoDigits(p.transponder) + "\r\n";
    case Family::P3: {
        using p3::FromInt;
        const uint32_t number = nextNumber_++;
        const QByteArray frame = p3::Frame(p3::mtPassing, {{0x01, FromInt(number, 4)},
                                                           {0x03, FromInt(p.transponder, 4)},
                                                           {0x04, FromInt(clockUs, 8)},
                                                           {0x05, FromInt(p.strength, 2)},
                                                           {0x06, FromInt(p.hits, 2)},
                                                           {0x08, FromInt(0, 2)}});
        // Kept for mtResend, which takes passing n from sent_[n - 1]; that holds while numbers
        // start at 1 and each P3 frame is stored in turn. Past 100000 frames the store stops
        // growing, while passings are still sent.
        if (sent_.size() < 100000)
            sent_.push_back(frame);
        return frame;
    }
    }
    return {};
}

// Gives the family's idle message. It is empty for Compatible, so the caller must expect nothing
// to send.
QByteArray Simulator::Heartbeat(quint64 clockUs) const {
    switch (family_) {
    case Family::AmbRc:
        return ambrc::RecordFrame('#', {"1", "0", "20"});
    case Family::TranX:
        return tranx::StatusLine(20);
    case Family::MyWer:
        return Out(
            mywer::StatusRecord(static_cast<qint64>(clockUs / 1000) + clockOffsetMs_, 20, 124, 31));
    case Family::Xtra:
    case Family::Amb20:
        // Code 00 with six digits of time and no hundredths, for example @00143005, is shorter
        // than a passing.
        return "@00" + DayTime(clockUs, false) + "\r\n";
    case Family::P3:
        return p3::Frame(
            p3::mtStatus,
            {{0x01, p3::FromInt(20, 2)}, {0x07, p3::FromInt(31, 1)}, {0x0C, p3::FromInt(124, 2)}});
    case Family::Compatible:
        break;
    }
    return {};
}

// Input may come in any pieces: an unfinished command waits in received_, or in reader_ for P3,
// until a later call completes it. One call may answer several commands, joined in the order they
// came.
QByteArray Simulator::Answer(const QByteArray& received, quint64 clockUs) {
    switch (family_) {
    case Family::Amb20:
    case Family::Compatible:
        return {};
    case Family::P3:
        break;
    default: {
        // Commands end with CR LF (a MyWER payload may hold CR LF too); over TCP with "}".
        const char end = network_ ? '}' : '\n';
        QByteArray out;
        for (char c : received) {
            received_.append(c);
            if (c != end)
                continue;
            // The text families have no end character inside a command, so each line is complete
            // and is dropped whether or not it gets an answer.
            if (family_ != Family::MyWer) {
                out += AnswerLine(received_, clockUs);
                received_.clear();
                continue;
            }
            const QByteArray frame = network_ ? mywer::FromNetwork(received_) : received_;
            if (const auto command = mywer::ParseCommand(frame)) {
                out += AnswerMyWer(*command, clockUs);
                received_.clear();
            } else if (network_ || received_[0] != '\0' || received_.size() > 100) {
                // Over TCP the end character is certain, so a frame that does not parse is
                // dropped. On a serial line the LF may belong to the payload, so the bytes are
                // kept for the next LF as long as they start with a zero byte and number at most
                // 100.
                received_.clear();
            }
        }
        // Limits the memory taken by a stream in which the end character does not come.
        if (received_.size() > 4096)
            received_.clear();
        return out;
    }
    }
    std::vector<p3::FrameReader::Item> items;
    reader_.Feed(received.constData(), received.size(), items);
    QByteArray out;
    for (const auto& item : items) {
        // Items without a frame hold no message to answer.
        if (item.frame.isEmpty())
            continue;
        if (const auto m = p3::ParseFrame(item.frame))
            out += AnswerMessage(*m, clockUs);
    }
    return out;
}

// The line still has its ending, because whole commands are compared, ending included.
QByteArray Simulator::AnswerLine(const QByteArray& line, quint64 clockUs) {
    const quint64 ms = clockUs / 1000;
    switch (family_) {
    case Family::AmbRc: {
        // "\x01?;<id>;0;<command>;x<crc>\r\n", answered when its CRC is right.
        const QList<QByteArray> parts = line.mid(line.indexOf('\x01') + 1).split(';');
        // Start, id, 0, command and CRC make five parts at least.
        if (parts.size() < 5)
            return {};
        // The command may hold semicolons itself: with 37;0 there are six parts, and the two
        // between the third and the CRC are joined again.
        const QByteArray command = parts.mid(3, parts.size() - 4).join(';');
        // Building the same command anew and comparing all of it checks the CRC and the ending in
        // one step. Bytes before the start byte are ignored.
        if (line.mid(line.indexOf('\x01')) != ambrc::Command(parts[1].toInt(), command))
            return {};
        // The answer carries the simulator's own id, whatever id the request named.
        const QByteArray id = QByteArray::number(AmbRcId);
        if (command == "37;0")
            return ambrc::RecordFrame('$', {id, "0", "37", "0"});
        if (command == "33")
            return ambrc::RecordFrame('$', {id, "0", "33", "decosim", "AMBrc", ""});
        if (command == "10")
            return ambrc::RecordFrame('$', {id, "0", "10", Seconds(clockUs)});
        return {};
    }
    case Family::Xtra:
        return line == xtra::HostTimeCommand() ? xtra::HostTimeLine(static_cast<int64_t>(ms))
                                               : QByteArray();
    case Family::TranX:
        // The clock comes back as a passing of a reserved transponder, which is why ScriptFits
        // refuses that number in a script.
        return line == tranx::ClockCommand()
                   ? tranx::PassingLine(tranx::ClockTransponder, static_cast<int64_t>(ms), 0, 0, 0)
                   : QByteArray();
    default:
        return {};
    }
}

QByteArray Simulator::AnswerMyWer(const mywer::CommandFrame& c, quint64 clockUs) {
    using namespace mywer;
    // This is the simulated clock, with earlier settings already in it.
    const qint64 now = static_cast<qint64>(clockUs / 1000) + clockOffsetMs_;
    const QByteArray done(1, '\0');
    switch (c.code) {
    case cmdIdentify:
        return Out(Record(rcIdentity, QByteArrayLiteral("decosim MyWER") + '\0'));
    case cmdSetClock: {
        const QByteArray& b = c.payload;
        // Byte 3 is not used. A short payload or a date without a value leaves the clock alone,
        // and the answer is the same.
        if (b.size() >= 7) {
            const auto set = CalendarMs(PcCentury() + uint8_t(b[0]), uint8_t(b[1]), uint8_t(b[2]),
                                        uint8_t(b[4]), uint8_t(b[5]), uint8_t(b[6]), 0);
            // The difference is added because now already holds the old offset: if the clock reads
            // 14:30:00 and is set to 14:29:58, the offset drops by 2000 ms and the next reading
            // follows the new time.
            if (set)
                clockOffsetMs_ += *set - now;
        }
        return Out(Record(rcSetClock, done));
    }
    case cmdSquelch:
        return Out(Record(rcSquelch, done));
    case cmdPhotocells:
        return Out(Record(rcPhotocells, done));
    case cmdClock:
        return Out(ClockAnswerRecord(now));
    case cmdPostClock: // the timing posts' older request
        return Out(PostClockRecord(now));
    case cmdSetSensitivity:
        // Booster first, then level, the order in which cmdSensitivity returns them. A shorter
        // payload changes neither.
        if (c.payload.size() >= 2) {
            booster_ = static_cast<uint8_t>(c.payload[0]);
            level_ = static_cast<uint8_t>(c.payload[1]);
        }
        return Out(Record(rcSetSensitivity, done));
    case cmdSensitivity: {
        QByteArray b;
        b.append(static_cast<char>(booster_));
        b.append(static_cast<char>(level_));
        return Out(Record(rcSensitivity, b));
    }
    default:
        return {}; // restart and unknown commands get no answer
    }
}

QByteArray Simulator::AnswerMessage(const p3::Message& m, quint64 clockUs) {
    using namespace p3;
    switch (m.type) {
    case mtGetTime:
        return Frame(mtGetTime, {{0x01, FromInt(clockUs, 8)}});
    case mtVersion:
        return Frame(mtVersion, {{0x01, FromInt(0x5151, 2)},
                                 {0x02, "decosim"},
                                 {0x03, "1.0"},
                                 {0x04, FromInt(1700000000, 4)}});
    case mtInfo:
        return Frame(mtInfo, {{0x01, "Simulated"}, {0x02, FromInt(1, 1)}, {0x04, FromInt(1, 1)}});
    // Field 0x02 marks the host's reply, which ends the exchange; a request without it gets the
    // number to reply to.
    case mtAuth:
        // The simulator takes any answer; it only asks so that the hand-shake runs.
        return m.Has(0x02) ? QByteArray()
                           : Frame(mtAuth, {{0x01, FromInt(0x1122334455667788ull, 8)}});
    case mtResend: {
        const uint32_t first = static_cast<uint32_t>(m.Int(0x01));
        // Without an end the request runs to the newest stored frame: from 3 with five stored,
        // frames 3, 4 and 5 go out.
        const uint32_t last =
            m.Has(0x02) ? static_cast<uint32_t>(m.Int(0x02)) : static_cast<uint32_t>(sent_.size());
        QByteArray out;
        // Starting at 1 at the least keeps n - 1 from going below zero, and the store's size
        // bounds an end that is too high. The stored bytes go out unchanged, with their old
        // numbers and times.
        for (uint32_t n = std::max<uint32_t>(first, 1); n <= last && n <= sent_.size(); ++n)
            out += sent_[n - 1];
        // The closing frame follows even when no passing was found, and repeats the end that was
        // asked for.
        return out + Frame(mtResend, {{0x02, FromInt(last, 4)}});
    }
    default:
        return {};
    }
}

} // namespace kvl::decosim
