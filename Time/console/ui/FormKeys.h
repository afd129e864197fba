#pragma once

// The registry group of a window's layout: under the program's own key, so that the second loop
// keeps its layouts apart from the main station's on a shared configuration.

#include "Time/engine/TDataB.h"

#include <QString>

namespace kvltime {

inline QString MainFormKey() {
    return TDataB::ProgramKey() + QStringLiteral("\\FormMain");
}

} // namespace kvltime
