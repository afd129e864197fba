#include "SappControl.h"

#include "Manager/data/TDataB.h"

#include "Common/util/ProcessUtil.h"

namespace kvlmanager {

bool SystemSappControl::StopSapp() {
    return kvl::KillProcess(dataB_.LMDStarter2.fileName());
}

bool SystemSappControl::SappRunning() {
    return kvl::IsProcessRunning(dataB_.LMDStarter2.fileName());
}

void SystemSappControl::StartSapp() {
    dataB_.StartCompanion(dataB_.LMDStarter2);
}

} // namespace kvlmanager
