/*
 * Runs a TCP server with one listening thread and one thread for each connection. The listener
 * admits a connection, records it in a shared list and starts its worker, which reads frames,
 * handles the login and passes permitted messages to the owner as window messages or handler
 * calls. Broadcasts come from other threads: they only append to the queues of the records and ask
 * each worker to write, so a socket is touched by its own thread alone. Locks are taken list
 * first, then record. Handlers must be set before start(), and stop() ends the listener before it
 * collects the connection threads.
 */
#include "LinkServer.h"

#include "Common/link/LinkFrameReader.h"
#include "Common/util/Error.h"
#include "Common/util/LoginGate.h"
#include "Common/util/SocketOptions.h"
#include "Common/util/ThrottledLog.h"
#include "Common/util/WindowMessage.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLinkServer, "kvl.link.server")

namespace kvl {

namespace {

class ConnectionWorker;

// One connection as the broadcasting threads see it. The list lock guards membership; `mutex`
// (taken after the list lock, never before) guards the queue and the worker pointer.
struct ClientRecord {
    quint64 id = 0;
    QDateTime connectTime;
    // Atomic, as is loggedIn, because enqueue() tests both under the list lock alone, before it
    // takes `mutex`.
    std::atomic_int clientIndex{-1};
    std::atomic_bool loggedIn{false};
    bool placed = false;           // holds one of the places of logged-in clients (list lock)
    // Set by the worker after each write and read by enqueue(), which counts it with queuedBytes
    // against the pending limit.
    std::atomic<qint64> unsent{0}; // bytes the socket has not sent yet

    QMutex mutex;
    QList<QByteArray> queue;
    qint64 queuedBytes = 0;
    // True from the moment a flush() call is posted until it takes the queue, so a burst of
    // broadcasts posts one call.
    bool flushScheduled = false;
    // Once set it stays set: enqueue() passes the record over from then on.
    bool closing = false;
    // finish() clears it under both locks. Whoever posts a call to the worker must hold `mutex`
    // and find it non-null, or the worker may already be on its way to deletion.
    ConnectionWorker* worker = nullptr;
    QString kind;
    QString pcname;
    QString address; // of the peer
};

} // namespace

// State shared by the server, the listener and the workers. Each holds it by shared_ptr, so a
// connection thread that outlasts stop() still finds it alive.
struct LinkServer::Core {
    // `config` is declared before `gate`, so it already holds the settings when the gate's limits
    // are read from it; `c` has been moved from by then.
    explicit Core(LinkServerConfig c)
        : config(std::move(c)), gate(config.maxWaitingLogins, config.maxWaitingLoginsPerAddress),
          log([this](const QString& line) { warn(line); }) {}

    LinkServerConfig config;
    LoginGate gate;
    ThrottledLog log;
    // Called from the connection threads without a lock, so both handlers must be in place before
    // start() and stay unchanged while the server runs.
    MessageHandler handler;
    RawHandler rawHandler;
    std::atomic_bool stopping{false};

    QMutex listMutex;
    QList<std::shared_ptr<ClientRecord>> connections;
    // Copy of the list's size, readable without the list lock; it includes connections that have
    // not logged in.
    std::atomic_int count{0};
    std::atomic<quint64> nextId{1};

    QMutex portMutex;
    MessagePort* port = nullptr;

    QMutex logMutex; // held while the writer runs, so clearing it waits for a line being written
    LinkServer::LogWriter logWriter;

    // A line about a peer: to the debug output and to the owner's message log.
    void warn(const QString& line) {
        const QString text = config.name + QLatin1Char(' ') + line;
        qCWarning(lcLinkServer).noquote() << text;
        QMutexLocker lock(&logMutex);
        // Runs with logMutex held: a writer that calls setLogWriter() or causes another warn() on
        // the same thread would block itself.
        if (logWriter)
            logWriter(text);
    }

    QMutex threadsMutex;
    // Whoever takes a thread out of this list, the listener's reaper or stop(), is the one that
    // deletes it.
    QList<QThread*> threads;

    QThread* listenThread = nullptr;
    QTcpServer* listener = nullptr;
    std::atomic<quint16> boundPort{0};

