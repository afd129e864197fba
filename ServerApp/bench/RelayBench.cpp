// Time from a broadcast of the timing side to its arrival at every one of 20 clients of the relay:
// timing server, relay and clients on real sockets of the loopback interface.

#include "ServerApp/core/TDataB.h"
#include "ServerApp/core/TDataNet.h"

#include "Common/link/LinkServer.h"
#include "Common/link/bench/CountingClients.h"

#include <benchmark/benchmark.h>

#include <QThread>

using namespace kvl;
using namespace kvlsapp;

namespace {

void BM_RelayTo20Clients(benchmark::State& state) {
    LinkServerConfig config = LinkServerConfig::timing();
    config.address = QHostAddress::LocalHost;
    config.port = 0;
    LinkServer timing(config);
    timing.start();
    TDataB dataB;
    TDataNet net(dataB, NetPorts{0, 0, timing.serverPort()});
    net.Start(nullptr, 20, QStringLiteral("127.0.0.1"));
    while (timing.peers().isEmpty()) // the relay has logged in
        QThread::msleep(1);
    {
        const bench::CountingClients clients(20, "NET", LoginFormat::CrLfJoined, net.relayPort());
        bench::MeasureBroadcasts(state, clients,
                                 [&](const QStringList& lines) { timing.broadcast(lines); });
    }
    net.Stop();
}
BENCHMARK(BM_RelayTo20Clients)
    ->Arg(100)
    ->Arg(20000)
    ->Arg(300000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
