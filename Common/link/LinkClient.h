#pragma once

// Client side of the timing link: one connection to a server, served by a thread of its own.
//
// Once started the link connects, writes CLIENT_LOGIN as its kind writes it, and from then on sends
// what the owner queues and hands every message it reads to the handlers. A lost or refused
// connection is tried again after a pause that doubles up to `retryMaxMs` (reset once a login is
// answered), never in a busy loop. At most `maxQueue` messages wait to be sent; further ones are
// dropped until the link has sent the queue. Messages queued while the link is down wait for the
// next connection and leave right after its login.
//
// The handlers run on the link's thread. To reach a window they use kvl::sendMessage with
// cancelFlag(), which stop() raises, so stopping the link never deadlocks against a main thread
// that the link is waiting for.

#include "Common/link/LinkProtocol.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kvl {

struct LinkClientOptions {
    QString kind; // "MANAGER", "LOOP2", ...
    QString pcName = QStringLiteral("-");
    std::optional<LoginFormat> loginFormat = std::nullopt; // the kind's own when not set
    int maxQueue = 400;
    int retryMinMs = 100;
    int retryMaxMs = 5000;
    int connectTimeoutMs = 5000;
    int readTimeoutMs = 6000; // wait for a message's ETX once it has begun
    qsizetype maxMessageBytes = LinkMaxMessageBytes;
};

class LinkClient {
public:
    struct Handlers {
        std::function<void()> connected;                   // login written
        std::function<void()> disconnected;                // an established connection ended
        std::function<void(const LoginReply&)> loginReply; // the server answered the login
        std::function<void(const LinkMessage&)> message;   // any other message
    };

    explicit LinkClient(LinkClientOptions options);
    ~LinkClient(); // stops

    LinkClient(const LinkClient&) = delete;
    LinkClient& operator=(const LinkClient&) = delete;

    // Set while the link is stopped.
    void setHandlers(Handlers handlers);

    // Starts the link toward host:port, or moves a running link there. Queued messages are kept.
    void start(const QString& host, quint16 port);
    // Ends the connection and the thread. Call it from the owner's thread, not from a handler.
    void stop();

    bool isActive() const;
    bool isConnected() const;
    // The server accepted the login (RO 0) on the present connection.
    bool isLoggedIn() const;

    // Queues one message (its lines, or one text of its lines) for sending; false when the link is
    // not active or the queue is full, and the message is dropped.
    bool queueMessage(const QStringList& lines);
    bool queueMessage(const QString& message);
    int queuedCount() const;

    // Raised by stop(): pass it to kvl::sendMessage from the handlers.
    const std::atomic_bool* cancelFlag() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kvl
