// A long race must not wear the console down. The whole timing program (data module, link server,
// lap engine, console core and its window, offscreen) times a 24-hour race of 70 karts, fed as the
// decoders feed it: about 100,000 passings through the core's message entry, the window's events
// handled after every few of them (after each one while a broadcast is timed), and a client of the
// timing link logged in.
//
// BM_LongRace/H drives the race to H hours (1, 6, then 24, in one process) and times the switch to
// the race page "In corso" with its repaint (each iteration comes from "Selezione"). Its counters:
// the process's private (RssAnon) and resident memory, the heap in use and the database engine's
// part of it, the median time from a passing handed to the core to its NEW_LAPJS read whole by the
// client, and that message's size.

#include "Time/console/control/RaceControl.h"
#include "Time/console/tests/FakeDecoder.h"
#include "Time/console/ui/TFormMain.h"
#include "Time/console/ui/TimeProgram.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/link/LinkClient.h"
#include "Common/link/LinkProtocol.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/PeakMemory.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"
#include "Decoders/TDatiDecoder.h"
#include "Decoders/TThSeriale.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace kvltime;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKarts = 70;
constexpr int64_t kSec = 1000000;
// 100,000 passings in 24 hours: one every 864 ms, a lap of about 60.5 s for each kart.
constexpr int64_t kSpacingUs = 864000;
constexpr int kPassingsPerHour = int(3600 * kSec / kSpacingUs);
constexpr int kBroadcastSamples = 41;
constexpr int kPumpEvery = 8;

class LongRace {
public:
    LongRace() {
        qputenv("KORVALIN_HOME", home_.path().toLocal8Bit());
        kvl::Registry reg(QStringLiteral("Time"));
        reg.writeString(QStringLiteral("porta_1"), QStringLiteral("1"));
        reg.writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
        TimeProgram::Options o;
        o.database.engineServerPort = 0;
        o.link.address = QHostAddress::LocalHost;
        o.link.port = 0;
        program_ = std::make_unique<TimeProgram>(o);
        if (!program_->started())
            return;
        program_->core->devices().SetDecoderFactory(
            [this](const DecoderLine& line, kvl::MessagePort*) {
                auto d = std::make_unique<test::FakeDecoder>();
                if (line.number == 1)
                    decoder_ = d.get();
                return d;
            });
        TFormMain& form = *program_->form;
        form.resize(1600, 1000);
        form.show();
        pump();

        // The heat written as the management program writes it (a second lap engine on the
        // program's connection would change the connection's settings).
        const QString heat = QStringLiteral("{LONG-RACE}");
        const QSqlDatabase db = program_->dataB->database();
        kvl::Exec(db,
                  QStringLiteral("INSERT INTO batt (idBatt, descriz, tipoG, opzioni, tDurata) "
                                 "VALUES (:b, '24 hours', :t, :o, :d)"),
                  {{QStringLiteral("b"), heat},
                   {QStringLiteral("t"), int(kvl::htFinal)},
                   {QStringLiteral("o"), kvl::EncodeHeatOptions(kvl::hoGridStart)},
                   // The passings end before the time does.
                   {QStringLiteral("d"), kvl::MsToDays(25LL * 3600 * 1000)}});
        for (int i = 0; i < kKarts; ++i) {
            kvl::Exec(db,
                      QStringLiteral("INSERT INTO nomi (cognome, nome, numGara) VALUES ('Kart', "
                                     ":n, :n)"),
                      {{QStringLiteral("n"), QString::number(i + 1)}});
            const int id = int(kvl::LastIdentity(db));
            kvl::Exec(db,
                      QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (:i, "
                                     ":t, 1)"),
                      {{QStringLiteral("i"), id}, {QStringLiteral("t"), 1000 + i}});
            kvl::Exec(db,
                      QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES (:b, "
                                     ":i, :n)"),
                      {{QStringLiteral("b"), heat},
                       {QStringLiteral("i"), id},
                       {QStringLiteral("n"), i + 1}});
        }
        ConsoleCore& core = *program_->core;
        if (!decoder_)
            return;
        core.race().LoadRaceTree();
        core.race().SetFocusedRace(core.race().raceTree().IndexOfRace(heat));
        core.race().LoadSelectedRace(false);
        decoder_->now = 1 * kSec;
        core.control().ACT_bVerdeExecute();
        pump();

        kvl::LinkClientOptions options;
        options.kind = QStringLiteral("SAPP");
        client_ = std::make_unique<kvl::LinkClient>(options);
        kvl::LinkClient::Handlers h;
        h.message = [this](const kvl::LinkMessage& m) {
            if (m.name != QLatin1String("NEW_LAPJS"))
                return;
            const auto at = Clock::now();
            const qsizetype bytes =
                kvl::EncodeLinkLines(kvl::LinkMessageLines(m.name, m.body)).size();
            std::lock_guard lock(mutex_);
            ++arrived_;
            arrivedAt_ = at;
            arrivedBytes_ = bytes;
            cv_.notify_all();
        };
        client_->setHandlers(h);
        client_->start(QStringLiteral("127.0.0.1"), program_->dataNet->serverPort());
        QElapsedTimer wait;
        wait.start();
        while (!client_->isLoggedIn() && wait.elapsed() < 30000)
            pump();
        ready_ = core.gara().inCorso && client_->isLoggedIn();
    }
    ~LongRace() {
        if (client_)
            client_->stop();
        client_.reset();
        if (program_ && program_->core)
            program_->core->gara().inCorso = false; // the window closes without asking
        program_.reset();
    }
    LongRace(const LongRace&) = delete;
    LongRace& operator=(const LongRace&) = delete;

