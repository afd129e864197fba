/*
 * Serves one client connection of the engine server: it greets with a nonce, checks the login,
 * then answers requests one after another. onReadyRead takes whole frames out of the socket,
 * handle() sets the memory budget, answer() sets the deadline and turns exceptions into error
 * replies, and dispatch() picks the method for the operation. Prepared statements and an
 * unfinished upload or download live on between requests. A refusal that closes goes through
 * drain() to shutdown(), which gives back what the session holds. interrupt() and watchDeadline()
 * reach a running statement through a handle guarded by runningMutex_.
 */
#include "Common/db/remote/ServerSession.h"

#include "Common/db/DbError.h"
#include "Common/db/SqlFunctions.h"
#include "Common/db/Store.h"
#include "Common/db/UpdateFiles.h"
#include "Common/db/remote/RemoteAuthorizer.h"
#include "Common/db/remote/RemoteFunctions.h"
#include "Common/util/SocketOptions.h"
#include "Common/util/TickCount.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTcpSocket>

#include <sqlite3.h>

#include <atomic>

namespace kvl {

using remote::Op;
using remote::WireReader;
using remote::WireWriter;

namespace {

// What an unauthenticated peer may send: enough for a login, never a large buffer.
constexpr quint32 kMaxLoginFrame = 4096;
constexpr int kDrainMs = 500;
// What the socket may hold of a request before the session reads it out.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// Requests from this size on take their share of the server's request memory.
constexpr quint32 kAccountedRequestBytes = 64 * 1024;
// What handling a request may cost, as a multiple of its size: the request, its text as UTF-16,
// the engine's own copies while it prepares and runs it, the names of the result's columns.
constexpr qint64 kRequestCostFactor = 12;
// Text that the statements prepared in one session may hold together.
constexpr qsizetype kMaxPreparedChars = 16 * 1024 * 1024;
// Longest LIKE or GLOB pattern: their cost grows with the pattern's length times the value's.
constexpr int kMaxLikePattern = 50;
// The engine's page cache of one session, in KiB.
constexpr int kSessionCacheKiB = 1024;
// Pages of the session's temporary database (its temporary tables).
constexpr int kPageBytes = 4096;

// `closing`: the server ends the connection after this reply.
QByteArray ErrorFrame(const QSqlError& e, bool closing = false, quint8 kind = remote::kNoKind) {
    return WireWriter(Op::Error).error(e).boolean(closing).u8(kind).frame();
}

std::atomic<int> sessionNames{0};

QByteArray OkFrame() {
    return WireWriter(Op::Ok).frame();
}

} // namespace

// reader_ starts with the small login limit, which judgeLogin raises. Initialisers run in the
// order in which the members are declared, so budget_ has to be declared before commons_: the
// other way round commons would be moved from already, and the budget would get no shared engine
// part.
ServerSession::ServerSession(qintptr socketDescriptor,
                             std::shared_ptr<const EngineServerOptions> options, int number,
                             std::shared_ptr<SessionCommons> commons)
    : descriptor_(socketDescriptor), options_(std::move(options)), number_(number),
      connectionName_(QStringLiteral("kvlremote-session-%1").arg(++sessionNames)),
      budget_(std::make_shared<SessionBudget>(this->options_->maxSessionMemory,
                                              this->options_->maxSessionTempBytes,
                                              commons ? commons->engine : nullptr)),
      commons_(std::move(commons)), reader_(kMaxLoginFrame), timer_(this), loginTurn_(this) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ServerSession::onTimeout);
    loginTurn_.setSingleShot(true);
    connect(&loginTurn_, &QTimer::timeout, this, &ServerSession::onLoginTurn);
}

ServerSession::~ServerSession() {
    releaseMemory();
    closeDatabase();
}

// A descriptor that cannot be taken over ends the session through shutdown(), so finished() is
// still emitted. The login deadline starts with the hello.
void ServerSession::start() {
    address_ = PeerAddressOf(descriptor_);
    socket_ = new QTcpSocket(this);
    if (!socket_->setSocketDescriptor(descriptor_)) {
        shutdown();
        return;
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    SetShortKeepAlive(descriptor_);
    socket_->setReadBufferSize(kReadBufferBytes);
    connect(socket_, &QTcpSocket::readyRead, this, &ServerSession::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &ServerSession::shutdown);
    // Reading waits while a reply is unsent; it goes on once the peer has taken it.
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
        // readyRead reports newly arrived data, so a request already in the buffer when
        // onReadyRead stopped would otherwise lie there until the peer sent more.
        if (socket_ && socket_->bytesToWrite() == 0 && socket_->bytesAvailable() > 0)
            onReadyRead();
    });
    send(hello());
    timer_.start(options_->loginTimeoutMs);
}

// Runs once, whether a timeout, a disconnect or a failed start comes first; finished_ is set
// before the other steps because they can lead back here.
void ServerSession::shutdown() {
    if (finished_)
        return;
    finished_ = true;
    closing_ = true;
    timer_.stop();
    loginTurn_.stop();
    if (commons_) {
        commons_->gate.leave(quint64(number_));
        if (std::exchange(holdsPlace_, false))
            --commons_->loggedIn;
    }
    if (socket_) {
        // Signals are cut first, otherwise abort() would emit disconnected into this method again.
        // An unsent reply gets up to a second, and deleteLater is needed since this may run within
        // one of the socket's own signals.
        socket_->disconnect(this);
        if (socket_->bytesToWrite() > 0)
            socket_->waitForBytesWritten(1000);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
        if (loggedIn_)
            emit logLine(QStringLiteral("Session %1 closed (%2)").arg(number_).arg(user_));
    }
    releaseMemory();
    closeDatabase();
    emit finished();
}

void ServerSession::evict() {
    if (loggedIn_ || finished_ || closing_)
        return;
    send(refuse(QStringLiteral("Connection closed: too many connections wait to log in"), true));
    drain();
}

