/*
 * Accepts connections for the database server and gives each admitted one a session on its own
 * thread. EngineServer is the front the program holds; its host object lives on a separate thread,
 * and start, stop and destruction run there through blocking calls, so they must not be called
 * from that thread. The session list is touched only on the host's thread, which is why it has no
 * lock. A connection passes the session limit, then the login gate, then gets its thread; when the
 * session finishes, the host joins that thread and deletes both.
 */
#include "Common/db/remote/EngineServer.h"

#include "Common/db/DbError.h"

#include "Common/db/remote/RemoteProtocol.h"
#include "Common/db/remote/ServerSession.h"
#include "Common/db/remote/SessionBudget.h"
#include "Common/settings/Registry.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <list>

namespace kvl {

// The listener: accepts connections on the host's thread and hands each to a session thread.
class EngineServerHost : public QTcpServer {
public:
    // The timers are children of the host so that moveToThread takes them along. options_ must be
    // declared before commons_, which is built from it.
    EngineServerHost(EngineServer* owner, EngineServerOptions options)
        : owner_(owner), options_(std::make_shared<const EngineServerOptions>(std::move(options))),
          commons_(std::make_shared<SessionCommons>(
              *options_, [owner](const QString& line) { emit owner->sessionEvent(line); })),
          housekeeping_(this), watch_(this) {
        // Counts of refusals are told at the latest a minute after they began.
        housekeeping_.setInterval(60000);
        connect(&housekeeping_, &QTimer::timeout, this, [this] { commons_->log.flush(); });
        // A statement past its time limit ends within a fraction of a second, from this thread:
        // the session's own thread is inside the engine.
        watch_.setInterval(200);
        connect(&watch_, &QTimer::timeout, this, [this] {
            for (const Entry& e : sessions_)
                e.session->watchDeadline();
        });
    }

    ~EngineServerHost() override { endSessions(); }

    void endSessions() {
        // All at once, so that none waits for the statement or the last reply of another.
        for (const Entry& e : sessions_) {
            e.session->interrupt();
            QMetaObject::invokeMethod(e.session, &ServerSession::shutdown, Qt::QueuedConnection);
        }
        // Each session gets shutdown a second time here, so it must bear the repeat. The blocking
        // call returns only after the request queued above has been handled; the thread is then
        // joined before its session is deleted from this thread.
        while (!sessions_.empty()) {
            Entry e = sessions_.front();
            sessions_.pop_front();
            QMetaObject::invokeMethod(e.session, &ServerSession::shutdown,
                                      Qt::BlockingQueuedConnection);
            e.thread->quit();
            e.thread->wait();
            delete e.session;
            delete e.thread;
        }
        count_ = 0;
    }

    const EngineServerOptions& options() const { return *options_; }
    const RequestMemory& memory() const { return commons_->memory; }
    int answering() const { return commons_->answering; }
    QTimer& housekeeping() { return housekeeping_; }
    QTimer& watch() { return watch_; }
    int count() const { return count_; }

protected:
    void incomingConnection(qintptr descriptor) override {
        const QString address = PeerAddressOf(descriptor);
        // Connections still waiting to log in are not counted: with the default limit of 64, 63
        // logged in and ten waiting, another one still goes on to the gate.
        if (commons_->loggedIn >= options_->maxSessions) {
            // Told why, then closed; the sessions already open are not disturbed.
            refuse(descriptor, QStringLiteral("Too many sessions on the database server"));
            commons_->log.note(
                QStringLiteral("Connection from %1 refused: every session place is taken"),
                address);
            return;
        }
        // Numbers start at 1, which leaves 0 free to mean that the gate evicted nobody.
        const int number = ++counter_;
        const LoginGate::Admission admission = commons_->gate.admit(quint64(number), address);
        if (!admission.admitted) {
            refuse(descriptor, QStringLiteral("Too many connections from your address wait to "
                                              "log in to the database server"));
            commons_->log.note(QStringLiteral("Connection from %1 refused: too many of its "
                                              "connections wait to log in"),
                               address);
            return;
        }
        if (admission.evicted != 0) {
            evict(int(admission.evicted));
            commons_->log.note(QStringLiteral("Connection from %1 closed: it waited to log in "
                                              "while newer ones came"),
                               admission.evictedAddress);
        }
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("kvl-db-session"));
        auto* session = new ServerSession(descriptor, options_, number, commons_);
        session->moveToThread(thread);
        connect(thread, &QThread::started, session, &ServerSession::start);
        connect(session, &ServerSession::logLine, owner_, &EngineServer::sessionEvent);
        // Queued to the host's thread because reap waits for the session's thread to end, and a
        // thread cannot wait for itself.
        connect(
            session, &ServerSession::finished, this, [this, session] { reap(session); },
            Qt::QueuedConnection);
        sessions_.push_back({thread, session});
        count_ = int(sessions_.size());
        thread->start();
    }

private:
    struct Entry {
        QThread* thread;
        ServerSession* session;
    };