    bool ready() const { return ready_; }
    int fed() const { return fed_; }
    TFormMain& form() { return *program_->form; }

    // Passings until `count` have been fed, the window's events (its repaints) handled after
    // every few of them.
    void FeedUntil(int count) {
        while (fed_ < count) {
            feedOne();
            if (fed_ % kPumpEvery == 0)
                pump();
        }
        pump();
    }

    // Median time from a passing to its NEW_LAPJS read by the client, over the next passings;
    // false when a message did not come.
    bool TimeBroadcasts(double* medianMs, qint64* bytes) {
        std::vector<double> ms;
        for (int i = 0; i < kBroadcastSamples; ++i) {
            int before = 0;
            {
                std::lock_guard lock(mutex_);
                before = arrived_;
            }
            const auto sent = Clock::now();
            feedOne();
            std::unique_lock lock(mutex_);
            if (!cv_.wait_for(lock, std::chrono::seconds(60), [&] { return arrived_ > before; }))
                return false;
            ms.push_back(std::chrono::duration<double, std::milli>(arrivedAt_ - sent).count());
            *bytes = arrivedBytes_;
            lock.unlock();
            pump();
        }
        std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
        *medianMs = ms[ms.size() / 2];
        return true;
    }

    static void pump() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    void feedOne() {
        const int i = fed_++;
        TDatiDecoder p;
        p.nDeco = 1;
        p.transp = 1000 + i % kKarts;
        p.usRx = uint64_t(2 * kSec + int64_t(i) * kSpacingUs + (int64_t(i) * 7919 % 300) * 1000);
        p.progDeco = i + 1;
        decoder_->now = int64_t(p.usRx);
        program_->core->Dispatch(
            {kvl::decoders::WM_DECODER_DATA, kvl::decoders::dkPassing, qintptr(&p), {}});
    }

    QTemporaryDir home_;
    std::unique_ptr<TimeProgram> program_;
    test::FakeDecoder* decoder_ = nullptr;
    std::unique_ptr<kvl::LinkClient> client_;
    bool ready_ = false;
    int fed_ = 0;

    std::mutex mutex_;
    std::condition_variable cv_;
    int arrived_ = 0;
    Clock::time_point arrivedAt_;
    qint64 arrivedBytes_ = 0;
};

std::unique_ptr<LongRace> theRace;

// The program's objects go while the application object is still there, not after main().
void EndRace() {
    theRace.reset();
}

LongRace& Race() {
    if (!theRace) {
        theRace = std::make_unique<LongRace>();
        qAddPostRoutine(EndRace);
    }
    return *theRace;
}

void BM_LongRace(benchmark::State& state) {
    LongRace& race = Race();
    if (!race.ready()) {
        state.SkipWithError("the race could not be started");
        return;
    }
    const int hours = int(state.range(0));
    race.FeedUntil(hours * kPassingsPerHour);
    double broadcastMs = 0;
    qint64 bytes = 0;
    if (!race.TimeBroadcasts(&broadcastMs, &bytes)) {
        state.SkipWithError("a NEW_LAPJS did not reach the client");
        return;
    }
    TFormMain& form = race.form();
    for (auto _ : state) {
        state.PauseTiming();
        form.ShowPage(TFormMain::pgSelezione);
        LongRace::pump();
        state.ResumeTiming();
        form.ShowPage(TFormMain::pgGara);
        form.repaint();
        LongRace::pump();
    }
    form.ShowPage(TFormMain::pgGara);
    LongRace::pump();
    state.counters["passings"] = race.fed();
    state.counters["privateMB"] = double(kvl::test::ProcessMemoryValue("RssAnon")) / 1048576.0;
    state.counters["residentMB"] = double(kvl::test::ResidentBytes()) / 1048576.0;
    // What the heap holds for live objects, against what the process keeps private.
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heapInUseMB"] = double(heap.uordblks + heap.hblkhd) / 1048576.0;
    // Of it, the database engine's (its page caches above all).
    state.counters["sqliteMB"] = double(sqlite3_memory_used()) / 1048576.0;
    state.counters["toNewLapsMs"] = broadcastMs;
    state.counters["newLapsKB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_LongRace)
    ->ArgName("hours")
    ->Arg(1)
    ->Arg(6)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

} // namespace
