/*
 * Runs a TCP link on a thread of its own, with login, reconnection and a send queue. LinkClient
 * faces the owner; ClientWorker has the socket, the timers and the frame reader and lives on the
 * link's thread. They share State: queueMessage() appends encoded bytes under the mutex and posts
 * flush(), which takes the queue and writes it. linkUp() and linkDown() mark the start and end of
 * a connection, and linkDown() plans the next attempt. stop() posts shutdown() and waits for the
 * thread.
 */
#include "LinkClient.h"

#include "Common/link/LinkFrameReader.h"
#include "Common/util/SocketOptions.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace kvl {

namespace {
class ClientWorker;
}

struct LinkClient::State {
    LinkClientOptions options;
    Handlers handlers;
    std::atomic_bool stopping{false};
    std::atomic_bool connected{false};
    std::atomic_bool loggedIn{false};

    QMutex mutex; // guards everything below
    QList<QByteArray> queue;
    bool active = false;
    // Set while a flush() is posted but has not run, so a burst of messages posts one call.
    bool flushScheduled = false;
    ClientWorker* worker = nullptr;
    QThread* thread = nullptr;
};

namespace {

class ClientWorker : public QObject {
public:
    ClientWorker(std::shared_ptr<LinkClient::State> state, QString host, quint16 port)
        : state_(std::move(state)), host_(std::move(host)), port_(port),
          reader_(state_->options.maxMessageBytes, state_->options.readTimeoutMs),
          retryMs_(state_->options.retryMinMs) {
        clock_.start();
    }

