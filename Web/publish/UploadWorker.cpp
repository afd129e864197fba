/*
 * Posts JSON documents from a background thread and reports each reply to the owner. Send stores a
 * document and its place in line_ under mutex_, then wakes run, which takes the front entry, posts
 * it without the lock and queues the callback on the context's thread. The destructor stops the
 * loop and joins the thread.
 */
#include "UploadWorker.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>

namespace kvlweb {

// The thread starts here and uses the other members at once, which works because thread_ is
// declared last.
UploadWorker::UploadWorker(QObject* context, Done done)
    : context_(context), done_(std::move(done)), thread_([this] { run(); }) {}

UploadWorker::~UploadWorker() {
    {
        // Set under the lock, so the worker cannot miss the wake-up between testing the condition
        // and going to sleep.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

QString UploadWorker::ResourcePath(Resource resource) {
    switch (resource) {
    case Race:
        return QStringLiteral("race/");
    case Drivers:
        return QStringLiteral("drivers/");
    case Notices:
        break;
    }
    return QStringLiteral("notices/");
}

void UploadWorker::SetBase(const QUrl& base) {
    const std::lock_guard lock(mutex_);
    base_ = base;
}

void UploadWorker::Send(Resource resource, const QByteArray& json) {
    {
        const std::lock_guard lock(mutex_);
        if (resource == Notices) {
            if (notices_.size() >= MaxNotices) {
                notices_.pop_front(); // the oldest notice is the least worth showing late
                // The first Notices entry goes along with the oldest notice, keeping one entry in
                // line_ per stored notice; otherwise run would pop from an empty queue.
                line_.erase(std::find(line_.begin(), line_.end(), Notices));
            }
            notices_.push_back(json);
            line_.push_back(Notices);
        } else {
            if (!waiting_[resource])
                line_.push_back(resource);
            waiting_[resource] = json;
        }
    }
    wake_.notify_all();
}

// The caller must hold mutex_.
bool UploadWorker::hasWork() const {
    return !line_.empty();
}

void UploadWorker::run() {
    kvl::HttpSession sessions[ResourceCount];
    for (;;) {
        QByteArray json;
        QUrl url;
        Resource resource = Race;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || hasWork(); });
            if (stop_)
                return;
            resource = line_.front();
            line_.pop_front();
            if (resource == Notices) {
                json = notices_.front();
                notices_.pop_front();
            } else {
                json = *waiting_[resource];
                waiting_[resource].reset();
            }
            // Relative resolution replaces whatever follows the last slash of the base: "/live/"
            // gives "/live/race/", but "/live" gives "/race/".
            url = base_.resolved(QUrl(ResourcePath(resource)));
        }
        kvl::HttpPostRequest request;
        request.url = url;
        request.headers = {
            {"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
            {"Accept-Charset", "UTF-8, *;q=0.8"},
        };
        request.field = "JSONDATA";
        request.value = json;
        QElapsedTimer clock;
        clock.start();
        const kvl::HttpReply reply = sessions[resource].post(request, &stop_);
        const qint64 ms = clock.elapsed();
        if (stop_)
            return;
        // The callback is copied into the queued call, since that may run after this worker is
        // gone.
        QMetaObject::invokeMethod(
            context_, [done = done_, resource, ms, reply] { done(resource, ms, reply); },
            Qt::QueuedConnection);
    }
}

} // namespace kvlweb
