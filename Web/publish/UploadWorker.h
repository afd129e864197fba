#pragma once

// The live-timing uploads' worker: one thread, one kept libcurl handle per resource, so no upload
// ever holds up the main thread and with it the timing link. The race and the driver documents
// each keep one waiting copy, a newer document replacing the waiting one in its place in the line
// (only the latest state matters); notices queue, at most 50. Requests go out in the order they
// were first asked for, so a tick's race document precedes its drivers and nothing starves. Each
// result comes back to the owner's thread.

#include "Common/net/HttpSession.h"

#include <QObject>
#include <QUrl>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kvlweb {

class UploadWorker {
public:
    enum Resource { Race = 0, Drivers = 1, Notices = 2 };
    static constexpr int ResourceCount = 3;
    static constexpr size_t MaxNotices = 50;

    // `done` runs on `context`'s thread with the resource, the request's duration and its reply.
    using Done = std::function<void(Resource, qint64 ms, const kvl::HttpReply&)>;

    UploadWorker(QObject* context, Done done);
    ~UploadWorker(); // a request under way is cancelled; what waits is dropped
    UploadWorker(const UploadWorker&) = delete;
    UploadWorker& operator=(const UploadWorker&) = delete;

    // The resources are "race/", "drivers/" and "notices/" below `base`.
    void SetBase(const QUrl& base);
    void Send(Resource resource, const QByteArray& json);

    static QString ResourcePath(Resource resource);

private:
    void run();
    bool hasWork() const;

    QObject* context_;
    Done done_;
    QUrl base_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<QByteArray> waiting_[2];
    std::deque<QByteArray> notices_;
    std::deque<Resource> line_; // what goes out next: one entry per waiting document or notice
    std::atomic_bool stop_{false};
    std::thread thread_;
};

} // namespace kvlweb
