/*
 * Keeps files in plain folders and the list of those folders in an INI file. The catalogue looks
 * up a name, then either opens a LocalStore on the entry's folder or hands a remote entry to an
 * installed factory. Inside a LocalStore, each method that takes a store file name gets its path
 * from filePath(), which checks the name, links and the folder. The factory is shared by all
 * catalogues of the process and guarded by a mutex; catalogue entries are not held in memory by
 * the class but read through QSettings on each call. Failures are thrown as DbError.
 */
#include "Store.h"

#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kvl {

namespace {

QMutex factoryMutex;
// Empty until setRemoteStoreFactory() is called; while it is empty, open() throws for remote
// stores. Read and written only with factoryMutex held.
LocalStoreCatalog::RemoteStoreFactory remoteFactory;

DbError notFound(const QString& what) {
    return DbError(DbError::Kind::NotFound, what);
}

// The file mode a new file gets (what QSaveFile gave the store's files); reading the mask from
// the process status leaves it untouched for the other threads.
mode_t NewFileMode() {
    // Fallback when the status file cannot be opened or has no Umask line: 0666 & ~022 gives 0644.
    // A line with "0027" is read as octal and gives 0640.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 0666 & ~mask;
}

} // namespace

// Only the exact names "." and ".." are refused, so "a..b" passes. As no separator gets through,
// folder + "/" + name stays directly inside the folder, which filePath() relies on.
void CheckStoreFileName(const QString& fileName) {
    if (fileName.isEmpty() || fileName.size() > 255 || fileName == QLatin1String(".") ||
        fileName == QLatin1String("..") || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("Invalid file name \"%1\"").arg(fileName));
}

// The name, in lower case, becomes a group of the INI file, where QSettings would take a "/" as
// the start of a nested group.
void CheckStoreName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!re.match(name).hasMatch())
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("Invalid store name \"%1\"").arg(name));
}

// ---- LocalStore ----

LocalStore::LocalStore(QString name, const QString& folder)
    : name_(std::move(name)), folder_(QDir::cleanPath(folder)) {
    if (!QDir().mkpath(folder_))
        throw DbError(
            DbError::Kind::Other,
            QStringLiteral("Cannot create the folder %1 of store %2").arg(folder_, name_));
}

// Joins folder and name after the checks. A name with no file behind it yet is accepted, because
// copyIn() needs the path of a file still to be made; callers that need an existing file test for
// it themselves.
QString LocalStore::filePath(const QString& fileName) const {
    CheckStoreFileName(fileName);
    const QString path = folder_ + QLatin1Char('/') + fileName;
    const QFileInfo fi(path);
    // Tested before exists(), which follows links and would report a link with a missing target as
    // no file at all.
    if (fi.isSymbolicLink())
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("The file %1 of store %2 is a link: links are not followed")
                          .arg(fileName, name_));
    if (fi.exists()) {
        // Both sides are canonical, so a store folder that is itself reached through a link still
        // matches. The added "/" keeps "/data/store2/x" from passing as part of "/data/store".
        const QString folder = QFileInfo(folder_).canonicalFilePath();
        if (folder.isEmpty() || !fi.canonicalFilePath().startsWith(folder + QLatin1Char('/')))
            throw DbError(DbError::Kind::BadInput,
                          QStringLiteral("The file %1 of store %2 leads outside the store")
                              .arg(fileName, name_));
    }
    return path;
}

std::unique_ptr<QFile> LocalStore::openRead(const QString& fileName) const {
    const QString path = filePath(fileName);
    if (!QFileInfo(path).isFile())
        throw notFound(QStringLiteral("File \"%1\" not found in store %2").arg(fileName, name_));
    // The check above and the open below are apart: O_NOFOLLOW keeps a link made in between out.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since the calls that build the message may change errno.
        const int error = errno;
        if (error == ENOENT)
            throw notFound(
                QStringLiteral("File \"%1\" not found in store %2").arg(fileName, name_));
        // With O_NOFOLLOW, open() fails with ELOOP when the last part of the path is a link, so
        // this gets the same kind of error as a link found by filePath().
        throw DbError(error == ELOOP ? DbError::Kind::BadInput : DbError::Kind::Other,
                      QStringLiteral("Cannot read %1: %2").arg(path, qt_error_string(error)));
    }
    // AutoCloseHandle gives the descriptor to the QFile, which closes it when the caller drops the
    // pointer. If this open fails, the descriptor is still ours and must be closed here.
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot read %1: %2").arg(path, file->errorString()));
    }
    return file;
}

QList<StoreFile> LocalStore::files(const QString& pattern) const {
    QList<StoreFile> out;
    // Links are no files of the store: they are neither listed nor deleted with the others.
    const QFileInfoList infos = QDir(folder_).entryInfoList(
        QStringList{pattern}, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& fi : infos) {
        // copyIn() writes to names such as ".Ab12Cd.part" in this same folder. Skipping them keeps
        // half-written files out of listings and out of removeAll().
        if (fi.fileName().startsWith(QLatin1Char('.'))) // files being written
            continue;
        out.append(StoreFile{fi.fileName(), fi.size(), fi.lastModified()});
    }
    // The name decides between files with equal times, so the order does not depend on how the
    // folder lists them.
    std::sort(out.begin(), out.end(), [](const StoreFile& a, const StoreFile& b) {
        if (a.modified != b.modified)
            return a.modified < b.modified;
        return a.name < b.name;
    });
    return out;
}

