// Speed of the lap engine against the disk it runs on. The disk is shared and its speed drifts
// by a factor of several within a minute, so every durable figure is measured interleaved with
// its references, in alternating blocks on the same folder:
// - bare: one small row committed per transaction (WAL, synchronous FULL), the least a durable
//   passing can cost;
// - floor: a passing's two rows (passaggi and giri, with the schema's indexes) committed by plain
//   SQLite, keyed as the engine keys them, what the schema costs before the engine does anything.
//
// BM_PassingsOfA24HourRace: a 24-hour race of 70 teams (about 100,000 passings), each passing
// timed from the decoder record to its committed rows and the new standings; ratios of the means
// and the p99s to the bare commit, the first and the last 10,000 passings, the log's size, and
// per passing the bytes, writes and syncs asked of the file system, by the committing thread and
// by the others (the background checkpointer). Its total is the 24-hour replay, one commit per
// passing.
// BM_FloorKeys: the floor written with the engine's keys, with a counter and with random keys.
// BM_Replay24h/N: the same race replayed with N passings per commit, end to end.
// BM_Bare24h/N: the bare reference for as many rows, N rows per commit.

#include "IoCounter.h"

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/db/SqlFunctions.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <sys/resource.h>
#include <vector>

using namespace kvltime;
using kvltime::bench::IoCounter;

