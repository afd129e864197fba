/*
 * Opens a local session, runs the schema scripts and database creation through it, and returns the
 * session together with its connection.
 */
#include "ReplayDatabase.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/util/Paths.h"

#include <QFileInfo>

namespace kvltime {

ReplayDatabase OpenReplayDatabase(const QString& file) {
    kvl::LocalSession::Options options;
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        options.configFolder = info.absolutePath();
        // Only the last suffix is dropped: /data/heat.2.db gives folder /data and database name
        // heat.2.
        options.databaseName = info.completeBaseName();
    }
    ReplayDatabase r;
    r.session = std::make_unique<kvl::LocalSession>(options);
    const QString data = kvl::Paths::dataDir();
    kvl::InstallSchemaScripts(data);
    kvl::CreateDatabase(*r.session, data);
    r.db = r.session->database();
    return r;
}

} // namespace kvltime
