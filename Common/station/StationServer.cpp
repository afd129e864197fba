/*
 * Listens for posts and gives each connection a thread of its own, so that waiting on one socket
 * does not stall the others. StationServer is the face for the caller and passes its work to the
 * host, which lives on the listener's thread and owns the list of sessions. A new connection
 * passes the gate, becomes a LinkSession, shakes hands and then has its frames answered by
 * StationCalls. However it ends, it goes through finish(), which queues reap() on the listener's
 * thread to join and delete it. Commons is what the sessions and the host share across threads.
 */
#include "Common/station/StationServer.h"

#include "Common/station/StationCalls.h"

#include "Common/util/LoginGate.h"
#include "Common/util/SocketOptions.h"
#include "Common/util/ThrottledLog.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <list>
#include <optional>

namespace kvl::station {

namespace {

// What the sessions of one server share.
struct Commons {
    // The log's callback emits from the thread that notes the line, a session's or the listener's,
    // so a receiver of logLine must not count on one thread.
    Commons(StationServer* owner, StationServerOptions o)
        : owner(owner), options(std::move(o)),
          gate(options.maxHandshakes, options.maxHandshakesPerAddress),
          log([owner](const QString& line) { emit owner->logLine(kRefusedCode, line); }) {}

    // Not owned. It outlives the sessions, because its destructor ends them before it is gone.
    StationServer* owner;
    // Const, since the session threads and the caller's thread read it without a lock.
    const StationServerOptions options;
    LoginGate gate;
    ThrottledLog log;
    // Changed on the session threads and read from the caller's by sessionCount(), hence atomic.
    std::atomic<int> sessions{0};
};

// One connection: its handshake, then its calls, on a thread of its own.
class LinkSession : public QObject {
public:
    // Runs on the listener's thread, before the session moves to its own. The timers get this
    // object as parent so that they move along; the socket is made later, in start().
    LinkSession(qintptr descriptor, quint64 number, quint32 id, QString address,
                std::shared_ptr<Commons> commons)
        : descriptor_(descriptor), number_(number), id_(id), address_(std::move(address)),
          commons_(std::move(commons)), reader_(kMaxFrameBytes), handshakeTimer_(this),
          requestTimer_(this) {}

    quint64 number() const { return number_; }
    quint32 id() const { return id_; }
    std::function<void()> onFinished; // called on the session's thread, once

    void start() {
        socket_ = new QSslSocket(this);
        handshakeTimer_.setSingleShot(true);
        requestTimer_.setSingleShot(true);
        connect(&handshakeTimer_, &QTimer::timeout, this, [this] {
            // The inner "%1" puts the placeholder back, so the line keeps an open slot for the
            // address, which is passed separately.
            commons_->log.note(QStringLiteral("Station link: %1 did not finish the handshake in "
                                              "%2 ms")
                                   .arg(QStringLiteral("%1"),
                                        QString::number(commons_->options.handshakeTimeoutMs)),
                               address_);
            abortAndFinish();
        });
        connect(&requestTimer_, &QTimer::timeout, this, [this] {
            // The reason is sent before the close, so that the post can show it instead of a
            // broken link.
            send({ErrorReply(QStringLiteral("A request must arrive whole within %1 ms")
                                 .arg(commons_->options.requestTimeoutMs))});
            closeGracefully();
        });
        // When the socket does not take the descriptor, it is still ours to close. finish() must
        // run all the same, to free the place in the gate and have the session reaped.
        if (!socket_->setSocketDescriptor(descriptor_)) {
            ::close(int(descriptor_));
            finish();
            return;
        }
        SetShortKeepAlive(descriptor_);
        socket_->setSslConfiguration(LinkTlsConfiguration());
        connect(socket_, &QSslSocket::preSharedKeyAuthenticationRequired, this,
                [this](QSslPreSharedKeyAuthenticator* a) {
                    // This is the name that the post claims. It is kept for StationCalls, which
                    // holds Hello to the same one.
                    identity_ = QString::fromUtf8(a->identity());
                    if (!IsPostName(identity_))
                        return; // no key: the handshake fails
                    // Asked anew for each handshake, so a changed key applies from the next
                    // connection on. The function is called on the session's thread. Without a key
                    // of the right size none is set, and the handshake fails.
                    const QByteArray key =
                        commons_->options.key ? commons_->options.key() : QByteArray();
                    if (key.size() == kKeyBytes)
                        a->setPreSharedKey(key);
                });
        connect(socket_, &QSslSocket::encrypted, this, &LinkSession::onEncrypted);
        connect(socket_, &QSslSocket::readyRead, this, &LinkSession::onReadyRead);
        connect(socket_, &QSslSocket::disconnected, this, &LinkSession::onDisconnected);
        connect(socket_, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            // Before encryption an error means a failed handshake. Afterwards it ends the session
            // just when the connection is gone; with the socket still connected the session goes
            // on.
            if (!encrypted_) {
                handshakeFailed();
                abortAndFinish();
            } else if (socket_->state() != QAbstractSocket::ConnectedState) {
                finish();
            }
        });
        // Started first, so the limit covers the whole handshake.
        handshakeTimer_.start(commons_->options.handshakeTimeoutMs);
        socket_->startServerEncryption();
    }

