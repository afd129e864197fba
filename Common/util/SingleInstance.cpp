#include "SingleInstance.h"

#include "Common/util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

QString SingleInstance::lockPath(const QString& programName) {
    return kvl::Paths::runtimeDir() + u'/' + programName + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& programName) : path_(lockPath(programName)) {}

std::optional<qint64> SingleInstance::RunningCopy(const QString& programName) {
    const QString path = lockPath(programName);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    // The lock is held when it cannot be taken: a crashed owner's lock is found stale by the
    // same rule the guard uses (its process gone, or the id now another program's).
    QLockFile probe(path);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return std::nullopt;
    }
    qint64 pid = 0;
    QString host, app;
    if (probe.error() != QLockFile::LockFailedError || !probe.getLockInfo(&pid, &host, &app) ||
        pid <= 0)
        return std::nullopt;
    return pid;
}

bool SingleInstance::EndRunningCopy(const QString& programName) {
    const auto pid = RunningCopy(programName);
    if (!pid || *pid == QCoreApplication::applicationPid())
        return false;
    struct stat st {};
    const QByteArray dir = QStringLiteral("/proc/%1").arg(*pid).toLocal8Bit();
    if (::stat(dir.constData(), &st) != 0 || st.st_uid != ::getuid())
        return false; // never another user's process
    return ::kill(pid_t(*pid), SIGTERM) == 0;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire() {
    if (lock_ && lock_->isLocked())
        return true;
    lock_ = std::make_unique<QLockFile>(path_);
    // Never stale by age: a program runs for days. A crashed owner is recognised by its process.
    lock_->setStaleLockTime(0);
    return lock_->tryLock(0);
}

QString SingleInstance::lockFilePath() const {
    return path_;
}

QString SingleInstance::refusal(const QString& title) const {
    if (!lock_ || lock_->error() == QLockFile::LockFailedError)
        return refusalText(title);
    //% "%1 cannot start: its lock file %2 cannot be written. The folder must be writable."
    return qtTrId("ui.lockNotWritable").arg(title, QDir::toNativeSeparators(path_));
}

QString SingleInstance::refusalText(const QString& title) {
    //% "%1 is already running."
    return qtTrId("ui.alreadyRunning").arg(title);
}

} // namespace kvl
