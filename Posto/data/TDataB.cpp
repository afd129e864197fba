/*
 * Opens and closes the post's local database, holds its settings, writes the error log, and runs
 * the statements that work on whole heats or tables. DataBCreate has to succeed first: until it
 * sets connected_, database() throws, and the statements go through database(). For an import,
 * S_import checks the backup in the store and keeps its path in importFile_, and S_copia then
 * replaces the tables from that path. For an export, Q_export leaves posto.txt in the same store
 * for the caller to copy out.
 */
#include "TDataB.h"

#include "Common/db/Backup.h"
#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/db/TableTransfer.h"
#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/station/StationCalls.h"
#include "Common/station/StationProtocol.h"
#include "Common/util/Paths.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QtDebug>

namespace kvlposto {

namespace {

QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> list) {
    QVariantMap m;
    for (const auto& [k, v] : list)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

} // namespace

TDataB::TDataB(Ui ui) : ui_(std::move(ui)) {}

TDataB::~TDataB() {
    DataBDestroy();
}

QString TDataB::Key() {
    return QStringLiteral("Posto");
}

QString TDataB::ConnectionName() {
    return QStringLiteral("Korvalin");
}

QString TDataB::ApplicationTitle() {
    return QStringLiteral("Lodmere Time");
}

// Falls back to the program's log when no error callback was given, so the message is not lost.
void TDataB::showError(const QString& text) const {
    if (ui_.error)
        ui_.error(text);
    else
        qWarning().noquote() << text;
}

// Works in two stages, each with its own catch: a folder or registry error in the first is shown,
// and the database is still tried. Callers learn of a failure through the message shown and
// through database() throwing afterwards, not by an exception of type kvl::Error.
void TDataB::DataBCreate() {
    try {
        const QString version = QStringLiteral(KVL_FILE_VERSION);
        const qsizetype dot = version.lastIndexOf(QLatin1Char('.'));
        versionText = dot < 0 ? version : version.left(dot);
        buildText = dot < 0 ? QString() : version.mid(dot + 1);
        // The separator is the first character of the system's short time format that is neither a
        // letter nor a space: "HH:mm" gives ':' and "HH.mm" gives '.'. If there is none,
        // timeSeparator keeps its value.
        const QString sep = QLocale::system().timeFormat(QLocale::ShortFormat);
        for (const QChar c : sep)
            if (!c.isLetter() && !c.isSpace()) {
                timeSeparator = c;
                break;
            }
        postTypeNames.clear();
        // A name's position in the list is its type minus ltStart. The list is cleared first so
        // that a second call does not double it.
        for (int t = kvl::ltStart; t <= kvl::ltSpeedTrap; ++t)
            postTypeNames << kvl::LoopTypeName(t);

        dataFolder = kvl::Paths::dataDir();
        logFolder = kvl::Paths::logDir();
        if (!QDir().mkpath(logFolder))
            throw kvl::Error(QStringLiteral("Cannot make the log folder %1").arg(logFolder));
        const kvl::Registry reg(Key());
        engineFolder = reg.readString(QStringLiteral("dbconfig"));
        // The post's engine folder lies beside the suite's, so that its database never meets the
        // race database of a management program on the same PC.
        if (engineFolder.isEmpty())
            engineFolder =
                QDir::cleanPath(kvl::Paths::configDir() + QStringLiteral("/../KVLPosto"));
        if (!QDir().mkpath(engineFolder))
            throw kvl::Error(QStringLiteral("Cannot make the folder %1").arg(engineFolder));
        abLogRx = reg.readBool(QStringLiteral("abLogRx"), false);
    } catch (const kvl::Error& e) {
        showError(e.message());
    }

    try {
        // Comes first because the create and upgrade steps work from the scripts in dataFolder.
        kvl::InstallSchemaScripts(dataFolder, true);
        kvl::LocalSession::Options options;
        options.databaseName = QStringLiteral("KVLPosto");
        options.configFolder = engineFolder;
        session_ = std::make_unique<kvl::LocalSession>(options);
        session_->database(ConnectionName());
        CreateDatabase();
        // The result is not looked at: a failed upgrade does not stop the opening by itself, and
        // the query on nomi below decides whether the database can be used.
        UpgradeDatabase();
        // TAB_nomi: the competitors must be readable.
        kvl::Exec(database_(), QStringLiteral("SELECT idx FROM nomi LIMIT 1"));
        // Set only after the competitors could be read. The steps above must therefore use
        // database_(), as database() would still throw. The catch below turns the flag off again
        // if LoadSettings throws.
        connected_ = true;
        LoadSettings();
    } catch (const kvl::Error& e) {
        connected_ = false;
        showError(e.message());
    }
}

// Skips the connected_ check so that it can serve while the database is being opened; it still
// throws without a session.
QSqlDatabase TDataB::database_() {
    return session().database(ConnectionName());
}

// The named connection is closed while its session still exists. A second call, such as the
// destructor's after an explicit one, finds no session and changes nothing more.
void TDataB::DataBDestroy() {
    if (session_)
        session_->closeDatabase(ConnectionName());
    session_.reset();
    connected_ = false;
}

kvl::LocalSession& TDataB::session() {
    if (!session_)
        throw kvl::Error(QStringLiteral("The database engine did not start"));
    return *session_;
}

// The entry point for statements. It also refuses when the session exists but the opening failed
// halfway.
QSqlDatabase TDataB::database() {
    if (!connected_)
        throw kvl::Error(QStringLiteral("The post's database is not open"));
    return database_();
}

void TDataB::CreateDatabase() {
    try {
        kvl::CreateDatabase(session(), dataFolder, ui_.notice, kvl::PostScriptName());
    } catch (const kvl::Error& e) {
        // Thrown again with a heading, so that DataBCreate's catch shows which step failed and
        // leaves connected_ off.
        throw kvl::Error(QStringLiteral("Error in creation table!\n") + e.message());
    }
}

bool TDataB::UpgradeDatabase() {
    if (!QFileInfo::exists(QDir(dataFolder).filePath(kvl::PostScriptName()))) {
        // Compared with nothing, every table would go.
        WriteErrorLog(0, QStringLiteral("%1 is missing from %2: the database's structure is left "
                                        "as it is")
                             .arg(kvl::PostScriptName(), QDir::toNativeSeparators(dataFolder)));
        return false;
    }
    try {
        kvl::UpgradeDatabase(database_(), dataFolder, kvl::PostScriptName());
        return true;
    } catch (const kvl::Error& e) {
        // Shown here and not thrown, unlike an error in CreateDatabase.
        showError(QStringLiteral("Upgrade error!!\n") + e.message());
        return false;
    }
}

void TDataB::LoadSettings() {
    const kvl::Registry reg(Key());
    tipoPosto = reg.readInteger(QStringLiteral("tipoPosto"), 0);
    settore = reg.readInteger(QStringLiteral("settore"), 0);
    webAddress = reg.readString(QStringLiteral("webAddress"), QStringLiteral("127.0.0.1"));
    // Settings stdista1 and stdista2 fill elements 0 and 1.
    for (int n = 1; n <= 2; ++n)
        stdista[n - 1] = float(reg.readFloat(QStringLiteral("stdista%1").arg(n), 0));
    postName = reg.readString(QStringLiteral("postName"));
    // Read from the secret store and not from the registry section that holds the other settings.
    stationKey =
        kvl::station::KeyFromText(kvl::SecretStore::Read(Key(), QStringLiteral("stationKey")));
    // Used only when no language was stored: Italian on an Italian system, English on others.
    const int def =
        QLocale::system().language() == QLocale::Italian ? kvl::LangItalian : kvl::LangEnglish;
    // A stored number outside the accepted range leaves both `language` and the active translation
    // as they were.
    const int lang = reg.readInteger(QStringLiteral("language"), def);
    // The post speaks Italian and English only.
    if (lang >= kvl::LangItalian && lang <= kvl::LangEnglish) {
        language = lang;
        kvl::SetLanguage(lang);
    }
}

QString TDataB::GetSetting(const QString& key, const QString& def) {
    try {
        const QVariant v =
            kvl::Value(database(),
                       QStringLiteral("SELECT coalesce(valore, '') FROM imposta WHERE "
                                      "campo = :campo COLLATE NOCASE"),
                       values({{"campo", key}}));
        // `def` stands in only for a setting that has no row. A row whose valore is null gives an
        // empty text through coalesce, and so does a failed query through the catch.
        return v.isValid() ? v.toString() : def;
    } catch (const kvl::Error&) {
        return QString();
    }
}

kvl::HeatOptions TDataB::DecodeHeatOptions(int stored) {
    // The pit-lane-start option is masked out, so the post behaves as if the heat did not have it,
    // whatever the stored number says.
    return kvl::DecodeHeatOptions(stored) & ~kvl::HeatOptions(kvl::hoPitLaneStart);
}

quint32 TDataB::TickCount() {
    return kvl::TickCount();
}

QString TDataB::ErrorLogLine(const QTime& time, int code, const QString& text) {
    QString flat = text;
    // Each entry must stay on one line. The pair \r\n is replaced first so that it becomes one
    // space and not two.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Code 7 gives "[007] "; code 0 or below gives no prefix.
    const QString prefix =
        code > 0 ? QStringLiteral("[%1] ").arg(code, 3, 10, QLatin1Char('0')) : QString();
    // The three texts go in with a single arg call, so a "%1" inside the message is left as it is
    // and not taken for a placeholder.
    return QStringLiteral("(%1) %2%3")
        .arg(time.toString(QStringLiteral("hh:mm:ss.zzz")), prefix, flat);
}

QString TDataB::ErrorLogFile(const QDate& day) const {
    // logFolder is empty until DataBCreate has set it; the default folder lets earlier errors be
    // logged too.
    return QDir(logFolder.isEmpty() ? kvl::Paths::logDir() : logFolder)
        .filePath(
            QStringLiteral("KVLPostoERR_%1.txt").arg(day.toString(QStringLiteral("ddMMyyyy"))));
}

// Reports its own failure as a warning only, which lets catch blocks call it without a second
// error replacing the first. Name and time come from one clock reading, so an entry made around
// midnight stays in its own day's file.
void TDataB::WriteErrorLog(int code, const QString& text) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = ErrorLogLine(now.time(), code, text);
    QFile f(ErrorLogFile(now.date()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text) ||
        f.write((line + QLatin1Char('\n')).toUtf8()) < 0)
        qWarning().noquote() << "KVLPosto: error log not written:" << f.errorString() << line;
}

