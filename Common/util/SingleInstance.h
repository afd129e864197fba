#pragma once

// One running copy of a program per user: a lock file in the runtime folder, released when the
// program ends (or found stale when it crashed).

#include <QString>

#include <memory>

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

    // The standard refusal, shown when tryAcquire() fails.
    static QString refusalText(const QString& title);
    // Why tryAcquire() failed: another copy runs, or the lock file cannot be written.
    QString refusal(const QString& title) const;

private:
    std::unique_ptr<QLockFile> lock_;
    QString path_;
};

} // namespace kvl
