#pragma once

namespace kvlsapp {

// The whole life of the program: the data modules and the window in their fixed order, the
// message loop. Options (for tests; the defaults are the fixed ports): --relay-port, --data-port,
// --time-port (the timing program's), --db-port (the database server's); 0 takes any free port.
// Once the network has started, one line on standard output tells the ports in use.
int RunSappProgram(int& argc, char** argv);

} // namespace kvlsapp
