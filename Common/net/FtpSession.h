#pragma once

// An FTP client over one kept libcurl handle: one control connection, opened at the first
// operation and used again until it breaks or `quit` ends it. Passive mode, binary transfers,
// IPv4, every operation bounded by `timeoutMs`. The login goes inside TLS when the server offers
// it (AUTH TLS, certificate verified against the system's authorities or `caFile`), else in clear;
// each result says which, so the caller can tell the operator. The password never goes into an
// error text. Runs on the calling thread (a worker's); one operation at a time.

#include <QByteArray>
#include <QString>

#include <atomic>

namespace kvl {

struct FtpTarget {
    QString host; // "name" or "name:port" (port 21 when none)
    QString user;
    QString password;
    QString caFile;
    int timeoutMs = 15000;
};

struct FtpResult {
    bool ok = false;
    // The server's reply code when it refused (e.g. 530, 550), else libcurl's error code; 0 when
    // ok.
    int code = 0;
    QString error;
    // This operation opened a new control connection, and whether its login went in clear.
    bool connected = false;
    bool loginInClear = false;
};

class FtpSession {
public:
    FtpSession();
    ~FtpSession(); // QUIT on an open connection
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and logs in (nothing is transferred); on an open connection only checks it.
    FtpResult connect(const FtpTarget& target, const std::atomic_bool* cancel = nullptr);
    // Stores `data` as `remoteName` in the login folder (a name may hold sub-folders: "a/b.xml").
    FtpResult store(const FtpTarget& target, const QString& remoteName, const QByteArray& data,
                    const std::atomic_bool* cancel = nullptr);
    // Says QUIT and closes the connection; the next operation opens a new one.
    void quit();
    // The last operation succeeded, so the connection is believed open.
    bool isOpen() const { return open_; }

private:
    FtpResult perform(const FtpTarget& target, const QString& remoteName, const QByteArray* data,
                      const std::atomic_bool* cancel);

    void* curl_ = nullptr;
    bool open_ = false;
};

} // namespace kvl
