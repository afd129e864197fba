/*
 * Starts a program as a detached process, after checking in turn that a file is set, that no copy
 * is running and that the file exists and is executable. The first check that fails decides the
 * result, and nothing is started.
 */
#include "Launcher.h"

#include "Common/util/SingleInstance.h"

#include <QFileInfo>
#include <QProcess>

namespace kvlmanager {

Launcher::Launcher(QString programFile, QString workingFolder)
    : programFile_(std::move(programFile)), workingFolder_(std::move(workingFolder)) {}

QString Launcher::fileName() const {
    return QFileInfo(programFile_).fileName();
}

Launcher::Result Launcher::StartIfNotRunning(QString* detail) const {
    if (programFile_.isEmpty())
        return Result::Missing;
    // This installation's copy, found by its single-instance lock, not any program of that name.
    if (kvl::SingleInstance::RunningCopy(fileName()))
        return Result::AlreadyRunning;
    const QFileInfo file(programFile_);
    if (!file.exists()) {
        if (detail)
            *detail = programFile_;
        return Result::Missing;
    }
    if (!file.isExecutable()) {
        if (detail)
            *detail = programFile_;
        return Result::Failed;
    }
    QProcess process;
    process.setProgram(programFile_);
    process.setWorkingDirectory(workingFolder_);
    // The detached process outlives this object and the caller; Started says only that it was
    // launched, not that it is ready.
    if (!process.startDetached()) {
        if (detail)
            *detail = process.errorString();
        return Result::Failed;
    }
    return Result::Started;
}

} // namespace kvlmanager
