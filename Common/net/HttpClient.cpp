#include "HttpClient.h"

#include <QThread>

#include "Common/net/CurlEasy.h"

namespace kvl {

HttpReply HttpGet(const HttpRequest& request, const std::atomic_bool* cancel) {
    curl::GlobalInit();
    HttpReply reply;
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || (scheme != u"http" && scheme != u"https")) {
        reply.error = QStringLiteral("Not an http or https address: %1")
                          .arg(request.url.toString(QUrl::RemoveUserInfo));
        return reply;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = QStringLiteral("The HTTP client could not start");
        return reply;
    }
    curl::Sink sink;
    sink.max = request.maxReplyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toEncoded(QUrl::RemoveUserInfo);
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const QByteArray caFile = request.caFile.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, curl::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl::SetCancel(curl, cancel);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    reply.body = sink.body;
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && sink.full)) {
        reply.error = QString::fromUtf8(curl::ErrorText(errorText, rc));
        return reply;
    }
    if (reply.status < 200 || reply.status > 299) {
        reply.error = QStringLiteral("HTTP status %1").arg(reply.status);
        return reply;
    }
    reply.ok = true;
    return reply;
}

HttpClient::HttpClient(QObject* parent)
    : QObject(parent), thread_(std::make_unique<QThread>()), worker_(new QObject),
      cancel_(std::make_shared<std::atomic_bool>(false)) {
    thread_->setObjectName(QStringLiteral("http"));
    worker_->moveToThread(thread_.get());
    connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

HttpClient::~HttpClient() {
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
