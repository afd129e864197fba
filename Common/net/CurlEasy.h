#pragma once

// What the libcurl clients of this folder share: the one-time start of the library, a reply sink
// with a size bound, and the cancel hook.

#include "Common/net/HttpClient.h"

#include <QByteArray>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <functional>

namespace kvl::curl {

void GlobalInit();

struct Sink {
    QByteArray body;
    qsizetype max = 0;
    bool full = false;
};

// CURLOPT_WRITEFUNCTION over a Sink: past its bound the transfer ends (CURLE_WRITE_ERROR).
size_t Write(char* data, size_t size, size_t count, void* user);

// CURLOPT_XFERINFOFUNCTION over a `const std::atomic_bool*` (may be null).
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

// Sets the progress hook for `cancel` on `curl`.
void SetCancel(CURL* curl, const std::atomic_bool* cancel);

// The error buffer's text, or libcurl's text of `rc` when the buffer is empty.
QByteArray ErrorText(const char* buffer, CURLcode rc);

// Time-outs (connect and whole request) and certificate checks, against `caFile` when set.
void SetBounds(CURL* curl, int timeoutMs, int connectTimeoutMs, const QByteArray& caFile);

struct HttpBounds {
    int timeoutMs = 0;
    int connectTimeoutMs = 0;
    QString caFile;
    qsizetype maxReplyBytes = 0;
};

// One HTTP request on `curl`, a fresh or a kept handle: only http and https, the bounds, the
// reply sink and the cancel hook, then `setup` for the request's own options. A reply outside
// 2xx is a failure.
HttpReply PerformHttp(CURL* curl, const QUrl& url, const HttpBounds& bounds,
                      const std::atomic_bool* cancel, const std::function<void(CURL*)>& setup);

} // namespace kvl::curl
