// A style of all 25 fields applied to the 40 rows of the lines page (and its 25 titles), two
// styles in turn so that every apply moves, resizes, shows or hides and recolours the labels; the
// steps are read from the document each time, as the main window does.

#include "Net/board/StyleDocument.h"
#include "Net/ui/LinePage.h"
#include "Net/ui/RowStyles.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ApplyStyleTo40Rows(benchmark::State& state) {
    kvlnet::RowsPage page(kvlnet::LinePageDesign(), true, false);
    page.resize(1920, 1000);
    std::vector<kvlnet::FieldLook> a = kvlnet::ShownLook(page);
    std::vector<kvlnet::FieldLook> b = a;
    for (size_t f = 0; f < b.size(); ++f) {
        b[f].left += 7;
        b[f].width += 3;
        b[f].visible = !b[f].visible;
        b[f].color = 0x00FF00 + qint64(f);
    }
    std::optional<kvlnet::JsonValue> doc;
    kvlnet::CreateLayout(doc, kvlnet::LayoutKind::Styles, QStringLiteral("A"), a);
    kvlnet::CreateLayout(doc, kvlnet::LayoutKind::Styles, QStringLiteral("B"), b);
    bool second = false;
    for (auto _ : state) {
        const QString name = second ? QStringLiteral("B") : QStringLiteral("A");
        kvlnet::ApplyLayout(page, kvlnet::LayoutSteps(doc, kvlnet::LayoutKind::Styles, name), true);
        second = !second;
    }
    benchmark::DoNotOptimize(page.row(39)->data(24)->x());
}
BENCHMARK(BM_ApplyStyleTo40Rows)->Unit(benchmark::kMicrosecond)->Repetitions(9);

} // namespace
