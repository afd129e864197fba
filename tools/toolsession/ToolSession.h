#pragma once

// The database session of the command-line tools that work on the race database: the options
// they all take (--config, --database, --remote, --user, --password-file) and the session those
// choose, on the local file or through an engine server.

#include "Common/db/LocalSession.h"
#include "Common/db/remote/EngineLogin.h"
#include "Common/db/remote/RemoteSession.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

namespace kvltools {

// A command line that cannot be used: the tools print it with their usage and exit with 2.
struct UsageError {
    QString message;
};

// The value of a numeric option, within its range. Throws UsageError.
int WholeNumberOption(const QString& option, const QString& text, int min, int max);

// The usage lines of the session options, as the tools print them.
QString SessionUsage();

// The tools' standard output and error.
QTextStream& Out();
QTextStream& Err();

struct SessionOptions {
    kvl::LocalSession::Options local;
    QString remoteAddress; // empty: the local database
    // The password may also come from $KVLDB_PASSWORD; whatever is not given comes from the
    // settings (dbAdminUser, dbAdminPassword) when the session opens.
    kvl::EngineLogin login;

    SessionOptions();
    // Takes a session option with its value; false when `option` is not one of them. Throws
    // kvl::Error when a password file cannot be read.
    bool take(const QString& option, const QString& value);
};

class ToolSession {
public:
    // A remote session connects and logs in here, so that a wrong address or password is told
    // at once; a local one opens its file at the first query. Throws kvl::Error.
    explicit ToolSession(SessionOptions options);

    kvl::Session& session();
    // The local session; null when the database is reached through an engine server.
    const std::shared_ptr<kvl::LocalSession>& local() const { return local_; }
    bool isRemote() const { return remote_ != nullptr; }
    // Throws a DbError of kind NotFound when the local database has not been created.
    void requireDatabase() const;

private:
    SessionOptions options_;
    std::shared_ptr<kvl::LocalSession> local_;
    std::unique_ptr<kvl::RemoteSession> remote_;
};

// Takes the options before the command from the front of `args`: the session options, and those
// `other` takes (it returns false for an option it does not know). Every option has a value.
// False when --help was asked. Throws UsageError.
bool TakeLeadingOptions(QStringList& args, SessionOptions& options,
                        const std::function<bool(const QString&, const QString&)>& other = {});

// main() of a tool: runs `run` with the arguments in an application object and turns its
// failures into the exit codes: 1 for kvl::Error (the message printed), 2 for UsageError (the
// message and the usage printed).
int RunTool(int argc, char** argv, const QString& name, const std::function<QString()>& usage,
            const std::function<int(QStringList)>& run);

} // namespace kvltools
