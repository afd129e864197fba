/*
 * Turns a tool's command line into an open database session and its outcome into an exit code.
 * RunTool wraps the tool's body, which can pass its arguments to TakeLeadingOptions to fill a
 * SessionOptions and then build a ToolSession from it. That session holds either a local or a
 * remote session, and callers reach both through session(). Bad input travels up as UsageError and
 * is printed by RunTool through the shared Err() stream.
 */
#include "ToolSession.h"

#include "Common/db/DbError.h"

#include <QCoreApplication>
#include <QFile>

namespace kvltools {

int WholeNumberOption(const QString& option, const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.toInt(&ok);
    // Both bounds are allowed: with 1 to 5, "5" passes while "6", "abc" and an empty text throw.
    // The ok test is needed because a failed toInt gives 0, which may lie inside the range.
    if (!ok || v < min || v > max)
        throw UsageError{QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(option)
                             .arg(min)
                             .arg(max)
                             .arg(text)};
    return v;
}

namespace {

// A password never goes on the command line, where every user of the PC can read it.
QString readPasswordFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw kvl::Error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    // At most 4096 bytes of the first line are read, and its line ending is dropped so that it
    // does not become part of the password. An empty line gives an empty password, which
    // ToolSession then replaces with the one from the settings.
    return QString::fromUtf8(f.readLine(4096)).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

} // namespace

QString SessionUsage() {
    return QStringLiteral(
        "  --config DIR     configuration folder holding the database and its stores\n"
        "  --database NAME  database name (default Korvalin)\n"
        "  --remote HOST[:PORT]  work on the database of an engine server (port 12010 by default)\n"
        "  --user NAME      login of the engine server (default: the settings' dbAdminUser)\n"
        "  --password-file FILE  file whose first line is the password; else $KVLDB_PASSWORD,\n"
        "                   else the settings' dbAdminPassword\n");
}

QTextStream& Out() {
    // Built at the first call and shared by all callers, so text stays in order within one buffer
    // until it is flushed.
    static QTextStream s(stdout);
    return s;
}

QTextStream& Err() {
    static QTextStream s(stderr);
    return s;
}

SessionOptions::SessionOptions() : login{QString(), qEnvironmentVariable("KVLDB_PASSWORD")} {}

// A repeated option overwrites its earlier value, and a password file is read at once, replacing
// the password taken from the environment.
bool SessionOptions::take(const QString& option, const QString& value) {
    if (option == QLatin1String("--config"))
        local.configFolder = value;
    else if (option == QLatin1String("--database"))
        local.databaseName = value;
    else if (option == QLatin1String("--remote"))
        remoteAddress = value;
    else if (option == QLatin1String("--user"))
        login.user = value;
    else if (option == QLatin1String("--password-file"))
        login.password = readPasswordFile(value);
    else
        return false;
    return true;
}

ToolSession::ToolSession(SessionOptions options) : options_(std::move(options)) {
    if (options_.remoteAddress.isEmpty()) {
        local_ = std::make_shared<kvl::LocalSession>(options_.local);
        return;
    }
    // Settings fill only what is still empty, and must do so before the login is handed to
    // forAddress.
    const kvl::EngineLogin fromSettings = kvl::EngineLogin::fromSettings();
    if (options_.login.user.isEmpty())
        options_.login.user = fromSettings.user;
    if (options_.login.password.isEmpty())
        options_.login.password = fromSettings.password;
    remote_ = std::make_unique<kvl::RemoteSession>(kvl::RemoteSession::forAddress(
        options_.remoteAddress, options_.login, options_.local.databaseName));
    remote_->database();
}

kvl::Session& ToolSession::session() {
    if (remote_)
        return *remote_;
    return *local_;
}

void ToolSession::requireDatabase() const {
    if (local_ && !local_->databaseExists())
        throw kvl::DbError(kvl::DbError::Kind::NotFound,
                           QStringLiteral("No database %1 in %2 (run \"kvldb create\")")
                               .arg(options_.local.databaseName, local_->configFolder()));
}

bool TakeLeadingOptions(QStringList& args, SessionOptions& options,
                        const std::function<bool(const QString&, const QString&)>& other) {
    // Stops at the first argument without "--", so "--config d create --x" leaves "create --x" in
    // args.
    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        // Tested before the value is taken, since --help has none and may be the last argument.
        if (option == QLatin1String("--help"))
            return false;
        if (args.isEmpty())
            throw UsageError{option + QStringLiteral(" needs a value")};
        const QString value = args.takeFirst();
        // Session options come first; `other` is asked only about those that take() refuses.
        if (!options.take(option, value) && !(other && other(option, value)))
            throw UsageError{QStringLiteral("unknown option ") + option};
    }
    return true;
}

int RunTool(int argc, char** argv, const QString& name, const std::function<QString()>& usage,
            const std::function<int(QStringList)>& run) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    int rc = 0;
    try {
        rc = run(args);
    } catch (const UsageError& u) {
        Err() << name << ": " << u.message << "\n\n" << usage();
        rc = 2;
    } catch (const kvl::Error& e) {
        Err() << name << ": " << e.message() << "\n";
        rc = 1;
    }
    // Both streams are buffered, so they are flushed on success and after a caught failure alike
    // before the exit code is returned.
    Out().flush();
    Err().flush();
    return rc;
}

} // namespace kvltools
