#include "SocketOptions.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace kvl {

bool SetShortKeepAlive(qintptr socketDescriptor) {
    const int fd = int(socketDescriptor);
    const int on = 1, idleS = 10, intervalS = 5, probes = 3;
    // Set, this bound also ends a connection whose probes go unanswered, overruling the probe
    // count: the two are made to end a vanished peer at the same moment.
    const unsigned int unacknowledgedMs = unsigned(idleS + intervalS * probes) * 1000;
    bool ok = ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0;
    ok = ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleS, sizeof idleS) == 0 && ok;
    ok = ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalS, sizeof intervalS) == 0 && ok;
    ok = ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) == 0 && ok;
    ok = ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs,
                      sizeof unacknowledgedMs) == 0 &&
         ok;
    return ok;
}

} // namespace kvl