void ServerSession::releaseMemory() {
    if (!commons_)
        return;
    // Leaves the queue first, so that the memory given back below does not wake this session.
    commons_->memory.forget(this);
    waitingForMemory_ = false;
    if (memoryTaken_ > 0)
        commons_->memory.give(std::exchange(memoryTaken_, 0));
}

// Asked by the reader with a request's declared length. Small requests pass, and so does a session
// that holds a share already. A request of 1 MiB counts as 12 MiB; the cost is capped at the whole
// limit, so a larger one can still be admitted when nothing else holds memory. A refusal puts the
// session in the queue, and the wake-up calls onReadyRead, which asks again.
bool ServerSession::admit(quint32 length) {
    if (!commons_ || length < kAccountedRequestBytes || memoryTaken_ > 0)
        return true;
    const qint64 cost = std::min(qint64(length) * kRequestCostFactor, commons_->memory.limit());
    if (commons_->memory.take(cost, this, [this] { onReadyRead(); })) {
        memoryTaken_ = cost;
        waitingForMemory_ = false;
        return true;
    }
    waitingForMemory_ = true;
    return false;
}

// After a refusal the peer may still be sending (a huge request): its bytes are read and dropped
// for a moment so that it receives our error before the connection goes, instead of a reset.
void ServerSession::drain() {
    if (draining_ || finished_)
        return;
    draining_ = true;
    reader_.clear();
    releaseMemory();
    if (socket_)
        socket_->flush();
    timer_.start(kDrainMs);
}

QString ServerSession::peer() const {
    return socket_ ? socket_->peerAddress().toString() : QString();
}

// An empty frame means no reply: Finish, Free and a login still held return one.
void ServerSession::send(const QByteArray& frame) {
    if (socket_ && !frame.isEmpty())
        remote::WriteFrame(*socket_, frame);
}

// One timer serves four waits, told apart by the flags: the drain, the wait for request memory, a
// request that stops halfway and a login that does not come. The last three end with an error
// marked as closing and then a drain.
void ServerSession::onTimeout() {
    if (draining_) {
        shutdown();
        return;
    }
    if (waitingForMemory_) {
        emit logLine(QStringLiteral("Session %1: a request of %2 bytes waited too long for memory")
                         .arg(number_)
                         .arg(reader_.declaredLength()));
        send(ErrorFrame(QSqlError(QStringLiteral("Request refused: the database server is busy "
                                                 "with other large requests; try again later"),
                                  QString(), QSqlError::ConnectionError),
                        true));
    } else {
        if (loggedIn_)
            emit logLine(QStringLiteral("Session %1: request not completed in time").arg(number_));
        else if (commons_)
            commons_->log.note(QStringLiteral("Connection from %1 closed: no login in time"),
                               address_);
        else
            emit logLine(QStringLiteral("Connection from %1 closed: no login in time").arg(peer()));
        send(ErrorFrame(QSqlError(QStringLiteral("Time-out: the request did not arrive in time"),
                                  QString(), QSqlError::ConnectionError),
                        true));
    }
    drain();
}

// Handles whole requests in a row. It stops at a held login, an unsent reply, an incomplete frame
// or a request waiting for memory, and is called again by a signal, the memory's wake-up or
// onLoginTurn, so it must cope with finding nothing to read.
void ServerSession::onReadyRead() {
    if (!socket_ || finished_)
        return;
    if (draining_) {
        socket_->readAll();
        return;
    }
    QByteArray payload;
    while (!closing_ && !heldLogin_) {
        // A peer that does not take its replies sends no more requests until it does.
        if (socket_->bytesToWrite() > 0)
            break;
        const auto state =
            reader_.read(*socket_, payload, [this](quint32 length) { return admit(length); });
        if (state == remote::FrameReader::State::NeedMore ||
            state == remote::FrameReader::State::Held)
            break;
        if (state == remote::FrameReader::State::Refused) {
            emit logLine(QStringLiteral("Session %1 from %2: refused a request of %3 bytes")
                             .arg(number_)
                             .arg(peer())
                             .arg(reader_.declaredLength()));
            send(refuse(reader_.declaredLength() == 0
                            ? QStringLiteral("Request refused: a request of 0 bytes is empty, "
                                             "it has no operation")
                            : QStringLiteral("Request refused: %1 bytes exceed the limit of %2")
                                  .arg(reader_.declaredLength())
                                  .arg(loggedIn_ ? remote::kMaxFrameBytes : kMaxLoginFrame),
                        true));
            break;
        }
        const QByteArray reply = handle(std::exchange(payload, QByteArray()));
        // The share covers the request from its arrival to the end of its handling, so it is given
        // back before the reply is sent.
        if (memoryTaken_ > 0)
            commons_->memory.give(std::exchange(memoryTaken_, 0));
        send(reply);
    }
    if (closing_) {
        drain();
        return;
    }
    // The login deadline runs from the connection; a request's deadline from its first byte (a
    // wait for memory included).
    if (loggedIn_) {
        // A running timer is not started anew, so bytes that trickle in do not extend the
        // deadline. Without a request begun the timer is off, and a logged-in session may stay
        // idle.
        if (!reader_.partial())
            timer_.stop();
        else if (!timer_.isActive())
            timer_.start(options_->frameTimeoutMs);
    }
}

// Builds the error reply. With close it also sets closing_, which ends the loop in onReadyRead and
// leads to drain(); the caller still has to send the returned frame.
QByteArray ServerSession::refuse(const QString& text, bool close) {
    if (close)
        closing_ = true;
    return ErrorFrame(
        QSqlError(text, QString(), close ? QSqlError::ConnectionError : QSqlError::StatementError),
        close);
}

// The nonce is kept for login(), where the client's proof must have been made with it, so a proof
// made for another connection's nonce does not fit here.
QByteArray ServerSession::hello() {
    nonce_ = remote::NewNonce();
    return WireWriter(Op::Hello).u32(remote::kMagic).u16(remote::kVersion).bytes(nonce_).frame();
}

