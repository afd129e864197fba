#pragma once

// The bodies of the race commands that arrive from the timing link, read into plain values, and
// the texts the console derives from the link's state. Pure functions: what a body asks for, not
// what the console then does with it.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kvltime {

// Every tag record of the body's lines in order: key in lower case, values.
struct BodyTag {
    QString key;
    QStringList values;
};
QList<BodyTag> ReadBodyTags(const QStringList& body);

// Code 5: the transponders of the tags "transp" that are 0 or more.
QList<int> ManualPassingTransponders(const QStringList& body);
// Codes 6 and 13: the first value of the last tag "idbatt"; empty when there is none.
QString LastRaceId(const QStringList& body);
// Code 10: the warm-up length in seconds of the last tag "twup" (1 when its value is not a
// number); nullopt without such a tag.
std::optional<int> WarmupSeconds(const QStringList& body);

// Code 14: the last tag "durata" with two values.
struct DurationChange {
    int gDurata = 0;
    int tDurataMs = 0;
};
std::optional<DurationChange> DurationOf(const QStringList& body);

// Code 15: the last tag "minimo" with two values.
struct MinimumChange {
    double tMinimo = 0; // day fraction
    bool recalculate = false;
};
std::optional<MinimumChange> MinimumOf(const QStringList& body);

// Code 17: the competitor ids above 0 of the tags "idnome".
QList<int> ForwardedCompetitors(const QStringList& body);

// Code 18: one driver change per tag "idbatt" that names a race, a team and a member. The ids are
// hexadecimal, written with or without "0x" after their letter.
struct TeamDriverChange {
    QString raceId;
    int teamId = 0;
    int memberId = 0;
    QString memberName;
};
QList<TeamDriverChange> TeamDriverChanges(const QStringList& body);

// Code 19: the tags read while each has at least six values; those with key "8" give the six
// values of a display settings command, in order.
QList<std::array<int, 6>> DisplaySettingsCommands(const QStringList& body);

// The link part of the status bar: codes 1, 2 and 12, and code 21 (a second-loop station came).
QString LinkStatusText(bool timeLinkUp, int clients, bool loop2LinkUp);
QString Loop2LinkStatusText(int clients);

} // namespace kvltime