    MessagePort* notifyPort() {
        QMutexLocker lock(&portMutex);
        return port;
    }

    void notify(quintptr wParam, qintptr lParam, bool synchronous) {
        // A zero message code turns all notices off, and a zero wParam just this one, so an unset
        // notice needs no test at the caller.
        if (!config.messageCode || !wParam)
            return;
        MessagePort* p = notifyPort();
        if (!p)
            return;
        const WindowMessage msg{config.messageCode, wParam, lParam, {}};
        // The flag handed over is the one stop() sets before it waits for the connection threads.
        if (synchronous)
            sendMessage(p, msg, &stopping);
        else
            postMessage(p, msg);
    }

    // Defined after ConnectionWorker, because its body calls that class's methods.
    template <typename Pred> void enqueue(const QByteArray& bytes, Pred wanted);

    // Logged-in clients, by their places (list lock held).
    int placesTaken() const {
        return int(std::count_if(connections.cbegin(), connections.cend(),
                                 [](const auto& r) { return r->placed; }));
    }
    int placesTakenFrom(const QString& address) const {
        return int(std::count_if(connections.cbegin(), connections.cend(), [&](const auto& r) {
            return r->placed && r->address == address;
        }));
    }
    // Raw text is never parsed into messages, so a CLIENT_LOGIN could not be recognised there and
    // such connections start as logged in.
    bool needsLogin() const { return config.loginRequired && !config.rawText; }
    // Closes a connection of the list on its own thread.
    void close(quint64 id);
};

namespace {

// Serves one connection. The listener constructs it and moves it to the connection's thread, where
// everything from begin() on runs; other threads reach it only through queued calls. Every ending
// goes through finish(), which stops the thread, and the worker is deleted when that thread
// finishes.
class ConnectionWorker : public QObject {
public:
    ConnectionWorker(std::shared_ptr<LinkServer::Core> core, std::shared_ptr<ClientRecord> rec,
                     qintptr descriptor)
        : core_(std::move(core)), rec_(std::move(rec)), descriptor_(descriptor),
          reader_(core_->config.maxMessageBytes, core_->config.readTimeoutMs) {
        clock_.start();
        loginTimer_.setSingleShot(true);
        connect(&loginTimer_, &QTimer::timeout, this, [this] {
            core_->log.note(QStringLiteral("closes the connection from %1: no login in time"),
                            address_);
            shutdown();
        });
        stallTimer_.setSingleShot(true);
        connect(&stallTimer_, &QTimer::timeout, this, [this] {
            core_->warn(
                QStringLiteral("closes the client %1 (%2, %3) that has read nothing for %4 ms")
                    .arg(address_, rec_->kind, rec_->pcname)
                    .arg(core_->config.stallTimeoutMs));
            shutdown();
        });
    }

    void begin() {
        address_ = PeerAddressOf(descriptor_);
        // Made here and not in the constructor, which runs in the listener's thread: a socket has
        // to belong to the thread that uses it.
        socket_ = new QTcpSocket(this);
        if (!socket_->setSocketDescriptor(descriptor_)) {
            qCWarning(lcLinkServer)
                << core_->config.name << "cannot take a connection:" << socket_->errorString();
            finish();
            return;
        }
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        SetShortKeepAlive(descriptor_);
        if (core_->needsLogin())
            loginTimer_.start(core_->config.loginTimeoutMs);
        connect(socket_, &QTcpSocket::readyRead, this, [this] { readIncoming(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { finish(); });
        // An error that leaves the socket connected is not an end. A lost connection can raise
        // both this signal and disconnected; finish() acts on the first.
        connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
            if (socket_->state() != QAbstractSocket::ConnectedState)
                finish();
        });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
            rec_->unsent = socket_->bytesToWrite();
            watchStall(true);
        });
        const auto& cfg = core_->config;
        // The second parameter is the number of connections, this one included.
        core_->notify(cfg.connectedParam, core_->count.load(), cfg.noticesSynchronous);
        // A connection that needs no login can be sent messages as soon as the listener has listed
        // it, so some may already wait.
        flush();
    }

