#pragma once

// What the statements of a remote session may make the engine do. A remote peer that logged in
// may read and write the race data as the programs do, but not reach other files of the server
// (ATTACH, VACUUM INTO), change the file or the connection behind the server's back (pragmas
// outside a short list) or call functions that touch files or memory addresses.

#include <QString>

struct sqlite3;

namespace kvl::remote {

// Why the engine action (an SQLite authorizer action code and its first two arguments) is
// refused on a remote session; empty when it is allowed.
QString RemoteRefusal(int action, const char* first, const char* second);

// Installs the check on a connection. The reason of the last refusal is written to `*reason`,
// which must outlive the connection's use.
void InstallRemoteAuthorizer(sqlite3* handle, QString* reason);

} // namespace kvl::remote
