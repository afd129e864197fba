/*
 * Keeps a program's log lines in memory, newest first, and rewrites the day's file from that list
 * after each entry. AddLog takes in the file's earlier lines once, adds the new line, cuts and
 * saves; loadedFile_ remembers which file has been merged. One non-recursive mutex guards the
 * list, the clock and the save state, so the functions ending in Locked expect it held, and
 * changed is emitted only after its release.
 */
#include "ProgramLog.h"

#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kvl {

namespace {

// A day's file of 2000 lines is far below this; a larger one is not ours to load whole.
constexpr qint64 MaxLoadBytes = 32 * 1024 * 1024;

// A line break left in an entry would come back from readLines as two entries.
QString oneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return line;
}

} // namespace

ProgramLogFormat ProgramLogFormat::relay() {
    return {QStringLiteral("'KVLSapp_'yyyyddMM'.txt'"), true, 2000, 100};
}

ProgramLogFormat ProgramLogFormat::stationServer() {
    return {QStringLiteral("'KVLServerERR_'ddMMyyyy'.txt'"), false, 2000, 100};
}

ProgramLogFormat ProgramLogFormat::publisher() {
    return {QStringLiteral("'KVLWeb_'yyyyddMM'.txt'"), true, 2000, 100};
}

ProgramLog::ProgramLog(ProgramLogFormat format, QString folder, QObject* parent)
    : QObject(parent), format_(std::move(format)), folder_(std::move(folder)) {
    format_.maxLines = qMax(1, format_.maxLines);
    // A cut of 0 would remove nothing and let the list grow past its limit.
    format_.cutLines = qMax(1, format_.cutLines);
}

void ProgramLog::setClock(std::function<QDateTime()> clock) {
    QMutexLocker lock(&mutex_);
    clock_ = std::move(clock);
}

// Runs the clock with the mutex held, so a clock function must not call the methods that lock it.
QDateTime ProgramLog::now() const {
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

QString ProgramLog::FormatLine(const QDateTime& when, int code, const QString& text) const {
    QString stamp = when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (format_.stampEndsWithBlank)
        stamp += u' ';
    if (code < 1)
        return stamp + QStringLiteral(": ") + oneLine(text);
    return stamp + QStringLiteral("[%1]: ").arg(code, 3, 10, QLatin1Char('0')) + oneLine(text);
}

QString ProgramLog::LogFileName() const {
    QMutexLocker lock(&mutex_);
    return fileNameLocked();
}

QString ProgramLog::fileNameLocked() const {
    const QString folder = folder_.isEmpty() ? Paths::logDir() : folder_;
    return QDir(folder).filePath(now().date().toString(format_.fileNamePattern));
}

QStringList ProgramLog::readLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList loaded = QString::fromUtf8(file.read(MaxLoadBytes)).split(u'\n');
    // The closing newline of a saved file splits off an empty last item; dropping it keeps blank
    // lines from piling up with each load and save.
    while (!loaded.isEmpty() && loaded.last().isEmpty())
        loaded.removeLast();
    for (QString& line : loaded)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return loaded;
}

void ProgramLog::AddLog(int code, const QString& text) {
    {
        QMutexLocker lock(&mutex_);
        // The file is written whole: the day's earlier lines come in before the first entry.
        const QString file = fileNameLocked();
        if (file != loadedFile_) {
            // The file's lines are older than those already listed, so they go to the end, where
            // the resize drops the oldest.
            lines_.append(readLines(file));
            if (lines_.size() > format_.maxLines)
                lines_.resize(format_.maxLines);
            loadedFile_ = file;
        }
        lines_.prepend(FormatLine(now(), code, text));
        // With limits of 2000 and 100, the 2001st line brings the list down to 1901, and the next
        // 99 entries need no cut.
        if (lines_.size() > format_.maxLines)
            lines_.remove(lines_.size() - format_.cutLines, format_.cutLines);
        saveLocked();
    }
    // Emitted outside the lock, so that a directly connected slot can call lines() without a
    // deadlock.
    emit changed();
}

bool ProgramLog::saveLocked() {
    const QString name = fileNameLocked();
    QDir().mkpath(QFileInfo(name).absolutePath());
    // QSaveFile writes to a temporary file that commit puts in place, so a failed save leaves the
    // previous file as it was.
    QSaveFile file(name);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        file.write(lines_.join(u'\n').toUtf8());
        file.write("\n");
        ok = file.commit();
    }
    if (ok) {
        saveFailureShown_ = false;
    } else if (!saveFailureShown_) {
        // The entry stays on screen; the operator learns that the file lags behind.
        saveFailureShown_ = true;
        lines_.prepend(FormatLine(now(), 0,
                                  QStringLiteral("The log file %1 cannot be written: %2")
                                      .arg(file.fileName(), file.errorString())));
    }
    return ok;
}

bool ProgramLog::SaveLog() {
    QMutexLocker lock(&mutex_);
    return saveLocked();
}

void ProgramLog::ClearLog() {
    {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }
    emit changed();
}

int ProgramLog::LogCount() const {
    QMutexLocker lock(&mutex_);
    return int(lines_.size());
}

QStringList ProgramLog::lines() const {
    QMutexLocker lock(&mutex_);
    return lines_;
}

void ProgramLog::LoadLog() {
    // Called before the lock is taken, since LogFileName locks the same mutex.
    const QString name = LogFileName();
    if (!QFileInfo::exists(name))
        return;
    QStringList loaded = readLines(name);
    if (loaded.size() > format_.maxLines)
        loaded.resize(format_.maxLines);
    {
        QMutexLocker lock(&mutex_);
        lines_ = loaded;
        // Marks the file as merged; otherwise the next AddLog would append the same lines a second
        // time.
        loadedFile_ = name;
    }
    emit changed();
}

} // namespace kvl