QByteArray ServerSession::handle(const QByteArray& payload) {
    // What the engine takes for the request counts against this session's share.
    const SessionBudget::Scope engineMemory(budget_.get());
    // Refusals noted during an earlier request would otherwise be taken in statementError as the
    // cause of an error in this one.
    budget_->resetRefusals();
    QByteArray reply = answer(payload);
    // The 4 bytes in front of the payload do not count toward the limit. An empty reply gives -4
    // and passes, as the comparison is signed.
    if (reply.size() - 4 > qsizetype(remote::kMaxFrameBytes))
        return ErrorFrame(QSqlError(QStringLiteral("The reply is too large for a remote session "
                                                   "(%1 bytes, at most %2)")
                                        .arg(reply.size() - 4)
                                        .arg(remote::kMaxFrameBytes),
                                    QString(), QSqlError::StatementError));
    return reply;
}

// The deadline and the refusal text belong to one request, so both are set afresh. Exceptions
// become error replies here: a ProtocolError closes the connection, since the two sides no longer
// agree on the bytes, while the others fail the request and leave the session open.
QByteArray ServerSession::answer(const QByteArray& payload) {
    deadline_ = options_->requestTimeoutMs > 0 ? QDeadlineTimer(options_->requestTimeoutMs)
                                               : QDeadlineTimer(QDeadlineTimer::Forever);
    refusal_.clear();
    try {
        WireReader in(payload);
        if (!loggedIn_) {
            if (in.op() != Op::Login)
                return refuse(QStringLiteral("Request refused: log in first"), true);
            return login(in);
        }
        if (commons_)
            ++commons_->answering;
        sqlite3* handle = nullptr;
        try {
            handle = SqliteHandle(database());
        } catch (const DbError&) {
            // Not a local engine connection: the engine's own check is all there is.
        }
        // From here on interrupt() and watchDeadline() can reach the engine. The guard takes the
        // handle back on a return and on an exception alike, so they do not interrupt between
        // requests.
        setRunning(handle);
        const auto answered = qScopeGuard([this] {
            setRunning(nullptr);
            if (commons_)
                --commons_->answering;
        });
        return dispatch(in);
    } catch (const remote::ProtocolError& e) {
        emit logLine(QStringLiteral("Session %1: %2").arg(number_).arg(e.message()));
        return refuse(e.message(), true);
    } catch (const DbError& e) {
        return ErrorFrame(QSqlError(e.message(), QString(), QSqlError::UnknownError), false,
                          quint8(e.kind()));
    } catch (const Error& e) {
        return ErrorFrame(QSqlError(e.message(), QString(), QSqlError::UnknownError));
    } catch (const std::exception& e) {
        return ErrorFrame(
            QSqlError(QString::fromLocal8Bit(e.what()), QString(), QSqlError::UnknownError));
    }
}

// Reads the whole message before judging it, then holds the login until the throttle's turn for
// this address. The verdict comes from judgeLogin, called here or later by onLoginTurn; in the
// second case the empty result means that no reply goes out from here.
QByteArray ServerSession::login(WireReader& in) {
    Login l;
    const quint16 version = in.u16();
    l.user = in.text();
    l.database = in.text();
    l.clientNonce = in.bytes();
    l.proof = in.bytes();
    in.expectEnd();
    if (version != remote::kVersion)
        return refuse(QStringLiteral("Unsupported protocol version %1").arg(version), true);
    if (l.clientNonce.size() != remote::kNonceBytes || nonce_.isEmpty())
        return refuse(QStringLiteral("Malformed login"), true);
    // A nonce serves one attempt only.
    l.serverNonce = std::exchange(nonce_, QByteArray());
    l.judgeAt = commons_ ? commons_->throttle.turn(address_) : TickCount();
    heldLogin_ = std::move(l);
    // The login has come: from here on the wait is the slow-down's, not the login deadline's.
    timer_.stop();
    // The difference is read as signed, so a turn already past counts as no wait: turn 1000 at
    // tick 1040 gives -40.
    if (qint32(heldLogin_->judgeAt - TickCount()) > 0) {
        onLoginTurn();
        return {};
    }
    return judgeLogin();
}

// Judges a held login once its turn has come, and goes on with what the peer sent meanwhile.
void ServerSession::onLoginTurn() {
    if (!heldLogin_ || finished_)
        return;
    const qint32 wait = qint32(heldLogin_->judgeAt - TickCount());
    // A wait of 250 ms is passed in steps of about 100, 100 and 50, with the tick count read again
    // after each.
    if (wait > 0) {
        // Looked at again now and then: the turn is on the engine's tick count.
        loginTurn_.start(std::min(wait, 100));
        return;
    }
    send(judgeLogin());
    if (closing_)
        drain();
    else
        onReadyRead();
}

// User and proof are both worked out before the test, and the refusal does not say which was
// wrong. The proof depends on the password, both nonces and the user name as the client spelled
// it. The database name and the free places are looked at afterwards, so those answers go to a
// peer that has given the right proof.
QByteArray ServerSession::judgeLogin() {
    const Login l = std::move(*heldLogin_);
    heldLogin_.reset();
    const QString& password = options_->login.password;
    const bool userOk = l.user.compare(options_->login.user, Qt::CaseInsensitive) == 0;
    const bool proofOk = remote::SameBytes(
        l.proof, remote::ClientProof(password, l.serverNonce, l.clientNonce, l.user));
    if (!userOk || !proofOk) {
        if (commons_) {
            commons_->throttle.failed(address_);
            commons_->log.note(QStringLiteral("Login refused from %1"), address_);
        } else {
            emit logLine(QStringLiteral("Login refused from %1: user %2").arg(peer(), l.user));
        }
        return refuse(QStringLiteral("Login failed: invalid user name or password"), true);
    }
    if (commons_)
        commons_->throttle.succeeded(address_);
    if (l.database.compare(options_->session->databaseName(), Qt::CaseInsensitive) != 0)
        return refuse(
            QStringLiteral("The database %1 does not exist on this server").arg(l.database), true);
    if (commons_) {
        // Logged-in sessions have places of their own, apart from connections that wait.
        if (++commons_->loggedIn > options_->maxSessions) {
            // The count goes up before the test, so one over the limit is taken back: with 10
            // places the eleventh login makes it 11 and then 10 again. holdsPlace_ is still false,
            // so shutdown() does not subtract a second time.
            --commons_->loggedIn;
            return refuse(QStringLiteral("Too many sessions on the database server"), true);
        }
        holdsPlace_ = true;
        commons_->gate.leave(quint64(number_));
    }
    try {
        // Set before the connection is opened, so that closeDatabase also tidies up after an
        // attempt that failed halfway.
        dbOpen_ = true;
        this->database();
    } catch (const Error& e) {
        return refuse(QStringLiteral("The database cannot be opened: %1").arg(e.message()), true);
    }
    loggedIn_ = true;
    user_ = l.user;
    reader_.setMaxFrame(remote::kMaxFrameBytes);
    emit logLine(
        QStringLiteral("Session %1 opened by %2 from %3").arg(number_).arg(l.user, peer()));
    return WireWriter(Op::Ok)
        .bytes(remote::ServerProof(password, l.serverNonce, l.clientNonce))
        .frame();
}

