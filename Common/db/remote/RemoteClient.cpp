/*
 * Holds a request-and-reply conversation over one blocking socket. open() goes through greeting,
 * login and proof before it takes a new generation number; call() then writes the queued posts and
 * the request together and reads frames until something other than a progress message arrives.
 * Transport trouble travels as TransportFailure from fail(), which has closed the socket by then,
 * and becomes an Error in open() or a ConnectionError in call().
 */
#include "Common/db/remote/RemoteClient.h"

#include "Common/db/DbError.h"
#include "Common/util/SocketOptions.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace kvl {

using remote::Op;
using remote::WireReader;
using remote::WireWriter;

namespace {

// Raised inside this file when the transport fails; turned into errors at the public edge.
struct TransportFailure {
    QString text;
};

constexpr qint64 kReadBufferBytes = 256 * 1024;

} // namespace

// Shared by all clients and raised before use, so the first connection gets 1 and 0 can stand for
// "no connection" in code that remembers a generation.
std::atomic<quint64> RemoteClient::generations_{0};

RemoteClient::RemoteClient() = default;

RemoteClient::~RemoteClient() {
    close();
}

bool RemoteClient::isOpen() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

// Both buffers go with the socket: half a received frame or a message queued for the old
// connection would otherwise run into the next one.
void RemoteClient::close() {
    if (socket_) {
        socket_->abort();
        socket_.reset();
    }
    reader_.clear();
    pending_.clear();
}

// The text has to be complete before the call, because close() destroys the socket whose
// errorString() it often quotes.
void RemoteClient::fail(const QString& text) {
    close();
    throw TransportFailure{text};
}

QByteArray RemoteClient::readFrame(int timeoutMs) {
    // One deadline covers the whole frame, so bytes that trickle in do not extend the wait.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray payload;
    for (;;) {
        switch (reader_.read(*socket_, payload)) {
        case remote::FrameReader::State::Frame:
            return payload;
        case remote::FrameReader::State::Refused:
            fail(QStringLiteral("The database server sent a malformed reply"));
        case remote::FrameReader::State::NeedMore:
        case remote::FrameReader::State::Held:
            break;
        }
        // Checked only after the reader has had its turn, so a complete frame that arrived just
        // before the disconnect is still delivered.
        if (socket_->state() != QAbstractSocket::ConnectedState)
            fail(QStringLiteral("The connection to the database server was lost"));
        // At least 1 ms, so that an expired deadline still makes one short wait before the
        // time-out is reported.
        if (!socket_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            if (deadline.hasExpired())
                fail(QStringLiteral("The database server did not answer in time"));
            // A wait can fail while bytes are still buffered, for instance when the peer sends and
            // then closes; those get another pass through the reader first.
            if (socket_->bytesAvailable() == 0)
                fail(QStringLiteral("The connection to the database server was lost: %1")
                         .arg(socket_->errorString()));
        }
    }
}

void RemoteClient::open(const RemoteOptions& options) {
    close();
    options_ = options;
    const QString where = QStringLiteral("%1:%2").arg(options.host).arg(options.port);
    try {
        socket_ = std::make_unique<QTcpSocket>();
        socket_->connectToHost(options.host, options.port);
        if (!socket_->waitForConnected(options.connectTimeoutMs))
            fail(QStringLiteral("Cannot connect to the database server %1: %2")
                     .arg(where, socket_->errorString()));
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        SetShortKeepAlive(socket_->socketDescriptor());
        // Replies go from the socket straight into their frames, not through a copy of their own.
        socket_->setReadBufferSize(kReadBufferBytes);

        WireReader hello(readFrame(options.connectTimeoutMs));
        if (hello.op() == Op::Error)
            fail(hello.error().text());
        // The magic number is read only if the operation is Hello, and the reads that follow rely
        // on it having been consumed.
        if (hello.op() != Op::Hello || hello.u32() != remote::kMagic)
            fail(QStringLiteral("%1 is not a database server").arg(where));
        const quint16 version = hello.u16();
        const QByteArray serverNonce = hello.bytes();
        if (version != remote::kVersion || serverNonce.size() != remote::kNonceBytes)
            fail(QStringLiteral("The database server %1 speaks another protocol version (%2)")
                     .arg(where)
                     .arg(version));

        const QByteArray clientNonce = remote::NewNonce();
        // The password is not a field of the message. What goes out is a proof computed from it,
        // the user name and both nonces, so it differs from one login to the next.
        WireWriter login(Op::Login);
        login.u16(remote::kVersion)
            .text(options.login.user)
            .text(options.database)
            .bytes(clientNonce)
            .bytes(remote::ClientProof(options.login.password, serverNonce, clientNonce,
                                       options.login.user));
        remote::WriteFrame(*socket_, login.frame());
        // Allows for a login that is answered late: 5,000 + 60,000 ms with the defaults, more than
        // the 30 s that LoginThrottle sets as its longest single delay.
        WireReader reply(readFrame(options.connectTimeoutMs + options.replyTimeoutMs));
        if (reply.op() == Op::Error)
            fail(reply.error().text());
        // The proof runs both ways: an Ok alone is not enough, the server must also show a value
        // derived from the same password and nonces.
        if (reply.op() != Op::Ok ||
            !remote::SameBytes(reply.bytes(), remote::ServerProof(options.login.password,
                                                                  serverNonce, clientNonce)))
            fail(QStringLiteral("The database server %1 did not prove its identity").arg(where));
    } catch (const TransportFailure& f) {
        throw Error(f.text);
    } catch (const remote::ProtocolError&) {
        close();
        throw Error(QStringLiteral("The database server %1 sent a malformed reply").arg(where));
    }
    // Reached only after a complete login, so a failed open() leaves the old number in place.
    generation_ = ++generations_;
}