    // Writes what the broadcasts queued.
    void flush() {
        QList<QByteArray> items;
        {
            // The queue is swapped out under the lock and written after it, so broadcasting
            // threads never wait for the socket. flushScheduled is cleared in the same step: a
            // message queued after it posts a flush of its own.
            QMutexLocker lock(&rec_->mutex);
            items.swap(rec_->queue);
            rec_->queuedBytes = 0;
            rec_->flushScheduled = false;
        }
        // A connection refused since the message was queued gets nothing.
        if (finished_ || !rec_->loggedIn || rec_->clientIndex < 0)
            return;
        for (const QByteArray& item : items)
            socket_->write(item);
        rec_->unsent = socket_->bytesToWrite();
        watchStall(false);
    }

    // The peer must take what waits for it: the time runs while data waits, afresh whenever it
    // takes some.
    void watchStall(bool progress) {
        if (socket_->bytesToWrite() == 0)
            stallTimer_.stop();
        else if (progress || !stallTimer_.isActive())
            stallTimer_.start(core_->config.stallTimeoutMs);
    }

    // Posted by enqueue() after it has marked the record as closing and emptied its queue.
    void dropSlowClient() {
        core_->warn(QStringLiteral("closes the client %1 (%2, %3) that does not read")
                        .arg(address_, rec_->kind, rec_->pcname));
        shutdown();
    }

    void shutdown() {
        // abort() drops unsent data and can itself raise disconnected, and so finish(); the call
        // below then does nothing.
        if (socket_)
            socket_->abort();
        finish();
    }

private:
    void readIncoming() {
        const QByteArray data = socket_->readAll();
        for (const QByteArray& frame : reader_.feed(data, clock_.elapsed())) {
            // An earlier frame of the same chunk may have ended the connection, for example a
            // login with no place left; the frames after it are ignored.
            if (finished_)
                return;
            if (core_->config.rawText) {
                if (core_->rawHandler)
                    core_->rawHandler(peer(), QString::fromUtf8(frame));
            } else if (auto msg = ParseLinkFrame(frame)) {
                dispatch(*msg);
            }
        }
    }

    LinkPeer peer() const {
        QMutexLocker lock(&rec_->mutex);
        return {rec_->id, rec_->clientIndex, rec_->kind, rec_->pcname};
    }

    const LinkServerConfig::KindNotice* kindNotice(const QString& kind) const {
        for (const auto& n : core_->config.kindNotices)
            if (n.kind == kind)
                return &n;
        return nullptr;
    }

    // Applies a login, which may also be a repeated one on a connection already logged in. A kind
    // missing from the server's list is answered OK but does not count as logged in: it takes no
    // place, its login time keeps running and its messages are ignored.
    void login(const QStringList& body) {
        const auto& cfg = core_->config;
        const LoginCheck check = CheckClientLogin(body, cfg.kinds, rec_->connectTime);
        const bool loggedIn = check.accepted && check.clientIndex >= 0;
        // takePlace() has closed the connection when it returns false, so no reply is written.
        if (loggedIn && !takePlace())
            return;
        if (!loggedIn)
            leavePlace();
        {
            // Locked only now because takePlace() and leavePlace() take the list lock, which must
            // come before this one.
            QMutexLocker lock(&rec_->mutex);
            rec_->kind = loggedIn ? check.kind : QString();
            rec_->pcname = check.pcname;
            rec_->clientIndex = check.clientIndex;
            rec_->loggedIn = loggedIn;
        }
        const auto* notice = loggedIn ? kindNotice(check.kind) : nullptr;
        // loginSent is delivered synchronously before the reply is written, loginPosted is posted
        // after it.
        if (notice && notice->loginSent)
            core_->notify(notice->loginSent, 0, true);
        socket_->write(EncodeLoginReply(check.roLine));
        if (notice && notice->loginPosted)
            core_->notify(notice->loginPosted, 0, false);
    }

