/*
 * Converts between day fractions, microseconds, milliseconds, Qt date and time types and stored
 * text. Date-times pass through a whole number of days from a fixed epoch plus a time of day, and
 * both directions treat the sign alike so that values before the epoch survive the round trip.
 */
#include "TimeConv.h"

#include <cmath>

namespace kvl {

namespace {
const QDate epoch(1899, 12, 30);
}

double UsToDays(qint64 us) {
    return static_cast<double>(us) / static_cast<double>(UsPerDay);
}
qint64 DaysToUs(double days) {
    return std::llround(days * static_cast<double>(UsPerDay));
}
double MsToDays(qint64 ms) {
    return static_cast<double>(ms) / MsPerDay;
}
qint64 DaysToMs(double days) {
    return std::llround(days * MsPerDay);
}

double DateTimeToDays(const QDateTime& dt) {
    // An invalid date-time thus reads the same as midnight of the epoch day.
    if (!dt.isValid())
        return 0.0;
    const qint64 day = epoch.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / MsPerDay;
    // Before the epoch the fraction is subtracted: 1899-12-29 06:00 is day -1 with 0.25, hence
    // -1.25. DaysToDateTime() truncates that to -1 and takes the 0.25 as 06:00.
    return day >= 0 ? day + frac : day - frac;
}

QDateTime DaysToDateTime(double days) {
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * MsPerDay);
    qint64 day = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(MsPerDay)) { // rounding reached the next day
        ms -= static_cast<qint64>(MsPerDay);
        day += days >= 0 ? 1 : -1;
    }
    return QDateTime(epoch.addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDate DaysToDate(double days) {
    return epoch.addDays(static_cast<qint64>(std::trunc(days)));
}

double TimeOfDay(double days) {
    return std::fabs(days - std::trunc(days));
}

QString ToStoredTimestamp(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime FromStoredTimestamp(const QString& text) {
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Accepts other ISO forms as well, such as a text without milliseconds.
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    return dt;
}

QString ToStoredDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate FromStoredDate(const QString& text) {
    // The first ten characters are enough, so a full stored timestamp also yields its date.
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

qint64 TimeToUs(const QTime& t) {
    return static_cast<qint64>(t.msecsSinceStartOfDay()) * 1000;
}

QTime UsToTime(qint64 usSinceMidnight) {
    // The remainder keeps the sign of its operand, so a negative time is lifted by one day:
    // -1000000 us gives -1000 ms, then 86399000 ms, which is 23:59:59.
    qint64 ms = (usSinceMidnight / 1000) % static_cast<qint64>(MsPerDay);
    if (ms < 0)
        ms += static_cast<qint64>(MsPerDay);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

} // namespace kvl
