/*
 * Works out the suite's folders from KORVALIN_HOME or, without it, from the user's own folders.
 * The variable is read again on every call. Each folder except the program's passes through
 * ensure, which tries to create it and returns the cleaned path either way.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace kvl::Paths {

namespace {

QString ensure(const QString& path) {
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

QString home() {
    return qEnvironmentVariable("KORVALIN_HOME");
}

} // namespace

QString dataDir() {
    if (!home().isEmpty())
        return ensure(home());
    const QString docs = QDir::homePath() + QStringLiteral("/Documents");
    if (QDir(docs).exists())
        return ensure(docs + QStringLiteral("/Tarnwick/Korvalin"));
    return ensure(QDir::homePath() + QStringLiteral("/Korvalin"));
}

QString configDir() {
    if (!home().isEmpty())
        return ensure(home() + QStringLiteral("/config"));
    return ensure(QDir::homePath() + QStringLiteral("/.local/share/Tarnwick/Korvalin"));
}

QString logDir() {
    return ensure(dataDir() + QStringLiteral("/log"));
}

QString runtimeDir() {
    if (!home().isEmpty())
        return ensure(home() + QStringLiteral("/run"));
    QString rt = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty location would turn the path below into a folder at the file system's root, so one
    // under the configuration folder is used.
    if (rt.isEmpty())
        return ensure(configDir() + QStringLiteral("/run"));
    return ensure(rt + QStringLiteral("/korvalin"));
}

QString programDir() {
    // applicationDirPath needs an application object; before one exists the working directory is
    // the answer.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

} // namespace kvl::Paths
