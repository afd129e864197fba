/*
 * Formats times as text and takes apart small texts: server addresses, tag records, markup
 * characters and Windows-1252 bytes. Both time formatters first reduce their input to hours,
 * minutes, seconds and milliseconds, then share one routine for the clock part and one for the
 * fraction. The functions keep no state between calls. Malformed input is answered through the
 * result, such as a port of 0 or a return value of 0.
 */
#include "TextUtil.h"

#include <cmath>
#include <cstdlib>

namespace kvl {

namespace {

constexpr QChar kTimeSep = u':';

struct TimeParts {
    qint64 days = 0;
    int hours = 0, minutes = 0, seconds = 0, ms = 0;
};

// Whole days and time of day of a day-fraction value, the time rounded to the millisecond.
TimeParts splitTime(double value) {
    TimeParts p;
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * 86400000.0);
    p.days = static_cast<qint64>(whole);
    // Rounding can fill the day: a fraction of 0.9999999999 gives 86400000 ms, which must become
    // one more day at 00:00:00 and not hour 24.
    if (ms >= 86400000) {
        ms -= 86400000;
        p.days += value >= 0 ? 1 : -1;
    }
    p.hours = static_cast<int>(ms / 3600000);
    p.minutes = static_cast<int>(ms / 60000 % 60);
    p.seconds = static_cast<int>(ms / 1000 % 60);
    p.ms = static_cast<int>(ms % 1000);
    return p;
}

QString twoDigits(qint64 v) {
    return QString::number(v).rightJustified(2, u'0');
}

// Only the leading part goes unpadded, and a nonzero larger unit overrides a low mode. With 5 s,
// mode 0 gives "05", mode 1 "0:05" and mode 2 "00:00:05"; with 1 min 5 s, mode 0 already gives
// "1:05".
QString clockText(qint64 hours, int minutes, int seconds, int mode) {
    if (hours != 0 || mode > 1)
        return twoDigits(hours) + kTimeSep + twoDigits(minutes) + kTimeSep + twoDigits(seconds);
    if (minutes != 0 || mode != 0)
        return QString::number(minutes) + kTimeSep + twoDigits(seconds);
    return twoDigits(seconds);
}

QString fraction(int ms, bool hundredths) {
    // Integer division cuts instead of rounding, so 987 ms gives ".98" and can never carry into
    // the seconds.
    return hundredths ? u'.' + twoDigits(ms / 10)
                      : u'.' + QString::number(ms).rightJustified(3, u'0');
}

bool isNumber(const QString& s) {
    bool ok = false;
    s.toInt(&ok);
    return ok;
}

} // namespace

QString TimeToText(double time, int mode, bool hundredths, TimeTextVariant variant) {
    if (variant == TimeTextVariant::Management) {
        const TimeParts p = splitTime(time);
        return clockText(p.hours + 24 * p.days, p.minutes, p.seconds, mode) +
               fraction(p.ms, hundredths);
    }
    const bool negative = time < 0;
    // The magnitude is split and the sign put back at the end, so days and hours add up: -1.25
    // becomes 1 day and 6 h, shown as "-30:00:00" in mode 2.
    const TimeParts p = splitTime(std::fabs(time));
    QString text = clockText(p.hours + 24 * p.days, p.minutes, p.seconds, mode);
    if (mode < 2)
        text += fraction(p.ms, hundredths);
    return negative ? u'-' + text : text;
}

QString MsToText(qint32 ms, int mode, bool hundredths, bool noFraction) {
    // Widened before the absolute value is taken, because the lowest qint32 has no positive
    // counterpart in 32 bits.
    const qint64 v = std::llabs(static_cast<qint64>(ms));
    const qint64 hours = v / 3600000;
    const int minutes = static_cast<int>(v / 60000 % 60);
    const int seconds = static_cast<int>(v / 1000 % 60);
    const int thousandths = static_cast<int>(v % 1000);
    QString text = clockText(hours, minutes, seconds, mode);
    if (ms < 0)
        text.prepend(u'-');
    if (!noFraction)
        text += fraction(thousandths, hundredths);
    return text;
}

double MsToDateTime(quint32 ms) {
    const quint32 days = ms / 86400000u;
    const quint32 rest = ms % 86400000u;
    return days + rest / 86400000.0;
}

ServerAddress SplitServerAddress(const QString& address) {
    ServerAddress out;
    QString addr = address;
    const int colon = addr.indexOf(u':');
    if (colon >= 0) {
        bool ok = false;
        const int port = addr.mid(colon + 1).toInt(&ok);
        // Anything but a number from 1 to 65535 counts as no port; the text before the colon is
        // still used as the address.
        out.port = ok && port > 0 && port <= 65535 ? port : 0;
        addr = addr.left(colon);
    }
    // Only the parts before the last "." are examined: three numbers there make an IPv4 address.
    int numeric = 0;
    bool hostName = false;
    QString rest = addr;
    int dot;
    while (!hostName && (dot = rest.indexOf(u'.')) >= 0) {
        if (isNumber(rest.left(dot)))
            ++numeric;
        else
            hostName = true;
        rest = rest.mid(dot + 1);
    }
    if (!hostName && numeric == 3)
        out.ipv4 = addr;
    else
        out.host = addr;
    return out;
}

int ParseCommandTag(QString& text, QString& name, QStringList& values) {
    values.clear();
    const int open = text.indexOf(u'<');
    if (open < 0)
        return 0;
    const int close = text.indexOf(u'>');
    if (close < 0)
        return 0;
    // The record keeps its closing ">", which the length in the values step below drops again:
    // "<a=1,2>" gives "a=1,2>" here and "1,2" there. A ">" standing before the "<" gives an empty
    // record.
    const QString record = close > open ? text.mid(open + 1, close - open) : QString();
    // Consumed even if the record turns out to have no "=", so the next call moves on. When either
    // bracket is absent, the returns above leave the text as it was.
    text = text.mid(close + 1);

    const int eq = record.indexOf(u'=');
    if (eq < 0) {
        name.clear();
        return 0;
    }
    name = record.left(eq);
    QString rest = record.mid(eq + 1, record.size() - eq - 2).trimmed();
    // An empty value between commas is kept, but one after a final comma is not: "1,,2" gives
    // three values, "1," just one.
    while (!rest.isEmpty()) {
        if (rest.startsWith(u'"')) {
            const int endQuote = rest.indexOf(u'"', 1);
            // A quote that is never closed falls through to the plain comma split and stays part
            // of the value.
            if (endQuote > 0) {
                values << rest.mid(1, endQuote - 1);
                // Resume after the first comma behind the closing quote, so that a comma inside
                // the quotes does not split the value.
                const int comma = rest.indexOf(u',', endQuote + 1);
                rest = comma < 0 ? QString() : rest.mid(comma + 1).trimmed();
                continue;
            }
        }
        const int comma = rest.indexOf(u',');
        if (comma < 0) {
            values << rest;
            break;
        }
        values << rest.left(comma).trimmed();
        rest = rest.mid(comma + 1).trimmed();
    }
    return 1;
}

QString EscapeMiniHtml(const QString& text) {
    QString out = text;
    // The ampersand goes first; replaced later, it would also hit the entities written for the
    // angle brackets and turn "&lt;" into "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString FromWindows1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed, so the byte is made unsigned before it is compared and used as
        // an index.
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : char16_t(b);
    }
    return out;
}

} // namespace kvl
