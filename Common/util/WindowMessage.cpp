/*
 * Runs a caller's message on the thread that owns the port, using Qt's event queue as transport.
 * sendMessage and postMessage wrap the message in an event, and MessagePort::event unwraps it
 * there and calls the handler. For a waiting send, both threads share a SendCall whose state,
 * changed under its mutex, settles whether the handler runs or the sender gives up. A semaphore
 * then wakes the sender. Posted messages carry no SendCall, so nobody waits for them.
 */
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace kvl {

namespace {

std::atomic_int waitingSends{0};

enum class SendState { Pending, Running, Done, Cancelled };

// Held through shared_ptr by both the sender and the queued event, because either may finish
// first: a cancelled sender returns while its event is still queued.
struct SendCall {
    QMutex mutex;
    SendState state = SendState::Pending;
    QSemaphore finished;
    qintptr result = 0;
};

class MessageEvent : public QEvent {
public:
    MessageEvent(const WindowMessage& m, std::shared_ptr<SendCall> call)
        : QEvent(MessagePort::eventType(m.code)), msg(m), call(std::move(call)) {}

    // An event dropped undelivered (port deleted) must not leave its sender waiting.
    ~MessageEvent() override {
        if (!call)
            return;
        // This destructor also runs after a normal delivery. The state is then Done, so only a
        // message that never started releases the semaphore here.
        QMutexLocker lock(&call->mutex);
        if (call->state == SendState::Pending) {
            call->state = SendState::Cancelled;
            call->finished.release();
        }
    }

    WindowMessage msg;
    std::shared_ptr<SendCall> call;
};

} // namespace

MessagePort::MessagePort(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

MessagePort::~MessagePort() = default;

void MessagePort::setHandler(Handler handler) {
    handler_ = std::move(handler);
}

QEvent::Type MessagePort::eventType(int code) {
    // Keeps the type within Qt's user range. WM_USER (1024) becomes event type 2024, as
    // QEvent::User is 1000.
    Q_ASSERT(code >= 0 && code < QEvent::MaxUser - QEvent::User);
    return static_cast<QEvent::Type>(QEvent::User + code);
}

qintptr MessagePort::deliver(const WindowMessage& msg) {
    return handler_ ? handler_(msg) : 0;
}

bool MessagePort::event(QEvent* e) {
    auto* me = dynamic_cast<MessageEvent*>(e);
    if (!me)
        return QObject::event(e);
    if (!me->call) {
        deliver(me->msg);
        return true;
    }
    {
        QMutexLocker lock(&me->call->mutex);
        if (me->call->state != SendState::Pending)
            return true; // the sender gave up; its data may be gone
        me->call->state = SendState::Running;
    }
    qintptr result = 0;
    try {
        result = deliver(me->msg);
    } catch (...) {
        // A throwing handler still has to wake its sender, which then gets the initial result 0.
        QMutexLocker lock(&me->call->mutex);
        me->call->state = SendState::Done;
        me->call->finished.release();
        throw;
    }
    QMutexLocker lock(&me->call->mutex);
    me->call->result = result;
    me->call->state = SendState::Done;
    me->call->finished.release();
    return true;
}

std::optional<qintptr> sendMessage(MessagePort* port, const WindowMessage& msg,
                                   const std::atomic_bool* cancel) {
    if (!port)
        return std::nullopt;
    if (port->thread() == QThread::currentThread())
        return port->deliver(msg);

    auto call = std::make_shared<SendCall>();
    QCoreApplication::postEvent(port, new MessageEvent(msg, call));
    // From here on only `call` is touched: the port may go away while we wait.
    ++waitingSends;
    // Lowers the count on each way out of the wait loop, whichever return is taken.
    struct Leave {
        ~Leave() { --waitingSends; }
    } leave;
    for (;;) {
        // Waits in slices of 20 ms so that the cancel flag is looked at between them.
        if (call->finished.tryAcquire(1, 20)) {
            QMutexLocker lock(&call->mutex);
            if (call->state == SendState::Done)
                return call->result;
            return std::nullopt;
        }
        if (cancel && cancel->load()) {
            QMutexLocker lock(&call->mutex);
            if (call->state == SendState::Pending) {
                // The event stays queued. When it is delivered, event() finds the state no longer
                // Pending and skips the handler.
                call->state = SendState::Cancelled;
                return std::nullopt;
            }
            // Already running: the handler reads our data now, so wait for it to finish.
        }
    }
}

int WaitingSendCount() {
    return waitingSends.load();
}

bool postMessage(MessagePort* port, const WindowMessage& msg) {
    if (!port)
        return false;
    QCoreApplication::postEvent(port, new MessageEvent(msg, nullptr));
    return true;
}

} // namespace kvl
