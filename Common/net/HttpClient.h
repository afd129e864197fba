#pragma once

// HTTP requests of the programs (address lookup and dynamic-DNS update), through libcurl.
//
// Every request is bounded: a whole-request time limit, a reply read to at most `maxReplyBytes`
// (the rest is not read), no redirects, only http and https. Certificates are always verified,
// against the system's authorities or the file `caFile`. Credentials go in the Authorization
// header, never in the URL, and never into an error text.
//
// HttpClient runs its requests one after another on a worker thread of its own and hands each
// reply to its callback on the thread that owns the client.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace kvl {

struct HttpRequest {
    QUrl url;
    QString user; // basic authentication when not empty
    QString password;
    QString caFile; // empty: the system's certificate authorities
    int timeoutMs = 15000;
    qsizetype maxReplyBytes = 4096;
};

struct HttpReply {
    bool ok = false; // a 2xx answer came
    long status = 0; // HTTP status, 0 when none came
    QByteArray body; // at most maxReplyBytes
    QString error;   // why it failed; empty when ok
};

// Runs one GET on the calling thread; `cancel`, when raised, ends it early.
HttpReply HttpGet(const HttpRequest& request, const std::atomic_bool* cancel = nullptr);

class HttpClient : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const HttpReply&)>;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override; // a request under way is cancelled; its callback does not run

    // Queues a GET; `done` runs on this object's thread once it has finished.
    void get(const HttpRequest& request, Done done);

private:
    std::unique_ptr<QThread> thread_;
    QObject* worker_ = nullptr;
    std::shared_ptr<std::atomic_bool> cancel_;
};

} // namespace kvl
