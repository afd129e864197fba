#pragma once

#include "Manager/data/TDataB.h"

namespace kvlmanager {

// The whole life of the program: splash, style, data modules and forms in their fixed order, the
// message loop. Returns the process's exit code.
int RunManagerProgram(int& argc, char** argv, Role role);

} // namespace kvlmanager
