// The board window offscreen at 1920 x 1080 with a 70-row grid, fed an endurance race of 70
// entries from racestream's pipe: each RACE_DATAJS and NEW_LAPJS from its frame to the finished
// repaint (median, p99, worst), and the resident memory after 1, 12 and 24 hours of race time.
// KVLNET_BENCH_HOURS shortens the race (default 24).

#include "Net/data/TDataB.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/TFormMain.h"

#include "Common/link/LinkFrameReader.h"
#include "Common/link/LinkProtocol.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// CPU time of this thread: what the board spent, without the waits a busy machine adds.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_EnduranceStream(benchmark::State& state) {
    const double hours = qEnvironmentVariableIsSet("KVLNET_BENCH_HOURS")
                             ? qEnvironmentVariable("KVLNET_BENCH_HOURS").toDouble()
                             : 24.0;
    QTemporaryDir home;
    qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
    kvl::Registry net(QStringLiteral("Net"));
    net.writeInteger(QStringLiteral("gridGaraRig"), 35);
    net.writeInteger(QStringLiteral("gridGaraCol"), 8);
    net.writeBool(QStringLiteral("gridGaraTit"), true);
    kvl::Registry gara(QStringLiteral("Net\\Gara"));
    const int fields[] = {2, 1, 3, 6, 5, 8, 10, 15};
    for (int c = 0; c < 8; ++c)
        gara.writeInteger(QStringLiteral("colField_%1").arg(c), fields[c]);

    for (auto _ : state) {
        kvlnet::TDataB dataB;
        dataB.LoadSettings();
        kvlnet::TDataNet link(1);
        kvlnet::TFormMain form(dataB, link);
        form.resize(1920, 1080);
        form.show();
        form.FormShow();
        link.StopTimeLink();

        QProcess stream;
        stream.start(QStringLiteral(RACESTREAM_PATH),
                     {QStringLiteral("--endurance"), QStringLiteral("70"),
                      QStringLiteral("--hours"), QString::number(hours), QStringLiteral("--pipe")});
        if (!stream.waitForStarted()) {
            state.SkipWithError("racestream did not start");
            return;
        }
        kvl::LinkFrameReader reader;
        std::vector<double> raceMs, lapMs, raceCpu, lapCpu;
        double rss1 = 0, rss12 = 0, rss24 = 0;
        int seconds = 0;
        for (;;) {
            if (stream.bytesAvailable() == 0 && !stream.waitForReadyRead(60000)) {
                if (stream.state() == QProcess::NotRunning)
                    break;
                continue;
            }
            const QByteArray bytes = stream.readAllStandardOutput();
            for (const QByteArray& frame : reader.feed(bytes, 0)) {
                QElapsedTimer t;
                t.start();
                const double cpu0 = threadCpuMs();
                const std::optional<kvl::LinkMessage> m = kvl::ParseLinkFrame(frame);
                if (!m)
                    continue;
                const int code = kvlnet::LinkCodeOf(m->name);
                form.WMNetData(code, m->body);
                if (code != 1 && code != 2)
                    continue;
                const QPixmap shown = form.grab(); // the whole window painted, as on screen
                benchmark::DoNotOptimize(shown);
                const double ms = double(t.nsecsElapsed()) / 1e6;
                (code == 1 ? raceMs : lapMs).push_back(ms);
                (code == 1 ? raceCpu : lapCpu).push_back(threadCpuMs() - cpu0);
                if (code == 1) {
                    ++seconds;
                    const double rss = double(kvl::test::ResidentBytes()) / 1048576.0;
                    if (seconds == 3600)
                        rss1 = rss;
                    else if (seconds == 12 * 3600)
                        rss12 = rss;
                    else if (seconds == 24 * 3600 - 1)
                        rss24 = rss;
                }
            }
        }
        stream.waitForFinished(-1);
        state.counters["race_median_ms"] = percentile(raceMs, 0.5);
        state.counters["race_p99_ms"] = percentile(raceMs, 0.99);
        state.counters["race_worst_ms"] = percentile(raceMs, 1.0);
        state.counters["lap_median_ms"] = percentile(lapMs, 0.5);
        state.counters["lap_p99_ms"] = percentile(lapMs, 0.99);
        state.counters["lap_worst_ms"] = percentile(lapMs, 1.0);
        state.counters["race_cpu_median_ms"] = percentile(raceCpu, 0.5);
        state.counters["race_cpu_p99_ms"] = percentile(raceCpu, 0.99);
        state.counters["race_cpu_worst_ms"] = percentile(raceCpu, 1.0);
        state.counters["lap_cpu_median_ms"] = percentile(lapCpu, 0.5);
        state.counters["lap_cpu_p99_ms"] = percentile(lapCpu, 0.99);
        state.counters["lap_cpu_worst_ms"] = percentile(lapCpu, 1.0);
        state.counters["race_msgs"] = double(raceMs.size());
        state.counters["lap_msgs"] = double(lapMs.size());
        state.counters["rss_1h_MiB"] = rss1;
        state.counters["rss_12h_MiB"] = rss12;
        state.counters["rss_24h_MiB"] = rss24;
    }
}
BENCHMARK(BM_EnduranceStream)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
