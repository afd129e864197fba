#pragma once

// The answers of the race-data port: the competitors of a race number (COMMAND_1) and their valid
// laps heat by heat (COMMAND_2), each one line of compact JSON between the request's tags. Keys and
// their order are fixed for the clients that read them.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kvlsapp {

// The reply messages as lines; both throw kvl::Error when the database fails. An empty race
// number lists every competitor.
QStringList ReplyDriversLines(const QSqlDatabase& db, const QString& raceNumber);
QStringList ReplyDriverLapsLines(const QSqlDatabase& db, const QString& raceNumber);

// A lap time (day fraction) as "hh:nn:ss.zzz", rounded to the millisecond.
QString LapTimeText(double dayFraction);
// A stored date as "yyyy-mm-dd"; empty for no date and for the zero date.
QString BirthDateText(const QVariant& stored);

} // namespace kvlsapp