    // Closes the session at once (the reaper, the server's end, a newer handshake).
    void close() { abortAndFinish(); }

private:
    void handshakeFailed() {
        // One failed connection can report both an error and a disconnect; the flag keeps it to
        // one line in the log.
        if (loggedFailure_)
            return;
        loggedFailure_ = true;
        commons_->log.note(QStringLiteral("Station link: handshake with %1 failed (wrong key, or "
                                          "not a post)"),
                           address_);
    }

    void onEncrypted() {
        handshakeTimer_.stop();
        encrypted_ = true;
        // The gate counts handshakes, not sessions, so the place is given back as soon as this one
        // is done. finish() does the same for those that never get here.
        commons_->gate.leave(number_);
        // Counted first and compared afterwards, so two sessions that arrive together on different
        // threads cannot both take the last place. With a limit of 30, the next one sees 31, takes
        // itself off again and is refused. opened_ is still false then, so finish() does not count
        // it down a second time.
        const int count = ++commons_->sessions;
        if (count > commons_->options.maxSessions) {
            --commons_->sessions;
            commons_->log.note(
                QStringLiteral("Station link: connection from %1 refused: %2 "
                               "sessions are open")
                    .arg(QStringLiteral("%1"), QString::number(commons_->options.maxSessions)),
                address_);
            send({ErrorReply(QStringLiteral("Too many posts are connected to the station"))});
            closeGracefully();
            return;
        }
        opened_ = true;
        // The number is unique within this server, and so is the connection name made from it.
        // finish() builds the same name again to close the connection; the two must stay alike.
        calls_.emplace(commons_->options.database, QStringLiteral("kvl-station-%1").arg(number_),
                       identity_, id_);
        emit commons_->owner->sessionOpened(id_, address_, count);
        // The first request may have arrived together with the end of the handshake, and
        // onReadyRead() ignores data until opened_ is set. No further signal need come for it, so
        // it is read now.
        onReadyRead();
    }

    void onReadyRead() {
        if (!opened_ || closing_)
            return;
        // One signal may stand for several frames. All whole ones are answered here, in order, as
        // the next signal comes only with new data.
        for (;;) {
            QByteArray payload;
            const auto state = reader_.read(*socket_, payload);
            if (state == remote::FrameReader::State::Refused) {
                send({ErrorReply(
                    QStringLiteral("A request may not exceed %1 bytes").arg(kMaxFrameBytes))});
                closeGracefully();
                return;
            }
            if (state != remote::FrameReader::State::Frame)
                break;
            // A request is now whole, so its time limit ends; a frame begun after it gets a fresh
            // one below.
            requestTimer_.stop();
            StationCalls::Outcome o = calls_->handle(payload);
            send(o.frames);
            if (o.applied)
                emit commons_->owner->dataApplied();
            if (o.close) {
                closeGracefully();
                return;
            }
        }
        // A timer already running is left alone, so a request sent a few bytes at a time does not
        // gain time with each piece.
        if (reader_.partial() && !requestTimer_.isActive())
            requestTimer_.start(commons_->options.requestTimeoutMs);
    }

    void send(const QList<QByteArray>& frames) {
        for (const QByteArray& f : frames)
            socket_->write(f);
        // Writes what the socket takes at once; the rest goes out later from the thread's event
        // loop.
        socket_->flush();
    }

    void closeGracefully() {
        if (closing_)
            return;
        // Set before disconnecting, so requests that still arrive are no longer answered and a
        // second close does nothing.
        closing_ = true;
        requestTimer_.stop();
        socket_->disconnectFromHost();
        // With nothing left to send, the socket may already be closed at this point, and no timer
        // is needed.
        if (socket_->state() == QAbstractSocket::UnconnectedState) {
            finish();
            return;
        }
        // A peer that reads nothing more must not keep its place.
        QTimer::singleShot(commons_->options.requestTimeoutMs, this, [this] { abortAndFinish(); });
    }

