#pragma once

// Server side of the timing link, for every program that serves it: the timing program (5133),
// the timing post (5133), the relay (5132 and its race-data port 5131) and the station server
// (5134).
//
// Threads. The server accepts on a thread of its own and serves every connection on its own thread,
// so a client that reads slowly or a command that keeps the main window busy holds up only its own
// connection. Locks are taken in one order: the connection list, then one connection's queue. No
// lock is held while a connection thread waits for the main thread.
//
// Sending. broadcast() and its kin may be called from any thread. They encode the message once,
// append it to the queue of each chosen connection and wake that connection's thread, which writes
// it; they never wait for the network. A connection whose unsent bytes would pass
// `maxPendingBytes` is closed instead of growing without bound (its client reconnects and logs in
// again).
//
// Receiving. Each connection reads messages (bounded in size and in the wait for their ETX). Before
// an accepted CLIENT_LOGIN a connection gets nothing and everything it sends but CLIENT_LOGIN is
// ignored; a refused login leaves it open and silent until its login time is over. After an
// accepted login, a message is taken only when `senders` lists it and, where the list names kinds,
// the client's kind is one of them. A taken message whose name has a command in `commands` is sent
// synchronously to the notify port as window message `messageCode`, wParam = the command, lParam =
// `const QStringList*` of the body lines (valid during the call only). Other taken messages go to
// the message handler, if any. With no notify port, commands are read and dropped.
//
// Raw text. With `rawText` every text up to an ETX goes whole, as it came, to the raw handler:
// framed or not, for a service whose requests carry their tags anywhere (the relay's race-data
// port). No login is read then; every connection counts as logged in at once.
//
// Peers. `acceptPeer`, when set, is asked on the listening thread with the address of each new
// connection; a connection it refuses is closed before anything is read or sent.
//
// Notices. After a connection opens and after it closes the server posts (or, with
// `noticesSynchronous`, sends) `messageCode` with wParam `connectedParam` / `disconnectedParam` and
// lParam the number of connections. `kindNotices` add notices for the login and the close of one
// client kind (the second-loop station of the timing program).

#include "Common/link/LinkProtocol.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace kvl {

class MessagePort;

struct LinkServerConfig {
    QString name = QStringLiteral("link"); // for log lines
    QHostAddress address = QHostAddress::Any;
    quint16 port = 0; // 0 picks a free port (tests)
    int maxConnections = 30;
    QStringList kinds;                   // index 0 "-": connected but not announced
    bool loginRequired = true;           // false: every connection counts as kind index 1 at once
    QHash<QString, QStringList> senders; // message -> kinds it is taken from (empty: any)

    qsizetype maxMessageBytes = LinkMaxMessageBytes;
    int readTimeoutMs = 6000; // wait for a message's ETX once it has begun
    qint64 maxPendingBytes = 16 * 1024 * 1024;
    // A client that has read nothing for this long while data waits for it is closed (a peer
    // that vanished without closing would otherwise keep its place for hours).
    int stallTimeoutMs = 60000;
    // Where a login is required: a connection must log in (be accepted, as a known kind) within
    // this time. Until then it has no place among the `maxConnections`: connections waiting to log
    // in have a cap of their own and one per peer address; over the address's cap a new one is
    // refused, over the whole cap it takes the place of the oldest one waiting from the address
    // that holds the most.
    int loginTimeoutMs = 5000;
    int maxWaitingLogins = 16;
    int maxWaitingLoginsPerAddress = 8;
    // Logged-in clients from one address: the login is a clock reading anyone can compute, so one
    // address must not take every place. The owners read it from the setting
    // `linkClientsPerAddress`; the default serves a one-PC installation, where the relay, the
    // management program, the board and the publisher all come from 127.0.0.1.
    int maxClientsPerAddress = 10;

    bool rawText = false; // see above; implies no login
    std::function<bool(const QHostAddress&)> acceptPeer;

    int messageCode = 0; // window message for commands and notices; 0: none
    quintptr connectedParam = 1;
    quintptr disconnectedParam = 2;
    bool noticesSynchronous = false;
    QHash<QString, quintptr> commands; // message -> wParam of its command

    struct KindNotice {
        QString kind;
        quintptr loginSent = 0;   // sent before the login reply is written (0: none)
        quintptr loginPosted = 0; // posted after the reply
        quintptr closePosted = 0; // posted before the disconnect notice
    };
    QList<KindNotice> kindNotices;

    // The servers of the suite: port, connection limit, client kinds and the messages each takes
    // from which kinds. The owner adds messageCode, commands and notices.
    static LinkServerConfig timing();    // timing program, 5133
    static LinkServerConfig post();      // timing post, 5133
    static LinkServerConfig relay();     // relay, 5132
    static LinkServerConfig relayData(); // relay race data, 5131 (no login)
    static LinkServerConfig station();   // station server, 5134
};

// A client connection as the message handler sees it.
struct LinkPeer {
    quint64 id = 0;
    int clientIndex = -1;
    QString kind;
    QString pcname;
};

class LinkServer {
public:
    // Called on the connection's thread for taken messages that have no command.
    using MessageHandler = std::function<void(const LinkPeer&, const LinkMessage&)>;
    // Called on the connection's thread with each text up to an ETX, in raw-text mode.
    using RawHandler = std::function<void(const LinkPeer&, const QString& text)>;
    // Takes the server's lines about peers (refused or closed connections), from any thread.
    using LogWriter = std::function<void(const QString& line)>;

    explicit LinkServer(LinkServerConfig config);
    ~LinkServer(); // stops

    LinkServer(const LinkServer&) = delete;
    LinkServer& operator=(const LinkServer&) = delete;

    // Starts listening; throws kvl::Error with the system's reason when the port cannot be bound.
    void start();
    // Closes the listener and every connection; connection threads get 2000 ms to end. Call it from
    // the owner's thread, not from inside a command handler.
    void stop();
    bool isActive() const;
    // SetServerActive of the programs: start or stop when the state differs.
    void setActive(bool active);
    quint16 serverPort() const;

    // The port that receives commands and notices; clear it before the port is destroyed.
    void setNotifyPort(MessagePort* port);
    // The owner's message log; clear it before the log is destroyed.
    void setLogWriter(LogWriter writer);
    // Set before start().
    void setMessageHandler(MessageHandler handler);
    void setRawHandler(RawHandler handler);
    // Raised by stop(): handlers that wait for another thread pass it to kvl::sendMessage.
    const std::atomic_bool* cancelFlag() const;

    // Connections open now.
    int clientCount() const;
    // Connections whose login was accepted, with their kinds.
    QList<LinkPeer> peers() const;

    // Queues a message for every connection logged in as an announced kind (index above 0). The
    // message is given as its lines, or as one text of its lines joined by CR LF or LF.
    void broadcast(const QStringList& lines);
    void broadcast(const QString& message);
    // For every logged-in connection of one of `kinds`.
    void broadcastToKinds(const QString& message, const QStringList& kinds);
    // For every logged-in connection, the unannounced kind "-" included.
    void broadcastToLoggedIn(const QString& message);
    // For the one logged-in connection `peerId` (LinkPeer::id); nothing when it has gone.
    void sendTo(quint64 peerId, const QStringList& lines);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace kvl
