// Time from a broadcast of the timing side to its arrival at every one of 20 clients of the relay:
// timing server, relay and clients on real sockets of the loopback interface.

#include "ServerApp/core/TDataB.h"
#include "ServerApp/core/TDataNet.h"

#include "Common/link/LinkProtocol.h"
#include "Common/link/LinkServer.h"

#include <benchmark/benchmark.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>

using namespace kvl;
using namespace kvlsapp;

namespace {

constexpr int ClientCount = 20;

// The clients live on one thread of their own and count the messages that reach them.
class Clients : public QObject {
public:
    std::atomic<qint64> arrived{0};
    std::atomic<int> loggedIn{0};

    void open(quint16 port) {
        for (int i = 0; i < ClientCount; ++i) {
            auto* s = new QTcpSocket(this);
            connect(s, &QTcpSocket::connected, s, [s] {
                s->write(EncodeClientLogin("NET", "-", LoginValue(QDateTime::currentDateTime()),
                                           LoginFormat::CrLfJoined));
            });
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                qsizetype n = s->readAll().count(LinkEtx);
                if (!s->property("in").toBool()) { // the first message is the login reply
                    s->setProperty("in", true);
                    ++loggedIn;
                    --n;
                }
                arrived += n;
            });
            s->connectToHost(QHostAddress::LocalHost, port);
        }
    }
};

struct Fixture {
    Fixture() {
        LinkServerConfig config = LinkServerConfig::timing();
        config.address = QHostAddress::LocalHost;
        config.port = 0;
        timing = std::make_unique<LinkServer>(config);
        timing->start();
        net = std::make_unique<TDataNet>(dataB, NetPorts{0, 0, timing->serverPort()});
        net->Start(nullptr, ClientCount, QStringLiteral("127.0.0.1"));
        while (timing->peers().isEmpty())
            QThread::msleep(1);
        clients = new Clients;
        clients->moveToThread(&thread);
        thread.start();
        const quint16 port = net->relayPort();
        QMetaObject::invokeMethod(clients, [this, port] { clients->open(port); });
        while (clients->loggedIn < ClientCount)
            QThread::msleep(1);
    }
    ~Fixture() {
        net->Stop();
        timing->stop();
        QMetaObject::invokeMethod(
            clients, [this] { delete clients; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    TDataB dataB;
    std::unique_ptr<LinkServer> timing;
    std::unique_ptr<TDataNet> net;
    Clients* clients = nullptr;
    QThread thread;
};

void BM_RelayTo20Clients(benchmark::State& state) {
    Fixture f;
    // A lap message of about the given size: one JSON line.
    const QString json =
        QStringLiteral("{\"drivers\":[%1]}").arg(QString(state.range(0), QChar('x')));
    const QStringList lines{"<NEW_LAPJS>", json, "<END_NEW_LAPJS>"};
    qint64 expected = f.clients->arrived;
    for (auto _ : state) {
        f.timing->broadcast(lines);
        expected += ClientCount;
        while (f.clients->arrived < expected)
            QThread::yieldCurrentThread();
    }
    state.SetBytesProcessed(state.iterations() * ClientCount * json.size());
}
BENCHMARK(BM_RelayTo20Clients)
    ->Arg(100)
    ->Arg(20000)
    ->Arg(300000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
