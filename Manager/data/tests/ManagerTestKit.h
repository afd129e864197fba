#pragma once

// Test support of the management program's test folders: KVLSapp faked, and a data module started
// as the program starts it.

#include "Manager/data/SappControl.h"
#include "Manager/data/TDataB.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <QStringList>

#include <memory>

namespace kvlmanager::test {

// Records stops and starts instead of ending or starting a process.
class FakeSappControl : public SappControl {
public:
    bool StopSapp() override {
        ++stops;
        const bool was = running;
        running = false;
        return was;
    }
    bool SappRunning() override { return running; }
    void StartSapp() override {
        ++starts;
        running = true;
    }
    int stops = 0;
    int starts = 0;
    bool running = true;
};

// A data module on the test's own database (its KORVALIN_HOME), with English texts; the error
// boxes it would show go to `shown`. Another writer holds it up for 200 ms before "#300".
inline std::unique_ptr<TDataB> StartDataB(QStringList* shown) {
    auto dataB = std::make_unique<TDataB>();
    dataB->SetBusyTimeoutMs(200);
    dataB->SetErrorPresenter([shown](const QString&, const QString& text) { *shown << text; });
    dataB->DataBCreate();
    kvl::SetLanguage(kvl::LangEnglish);
    return dataB;
}

} // namespace kvlmanager::test
