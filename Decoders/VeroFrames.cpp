/*
 * Carries display messages in two steps: the text builders write numbers as semicolon fields, and
 * BuildFrame reads them back by position, fits them to their bytes and adds sum and CR.
 * FrameReader goes the other way and cuts a byte stream into frames. BuildFrame does not consult
 * FrameLength, so a change to a frame's body must be matched there by hand.
 */
#include "VeroFrames.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kvl::decoders::vero {

namespace {

constexpr qint64 kMsPerDay = 86400000;

struct Fields {
    QStringList f;
    // Field `n` (1-based) as a decimal integer, `fallback` when missing or unreadable.
    int Int(int n, int fallback) const {
        bool ok = false;
        const int v = n <= f.size() ? f[n - 1].trimmed().toInt(&ok) : 0;
        return ok ? v : fallback;
    }
    double Time(int n) const {
        bool ok = false;
        const double v = n <= f.size() ? f[n - 1].trimmed().toDouble(&ok) : 0.0;
        // Infinity and NaN count as unreadable, because SplitTime could not convert them to whole
        // numbers.
        return ok && std::isfinite(v) ? v : 0.0;
    }
};

Fields Split(const QString& text) {
    Fields out;
    // split gives at least one piece even for an empty text, so removeLast has something to
    // remove. "5;7;" leaves two fields; a text without a semicolon leaves none.
    out.f = text.split(QLatin1Char(';'));
    out.f.removeLast(); // what follows the last ";" is not a field
    return out;
}

// A day fraction as the displays count it: whole days, then the time of day to the
// millisecond (rounded; a day's last half millisecond stays in that day).
struct Parts {
    qint64 days = 0;
    int hours = 0, minutes = 0, seconds = 0, millis = 0;
};

Parts SplitTime(double t) {
    Parts p;
    const double whole = std::trunc(t);
    // Limited before the cast, since converting a double beyond the range of qint64 is undefined.
    p.days = whole >= 1e9 ? 1000000000 : whole <= -1e9 ? -1000000000 : static_cast<qint64>(whole);
    qint64 ms = std::llround(std::fabs(t - whole) * kMsPerDay);
    // Without this, 0.999999999 would round up to 86400000 ms and give hour 24.
    ms = std::min(ms, kMsPerDay - 1);
    p.hours = static_cast<int>(ms / 3600000);
    p.minutes = static_cast<int>(ms / 60000 % 60);
    p.seconds = static_cast<int>(ms / 1000 % 60);
    p.millis = static_cast<int>(ms % 1000);
    return p;
}

void Put(QByteArray& b, int v) {
    b.append(static_cast<char>(v & 0xFF));
}

void Put16(QByteArray& b, int v) {
    Put(b, v >> 8);
    Put(b, v);
}

void PutTarget(QByteArray& b, int target) {
    if (target == kAllDisplays) {
        // Not the plain low bytes of -1, which would end in FF.
        b.append("\xFF\xFF\xFE", 3);
        return;
    }
    Put(b, target >> 16);
    Put(b, target >> 8);
    Put(b, target);
}

// Number A of lap information and value 1 of a flag: 0-199, or 255 for "none".
int LimitByte(int v) {
    if (v < 0)
        return 255;
    // 255 has to pass unchanged as "none", while 250 becomes 199.
    return v > 199 && v != 255 ? 199 : v;
}

} // namespace

QString LapInfoText(int target, double time1, int numberA, int numberB, double time2, int numberC,
                    int numberD, int numberE, double time3, double time4, int noTime1) {
    // Ten decimals of a day are steps of about 0.009 ms, so the millisecond survives the trip
    // through text.
    return QString::asprintf("5;%d;%.10f;%d;%d;%.10f;%d;%d;%d;%.10f;%.10f;%d;", target, time1,
                             numberA, numberB, time2, numberC, numberD, numberE, time3, time4,
                             noTime1);
}

