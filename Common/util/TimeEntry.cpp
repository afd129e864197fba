/*
 * Writes and reads the typed time text, working in whole milliseconds and using day fractions only
 * at the interface. Reading cuts the text from the right: first the fraction, then the sign, then
 * three clock parts that are checked and summed. A text that breaks a rule gives no value, whereas
 * an empty one is completed to zero.
 */
#include "TimeEntry.h"

#include "TimeConv.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace kvl {

namespace {

// Accepts just the ASCII digits, and rejects an empty text, so "5." with nothing after the dot
// fails.
bool AllDigits(const QString& s) {
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Far more hours than any race, and few enough digits that the milliseconds never overflow.
constexpr int kMaxHourDigits = 9;

} // namespace

QString FormatTimeEntry(double days, int hoursLimit) {
    qint64 ms = std::llabs(DaysToMs(days));
    // With a limit of 24, 25 hours are shown as "01:00:00.000".
    if (hoursLimit > 0)
        ms %= qint64(hoursLimit) * 3600000;
    const QString text = QStringLiteral("%1:%2:%3.%4")
                             .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
                             .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                             .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                             .arg(ms % 1000, 3, 10, QLatin1Char('0'));
    // The test on the milliseconds avoids a "-" before an all-zero time, after rounding or
    // wrapping.
    return days < 0 && ms != 0 ? QLatin1Char('-') + text : text;
}

std::optional<double> ParseTimeEntry(const QString& text, int hoursLimit) {
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    QString clock = s;
    qint64 ms = 0;
    if (const qsizetype dot = s.lastIndexOf(QLatin1Char('.')); dot >= 0) {
        const QString fraction = s.mid(dot + 1);
        if (!AllDigits(fraction))
            return std::nullopt;
        // Cut to milliseconds, never rounded up: "5" is 500 ms, "1239" is 123 ms.
        ms = fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
        clock = s.left(dot);
    }
    const bool negative = clock.contains(QLatin1Char('-'));
    clock.remove(QLatin1Char('-'));
    static const QString kZero = QStringLiteral("00:00:00");
    // The missing front is taken from the zero time: "5:30" lacks four characters, gets "00:0" and
    // becomes "00:05:30".
    if (clock.size() < kZero.size())
        clock.prepend(kZero.left(kZero.size() - clock.size()));
    const QStringList parts = clock.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    qint64 seconds = 0;
    for (int i = 0; i < 3; ++i) {
        const int maxDigits = i == 0 && hoursLimit <= 0 ? kMaxHourDigits : 3;
        if (!AllDigits(parts[i]) || parts[i].size() > maxDigits)
            return std::nullopt;
        const qint64 v = parts[i].toLongLong();
        const qint64 limit = i > 0 ? 60 : hoursLimit > 0 ? hoursLimit : -1;
        if (limit > 0 && v >= limit)
            return std::nullopt;
        // Hours are taken as they are, then each step multiplies by 60: 1:02:03 runs 1, 62, 3723.
        seconds = seconds * (i > 0 ? 60 : 1) + v;
    }
    const double value = MsToDays(seconds * 1000 + ms);
    // Zero is returned without a sign, so "-0" does not yield a negative zero.
    return negative && value != 0 ? -value : value;
}

} // namespace kvl
