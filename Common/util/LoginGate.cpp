#include "LoginGate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kvl {

QString PeerAddressOf(qintptr socketDescriptor) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&a)->sin_addr, text, sizeof text);
    } else if (a.ss_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<sockaddr_in6*>(&a)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&v6))
            ::inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
        else
            ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    }
    return QString::fromLatin1(text);
}

LoginGate::LoginGate(int maxWaiting, int maxWaitingPerAddress)
    : maxWaiting_(maxWaiting), maxPerAddress_(maxWaitingPerAddress) {}

LoginGate::Admission LoginGate::admit(quint64 id, const QString& address) {
    QMutexLocker lock(&mutex_);
    Admission a;
    int& fromAddress = perAddress_[address];
    if (fromAddress >= maxPerAddress_)
        return a;
    if (!waiting_.isEmpty() && waiting_.size() >= maxWaiting_) {
        const Waiting oldest = waiting_.takeFirst();
        if (--perAddress_[oldest.address] <= 0)
            perAddress_.remove(oldest.address);
        a.evicted = oldest.id;
        a.evictedAddress = oldest.address;
    }
    ++perAddress_[address];
    waiting_.append({id, address});
    a.admitted = true;
    return a;
}

void LoginGate::leave(quint64 id) {
    QMutexLocker lock(&mutex_);
    for (qsizetype i = 0; i < waiting_.size(); ++i) {
        if (waiting_[i].id != id)
            continue;
        const QString address = waiting_.takeAt(i).address;
        if (--perAddress_[address] <= 0)
            perAddress_.remove(address);
        return;
    }
}

int LoginGate::waiting() const {
    QMutexLocker lock(&mutex_);
    return int(waiting_.size());
}

} // namespace kvl