// To be used instead of asking the shared session directly, because it notices when the connection
// under this name was replaced. Then the queries are dropped while their texts stay in
// statements_, so that statement() can prepare them again, and the new handle gets its limits and
// handlers.
QSqlDatabase ServerSession::database() {
    QSqlDatabase db = options_->session->database(connectionName_);
    // The guard also tells a new driver that happens to take the address of the old one.
    if (db.driver() != driver_ || driverGuard_.isNull()) {
        for (auto& [id, st] : statements_)
            st.query.reset();
        driver_ = db.driver();
        driverGuard_ = db.driver();
        sqlite3* handle = nullptr;
        try {
            handle = SqliteHandle(db);
        } catch (const DbError&) {
            // Not a local engine connection: nothing to watch.
        }
        if (handle)
            configure(handle);
        // The old handle may be gone by now; another thread must not interrupt through it.
        const std::lock_guard lock(runningMutex_);
        running_ = nullptr;
    }
    return db;
}

// Sets up a new engine connection before a statement of the client reaches it. The authorizer
// comes last, as it would also judge the statements used here, the busy_timeout query among them.
// A negative cache_size is in KiB, so -1024 means 1 MiB; a temporary limit of 64 MiB gives
// 67108864 / 4096 = 16384 pages.
void ServerSession::configure(sqlite3* handle) {
    // Settings first: the remote-session check refuses them to the session itself.
    const QByteArray settings =
        QStringLiteral("PRAGMA temp_store = FILE; PRAGMA cache_size = -%1; "
                       "PRAGMA temp.cache_size = -%1; PRAGMA temp.max_page_count = %2;")
            .arg(kSessionCacheKiB)
            .arg(options_->maxSessionTempBytes / kPageBytes)
            .toLatin1();
    char* error = nullptr;
    if (sqlite3_exec(handle, settings.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString why = QString::fromUtf8(error);
        sqlite3_free(error);
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("The session's database cannot be set up: %1").arg(why));
    }
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, options_->maxValueBytes);
    sqlite3_limit(handle, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, kMaxLikePattern);
    remote::RegisterRemoteFunctions(handle);
    // The engine's own wait for a lock hears neither the time limit nor a stop: this one does.
    sqlite3_stmt* busy = nullptr;
    // The wait already set on the connection is read before sqlite3_busy_handler replaces it;
    // onEngineBusy keeps to the same length.
    if (sqlite3_prepare_v2(handle, "PRAGMA busy_timeout", -1, &busy, nullptr) == SQLITE_OK &&
        sqlite3_step(busy) == SQLITE_ROW)
        busyTimeoutMs_ = sqlite3_column_int(busy, 0);
    sqlite3_finalize(busy);
    sqlite3_busy_handler(handle, &ServerSession::onEngineBusy, this);
    // Asked about every 10000 steps of SQLite's virtual machine, so a long statement notices a
    // stop or the deadline without having to produce a row first.
    sqlite3_progress_handler(handle, 10000, &ServerSession::onEngineProgress, this);
    remote::InstallRemoteAuthorizer(handle, &refusal_);
}

// Publishes the handle together with a copy of the deadline, because answer() writes deadline_
// without the lock and other threads need a value they can read under it.
void ServerSession::setRunning(sqlite3* handle) {
    const std::lock_guard lock(runningMutex_);
    running_ = handle;
    runningDeadline_ = deadline_;
    if (handle && interrupted_)
        sqlite3_interrupt(handle);
}

// The flag is set before the lock is taken, so that a stop is not lost: if setRunning came first,
// the handle is seen here; if it comes later, it finds the flag and interrupts the handle itself.
// Work that starts after that is stopped by the progress and busy handlers, which look at the flag
// too.
void ServerSession::interrupt() {
    interrupted_ = true;
    const std::lock_guard lock(runningMutex_);
    if (running_)
        sqlite3_interrupt(running_);
}

void ServerSession::watchDeadline() {
    const std::lock_guard lock(runningMutex_);
    if (running_ && runningDeadline_.hasExpired())
        sqlite3_interrupt(running_);
}

// SQLite calls this when it meets a lock and passes how often it has asked before; 0 gives up with
// a busy error, another value tries again. With a busy timeout of 5000 ms and steps of 10 it gives
// up when tries reaches 500, or earlier at a stop or the deadline. The product is formed in 64
// bits so that it cannot overflow.
int ServerSession::onEngineBusy(void* session, int tries) {
    auto* self = static_cast<ServerSession*>(session);
    constexpr int kStepMs = 10;
    if (self->interrupted_ || self->deadline_.hasExpired() ||
        qint64(tries) * kStepMs >= self->busyTimeoutMs_)
        return 0;
    sqlite3_sleep(kStepMs);
    return 1;
}