namespace {

constexpr int kTeams = 70;
constexpr int64_t kSec = 1000000;
constexpr int kWindow = 10000;
// Laps of the 24-hour race: 70 teams lapping in about a minute. KVL_BENCH_LAPS runs a shorter race
// (to look at one change quickly; the figures that count are the whole race's).
const int kLaps = [] {
    const int laps = qEnvironmentVariableIntValue("KVL_BENCH_LAPS");
    return laps > 0 ? laps : 24 * 60 + 1;
}();
// Operations of one kind in a row before the next kind takes over.
constexpr int kBlock = 200;

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// Processor time of this thread in microseconds, the kernel's share included.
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

double Load1() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// Keys of the floor's rows. The engine's own: rising with time, random in their last bits.
QByteArray EngineKey() {
    return kvl::NewRisingGuid().toLatin1();
}
// A counter in GUID form: rising with each call, the rest the same.
QByteArray CountingKey() {
    static quint64 n = 0x0190000000000000ULL;
    char text[40];
    ++n;
    std::snprintf(text, sizeof text, "{%08llX-%04llX-7000-8000-%012llX}",
                  static_cast<unsigned long long>(n >> 32),
                  static_cast<unsigned long long>((n >> 16) & 0xffff),
                  static_cast<unsigned long long>(n & 0xffffffffffffULL));
    return QByteArray(text);
}
// Random GUIDs, anywhere in the indexes.
QByteArray RandomKey() {
    return kvl::NewGuid().toLatin1();
}
using KeyMaker = QByteArray (*)();

// Plain SQLite statements on a connection: stepped and reset, bound by position.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& bind(int i, int64_t v) {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Statement& bind(int i, double v) {
        sqlite3_bind_double(st_, i, v);
        return *this;
    }
    Statement& bind(int i, const QByteArray& v) {
        sqlite3_bind_text(st_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void step() {
        sqlite3_step(st_);
        sqlite3_reset(st_);
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

// The bare reference: one small row per commit, durable, nothing else.
class BareSqlite {
public:
    explicit BareSqlite(const QString& file) : file_(file) {
        QFile::remove(file);
        sqlite3_open(QFile::encodeName(file).constData(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     "CREATE TABLE t (id INTEGER PRIMARY KEY, transp INTEGER, usRx INTEGER, "
                     "tempo REAL)",
                     nullptr, nullptr, nullptr);
        begin_ = std::make_unique<Statement>(db_, "BEGIN");
        insert_ = std::make_unique<Statement>(
            db_, "INSERT INTO t (transp, usRx, tempo) VALUES (?, ?, ?)");
        commit_ = std::make_unique<Statement>(db_, "COMMIT");
    }
    ~BareSqlite() {
        begin_.reset();
        insert_.reset();
        commit_.reset();
        sqlite3_close(db_);
    }
    const QString& file() const { return file_; }
    // `rows` rows in one transaction.
    void Commit(int rows = 1) {
        begin_->step();
        for (int i = 0; i < rows; ++i) {
            insert_->bind(1, int64_t(1000 + n_ % kTeams))
                .bind(2, int64_t(n_) * 857000)
                .bind(3, n_ / 86400.0)
                .step();
            ++n_;
        }
        commit_->step();
    }

private:
    QString file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> begin_, insert_, commit_;
    int n_ = 0;
};

// The schema's floor: the raw passing and its lap row, one commit, on a race database of its own
// opened as the suite opens one, written by plain SQLite with no engine around it.
class SchemaFloor {
public:
    explicit SchemaFloor(const QString& file, KeyMaker key = EngineKey)
        : base_(OpenReplayDatabase(file)), key_(key), batt_(key()) {
        sqlite3* db = kvl::SqliteHandle(base_.db);
        begin_ = std::make_unique<Statement>(db, "BEGIN IMMEDIATE");
        pass_ = std::make_unique<Statement>(
            db,
            "INSERT INTO passaggi (idx, tick, nDeco, progDeco, tempo, usRx, transp, hits, "
            "strength, volt, temp, batLow) VALUES (?1, ?2, 1, ?2, ?3, ?4, ?5, 80, 120, 0, 0, 0)");
        lap_ = std::make_unique<Statement>(
            db, "INSERT INTO giri (idx, prog, giro, posiz, idNome, idBatt, tempo, tipo, idPass, "
                "invalid, noTime, manu, hideFC, wup, usRx, hits, strength, batLow, transp, "
                "idPilotaT, I1, I2, I3, I4, V1, V2) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, 0, "
                "0, 0, 0, 0, ?9, 80, 120, 0, ?10, 0, 0, 0, 0, 0, 0, 0)");
        commit_ = std::make_unique<Statement>(db, "COMMIT");
    }
    ~SchemaFloor() {
        begin_.reset();
        pass_.reset();
        lap_.reset();
        commit_.reset();
        base_.db = QSqlDatabase();
        base_.session.reset();
    }
    QString file() const { return base_.db.databaseName(); }
    void Commit() {
        const int team = n_ % kTeams, lap = n_ / kTeams + 1;
        const int64_t us = int64_t(n_) * 857000;
        const QByteArray idPass = key_();
        begin_->step();
        pass_->bind(1, idPass).bind(2, int64_t(n_) + 1).bind(3, n_ / 86400.0).bind(4, us);
        pass_->bind(5, int64_t(team) + 1000).step();
        lap_->bind(1, key_()).bind(2, int64_t(n_) + 1).bind(3, int64_t(lap));
        lap_->bind(4, int64_t(team) + 1).bind(5, int64_t(team) + 1).bind(6, batt_);
        lap_->bind(7, 60.0 / 86400).bind(8, idPass).bind(9, us).bind(10, int64_t(team) + 1000);
        lap_->step();
        commit_->step();
        ++n_;
    }

private:
    ReplayDatabase base_;
    KeyMaker key_;
    std::unique_ptr<Statement> begin_, pass_, lap_, commit_;
    QByteArray batt_;
    int n_ = 0;
};

struct Race {
    QTemporaryDir home;
    ReplayDatabase base;
    std::unique_ptr<RaceReplay> replay;
    int passings = 0;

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
    bool done() const { return passings >= kLaps * kTeams; }
    // The next passing: team t on lap l, a ~60 s lap with a spread across the field.
    void Pass() {
        const int lap = passings / kTeams + 1, t = passings % kTeams;
        const int64_t us = 1 * kSec + int64_t(lap) * 60 * kSec + int64_t(t) * 800000 +
                           (int64_t(lap * 7919 + t * 104729) % 900) * 1000;
        replay->Passing(1, 0, 1000 + t, us);
        ++passings;
    }
};

// Per operation of a side: what the file system was asked for its database.
void IoCounters(benchmark::UserCounters& c, const char* side, const IoCounter::Database& io,
                double ops) {
    const std::string s = side;
    const IoCounter::Figures own = io.own(), other = io.other();
    c[s + "_bytes"] = double(io.all().bytes) / ops;
    c[s + "_truncates"] = double(io.all().truncates) / ops;
    c[s + "_writes"] = double(own.writes) / ops;
    c[s + "_syncs"] = double(own.syncs) / ops;
    c[s + "_sync_us"] = own.syncUs / ops;
    c[s + "_write_us"] = own.writeUs / ops;
    if (other.writes + other.syncs > 0) {
        c[s + "_bg_syncs"] = double(other.syncs) / ops;
        c[s + "_bg_bytes"] = double(other.bytes) / ops;
    }
}

// Processor time of this thread split into user and kernel time, in microseconds.
struct ThreadTimes {
    double user = 0, system = 0;
    static ThreadTimes Now() {
        rusage r{};
        getrusage(RUSAGE_THREAD, &r);
        return {r.ru_utime.tv_sec * 1e6 + r.ru_utime.tv_usec,
                r.ru_stime.tv_sec * 1e6 + r.ru_stime.tv_usec};
    }
};

// What an operation did to the file besides appending its pages to the log and syncing it once.
enum Cause : uint8_t {
    kCopied = 1,     // copied the log into the database (a checkpoint on the committing thread)
    kRestarted = 2,  // started the log again, which syncs its new header as well
    kBackground = 4, // another thread (the background checkpointer) synced meanwhile
};

uint8_t CauseOf(const IoCounter::Database& io) {
    uint8_t c = 0;
    if (io.mainOwn.writes + io.mainOwn.syncs > 0)
        c |= kCopied;
    else if (io.walOwn.syncs > 1) // a checkpoint syncs the log before it copies
        c |= kRestarted;
    if (io.other().syncs > 0)
        c |= kBackground;
    return c;
}

// One kind of durable operation timed in blocks: each operation's wall and processor time, the
// user and kernel time of its blocks, and the mean of every block.
struct Side {
    explicit Side(std::function<void()> f) : op(std::move(f)) {}
    std::function<void()> op;
    std::vector<double> us, cpu, blockMeans;
    double userUs = 0, systemUs = 0;
    // The database whose file work each operation is sorted by, and what each one did there.
    QString file;
    std::vector<uint8_t> causes;
    double copiedPages = 0, copiedSyncUs = 0; // of the operations that copied the log

    void runBlock(size_t total) {
        const ThreadTimes t0 = ThreadTimes::Now();
        const size_t from = us.size();
        for (int i = 0; i < kBlock && us.size() < total; ++i) {
            const IoCounter::Database io0 = IoCounter::Of(file);
            const auto w0 = Clock::now();
            const double c0 = CpuMicros();
            op();
            cpu.push_back(CpuMicros() - c0);
            us.push_back(Micros(w0, Clock::now()));
            const IoCounter::Database io = IoCounter::Of(file) - io0;
            causes.push_back(CauseOf(io));
            if (causes.back() & kCopied) {
                copiedPages += double(io.mainOwn.writes);
                copiedSyncUs += io.mainOwn.syncUs + io.walOwn.syncUs;
            }
        }
        const ThreadTimes t1 = ThreadTimes::Now();
        userUs += t1.user - t0.user;
        systemUs += t1.system - t0.system;
        if (us.size() > from)
            blockMeans.push_back(Mean(us, from, us.size()));
    }
    double mean() const { return Mean(us, 0, us.size()); }
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Per cause, the share of all the operations of a side and of its slowest 1 %, and the mean cost
// of those that had it: what the p99 is made of.
void SlowCauses(benchmark::UserCounters& c, const char* side, const Side& s) {
    const size_t n = s.us.size();
    if (n == 0)
        return;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    const size_t slow = std::max<size_t>(1, n / 100);
    std::nth_element(order.begin(), order.begin() + slow, order.end(),
                     [&](size_t a, size_t b) { return s.us[a] > s.us[b]; });
    for (const auto& [name, bit] : {std::pair{"copied", kCopied},
                                    {"restarted", kRestarted},
                                    {"background", kBackground},
                                    {"none", Cause(0)}}) {
        const auto has = [&s, mask = bit](size_t i) {
            return mask ? (s.causes[i] & mask) != 0 : s.causes[i] == 0;
        };
        size_t all = 0, inSlow = 0;
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
            if (has(i)) {
                ++all;
                sum += s.us[i];
            }
        for (size_t k = 0; k < slow; ++k)
            inSlow += has(order[k]);
        const std::string p = std::string(side) + "_" + name;
        c[p + "_pct"] = 100.0 * double(all) / double(n);
        c[p + "_slow_pct"] = 100.0 * double(inSlow) / double(slow);
        c[p + "_us"] = all ? sum / double(all) : 0;
        if (bit == kCopied && all) {
            c[p + "_pages"] = s.copiedPages / double(all);
            c[p + "_sync_us"] = s.copiedSyncUs / double(all);
        }
    }
}

// The engine's blocks against the reference's blocks of the same rounds.
double MedianBlockRatio(const Side& engine, const Side& reference) {
    std::vector<double> r;
    for (size_t i = 0; i < std::min(engine.blockMeans.size(), reference.blockMeans.size()); ++i)
        r.push_back(engine.blockMeans[i] / reference.blockMeans[i]);
    return Median(r);
}

void BM_PassingsOfA24HourRace(benchmark::State& state) {
    IoCounter::Install();
    for (auto _ : state) {
        const double load0 = Load1();
        Race race;
        BareSqlite bare(race.file(QStringLiteral("bare.db")));
        SchemaFloor floor(race.file(QStringLiteral("floor.db")));
        const size_t total = size_t(kLaps) * kTeams;
        qint64 walMax = 0;
        Side eng([&] { race.Pass(); }), ref([&] { bare.Commit(); }), two([&] { floor.Commit(); });
        for (Side* side : {&eng, &ref, &two}) {
            side->us.reserve(total);
            side->cpu.reserve(total);
        }
        eng.file = race.base.db.databaseName();
        ref.file = bare.file();
        two.file = floor.file();
        const auto io0 = IoCounter::Of(race.base.db.databaseName());
        const auto bareIo0 = IoCounter::Of(bare.file());
        const auto floorIo0 = IoCounter::Of(floor.file());

        // Each side goes first, second and third in turn.
        const std::array<Side*, 3> sides{&eng, &ref, &two};
        for (int round = 0; eng.us.size() < total; ++round)
            for (int k = 0; k < 3; ++k) {
                sides[(round + k) % 3]->runBlock(total);
                walMax = std::max(walMax, race.walFileBytes());
            }

        const std::vector<double>& us = eng.us;
        const double n = double(us.size());
        const double mean = eng.mean(), bareMean = ref.mean(), floorMean = two.mean();
        const size_t w = std::min<size_t>(kWindow, us.size() / 2);
        const double first = Mean(us, 0, w), last = Mean(us, us.size() - w, us.size());
        auto& c = state.counters;
        c["passings"] = n;
        c["mean_us"] = mean;
        c["bare_us"] = bareMean;
        c["floor_us"] = floorMean;
        c["ratio"] = mean / bareMean;
        c["ratio_median_block"] = MedianBlockRatio(eng, ref);
        c["floor_ratio"] = floorMean / bareMean;
        c["floor_ratio_median_block"] = MedianBlockRatio(two, ref);
        c["p99_us"] = P99(us);
        c["median_us"] = Median(us);
        c["floor_median_us"] = Median(two.us);
        c["ratio_floor_median"] = Median(us) / Median(two.us);
        c["ratio_floor_median_block"] = MedianBlockRatio(eng, two);
        c["p99_over_median"] = P99(us) / Median(us);
        c["bare_p99_us"] = P99(ref.us);
        c["floor_p99_us"] = P99(two.us);
        c["ratio_p99"] = P99(us) / P99(ref.us);
        c["first10k_us"] = first;
        c["last10k_us"] = last;
        c["ratio_first10k"] = first / Mean(ref.us, 0, w);
        c["ratio_last10k"] = last / Mean(ref.us, ref.us.size() - w, ref.us.size());
        c["cpu_first10k_us"] = Mean(eng.cpu, 0, w);
        c["cpu_last10k_us"] = Mean(eng.cpu, eng.cpu.size() - w, eng.cpu.size());
        for (const auto& [name, side] : {std::pair{"eng", &eng}, {"bare", &ref}, {"floor", &two}}) {
            const double ops = double(side->us.size());
            c[std::string(name) + "_user_us"] = side->userUs / ops;
            c[std::string(name) + "_sys_us"] = side->systemUs / ops;
        }
        c["replay_s"] = mean * n / 1e6;
        c["bare_replay_s"] = bareMean * n / 1e6;
        c["wal_max_bytes"] = double(walMax);
        c["wal_end_bytes"] = double(race.walFileBytes());
        IoCounters(c, "eng", IoCounter::Of(race.base.db.databaseName()) - io0, n);
        IoCounters(c, "bare", IoCounter::Of(bare.file()) - bareIo0, double(ref.us.size()));
        IoCounters(c, "floor", IoCounter::Of(floor.file()) - floorIo0, double(two.us.size()));
        SlowCauses(c, "eng", eng);
        SlowCauses(c, "floor", two);
        c["db_errors"] = race.replay->engine().dbErrors();
        c["load_start"] = load0;
        c["load_end"] = Load1();
    }
}
BENCHMARK(BM_PassingsOfA24HourRace)->Unit(benchmark::kSecond)->Iterations(1);

// The floor with three kinds of keys, in alternating blocks: the engine's (rising with time, the
// floor of BM_PassingsOfA24HourRace), a counter, and random GUIDs. Per passing: the median, the
// p99 and the mean, and the ratios of the others' medians to the engine keys' one.
void BM_FloorKeys(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const double load0 = Load1();
        SchemaFloor engine(QDir(dir.path()).filePath(QStringLiteral("engine.db")), EngineKey);
        SchemaFloor counting(QDir(dir.path()).filePath(QStringLiteral("counting.db")), CountingKey);
        SchemaFloor random(QDir(dir.path()).filePath(QStringLiteral("random.db")), RandomKey);
        Side e([&] { engine.Commit(); }), c([&] { counting.Commit(); }),
            r([&] { random.Commit(); });
        e.file = engine.file();
        c.file = counting.file();
        r.file = random.file();
        const size_t total = size_t(kLaps) * kTeams;
        const std::array<Side*, 3> sides{&e, &c, &r};
        for (int round = 0; e.us.size() < total; ++round)
            for (int k = 0; k < 3; ++k)
                sides[(round + k) % 3]->runBlock(total);
        auto& out = state.counters;
        for (const auto& [name, side] :
             {std::pair{"engine_keys", &e}, {"counting_keys", &c}, {"random_keys", &r}}) {
            const std::string n = name;
            out[n + "_median_us"] = Median(side->us);
            out[n + "_p99_us"] = P99(side->us);
            out[n + "_mean_us"] = side->mean();
            out[n + "_cpu_median_us"] = Median(side->cpu);
        }
        out["counting_over_engine_median"] = Median(c.us) / Median(e.us);
        out["random_over_engine_median"] = Median(r.us) / Median(e.us);
        out["counting_over_engine_median_block"] = MedianBlockRatio(c, e);
        out["random_over_engine_median_block"] = MedianBlockRatio(r, e);
        out["load_start"] = load0;
        out["load_end"] = Load1();
    }
}
BENCHMARK(BM_FloorKeys)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Replay24h(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Race race(int(state.range(0)));
        state.ResumeTiming();
        while (!race.done())
            race.Pass();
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
BENCHMARK(BM_Bare24h)->Arg(kTeams)->Unit(benchmark::kSecond)->Iterations(1);

// The memory part of a counted lap: standings and gaps over the 500 slots, 70 of them used.
void BM_StandingsAndGaps(benchmark::State& state) {
    Race race;
    TDM_gara& m = race.replay->engine();
    auto& g = m.gara();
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
