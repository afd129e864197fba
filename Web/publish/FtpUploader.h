#pragma once

// The FTP page's worker: one thread with one kept FTP connection, so neither a connect nor a
// store ever holds up the main thread and the timing link. It keeps the newest page and stores it
// until a store succeeds or a newer page replaces it (the final page of a race is not lost to one
// failed store). After a failure the next try waits `firstRetryMs`, doubling up to `maxRetryMs`.
// Each result comes back to the owner's thread.

#include "Common/net/FtpSession.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kvlweb {

class FtpUploader {
public:
    struct Timing {
        int firstRetryMs = 4000;
        int maxRetryMs = 60000;
    };
    enum State { NotConnected = 0, Ready = 1, Busy = 2 };

    // `done` runs on `context`'s thread after every connect and store, with what it gave.
    using Done = std::function<void(const kvl::FtpResult& result, bool store)>;

    FtpUploader(kvl::FtpTarget target, QObject* context, Done done, Timing timing);
    ~FtpUploader(); // QUIT on the open connection; a transfer under way is cancelled

    FtpUploader(const FtpUploader&) = delete;
    FtpUploader& operator=(const FtpUploader&) = delete;

    // Opens the connection when none is open (at once, or when the retry time has come).
    void Connect();
    // The newest page; it replaces one that waits.
    void Store(const QString& remoteName, const QByteArray& page);
    State state() const { return state_; }
    bool pagePending() const;

private:
    void run();

    kvl::FtpTarget target_;
    QObject* context_;
    Done done_;
    Timing timing_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::pair<QString, QByteArray>> page_;
    bool connectWanted_ = false;
    std::atomic<State> state_{NotConnected};
    std::atomic_bool stop_{false};
    std::thread thread_;
};

} // namespace kvlweb
