#pragma once

// The race database a replay runs on: the suite's database in the configuration folder, or
// another database file, created from the schema scripts when it does not exist yet.

#include "Common/db/LocalSession.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace kvltime {

struct ReplayDatabase {
    std::unique_ptr<kvl::LocalSession> session;
    QSqlDatabase db;
};

// `file` empty: the suite's own database. Throws kvl::DbError.
ReplayDatabase OpenReplayDatabase(const QString& file = QString());

} // namespace kvltime
