// A 5,000-point track path stored (one transaction) and loaded back through the board's remote
// session on the race database that kvldb serves on this machine. Real time: the work is the
// server's and the round trips', not this thread's.

#include "Net/data/TDataB.h"
#include "Net/data/TrackStore.h"

#include "Common/settings/Registry.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int PathPoints = 5000;

// kvldb making and serving a race database in a home of its own, the board connected to it.
struct ServedTrack {
    QTemporaryDir home;
    QProcess server;
    kvlnet::TDataB dataB;
    QString idx;
    std::vector<QPoint> path;
    QString error;

    ServedTrack() {
        qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
        QProcess create;
        create.start(QStringLiteral(KVLDB_PATH), {QStringLiteral("create")});
        if (!create.waitForFinished(120000) || create.exitCode() != 0) {
            error = QStringLiteral("kvldb create failed");
            return;
        }
        server.start(QStringLiteral(KVLDB_PATH),
                     {QStringLiteral("serve"), QStringLiteral("127.0.0.1:0")});
        QByteArray out;
        const QDeadlineTimer deadline(120000);
        while (!out.contains(" port ") || !out.mid(out.indexOf(" port ")).contains('\n')) {
            if (deadline.hasExpired() || !server.waitForReadyRead(int(deadline.remainingTime()))) {
                error = QStringLiteral("kvldb serve said no port");
                return;
            }
            out += server.readAllStandardOutput();
        }
        const QByteArray port = out.mid(out.indexOf(" port ") + 6).split('\n').value(0).trimmed();
        kvl::Registry(QStringLiteral("Net"))
            .writeString(QStringLiteral("addrServer"),
                         QStringLiteral("127.0.0.1:") + QString::fromLatin1(port));
        if (!dataB.DataBCreate(&error))
            return;
        // A lap of a circuit, one point a pixel or so, as a hand records it.
        for (int i = 0; i < PathPoints; ++i) {
            const double a = 2 * M_PI * i / PathPoints;
            path.emplace_back(int(800 + 700 * std::cos(a)), int(450 + 350 * std::sin(3 * a)));
        }
        if (kvlnet::TrackStore(dataB).CreateTrack(QStringLiteral("Bench"), QByteArray("jpeg"), &idx,
                                                  &error) != kvlnet::TrackStore::Created::Ok)
            return;
        if (kvlnet::TrackStore(dataB).ReplacePath(idx, path, &error))
            error.clear();
    }
    ~ServedTrack() {
        dataB.DataBDestroy();
        server.terminate();
        if (!server.waitForFinished(15000))
            server.kill();
        server.waitForFinished();
    }
};

ServedTrack& served() {
    static ServedTrack track;
    return track;
}

void BM_TrackPathStore(benchmark::State& state) {
    ServedTrack& t = served();
    if (!t.error.isEmpty()) {
        state.SkipWithError(t.error.toStdString().c_str());
        return;
    }
    kvlnet::TrackStore store(t.dataB);
    for (auto _ : state) {
        QString error;
        if (!store.ReplacePath(t.idx, t.path, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * PathPoints);
}
BENCHMARK(BM_TrackPathStore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrackPathLoad(benchmark::State& state) {
    ServedTrack& t = served();
    if (!t.error.isEmpty()) {
        state.SkipWithError(t.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QString error;
        const auto track = t.dataB.FindTrack(QStringLiteral("Bench"), &error);
        if (!track || track->path.size() != size_t(PathPoints)) {
            state.SkipWithError("the path did not come back whole");
            return;
        }
        benchmark::DoNotOptimize(track->path.data());
    }
    state.SetItemsProcessed(state.iterations() * PathPoints);
}
BENCHMARK(BM_TrackPathLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
