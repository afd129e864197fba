#include "SappControl.h"

#include "Manager/data/TDataB.h"

#include "Common/util/SingleInstance.h"

namespace kvlmanager {

// The relay of this installation, never one of another installation on the same PC.
bool SystemSappControl::StopSapp() {
    return kvl::SingleInstance::EndRunningCopy(dataB_.LMDStarter2.fileName());
}

bool SystemSappControl::SappRunning() {
    return kvl::SingleInstance::RunningCopy(dataB_.LMDStarter2.fileName()).has_value();
}

void SystemSappControl::StartSapp() {
    dataB_.StartCompanion(dataB_.LMDStarter2);
}

} // namespace kvlmanager
