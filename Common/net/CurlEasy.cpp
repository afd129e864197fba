/*
 * Runs one bounded libcurl transfer and turns its outcome into an HttpReply. PerformHttp refuses a
 * foreign scheme before it touches the handle, sets the shared options, lets the caller's setup
 * add its own, then performs and judges the result. Write gathers the body in a Sink on
 * PerformHttp's stack, while Progress polls the caller's atomic flag. The FTP client borrows the
 * sink, the bounds and the cancel hook around a perform step of its own.
 */
#include "CurlEasy.h"

#include <mutex>

namespace kvl::curl {

void GlobalInit() {
    // Clients may start on several threads: call_once makes a late caller wait until the first has
    // finished the initialisation.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    const auto n = qsizetype(bytes);
    // With max 4096 and 4000 bytes held, a chunk of 1000 adds 96 and returns 96; libcurl takes the
    // short count as a write error. A body that exactly fills the room is not marked full.
    const qsizetype room = sink->max - sink->body.size();
    if (n > room) {
        // The rest is not read: a reply longer than the bound ends the transfer.
        sink->body.append(data, room);
        sink->full = true;
        return size_t(room);
    }
    sink->body.append(data, n);
    return size_t(n);
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic_bool*>(user);
    // A non-zero return makes libcurl abort the transfer.
    return cancel && cancel->load() ? 1 : 0;
}

void SetCancel(CURL* curl, const std::atomic_bool* cancel) {
    // libcurl calls the progress hook only while NOPROGRESS is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(cancel));
}

QByteArray ErrorText(const char* buffer, CURLcode rc) {
    return QByteArray(buffer && buffer[0] ? buffer : curl_easy_strerror(rc));
}

void SetBounds(CURL* curl, int timeoutMs, int connectTimeoutMs, const QByteArray& caFile) {
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
}

HttpReply PerformHttp(CURL* curl, const QUrl& url, const HttpBounds& bounds,
                      const std::atomic_bool* cancel, const std::function<void(CURL*)>& setup) {
    HttpReply reply;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https")) {
        reply.error = QStringLiteral("Not an http or https address: %1")
                          .arg(url.toString(QUrl::RemoveUserInfo));
        return reply;
    }
    if (!curl) {
        reply.error = QStringLiteral("The HTTP client could not start");
        return reply;
    }
    Sink sink;
    sink.max = bounds.maxReplyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray encoded = url.toEncoded(QUrl::RemoveUserInfo);
    const QByteArray caFile = bounds.caFile.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    SetBounds(curl, bounds.timeoutMs, bounds.connectTimeoutMs, caFile);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    SetCancel(curl, cancel);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Runs last, so an option set here overrides the shared one.
    setup(curl);

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // A kept handle must not point at this frame's buffer after it returns.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    reply.body = sink.body;
    // A reply cut at the bound is no failure: it goes on to the status check with the bytes that
    // fitted.
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && sink.full)) {
        reply.error = QString::fromUtf8(ErrorText(errorText, rc));
        return reply;
    }
    if (reply.status < 200 || reply.status > 299) {
        reply.error = QStringLiteral("HTTP status %1").arg(reply.status);
        return reply;
    }
    reply.ok = true;
    return reply;
}

} // namespace kvl::curl
