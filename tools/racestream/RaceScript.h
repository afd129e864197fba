#pragma once

// What racestream plays: a timeline of link messages, each at its time from the start, either
// read from a file or made by a built-in race script.
//
// File form (also what --record writes): a line "@MS" opens a message sent MS milliseconds after
// the start; the lines after it, up to the next "@" line, are the message's lines. Empty lines
// between messages are ignored.

#include <QList>
#include <QString>
#include <QStringList>

namespace racestream {

struct TimedMessage {
    qint64 atMs = 0;
    QStringList lines; // "<NAME>", body..., "<END_NAME>"
};

using Timeline = QList<TimedMessage>;

// The names of the built-in scripts.
QStringList ScriptNames();
// The built-in script `name`, sorted by time; empty for an unknown name.
Timeline BuiltInScript(const QString& name);

// Reads a timeline file; false, with the reason, when it cannot be read or is malformed.
bool ReadTimeline(const QString& path, Timeline* timeline, QString* error);
// One message as the file form writes it.
QString TimelineEntry(const TimedMessage& message);

} // namespace racestream
