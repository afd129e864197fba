#pragma once

// POSTs of a form field to one service resource over a kept libcurl handle, so that consecutive
// requests reuse the connection. Runs on the calling thread (a worker's); one request at a time.
//
// Bounded like HttpGet: a connect time-out, a whole-request time-out, a reply read to at most
// `maxReplyBytes`; certificates always verified. Redirects are followed up to `maxRedirects`, and
// a redirected POST stays a POST with its body (a live-timing service moves its resources).

#include "Common/net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <atomic>

namespace kvl {

struct HttpPostRequest {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers; // sent as "Name: value"
    QByteArray field;                             // the form field's name
    QByteArray value;                             // its value, form-encoded on the wire
    QString caFile;                               // empty: the system's authorities
    int connectTimeoutMs = 5000;
    int timeoutMs = 10000;
    qsizetype maxReplyBytes = 64 * 1024;
    int maxRedirects = 5;
};

class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    HttpReply post(const HttpPostRequest& request, const std::atomic_bool* cancel = nullptr);

private:
    void* curl_ = nullptr;
};

} // namespace kvl
