/*
 * Drives FTP logins and uploads through one libcurl handle, whose connection cache carries the
 * control connection from one operation to the next. Both public operations end in perform, where
 * null data means a login without transfer and anything else an upload. While libcurl runs, read
 * feeds the upload and debug watches the dialogue, each through a structure on perform's stack.
 * The result combines those observations with libcurl's own counters, and open_ follows the
 * outcome.
 */
#include "FtpSession.h"

#include "Common/net/CurlEasy.h"

#include <QUrl>

#include <algorithm>
#include <cstring>

namespace kvl {

namespace {

// A cursor over the caller's bytes, which it borrows: they must stay unchanged until the transfer
// ends.
struct Source {
    const QByteArray* data = nullptr;
    qsizetype offset = 0;
};

size_t read(char* buffer, size_t size, size_t count, void* user) {
    auto* src = static_cast<Source*>(user);
    // At the end n is 0, which tells libcurl the upload is complete: 10 bytes through a 4-byte
    // buffer go out as 4, 4, 2, 0.
    const qsizetype n = std::min(qsizetype(size * count), src->data->size() - src->offset);
    std::memcpy(buffer, src->data->constData() + src->offset, size_t(n));
    src->offset += n;
    return size_t(n);
}

// What the control connection said: whether AUTH TLS was accepted and whether USER went out.
struct Dialogue {
    bool secured = false;
    bool userSent = false;
};

int debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* d = static_cast<Dialogue*>(user);
    // Wraps libcurl's buffer without a copy; it is not null-terminated and is good only during
    // this call.
    const QByteArray line = QByteArray::fromRawData(data, qsizetype(size));
    if (type == CURLINFO_HEADER_IN && line.startsWith("234"))
        d->secured = true;
    else if (type == CURLINFO_HEADER_OUT && line.startsWith("USER "))
        d->userSent = true;
    return 0;
}

} // namespace

FtpSession::FtpSession() {
    curl::GlobalInit();
    curl_ = curl_easy_init();
}

FtpSession::~FtpSession() {
    // As quit(), without the fresh handle that would outlive the session.
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
}

void FtpSession::quit() {
    // Cleaning up the handle says QUIT on its cached connection, bounded by the response time-out.
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
    // A fresh handle lets the session be used again after quit; should it be null, perform reports
    // that.
    curl_ = curl_easy_init();
    open_ = false;
}

FtpResult FtpSession::connect(const FtpTarget& target, const std::atomic_bool* cancel) {
    return perform(target, QString(), nullptr, cancel);
}

FtpResult FtpSession::store(const FtpTarget& target, const QString& remoteName,
                            const QByteArray& data, const std::atomic_bool* cancel) {
    return perform(target, remoteName, &data, cancel);
}

FtpResult FtpSession::perform(const FtpTarget& target, const QString& remoteName,
                              const QByteArray* data, const std::atomic_bool* cancel) {
    FtpResult result;
    auto* curl = static_cast<CURL*>(curl_);
    // Both cases carry the same code and differ only in their text; open_ keeps its earlier value.
    if (!curl || target.host.trimmed().isEmpty()) {
        result.code = CURLE_URL_MALFORMAT;
        result.error = curl ? QStringLiteral("No FTP host is set")
                            : QStringLiteral("The FTP client could not start");
        return result;
    }
    // The login folder is the remote folder: the path is the name alone, each part encoded.
    QByteArray path = "/";
    if (data) {
        // Splitting before encoding keeps the slashes as folder separators: "/a/b c.xml" becomes
        // "/a/b%20c.xml", its leading slash dropped as an empty part.
        QStringList parts = remoteName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QByteArrayList encoded;
        for (const QString& p : parts)
            encoded << QUrl::toPercentEncoding(p);
        path += encoded.join('/');
    }
    const QByteArray url = "ftp://" + target.host.trimmed().toUtf8() + path;
    const QByteArray user = target.user.toUtf8();
    const QByteArray password = target.password.toUtf8();
    const QByteArray caFile = target.caFile.toLocal8Bit();
    char errorText[CURL_ERROR_SIZE] = {};
    Dialogue dialogue;
    Source source{data, 0};
    curl::Sink sink;

    // Clears the options but keeps the live connection, so an upload's settings cannot leak into a
    // later connect.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl::SetBounds(curl, target.timeoutMs, target.timeoutMs, caFile);
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    // This option counts whole seconds, so the value is rounded up: 1500 ms gives 2, and 300 ms
    // gives 1 rather than 0.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((target.timeoutMs + 999) / 1000));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &dialogue);
    // Without VERBOSE libcurl would not call debug, and the dialogue would stay empty.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, curl::Write);
    // The bound stays 0, as neither operation downloads a body.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl::SetCancel(curl, cancel);
    if (data) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, read);
        curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(data->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }

    const CURLcode rc = curl_easy_perform(curl);
    long connects = 0;
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    // The handle outlives this frame and debug stays installed, so neither local address may
    // remain in it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, nullptr);
    result.connected = connects > 0;
    // Over a reused connection no USER goes out, so this is false even when the earlier login went
    // in clear.
    result.loginInClear = dialogue.userSent && !dialogue.secured;
    result.ok = rc == CURLE_OK;
    open_ = result.ok;
    if (!result.ok) {
        // A refused login gives the server's 530; a failed connect has no reply, so libcurl's own
        // code is used.
        result.code = reply >= 400 ? int(reply) : int(rc);
        QString text = QString::fromUtf8(curl::ErrorText(errorText, rc));
        // Replacing an empty string would insert the stars around every character.
        if (!password.isEmpty())
            text.replace(target.password, QStringLiteral("***"));
        result.error = text;
    }
    return result;
}

} // namespace kvl
