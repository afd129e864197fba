#pragma once

// The commands of the database tools page without its widgets: the backups of the stores "bk"
// (manual) and "bkauto" (made by the timing program), restore with what survives it, export and
// import of backup files, emptying and repair of the database, and the exchange of track layouts.
//
// Every command that changes the database is all or nothing: a restore that fails after the
// engine replaced the database puts back a safety backup taken first. KVLSapp, which may hold the
// database, is stopped around a restore and a repair (not when this program's session goes through
// the engine server it hosts) and running again at the end of the command.

#include "Manager/data/EventReset.h"

#include "Common/db/Backup.h"
#include "Common/db/Repair.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvl {
class Session;
}

namespace kvlmanager {

class SappControl;
class TDataB;

class DatabaseTools {
public:
    DatabaseTools(TDataB& dataB, SappControl& sapp);

    // The clock that names new backups (tests set it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    static QString ManualStore() { return QStringLiteral("bk"); }
    static QString AutomaticStore() { return QStringLiteral("bkauto"); }
    // "KVL_" and the time as yyyyMMddhhmmss.
    QString NewBackupName() const;
    // The text of a backup in the tree: "<date time> - <description>"; a file that is no
    // readable backup shows its file name and says so.
    static QString BackupText(const kvl::BackupInfo& backup);

    // Newest first. Throws kvl::Error.
    QList<kvl::BackupInfo> ListBackups(bool automatic);
    // A manual backup of the database now. Throws kvl::Error.
    kvl::BackupInfo MakeBackup(const QString& description);

    // Whether the commands may stop KVLSapp: not when the session goes through the database
    // server of this computer, which KVLSapp hosts.
    bool MayStopSapp() const;

    // Replaces the database by the backup. Tracks, known transponders, the settings "stili" and
    // "pits" stay as they are now; the penalties are the backup's and the current ones (a current
    // penalty wins over the backup's version of it); with `keepScales` the points scales that the
    // backup lacks stay too; no heat is left in use. A manual restore deletes every automatic
    // backup. On failure the database is as before and kvl::Error is thrown.
    void Restore(const kvl::BackupInfo& backup, bool keepScales);

    // Copies a manual backup out to `target`. Throws kvl::Error.
    void ExportBackup(const kvl::BackupInfo& backup, const QString& target);
    // Copies a backup file into "bk" under its own name: only a plain name with the backup
    // extension holding a readable race backup is taken. Throws kvl::Error, nothing copied.
    void ImportBackupFile(const QString& path);
    void DeleteBackup(const kvl::BackupInfo& backup);

    // Empties the database (S_zeroDB with the competitors) and the event's settings, then every
    // automatic backup.
    ResetOutcome EmptyDatabase();

    // Checks and repairs every table. Throws kvl::Error.
    kvl::RepairResult Repair(const kvl::RepairCallbacks& callbacks);

    // Track layouts, by name.
    QStringList TrackNames();
    // Writes "piste1.XML" (the tracks named) and "piste2.XML" (their points) into `folder`,
    // through "pista1" and "pista2" of the store "fileIO". No name: nothing written, an error.
    void ExportTracks(const QStringList& names, const QString& folder);
    // Reads "piste1.XML" and "piste2.XML" of `folder`: an imported track replaces the track of
    // its name with its points; all or nothing.
    void ImportTracks(const QString& folder);
    static QString TrackFile(int n) { return QStringLiteral("piste%1.XML").arg(n); }
    static QString TrackStoreFile(int n) { return QStringLiteral("pista%1").arg(n); }

private:
    kvl::Session& session() const;
    // Stops KVLSapp when allowed; the returned guard starts it again.
    class SappPause;

    TDataB& dataB_;
    SappControl& sapp_;
};

} // namespace kvlmanager