    // A connection that logs in takes one of the places of logged-in clients, or is closed when
    // none is left.
    bool takePlace() {
        bool full = false, fullForAddress = false;
        {
            // The places are counted and claimed under one hold of the list lock, otherwise two
            // workers could both take the last one. A connection that already has a place keeps it
            // on a new login. With 30 places, the 30th login finds 29 taken and passes, the next
            // finds 30 and is refused.
            QMutexLocker listLock(&core_->listMutex);
            if (!rec_->placed) {
                full = core_->placesTaken() >= core_->config.maxConnections;
                fullForAddress = !full && core_->placesTakenFrom(rec_->address) >=
                                              core_->config.maxClientsPerAddress;
                rec_->placed = !full && !fullForAddress;
            }
        }
        if (full || fullForAddress) {
            core_->log.note(full ? QStringLiteral("refuses the login from %1: every place is taken")
                                 : QStringLiteral("refuses the login from %1: every place of its "
                                                  "address is taken"),
                            address_);
            // Called with the list lock released, since finish() takes it.
            shutdown();
            return false;
        }
        loginTimer_.stop();
        // The connection no longer counts among those waiting to log in.
        core_->gate.leave(rec_->id);
        return true;
    }

    // A logged-in connection whose new login is refused is as one that never logged in: it
    // gives its place back and its login time runs again.
    void leavePlace() {
        {
            QMutexLocker listLock(&core_->listMutex);
            // The time restarts only if a place was really given back. Otherwise a client could
            // put off the time-out by repeating refused logins.
            if (!std::exchange(rec_->placed, false))
                return;
        }
        loginTimer_.start(core_->config.loginTimeoutMs);
    }

    // Decides what becomes of a parsed message: a login is handled here and never reaches the
    // owner, and the rest needs a logged-in sender, a name in `senders` and a permitted kind. It
    // then goes to the notify port if it has a command code, else to the handler.
    void dispatch(const LinkMessage& msg) {
        const auto& cfg = core_->config;
        if (msg.name == u"CLIENT_LOGIN") {
            if (cfg.loginRequired)
                login(msg.body);
            return;
        }
        if (!rec_->loggedIn || rec_->clientIndex < 0)
            return;
        // A name missing from `senders` is dropped, while an empty list lets every logged-in kind
        // send it. In timing(), L2DB_AGG passes only from LOOP2, CMD_FLAG from all kinds.
        const auto allowed = cfg.senders.constFind(msg.name);
        if (allowed == cfg.senders.cend())
            return;
        const QString kind = cfg.kinds.value(rec_->clientIndex);
        if (!allowed->isEmpty() && !allowed->contains(kind)) {
            qCWarning(lcLinkServer)
                << cfg.name << "ignores" << msg.name << "from client kind" << kind;
            return;
        }
        if (const auto command = cfg.commands.constFind(msg.name); command != cfg.commands.cend()) {
            if (MessagePort* port = core_->notifyPort()) {
                const QStringList body = msg.body;
                // lParam carries the address of the local `body`, so the receiver has to read or
                // copy it during the call and must not keep the pointer. This is why the message
                // is sent and not posted.
                sendMessage(port, {cfg.messageCode, *command, reinterpret_cast<qintptr>(&body), {}},
                            &core_->stopping);
            }
            return;
        }
        if (core_->handler)
            core_->handler(peer(), msg);
    }

    void finish() {
        // Reached from socket signals, time-outs and shutdown(), often more than once for one
        // connection; only the first call counts.
        if (finished_)
            return;
        finished_ = true;
        loginTimer_.stop();
        stallTimer_.stop();
        core_->gate.leave(rec_->id);
        QString kind;
        int left = 0;
        {
            // Both locks are held while the record leaves the list and loses its worker. A
            // broadcast has either posted its call already or no longer finds the worker.
            QMutexLocker listLock(&core_->listMutex);
            core_->connections.removeOne(rec_);
            left = int(core_->connections.size());
            core_->count = left;
            QMutexLocker lock(&rec_->mutex);
            rec_->worker = nullptr;
            rec_->closing = true;
            rec_->queue.clear();
            // Remembered only for a logged-in client, so the close notice matches an earlier
            // login.
            if (rec_->loggedIn)
                kind = rec_->kind;
            rec_->loggedIn = false;
        }
        if (const auto* notice = kind.isEmpty() ? nullptr : kindNotice(kind);
            notice && notice->closePosted)
            core_->notify(notice->closePosted, 0, false);
        // Sent with no lock held: a receiver that calls peers() or broadcasts while this thread
        // waits for it would otherwise block on the list lock.
        core_->notify(core_->config.disconnectedParam, left, core_->config.noticesSynchronous);
        // Ends this connection's event loop; the thread's finished signal then deletes the worker
        // and lets the listener reap the thread.
        thread()->quit();
    }