    void abortAndFinish() {
        if (socket_)
            socket_->abort();
        finish();
    }

    void onDisconnected() {
        if (!encrypted_)
            handshakeFailed();
        finish();
    }

    void finish() {
        // Time-outs, errors, the disconnect and close() all lead here, and abort() may come back
        // through onDisconnected() while abortAndFinish() is still running. The work below must
        // happen once.
        if (finished_)
            return;
        finished_ = true;
        handshakeTimer_.stop();
        requestTimer_.stop();
        commons_->gate.leave(number_);
        if (calls_) {
            // The calls use the database connection, so they go before it is closed. Both steps
            // run on the session's thread, the one that used the connection, as Qt requires.
            calls_.reset();
            commons_->options.database->closeDatabase(
                QStringLiteral("kvl-station-%1").arg(number_));
        }
        // Just the sessions that were counted and announced are counted down and reported closed.
        if (opened_) {
            opened_ = false;
            const int count = --commons_->sessions;
            emit commons_->owner->sessionClosed(id_, count);
        }
        // Comes last, because it leads to the deletion of this object. That waits for the thread
        // to end, so the code here can still return.
        if (onFinished)
            onFinished();
    }

    qintptr descriptor_;
    quint64 number_;
    quint32 id_;
    QString address_;
    QString identity_;
    std::shared_ptr<Commons> commons_;
    // A child of the session, deleted with it.
    QSslSocket* socket_ = nullptr;
    remote::FrameReader reader_;
    QTimer handshakeTimer_;
    QTimer requestTimer_;
    // Empty until the handshake has given the identity that it needs.
    std::optional<StationCalls> calls_;
    bool encrypted_ = false;
    // True while the session holds a place in Commons::sessions.
    bool opened_ = false;
    bool closing_ = false;
    bool finished_ = false;
    bool loggedFailure_ = false;
};

} // namespace

// The listener: accepts on its own thread and gives each connection a session thread.
class StationServerHost : public QTcpServer {
public:
    StationServerHost(StationServer* owner, StationServerOptions options)
        : commons_(std::make_shared<Commons>(owner, std::move(options))), housekeeping_(this) {
        // Once a minute the log is flushed, so lines held back do not wait for the next event.
        housekeeping_.setInterval(60000);
        connect(&housekeeping_, &QTimer::timeout, this, [this] { commons_->log.flush(); });
    }
    ~StationServerHost() override { endSessions(); }

    const StationServerOptions& options() const { return commons_->options; }
    int sessions() const { return commons_->sessions; }
    QTimer& housekeeping() { return housekeeping_; }

    // Must run on the listener's thread, which owns the list. Each entry is taken out first, so
    // the reap() that its finish() queues finds nothing and returns. The blocking call lets the
    // session close its socket and database on its own thread before that thread is told to quit.
    void endSessions() {
        while (!sessions_.empty()) {
            Entry e = sessions_.front();
            sessions_.pop_front();
            LinkSession* s = e.session;
            QMetaObject::invokeMethod(
                s, [s] { s->close(); }, Qt::BlockingQueuedConnection);
            e.thread->quit();
            e.thread->wait();
            delete e.session;
            delete e.thread;
        }
    }

