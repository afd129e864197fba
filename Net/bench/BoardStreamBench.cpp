// The board window offscreen at 1920 x 1080 fed an endurance race of 70 entries from racestream's
// pipe, on each race page: a 70-row grid, the picture page, the lines page and the pit page. Each
// RACE_DATAJS, NEW_LAPJS and STATO_PIT from its frame to the finished repaint (median, p99,
// worst), and the resident memory after 10 minutes, 1, 12 and 24 hours of race time and at the
// end. KVLNET_BENCH_HOURS shortens the race (default 24). Then the 50 ms bar steps of 40 rows and
// the 25 ms dot step of 70 dots on a 5,000-point path.

#include "Net/data/TDataB.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/BoardPageSet.h"
#include "Net/ui/TFormMain.h"

#include "Common/link/LinkFrameReader.h"
#include "Common/link/LinkProtocol.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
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
    // 0 the grid, 1 the picture page, 2 the lines page, 3 the pit page.
    const int page = int(state.range(0));
    kvl::Registry net(QStringLiteral("Net"));
    net.writeInteger(QStringLiteral("gridGaraRig"), page == 0 ? 35 : 0);
    net.writeInteger(QStringLiteral("gridGaraCol"), page == 0 ? 8 : 0);
    net.writeBool(QStringLiteral("gridGaraTit"), true);
    net.writeInteger(QStringLiteral("tipoGrafica"), page == 2 ? 1 : 0);
    net.writeInteger(QStringLiteral("pitGridOpt"), page == 3 ? 2 : 0);
    net.writeInteger(QStringLiteral("scrollTime"), 0);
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
        std::vector<double> raceMs, lapMs, pitMs, raceCpu, lapCpu, pitCpu;
        double rss1 = 0, rss12 = 0, rss24 = 0, rss10min = 0, rssLast = 0;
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
                if (code != 1 && code != 2 && code != 6)
                    continue;
                const QPixmap shown = form.grab(); // the whole window painted, as on screen
                benchmark::DoNotOptimize(shown);
                const double ms = double(t.nsecsElapsed()) / 1e6;
                (code == 1 ? raceMs : code == 2 ? lapMs : pitMs).push_back(ms);
                (code == 1 ? raceCpu : code == 2 ? lapCpu : pitCpu).push_back(threadCpuMs() - cpu0);
                if (code == 1) {
                    ++seconds;
                    const double rss = double(kvl::test::ResidentBytes()) / 1048576.0;
                    if (seconds == 600)
                        rss10min = rss;
                    rssLast = rss;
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
        state.counters["pit_median_ms"] = percentile(pitMs, 0.5);
        state.counters["pit_p99_ms"] = percentile(pitMs, 0.99);
        state.counters["pit_worst_ms"] = percentile(pitMs, 1.0);
        state.counters["pit_cpu_median_ms"] = percentile(pitCpu, 0.5);
        state.counters["pit_msgs"] = double(pitMs.size());
        state.counters["race_msgs"] = double(raceMs.size());
        state.counters["lap_msgs"] = double(lapMs.size());
        state.counters["rss_10min_MiB"] = rss10min;
        state.counters["rss_end_MiB"] = rssLast;
        state.counters["rss_1h_MiB"] = rss1;
        state.counters["rss_12h_MiB"] = rss12;
        state.counters["rss_24h_MiB"] = rss24;
    }
}
BENCHMARK(BM_EnduranceStream)
    ->ArgName("page")
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// 70 drivers on track, each a lap of about a minute behind him.
std::unique_ptr<kvlnet::type_gara> RaceOf70(quint32 now) {
    auto g = kvlnet::NewRaceRecord();
    for (int i = 0; i < 70; ++i) {
        kvlnet::type_pilota& s = g->piloti[size_t(i)];
        s.id = i + 1;
        s.ps = i + 1;
        s.ng = QString::number(i + 1);
        s.na = QStringLiteral("Team %1").arg(i + 1);
        s.gt = 10;
        s.tm = (58.0 + i * 0.1) / 86400.0;
        s.LapTick = now - quint32(i * 800);
    }
    return g;
}

// One 50 ms step of the lap bars and the repaint of what it changed: 40 rows of the lines page
// or 40 picture panels.
void BM_BarStep(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
    kvlnet::TDataB dataB;
    dataB.settings.tipoGrafica = int(state.range(0));
    // Room for 40 panels: 240 x 180 panels on a 1920 x 1900 box make 8 x 10.
    dataB.settings.gridGaraImgSize = QStringLiteral("240 180");
    quint32 now = 100000;
    auto g = RaceOf70(now);
    kvlnet::BoardPageSet pages(*g, dataB, 1920, [&now] { return now; });
    QWidget* page = pages.pageWidget(state.range(0) == 1 ? kvlnet::BoardPage::Grafica2
                                                         : kvlnet::BoardPage::Grafica);
    page->resize(1920, 1900);
    page->show();
    if (state.range(0) == 1)
        pages.FillLineRows(0);
    else
        pages.FillPicturePanels(0);
    for (auto _ : state) {
        now += 50;
        pages.Effects(
            state.range(0) == 1 ? kvlnet::BoardPage::Grafica2 : kvlnet::BoardPage::Grafica, 0, 0);
        // What changed is repainted, as on screen.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] =
        state.range(0) == 1 ? pages.linePage()->fitCount() : pages.picturePage()->fitCount();
}
BENCHMARK(BM_BarStep)->ArgName("lines")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// One 25 ms step of the dots: 70 dots on a 5,000-point path, moved and repainted.
void BM_DotStep(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
    kvlnet::TDataB dataB;
    quint32 now = 100000;
    auto g = RaceOf70(now);
    kvlnet::BoardPageSet pages(*g, dataB, 1920, [&now] { return now; });
    kvlnet::TrackPath path;
    for (int i = 0; i < 5000; ++i)
        path.emplace_back(960 + int(800 * std::cos(i * 2 * M_PI / 5000)),
                          540 + int(400 * std::sin(i * 2 * M_PI / 5000)));
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x40, 0x20));
    pages.ShowTrack(QStringLiteral("Ring"), QStringLiteral("{R}"), picture, path);
    QWidget* page = pages.pageWidget(kvlnet::BoardPage::Realtime);
    page->resize(1920, 1010);
    page->show();
    for (int i = 0; i < 70; ++i)
        pages.ResetDriverDot(i);
    for (auto _ : state) {
        now += 25;
        benchmark::DoNotOptimize(pages.Dots());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DotStep)->Unit(benchmark::kMillisecond);

} // namespace
