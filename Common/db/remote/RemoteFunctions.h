#pragma once

// Versions of the engine's built-in functions for remote sessions, where one call could otherwise
// run for minutes: the engine's time limit and its interruption are checked between the steps of
// a statement, never inside one function call. Same results as the built-ins:
//   instr(X, Y), replace(X, Y, Z)   linear in their input instead of its square
//   trim/ltrim/rtrim(X, Y)          linear in X, whatever the set of characters Y
//   printf(...), format(...)        refuse a width or precision longer than a value may be
//                                   (the built-in loops once per unit of it, bound or not)

struct sqlite3;

namespace kvl::remote {

// Registers them on the connection of a remote session; throws DbError on failure.
void RegisterRemoteFunctions(sqlite3* handle);

} // namespace kvl::remote
