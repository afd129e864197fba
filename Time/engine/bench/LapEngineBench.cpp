// Speed of the lap engine against the disk it runs on. Every durable figure is printed beside a
// bare SQLite reference measured in the same run on the same folder: one small row committed
// per transaction (WAL, synchronous FULL), which is the least a durable passing can cost.
//
// BM_PassingsOfA24HourRace: a 24-hour race of 70 teams (about 100,000 passings), each passing
// timed from the decoder record to its committed rows and the new standings; the cost over the
// first and the last 10,000 passings, the p99, the log's size and the bytes written per passing.
// BM_Replay24h/N: the same race replayed with N passings per commit, end to end.
// BM_Bare24h/N: the bare reference for as many rows, N rows per commit.

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <numeric>
#include <vector>

using namespace kvltime;

namespace {

constexpr int kTeams = 70;
constexpr int64_t kSec = 1000000;
constexpr int kWindow = 10000;
// Laps of the 24-hour race: 70 teams lapping in about a minute.
constexpr int kLaps = 24 * 60 + 1;

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// Processor time of this thread in microseconds: what the engine itself costs, whatever the
// shared disk does meanwhile.
double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double Mean(const std::vector<double>& v, size_t from, size_t to) {
    to = std::min(to, v.size());
    return from < to ? std::accumulate(v.begin() + from, v.begin() + to, 0.0) / (to - from) : 0;
}

double P99(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

// Bytes this process had the kernel write to storage (write_bytes), or handed to write() when
// the kernel keeps no such account.
qint64 BytesWritten() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 storage = 0, handed = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            storage = line.mid(12).trimmed().toLongLong();
        else if (line.startsWith("wchar:"))
            handed = line.mid(6).trimmed().toLongLong();
    }
    return storage > 0 ? storage : handed;
}

