#pragma once

// Small rules of the management program's start-up and settings, kept apart from the data module so
// that they can be checked without a database.

#include <QString>

namespace kvlmanager {

// The database engine server's standard port.
constexpr int DefaultDbServerPort = 12010;

// Where the race database is opened, from the registry values `dbServer` and `abDBServer`.
struct SessionChoice {
    bool remote = false;
    QString dbServer; // the address as used for the rest of the run; empty for the local database
    QString host;     // host name, or empty when the address is a dotted IPv4 address
    QString ipv4;     // dotted IPv4 address, or empty
    int port = DefaultDbServerPort;
    bool databaseOnOtherHost = false;
};

// `abDBServer` false ignores the address. An address with a port uses that port; whether the
// server is on another computer is decided on the host part alone.
SessionChoice ChooseSession(const QString& dbServer, bool abDBServer);

// The file version split at its last point: "1.13.6.304" gives "1.13.6" and "304".
struct FileVersion {
    QString versionText;
    QString buildText;
};
FileVersion SplitFileVersion(const QString& fileVersion);

// Settings are stored as text. A whole number that does not read as one gives `def`; a boolean is
// "true"/"false" in any letter case or a number (0 is false, anything else true).
int SettingToInt(const QString& text, int def = 0);
bool SettingToBool(const QString& text, bool def = false);

} // namespace kvlmanager
