#pragma once

// Stopping and starting the relay program KVLSapp, which the setup page ends after an address
// change and the database tools stop around a restore or a repair. Tests put a fake in its place.

#include "Manager/data/Launcher.h"

namespace kvlmanager {

class TDataB;

class SappControl {
public:
    virtual ~SappControl() = default;
    // Ends the running KVLSapp of this installation; false when none was running or it could not
    // be ended.
    virtual bool StopSapp() = 0;
    virtual bool SappRunning() = 0;
    // Starts KVLSapp unless it runs; a failure is a line in the message log, never a dialog.
    virtual void StartSapp() = 0;
};

// The real processes, through the data module's launcher of KVLSapp.
class SystemSappControl : public SappControl {
public:
    explicit SystemSappControl(TDataB& dataB) : dataB_(dataB) {}
    bool StopSapp() override;
    bool SappRunning() override;
    void StartSapp() override;

private:
    TDataB& dataB_;
};

} // namespace kvlmanager