// Adds the server's own limit to an engine error that it caused, as the bare text would not tell
// the client why. The order counts: the authorizer's refusal comes first, then memory, disk and
// value size. Code 13 is SQLITE_FULL, which is what reaching temp.max_page_count gives.
QSqlError ServerSession::statementError(const QSqlError& error) const {
    // A refusal fails the statement's preparation: any error after one is that refusal.
    if (!refusal_.isEmpty())
        return QSqlError(refusal_, QString(), QSqlError::StatementError, error.nativeErrorCode());
    const auto mib = [](qint64 bytes) { return bytes / (1024 * 1024); };
    QString bound;
    if (budget_->memoryRefused())
        bound = QStringLiteral("the request needs more memory than the database server gives "
                               "remote sessions (%1 MiB each, %2 MiB in all)")
                    .arg(mib(options_->maxSessionMemory))
                    .arg(mib(options_->maxSessionsMemory));
    else if (budget_->diskRefused() || error.nativeErrorCode() == QLatin1String("13"))
        bound = QStringLiteral("the request needs more temporary disk than the database server "
                               "gives remote sessions (%1 MiB each, %2 MiB in all)")
                    .arg(mib(options_->maxSessionTempBytes))
                    .arg(mib(options_->maxSessionsTempBytes));
    else if (error.nativeErrorCode() == QLatin1String("18")) // SQLITE_TOOBIG
        bound = QStringLiteral("a value of a remote session may have at most %1 bytes")
                    .arg(options_->maxValueBytes);
    if (bound.isEmpty())
        return error;
    return QSqlError(error.driverText(), QStringLiteral("%1: %2").arg(error.databaseText(), bound),
                     error.type(), error.nativeErrorCode());
}

int ServerSession::onEngineProgress(void* session) {
    auto* self = static_cast<ServerSession*>(session);
    return self->interrupted_ || self->deadline_.hasExpired() ? 1 : 0;
}

// Queries and files go before the connection: a QSqlQuery should not outlive the connection it was
// prepared on, and upload_ has to be closed before its directory is removed. dbOpen_ makes a
// second call harmless.
void ServerSession::closeDatabase() {
    statements_.clear();
    download_.reset();
    upload_.reset();
    uploadDir_.reset();
    if (!dbOpen_)
        return;
    dbOpen_ = false;
    options_->session->closeDatabase(connectionName_);
}

// Finds a prepared statement and prepares it again if database() dropped its query. An entry with
// neither query nor text is a direct statement whose connection was replaced; it cannot be
// repeated and counts as not prepared. The pointer belongs to statements_ and holds until the
// entry is freed, replaced or loses its query.
QSqlQuery* ServerSession::statement(quint32 id, QSqlError* error) {
    QSqlDatabase db = database();
    const auto it = statements_.find(id);
    if (it == statements_.end() || (!it->second.query && it->second.sql.isEmpty())) {
        *error = QSqlError(QStringLiteral("The statement is not prepared"), QString(),
                           QSqlError::StatementError);
        return nullptr;
    }
    Statement& st = it->second;
    if (!st.query) {
        auto q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (!q->prepare(st.sql)) {
            *error = statementError(q->lastError());
            return nullptr;
        }
        st.query = std::move(q);
    }
    return st.query.get();
}

// Finish and Free return an empty frame, so a client must not wait for a reply to them. A second
// login or an unknown operation is refused without ending the session.
QByteArray ServerSession::dispatch(WireReader& in) {
    switch (in.op()) {
    case Op::Ping:
        in.expectEnd();
        return OkFrame();
    case Op::Prepare:
        return prepare(in);
    case Op::ExecPrepared:
        return execute(in, true);
    case Op::ExecDirect:
        return execute(in, false);
    case Op::Fetch:
        return fetch(in);
    case Op::Finish: {
        const quint32 id = in.u32();
        in.expectEnd();
        if (auto it = statements_.find(id); it != statements_.end() && it->second.query)
            it->second.query->finish();
        return {};
    }
    case Op::Free: {
        const quint32 id = in.u32();
        in.expectEnd();
        statements_.erase(id);
        return {};
    }
    case Op::Begin:
    case Op::Commit:
    case Op::Rollback:
        in.expectEnd();
        return transaction(in.op());
    case Op::Tables:
    case Op::Record:
    case Op::PrimaryIndex:
        return describe(in);
    case Op::StoreNames:
    case Op::StoreList:
    case Op::StoreReadBegin:
    case Op::StoreReadChunk:
    case Op::StoreWriteBegin:
    case Op::StoreWriteChunk:
    case Op::StoreWriteEnd:
    case Op::StoreDelete:
    case Op::StoreDeleteAll:
    case Op::StoreContains:
        return storeWork(in);
    case Op::BackupCreate:
    case Op::BackupList:
    case Op::BackupRestore:
    case Op::BackupDelete:
    case Op::TableExport:
    case Op::TableImport:
    case Op::Repair:
    case Op::Publish:
    case Op::Unpublish:
    case Op::SaveUpdates:
    case Op::LoadUpdates:
        return engineWork(in);
    case Op::Login:
        return refuse(QStringLiteral("Request refused: already logged in"), false);
    default:
        return refuse(QStringLiteral("Request refused: unknown operation %1").arg(int(in.op())),
                      false);
    }
}

// The engine reads a statement's text as UTF-16 under the value limit, and one over it comes
// back as no statement at all, which would pass for a statement that did nothing.
QByteArray ServerSession::checkLength(const QString& sql) const {
    // A limit of 1000000 bytes allows 500000 characters; the size is widened before it is doubled.
    // An empty result means that the statement may go on. Code 18 is the engine's own for a value
    // that is too big.
    if (qint64(sql.size()) * 2 <= options_->maxValueBytes)
        return {};
    return ErrorFrame(QSqlError(QStringLiteral("string or blob too big: a statement of a remote "
                                               "session may have at most %1 characters")
                                    .arg(options_->maxValueBytes / 2),
                                QString(), QSqlError::StatementError, QStringLiteral("18")));
}

