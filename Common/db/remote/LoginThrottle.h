#pragma once

// Slows down password guessing: after a failed login, the next attempt from the same address is
// judged only after a delay that doubles with every failure (from 250 ms up to 30 s), and attempts
// from one address are judged one at a time. A successful login from the address ends it. Other
// addresses are not affected.

#include <QHash>
#include <QMutex>
#include <QString>

namespace kvl {

class LoginThrottle {
public:
    // The TickCount() at which a login attempt from `address` may be judged; its turn is taken.
    quint32 turn(const QString& address);
    void failed(const QString& address);
    void succeeded(const QString& address);

    static quint32 delayAfter(int failures);

private:
    struct State {
        int failures = 0;
        quint32 next = 0; // no attempt is judged before this tick
    };

    QMutex mutex_;
    QHash<QString, State> addresses_;
};

} // namespace kvl
