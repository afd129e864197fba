#pragma once

// What process tests need to run programs as installations of their own: a home folder for the
// duration of a call, and a port no other server of the run is using.

#include <QByteArray>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QString>
#include <QTcpServer>

namespace kvl::test {

// A free port below the system's ephemeral range: the servers of the tests that run beside this
// one take theirs from that range, and a program restarted by a test must find its port again.
inline quint16 FreePort(quint16 other = 0) {
    for (;;) {
        const auto port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        QTcpServer probe;
        if (port != other && probe.listen(QHostAddress::Any, port))
            return port;
    }
}

// Runs `fn` with KORVALIN_HOME at `home`, as a program of that installation would.
template <typename F> auto InHome(const QString& home, F fn) {
    const QByteArray before = qgetenv("KORVALIN_HOME");
    qputenv("KORVALIN_HOME", home.toLocal8Bit());
    struct Restore {
        QByteArray v;
        ~Restore() { qputenv("KORVALIN_HOME", v); }
    } restore{before};
    return fn();
}

} // namespace kvl::test