    // Runs on the link's thread, where the socket must be created; the constructor still runs on
    // the caller's thread.
    void begin() {
        socket_ = new QTcpSocket(this);
        connect(socket_, &QTcpSocket::connected, this, [this] { linkUp(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { readIncoming(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { linkDown(); });
        // A refused connection emits no disconnected signal, so it is caught here. Errors on an
        // established connection are left to disconnected.
        connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
            if (socket_->state() != QAbstractSocket::ConnectedState)
                linkDown();
        });
        retry_.setSingleShot(true);
        connect(&retry_, &QTimer::timeout, this, [this] { connectNow(); });
        connectTimer_.setSingleShot(true);
        connect(&connectTimer_, &QTimer::timeout, this, [this] { linkDown(); });
        connectNow();
    }

    // Writes after releasing the mutex, so callers of queueMessage() are not held up. When the
    // link is down the queue stays as it is, and linkUp() calls flush() again.
    void flush() {
        QList<QByteArray> items;
        {
            QMutexLocker lock(&state_->mutex);
            state_->flushScheduled = false;
            if (!state_->connected)
                return;
            items.swap(state_->queue);
        }
        for (const QByteArray& item : items)
            socket_->write(item);
    }

    void shutdown() {
        retry_.stop();
        connectTimer_.stop();
        if (socket_) {
            socket_->abort();
            linkDown();
        }
        thread()->quit();
    }

private:
    void connectNow() {
        if (state_->stopping)
            return;
        down_ = false;
        // A new reader drops any half-received frame of the previous connection.
        reader_ = LinkFrameReader(state_->options.maxMessageBytes, state_->options.readTimeoutMs);
        socket_->connectToHost(host_, port_);
        connectTimer_.start(state_->options.connectTimeoutMs);
    }

    void linkUp() {
        connectTimer_.stop();
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        SetShortKeepAlive(socket_->socketDescriptor());
        const auto& o = state_->options;
        socket_->write(EncodeClientLogin(o.kind, o.pcName, LoginValue(QDateTime::currentDateTime()),
                                         o.loginFormat.value_or(DefaultLoginFormat(o.kind))));
        {
            // queueMessage() checks connected and appends under the same mutex. A message is
            // therefore either in the queue before the flush below or has a flush posted after it.
            QMutexLocker lock(&state_->mutex);
            state_->connected = true;
        }
        if (state_->handlers.connected)
            state_->handlers.connected();
        flush();
    }

    void linkDown() {
        // One failure can arrive through several signals, and abort() below may emit disconnected
        // again; down_ lets the first call through and blocks the rest until connectNow() clears
        // it.
        if (down_)
            return;
        down_ = true;
        connectTimer_.stop();
        bool wasConnected;
        {
            QMutexLocker lock(&state_->mutex);
            wasConnected = state_->connected.exchange(false);
        }
        state_->loggedIn = false;
        socket_->abort();
        if (wasConnected && state_->handlers.disconnected)
            state_->handlers.disconnected();
        if (!state_->stopping) {
            retry_.start(retryMs_);
            // With the default options the pauses are 100, 200, 400, 800, 1600, 3200 and then 5000
            // ms.
            retryMs_ = std::min(retryMs_ * 2, state_->options.retryMaxMs);
        }
    }

    void readIncoming() {
        const QByteArray data = socket_->readAll();
        for (const QByteArray& frame : reader_.feed(data, clock_.elapsed())) {
            auto msg = ParseLinkFrame(frame);
            if (!msg)
                continue;
            if (msg->name == u"CLIENT_LOGIN") {
                const LoginReply reply = ReadLoginReply(msg->body);
                state_->loggedIn = reply.found && reply.code == LinkLoginOk;
                // An accepted login resets the pause, a mere connection does not, so a server that
                // refuses the login is still retried ever more slowly.
                if (state_->loggedIn)
                    retryMs_ = state_->options.retryMinMs;
                if (state_->handlers.loginReply)
                    state_->handlers.loginReply(reply);
            } else if (state_->handlers.message) {
                state_->handlers.message(*msg);
            }
            // stop() may be called from the owner's thread while a handler runs; the remaining
            // frames are then dropped.
            if (down_ || state_->stopping)
                return;
        }
    }

    std::shared_ptr<LinkClient::State> state_;
    QString host_;
    quint16 port_;
    QTcpSocket* socket_ = nullptr;
    QTimer retry_{this};
    QTimer connectTimer_{this};
    LinkFrameReader reader_;
    QElapsedTimer clock_;
    int retryMs_;
    bool down_ = true;
};

} // namespace

LinkClient::LinkClient(LinkClientOptions options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

LinkClient::~LinkClient() {
    stop();
}

void LinkClient::setHandlers(Handlers handlers) {
    state_->handlers = std::move(handlers);
}

void LinkClient::start(const QString& host, quint16 port) {
    stop();
    state_->stopping = false;
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("link-client"));
    auto* worker = new ClientWorker(state_, host, port);
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::started, worker, [worker] { worker->begin(); });
    // The worker is deleted on its own thread as that thread finishes, together with its socket
    // and timers.
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    {
        QMutexLocker lock(&state_->mutex);
        state_->active = true;
        state_->worker = worker;
        state_->thread = thread;
        state_->flushScheduled = false;
    }
    thread->start();
}

void LinkClient::stop() {
    QThread* thread;
    ClientWorker* worker;
    {
        // Clearing the pointers under the mutex keeps queueMessage() from posting to a worker that
        // is going away, and makes a second stop() return early.
        QMutexLocker lock(&state_->mutex);
        thread = std::exchange(state_->thread, nullptr);
        worker = std::exchange(state_->worker, nullptr);
        state_->active = false;
    }
    if (!thread)
        return;
    // Raised before shutdown() is posted, so a handler waiting with cancelFlag() can give up and
    // let the event loop reach it.
    state_->stopping = true;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutdown(); }, Qt::QueuedConnection);
    thread->wait();
    delete thread;
    state_->connected = false;
    state_->loggedIn = false;
}

bool LinkClient::isActive() const {
    QMutexLocker lock(&state_->mutex);
    return state_->active;
}

bool LinkClient::isConnected() const {
    return state_->connected;
}

bool LinkClient::isLoggedIn() const {
    return state_->loggedIn;
}

bool LinkClient::queueMessage(const QStringList& lines) {
    const QByteArray bytes = EncodeLinkLines(lines);
    QMutexLocker lock(&state_->mutex);
    if (!state_->active || state_->queue.size() >= state_->options.maxQueue)
        return false;
    state_->queue << bytes;
    if (state_->connected && !state_->flushScheduled && state_->worker) {
        state_->flushScheduled = true;
        ClientWorker* w = state_->worker;
        // Posting with the mutex held cannot deadlock: the queued call runs later on the link's
        // thread, not here, where flush() would lock the mutex a second time.
        QMetaObject::invokeMethod(
            w, [w] { w->flush(); }, Qt::QueuedConnection);
    }
    return true;
}

bool LinkClient::queueMessage(const QString& message) {
    return queueMessage(SplitLinkLines(message));
}

int LinkClient::queuedCount() const {
    QMutexLocker lock(&state_->mutex);
    return int(state_->queue.size());
}

const std::atomic_bool* LinkClient::cancelFlag() const {
    return &state_->stopping;
}

} // namespace kvl
