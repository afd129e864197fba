#include "Common/db/remote/EngineServer.h"

#include "Common/db/DbError.h"

#include "Common/db/remote/RemoteProtocol.h"
#include "Common/db/remote/ServerSession.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <list>

namespace kvl {

// The listener: accepts connections on the host's thread and hands each to a session thread.
class EngineServerHost : public QTcpServer {
public:
    EngineServerHost(EngineServer* owner, EngineServerOptions options)
        : owner_(owner), options_(std::make_shared<const EngineServerOptions>(std::move(options))),
          memory_(std::make_shared<RequestMemory>(options_->maxRequestMemory)) {}

    ~EngineServerHost() override { endSessions(); }

    void endSessions() {
        // All at once, so that none waits for the statement of another to end.
        for (const Entry& e : sessions_)
            e.session->interrupt();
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
    const RequestMemory& memory() const { return *memory_; }
    int count() const { return count_; }

protected:
    void incomingConnection(qintptr descriptor) override {
        if (int(sessions_.size()) >= options_->maxSessions) {
            // Told why, then closed; the sessions already open are not disturbed.
            QTcpSocket refused;
            if (refused.setSocketDescriptor(descriptor)) {
                refused.write(
                    remote::WireWriter(remote::Op::Error)
                        .error(QSqlError(QStringLiteral("Too many sessions on the database server"),
                                         QString(), QSqlError::ConnectionError))
                        .boolean(true)
                        .frame());
                refused.waitForBytesWritten(1000);
                refused.disconnectFromHost();
            }
            emit owner_->sessionEvent(
                QStringLiteral("Connection refused: %1 sessions open").arg(sessions_.size()));
            return;
        }
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("kvl-db-session"));
        auto* session = new ServerSession(descriptor, options_, ++counter_, memory_);
        session->moveToThread(thread);
        connect(thread, &QThread::started, session, &ServerSession::start);
        connect(session, &ServerSession::logLine, owner_, &EngineServer::sessionEvent);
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
    std::shared_ptr<RequestMemory> memory_;
    std::list<Entry> sessions_;
    int counter_ = 0;
    std::atomic<int> count_{0};
};

EngineServer::EngineServer(EngineServerOptions options, QObject* parent)
    : QObject(parent), thread_(std::make_unique<QThread>()) {
    thread_->setObjectName(QStringLiteral("kvl-db-server"));
    host_ = new EngineServerHost(this, std::move(options));
    host_->moveToThread(thread_.get());
    thread_->start();
}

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
            host_->close();
            host_->endSessions();
        },
        Qt::BlockingQueuedConnection);
    listening_ = false;
}

bool EngineServer::isListening() const {
    return listening_;
}

quint16 EngineServer::serverPort() const {
    return listening_ ? port_.load() : quint16(0);
}

int EngineServer::sessionCount() const {
    return host_->count();
}

qint64 EngineServer::requestMemoryInUse() const {
    return host_->memory().inUse();
}

} // namespace kvl