QList<QVariantMap> TDataB::Q_gare(int tipoG, int settoreOf) {
    // Heats with settore 0 are listed for any sector. `totale` is the number of linkBatt rows of
    // the heat, 0 when it has none.
    QSqlQuery q = kvl::Exec(
        database(),
        QStringLiteral("SELECT b.*, (SELECT count(*) FROM linkBatt l WHERE l.idBatt = b.idBatt) "
                       "AS totale FROM batt b WHERE b.tipoG = :tipoG AND (b.settore = :settore "
                       "OR b.settore = 0) ORDER BY b.orario"),
        values({{"tipoG", tipoG}, {"settore", settoreOf}}));
    QList<QVariantMap> out;
    while (q.next()) {
        // Rows are copied into maps keyed by column name, so the result does not depend on the
        // query staying open.
        QVariantMap row;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        out << row;
    }
    return out;
}

void TDataB::Q_corrPostoNota(const QString& idx, qint64 corrT, const QVariant& nota) {
    // The old correction is taken off before the new one is added, so repeated corrections do not
    // pile up. With usRx 5,000,500 and corrT 500, a new corrT of 800 gives 5,000,800, and 0 gives
    // back 5,000,000. SQLite reads the old values on the right-hand side, so setting corrT in the
    // same statement does no harm. A null note keeps the present one.
    kvl::Exec(database(),
              QStringLiteral("UPDATE posto SET usRx = usRx - corrT + :corrT, corrT = :corrT, "
                             "nota = coalesce(:nota, nota), toSend = TRUE WHERE idx = :idx"),
              values({{"idx", idx}, {"corrT", corrT}, {"nota", nota}}));
}