    std::shared_ptr<LinkServer::Core> core_;
    std::shared_ptr<ClientRecord> rec_;
    qintptr descriptor_;
    QTcpSocket* socket_ = nullptr;
    QString address_;
    LinkFrameReader reader_;
    QElapsedTimer clock_;
    // A child of the worker, so moveToThread() takes it along; without a parent it would stay in
    // the listener's thread and could not be started from the connection's.
    QTimer loginTimer_{this};
    QTimer stallTimer_{this};
    // Used in the worker's own thread only, so it needs no lock.
    bool finished_ = false;
};

// Accepts connections in the listening thread. It decides on admission, builds the record, the
// worker and the thread of each connection, and deletes that thread once it has ended.
class Listener : public QTcpServer {
public:
    explicit Listener(std::shared_ptr<LinkServer::Core> core) : core_(std::move(core)) {
        // Counts of refusals are told at the latest a minute after they began.
        housekeeping_.setInterval(60000);
        connect(&housekeeping_, &QTimer::timeout, this, [this] { core_->log.flush(); });
    }

    QTimer& housekeeping() { return housekeeping_; }

protected:
    // The descriptor belongs to this method until the worker takes it over in begin(), so every
    // refusal on the way closes it.
    void incomingConnection(qintptr descriptor) override {
        auto& core = *core_;
        const QString address = PeerAddressOf(descriptor);
        if (core.config.acceptPeer && !core.config.acceptPeer(QHostAddress(address))) {
            ::close(int(descriptor));
            return;
        }
        auto rec = std::make_shared<ClientRecord>();
        rec->id = core.nextId++;
        rec->connectTime = QDateTime::currentDateTime();
        rec->address = address;
        if (!core.needsLogin()) {
            // Index 1 is the first real kind, since presets fill index 0 with "-"; with
            // relayData() the connection becomes DATA. An index above 0 is also what broadcast()
            // asks for.
            rec->clientIndex = 1;
            rec->loggedIn = true;
            rec->kind = core.config.kinds.value(1);
            rec->placed = true;
        }
        {
            // Only this thread adds connections, so the count cannot grow between here and the add.
            QMutexLocker listLock(&core.listMutex);
            if (core.stopping || core.placesTaken() >= core.config.maxConnections) {
                // Released before the note, which may run the owner's log writer.
                listLock.unlock();
                ::close(int(descriptor));
                core.log.note(QStringLiteral("refuses a connection from %1: every one of its "
                                             "places is taken"),
                              address);
                return;
            }
        }
        if (core.needsLogin()) {
            const LoginGate::Admission admission = core.gate.admit(rec->id, address);
            if (!admission.admitted) {
                ::close(int(descriptor));
                core.log.note(QStringLiteral("refuses a connection from %1: too many of its "
                                             "connections wait to log in"),
                              address);
                return;
            }
            // Ids start at 1, so 0 is free to mean that nobody had to go.
            if (admission.evicted != 0) {
                core.close(admission.evicted);
                core.log.note(QStringLiteral("closes a connection from %1: it waited to log in "
                                             "while newer ones came"),
                              admission.evictedAddress);
            }
        }
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("link-conn"));
        auto* worker = new ConnectionWorker(core_, rec, descriptor);
        worker->moveToThread(thread);
        {
            // Listed before the thread starts; calls posted to the worker in the meantime wait for
            // its event loop, which runs after begin().
            QMutexLocker listLock(&core.listMutex);
            rec->worker = worker;
            core.connections << rec;
            core.count = int(core.connections.size());
        }
        connect(thread, &QThread::started, worker, [worker] { worker->begin(); });
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        // Reap the thread here once it ends; stop() takes over those left when the listener stops.
        connect(thread, &QThread::finished, this, [core = core_, thread] {
            {
                QMutexLocker lock(&core->threadsMutex);
                if (!core->threads.removeOne(thread))
                    return;
            }
            // finished is emitted while the thread is still winding up, and a QThread must not be
            // deleted before it has ended.
            thread->wait();
            delete thread;
        });
        {
            QMutexLocker lock(&core.threadsMutex);
            core.threads << thread;
        }
        thread->start();
    }

