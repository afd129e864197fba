#pragma once

// Conversions between the suite's kinds of time:
// - day fractions (double): lap times and totals, and date-times counted in days from 1899-12-30;
// - decoder times: signed 64-bit microseconds;
// - ISO-8601 local text as stored in the database.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kvl {

constexpr double MsPerDay = 86400000.0;
constexpr qint64 UsPerDay = 86400000000LL;

// Day fraction of a duration in microseconds / milliseconds and back (rounded to the unit).
double UsToDays(qint64 us);
qint64 DaysToUs(double days);
double MsToDays(qint64 ms);
qint64 DaysToMs(double days);

// Date-time as days since 1899-12-30 (local time, no zone) and back. A time before the epoch is
// written as in the day-fraction convention: the whole part negative, the fraction counted forward.
double DateTimeToDays(const QDateTime& dt);
QDateTime DaysToDateTime(double days);

// The date part (whole days) and time-of-day part of a day-fraction date-time.
QDate DaysToDate(double days);
double TimeOfDay(double days);

// Storage texts: "yyyy-MM-ddTHH:mm:ss.zzz" and "yyyy-MM-dd".
QString ToStoredTimestamp(const QDateTime& dt);
QDateTime FromStoredTimestamp(const QString& text);
QString ToStoredDate(const QDate& d);
QDate FromStoredDate(const QString& text);

// Microseconds since midnight of a local time of day, and back to a QTime.
qint64 TimeToUs(const QTime& t);
QTime UsToTime(qint64 usSinceMidnight);

} // namespace kvl
