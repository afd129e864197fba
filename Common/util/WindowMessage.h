#pragma once

// Window messages between threads: a worker hands data to an object of the main thread either
// synchronously (sendMessage: the caller waits for the handler's result, so data on the caller's
// stack may be passed by address) or asynchronously (postMessage: the payload must be owned).
//
// The receiver owns a MessagePort that lives on its thread. sendMessage from another thread can be
// cancelled through a stop flag, so a thread that is shutting down never deadlocks against a main
// thread that is waiting for it to end.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <optional>

namespace kvl {

// First code free for a program's own messages; each program names its codes relative to it.
constexpr int WM_USER = 0x400;

struct WindowMessage {
    int code = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
    QVariant payload; // for posted messages whose data must outlive the sender's call
};

class MessagePort : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<qintptr(const WindowMessage&)>;

    explicit MessagePort(Handler handler, QObject* parent = nullptr);
    ~MessagePort() override;

    // Replaces the handler (main thread only).
    void setHandler(Handler handler);

    // The QEvent type that carries message `code` (one type per code).
    static QEvent::Type eventType(int code);

protected:
    bool event(QEvent* e) override;

private:
    friend std::optional<qintptr> sendMessage(MessagePort*, const WindowMessage&,
                                              const std::atomic_bool*);
    qintptr deliver(const WindowMessage& msg);
    Handler handler_;
};

// Delivers `msg` to the port's handler and returns its result. On the port's own thread this is a
// direct call. From another thread it waits until the handler has run; it returns nullopt without
// running the handler when the port is gone or `cancel` becomes true before the handler started.
std::optional<qintptr> sendMessage(MessagePort* port, const WindowMessage& msg,
                                   const std::atomic_bool* cancel = nullptr);

// How many threads wait in sendMessage for a handler right now (their message is queued).
int WaitingSendCount();

// Queues `msg` for the port's thread and returns at once; false when the port is gone.
bool postMessage(MessagePort* port, const WindowMessage& msg);

} // namespace kvl
