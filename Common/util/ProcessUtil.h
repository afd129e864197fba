#pragma once

#include <QString>

namespace kvl {

// True when a process whose executable file name (without folder) equals `exeName`, compared
// with the letters A-Z lowered, is running.
bool IsProcessRunning(const QString& exeName);

// Ends the first such process that belongs to the current user. True when it was told to end.
bool KillProcess(const QString& exeName);

} // namespace kvl
