#pragma once

// Lets a program end in order when the system asks it to (SIGTERM, SIGINT): the signal is turned
// into a call on the main thread, where the program does what its Exit command does.

#include <functional>

namespace kvl {

// Installs the handlers once; `onSignal` runs on the thread of the caller's event loop at each
// signal. Call it from the main thread after the application object exists.
void OnTerminationSignal(std::function<void()> onSignal);

} // namespace kvl
