// Time from a broadcast on the timing server to its arrival at every one of 30 logged-in clients,
// over real sockets on the loopback interface.

#include "Common/link/LinkServer.h"
#include "Common/link/bench/CountingClients.h"

#include <benchmark/benchmark.h>

using namespace kvl;

namespace {

void BM_BroadcastTo30Clients(benchmark::State& state) {
    LinkServerConfig config = LinkServerConfig::timing();
    config.address = QHostAddress::LocalHost;
    config.port = 0;
    LinkServer server(config);
    server.start();
    const bench::CountingClients clients(30, "MANAGER", LoginFormat::CrLfEachLine,
                                         server.serverPort());
    bench::MeasureBroadcasts(state, clients,
                             [&](const QStringList& lines) { server.broadcast(lines); });
}
BENCHMARK(BM_BroadcastTo30Clients)
    ->Arg(100)
    ->Arg(20000)
    ->Arg(300000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
