#pragma once

// The start of every windowed program of the suite, in one order: the application's names, the
// Italian texts until the settings say otherwise, the visual style Carbon, then the one running
// copy of the program.

#include "Common/util/SingleInstance.h"

#include <QString>

class QApplication;

namespace kvl::ui {

// Names the application `name` (of the organisation Tarnwick), sets the Italian texts and the
// Carbon style (a program whose style cannot be set goes on with the platform's, saying so).
void StartWindowedProgram(QApplication& app, const QString& name);

// True when this is the only running copy of the program; otherwise a box titled `title` says why
// the program ends.
bool AcquireOnlyCopy(SingleInstance& instance, const QString& title);

} // namespace kvl::ui
