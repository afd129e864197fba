#pragma once

// The timing post's data module: its folders and settings (group `Posto`), its own database
// "KVLPosto" (a local session in the post's engine folder, made and brought up to date from the
// data folder's "KVLPosto.sql"), the settings table, the statements of the post's windows and the
// daily error log.

#include "PostPrompts.h"

#include "Common/db/LocalSession.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/WindowMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kvlposto {

// Window messages of the main window.
constexpr int WM_POST_STATUS = kvl::WM_USER;       // 1024
constexpr int WM_RACE_STARTED = kvl::WM_USER + 1;  // 1025, posted at the green flag (ignored)
constexpr int WM_COPY_PROGRESS = kvl::WM_USER + 3; // 1027

// Codes of the error log.
constexpr int kErrPassing = 10;

class TDataB {
public:
    // What start-up shows: error boxes and the passing notices of the database creation.
    struct Ui {
        std::function<void(const QString&)> error;
        std::function<void(const QString&)> notice;
    };

    explicit TDataB(Ui ui = {});
    ~TDataB();
    TDataB(const TDataB&) = delete;
    TDataB& operator=(const TDataB&) = delete;

    static QString Key();            // "Posto"
    static QString ConnectionName(); // "Korvalin": the main thread's connection
    static QString ApplicationTitle();

    // Folders, settings, the engine and the post's database; failures are shown and the program
    // runs on without a database.
    void DataBCreate();
    void DataBDestroy();

    // The post's database was opened at start.
    bool connected() const { return connected_; }
    // The main thread's connection; throws kvl::Error when the database is not open.
    QSqlDatabase database();
    // The session (for the replication thread's own connection); throws when there is none.
    kvl::LocalSession& session();

    // Make the store and the database when missing; bring the structure up to date (a missing
    // "KVLPosto.sql" leaves it as it is and says so in the error log).
    void CreateDatabase();
    bool UpgradeDatabase();

    void LoadSettings();
    // `valore` of the settings row `key` (any case); `def` without such a row; "" on failure.
    QString GetSetting(const QString& key, const QString& def);

    // Stored batt.opzioni to the option set; the pit-lane start (0x40) is not the post's.
    static kvl::HeatOptions DecodeHeatOptions(int stored);
    static quint32 TickCount();

    void WriteErrorLog(int code, const QString& text);
    // The line WriteErrorLog appends at `time`.
    static QString ErrorLogLine(const QTime& time, int code, const QString& text);
    QString ErrorLogFile(const QDate& day) const;

    // ---- statements of the post's windows ----
    // Q_gare: heats of a type for the post's sector (or sector 0), by time, with `totale`.
    QList<QVariantMap> Q_gare(int tipoG, int settore);
    // Q_corrPostoNota: a time correction (and note, unless null) of one passing.
    void Q_corrPostoNota(const QString& idx, qint64 corrT, const QVariant& nota);
    // S_aggIdNome: passings without a competitor get the one now linked to their transponder.
    void S_aggIdNome();
    // S_azzera: passings, competitors, transponders, heats and drivers deleted.
    void S_azzera();
    // Passings and deletions not yet at the station.
    int PendingCount();
    // The question before S_azzera (No the default); when passings are still to be sent, a second
    // one says how many would be lost. True for Yes (to both).
    bool ConfirmAzzera(PostPrompts& prompts, const QString& question);
    // Q_verSetup: the distinct (tipo, settore) pairs of the passings.
    QList<QPair<int, int>> Q_verSetup();
    // Q_cambioSetup: every passing moved to a type and sector.
    void Q_cambioSetup(int tipo, int settore);
    // Q_assegnaTransp: the passings of a transponder in a heat given to a competitor.
    void Q_assegnaTransp(const QString& idBatt, int transp, int idNome);
    // S_aggProgFC: one passing's competitor and validity, then the laps of (heat, competitor)
    // numbered again over the valid rows of transponders up to `maxFC`.
    void S_aggProgFC(const QString& idBatt, int idNome, int maxFC, const QString& idx,
                     bool invalid);

    // ---- exchange files with the station (store "posto") ----
    // S_bkPath: the store's folder, and its backups (newest first) in `backups`.
    QString S_bkPath(QStringList* backups = nullptr);
    // Q_export: the passings into "posto.txt" of the store (the engine's XML).
    void Q_export();
    // S_import: the station's backup "nomibatt" of the store, to copy from; refused (nothing
    // changed) unless it is a backup holding batt, nomi and linkTransp.
    void S_import();
    // S_copia: heats, competitors and transponders replaced by those of that backup (attached
    // read-only as KorvalinBK), and S_aggIdNome, in one transaction.
    void S_copia();
    // Throws kvl::Error unless `file` is a backup whose tables batt, nomi and linkTransp hold the
    // columns the post copies.
    static void CheckStationBackup(const QString& file);
    // Held while the station's tables are replaced (an import, a copy of the replication), so
    // that the two never interleave.
    static QMutex& TablesLock();

    // Folders and settings.
    QString dataFolder;
    QString logFolder;
    QString engineFolder;
    QString versionText, buildText;
    QChar timeSeparator = QLatin1Char(':');
    QStringList postTypeNames;
    bool abLogRx = false;
    QString webAddress = QStringLiteral("127.0.0.1");
    int tipoPosto = 0;
    int settore = 0;
    float stdista[2] = {0, 0};
    int language = 2;
    // Station link: the post's name and the station's key (kept in the secret store).
    QString postName;
    QByteArray stationKey;
    // Competitors were copied (the passing editor reloads its list).
    bool competitorsChanged = false;

private:
    void showError(const QString& text) const;
    QSqlDatabase database_();

    Ui ui_;
    QString importFile_;
    std::unique_ptr<kvl::LocalSession> session_;
    bool connected_ = false;
};

} // namespace kvlposto
