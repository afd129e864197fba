#include "Common/db/remote/ServerSession.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTcpSocket>

#include <atomic>

namespace kvl {

using remote::Op;
using remote::WireReader;
using remote::WireWriter;

namespace {

// What an unauthenticated peer may send: enough for a login, never a large buffer.
constexpr quint32 kMaxLoginFrame = 4096;
constexpr int kDrainMs = 500;

// `closing`: the server ends the connection after this reply.
QByteArray ErrorFrame(const QSqlError& e, bool closing = false) {
    return WireWriter(Op::Error).error(e).boolean(closing).frame();
}

std::atomic<int> sessionNames{0};

QByteArray OkFrame() {
    return WireWriter(Op::Ok).frame();
}

} // namespace

ServerSession::ServerSession(qintptr socketDescriptor,
                             std::shared_ptr<const EngineServerOptions> options, int number)
    : descriptor_(socketDescriptor), options_(std::move(options)), number_(number),
      connectionName_(QStringLiteral("kvlremote-session-%1").arg(++sessionNames)),
      frames_(kMaxLoginFrame), timer_(this) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ServerSession::onTimeout);
}

ServerSession::~ServerSession() {
    closeDatabase();
}

void ServerSession::start() {
    socket_ = new QTcpSocket(this);
    if (!socket_->setSocketDescriptor(descriptor_)) {
        shutdown();
        return;
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connect(socket_, &QTcpSocket::readyRead, this, &ServerSession::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &ServerSession::shutdown);
    send(hello());
    timer_.start(options_->loginTimeoutMs);
}

void ServerSession::shutdown() {
    if (finished_)
        return;
    finished_ = true;
    closing_ = true;
    timer_.stop();
    if (socket_) {
        socket_->disconnect(this);
        if (socket_->bytesToWrite() > 0)
            socket_->waitForBytesWritten(1000);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
        if (loggedIn_)
            emit event(QStringLiteral("Session %1 closed (%2)").arg(number_).arg(user_));
    }
    closeDatabase();
    emit finished();
}

// After a refusal the peer may still be sending (a huge request): its bytes are read and dropped for
// a moment so that it receives our error before the connection goes, instead of a reset.
void ServerSession::drain() {
    if (draining_ || finished_)
        return;
    draining_ = true;
    frames_.clear();
    if (socket_)
        socket_->flush();
    timer_.start(kDrainMs);
}

QString ServerSession::peer() const {
    return socket_ ? socket_->peerAddress().toString() : QString();
}

void ServerSession::send(const QByteArray& frame) {
    if (socket_ && !frame.isEmpty())
        socket_->write(frame);
}

void ServerSession::onTimeout() {
    if (draining_) {
        shutdown();
        return;
    }
    emit event(loggedIn_ ? QStringLiteral("Session %1: request not completed in time").arg(number_)
                         : QStringLiteral("Connection from %1 closed: no login").arg(peer()));
    send(ErrorFrame(QSqlError(QStringLiteral("Time-out: the request did not arrive in time"),
                              QString(), QSqlError::ConnectionError),
                    true));
    drain();
}

void ServerSession::onReadyRead() {
    if (!socket_)
        return;
    if (draining_) {
        socket_->readAll();
        return;
    }
    frames_.append(socket_->readAll());
    QByteArray payload;
    while (!closing_) {
        const auto state = frames_.next(payload);
        if (state == remote::FrameBuffer::State::NeedMore)
            break;
        if (state == remote::FrameBuffer::State::Refused) {
            emit event(QStringLiteral("Session %1 from %2: refused a request of %3 bytes")
                           .arg(number_)
                           .arg(peer())
                           .arg(frames_.declaredLength()));
            send(refuse(QStringLiteral("Request refused: %1 bytes exceed the limit")
                            .arg(frames_.declaredLength()),
                        true));
            break;
        }
        send(handle(payload));
    }
    if (closing_) {
        drain();
        return;
    }
    // The login deadline runs from the connection; a request's deadline from its first byte.
    if (loggedIn_) {
        if (!frames_.partial())
            timer_.stop();
        else if (!timer_.isActive())
            timer_.start(options_->frameTimeoutMs);
    }
}

QByteArray ServerSession::refuse(const QString& text, bool close) {
    if (close)
        closing_ = true;
    return ErrorFrame(QSqlError(text, QString(),
                                close ? QSqlError::ConnectionError : QSqlError::StatementError),
                      close);
}

QByteArray ServerSession::hello() {
    nonce_ = remote::NewNonce();
    return WireWriter(Op::Hello).u32(remote::kMagic).u16(remote::kVersion).bytes(nonce_).frame();
}

QByteArray ServerSession::handle(const QByteArray& payload) {
    try {
        WireReader in(payload);
        if (!loggedIn_) {
            if (in.op() != Op::Login)
                return refuse(QStringLiteral("Request refused: log in first"), true);
            return login(in);
        }
        return dispatch(in);
    } catch (const remote::ProtocolError& e) {
        emit event(QStringLiteral("Session %1: %2").arg(number_).arg(e.message()));
        return refuse(e.message(), true);
    } catch (const Error& e) {
        return ErrorFrame(QSqlError(e.message(), QString(), QSqlError::UnknownError));
    } catch (const std::exception& e) {
        return ErrorFrame(
            QSqlError(QString::fromLocal8Bit(e.what()), QString(), QSqlError::UnknownError));
    }
}

QByteArray ServerSession::login(WireReader& in) {
    const quint16 version = in.u16();
    const QString user = in.text();
    const QString database = in.text();
    const QByteArray clientNonce = in.bytes();
    const QByteArray proof = in.bytes();
    in.expectEnd();
    if (version != remote::kVersion)
        return refuse(QStringLiteral("Unsupported protocol version %1").arg(version), true);
    if (clientNonce.size() != remote::kNonceBytes || nonce_.isEmpty())
        return refuse(QStringLiteral("Malformed login"), true);
    const QString& password = options_->login.password;
    const bool userOk = user.compare(options_->login.user, Qt::CaseInsensitive) == 0;
    const bool proofOk =
        remote::SameBytes(proof, remote::ClientProof(password, nonce_, clientNonce, user));
    // A nonce serves one attempt only.
    const QByteArray serverNonce = nonce_;
    nonce_.clear();
    if (!userOk || !proofOk) {
        emit event(QStringLiteral("Login refused from %1: user %2").arg(peer(), user));
        return refuse(QStringLiteral("Login failed: invalid user name or password"), true);
    }
    if (database.compare(options_->databaseName, Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("The database %1 does not exist on this server").arg(database),
                      true);
    try {
        options_->openConnection(connectionName_);
        dbOpen_ = true;
    } catch (const Error& e) {
        return refuse(QStringLiteral("The database cannot be opened: %1").arg(e.message()), true);
    }
    loggedIn_ = true;
    user_ = user;
    frames_.setMaxFrame(remote::kMaxFrameBytes);
    timer_.stop();
    emit event(QStringLiteral("Session %1 opened by %2 from %3").arg(number_).arg(user, peer()));
    return WireWriter(Op::Ok).bytes(remote::ServerProof(password, serverNonce, clientNonce)).frame();
}

QSqlDatabase ServerSession::database() {
    return QSqlDatabase::database(connectionName_, false);
}

void ServerSession::closeDatabase() {
    statements_.clear();
    if (!dbOpen_)
        return;
    dbOpen_ = false;
    if (options_->closeConnection) {
        options_->closeConnection(connectionName_);
    } else {
        database().close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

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
        if (auto it = statements_.find(id); it != statements_.end())
            it->second->finish();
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
    case Op::Login:
        return refuse(QStringLiteral("Request refused: already logged in"), false);
    default:
        return refuse(QStringLiteral("Request refused: unknown operation %1").arg(int(in.op())),
                      false);
    }
}

QByteArray ServerSession::prepare(WireReader& in) {
    const quint32 id = in.u32();
    const QString sql = in.text();
    in.expectEnd();
    if (statements_.find(id) == statements_.end() &&
        statements_.size() >= size_t(remote::kMaxStatements))
        return ErrorFrame(QSqlError(QStringLiteral("Too many prepared statements in this session"),
                                    QString(), QSqlError::StatementError));
    auto q = std::make_unique<QSqlQuery>(database());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        const QSqlError e = q->lastError();
        statements_.erase(id);
        return ErrorFrame(e);
    }
    statements_[id] = std::move(q);
    return OkFrame();
}

QByteArray ServerSession::execute(WireReader& in, bool prepared) {
    const quint32 id = in.u32();
    const auto precision = QSql::NumericalPrecisionPolicy(in.u8());
    const quint32 firstRows = std::min(in.u32(), remote::kFetchBatchRows);
    QSqlQuery* q = nullptr;
    bool ok = false;
    if (prepared) {
        const QVariantList values = in.values();
        in.expectEnd();
        const auto it = statements_.find(id);
        if (it == statements_.end())
            return ErrorFrame(QSqlError(QStringLiteral("The statement is not prepared"), QString(),
                                        QSqlError::StatementError));
        q = it->second.get();
        q->setNumericalPrecisionPolicy(precision);
        for (int i = 0; i < values.size(); ++i)
            q->bindValue(i, values[i]);
        ok = q->exec();
    } else {
        const QString sql = in.text();
        in.expectEnd();
        if (statements_.find(id) == statements_.end() &&
            statements_.size() >= size_t(remote::kMaxStatements))
            return ErrorFrame(QSqlError(QStringLiteral("Too many statements in this session"),
                                        QString(), QSqlError::StatementError));
        auto fresh = std::make_unique<QSqlQuery>(database());
        fresh->setForwardOnly(true);
        fresh->setNumericalPrecisionPolicy(precision);
        q = fresh.get();
        statements_[id] = std::move(fresh);
        ok = q->exec(sql);
    }
    if (!ok)
        return ErrorFrame(q->lastError());
    WireWriter out(Op::Ok);
    out.boolean(q->isSelect());
    out.i32(q->numRowsAffected());
    out.value(q->lastInsertId());
    if (q->isSelect()) {
        out.record(q->record());
        appendRows(out, *q, firstRows);
    }
    return out.frame();
}

QByteArray ServerSession::fetch(WireReader& in) {
    const quint32 id = in.u32();
    const quint32 rows = std::min(in.u32(), remote::kFetchBatchRows);
    in.expectEnd();
    const auto it = statements_.find(id);
    if (it == statements_.end())
        return ErrorFrame(QSqlError(QStringLiteral("The statement is not prepared"), QString(),
                                    QSqlError::StatementError));
    WireWriter out(Op::Ok);
    appendRows(out, *it->second, rows);
    return out.frame();
}

void ServerSession::appendRows(WireWriter& out, QSqlQuery& q, quint32 maxRows) {
    const qsizetype countAt = out.reserveU32();
    const int columns = q.record().count();
    quint32 rows = 0;
    bool atEnd = !q.isActive();
    while (!atEnd && rows < maxRows && out.payloadSize() < remote::kBatchBytes) {
        if (!q.next()) {
            atEnd = true;
            break;
        }
        for (int c = 0; c < columns; ++c)
            out.value(q.value(c));
        ++rows;
        if (out.payloadSize() > int(remote::kMaxFrameBytes) - 4096)
            throw Error(QStringLiteral("A row is too large for a remote session"));
    }
    // Ending the statement ends its read transaction, so the session sees later changes.
    if (atEnd)
        q.finish();
    out.patchU32(countAt, rows);
    out.boolean(atEnd);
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
