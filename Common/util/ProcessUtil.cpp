#include "ProcessUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

// Only A-Z are lowered, as the suite has always compared program names.
QString lowerAscii(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// The executable name of a process: its image when readable, else the first word of its
// command line.
QString exeNameOf(const QString& pidDir) {
    QString target = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    // A program whose file was replaced while it runs (an upgrade) is still that program.
    static const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    QFile cmd(pidDir + QStringLiteral("/cmdline"));
    if (!cmd.open(QIODevice::ReadOnly))
        return {};
    const QByteArray argv0 = cmd.read(4096).split('\0').value(0);
    return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
}

// Calls `fn(pid, dir)` for every process whose name matches until it returns true.
template <typename Fn> bool forEachMatch(const QString& exeName, Fn fn) {
    const QString wanted = lowerAscii(exeName);
    if (wanted.isEmpty())
        return false;
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return false;
    const auto entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const pid_t pid = e.toInt(&ok);
        if (!ok)
            continue;
        const QString dir = proc.filePath(e);
        if (lowerAscii(exeNameOf(dir)) == wanted && fn(pid, dir))
            return true;
    }
    return false;
}

} // namespace

bool IsProcessRunning(const QString& exeName) {
    return forEachMatch(exeName, [](pid_t, const QString&) { return true; });
}

bool KillProcess(const QString& exeName) {
    bool ended = false;
    forEachMatch(exeName, [&](pid_t pid, const QString& dir) {
        struct stat st {};
        if (::stat(dir.toLocal8Bit().constData(), &st) != 0 || st.st_uid != ::getuid())
            return false; // never another user's process
        ended = ::kill(pid, SIGTERM) == 0;
        return true;
    });
    return ended;
}

} // namespace kvl