QString FlagText(int target, int code, int field4, int value1, int value2) {
    return QString::asprintf("6;%d;%d;%d;%d;%d;", target, code, field4, value1, value2);
}

QString SettingsText(int target, int mode, int code, int value, int settingB, int settingA) {
    return QString::asprintf("8;%d;%d;%d;%d;%d;%d;", target, mode, code, value, settingB, settingA);
}

QByteArray TimeField(double days) {
    const Parts p = SplitTime(days);
    QByteArray b;
    if (p.days >= 1) {
        // The low two bits tell the forms apart: 00 for days, 01 for minutes. The limit of 59
        // gives 236, which still fits the byte.
        Put(b, static_cast<int>(std::min<qint64>(p.days, 59)) * 4);
        b.append(3, '\0');
        return b;
    }
    // 5 minutes give 21, and 59 give 237, so 0xFF can only mean zero. The test is on the exact
    // value: a tiny time that rounds to 0 ms is sent as 1, not 0xFF.
    Put(b, days == 0.0 ? 0xFF : ((p.minutes * 4) | 1));
    Put(b, p.seconds);
    Put16(b, p.millis);
    return b;
}

uint16_t FrameSum(const QByteArray& bytes) {
    uint16_t sum = 0;
    for (char c : bytes)
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    return sum;
}

int FrameLength(uint8_t type) {
    switch (type) {
    case ftLapInfo:
        return 30;
    case ftFlag:
        return 14;
    case ftSettings:
        return 13;
    default:
        return 0;
    }
}

std::optional<Frame> BuildFrame(const QString& text, int baseId, DisplaySettings& settings) {
    // A missing or unreadable field takes its default instead of failing the frame; only an
    // unknown first field gives nullopt.
    const Fields f = Split(text);
    Frame frame;
    QByteArray& b = frame.bytes;
    b.append('\0');
    Put16(b, baseId);
    switch (f.Int(1, 0)) {
    case 5: {
        frame.type = ftLapInfo;
        frame.target = f.Int(2, 0);
        const Parts t1 = SplitTime(f.Time(3));
        const Parts t2 = SplitTime(f.Time(6));
        int numberB = f.Int(5, 65535);
        // 65535 passes through as the value for a missing number; otherwise -3 becomes 0 and 2500
        // becomes 1999.
        numberB = numberB < 0 ? 0 : numberB > 1999 && numberB != 65535 ? 1999 : numberB;
        const int numberC = f.Int(7, 0);
        const int numberD = std::clamp(f.Int(8, 0), 0, 999);
        Put(b, frame.type);
        PutTarget(b, frame.target);
        // 0xFE in place of the hours marks time 1 as absent; its minutes, seconds and milliseconds
        // are still written.
        Put(b, f.Int(12, 0) == 1 ? 0xFE : t1.hours);
        Put(b, t1.minutes);
        Put(b, t1.seconds);
        Put16(b, t1.millis);
        Put(b, LimitByte(f.Int(4, 255)));
        Put16(b, numberB);
        // One byte serves three values, and the first that applies wins: numberC, then the hours
        // of time 2, then its minutes. numberC keeps its low six bits, so 5 gives 20; 7 minutes
        // give 29.
        if (numberC != 0)
            Put(b, static_cast<int>((static_cast<unsigned>(numberC) << 2) & 0xFC));
        else if (t2.hours != 0)
            Put(b, ((t2.hours * 4) & 0xFC) | 0x10);
        else
            Put(b, ((t2.minutes * 4) & 0xFC) | 1);
        if (numberD == 0) {
            b.append("\xFF\xF8", 2);
        } else {
            // The number sits three bits up across two bytes: 100 gives 03 20, which is 800, or
            // 100 times 8. The limit of 999 gives 1F 38, so FF F8 stays free for zero.
            Put(b, numberD >> 5);
            Put(b, numberD * 8);
        }
        Put(b, f.Int(9, 0) & 7);
        b.append(TimeField(f.Time(10)));
        b.append(TimeField(f.Time(11)));
        break;
    }
    case 6: {
        frame.type = ftFlag;
        frame.target = f.Int(2, 0);
        const int code = f.Int(3, 250);
        const int value2 = f.Int(6, 0);
        Put(b, frame.type);
        PutTarget(b, frame.target);
        Put(b, code);
        // value2 travels only with these two codes and only within 0-99; otherwise the byte is 0.
        Put(b, (code == 161 || code == 163) && value2 >= 0 && value2 <= 99 ? value2 : 0);
        Put(b, LimitByte(f.Int(5, 255)));
        Put(b, 0xFF);
        break;
    }
    case 8: {
        frame.type = ftSettings;
        const int target = f.Int(2, 0);
        // Out-of-range targets turn into all displays in frame.target itself, so the pause check
        // in TThVero::Send sees where the frame really goes.
        frame.target = target >= 1 && target <= 60 ? target : kAllDisplays;
        const int mode = f.Int(3, 0);
        const int code = f.Int(4, 0);
        const int value = f.Int(5, 0);
        const int b6 = f.Int(6, 0);
        const int a7 = f.Int(7, 0);
        // Kept in the caller's object; an invalid field sets the default again rather than keeping
        // the earlier value. Defaults a = 1 and b = 7 pack below into 0x0F.
        settings.b = b6 >= 1 && b6 <= 7 ? b6 : 7;
        settings.a = a7 >= 1 && a7 <= 7 ? a7 : 1;
        Put(b, frame.type);
        Put(b, ((mode >= 1 && mode <= 3 ? mode : 0) * 16) | 8);
        Put(b, frame.target == kAllDisplays ? 0xFE : frame.target);
        Put(b, code);
        Put(b, code == 120 && value >= 0 && value <= 99 ? value : 255);
        Put(b, ((settings.a & 7) << 3) | (settings.b & 7));
        Put(b, 0xFF);
        break;
    }
    default:
        return std::nullopt;
    }
    // The sum is taken before its own bytes are appended, so it covers the leading 00 to the end
    // of the body. At most 27 bytes go in, so 16 bits cannot overflow.
    Put16(b, FrameSum(b));
    b.append('\r');
    return frame;
}

