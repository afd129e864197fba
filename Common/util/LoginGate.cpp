/*
 * Reads a socket's peer address as text and decides which connections may wait for login. admit
 * and leave keep a list in order of arrival and a count for each address in step, all under one
 * mutex. Closing is left to the caller: admit hands back the id that lost its place, already off
 * the list, so a later leave for it finds nothing.
 */
#include "LoginGate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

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
        // An IPv4 peer on a dual-stack socket arrives as a mapped IPv6 address; its last four
        // bytes alone give the same text as on a plain IPv4 socket, so both forms count as one
        // address.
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
    // Tested before the overall cap, so an address at its own limit is refused without costing
    // another connection its place.
    if (fromAddress >= maxPerAddress_)
        return a;
    if (!waiting_.isEmpty() && waiting_.size() >= maxWaiting_) {
        // The place goes from the address that holds the most (the new one counted), its oldest
        // connection: a flood that reconnects at once replaces itself, never the one connection
        // of a real client that is about to log in.
        const auto places = [&](const QString& from) {
            return perAddress_.value(from) + (from == address ? 1 : 0);
        };
        // With a cap of 4, A holding 3 and B holding 1, a newcomer from B makes it A 3 and B 2, so
        // A's oldest goes. Among tied addresses the connection that has waited longest goes.
        int most = places(address);
        for (auto it = perAddress_.cbegin(); it != perAddress_.cend(); ++it)
            most = std::max(most, places(it.key()));
        qsizetype chosen = 0;
        while (chosen < waiting_.size() - 1 && places(waiting_[chosen].address) < most)
            ++chosen;
        const Waiting evicted = waiting_.takeAt(chosen);
        if (--perAddress_[evicted.address] <= 0)
            perAddress_.remove(evicted.address);
        a.evicted = evicted.id;
        a.evictedAddress = evicted.address;
    }
    // Looked up afresh, because the eviction may have removed this address's entry and left
    // fromAddress dangling.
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
