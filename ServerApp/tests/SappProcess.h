#pragma once

// The relay and the tools beside it as processes of their own, as the site runs them: KVLSapp
// with ports of the system's choosing, linkprobe as a client or as the stand-in timing server.

#include "Common/link/tests/LinkTestPeer.h"
#include "Common/testmain/TestProcess.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

namespace kvlsapp::test {

using Process = kvl::test::TestProcess;

// KVLSapp; start() waits until its network runs and reads the ports it tells.
class Sapp : public Process {
public:
    bool start(quint16 timePort, quint16 dbPort = 0) {
        Process::start(QStringLiteral(KVLSAPP_PATH),
                       {"--relay-port", "0", "--data-port", "0", "--time-port",
                        QString::number(timePort), "--db-port", QString::number(dbPort)});
        if (!waitOut("KVLSapp ports:") || !waitOut("\n"))
            return false;
        const auto m =
            QRegularExpression("relay (\\d+), race data (\\d+), database server (\\d+)").match(out);
        relay = quint16(m.captured(1).toUInt());
        data = quint16(m.captured(2).toUInt());
        db = quint16(m.captured(3).toUInt());
        return m.hasMatch();
    }
    quint16 relay = 0;
    quint16 data = 0;
    quint16 db = 0;
};

// linkprobe logged in to the relay as a client kind.
class Probe : public Process {
public:
    bool start(quint16 port, const QString& kind) {
        Process::start(QStringLiteral(LINKPROBE_PATH),
                       {"--port", QString::number(port), "--kind", kind});
        return waitErr("# login reply 0 OK");
    }
};

// linkprobe standing in for the timing program's server.
class TimingStandIn : public Process {
public:
    bool start(quint16 port) {
        Process::start(QStringLiteral(LINKPROBE_PATH),
                       {"--serve", QString::number(port), "--stdin"});
        return waitErr("# serving on port");
    }
    void broadcast(const QByteArray& lines) {
        process.write(lines + '\n');
        process.waitForBytesWritten();
    }
};

// A port that nothing listens on now (the timing side before it starts).
inline quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace kvlsapp::test
