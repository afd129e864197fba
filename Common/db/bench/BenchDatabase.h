#pragma once

// What the database benchmarks share: a fresh database in a temporary home.

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace kvlbench {

// A database made by CreateDatabase in a folder of its own, removed with the object.
struct BenchDatabase {
    QTemporaryDir home;
    std::shared_ptr<kvl::LocalSession> session;

    BenchDatabase() {
        kvl::InstallSchemaScripts(home.path());
        kvl::LocalSession::Options o;
        o.configFolder = home.path() + QStringLiteral("/config");
        session = std::make_shared<kvl::LocalSession>(o);
        kvl::CreateDatabase(*session, home.path());
    }
};

} // namespace kvlbench