private:
    std::shared_ptr<LinkServer::Core> core_;
    QTimer housekeeping_{this};
};

} // namespace

// Posts the shutdown and returns without waiting; an id that is no longer listed is ignored. The
// caller must not hold the list lock.
void LinkServer::Core::close(quint64 id) {
    QMutexLocker listLock(&listMutex);
    for (const auto& rec : std::as_const(connections)) {
        if (rec->id != id)
            continue;
        QMutexLocker lock(&rec->mutex);
        if (ConnectionWorker* w = rec->worker)
            QMetaObject::invokeMethod(
                w, [w] { w->shutdown(); }, Qt::QueuedConnection);
    }
}

// Queues the bytes for each logged-in connection that `wanted` picks and returns without waiting
// for a socket. `wanted` runs under the list lock but without the record's mutex, so it may read
// only the id and the atomic fields.
template <typename Pred> void LinkServer::Core::enqueue(const QByteArray& bytes, Pred wanted) {
    QMutexLocker listLock(&listMutex);
    for (const auto& rec : std::as_const(connections)) {
        if (!rec->loggedIn || !wanted(*rec))
            continue;
        QMutexLocker lock(&rec->mutex);
        ConnectionWorker* worker = rec->worker;
        if (rec->closing || !worker)
            continue;
        // Counts what is queued, what the socket still holds and the new message. With a limit of
        // 1000, 600 queued and 300 unsent, a message of 100 bytes still fits and one of 101 closes
        // the client.
        if (rec->queuedBytes + rec->unsent + bytes.size() > config.maxPendingBytes) {
            rec->closing = true;
            rec->queue.clear();
            rec->queuedBytes = 0;
            QMetaObject::invokeMethod(
                worker, [worker] { worker->dropSlowClient(); }, Qt::QueuedConnection);
            continue;
        }
        // QByteArray shares its data, so a broadcast to many clients holds the bytes once.
        rec->queue << bytes;
        rec->queuedBytes += bytes.size();
        if (!rec->flushScheduled) {
            rec->flushScheduled = true;
            QMetaObject::invokeMethod(
                worker, [worker] { worker->flush(); }, Qt::QueuedConnection);
        }
    }
}

// ---- presets ----

namespace {

LinkServerConfig preset(const char* name, quint16 port, int maxConnections, const char* kinds,
                        int messageCode, quintptr connected = 1, quintptr disconnected = 2) {
    LinkServerConfig c;
    c.name = QString::fromLatin1(name);
    c.port = port;
    c.maxConnections = maxConnections;
    // The position in this list is the client index: "- MANAGER LOOP2 SAPP" makes MANAGER 1, LOOP2
    // 2 and SAPP 3. The "-" keeps real kinds off index 0, which broadcast() leaves out, so the
    // order matters.
    c.kinds = QString::fromLatin1(kinds).split(u' ');
    c.messageCode = messageCode;
    c.connectedParam = connected;
    c.disconnectedParam = disconnected;
    return c;
}

} // namespace

LinkServerConfig LinkServerConfig::timing() {
    // The console's race commands carry the notices and commands.
    LinkServerConfig c = preset("timing link", LinkPortTiming, 30, "- MANAGER LOOP2 SAPP", WM_USER);
    // Second-loop updates replace race data: only the second-loop station sends them. The results
    // request saves results and a new competitor enters the race: they come from the management
    // programs, through the relay, so only from the relay's connection.
    c.senders.insert(QStringLiteral("L2DB_AGG"), {QStringLiteral("LOOP2")});
    c.senders.insert(QStringLiteral("EVENT_STATUS"), {QStringLiteral("SAPP")});
    c.senders.insert(QStringLiteral("NEW_NAME"), {QStringLiteral("SAPP")});
    c.senders.insert(QStringLiteral("CMD_FLAG"), {});
    return c;
}