    // An error frame and the end, without a session: nothing is read from such a peer.
    static void refuse(qintptr descriptor, const QString& why) {
        const QByteArray frame = remote::WireWriter(remote::Op::Error)
                                     .error(QSqlError(why, QString(), QSqlError::ConnectionError))
                                     .boolean(true)
                                     .frame();
        // Sent at most once, without blocking, so a peer that does not read cannot hold up the
        // listener. MSG_NOSIGNAL keeps a peer already gone from ending the process with SIGPIPE.
        // The result is ignored because the connection closes either way.
        [[maybe_unused]] const ssize_t sent = ::send(
            int(descriptor), frame.constData(), size_t(frame.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(int(descriptor));
    }

    // Looks the session up by number, so one that has already been reaped is simply not found. The
    // eviction is queued, and the new connection does not wait for it.
    void evict(int number) {
        for (const Entry& e : sessions_)
            if (e.session->number() == number)
                QMetaObject::invokeMethod(e.session, &ServerSession::evict, Qt::QueuedConnection);
    }

    // The pointer is only compared until an entry matches, since a queued finished signal can
    // arrive after endSessions has deleted its session.
    void reap(ServerSession* session) {
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            if (it->session == session) {
                Entry e = *it;
                sessions_.erase(it);
                e.thread->quit();
                e.thread->wait();
                delete e.session;
                delete e.thread;
                count_ = int(sessions_.size());
                return;
            }
        }
    }

    EngineServer* owner_;
    std::shared_ptr<const EngineServerOptions> options_;
    std::shared_ptr<SessionCommons> commons_;
    QTimer housekeeping_;
    QTimer watch_;
    std::list<Entry> sessions_;
    int counter_ = 0;
    // Counts sessions still waiting to log in as well, so it can exceed maxSessions. Atomic
    // because sessionCount() reads it from other threads.
    std::atomic<int> count_{0};
};

EngineServer::EngineServer(EngineServerOptions options, QObject* parent)
    : QObject(parent), thread_(std::make_unique<QThread>()) {
    if (!SessionBudget::Install())
        qWarning("The database engine started before its memory could be counted: remote "
                 "sessions are not bounded in memory and temporary disk");
    thread_->setObjectName(QStringLiteral("kvl-db-server"));
    // Created without a parent, because Qt does not move an object that has one to another thread;
    // the destructor therefore deletes it explicitly.
    host_ = new EngineServerHost(this, std::move(options));
    host_->moveToThread(thread_.get());
    thread_->start();
}

// The host is deleted on its own thread, where its timers and listening socket belong. That needs
// a running event loop, so quit comes only afterwards.
EngineServer::~EngineServer() {
    stop();
    EngineServerHost* host = host_;
    QMetaObject::invokeMethod(
        host, [host] { delete host; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

void EngineServer::start() {
    const EngineServerOptions& o = host_->options();
    if (!o.session)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("The database server has no database to serve"));
    // A setting that is not an address is the site's to mend, not another server at work.
    if (o.address.isNull())
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("The database server cannot start: the setting "
                                     "dbListenAddress is not an IP address of this PC"));
    // The failure text is carried out by reference and thrown on the caller's thread, as an
    // exception must not pass through Qt's event loop. Calling start while already listening
    // changes nothing.
    QString error;
    QMetaObject::invokeMethod(
        host_,
        [&] {
            if (host_->isListening())
                return;
            if (host_->listen(o.address, o.port))
                port_ = host_->serverPort();
            else
                error = host_->errorString();
            if (error.isEmpty()) {
                host_->housekeeping().start();
                host_->watch().start();
            }
        },
        Qt::BlockingQueuedConnection);
    if (!error.isEmpty()) {
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("#505 The database server cannot listen on %1 port %2: %3")
                          .arg(o.address.toString())
                          .arg(o.port)
                          .arg(error));
    }
    listening_ = true;
}

void EngineServer::stop() {
    QMetaObject::invokeMethod(
        host_,
        [this] {
            // Listening ends before the sessions do, so no new one joins the list being emptied.
            host_->close();
            host_->housekeeping().stop();
            host_->watch().stop();
            host_->endSessions();
        },
        Qt::BlockingQueuedConnection);
    listening_ = false;
}

bool EngineServer::isListening() const {
    return listening_;
}

quint16 EngineServer::serverPort() const {
    // port_ keeps its last value after a stop, so the listening flag decides whether it is
    // reported.
    return listening_ ? port_.load() : quint16(0);
}

int EngineServer::sessionCount() const {
    return host_->count();
}

qint64 EngineServer::requestMemoryInUse() const {
    return host_->memory().inUse();
}

int EngineServer::requestsUnderWay() const {
    return host_->answering();
}

} // namespace kvl

namespace kvl {

QHostAddress EngineServerAddressFromSettings() {
    const QString text = Registry().readString(QStringLiteral("dbListenAddress")).trimmed();
    // QHostAddress parses without resolving names, so a host name gives a null address, which
    // start() refuses with BadInput.
    return text.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(text);
}

} // namespace kvl
