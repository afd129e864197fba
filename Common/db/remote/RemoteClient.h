#pragma once

// The client end of a remote session: one TCP connection to an engine server, logged in, over which
// requests go one at a time and wait for their replies (blocking, on the thread that uses the
// session, like a local database call). A reply that does not come in time, or a connection that
// breaks, ends the connection and is reported as an error; nothing ever waits without a bound.

#include "Common/db/remote/EngineLogin.h"
#include "Common/db/remote/RemoteProtocol.h"

#include <QDateTime>
#include <QSqlError>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace kvl {

struct RemoteOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = kEngineServerPort;
    EngineLogin login = EngineLogin::fromSettings();
    QString database = QStringLiteral("Korvalin");
    int connectTimeoutMs = 5000;
    // Longest wait for an ordinary reply; longer than the engine's busy time-out.
    int replyTimeoutMs = 60000;
};

// A file of a store as the server lists it.
struct StoreFileInfo {
    QString name;
    qint64 size = 0;
    QDateTime modified;
};

class RemoteClient {
public:
    struct Reply {
        bool ok = false;
        QSqlError error;                        // when not ok
        int kind = -1;                          // when not ok: DbError::Kind of engine work
        std::optional<remote::WireReader> body; // when ok: the reply after its operation code
    };

    RemoteClient();
    ~RemoteClient();
    RemoteClient(const RemoteClient&) = delete;
    RemoteClient& operator=(const RemoteClient&) = delete;

    // Connects and logs in; throws kvl::Error with the reason when it cannot.
    void open(const RemoteOptions& options);
    void close();
    bool isOpen() const;
    const RemoteOptions& options() const { return options_; }
    // Changes at every successful open: statements prepared under an older value must be
    // prepared again.
    quint64 generation() const { return generation_; }

    // Called with the progress messages that long engine work sends before its reply.
    using Progress = std::function<void(quint8 kind, const QString& text)>;

    // Sends a request and waits for its reply. A broken connection or a missing reply closes the
    // connection and comes back as a ConnectionError. Each progress message restarts the wait.
    Reply call(const remote::WireWriter& request, int timeoutMs = 0, const Progress& progress = {});
    // As call(), for engine work: a failure is thrown as DbError of the server's kind.
    remote::WireReader request(const remote::WireWriter& request, int timeoutMs = 0,
                               const Progress& progress = {});
    // Queues a message that has no reply; it leaves with the next request.
    void post(const remote::WireWriter& message);

private:
    QByteArray readFrame(int timeoutMs);
    [[noreturn]] void fail(const QString& text);

    std::unique_ptr<QTcpSocket> socket_;
    remote::FrameReader reader_;
    RemoteOptions options_;
    QByteArray pending_;
    quint64 generation_ = 0;
    static std::atomic<quint64> generations_;
};

} // namespace kvl
