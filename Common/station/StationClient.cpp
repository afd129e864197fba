/*
 * Runs the post's end of the link as blocking requests and replies over one TLS socket. open()
 * makes the socket, shakes hands and says Hello; later requests go through call(), which writes
 * one frame and leaves the wait to readReply(). A table pull goes on reading frames after the
 * first reply until the batch marked last. An Error during an exchange closes the socket, so
 * open() has to come before the next call.
 */
#include "Common/station/StationClient.h"

#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>

namespace kvl::station {

Client::Client(QString host, quint16 port, QString postName, QByteArray key)
    : host_(std::move(host)), port_(port), postName_(std::move(postName)), key_(std::move(key)) {}

Client::~Client() {
    close();
}

bool Client::isOpen() const {
    return socket_ && socket_->isEncrypted();
}

quint32 Client::open() {
    close();
    // The name and the key are checked before a socket exists, so a refusal here leaves nothing to
    // undo.
    if (!IsPostName(postName_))
        throw Error(QStringLiteral("The post's name must have 1 to %1 printable characters")
                        .arg(kMaxPostName));
    if (key_.size() != kKeyBytes)
        throw Error(QStringLiteral("The station key is not set"));
    socket_ = std::make_unique<QSslSocket>();
    socket_->setSslConfiguration(LinkTlsConfiguration());
    // Qt asks for the key in the middle of the handshake, so this must be connected before
    // connectToHostEncrypted().
    QObject::connect(socket_.get(), &QSslSocket::preSharedKeyAuthenticationRequired,
                     [this](QSslPreSharedKeyAuthenticator* a) {
                         a->setIdentity(postName_.toUtf8());
                         a->setPreSharedKey(key_);
                     });
    socket_->connectToHostEncrypted(host_, port_);
    if (!socket_->waitForEncrypted(kConnectTimeoutMs)) {
        // close() destroys the socket, so its error text is taken first.
        const QString why = socket_->errorString();
        close();
        throw Error(QStringLiteral("No link with the station at %1: %2").arg(host_, why));
    }
    Request hello;
    hello.call = Call::Hello;
    hello.postName = postName_;
    return call(hello).session;
}

void Client::close() {
    if (!socket_)
        return;
    // A connected socket gets up to a second to send what is pending and say goodbye; abort() then
    // drops whatever is left.
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        socket_->disconnectFromHost();
        if (socket_->state() != QAbstractSocket::UnconnectedState)
            socket_->waitForDisconnected(1000);
    }
    socket_->abort();
    socket_.reset();
}

Reply Client::readReply(Call expected) {
    remote::FrameReader reader(kMaxFrameBytes);
    // One deadline covers the whole frame, so bytes that trickle in do not extend the wait.
    QDeadlineTimer deadline(replyTimeoutMs_);
    for (;;) {
        QByteArray payload;
        const auto state = reader.read(*socket_, payload);
        if (state == remote::FrameReader::State::Frame) {
            Reply r = DecodeReply(payload, expected);
            if (r.call == Call::Error)
                throw Error(r.error);
            return r;
        }
        if (state == remote::FrameReader::State::Refused)
            throw Error(QStringLiteral("The station's reply is too large"));
        if (deadline.hasExpired())
            throw Error(QStringLiteral("The station did not answer in time"));
        // At least 1 ms, as the deadline may run out between the check above and this line.
        if (!socket_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            // The wait can fail while received bytes are still unread, for example when the
            // station answered and then hung up. They are read before the failure counts.
            if (socket_->bytesAvailable() > 0)
                continue;
            throw Error(
                QStringLiteral("The link with the station broke: %1").arg(socket_->errorString()));
        }
    }
}

Reply Client::call(const Request& r) {
    if (!socket_ || !socket_->isEncrypted())
        throw Error(QStringLiteral("No link with the station"));
    try {
        socket_->write(EncodeRequest(r));
        socket_->flush();
        return readReply(r.call);
    } catch (const Error&) {
        // After a failure the stream cannot be trusted: the next step connects again.
        close();
        throw;
    }
}

Client::Table Client::pullTable(const QString& table, const QStringList& columns) {
    Request r;
    r.call = Call::PullTable;
    r.table = table;
    r.columns = columns;
    Table t;
    // The Ok frame carries the columns alone; the rows follow in frames of their own, which nobody
    // asks for again.
    t.columns = call(r).columns;
    try {
        for (;;) {
            Reply batch = readReply(Call::PullTable);
            if (batch.call != Call::Rows)
                throw Error(QStringLiteral("The station's reply is not a batch of rows"));
            for (Row& row : batch.rows) {
                // A batch states its own width, so it can be well formed and still not match the
                // columns announced before it.
                if (row.size() != t.columns.size())
                    throw Error(QStringLiteral("The station's rows do not fit their columns"));
                t.rows << std::move(row);
            }
            if (batch.last)
                return t;
        }
    } catch (const Error&) {
        // Batches not yet read would otherwise be taken for the answer to the next call.
        close();
        throw;
    }
}

Client::Written Client::upsertPosto(const QStringList& columns, const QList<Row>& rows) {
    Request r;
    r.call = Call::UpsertPosto;
    r.columns = columns;
    r.rows = rows;
    const Reply reply = call(r);
    // Rejected rows do not throw: the caller has to look at the list to learn which rows were
    // refused.
    return {reply.written, reply.rejected};
}

Client::Written Client::deletePosto(const QStringList& idx) {
    Request r;
    r.call = Call::DeletePosto;
    r.idx = idx;
    const Reply reply = call(r);
    return {reply.written, reply.rejected};
}

} // namespace kvl::station