// An id in use is taken over by the new statement. Its old entry goes before the new text is
// weighed, so the two are not counted together; if the preparation then fails, the id stands for
// nothing.
QByteArray ServerSession::prepare(WireReader& in) {
    const quint32 id = in.u32();
    const QString sql = in.text();
    in.expectEnd();
    if (QByteArray refused = checkLength(sql); !refused.isEmpty())
        return refused;
    if (statements_.find(id) == statements_.end() &&
        statements_.size() >= size_t(remote::kMaxStatements))
        return ErrorFrame(QSqlError(QStringLiteral("Too many statements in this session"),
                                    QString(), QSqlError::StatementError));
    statements_.erase(id);
    // Prepared statements stay until the client frees them: together they may keep only so much.
    qsizetype kept = sql.size();
    for (const auto& [other, st] : statements_)
        kept += st.sql.size();
    if (kept > kMaxPreparedChars)
        return ErrorFrame(QSqlError(QStringLiteral("The statements prepared in this session hold "
                                                   "too much text (%1 characters, at most %2)")
                                        .arg(kept)
                                        .arg(kMaxPreparedChars),
                                    QString(), QSqlError::StatementError));
    auto q = std::make_unique<QSqlQuery>(database());
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        return ErrorFrame(statementError(q->lastError()));
    statements_[id] = Statement{std::move(q), sql};
    return OkFrame();
}

// Answers with whether it is a select, the affected rows and the last insert id, and for a select
// with the column record and the first batch of rows. Prepared and direct statements differ in how
// the request is read and in how long the statement is kept.
QByteArray ServerSession::execute(WireReader& in, bool prepared) {
    const quint32 id = in.u32();
    const auto precision = QSql::NumericalPrecisionPolicy(in.u8());
    const quint32 firstRows = std::min(in.u32(), remote::kFetchBatchRows);
    QSqlQuery* q = nullptr;
    bool ok = false;
    // A direct statement that failed or has given all it has is of no more use: its text and its
    // compiled form go now instead of when the client frees it.
    bool keep = prepared;
    // Runs after the return value has been built, so q is still valid while its error or its rows
    // are read.
    const auto drop = qScopeGuard([&] {
        if (!keep)
            statements_.erase(id);
    });
    if (prepared) {
        const QVariantList values = in.values();
        in.expectEnd();
        QSqlError error;
        q = statement(id, &error);
        if (!q)
            return ErrorFrame(error);
        q->setNumericalPrecisionPolicy(precision);
        for (int i = 0; i < values.size(); ++i)
            q->bindValue(i, values[i]);
        ok = q->exec();
    } else {
        const QString sql = in.text();
        in.expectEnd();
        if (QByteArray refused = checkLength(sql); !refused.isEmpty())
            return refused;
        if (statements_.find(id) == statements_.end() &&
            statements_.size() >= size_t(remote::kMaxStatements))
            return ErrorFrame(QSqlError(QStringLiteral("Too many statements in this session"),
                                        QString(), QSqlError::StatementError));
        auto fresh = std::make_unique<QSqlQuery>(database());
        fresh->setForwardOnly(true);
        fresh->setNumericalPrecisionPolicy(precision);
        q = fresh.get();
        // The empty text marks a direct statement: database() may drop its query, and statement()
        // will then not prepare it again.
        statements_[id] = Statement{std::move(fresh), QString()};
        ok = q->exec(sql);
    }
    if (!ok)
        return ErrorFrame(statementError(q->lastError()));
    WireWriter out(Op::Ok);
    out.boolean(q->isSelect());
    out.i32(q->numRowsAffected());
    out.value(q->lastInsertId());
    bool atEnd = true;
    if (q->isSelect()) {
        out.record(q->record());
        // The header counts toward the frame limit as the rows do.
        if (out.payloadSize() > int(remote::kMaxFrameBytes) - 4096) {
            q->finish();
            throw Error(QStringLiteral("The column names are too large for a remote session"));
        }
        atEnd = appendRows(out, *q, firstRows);
    }
    // A direct select with rows left stays for fetch(); one that has ended, or was no select, goes
    // now.
    keep = prepared || !atEnd;
    return out.frame();
}

// Goes on from the row where the last batch stopped. database() is called for its side effect: it
// drops the queries if the connection was replaced, and the look-up below then tells that case
// from an unknown id.
QByteArray ServerSession::fetch(WireReader& in) {
    const quint32 id = in.u32();
    const quint32 rows = std::min(in.u32(), remote::kFetchBatchRows);
    in.expectEnd();
    database();
    const auto it = statements_.find(id);
    WireWriter out(Op::Ok);
    if (it == statements_.end() || !it->second.query) {
        // Its connection was replaced (a restore): the rows it had are gone.
        if (it != statements_.end())
            return ErrorFrame(QSqlError(QStringLiteral("The database was restored meanwhile"),
                                        QString(), QSqlError::StatementError));
        return ErrorFrame(QSqlError(QStringLiteral("The statement is not prepared"), QString(),
                                    QSqlError::StatementError));
    }
    appendRows(out, *it->second.query, rows);
    return out.frame();
}

// Writes a row count, the rows and an end flag; the count is not known beforehand, so its place is
// reserved and patched afterwards. A batch ends at maxRows, at kBatchBytes or with the last row.
// With 3 rows left and maxRows 3 the loop stops before next() can report the end, so the flag is
// false and the next fetch brings 0 rows and true.
bool ServerSession::appendRows(WireWriter& out, QSqlQuery& q, quint32 maxRows) {
    const qsizetype countAt = out.reserveU32();
    const int columns = q.record().count();
    quint32 rows = 0;
    bool atEnd = !q.isActive();
    while (!atEnd && rows < maxRows && out.payloadSize() < remote::kBatchBytes) {
        if (!q.next()) {
            // A statement that fails on a later row (interrupted, out of memory) has not ended.
            if (q.lastError().isValid())
                throw DbError(DbError::Kind::Other, statementError(q.lastError()).text());
            atEnd = true;
            break;
        }
        for (int c = 0; c < columns; ++c)
            out.value(q.value(c));
        ++rows;
        // The batch size is tested before a row is written, so a single large row can go far
        // beyond it; 4096 bytes are kept free for what else the frame carries.
        if (out.payloadSize() > int(remote::kMaxFrameBytes) - 4096)
            throw Error(QStringLiteral("A row is too large for a remote session"));
    }
    // Ending the statement ends its read transaction, so the session sees later changes.
    if (atEnd)
        q.finish();
    out.patchU32(countAt, rows);
    out.boolean(atEnd);
    return atEnd;
}

