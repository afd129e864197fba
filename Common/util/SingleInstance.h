#pragma once

// One running copy of a program per installation: a lock file in the installation's runtime
// folder, released when the program ends (or found stale when it crashed). The lock also tells
// the other programs of the installation which process is that copy.

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace kvl {

class SingleInstance {
public:
    explicit SingleInstance(const QString& programName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the only running copy; it stays so until this object is destroyed.
    bool tryAcquire();
    QString lockFilePath() const;

    // The process id of this installation's running copy of `programName`: the owner of its lock;
    // nullopt when none runs. Copies of other installations (another KORVALIN_HOME) are not it.
    static std::optional<qint64> RunningCopy(const QString& programName);
    // Asks that copy to end (SIGTERM), when it belongs to this user; true when it was told to.
    static bool EndRunningCopy(const QString& programName);

    // The standard refusal, shown when tryAcquire() fails.
    static QString refusalText(const QString& title);
    // Why tryAcquire() failed: another copy runs, or the lock file cannot be written.
    QString refusal(const QString& title) const;

private:
    static QString lockPath(const QString& programName);

    std::unique_ptr<QLockFile> lock_;
    QString path_;
};

// The exit status of a program that could not start (another copy runs, no database, ...).
constexpr int kExitNotStarted = 1;

} // namespace kvl
