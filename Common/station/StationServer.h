#pragma once

// The station data link server (port 2212). A listener on a thread of its own hands every
// connection to a session on a thread of its own, with its own database connection, as the
// engine server does. Connections that have not finished the TLS handshake are held apart (a
// LoginGate); a wrong key, a handshake not done in time or a session over the limit is closed and
// logged with code 210, once a minute per peer address.

#include "Common/station/StationProtocol.h"

#include "Common/db/Session.h"

#include <QHostAddress>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace kvl::station {

class StationServerHost;

struct StationServerOptions {
    QHostAddress address = QHostAddress(QHostAddress::Any);
    quint16 port = kStationPort;
    // The race database; each session takes a connection of its own on its thread. Required.
    std::shared_ptr<Session> database;
    // The station key, asked at every handshake: a new key holds from the next one on.
    std::function<QByteArray()> key;
    int maxSessions = kMaxSessions;
    // Connections in the handshake, in all and from one address.
    int maxHandshakes = 32;
    int maxHandshakesPerAddress = 16;
    int handshakeTimeoutMs = kHandshakeTimeoutMs;
    int requestTimeoutMs = kRequestTimeoutMs;
};

// The log code of refused and failed connections.
constexpr int kRefusedCode = 210;

class StationServer : public QObject {
    Q_OBJECT
public:
    explicit StationServer(StationServerOptions options, QObject* parent = nullptr);
    ~StationServer() override;

    // Throws kvl::Error when the port cannot be served.
    void start();
    // Ends every session and stops listening.
    void stop();
    bool isListening() const { return listening_; }
    quint16 serverPort() const { return port_; }
    int sessionCount() const;
    // From any thread: closes the session (no effect when it has gone).
    void closeSession(quint32 id);

signals:
    // Emitted on the session's thread (connect directly to keep the order of events).
    void sessionOpened(quint32 id, const QString& peer, int count);
    void sessionClosed(quint32 id, int count);
    // Rows of posto were written or deleted by one call.
    void dataApplied();
    // A line for the host's log, with its code.
    void logLine(int code, const QString& text);

private:
    std::unique_ptr<QThread> thread_;
    StationServerHost* host_;
    std::atomic<bool> listening_{false};
    std::atomic<quint16> port_{0};
};

} // namespace kvl::station
