/*
 * Runs the station server and keeps the list of its open sessions for the main window.
 * StartDataLink loads or makes the key, connects the server's signals and starts it. The session
 * and data handlers run directly on the emitting thread, change the list under mutex_ and tell the
 * window by posted messages, while log lines use Qt's default connection to this object's thread.
 * The same mutex guards the key and the clock, which are used from those threads too.
 */
#include "StationLink.h"

#include "Server/core/TDataB.h"

#include "Common/settings/SecretStore.h"

namespace kvlserver {

namespace {

const QString SecretKey = QStringLiteral("Server");
const QString SecretName = QStringLiteral("stationKey");

} // namespace

StationLink::StationLink(TDataB& dataB, quint16 port, QObject* parent)
    : QObject(parent), dataB_(dataB), port_(port),
      clock_([] { return QDateTime::currentDateTime(); }) {}

StationLink::~StationLink() {
    // The server goes here, while the mutex and the list that its handlers use still exist. Left
    // to member destruction, server_ would go after them, because it is declared before them.
    Stop();
}

bool StationLink::loadKey(QString* error) {
    QByteArray key = kvl::station::KeyFromText(kvl::SecretStore::Read(SecretKey, SecretName));
    // An empty key means that the store held no usable one. The new key is stored before it is
    // adopted; when that fails, key_ stays as it was and the link does not start.
    if (key.isEmpty()) {
        key = kvl::station::NewKey();
        if (!kvl::SecretStore::Write(SecretKey, SecretName, kvl::station::KeyToText(key), error))
            return false;
    }
    QMutexLocker lock(&mutex_);
    key_ = key;
    return true;
}

bool StationLink::StartDataLink(kvl::MessagePort* window, QString* error) {
    window_ = window;
    QString why;
    if (!loadKey(&why)) {
        *error = QStringLiteral("The station key cannot be stored: ") + why;
        return false;
    }
    kvl::station::StationServerOptions o;
    o.port = port_;
    // The session outlives the server: the program stops the link before the database module.
    o.database = std::shared_ptr<kvl::Session>(&dataB_.session(), [](kvl::Session*) {});
    // The server asks for the key through this callback, so a key made by NewKey counts from the
    // next call on, without a restart.
    o.key = [this] {
        QMutexLocker lock(&mutex_);
        return key_;
    };
    // The signals are connected before start(), so the first session is not missed.
    server_ = std::make_unique<kvl::station::StationServer>(o);
    // The session events run on the sessions' threads: the list changes under its lock and the
    // window hears of it by posted messages.
    connect(
        server_.get(), &kvl::station::StationServer::sessionOpened, this,
        [this](quint32 id, const QString& peer, int) {
            qintptr count = 0;
            {
                QMutexLocker lock(&mutex_);
                sessions_ << StationSession{id, peer, clock_()};
                // The count is copied while the lock is held and posted after it is released, so
                // the message carries the value that belongs to this change.
                count = ++sessionCount_;
            }
            kvl::postMessage(window_, {WM_SERVER_EVENT, SessionOpened, count, {}});
        },
        Qt::DirectConnection);
    connect(
        server_.get(), &kvl::station::StationServer::sessionClosed, this,
        [this](quint32 id, int) {
            qintptr count = 0;
            {
                QMutexLocker lock(&mutex_);
                sessions_.removeIf([id](const StationSession& s) { return s.id == id; });
                count = --sessionCount_;
            }
            kvl::postMessage(window_, {WM_SERVER_EVENT, SessionClosed, count, {}});
        },
        Qt::DirectConnection);
    connect(
        server_.get(), &kvl::station::StationServer::dataApplied, this,
        [this] {
            kvl::postMessage(window_, {WM_SERVER_EVENT, DataApplied, 0, {}});
        },
        Qt::DirectConnection);
    // Log lines go to the main thread's log.
    connect(server_.get(), &kvl::station::StationServer::logLine, this,
            [this](int code, const QString& text) { dataB_.AddLog(code, text); });
    try {
        server_->start();
    } catch (const kvl::Error& e) {
        // Without a server object, serverPort reports 0 and Stop has nothing to do.
        server_.reset();
        *error = e.message();
        return false;
    }
    return true;
}

// May be called repeatedly, and before a start: without a server it does nothing.
void StationLink::Stop() {
    if (server_)
        server_->stop();
    server_.reset();
}

quint16 StationLink::serverPort() const {
    return server_ ? server_->serverPort() : quint16(0);
}

// Returns a copy, so the caller can walk through it without the lock while sessions come and go.
QList<StationSession> StationLink::Sessions() const {
    QMutexLocker lock(&mutex_);
    return sessions_;
}

void StationLink::SetClock(Clock clock) {
    QMutexLocker lock(&mutex_);
    clock_ = std::move(clock);
}

void StationLink::Reap() {
    QMutexLocker lock(&mutex_);
    if (!server_)
        return;
    // At 14:30:00 the limit is 14:10:00. The comparison is strict: a session connected at 14:10:00
    // stays, one from 14:09:59 is closed.
    const QDateTime limit = clock_().addSecs(-qint64(kMaxSessionMinutes) * 60);
    // Records leave the list when their session has closed.
    for (const StationSession& s : sessions_)
        if (s.connected < limit)
            server_->closeSession(s.id);
}

QString StationLink::KeyText() const {
    QMutexLocker lock(&mutex_);
    return key_.isEmpty() ? QString() : kvl::station::KeyToText(key_);
}

bool StationLink::NewKey(QString* error) {
    const QByteArray key = kvl::station::NewKey();
    // Storing comes first, so the key in use and the stored one do not part when the write fails.
    if (!kvl::SecretStore::Write(SecretKey, SecretName, kvl::station::KeyToText(key), error))
        return false;
    QMutexLocker lock(&mutex_);
    key_ = key;
    return true;
}

} // namespace kvlserver
