#pragma once

#include <QString>

namespace kvl::Paths {

// Data folder: $KORVALIN_HOME when set, else ~/Documents/Tarnwick/Korvalin when ~/Documents
// exists, else ~/Korvalin. Created on first use.
QString dataDir();
// Configuration folder (database file, Korvalin.ini): $KORVALIN_HOME/config, else
// ~/.local/share/Tarnwick/Korvalin.
QString configDir();
// Daily log files, under the data folder.
QString logDir();
// Lock files of the single-instance guards.
QString runtimeDir();
// Folder of the running executable (sibling programs, translations).
QString programDir();

} // namespace kvl::Paths
