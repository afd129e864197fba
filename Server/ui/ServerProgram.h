#pragma once

namespace kvlserver {

// The whole life of the program: the data modules and the windows, the message loop.
// Options: --notice-port (default 5134; 0 takes any free port); --stdin-actions (for tests and
// scripted runs): each line "import FILE" or "export FILE" on standard input runs that menu
// action with FILE in place of the file dialog, and its boxes go to standard output. Once the
// servers run, one line on standard output tells the port in use.
int RunServerProgram(int& argc, char** argv);

} // namespace kvlserver
