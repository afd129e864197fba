#pragma once

// Requests of the race-data port (5131): a text up to an ETX that asks for the competitors of a
// race number (COMMAND_1) or for their valid laps (COMMAND_2). The tags may stand anywhere in the
// text; what is not a request (a LOGIN text, noise) is no request.

#include <QString>

namespace kvlsapp {

struct RaceDataRequest {
    enum Kind { None = 0, Drivers = 1, Laps = 2 };
    Kind kind = None;
    QString text; // the request without its tags, as logged
};

RaceDataRequest RecogniseRaceDataRequest(const QString& text);

// The race number asked for: the first value of the last "raceno" record, blanks trimmed; empty
// (every competitor) when there is none.
QString RequestedRaceNumber(const QString& requestText);

} // namespace kvlsapp