LinkServerConfig LinkServerConfig::post() {
    // No senders are set, so apart from the login every message a client sends is ignored. The
    // port is the one timing() uses, so the two cannot listen on the same address together.
    return preset("post link", LinkPortTiming, 30, "- MANAGER NET WEB", WM_USER);
}

LinkServerConfig LinkServerConfig::relay() {
    LinkServerConfig c =
        preset("relay link", LinkPortRelay, 20, "- MANAGER SECRETARY NET WEB", WM_USER + 2, 3, 4);
    c.noticesSynchronous = true;
    const QStringList managers{QStringLiteral("MANAGER"), QStringLiteral("SECRETARY")};
    for (const char* m : {"EVENT_STATUS", "NEW_NAME", "SCROLL_MSG", "SHOW_MSG"})
        c.senders.insert(QString::fromLatin1(m), managers);
    c.senders.insert(QStringLiteral("CMD_FLAG"), {});
    return c;
}

LinkServerConfig LinkServerConfig::relayData() {
    LinkServerConfig c =
        preset("race data link", LinkPortRelayData, 20, "- DATA", WM_USER + 2, 5, 6);
    c.noticesSynchronous = true;
    // Each connection counts as DATA at once and holds a place from the start. CLIENT_LOGIN is
    // ignored here, while LOGIN is an ordinary message for the handler.
    c.loginRequired = false;
    for (const char* m : {"COMMAND_1", "COMMAND_2", "LOGIN"})
        c.senders.insert(QString::fromLatin1(m), {});
    return c;
}

LinkServerConfig LinkServerConfig::station() {
    return preset("station link", LinkPortStation, 30, "- MANAGER", WM_USER + 2);
}

// ---- LinkServer ----

LinkServer::LinkServer(LinkServerConfig config)
    : core_(std::make_shared<Core>(std::move(config))) {}

LinkServer::~LinkServer() {
    stop();
}

// Does nothing when already running and throws Error when the port cannot be opened. listenThread
// is a plain pointer, so start(), stop() and isActive() belong to one controlling thread.
void LinkServer::start() {
    if (core_->listenThread)
        return;
    core_->stopping = false;
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("link-listen"));
    auto* listener = new Listener(core_);
    listener->moveToThread(thread);
    thread->start();
    bool ok = false;
    QString error;
    const auto& cfg = core_->config;
    // listen() has to run in the listener's own thread. The call blocks until it is done, which is
    // what allows the locals to be captured by reference.
    QMetaObject::invokeMethod(
        listener,
        [&] {
            ok = listener->listen(cfg.address, cfg.port);
            if (ok)
                listener->housekeeping().start();
            error = listener->errorString();
            core_->boundPort = listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        // The thread has ended before the listener is deleted from here. listenThread is still
        // null, so start() can be tried again.
        thread->quit();
        thread->wait();
        delete listener;
        delete thread;
        throw Error(QStringLiteral("%1: port %2: %3").arg(cfg.name).arg(cfg.port).arg(error));
    }
    core_->listenThread = thread;
    core_->listener = listener;
}