bool LocalStore::contains(const QString& fileName) const {
    return QFileInfo(filePath(fileName)).isFile();
}

// Copies in blocks of 1 MiB to a temporary file and renames it at the end. On any failure before
// the rename the target keeps its old content, and the temporary file is deleted when "out" is
// destroyed. An empty source gives an empty store file.
void LocalStore::copyIn(const QString& localFile, const QString& fileName) {
    const QString target = filePath(fileName);
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        throw notFound(QStringLiteral("Cannot read %1: %2").arg(localFile, in.errorString()));
    // Written under a new name of its own, then renamed over the name: a rename replaces a link
    // put there in the meantime instead of writing where it points (as QSaveFile would).
    QTemporaryFile out(folder_ + QStringLiteral("/.XXXXXX.part"));
    if (!out.open())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    QByteArray buf;
    bool written = true;
    while (written && !in.atEnd()) {
        buf = in.read(1 << 20);
        // An empty block with an error ends the loop with "written" still true; the test of
        // in.error() after the loop turns that into a failure.
        if (buf.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        written = out.write(buf) == buf.size();
    }
    // The order matters: flush() passes Qt's buffer to the system, fchmod() widens the owner-only
    // mode of a temporary file, and fsync() puts the data on disk before the rename makes it
    // visible under the real name.
    written = written && in.error() == QFileDevice::NoError && out.flush() &&
              ::fchmod(out.handle(), NewFileMode()) == 0 && ::fsync(out.handle()) == 0;
    if (!written || ::rename(QFile::encodeName(out.fileName()).constData(),
                             QFile::encodeName(target).constData()) != 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("Copy of %1 into store %2 failed: %3")
                                                .arg(localFile, name_, out.errorString()));
    // The temporary name no longer belongs to this file after the rename, so the destructor must
    // not try to delete it.
    out.setAutoRemove(false);
}

// Reads through openRead(), so a link is refused here too. QSaveFile replaces the local file only
// in commit(), which also returns false after a failed write; the loop can therefore just stop on
// one.
void LocalStore::copyOut(const QString& fileName, const QString& localFile) const {
    const std::unique_ptr<QFile> in = openRead(fileName);
    QSaveFile out(localFile);
    if (!out.open(QIODevice::WriteOnly))
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot write %1: %2").arg(localFile, out.errorString()));
    while (!in->atEnd()) {
        const QByteArray buf = in->read(1 << 20);
        if (out.write(buf) != buf.size())
            break;
    }
    if (in->error() != QFileDevice::NoError || !out.commit())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Copy of %1 to %2 failed").arg(fileName, localFile));
}

void LocalStore::remove(const QString& fileName) {
    const QString path = filePath(fileName);
    if (!QFileInfo(path).isFile())
        throw notFound(QStringLiteral("File \"%1\" not found in store %2").arg(fileName, name_));
    QFile f(path);
    if (!f.remove())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot delete %1: %2").arg(path, f.errorString()));
}

// Stops with an exception at the first file that cannot be deleted; the files before it in the
// list are gone by then.
int LocalStore::removeAll(const QString& pattern) {
    int n = 0;
    for (const StoreFile& f : files(pattern)) {
        remove(f.name);
        ++n;
    }
    return n;
}

// ---- LocalStoreCatalog ----

LocalStoreCatalog::LocalStoreCatalog(const QString& configFolder)
    : configFolder_(QDir::cleanPath(configFolder)) {
    QDir().mkpath(configFolder_);
}

QString LocalStoreCatalog::file() const {
    return configFolder_ + QStringLiteral("/Stores.ini");
}

QList<StoreInfo> LocalStoreCatalog::list() const {
    QSettings s(file(), QSettings::IniFormat);
    QList<StoreInfo> out;
    for (const QString& group : s.childGroups()) {
        // Must be paired with endGroup() below, or the next group would be looked for inside this
        // one.
        s.beginGroup(group);
        StoreInfo info;
        // Groups are written in lower case, so the name as typed is kept in a key of its own; the
        // group's name stands in when that key is missing.
        info.name = s.value(QStringLiteral("name"), group).toString();
        info.remote = s.value(QStringLiteral("remote"), false).toBool();
        info.path = s.value(QStringLiteral("path")).toString();
        info.host = s.value(QStringLiteral("host")).toString();
        info.port = s.value(QStringLiteral("port"), 12010).toInt();
        info.remoteStore = s.value(QStringLiteral("remoteStore")).toString();
        info.user = s.value(QStringLiteral("user")).toString();
        s.endGroup();
        out.append(info);
    }
    std::sort(out.begin(), out.end(), [](const StoreInfo& a, const StoreInfo& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

// Ignores case, so "Backup" finds an entry saved as "backup", and the create methods refuse it as
// a duplicate.
std::optional<StoreInfo> LocalStoreCatalog::find(const QString& name) const {
    for (const StoreInfo& info : list())
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return info;
    return std::nullopt;
}

// Replaces the whole entry. Names that differ only in case lead to the same group, so callers that
// create a store must check find() first.
void LocalStoreCatalog::write(const StoreInfo& info) {
    QSettings s(file(), QSettings::IniFormat);
    s.beginGroup(info.name.toLower());
    // An empty key means all keys of the current group. Clearing them leaves no host or user
    // behind when a remote entry becomes local.
    s.remove(QString());
    s.setValue(QStringLiteral("name"), info.name);
    s.setValue(QStringLiteral("remote"), info.remote);
    if (info.remote) {
        s.setValue(QStringLiteral("host"), info.host);
        s.setValue(QStringLiteral("port"), info.port);
        s.setValue(QStringLiteral("remoteStore"), info.remoteStore);
        s.setValue(QStringLiteral("user"), info.user);
    } else {
        s.setValue(QStringLiteral("path"), info.path);
    }
    s.endGroup();
    // QSettings delays its writing; only after sync() does status() tell whether the file could be
    // written.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot write the store catalogue %1").arg(file()));
}

void LocalStoreCatalog::createLocal(const QString& name, const QString& path) {
    CheckStoreName(name);
    if (path.trimmed().isEmpty())
        throw DbError(DbError::Kind::BadInput, QStringLiteral("Store %1 needs a path").arg(name));
    if (find(name))
        throw DbError(DbError::Kind::Constraint,
                      QStringLiteral("Store %1 already exists").arg(name));
    StoreInfo info;
    info.name = name;
    info.path = path;
    // The result is not tested here: the LocalStore constructor creates the folder again on
    // opening and throws if it cannot.
    QDir().mkpath(folderOf(info));
    write(info);
}

// Checks and saves the entry only; the server is not contacted until the store is opened.
void LocalStoreCatalog::createRemote(const StoreInfo& info) {
    CheckStoreName(info.name);
    CheckStoreName(info.remoteStore);
    if (info.host.trimmed().isEmpty() || info.port <= 0 || info.port > 65535)
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("Store %1 needs a server address").arg(info.name));
    if (find(info.name))
        throw DbError(DbError::Kind::Constraint,
                      QStringLiteral("Store %1 already exists").arg(info.name));
    StoreInfo copy = info;
    // Set whatever the caller passed, because write() saves host, port, remoteStore and user only
    // for a remote entry.
    copy.remote = true;
    write(copy);
}

void LocalStoreCatalog::alterLocal(const QString& name, const QString& path) {
    auto info = find(name);
    if (!info)
        throw notFound(QStringLiteral("Store %1 not found").arg(name));
    if (path.trimmed().isEmpty())
        throw DbError(DbError::Kind::BadInput, QStringLiteral("Store %1 needs a path").arg(name));
    info->remote = false;
    info->path = path;
    QDir().mkpath(folderOf(*info));
    write(*info);
}

// Removes the catalogue entry only; the store's folder and files stay on disk.
void LocalStoreCatalog::drop(const QString& name) {
    const auto info = find(name);
    if (!info)
        throw notFound(QStringLiteral("Store %1 not found").arg(name));
    QSettings s(file(), QSettings::IniFormat);
    s.remove(info->name.toLower());
    s.sync();
    if (s.status() != QSettings::NoError)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot write the store catalogue %1").arg(file()));
}

// With the configuration folder "/home/u/cfg", the path "bkauto" gives "/home/u/cfg/bkauto", and
// "../bk" gives "/home/u/bk".
QString LocalStoreCatalog::folderOf(const StoreInfo& info) const {
    if (QDir::isAbsolutePath(info.path))
        return QDir::cleanPath(info.path);
    return QDir::cleanPath(configFolder_ + QLatin1Char('/') + info.path);
}

std::unique_ptr<Store> LocalStoreCatalog::open(const QString& name) const {
    const auto info = find(name);
    if (!info)
        throw notFound(QStringLiteral("Store %1 not found").arg(name));
    if (!info->remote)
        return std::make_unique<LocalStore>(info->name, folderOf(*info));
    // Copied under the lock and called after it is released. A slow connection then blocks no
    // other thread, and a factory that itself installs a factory does not deadlock on this
    // non-recursive mutex.
    RemoteStoreFactory factory;
    {
        QMutexLocker lock(&factoryMutex);
        factory = remoteFactory;
    }
    if (!factory)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Remote store %1 cannot be opened here").arg(name));
    return factory(*info);
}

void LocalStoreCatalog::setRemoteStoreFactory(RemoteStoreFactory factory) {
    QMutexLocker lock(&factoryMutex);
    remoteFactory = std::move(factory);
}

} // namespace kvl
