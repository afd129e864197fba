#pragma once

// The race database a replay runs on: a SQLite file set up as the suite's sessions set it up,
// holding the tables the lap engine reads and writes.

#include <QSqlDatabase>
#include <QString>

namespace kvltime {

// Opens (creating when missing) the database file under `connectionName`; throws kvl::Error.
QSqlDatabase OpenReplayDatabase(const QString &file, const QString &connectionName);

} // namespace kvltime