// Ends the listener first, so that no connection can be added, then waits for the connection
// threads. It must not be called from the listening thread, which the blocking call would lock up.
void LinkServer::stop() {
    Core& core = *core_;
    if (!core.listenThread)
        return;
    core.stopping = true;
    QMetaObject::invokeMethod(
        core.listener,
        [&core] {
            core.listener->close();
            static_cast<Listener*>(core.listener)->housekeeping().stop();
            // incomingConnection() runs in this same thread, so the list already holds every
            // accepted connection and none is missed.
            QMutexLocker listLock(&core.listMutex);
            for (const auto& rec : std::as_const(core.connections)) {
                QMutexLocker lock(&rec->mutex);
                if (ConnectionWorker* w = rec->worker)
                    QMetaObject::invokeMethod(
                        w, [w] { w->shutdown(); }, Qt::QueuedConnection);
            }
        },
        Qt::BlockingQueuedConnection);
    core.listenThread->quit();
    core.listenThread->wait();
    // Deleting the listener also cuts its reaper connections, so the threads still listed are left
    // to the code below.
    delete core.listener;
    delete core.listenThread;
    core.listener = nullptr;
    core.listenThread = nullptr;

    QList<QThread*> threads;
    {
        QMutexLocker lock(&core.threadsMutex);
        threads.swap(core.threads);
    }
    // One deadline for all threads together: if the first takes 1500 ms, 500 ms remain for the
    // rest. A thread that is late is neither deleted nor killed, since it may still be using its
    // objects.
    QDeadlineTimer deadline(2000);
    for (QThread* t : std::as_const(threads)) {
        if (t->wait(deadline))
            delete t;
        else
            qCWarning(lcLinkServer)
                << core.config.name << "left a connection thread that did not end";
    }
    core.boundPort = 0;
}

bool LinkServer::isActive() const {
    return core_->listenThread != nullptr;
}

void LinkServer::setActive(bool active) {
    if (active == isActive())
        return;
    if (active)
        start();
    else
        stop();
}

quint16 LinkServer::serverPort() const {
    // The port really bound, which differs from the configured one when that is 0; 0 while
    // stopped.
    return core_->boundPort;
}

void LinkServer::setNotifyPort(MessagePort* port) {
    // A null port turns off notices, and messages with a command code are then dropped.
    QMutexLocker lock(&core_->portMutex);
    core_->port = port;
}

void LinkServer::setLogWriter(LogWriter writer) {
    QMutexLocker lock(&core_->logMutex);
    core_->logWriter = std::move(writer);
}

void LinkServer::setMessageHandler(MessageHandler handler) {
    // The handler runs in the connection threads, possibly in several at once, so it must guard
    // what it shares.
    core_->handler = std::move(handler);
}

void LinkServer::setRawHandler(RawHandler handler) {
    core_->rawHandler = std::move(handler);
}

const std::atomic_bool* LinkServer::cancelFlag() const {
    return &core_->stopping;
}

int LinkServer::clientCount() const {
    // Counts open connections, also those still waiting to log in; peers() lists only the
    // logged-in ones.
    return core_->count;
}

QList<LinkPeer> LinkServer::peers() const {
    QList<LinkPeer> list;
    QMutexLocker listLock(&core_->listMutex);
    for (const auto& rec : std::as_const(core_->connections)) {
        QMutexLocker lock(&rec->mutex);
        if (rec->loggedIn)
            list << LinkPeer{rec->id, rec->clientIndex, rec->kind, rec->pcname};
    }
    return list;
}

void LinkServer::broadcast(const QStringList& lines) {
    // Index 0, the "-" entry of the presets, gets nothing here but is included by
    // broadcastToLoggedIn().
    core_->enqueue(EncodeLinkLines(lines), [](const ClientRecord& r) { return r.clientIndex > 0; });
}

void LinkServer::broadcast(const QString& message) {
    broadcast(SplitLinkLines(message));
}

void LinkServer::broadcastToKinds(const QString& message, const QStringList& kinds) {
    core_->enqueue(EncodeLinkText(message), [&](const ClientRecord& r) {
        return r.clientIndex >= 0 && kinds.contains(core_->config.kinds.value(r.clientIndex));
    });
}

void LinkServer::broadcastToLoggedIn(const QString& message) {
    core_->enqueue(EncodeLinkText(message),
                   [](const ClientRecord& r) { return r.clientIndex >= 0; });
}

void LinkServer::sendTo(quint64 peerId, const QStringList& lines) {
    // Uses the same queue and limit as a broadcast, so a slow peer can be closed by it. An id that
    // is unknown or not logged in is passed over silently.
    core_->enqueue(EncodeLinkLines(lines),
                   [peerId](const ClientRecord& r) { return r.id == peerId; });
}

} // namespace kvl
