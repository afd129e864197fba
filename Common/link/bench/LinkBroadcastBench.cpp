// Time from a broadcast on the timing server to its arrival at every one of 30 logged-in clients,
// over real sockets on the loopback interface.

#include "Common/link/LinkProtocol.h"
#include "Common/link/LinkServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace kvl;

namespace {

constexpr int clientCount = 30;

// The 30 clients live on one thread of their own and count the messages that reach them.
class Clients : public QObject {
public:
    std::atomic<qint64> arrived{0};
    std::atomic<int> loggedIn{0};

    void open(quint16 port) {
        for (int i = 0; i < clientCount; ++i) {
            auto* s = new QTcpSocket(this);
            connect(s, &QTcpSocket::connected, s, [s] {
                s->write(EncodeClientLogin("MANAGER", "-", LoginValue(QDateTime::currentDateTime()),
                                           LoginFormat::CrLfEachLine));
            });
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                const QByteArray data = s->readAll();
                const qsizetype n = data.count(LinkEtx);
                if (!s->property("in").toBool()) { // the first message is the login reply
                    s->setProperty("in", true);
                    ++loggedIn;
                    arrived += n - 1;
                } else {
                    arrived += n;
                }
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
        server = std::make_unique<LinkServer>(config);
        server->start();
        clients = new Clients;
        clients->moveToThread(&thread);
        thread.start();
        const quint16 port = server->serverPort();
        QMetaObject::invokeMethod(clients, [this, port] { clients->open(port); });
        while (clients->loggedIn < clientCount)
            QThread::msleep(1);
    }
    ~Fixture() {
        server->stop();
        QMetaObject::invokeMethod(
            clients, [this] { delete clients; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    std::unique_ptr<LinkServer> server;
    Clients* clients = nullptr;
    QThread thread;
};

void BM_BroadcastTo30Clients(benchmark::State& state) {
    Fixture f;
    // A lap message of about the given size: one JSON line.
    const QString json =
        QStringLiteral("{\"drivers\":[%1]}").arg(QString(state.range(0), QChar('x')));
    const QStringList lines{"<NEW_LAPJS>", json, "<END_NEW_LAPJS>"};
    qint64 expected = f.clients->arrived;
    for (auto _ : state) {
        f.server->broadcast(lines);
        expected += clientCount;
        while (f.clients->arrived < expected)
            QThread::yieldCurrentThread();
    }
    state.SetBytesProcessed(state.iterations() * clientCount * json.size());
}
BENCHMARK(BM_BroadcastTo30Clients)
    ->Arg(100)
    ->Arg(20000)
    ->Arg(300000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
