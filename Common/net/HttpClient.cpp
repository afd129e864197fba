/*
 * Runs GET requests, either blocking in HttpGet or queued by HttpClient to a worker thread. A
 * request travels to the worker's event loop as a queued call, and its reply comes back as a
 * second one to the client's thread. Both sides share one cancel flag, which the destructor raises
 * and nothing lowers.
 */
#include "HttpClient.h"

#include <QThread>

#include "Common/net/CurlEasy.h"

namespace kvl {

HttpReply HttpGet(const HttpRequest& request, const std::atomic_bool* cancel) {
    curl::GlobalInit();
    // A null handle is passed on: PerformHttp turns it into an error reply.
    CURL* curl = curl_easy_init();
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const HttpReply reply = curl::PerformHttp(
        curl, request.url,
        {request.timeoutMs, request.timeoutMs, request.caFile, request.maxReplyBytes}, cancel,
        [&](CURL* c) {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
            // A redirect is therefore a failure, such as "HTTP status 302".
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
            if (!user.isEmpty()) {
                curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
                curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
                curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
            }
        });
    if (curl)
        curl_easy_cleanup(curl);
    return reply;
}

HttpClient::HttpClient(QObject* parent)
    : QObject(parent), thread_(std::make_unique<QThread>()), worker_(new QObject),
      cancel_(std::make_shared<std::atomic_bool>(false)) {
    thread_->setObjectName(QStringLiteral("http"));
    // The worker has no parent, since Qt refuses to move an object that has one.
    worker_->moveToThread(thread_.get());
    connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

HttpClient::~HttpClient() {
    // The flag goes up before the wait: it aborts the running transfer and makes requests still
    // queued return at once.
    cancel_->store(true);
    thread_->quit();
    thread_->wait();
}

void HttpClient::get(const HttpRequest& request, Done done) {
    // The destructor waits for the worker, and a reply queued for a client that is gone is
    // dropped with it, so `this` outlives every use below.
    QMetaObject::invokeMethod(
        worker_,
        [this, cancel = cancel_, request, done = std::move(done)] {
            if (cancel->load())
                return;
            HttpReply reply = HttpGet(request, cancel.get());
            if (cancel->load())
                return;
            QMetaObject::invokeMethod(
                this, [done, reply] { done(reply); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace kvl
