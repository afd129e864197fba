/*
 * Moves passings into the station database and backups out of it, by way of fixed file names in
 * the store folder. The two static methods do the work and throw on failure; the two actions wrap
 * them with the dialogs, turn kvl::Error into a message box and return whether the job was done.
 * Both directions share one copy routine that replaces its target only when complete.
 */
#include "ExchangeFiles.h"

#include "Server/core/StationScripts.h"
#include "Server/core/TDataB.h"

#include "Common/db/Backup.h"
#include "Common/util/Error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kvlserver {

namespace {

const QString PassingsFile = QStringLiteral("posto.txt");

// Copies `from` onto `to`: the new file appears whole, or `to` stays as it was.
void copyWhole(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw kvl::Error(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(from), in.errorString()));
    // QSaveFile writes to a temporary file and renames it in commit; leaving by an exception
    // before that discards it and keeps the old target.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        throw kvl::Error(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(to), out.errorString()));
    while (!in.atEnd()) {
        // Reads at most 1 MiB at a time, so a 2.5 MiB file takes three rounds and memory use stays
        // bounded.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw kvl::Error(
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(from), in.errorString()));
        // A short write needs no throw here: QSaveFile remembers the error, so commit below fails
        // and reports it.
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (!out.commit())
        throw kvl::Error(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(to), out.errorString()));
}

} // namespace

ExchangeFiles::ExchangeFiles(TDataB& dataB, ExchangePrompts& prompts,
                             std::function<void()> sendTabPosto)
    : dataB_(dataB), prompts_(prompts), sendTabPosto_(std::move(sendTabPosto)) {}

void ExchangeFiles::ImportPassings(kvl::Session& session, const QSqlDatabase& db,
                                   const QString& storeFolder, const QString& file) {
    const QString target = QDir(storeFolder).filePath(PassingsFile);
    // The user may pick the store's own file, which then needs no copy. Canonical paths resolve
    // links and relative parts; a target that does not exist yet gives an empty path, so an
    // existing file is copied.
    if (QFileInfo(file).canonicalFilePath() != QFileInfo(target).canonicalFilePath())
        copyWhole(file, target);
    // The order matters: the import fills the table that the merge reads, and competitors are
    // assigned to the merged passings last.
    S_import(session, db);
    S_addModPosto.run(db);
    S_setIdnome.run(db);
}

void ExchangeFiles::ExportData(kvl::Session& session, const QSqlDatabase& db,
                               const QString& storeFolder, const QString& file) {
    // The backup must be written to the store first, since the copy below reads it from there.
    Q_export(session, db);
    copyWhole(QDir(storeFolder).filePath(ExportBackupName() + kvl::BackupFileExtension()), file);
}

bool ExchangeFiles::ACT_importaExecute() {
    try {
        // Asked for inside the try and before the dialog, so an error here is shown before the
        // user picks a file.
        const QString folder = dataB_.StoreFolder();
        const QString file =
            prompts_.OpenFileName(QStringLiteral("Percorso importazione file di backup"),
                                  QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
        if (file.isEmpty())
            return false;
        ImportPassings(dataB_.session(), dataB_.database(), folder, file);
        // Reached only after a complete import, and an empty function is allowed. A kvl::Error
        // thrown by it is reported as a failed import, though the data is already in.
        if (sendTabPosto_)
            sendTabPosto_();
    } catch (const kvl::Error& e) {
        prompts_.Error(QStringLiteral("Error! \n") + e.message());
        return false;
    }
    prompts_.Information(QStringLiteral("Import done!"));
    return true;
}

bool ExchangeFiles::ACT_esportaExecute() {
    // Drops the leading dot, as the dialog takes the suffix without it while the filter keeps it.
    const QString suffix = kvl::BackupFileExtension().mid(1);
    const QString file = prompts_.SaveFileName(
        QStringLiteral("Percorso esportazione file di backup"),
        QStringLiteral("Backup files (*%1)").arg(kvl::BackupFileExtension()), suffix);
    if (file.isEmpty())
        return false;
    try {
        ExportData(dataB_.session(), dataB_.database(), dataB_.StoreFolder(), file);
    } catch (const kvl::Error& e) {
        prompts_.Error(QStringLiteral("Error! \n") + e.message());
        return false;
    }
    prompts_.Information(QStringLiteral("Export done!"));
    return true;
}

} // namespace kvlserver
