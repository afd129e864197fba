#pragma once

// A created race database in the test's own KORVALIN_HOME.

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <memory>

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kvl::InstallSchemaScripts(kvl::Paths::dataDir());
        session = std::make_unique<kvl::LocalSession>();
        kvl::CreateDatabase(*session, kvl::Paths::dataDir());
    }
    void TearDown() override { session.reset(); }

    QSqlDatabase db() { return session->database(); }

    std::unique_ptr<kvl::LocalSession> session;
};
