// Speed of rebuilding the main window's race tree of 1,000 heats in 40 groups: the database read,
// the node texts and the tree's widgets, with every group expanded (as kept across the rebuild).

#include "Manager/data/TDataB.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/ui/TFormMain.h"

#include "Common/db/Script.h"
#include "Common/util/Translation.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QTreeWidget>

using namespace kvlmanager;

namespace {

void BM_LoadRaceTree1000Heats(benchmark::State& state) {
    QTemporaryDir home;
    // Must be set before TDataB is created, so that the database lands in the temporary folder and
    // not in the user's own.
    qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
    kvl::SetLanguage(kvl::LangItalian);
    {
        TDataB dataB;
        dataB.DataBCreate();
        test::RaceData data(dataB.database());
        {
            kvl::Transaction tx(dataB.database());
            // The groups get ordine 1 to 40; the heats below refer to them by the numbers 1 to 40,
            // 25 heats to each.
            for (int g = 0; g < 40; ++g)
                kvl::Exec(dataB.database(), "INSERT INTO gruppi (gruppo, ordine) VALUES (:g, :o)",
                          {{"g", QStringLiteral("Group %1").arg(g + 1)}, {"o", g + 1}});
            for (int h = 0; h < 1000; ++h) {
                const QString id =
                    data.Heat(QStringLiteral("Heat %1").arg(h), {}, 0, 0, h % 40 + 1);
                // Every fifth heat has a note, so 200 of the 1,000 node texts are built with one.
                kvl::Exec(dataB.database(),
                          "UPDATE batt SET gDurata = 10, note = :n WHERE idBatt = :id",
                          {{"n", h % 5 ? QString() : QStringLiteral("note")}, {"id", id}});
            }
            tx.commit();
        }
        // Declared after dataB, which it refers to, and so destroyed before it.
        TFormMain main(dataB);
        // An untimed first load creates the group nodes that are expanded next; the timed loads
        // then rebuild a tree that is already open.
        main.LoadRaceTree();
        for (int i = 0; i < main.raceTree()->topLevelItemCount(); ++i)
            main.raceTree()->topLevelItem(i)->setExpanded(true);
        for (auto _ : state)
            main.LoadRaceTree();
        state.counters["groups"] = main.RaceTreeNodeCount();
    }
}
BENCHMARK(BM_LoadRaceTree1000Heats)->Unit(benchmark::kMillisecond);

} // namespace
