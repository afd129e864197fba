/*
 * Runs FTP connects and stores on a worker thread and posts their results to the owner's thread.
 * Connect and Store only leave a wish or a page under mutex_ and wake run, which takes both at
 * once, works without the lock, then records the new state.
 */
#include "FtpUploader.h"

#include <chrono>

namespace kvlweb {

// thread_ is declared last, so the other members are ready when run starts using them.
FtpUploader::FtpUploader(kvl::FtpTarget target, QObject* context, Done done, Timing timing)
    : target_(std::move(target)), context_(context), done_(std::move(done)), timing_(timing),
      thread_([this] { run(); }) {}

FtpUploader::~FtpUploader() {
    {
        // stop_ is atomic, yet it is set under the lock: otherwise the worker could test it, miss
        // the notify and then sleep forever.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void FtpUploader::Connect() {
    {
        const std::lock_guard lock(mutex_);
        if (state_ != NotConnected)
            return;
        connectWanted_ = true;
    }
    wake_.notify_all();
}

void FtpUploader::Store(const QString& remoteName, const QByteArray& page) {
    {
        const std::lock_guard lock(mutex_);
        page_.emplace(remoteName, page);
    }
    wake_.notify_all();
}

bool FtpUploader::pagePending() const {
    const std::lock_guard lock(mutex_);
    return page_.has_value();
}

void FtpUploader::run() {
    using Clock = std::chrono::steady_clock;
    kvl::FtpSession session;
    Clock::time_point notBefore = Clock::now();
    int retryMs = timing_.firstRetryMs;
    for (;;) {
        std::optional<std::pair<QString, QByteArray>> page;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                if (stop_)
                    return; // the session's end says QUIT
                // A new page wakes the worker during a retry wait but does not shorten it, since
                // notBefore is tested again.
                if (page_ || connectWanted_) {
                    if (Clock::now() >= notBefore)
                        break;
                    wake_.wait_until(lock, notBefore);
                } else {
                    wake_.wait(lock);
                }
            }
            page = std::move(page_);
            page_.reset();
            // A store also satisfies a wanted connect, so both wishes are cleared together.
            connectWanted_ = false;
            state_ = Busy;
        }
        const bool store = page.has_value();
        const kvl::FtpResult result =
            page ? session.store(target_, page->first, page->second, &stop_)
                 : session.connect(target_, &stop_);
        {
            const std::lock_guard lock(mutex_);
            if (result.ok) {
                retryMs = timing_.firstRetryMs;
                notBefore = Clock::now();
            } else {
                // The page waits for the next try unless a newer one came meanwhile.
                if (page && !page_)
                    page_ = std::move(page);
                notBefore = Clock::now() + std::chrono::milliseconds(retryMs);
                // With the default timing the waits run 4000, 8000, 16000, 32000 and then 60000
                // ms.
                retryMs = std::min(retryMs * 2, timing_.maxRetryMs);
            }
            state_ = session.isOpen() ? Ready : NotConnected;
        }
        if (stop_)
            return;
        // Copies of done_ and the result travel with the call, because it may run after this
        // object is gone.
        QMetaObject::invokeMethod(
            context_, [done = done_, result, store] { done(result, store); }, Qt::QueuedConnection);
    }
}

} // namespace kvlweb
