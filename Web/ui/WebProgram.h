#pragma once

namespace kvlweb {

// The whole life of the program: the data modules and the windows, the message loop.
// Options: --link-port (the relay's port, default 5132); --print-feed (for tests and scripted
// runs): every race-feed and link notification is written to standard output as
// "KVLWeb feed CODE" and "KVLWeb link CODE LPARAM", after "KVLWeb database connected" or
// "KVLWeb database not connected".
int RunWebProgram(int& argc, char** argv);

} // namespace kvlweb
