/*
 * Exchanges data with the station through files and records a passing for a typed race number. An
 * export has the database write posto.txt into the local store "posto" and then copies it out to
 * the chosen file. An import checks the chosen backup, puts it in the same store, and lets
 * S_import and then S_copia replace the tables. The quick-number part looks the competitor up at
 * each change of the text and keeps his idx, which OK passes to ProcessPassing in the transponder
 * field of a manual passing.
 */
#include "PostExchange.h"

#include "PassingEditor.h"

#include "Common/db/Backup.h"
#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace kvlposto {

PostExchange::PostExchange(TDataB& dataB, PostPrompts& prompts)
    : dataB_(dataB), prompts_(prompts) {}

bool PostExchange::ACT_esportaExecute() {
    try {
        // The returned folder is not used: the call is made because it throws when the store is
        // absent or remote, so the operator sees that before being asked for a file.
        dataB_.S_bkPath();
        const QString file =
            prompts_.saveFileName(QStringLiteral("Percorso esportazione file di backup"),
                                  QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
        if (file.isEmpty())
            return false;
        //% "Existing file!\nOverwrite?"
        if (QFileInfo::exists(file) && !prompts_.confirm(qtTrId("posto.main.IDS61")))
            return false;
        // Must come before copyOut, since it writes the posto.txt that is then copied out of the
        // store.
        dataB_.Q_export();
        // The store's copy goes out whole: the chosen file is the new one or stays the old one.
        dataB_.session()
            .localStores()
            .open(QStringLiteral("posto"))
            ->copyOut(QStringLiteral("posto.txt"), file);
    } catch (const kvl::Error& e) {
        prompts_.error(QStringLiteral("Error! \n") + e.message());
        return false;
    }
    prompts_.information(qtTrId("posto.IDS59"));
    return true;
}

bool PostExchange::ACT_importaExecute() {
    try {
        dataB_.S_bkPath();
        // S_import looks in the store for exactly this name, whatever the chosen file is called.
        const QString target = QStringLiteral("nomibatt") + kvl::BackupFileExtension();
        const QString suffix = kvl::BackupFileExtension().mid(1);
        const QString file = prompts_.openFileName(
            QStringLiteral("Percorso importazione file di backup"),
            QStringLiteral("Backup files (*%1)").arg(kvl::BackupFileExtension()), suffix);
        if (file.isEmpty())
            return false;
        // A file that is not the station's backup must not replace the one in the store.
        TDataB::CheckStationBackup(file);
        auto store = dataB_.session().localStores().open(QStringLiteral("posto"));
        // A file picked from the store itself is already in place and is not copied onto itself.
        // Canonical paths make two spellings of one path equal; when the store has no such file
        // yet, its canonical path is empty, so the copy is made.
        if (QFileInfo(file).canonicalFilePath() !=
            QFileInfo(QDir(store->localFolder()).filePath(target)).canonicalFilePath())
            store->copyIn(file, target);
        dataB_.competitorsChanged = true;
        // S_import records the path that S_copia reads from, so the two calls keep this order.
        dataB_.S_import();
        dataB_.S_copia();
    } catch (const kvl::Error& e) {
        prompts_.error(QStringLiteral("Error! \n") + e.message());
        return false;
    }
    prompts_.information(qtTrId("posto.IDS59"));
    return true;
}

QuickNumber::QuickNumber(TDataB& dataB, TDM_gara& gara,
                         std::function<std::optional<qint64>()> decoderTime)
    : dataB_(dataB), gara_(gara), decoderTime_(std::move(decoderTime)) {}

void QuickNumber::SetText(const QString& text) {
    text_ = text;
    // Reset before the lookup, so an empty text, an unknown number or a failed query leaves OK
    // disabled and "-" as the name.
    found_ = -1;
    name_ = QStringLiteral("-");
    if (text.isEmpty())
        return;
    try {
        // Race numbers match whatever their case; when two competitors share one, the lowest idx
        // wins.
        QSqlQuery q = kvl::Exec(dataB_.database(),
                                QStringLiteral("SELECT idx, numGara, nome, cognome FROM nomi "
                                               "WHERE upper(numGara) = upper(:key) ORDER BY idx "
                                               "LIMIT 1"),
                                {{QStringLiteral("key"), PassingEditorLogic::RaceNumberKey(text)}});
        if (q.next()) {
            found_ = q.value(0).toInt();
            name_ = PassingEditorLogic::CompetitorEntry(
                q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        }
    } catch (const kvl::Error&) {
    }
}

bool QuickNumber::Key(QChar c) {
    if (c.isDigit()) {
        // A fifth digit is still reported as taken but changes nothing. The limit holds for keys
        // only: SetText accepts longer text.
        if (text_.size() < 4)
            SetText(text_ + c);
        return true;
    }
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        if (okEnabled())
            BUT_okClick();
        return true;
    }
    if (c == QLatin1Char('.') || c == QChar(0x7F)) {
        Clear();
        return true;
    }
    if (c == QLatin1Char('\b')) {
        // On an empty field left(-1) returns the empty string, so backspace needs no check.
        SetText(text_.left(text_.size() - 1));
        return true;
    }
    return false;
}

bool QuickNumber::BUT_okClick() {
    // Read before Clear(), which runs SetText and puts found_ back to -1.
    const int competitor = found_;
    const std::optional<qint64> t = decoderTime_ ? decoderTime_() : std::nullopt;
    Clear();
    if (competitor < 0 || !t)
        return false;
    kvl::decoders::TDatiDecoder r;
    r.nDeco = 0;
    // With manual set, ProcessPassing reads this field as the competitor's idx and stores the row
    // with transponder 0.
    r.transp = competitor;
    r.usRx = quint64(*t);
    r.progDeco = 0;
    r.hits = -1;
    r.strength = -1;
    r.batLow = false;
    gara_.ProcessPassing(r, true);
    return true;
}

} // namespace kvlposto
