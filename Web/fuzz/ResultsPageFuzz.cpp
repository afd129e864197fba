// Results page templates come from an installation's folder: whatever a template holds, loading
// it, filling header, status and results and saving it must stay bounded and never crash.
#include "Web/publish/ResultsPage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvlweb::RaceModel model = [] {
        kvlweb::RaceModel m;
        for (int i = 0; i < 5; ++i) {
            m.slot(i * 3).id = i + 1;
            m.slot(i * 3).nk = QStringLiteral("N<&\"%1").arg(i);
            m.slot(i * 3).tl = 0.0007;
        }
        m.gara.incorso = true;
        m.gara.gdurata = 10;
        m.gara.lapsresta = 3;
        return m;
    }();
    // The local page only: the FTP page's run name goes through the settings file.
    kvlweb::ResultsPage page(kvlweb::PageKind::Local);
    page.LoadBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QDateTime now({2026, 3, 5}, {10, 0});
    page.FillHeader(model, now);
    page.FillResults(model);
    page.FillStatus(model, now);
    const QByteArray saved = page.Serialize();
    if (!page.hasRoot() && saved.contains("<result "))
        __builtin_trap(); // results are only ever added under the root
    return 0;
}