QByteArray ServerSession::transaction(Op op) {
    QSqlDatabase db = database();
    const bool ok = op == Op::Begin    ? db.transaction()
                    : op == Op::Commit ? db.commit()
                                       : db.rollback();
    return ok ? OkFrame() : ErrorFrame(db.lastError());
}

QByteArray ServerSession::describe(WireReader& in) {
    QSqlDatabase db = database();
    WireWriter out(Op::Ok);
    if (in.op() == Op::Tables) {
        const quint8 type = in.u8();
        in.expectEnd();
        if (type < QSql::Tables || type > QSql::AllTables)
            throw remote::ProtocolError(QStringLiteral("Malformed message: unknown table type"));
        out.texts(db.tables(QSql::TableType(type)));
    } else {
        const QString table = in.text();
        in.expectEnd();
        if (in.op() == Op::Record)
            out.record(db.record(table));
        else
            out.index(db.primaryIndex(table));
    }
    return out.frame();
}

} // namespace kvl

namespace kvl {

namespace {

// A wildcard pattern of file names: it may not reach outside the store's folder.
QString CheckPattern(const QString& pattern) {
    if (pattern.contains(u'/') || pattern.contains(u'\\') || pattern.contains(QChar(0)) ||
        pattern.size() > 255)
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("Invalid file name pattern \"%1\"").arg(pattern));
    // An empty pattern stands for the whole store, in StoreDeleteAll as in StoreList.
    return pattern.isEmpty() ? QStringLiteral("*") : pattern;
}

// The engine adds these to the names of backups and update files: none of them may be a link.
void CheckInsideStore(const LocalStore& store, const QString& file) {
    for (const QString& name : {file, file + BackupFileExtension(), file + UpdateFileExtension()})
        store.filePath(name);
}

} // namespace

// Throws NotFound for an unknown name and BadInput for a store that is not a local one; a remote
// entry is not even opened. Once the cast has succeeded, release() hands the object over, so it
// has one owner throughout.
std::unique_ptr<LocalStore> ServerSession::localStore(const QString& name) {
    StoreCatalog& catalog = options_->session->stores();
    const auto info = catalog.find(name);
    if (!info)
        throw DbError(
            DbError::Kind::NotFound,
            QStringLiteral("The store %1 does not exist on the database server").arg(name));
    // Only the server's own folders are served: a store that points elsewhere is not followed.
    std::unique_ptr<Store> store = info->remote ? nullptr : catalog.open(name);
    auto* local = dynamic_cast<LocalStore*>(store.get());
    if (!local)
        throw DbError(
            DbError::Kind::BadInput,
            QStringLiteral("The store %1 is not a store of the database server").arg(name));
    return std::unique_ptr<LocalStore>(static_cast<LocalStore*>(store.release()));
}

// Takes the store and then the file name from the request, so a caller must read the fields in
// front of them before this call and later ones after it. The name is checked before the store is
// opened. The result owns the store, which has to live as long as the operation uses it.
ServerSession::StoreFileRef ServerSession::storeFile(WireReader& in) {
    const QString store = in.text();
    StoreFileRef ref;
    ref.file = in.text();
    CheckStoreFileName(ref.file);
    ref.store = localStore(store);
    CheckInsideStore(*ref.store, ref.file);
    return ref;
}

void ServerSession::progress(quint8 kind, const QString& text) {
    send(WireWriter(Op::Progress).u8(kind).text(text).frame());
}

// A copy runs over several requests with its state in download_ or upload_; the other operations
// finish within one. An operation without a result sends a bare Ok.
QByteArray ServerSession::storeWork(WireReader& in) {
    WireWriter out(Op::Ok);
    switch (in.op()) {
    case Op::StoreNames: {
        in.expectEnd();
        const QList<StoreInfo> stores = options_->session->stores().list();
        out.u32(quint32(stores.size()));
        for (const StoreInfo& s : stores)
            out.text(s.name).boolean(s.remote);
        break;
    }
    case Op::StoreList: {
        const QString store = in.text();
        const QString pattern = CheckPattern(in.text());
        in.expectEnd();
        const QList<StoreFile> files = localStore(store)->files(pattern);
        out.u32(quint32(files.size()));
        for (const StoreFile& f : files)
            remote::WriteStoreFile(out, f);
        break;
    }
    case Op::StoreContains: {
        const StoreFileRef f = storeFile(in);
        in.expectEnd();
        out.boolean(f.store->contains(f.file));
        break;
    }
    case Op::StoreReadBegin: {
        const StoreFileRef f = storeFile(in);
        in.expectEnd();
        download_.reset();
        std::unique_ptr<QFile> file = f.store->openRead(f.file);
        out.i64(file->size());
        download_ = std::move(file);
        break;
    }
    case Op::StoreReadChunk: {
        in.expectEnd();
        if (!download_)
            throw DbError(DbError::Kind::BadInput, QStringLiteral("No file is being read"));
        const QByteArray chunk = download_->read(remote::kFileChunkBytes);
        if (download_->error() != QFileDevice::NoError) {
            const QString why = download_->errorString();
            download_.reset();
            throw DbError(DbError::Kind::Other, QStringLiteral("Read failed: %1").arg(why));
        }
        // An empty piece tells the client that the file has ended, and the file is closed then;
        // asking for one more is an error.
        if (chunk.isEmpty())
            download_.reset();
        out.bytes(chunk);
        break;
    }
    case Op::StoreWriteBegin: {
        const StoreFileRef f = storeFile(in);
        in.expectEnd();
        // The store is remembered by name and looked up again at the end. Until then the pieces
        // gather in a temporary directory, so a broken upload leaves the store's file as it was.
        uploadStore_ = f.store->name();
        uploadName_ = f.file;
        // The file is closed before its directory is replaced, or the old directory might not be
        // removable.
        upload_.reset();
        uploadDir_ = std::make_unique<QTemporaryDir>();
        upload_ = std::make_unique<QFile>(uploadDir_->filePath(QStringLiteral("upload")));
        if (!uploadDir_->isValid() || !upload_->open(QIODevice::WriteOnly))
            throw DbError(
                DbError::Kind::Other,
                QStringLiteral("The database server cannot take the file %1").arg(uploadName_));
        break;
    }
    case Op::StoreWriteChunk: {
        const QByteArray chunk = in.bytes();
        in.expectEnd();
        if (!upload_)
            throw DbError(DbError::Kind::BadInput, QStringLiteral("No file is being written"));
        if (upload_->write(chunk) != chunk.size()) {
            const QString why = upload_->errorString();
            upload_.reset();
            uploadDir_.reset();
            throw DbError(DbError::Kind::Other, QStringLiteral("Write failed: %1").arg(why));
        }
        break;
    }
    case Op::StoreWriteEnd: {
        const bool commit = in.boolean();
        in.expectEnd();
        if (!upload_)
            throw DbError(DbError::Kind::BadInput, QStringLiteral("No file is being written"));
        // The path is taken before the file object goes. Closing writes out what is still
        // buffered, so that copyIn reads the whole file.
        const QString path = upload_->fileName();
        upload_.reset(); // closes it
        if (commit) {
            const std::unique_ptr<LocalStore> store = localStore(uploadStore_);
            // Checked again, because the store's folder may have changed since the upload began.
            CheckInsideStore(*store, uploadName_);
            store->copyIn(path, uploadName_);
        }
        uploadDir_.reset();
        break;
    }
    case Op::StoreDelete: {
        const StoreFileRef f = storeFile(in);
        in.expectEnd();
        f.store->remove(f.file);
        break;
    }
    case Op::StoreDeleteAll: {
        const QString store = in.text();
        const QString pattern = CheckPattern(in.text());
        in.expectEnd();
        out.i32(localStore(store)->removeAll(pattern));
        break;
    }
    default:
        break;
    }
    return out.frame();
}

