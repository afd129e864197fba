#pragma once

// Small rules of the management program's start-up and settings, kept apart from the data module so
// that they can be checked without a database.

#include "Common/db/remote/SessionChoice.h"

#include <QString>

namespace kvlmanager {

// The choice between the local database and a database server is shared with the relay.
using kvl::ChooseSession;
using kvl::SessionChoice;

// The database engine server's standard port.
constexpr int DefaultDbServerPort = kvl::kEngineServerPort;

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
