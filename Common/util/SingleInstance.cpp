#include "SingleInstance.h"

#include "Common/util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

namespace kvl {

SingleInstance::SingleInstance(const QString& programName)
    : path_(kvl::Paths::runtimeDir() + u'/' + programName + QStringLiteral(".lock")) {}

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
