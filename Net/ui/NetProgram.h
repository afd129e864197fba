#pragma once

namespace kvlnet {

// The whole life of the board: the data modules, the main window, the message loop.
// Option --relay-port: the relay's port (default 5132), for tests.
int RunNetProgram(int& argc, char** argv);

} // namespace kvlnet