// Without a connection the message is dropped, which suits clean-up messages about statements that
// ended with the connection.
void RemoteClient::post(const WireWriter& message) {
    if (isOpen())
        pending_.append(message.frame());
}

RemoteClient::Reply RemoteClient::call(const WireWriter& request, int timeoutMs,
                                       const Progress& progress) {
    Reply out;
    if (!isOpen()) {
        out.error = QSqlError(QStringLiteral("Not connected to the database server"), QString(),
                              QSqlError::ConnectionError);
        return out;
    }
    if (request.payloadSize() > int(remote::kMaxFrameBytes)) {
        // Refused here, so the connection stays usable: the server would close it.
        out.error = QSqlError(QStringLiteral("The request is too large for the database server "
                                             "(%1 bytes, at most %2)")
                                  .arg(request.payloadSize())
                                  .arg(remote::kMaxFrameBytes),
                              QString(), QSqlError::StatementError);
        return out;
    }
    try {
        pending_.append(request.frame());
        // Queued posts precede the request in the order they were made. The queue is emptied here,
        // so none of them is sent twice.
        remote::WriteFrame(*socket_, std::exchange(pending_, QByteArray()));
        if (socket_->state() != QAbstractSocket::ConnectedState)
            fail(QStringLiteral("The connection to the database server was lost: %1")
                     .arg(socket_->errorString()));
        const int wait = timeoutMs > 0 ? timeoutMs : options_.replyTimeoutMs;
        WireReader reply(readFrame(wait));
        while (reply.op() == Op::Progress) {
            const quint8 kind = reply.u8();
            const QString text = reply.text();
            if (progress)
                progress(kind, text);
            reply = WireReader(readFrame(wait));
        }
        if (reply.op() == Op::Error) {
            out.error = reply.error();
            if (reply.boolean())
                close(); // the server ends the connection after this refusal
            // Still readable after close(), since the reply holds its own frame. The fields must
            // be taken in this order: error, closing flag, kind.
            const quint8 kind = reply.u8();
            out.kind = kind == remote::kNoKind ? -1 : kind;
            return out;
        }
        if (reply.op() != Op::Ok)
            throw remote::ProtocolError(QStringLiteral("unexpected reply"));
        out.ok = true;
        out.body.emplace(std::move(reply));
    } catch (const TransportFailure& f) {
        out.error = QSqlError(f.text, QString(), QSqlError::ConnectionError);
    } catch (const remote::ProtocolError&) {
        close();
        out.error = QSqlError(QStringLiteral("The database server sent a malformed reply"),
                              QString(), QSqlError::ConnectionError);
    }
    return out;
}

WireReader RemoteClient::request(const WireWriter& request, int timeoutMs,
                                 const Progress& progress) {
    Reply reply = call(request, timeoutMs, progress);
    if (!reply.ok) {
        // Failures found on this side, such as a missing connection, leave kind at -1. They and
        // numbers beyond Other are classified from the SQL error instead of being cast to an enum
        // value that does not exist.
        if (reply.kind >= 0 && reply.kind <= int(DbError::Kind::Other))
            throw DbError(DbError::Kind(reply.kind), reply.error.text());
        throw DbError::fromSql(reply.error);
    }
    return std::move(*reply.body);
}

} // namespace kvl
