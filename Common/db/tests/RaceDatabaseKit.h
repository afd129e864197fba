#pragma once

// Test support of the programs that work on the race database: the database made where the
// programs look for it, in the test's own KORVALIN_HOME.

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/util/Paths.h"

#include <memory>

namespace kvl::test {

inline std::shared_ptr<kvl::LocalSession> CreateRaceDatabase() {
    kvl::InstallSchemaScripts(kvl::Paths::dataDir());
    auto session = std::make_shared<kvl::LocalSession>();
    kvl::CreateDatabase(*session, kvl::Paths::dataDir());
    return session;
}

} // namespace kvl::test
