#pragma once

// A program of the suite run by a test as a process of its own, its output read as it comes.

#include "Common/testmain/WaitUntil.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kvl::test {

class TestProcess {
public:
    ~TestProcess() { end(); }
    void start(const QString& program, const QStringList& args) {
        process.start(program, args);
        process.waitForStarted(10000);
    }
    void pump() {
        out += QString::fromUtf8(process.readAllStandardOutput());
        err += QString::fromUtf8(process.readAllStandardError());
    }
    bool waitOut(const QString& text, int ms = 20000) { return waitIn(out, text, ms); }
    bool waitErr(const QString& text, int ms = 20000) { return waitIn(err, text, ms); }
    // One line to the program's standard input.
    void writeLine(const QString& line) {
        process.write(line.toUtf8() + '\n');
        process.waitForBytesWritten();
    }
    // SIGTERM, as the session's end sends it; the exit code (-1 when it did not end).
    int end() {
        if (process.state() == QProcess::NotRunning)
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        process.terminate();
        if (!process.waitForFinished(15000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        pump();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QProcess process;
    QString out;
    QString err;

private:
    bool waitIn(const QString& stream, const QString& text, int ms) {
        return WaitUntil(
            [&] {
                pump();
                return stream.contains(text);
            },
            ms);
    }
};

} // namespace kvl::test