// Reads the fields in the order in which RemoteSession writes them and calls the same operation on
// the server's session. expectEnd comes before the work, so a message with bytes left over is
// refused before it changes anything.
QByteArray ServerSession::engineWork(WireReader& in) {
    Session& session = *options_->session;
    WireWriter out(Op::Ok);
    switch (in.op()) {
    case Op::BackupCreate: {
        const StoreFileRef f = storeFile(in);
        const QString description = in.text();
        in.expectEnd();
        const QString &store = f.store->name(), &name = f.file;
        remote::WriteBackupInfo(out, session.backupDatabase(store, name, description));
        emit logLine(
            QStringLiteral("Session %1: backup %2 into store %3").arg(number_).arg(name, store));
        break;
    }
    case Op::BackupList: {
        const QString store = in.text();
        in.expectEnd();
        // Called for its check: an unknown or remote store throws here, before the session gets
        // the name.
        localStore(store);
        const QList<BackupInfo> list = session.listBackups(store);
        out.u32(quint32(list.size()));
        for (const BackupInfo& b : list)
            remote::WriteBackupInfo(out, b);
        break;
    }
    case Op::BackupRestore: {
        const StoreFileRef f = storeFile(in);
        const bool reset = in.boolean();
        in.expectEnd();
        const QString &store = f.store->name(), &name = f.file;
        // If this replaced the session's own connection, database() notices at the next request
        // and drops the queries that belonged to the old one.
        session.restoreDatabase(store, name, reset);
        emit logLine(QStringLiteral("Session %1: restore of %2 from store %3")
                         .arg(number_)
                         .arg(name, store));
        break;
    }
    case Op::BackupDelete: {
        const StoreFileRef f = storeFile(in);
        in.expectEnd();
        session.deleteBackup(f.store->name(), f.file);
        break;
    }
    case Op::TableExport:
    case Op::TableImport: {
        const QString table = in.text();
        const StoreFileRef f = storeFile(in);
        // An import alone carries the format byte, so an export must not read it. A value of 1
        // means Csv, and other values are taken as Xml.
        const quint8 format = in.op() == Op::TableImport ? in.u8() : 0;
        in.expectEnd();
        const QString &store = f.store->name(), &file = f.file;
        if (in.op() == Op::TableExport)
            out.i64(session.exportTable(table, store, file));
        else
            out.i64(session.importTable(table, store, file,
                                        format == 1 ? TableFileFormat::Csv : TableFileFormat::Xml));
        break;
    }
    case Op::Repair: {
        const bool repair = in.boolean();
        in.expectEnd();
        // The callbacks send progress frames while the repair runs; the three counts follow in the
        // final reply.
        RepairCallbacks callbacks;
        callbacks.progress = [this](int percent) { progress(0, QString::number(percent)); };
        callbacks.log = [this](const QString& line) { progress(1, line); };
        callbacks.status = [this](const QString& text) { progress(2, text); };
        const RepairResult r = session.repairDatabase(repair, callbacks);
        out.i32(r.tables).i32(r.damaged).i32(r.repaired);
        break;
    }
    case Op::Publish: {
        const QStringList tables = in.texts();
        in.expectEnd();
        session.publishTables(tables);
        break;
    }
    case Op::Unpublish:
        in.expectEnd();
        session.unpublishDatabase();
        break;
    case Op::SaveUpdates: {
        const StoreFileRef f = storeFile(in);
        const QStringList tables = in.texts();
        in.expectEnd();
        out.text(session.saveUpdates(f.store->name(), f.file, tables));
        break;
    }
    case Op::LoadUpdates: {
        const QString store = in.text();
        in.expectEnd();
        localStore(store);
        const UpdateLoadReport r = session.loadUpdates(store);
        out.texts(r.applied).texts(r.skipped).texts(r.failed);
        break;
    }
    default:
        break;
    }
    return out.frame();
}

} // namespace kvl
