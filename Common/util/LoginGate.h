#pragma once

// The connections of a server that have not logged in yet. A peer that connects and says nothing
// must not keep real clients out: such connections have a cap of their own, apart from the places
// of logged-in clients, and a cap for each peer address. Over its address's cap a new connection is
// refused; over the whole cap it takes the place of the oldest waiting connection of the address
// that holds the most places, which the server closes.

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

namespace kvl {

// The address of the peer of a connected socket, IPv4 written plainly also on a socket that
// listens for both IPv4 and IPv6; empty when it cannot be told.
QString PeerAddressOf(qintptr socketDescriptor);

class LoginGate {
public:
    LoginGate(int maxWaiting, int maxWaitingPerAddress);

    struct Admission {
        bool admitted = false;
        quint64 evicted = 0; // a connection to close to make room (0: none)
        QString evictedAddress;
    };
    // A new connection `id` (not 0) from `address`.
    Admission admit(quint64 id, const QString& address);
    // The connection logged in or closed; no effect when it is not waiting.
    void leave(quint64 id);
    int waiting() const;

private:
    struct Waiting {
        quint64 id;
        QString address;
    };

    mutable QMutex mutex_;
    const int maxWaiting_;
    const int maxPerAddress_;
    QList<Waiting> waiting_; // oldest first
    QHash<QString, int> perAddress_;
};

} // namespace kvl
