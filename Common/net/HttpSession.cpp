/*
 * Sends form POSTs over a single libcurl handle, whose connection cache survives from call to
 * call. Each post builds its body and header list, then PerformHttp applies the shared bounds
 * before the lambda adds the POST settings. libcurl only points at the body and the list, so both
 * must live until the transfer ends.
 */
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
    auto* curl = static_cast<CURL*>(curl_);
    // The kept handle holds the connection; every option is set anew for each request.
    if (curl)
        curl_easy_reset(curl);
    // Only the value is encoded: field "a" with "x y&z" gives "a=x%20y%26z".
    const QByteArray body = request.field + '=' + request.value.toPercentEncoding();
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, QByteArray(name + ": " + value).constData());
    const HttpReply reply = curl::PerformHttp(
        curl, request.url,
        {request.timeoutMs, request.connectTimeoutMs, request.caFile, request.maxReplyBytes},
        cancel, [&](CURL* c) {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
            curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(request.maxRedirects));
            // By default libcurl would turn the POST into a GET after a 301, 302 or 303.
            curl_easy_setopt(c, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
        });
    // Unhooks the list before it is freed, as the handle is kept.
    if (curl)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return reply;
}

} // namespace kvl
