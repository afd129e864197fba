#pragma once

// What the libcurl clients of this folder share: the one-time start of the library, a reply sink
// with a size bound, and the cancel hook.

#include <QByteArray>

#include <curl/curl.h>

#include <atomic>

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

} // namespace kvl::curl