    void closeSession(quint32 id) {
        for (const Entry& e : sessions_) {
            if (e.session->id() == id) {
                LinkSession* s = e.session;
                // Queued, so the listener does not wait for the session. The entry stays in the
                // list until reap() removes it.
                QMetaObject::invokeMethod(
                    s, [s] { s->close(); }, Qt::QueuedConnection);
            }
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        const QString address = PeerAddressOf(descriptor);
        // Numbers start at 1, which leaves 0 free to mean that no session was evicted.
        const quint64 number = ++counter_;
        const LoginGate::Admission admission = commons_->gate.admit(number, address);
        // No session exists yet to own the descriptor, so it is closed here.
        if (!admission.admitted) {
            commons_->log.note(QStringLiteral("Station link: connection from %1 refused: too many "
                                              "of its connections are in the handshake"),
                               address);
            ::close(int(descriptor));
            return;
        }
        // The gate can let a newcomer in at the cost of another handshake, which is then closed on
        // its own thread.
        if (admission.evicted != 0) {
            for (const Entry& e : sessions_)
                if (e.session->number() == admission.evicted) {
                    LinkSession* s = e.session;
                    QMetaObject::invokeMethod(
                        s, [s] { s->close(); }, Qt::QueuedConnection);
                }
        }
        quint32 id = 0;
        // An id of 0 is drawn again, so no session carries it.
        while (id == 0)
            id = QRandomGenerator::global()->generate();
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("kvl-station-session"));
        // Has no parent, as an object with one cannot move to another thread; reap() or
        // endSessions() deletes it.
        auto* session = new LinkSession(descriptor, number, id, address, commons_);
        session->moveToThread(thread);
        QPointer<StationServerHost> self(this);
        // Set before the thread starts, since start() may finish at once. It runs on the session's
        // thread, and reap() waits for that very thread, so the call is queued to the listener's
        // instead of made directly.
        session->onFinished = [self, session] {
            if (self)
                QMetaObject::invokeMethod(
                    self, [self, session] { self->reap(session); }, Qt::QueuedConnection);
        };
        // With the session as context, start() runs on the session's thread, where the socket has
        // to be created.
        connect(thread, &QThread::started, session, [session] { session->start(); });
        sessions_.push_back({thread, session});
        thread->start();
    }

private:
    struct Entry {
        QThread* thread;
        LinkSession* session;
    };

    void reap(LinkSession* session) {
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            if (it->session == session) {
                Entry e = *it;
                sessions_.erase(it);
                // The thread is stopped and joined before the session is deleted, so none of the
                // session's code can still be running.
                e.thread->quit();
                e.thread->wait();
                delete e.session;
                delete e.thread;
                // The iterator is no longer valid after the erase, so the loop must not go on.
                return;
            }
        }
    }

    std::shared_ptr<Commons> commons_;
    QTimer housekeeping_;
    std::list<Entry> sessions_;
    quint64 counter_ = 0;
};

StationServer::StationServer(StationServerOptions options, QObject* parent)
    : QObject(parent), thread_(std::make_unique<QThread>()) {
    thread_->setObjectName(QStringLiteral("kvl-station-server"));
    // Made without a parent so that it can move to the listener's thread. That thread runs from
    // here on, but nothing listens until start().
    host_ = new StationServerHost(this, std::move(options));
    host_->moveToThread(thread_.get());
    thread_->start();
}

StationServer::~StationServer() {
    // The order matters: the sessions end first, then the host is deleted on the thread its timer
    // and socket belong to, and only then does that thread stop. Once it has quit, the blocking
    // call would have nobody to run it.
    stop();
    StationServerHost* host = host_;
    QMetaObject::invokeMethod(
        host, [host] { delete host; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

void StationServer::start() {
    const StationServerOptions& o = host_->options();
    if (!o.database)
        throw Error(QStringLiteral("The station link has no database to serve"));
    if (!QSslSocket::supportsSsl())
        throw Error(QStringLiteral("The station link needs TLS, which this PC lacks"));
    QString error;
    // Listening has to begin on the host's own thread. The call blocks, so the lambda may use the
    // locals by reference; for the same reason start() must not be called from the listener's
    // thread, which would wait for itself.
    QMetaObject::invokeMethod(
        host_,
        [&] {
            // A second start() while listening changes nothing and succeeds.
            if (host_->isListening())
                return;
            if (host_->listen(o.address, o.port)) {
                // Read back from the socket: if the options ask for port 0, the system has chosen
                // one.
                port_ = host_->serverPort();
                host_->housekeeping().start();
            } else {
                error = host_->errorString();
            }
        },
        Qt::BlockingQueuedConnection);
    if (!error.isEmpty())
        throw Error(
            QStringLiteral("The station link cannot listen on port %1: %2").arg(o.port).arg(error));
    listening_ = true;
}

void StationServer::stop() {
    QMetaObject::invokeMethod(
        host_,
        [this] {
            // Listening ends first, so no new session can join the list while it is being emptied.
            // The destructor also comes through here when start() was never called.
            host_->close();
            host_->housekeeping().stop();
            host_->endSessions();
        },
        Qt::BlockingQueuedConnection);
    listening_ = false;
}

int StationServer::sessionCount() const {
    return host_->sessions();
}

void StationServer::closeSession(quint32 id) {
    StationServerHost* host = host_;
    // Returns before the session is closed; sessionClosed tells when it is. An id that matches no
    // session does nothing.
    QMetaObject::invokeMethod(
        host, [host, id] { host->closeSession(id); }, Qt::QueuedConnection);
}

} // namespace kvl::station
