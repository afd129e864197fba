#pragma once

// One remote session of the engine server. It lives on a thread of its own, owns its socket and its
// database connection, and answers one request at a time.

#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/LoginThrottle.h"
#include "Common/db/remote/RemoteProtocol.h"
#include "Common/db/remote/RequestMemory.h"
#include "Common/db/remote/SessionBudget.h"
#include "Common/util/LoginGate.h"
#include "Common/util/ThrottledLog.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QTcpSocket;
struct sqlite3;

namespace kvl {

class LocalStore;

// What the sessions of one engine server share: the memory for requests, the places of
// connections waiting to log in and of logged-in sessions, the slow-down of failed logins, and the
// log lines about peers, told once a minute per address.
struct SessionCommons {
    SessionCommons(const EngineServerOptions& options, ThrottledLog::Writer log)
        : memory(options.maxRequestMemory),
          engine(std::make_shared<SessionBudget>(options.maxSessionsMemory,
                                                 options.maxSessionsTempBytes)),
          gate(options.maxWaitingLogins, options.maxWaitingLoginsPerAddress), log(std::move(log)) {}

    RequestMemory memory;
    // What the engine may take for all sessions together; each session has a share of its own.
    std::shared_ptr<SessionBudget> engine;
    LoginGate gate;
    LoginThrottle throttle;
    ThrottledLog log;
    std::atomic<int> loggedIn{0};
    std::atomic<int> answering{0}; // requests of logged-in sessions being answered now
};

class ServerSession : public QObject {
    Q_OBJECT
public:
    // `commons`: what the server's sessions share (none: a session on its own, without limits
    // across sessions).
    ServerSession(qintptr socketDescriptor, std::shared_ptr<const EngineServerOptions> options,
                  int number, std::shared_ptr<SessionCommons> commons = nullptr);
    ~ServerSession() override;

    // Handles one complete request payload and returns the reply frame (empty for requests that
    // have none). Public so that tests and the fuzz target can drive a session without a socket.
    QByteArray handle(const QByteArray& payload);
    bool closing() const { return closing_; }
    int number() const { return number_; }
    // From any thread: the statement running now, and any later one, ends with an error at once,
    // so that a shutdown never waits for a runaway statement.
    void interrupt();
    // From any thread, now and then: ends the statement running now once its time is over, also
    // one that the engine's own check never reaches (a long call of one function).
    void watchDeadline();
    // The engine's memory and temporary disk of this session.
    const SessionBudget& budget() const { return *budget_; }

public slots:
    void start();
    // Closes the socket and the database connection; emits finished().
    void shutdown();
    // Closes a connection that has not logged in, to make room for a newer one.
    void evict();

signals:
    void finished();
    void logLine(const QString& text);

private:
    void onReadyRead();
    // Before a request's body is read: takes its share of the request memory; false when it must
    // wait (the body stays in the socket, and reading resumes when memory comes free).
    bool admit(quint32 length);
    void releaseMemory();
    void onTimeout();
    void send(const QByteArray& frame);
    void drain();
    // Refuses a request with an error and, when the stream cannot be trusted any more, closes.
    QByteArray refuse(const QString& text, bool close);

    // The reply to one request, of any size.
    QByteArray answer(const QByteArray& payload);
    QByteArray hello();
    QByteArray login(remote::WireReader& in);
    // Judges the login read by login(), once its turn has come.
    QByteArray judgeLogin();
    void onLoginTurn();
    QByteArray dispatch(remote::WireReader& in);
    QByteArray prepare(remote::WireReader& in);
    // An error frame for a statement text too long for the engine; empty when it fits.
    QByteArray checkLength(const QString& sql) const;
    QByteArray execute(remote::WireReader& in, bool prepared);
    QByteArray fetch(remote::WireReader& in);
    // True when the statement has no more rows.
    bool appendRows(remote::WireWriter& out, QSqlQuery& q, quint32 maxRows);
    QByteArray transaction(remote::Op op);
    QByteArray describe(remote::WireReader& in);
    QByteArray storeWork(remote::WireReader& in);
    QByteArray engineWork(remote::WireReader& in);
    // A local store of the served database's catalogue; throws DbError otherwise.
    std::unique_ptr<LocalStore> localStore(const QString& name);
    // A store name and a plain file name, read from a request and checked: a link is refused too.
    struct StoreFileRef {
        std::unique_ptr<LocalStore> store;
        QString file;
    };
    StoreFileRef storeFile(remote::WireReader& in);
    void progress(quint8 kind, const QString& text);

    // The session's connection. A connection replaced since the last call (after a restore) drops
    // the statements prepared on the old one; they are prepared again when next executed.
    QSqlDatabase database();
    QSqlQuery* statement(quint32 id, QSqlError* error);
    void closeDatabase();
    // An engine error, with the reason when the remote-session check refused the statement.
    QSqlError statementError(const QSqlError& error) const;
    // Called by the engine while a statement runs: non-zero ends it.
    static int onEngineProgress(void* session);
    // Called by the engine while it waits for a lock: zero gives up.
    static int onEngineBusy(void* session, int tries);
    // Sets up the engine connection of a new database: limits, functions, checks.
    void configure(sqlite3* handle);
    // The time limit of the request being handled, as the watch sees it.
    void setRunning(sqlite3* handle);
    QString peer() const;

    QTcpSocket* socket_ = nullptr;
    qintptr descriptor_;
    std::shared_ptr<const EngineServerOptions> options_;
    int number_;
    QString connectionName_;
    bool dbOpen_ = false;
    bool loggedIn_ = false;
    bool closing_ = false;
    bool draining_ = false;
    bool finished_ = false;
    std::atomic<bool> interrupted_{false};
    // The time limit of the request being handled.
    QDeadlineTimer deadline_{QDeadlineTimer::Forever};
    // What the watch and interrupt() see of it, from other threads.
    std::mutex runningMutex_;
    sqlite3* running_ = nullptr;
    QDeadlineTimer runningDeadline_{QDeadlineTimer::Forever};
    int busyTimeoutMs_ = 0;
    std::shared_ptr<SessionBudget> budget_;
    QString user_;
    struct Login {
        QString user;
        QString database;
        QByteArray serverNonce;
        QByteArray clientNonce;
        QByteArray proof;
        quint32 judgeAt = 0; // TickCount()
    };
    std::optional<Login> heldLogin_; // waits for its turn after failed logins from its address
    bool holdsPlace_ = false;        // counted among the logged-in sessions
    QString refusal_;                // why the remote-session check refused the last statement
    QByteArray nonce_;
    std::shared_ptr<SessionCommons> commons_;
    QString address_; // of the peer
    qint64 memoryTaken_ = 0;
    bool waitingForMemory_ = false;
    remote::FrameReader reader_;
    QTimer timer_;
    QTimer loginTurn_;
    struct Statement {
        std::unique_ptr<QSqlQuery> query; // null once its connection was replaced
        QString sql;                      // of a prepared statement
    };
    std::map<quint32, Statement> statements_;
    const QSqlDriver* driver_ = nullptr;
    QPointer<QSqlDriver> driverGuard_;
    std::unique_ptr<QFile> download_;
    std::unique_ptr<QTemporaryDir> uploadDir_;
    std::unique_ptr<QFile> upload_;
    QString uploadStore_;
    QString uploadName_;
};

} // namespace kvl
