#pragma once

// Where a program opens the race database: on this PC, or through the database server that the
// management program's settings name (`dbServer`, honoured only while the common switch
// `abDBServer` is on). The management program and the relay decide alike, so that they never work
// on two different databases of one site.

#include "Common/db/Session.h"
#include "Common/db/remote/RemoteProtocol.h"

#include <QString>

#include <memory>

namespace kvl {

struct SessionChoice {
    bool remote = false;
    QString dbServer; // the address as used for the rest of the run; empty for the local database
    QString host;     // host name, or empty when the address is a dotted IPv4 address
    QString ipv4;     // dotted IPv4 address, or empty
    int port = kEngineServerPort;
    bool databaseOnOtherHost = false;
};

// `abDBServer` false ignores the address. An address with a port uses that port; whether the
// server is on another computer is decided on the host part alone.
SessionChoice ChooseSession(const QString& dbServer, bool abDBServer);

// The session of the choice: remote on the named server with the installation's login, or local
// on the database of `configFolder` (empty: the configuration folder). Nothing is connected yet.
// A local session waits `busyTimeoutMs` for another writer (below 0: its default).
std::unique_ptr<Session> MakeChosenSession(const SessionChoice& choice, const QString& databaseName,
                                           const QString& configFolder, int busyTimeoutMs = -1);

} // namespace kvl
