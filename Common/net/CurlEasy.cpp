#include "CurlEasy.h"

#include <mutex>

namespace kvl::curl {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    const auto n = qsizetype(bytes);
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
    return cancel && cancel->load() ? 1 : 0;
}

void SetCancel(CURL* curl, const std::atomic_bool* cancel) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(cancel));
}

QByteArray ErrorText(const char* buffer, CURLcode rc) {
    return QByteArray(buffer && buffer[0] ? buffer : curl_easy_strerror(rc));
}

} // namespace kvl::curl