// The bare reference: one small row per commit, durable, nothing else.
class BareSqlite {
public:
    explicit BareSqlite(const QString& file) {
        QFile::remove(file);
        sqlite3_open(QFile::encodeName(file).constData(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     "CREATE TABLE t (id INTEGER PRIMARY KEY, transp INTEGER, usRx INTEGER, "
                     "tempo REAL)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "BEGIN", -1, &begin_, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO t (transp, usRx, tempo) VALUES (?, ?, ?)", -1,
                           &insert_, nullptr);
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    }
    ~BareSqlite() {
        sqlite3_finalize(begin_);
        sqlite3_finalize(insert_);
        sqlite3_finalize(commit_);
        sqlite3_close(db_);
    }
    // `rows` rows in one transaction.
    void Commit(int rows) {
        step(begin_);
        for (int i = 0; i < rows; ++i) {
            sqlite3_bind_int(insert_, 1, 1000 + n_ % kTeams);
            sqlite3_bind_int64(insert_, 2, int64_t(n_) * 857000);
            sqlite3_bind_double(insert_, 3, n_ / 86400.0);
            step(insert_);
            ++n_;
        }
        step(commit_);
    }
    // Microseconds of each of `count` single-row commits.
    std::vector<double> Time(int count) {
        std::vector<double> us;
        us.reserve(count);
        for (int i = 0; i < count; ++i) {
            const auto t0 = Clock::now();
            Commit(1);
            us.push_back(Micros(t0, Clock::now()));
        }
        return us;
    }

private:
    static void step(sqlite3_stmt* s) {
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt *begin_ = nullptr, *insert_ = nullptr, *commit_ = nullptr;
    int n_ = 0;
};

struct Race {
    QTemporaryDir home;
    ReplayDatabase base;
    std::unique_ptr<RaceReplay> replay;
    int lap = 0;

    explicit Race(int batch = 1) {
        qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
        base = OpenReplayDatabase();
        replay = std::make_unique<RaceReplay>(base.db);
        replay->setBatch(batch);
        QList<int> ids;
        for (int i = 0; i < kTeams; ++i)
            ids << replay->AddCompetitor(QStringLiteral("Team"), QString::number(i + 1),
                                         QString::number(i + 1), {1000 + i});
        HeatParams spec;
        spec.tDurataMs = 24LL * 3600 * 1000;
        replay->Load(replay->PrepareHeat(spec, ids), 0);
        replay->Flag(kvl::lkGreenFlag, 1 * kSec);
    }
    ~Race() {
        replay.reset();
        base.db = QSqlDatabase();
        base.session.reset();
    }
    QString file(const QString& name) const { return QDir(home.path()).filePath(name); }
    qint64 walFileBytes() const {
        return QFileInfo(base.db.databaseName() + QStringLiteral("-wal")).size();
    }
    // The passing of team t on the current lap: a ~60 s lap with a spread across the field.
    void Pass(int t) {
        const int64_t us = 1 * kSec + int64_t(lap) * 60 * kSec + int64_t(t) * 800000 +
                           (int64_t(lap * 7919 + t * 104729) % 900) * 1000;
        replay->Passing(1, 0, 1000 + t, us);
    }
};

void BM_PassingsOfA24HourRace(benchmark::State& state) {
    for (auto _ : state) {
        Race race;
        BareSqlite bare(race.file(QStringLiteral("bare.db")));
        std::vector<double> bareUs = bare.Time(kWindow);
        std::vector<double> us, cpu;
        us.reserve(size_t(kLaps) * kTeams);
        cpu.reserve(size_t(kLaps) * kTeams);
        qint64 walMax = 0;
        const qint64 written0 = BytesWritten();
        for (race.lap = 1; race.lap <= kLaps; ++race.lap)
            for (int t = 0; t < kTeams; ++t) {
                const auto t0 = Clock::now();
                const double c0 = CpuMicros();
                race.Pass(t);
                cpu.push_back(CpuMicros() - c0);
                us.push_back(Micros(t0, Clock::now()));
                if (us.size() % 500 == 0)
                    walMax = std::max(walMax, race.walFileBytes());
            }
        const qint64 written = BytesWritten() - written0;
        // The reference again at the end: the disk is shared and its speed drifts.
        const std::vector<double> bareEnd = bare.Time(kWindow);
        const double bareFirst = Mean(bareUs, 0, bareUs.size());
        const double bareLast = Mean(bareEnd, 0, bareEnd.size());
        bareUs.insert(bareUs.end(), bareEnd.begin(), bareEnd.end());

        const double bareMean = Mean(bareUs, 0, bareUs.size());
        const double first = Mean(us, 0, kWindow), last = Mean(us, us.size() - kWindow, us.size());
        const double all = Mean(us, 0, us.size());
        auto& c = state.counters;
        c["passings"] = double(us.size());
        c["bare_us"] = bareMean;
        c["bare_first_us"] = bareFirst;
        c["bare_last_us"] = bareLast;
        c["cpu_first10k_us"] = Mean(cpu, 0, kWindow);
        c["cpu_last10k_us"] = Mean(cpu, cpu.size() - kWindow, cpu.size());
        c["bare_p99_us"] = P99(bareUs);
        c["mean_us"] = all;
        c["first10k_us"] = first;
        c["last10k_us"] = last;
        c["p99_us"] = P99(us);
        c["ratio"] = all / bareMean;
        // Each end of the race against the reference taken at that end.
        c["ratio_first10k"] = first / bareFirst;
        c["ratio_last10k"] = last / bareLast;
        c["ratio_p99"] = P99(us) / P99(bareUs);
        c["wal_max_bytes"] = double(walMax);
        c["wal_end_bytes"] = double(race.walFileBytes());
        c["bytes_per_passing"] = double(written) / double(us.size());
        c["db_errors"] = race.replay->engine().dbErrors();
    }
}
BENCHMARK(BM_PassingsOfA24HourRace)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Replay24h(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Race race(int(state.range(0)));
        state.ResumeTiming();
        for (race.lap = 1; race.lap <= kLaps; ++race.lap)
            for (int t = 0; t < kTeams; ++t)
                race.Pass(t);
        race.replay->Flush(nullptr);
        state.PauseTiming();
        state.counters["passings"] = kLaps * kTeams;
        state.counters["db_errors"] = race.replay->engine().dbErrors();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Replay24h)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Bare24h(benchmark::State& state) {
    QTemporaryDir dir;
    const int perCommit = int(state.range(0));
    for (auto _ : state) {
        BareSqlite bare(QDir(dir.path()).filePath(QStringLiteral("bare.db")));
        for (int n = 0; n < kLaps * kTeams; n += perCommit)
            bare.Commit(perCommit);
    }
    state.counters["rows"] = kLaps * kTeams;
}
BENCHMARK(BM_Bare24h)->Arg(1)->Arg(kTeams)->Unit(benchmark::kSecond)->Iterations(1);

// The memory part of a counted lap: standings and gaps over the 500 slots, 70 of them used.
void BM_StandingsAndGaps(benchmark::State& state) {
    auto records = std::make_unique<RaceRecords>();
    QSqlDatabase none;
    TDM_gara m(*records, none);
    auto& g = records->gara;
    for (int i = 0; i < kTeams; ++i) {
        auto& e = g.entries[i];
        e.idNome = i + 1;
        e.laps = 700 + i % 3;
        e.totalTime = (700.0 * 60 + i * 0.8) / 86400.0;
    }
    int slot = 0;
    for (auto _ : state) {
        auto& e = g.entries[slot];
        ++e.laps;
        e.totalTime += 60.0 / 86400.0;
        m.UpdateStandings();
        m.UpdateAllGaps(slot);
        slot = (slot + 1) % kTeams;
    }
}
BENCHMARK(BM_StandingsAndGaps)->Unit(benchmark::kMicrosecond);

} // namespace
