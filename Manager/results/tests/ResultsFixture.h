/*
 * Gives each test a freshly created database with English messages, and tears it down afterwards.
 * A test writes its input through the data helper, runs an engine on the same connection and then
 * looks at the rows and at the recorded callbacks.
 */
#pragma once

// A created race database in the test's own KORVALIN_HOME, race data helpers on it, and engines
// that record their progress and error reports.

#include "Manager/results/ResultsEngine.h"
#include "Manager/results/tests/ResultsTestKit.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/util/Paths.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Declared in QString's own namespace so that GoogleTest finds it by argument lookup and prints
// readable text in failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace kvlmanager::test {

class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvl::SetLanguage(kvl::LangEnglish);
        kvl::InstallSchemaScripts(kvl::Paths::dataDir());
        session = std::make_unique<kvl::LocalSession>();
        kvl::CreateDatabase(*session, kvl::Paths::dataDir());
        data = std::make_unique<RaceData>(session->database());
    }
    // The helper holds a copy of the session's connection, so it goes before the session does.
    void TearDown() override {
        data.reset();
        session.reset();
    }

    QSqlDatabase db() { return session->database(); }
    // The callbacks capture this fixture, so the engine must not outlive the test.
    ResultsEngine Engine(bool flDNxFondo = false) {
        ResultsEngine::Callbacks cb;
        cb.progress = [this](int p) { progress.append(p); };
        cb.error = [this](int code, const QString& message) { errors.append({code, message}); };
        return ResultsEngine(db(), flDNxFondo, cb);
    }

    std::unique_ptr<kvl::LocalSession> session;
    std::unique_ptr<RaceData> data;
    QList<int> progress;
    QList<std::pair<int, QString>> errors;
};

} // namespace kvlmanager::test
