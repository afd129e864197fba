#pragma once

#include <QString>

namespace kvlmanager {

// Starts a companion program of the suite from a fixed file, once: nothing happens while a process
// of that program runs.
class Launcher {
public:
    enum class Result { Started, AlreadyRunning, Missing, Failed };

    Launcher() = default;
    Launcher(QString programFile, QString workingFolder);

    const QString& programFile() const { return programFile_; }
    const QString& workingFolder() const { return workingFolder_; }
    // The executable name that the running-process check looks for.
    QString fileName() const;

    // `detail` receives a text for Missing and Failed.
    Result StartIfNotRunning(QString* detail = nullptr) const;

private:
    QString programFile_;
    QString workingFolder_;
};

} // namespace kvlmanager