std::vector<FrameReader::Read> FrameReader::Feed(const QByteArray& bytes) {
    buf_.append(bytes);
    std::vector<Read> frames;
    qsizetype pos = 0;
    for (;;) {
        while (pos < buf_.size() && buf_.at(pos) != '\0')
            ++pos;
        // The type is the fourth byte, so fewer than four bytes cannot be judged yet and wait for
        // the next call.
        if (buf_.size() - pos < 4)
            break;
        const int length = FrameLength(static_cast<uint8_t>(buf_.at(pos + 3)));
        if (length == 0) {
            // Only one byte is skipped, because the true start may be the next 00: in 00 00 00 05
            // 15 the first 00 is stray and the frame begins at the second.
            ++pos;
            continue;
        }
        // An unfinished frame stays in buf_ and is examined again from its 00 when more bytes
        // arrive.
        if (buf_.size() - pos < length)
            break;
        if (buf_.at(pos + length - 1) != '\r') {
            ++pos;
            continue;
        }
        Read r;
        r.bytes = buf_.mid(pos, length);
        const uint16_t carried =
            static_cast<uint16_t>((static_cast<uint8_t>(r.bytes.at(length - 3)) << 8) |
                                  static_cast<uint8_t>(r.bytes.at(length - 2)));
        // A wrong sum is reported, not dropped: the frame is still returned and its whole length
        // consumed.
        r.sumOk = FrameSum(r.bytes.left(length - 3)) == carried;
        frames.push_back(std::move(r));
        pos += length;
    }
    buf_.remove(0, pos);
    return frames;
}

} // namespace kvl::decoders::vero
