#pragma once

// The start of every windowed program of the suite, in one order: the application's names, the
// Italian texts until the settings say otherwise, the visual style Carbon, then the one running
// copy of the program.

#include "Common/util/SingleInstance.h"

#include <QString>

#include <functional>

class QApplication;
class QCommandLineParser;

namespace kvl::ui {

class TrayWindow;

// Names the application `name` (of the organisation Tarnwick), sets the Italian texts and the
// Carbon style (a program whose style cannot be set goes on with the platform's, saying so).
void StartWindowedProgram(QApplication& app, const QString& name);

// Names the tray program `name` (of the organisation Tarnwick); closing its last window does not
// end it, for the window hides to the tray.
void StartTrayProgram(QApplication& app, const QString& name);

// The program ends when `window` closes. The desktop session's end calls `endSession` first, so
// that the window closes without a question; SIGTERM (how a session ends a program) then closes it.
void EndWithWindow(QApplication& app, TrayWindow& window, const std::function<void()>& endSession);

// True when this is the only running copy of the program; otherwise a box titled `title` says why
// the program ends (with `alsoOnTerminal` standard error too, after "`title`: ").
bool AcquireOnlyCopy(SingleInstance& instance, const QString& title, bool alsoOnTerminal = false);

// An error box that never stops the program (its servers keep serving while it is open), titled
// `title`; a terminal that started the program reads the text too, after "`title`: ".
void ShowErrorAside(const QString& title, const QString& text);

// The port option `option` into `port` when it is set. A value that is no number from `lowest` to
// 65535 is false, said on standard error after "`program`: ".
bool ReadPortOption(const QCommandLineParser& cli, const QString& option, uint lowest,
                    const QString& program, quint16& port);

} // namespace kvl::ui
