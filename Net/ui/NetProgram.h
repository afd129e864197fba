#pragma once

namespace kvlnet {

// The whole life of the board: the data modules, the main window, the message loop.
// Options, for tests: --relay-port (the relay's port, default 5132); --print-board: each link
// state ("KVLNet link COLOUR HINT") and what each message changed ("KVLNet data CODE ...") on
// standard output.
int RunNetProgram(int& argc, char** argv);

} // namespace kvlnet
