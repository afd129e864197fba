#pragma once

// KVLSapp for the management program's tests: records stops and starts instead of ending or
// starting a process.

#include "Manager/data/SappControl.h"

namespace kvlmanager::test {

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

} // namespace kvlmanager::test
