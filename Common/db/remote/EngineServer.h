#pragma once

// The database engine server: serves the database of this PC to the remote sessions of the other
// PCs (default port 12010). Every remote session runs on a thread of its own with its own database
// connection, so its temporary tables, last identity, transactions and scripts are its own, exactly
// as for a program that opens the database file itself.

#include "Common/db/Session.h"
#include "Common/db/remote/EngineLogin.h"

#include <QHostAddress>
#include <QObject>
#include <QSqlDatabase>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace kvl {

class EngineServerHost;

// The address the engine server listens on: the common setting `dbListenAddress` (an IPv4 or
// IPv6 address of this PC), every address when it is empty; a null address when it is not an IP
// address (the server then refuses to start and says why).
QHostAddress EngineServerAddressFromSettings();

struct EngineServerOptions {
    QHostAddress address = EngineServerAddressFromSettings();
    quint16 port = 12010;
    // The database served, with its stores. Each remote session takes a connection of its own
    // from it on its thread. Required.
    std::shared_ptr<Session> session;
    EngineLogin login = EngineLogin::fromSettings();
    // Logged-in sessions.
    int maxSessions = 64;
    // Connections that have not logged in yet, apart from the sessions: in all, and from one
    // address. Over the address's cap a new connection is refused; over the whole cap it takes
    // the place of the oldest one waiting from the address that holds the most.
    int maxWaitingLogins = 32;
    int maxWaitingLoginsPerAddress = 16;
    // A client must log in within this time after connecting (the suite's clients do so at once).
    int loginTimeoutMs = 3000;
    // Memory that the requests being received and handled may hold, across all sessions. A
    // request that would pass it waits for others to end; one that waits longer than the frame
    // time-out is refused.
    // Large enough for one request of the largest size.
    qint64 maxRequestMemory = 384LL * 1024 * 1024;
    // What the database engine may take for the remote sessions (the programs' own connections
    // are not counted): memory, and temporary data on disk, for each session and for all of them.
    // A request that would pass a bound fails with an error; the others go on.
    qint64 maxSessionMemory = 64LL * 1024 * 1024;
    qint64 maxSessionsMemory = 256LL * 1024 * 1024;
    qint64 maxSessionTempBytes = 256LL * 1024 * 1024;
    qint64 maxSessionsTempBytes = 1024LL * 1024 * 1024;
    // The longest value (text or blob) a remote session may make or send: the suite stores no
    // larger ones (photos and exchange files travel as files). A statement's text counts as
    // UTF-16 against it.
    int maxValueBytes = 16 * 1024 * 1024;
    // A request that has begun must arrive whole within this time.
    int frameTimeoutMs = 30000;
    // Longest run of one SQL request on the server; a longer one is interrupted with an error, so
    // a runaway statement never holds a session (and its client has given up long before).
    // 0: no limit.
    int requestTimeoutMs = 5 * 60 * 1000;
};

class EngineServer : public QObject {
    Q_OBJECT
public:
    explicit EngineServer(EngineServerOptions options, QObject* parent = nullptr);
    ~EngineServer() override;

    // Starts listening. Throws DbError with "#505" in its text when the address cannot be served
    // (typically: another program already serves this port), the text the hosting programs test.
    void start();
    // Ends every session (each finishes the request it is running) and stops listening.
    void stop();

    bool isListening() const;
    quint16 serverPort() const;
    int sessionCount() const;
    // Bytes of request memory that sessions hold now.
    qint64 requestMemoryInUse() const;
    // Requests of logged-in sessions that are being answered now.
    int requestsUnderWay() const;

signals:
    // One line for the host's message log: a session opened, refused or closed. Refusals and
    // failed logins are told once a minute per address, with their count.
    void sessionEvent(const QString& text);

private:
    // The listener has a thread of its own, so a busy host program never delays a connection.
    std::unique_ptr<QThread> thread_;
    EngineServerHost* host_;
    std::atomic<bool> listening_{false};
    std::atomic<quint16> port_{0};
};

} // namespace kvl