void TDataB::S_aggIdNome() {
    static const kvl::Script script(QStringLiteral("S_aggIdNome"), [](kvl::ScriptRun& s) {
        // Gives a competitor to passings that had none when they were stored. The final IN test is
        // needed: without it a transponder that has no link would get a NULL idNome from the
        // subquery. The link is chosen by prog and then rowid, as ProcessPassing does, so both
        // name the same competitor.
        s.exec(QStringLiteral(
            "UPDATE posto SET idNome = (SELECT lt.idNome FROM linkTransp lt WHERE lt.transp = "
            "posto.transp ORDER BY lt.prog, lt.rowid LIMIT 1) WHERE idNome = 0 AND transp > 5 "
            "AND transp IN (SELECT transp FROM linkTransp)"));
    });
    script.run(database());
}

void TDataB::S_azzera() {
    static const kvl::Script script(QStringLiteral("S_azzera"), [](kvl::ScriptRun& s) {
        // Empties the passings, the pending deletions, the competitors and the heats with their
        // links; the settings in imposta are not touched.
        for (const char* t : {"posto", "postoDel", "nomi", "linkTransp", "batt", "linkBatt"})
            s.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    });
    script.run(database());
}

// Lists each pair of type and sector found among the stored passings. More than one pair means
// that they were taken under different settings; an empty list means there are no passings.
QList<QPair<int, int>> TDataB::Q_verSetup() {
    QSqlQuery q = kvl::Exec(database(), QStringLiteral("SELECT DISTINCT tipo, settore FROM posto"));
    QList<QPair<int, int>> out;
    while (q.next())
        out << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

void TDataB::Q_cambioSetup(int tipo, int settoreTo) {
    // Has no WHERE: the passings of all heats are rewritten and will be sent again.
    kvl::Exec(database(),
              QStringLiteral("UPDATE posto SET settore = :settore, tipo = :tipo, toSend = TRUE"),
              values({{"settore", settoreTo}, {"tipo", tipo}}));
}

void TDataB::Q_assegnaTransp(const QString& idBatt, int transp, int idNome) {
    // Changes all rows of the transponder in this heat, including those that already had another
    // competitor. Laps are not renumbered here.
    kvl::Exec(database(),
              QStringLiteral("UPDATE posto SET idNome = :idNome, manu = TRUE, toSend = TRUE WHERE "
                             "idBatt = :idBatt AND transp = :transp"),
              values({{"idBatt", idBatt}, {"transp", transp}, {"idNome", idNome}}));
}

// Sets a passing's competitor and validity, then renumbers the laps of `idNome` in the heat by
// time, with prog deciding equal times. Only valid rows with a transponder up to maxFC are
// numbered; the others keep their giro. With passings at 100, 200 and 300, making the middle one
// invalid leaves laps 1 and 2 on the first and the last.
void TDataB::S_aggProgFC(const QString& idBatt, int idNome, int maxFC, const QString& idx,
                         bool invalid) {
    static const kvl::Script script(QStringLiteral("S_aggProgFC"), [](kvl::ScriptRun& s) {
        const bool inv = s.in(QStringLiteral("invalid")).toBool();
        s.exec(QStringLiteral("UPDATE posto SET idNome = :idNome, invalid = :invalid, toSend = "
                              "TRUE WHERE idx = :idx"),
               s.inputs());
        // An invalid passing loses its lap and its competitor before the numbering runs, so it
        // takes no number there.
        if (inv)
            s.exec(QStringLiteral("UPDATE posto SET giro = 0, idNome = 0 WHERE idx = :idx"),
                   s.inputs());
        // One statement numbers them all (a row at a time is slow on a long day).
        s.exec(QStringLiteral(
                   "UPDATE posto SET giro = r.n, toSend = TRUE FROM (SELECT idx, row_number() "
                   "OVER (ORDER BY usRx, prog) AS n FROM posto WHERE idBatt = :idBatt AND idNome "
                   "= :idNome AND transp <= :maxFC AND invalid = FALSE) AS r WHERE posto.idx = "
                   "r.idx"),
               s.inputs());
    });
    script.run(database(), values({{"idBatt", idBatt},
                                   {"idNome", idNome},
                                   {"maxFC", maxFC},
                                   {"idx", idx},
                                   {"invalid", invalid}}));
}

QString TDataB::S_bkPath(QStringList* backups) {
    // Throws when the store is unknown or remote, because callers build local file paths from the
    // folder returned.
    kvl::LocalSession& s = session();
    const auto info = s.localStores().find(QStringLiteral("posto"));
    if (!info || info->remote)
        throw kvl::Error(QStringLiteral("The store posto does not exist"));
    // The list is optional; it is cleared first, so it holds only the names found by this call.
    if (backups) {
        backups->clear();
        for (const kvl::BackupInfo& b : s.listBackups(QStringLiteral("posto")))
            *backups << b.name;
    }
    return s.localStores().folderOf(*info);
}

void TDataB::Q_export() {
    // The station's import takes only the columns of its own posto: the post's revision stays
    // at home. The rows go through a scratch table of those columns, in the post's order.
    const QSqlDatabase db = database();
    // The folder and the files in it are removed when this object goes out of scope, also after an
    // exception. The finished file must therefore be in the store before the method returns.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw kvl::Error(QStringLiteral("No temporary folder for the export"));
    const QString scratch = tmp.filePath(QStringLiteral("posto.db"));
    QStringList columns;
    for (const QString& c : kvl::station::StationCalls::PostoColumnNames())
        columns << QStringLiteral("\"%1\"").arg(c);
    kvl::Exec(db, QStringLiteral("ATTACH DATABASE :file AS kvlExport"),
              values({{"file", scratch}}));
    {
        // Detaches at the end of the block, also when CREATE TABLE throws. The scratch file has to
        // be released before it is opened on a connection of its own below and before its folder
        // is removed.
        struct Detach {
            QSqlDatabase db;
            ~Detach() { QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE kvlExport")); }
        } detach{db};
        // main.posto is named in full because the attached database gets a table of the same name.
        kvl::Exec(db, QStringLiteral("CREATE TABLE kvlExport.posto AS SELECT %1 FROM main.posto "
                                     "ORDER BY rowid")
                          .arg(columns.join(u',')));
    }
    const QString file = tmp.filePath(QStringLiteral("posto.txt"));
    {
        // The block closes this connection before the file is copied and the folder removed.
        kvl::PrivateConnection c(scratch, 2000, true);
        kvl::ExportTableXml(c.db(), QStringLiteral("posto"), file);
    }
    // Stored under the name that ACT_esportaExecute copies out.
    session()
        .localStores()
        .open(QStringLiteral("posto"))
        ->copyIn(file, QStringLiteral("posto.txt"));
}

// Changes no table: it only checks the store's backup and remembers its path for S_copia. The path
// is set last, so a refused file does not become the one to copy.
void TDataB::S_import() {
    const QString file =
        QDir(S_bkPath()).filePath(QStringLiteral("nomibatt") + kvl::BackupFileExtension());
    if (!QFileInfo::exists(file))
        throw kvl::Error(QStringLiteral("The store posto holds no backup nomibatt"));
    CheckStationBackup(file);
    importFile_ = file;
}

namespace {

// The columns S_copia takes of each table.
const QList<QPair<QString, QString>>& copiedTables() {
    // The same list drives both the check and the copy, so a column added here is demanded of the
    // backup and copied from it. It must also exist in the post's own table.
    static const QList<QPair<QString, QString>> tables = {
        {QStringLiteral("batt"), QStringLiteral("idBatt, descriz, tipoG, settore, orario")},
        {QStringLiteral("nomi"), QStringLiteral("idx, nome, cognome, nick, numGara")},
        {QStringLiteral("linkTransp"), QStringLiteral("idNome, transp, prog")},
    };
    return tables;
}

} // namespace

// Throws unless the file opens as a database that has the copied tables with their columns.
void TDataB::CheckStationBackup(const QString& file) {
    const auto refuse = [&file](const QString& why) {
        return kvl::Error(QStringLiteral("%1 is not a backup of the station's competitors and "
                                         "heats: %2")
                              .arg(QDir::toNativeSeparators(file), why));
    };
    try {
        kvl::PrivateConnection c(file, 2000, true);
        // LIMIT 0 reads no rows, but the statement still fails when the table or one of the
        // columns does not exist. Empty tables therefore pass.
        for (const auto& [table, columns] : copiedTables())
            kvl::Exec(c.db(), QStringLiteral("SELECT %1 FROM \"%2\" LIMIT 0").arg(columns, table));
    } catch (const kvl::Error& e) {
        throw refuse(e.message());
    }
}

// One mutex for the whole process, made at the first call. A QMutex like this one is not
// recursive: code called while S_copia holds it must not lock it again, or it would wait for
// itself.
QMutex& TDataB::TablesLock() {
    static QMutex lock;
    return lock;
}

void TDataB::S_copia() {
    if (importFile_.isEmpty())
        throw kvl::Error(QStringLiteral("No backup to copy from"));
    const QSqlDatabase db = database();
    // The path becomes an encoded file URI, so a space, '#' or '?' in a folder name cannot break
    // it up, and mode=ro keeps SQLite from writing to the backup. The connection has to accept URI
    // file names for this to work.
    const QString uri =
        QUrl::fromLocalFile(importFile_).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    kvl::Exec(db, QStringLiteral("ATTACH DATABASE :file AS KorvalinBK"), values({{"file", uri}}));
    // Declared before the lock and the transaction so that it is destroyed after them: SQLite
    // cannot detach a database that a transaction is still using.
    struct Detach {
        QSqlDatabase db;
        ~Detach() { QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE KorvalinBK")); }
    } detach{db};
    const QMutexLocker locker(&TablesLock());
    // The three tables are replaced in one transaction: if one copy fails, the deletions before it
    // are undone as well and the old data stays.
    kvl::Transaction tx(db);
    for (const auto& [table, columns] : copiedTables()) {
        kvl::Exec(db, QStringLiteral("DELETE FROM %1").arg(table));
        kvl::Exec(
            db,
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM KorvalinBK.%1").arg(table, columns));
    }
    // Runs after linkTransp was refilled, so that passings still without a competitor are matched
    // against the new links.
    S_aggIdNome();
    tx.commit();
}

int TDataB::PendingCount() {
    // Deletions the station has not heard of count too: 3 rows to send and 2 in postoDel make 5.
    return kvl::Value(database(), QStringLiteral("SELECT (SELECT count(*) FROM posto WHERE toSend "
                                                 "= TRUE) + (SELECT count(*) FROM postoDel)"))
        .toInt();
}

// Returns true when the deletion may go ahead. A No to the first question ends it at once; a
// second question, with the number of unsent items, follows only when that number is above 0.
bool TDataB::ConfirmAzzera(PostPrompts& prompts, const QString& question) {
    if (!prompts.confirm(question))
        return false;
    int pending = 0;
    try {
        pending = PendingCount();
    } catch (const kvl::Error&) {
    }
    if (pending <= 0)
        return true;
    //% "%1 passings have not reached the station yet and would be lost.\n"
    //% "Delete them all the same?"
    return prompts.confirm(qtTrId("posto.IDS21").arg(pending));
}

} // namespace kvlposto
