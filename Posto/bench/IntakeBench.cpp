// One passing of decoder 1 from its hand-over to the main window (WM_DECODER_DATA) to its
// committed row, with a day of passings (20,000) already in posto: the competitor's lookup, the
// lap count, the previous passing, the row and its prog in one transaction.

#include "Posto/data/MainLogic.h"

#include "Common/db/Script.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace kvlposto;

namespace {

// Answers each prompt at once with a refusal or an empty value, so that no dialog can hold up the
// measurement. Messages are dropped too; a passing that was not stored shows in the "rows"
// counter.
class Quiet : public PostPrompts {
public:
    void error(const QString&) override {}
    void warning(const QString&) override {}
    void information(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    std::optional<QString> ask(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    void busy(bool) override {}
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
};

constexpr int kDayRows = 20000;
constexpr int kCompetitors = 200;

void BM_HandOverToCommittedRow(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
    Quiet prompts;
    TDataB dataB;
    dataB.DataBCreate();
    MainLogic logic(dataB, prompts, MainLogic::Options{0, {}});
    const QSqlDatabase db = dataB.database();
    {
        // The transponders 1001 to 1200 are linked to competitors 1 to 200; the loaded rows and
        // the timed loop use the same numbers. The rows form 100 heats in which each competitor
        // passes once, so giro is 1 throughout.
        kvl::Transaction tx(db);
        for (int c = 1; c <= kCompetitors; ++c) {
            kvl::Exec(db, "INSERT INTO nomi (idx, nome) VALUES (:i, 'N')", {{"i", c}});
            kvl::Exec(db, "INSERT INTO linkTransp (idNome, transp) VALUES (:i, :t)",
                      {{"i", c}, {"t", 1000 + c}});
        }
        // A day of stage heats of 200 passings each.
        for (int i = 0; i < kDayRows; ++i)
            kvl::Exec(db,
                      "INSERT INTO posto (prog, idBatt, idNome, transp, giro, usRx, toSend) "
                      "VALUES (:p, :b, :c, :t, :g, :us, FALSE)",
                      {{"p", i % 200 + 1},
                       {"b", QStringLiteral("{DAY-%1}").arg(i / 200)},
                       {"c", i % kCompetitors + 1},
                       {"t", 1000 + i % kCompetitors + 1},
                       {"g", i % 200 / kCompetitors + 1},
                       {"us", qint64(i) * 1000000}});
        tx.commit();
    }
    type_gara& g = logic.gara().gara;
    // This id differs from those of the loaded heats, so the timed passings belong to a heat of
    // their own.
    g.heatId = QStringLiteral("{BENCH}");
    // Twenty seconds as a fraction of a day.
    g.minimumLap = 20.0 / 86400;
    logic.gara().StopRace();
    logic.gara().StartRace();

    std::vector<double> us;
    qint64 t = qint64(kDayRows) * 1000000;
    int n = 0;
    for (auto _ : state) {
        kvl::decoders::TDatiDecoder r;
        r.nDeco = 1;
        // Goes round the competitors: n = 0 gives 1001, n = 199 gives 1200, n = 200 gives 1001
        // again.
        r.transp = 1000 + n++ % kCompetitors + 1;
        // Steps of 0.15 s over 200 competitors bring the same transponder back after 30 s, above
        // the minimum lap of 20 s. The times start after the last loaded row.
        r.usRx = quint64(t += 150000);
        QElapsedTimer timer;
        timer.start();
        // The message carries the address of r, not a copy, so r must outlive its handling.
        logic.Dispatch({kvl::decoders::WM_DECODER_DATA,
                        kvl::decoders::dkPassing,
                        reinterpret_cast<qintptr>(&r),
                        {}});
        us.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    // With 2,000 samples this is element 1000 of the sorted list, the upper of the two middle
    // values.
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["worst_us"] = us.back();
    // Includes the 20,000 loaded rows, so it reads 22,000 when each of the 2,000 passings adds one
    // row and nothing else does.
    state.counters["rows"] = kvl::Value(db, "SELECT count(*) FROM posto").toDouble();
}
// The fixed count gives each competitor ten passings and lets the table grow equally in each run.
BENCHMARK(BM_HandOverToCommittedRow)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
