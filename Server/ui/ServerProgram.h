#pragma once

namespace kvlserver {

// The whole life of the program: the data modules and the windows, the message loop.
// Options: --notice-port (default 5134), --station-port (default 2212; 0 takes any free port);
// --stdin-actions (for tests and scripted runs): each line "import FILE" or "export FILE" on
// standard input runs that menu action with FILE in place of the file dialog, and its boxes go to
// standard output; "clock MINUTES" moves the reaper's clock that many minutes from now, "reap"
// runs the reaper's tick, "sessions" prints the session label and lines. Once the servers run,
// two lines on standard output tell the ports in use.
int RunServerProgram(int& argc, char** argv);

} // namespace kvlserver
