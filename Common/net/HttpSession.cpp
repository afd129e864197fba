#include "HttpSession.h"

#include "Common/net/CurlEasy.h"

namespace kvl {

HttpSession::HttpSession() {
    curl::GlobalInit();
    curl_ = curl_easy_init();
}

HttpSession::~HttpSession() {
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
}

HttpReply HttpSession::post(const HttpPostRequest& request, const std::atomic_bool* cancel) {
    HttpReply reply;
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || (scheme != u"http" && scheme != u"https")) {
        reply.error = QStringLiteral("Not an http or https address: %1")
                          .arg(request.url.toString(QUrl::RemoveUserInfo));
        return reply;
    }
    auto* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        reply.error = QStringLiteral("The HTTP client could not start");
        return reply;
    }
    // The kept handle holds the connection; every option is set anew for each request.
    curl_easy_reset(curl);
    curl::Sink sink;
    sink.max = request.maxReplyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toEncoded(QUrl::RemoveUserInfo);
    const QByteArray body = request.field + '=' + request.value.toPercentEncoding();
    const QByteArray caFile = request.caFile.toLocal8Bit();
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, QByteArray(name + ": " + value).constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(request.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, curl::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl::SetCancel(curl, cancel);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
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

} // namespace kvl
