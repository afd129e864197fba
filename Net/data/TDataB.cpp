/*
 * Holds the board's link to its data: the database session, the settings in memory, the layout
 * documents, the track list and the daily error log. DataBCreate comes first, since it sets the
 * folders, opens the session and loads the settings; the database methods depend on that session.
 * Settings come from the registry, while layouts and tracks come from the database. Database
 * exceptions are caught here and become return values, mostly with a reason in an optional error
 * text.
 */
#include "TDataB.h"

#include "Common/db/DbError.h"
#include "Common/db/SettingsTable.h"
#include "Common/db/remote/EngineLogin.h"
#include "Common/settings/Registry.h"
#include "Common/util/Error.h"
#include "Common/util/Paths.h"
#include "Common/util/TickCount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace kvlnet {

namespace {

// StoreSetup opens the registry under this same name by its own literal, so the two must change
// together.
const QString Key = QStringLiteral("Net");
// The connection is opened, fetched and closed by this name, so all three must use the same one.
const QString ConnectionName = QStringLiteral("Korvalin");
const QString Q_nomiPiste = QStringLiteral("SELECT nome FROM piste ORDER BY nome");
const QString Q_findPista = QStringLiteral("SELECT * FROM piste WHERE nome = :nome");
// The order by prog fixes each point's index in the path. Without it the points could come back in
// any order and the track's line would be scrambled.
const QString Q_findXY =
    QStringLiteral("SELECT * FROM pisteXY WHERE idPista = :idPista ORDER BY prog");

// LogFileName joins folder and file name directly, so the folders must end in exactly one
// separator.
QString withSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

// The heading comes before the message in the text, although the parameters are the other way
// round. Code 7 is written as 007. Heading and message are filled in by one arg call, so a "%4"
// inside the heading is not taken for a place to fill.
QByteArray LogEntryBytes(const QDateTime& now, int code, const QString& message,
                         const QString& heading) {
    const QString entry = QStringLiteral("%1: %2: %3\n(%4)")
                              .arg(now.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                              .arg(code, 3, 10, QLatin1Char('0'))
                              .arg(heading, message);
    return QStringLiteral("(%1) %2\r\n\r\n")
        .arg(now.toString(QStringLiteral("hh:mm:ss")), entry)
        .toUtf8();
}

TDataB::TDataB() {
    const QString full = QStringLiteral(KVL_FILE_VERSION);
    version = full.left(full.lastIndexOf(u'.'));
}

TDataB::~TDataB() {
    DataBDestroy();
}

bool TDataB::DataBCreate(QString* error) {
    // The folders are set before the database is tried, so LogError has its folder even when the
    // connection fails.
    programFolder = withSeparator(QCoreApplication::applicationDirPath());
    logFolder = withSeparator(kvl::Paths::logDir());
    QDir().mkpath(logFolder);
    // Read straight from the registry because LoadSettings runs only after the session is open.
    const QString addrServer =
        kvl::Registry(Key).readString(QStringLiteral("addrServer"), QStringLiteral("127.0.0.1"));
    try {
        // The installation's own account of the database server: no password lives in code.
        auto session = std::make_unique<kvl::RemoteSession>(
            kvl::RemoteSession::forAddress(addrServer, kvl::EngineLogin::fromSettings()));
        // The connection is requested while the session is still local. If that throws, session_
        // is left as it was.
        session->database(ConnectionName);
        session_ = std::move(session);
    } catch (const kvl::Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
    QString settingsError;
    // A settings problem is reported in the error text but does not fail the start; false is
    // returned only for the database.
    const bool ok = LoadSettings(&settingsError);
    if (!ok && error)
        *error = settingsError;
    return true;
}

// The connection is closed while its session still exists. A second call finds no session and does
// nothing, so the destructor may follow an explicit call.
void TDataB::DataBDestroy() {
    if (session_)
        session_->closeDatabase(ConnectionName);
    session_.reset();
}

QSqlDatabase TDataB::database() {
    return session_ ? session_->database(ConnectionName) : QSqlDatabase();
}

// Asks for a new server address after a failed start and stores it for the next one, as the open
// session is not retried here. Every path returns 0; cancelling leaves the stored addresses
// unchanged.
int TDataB::StartFailure(const StartFailureUi& ui) {
    const std::optional<QString> address = ui.ask(QStringLiteral("Insert DB address"));
    if (!address)
        return 0;
    kvl::Registry registry(Key);
    // The second write is tried only if the first succeeded, so after an error addrServer may
    // already hold the new address.
    if (!registry.writeString(QStringLiteral("addrServer"), *address) ||
        !registry.writeString(QStringLiteral("addrTime"), *address)) {
        ui.error(registry.lastError());
        return 0;
    }
    ui.warn(QStringLiteral("Application will close, please Restart!"));
    return 0;
}

bool TDataB::LoadSettings(QString* error) {
    const kvl::Registry r(Key);
    // Working on a copy keeps fields that are not read below at their present value, and the
    // settings are replaced in one step at the end.
    NetSettings s = settings;
    // The default 1 is the first entry of LanguageNames, Italian.
    s.language = r.readInteger(QStringLiteral("language"), 1);
    s.addrServer = r.readString(QStringLiteral("addrServer"), QStringLiteral("127.0.0.1"));
    s.addrTime = r.readString(QStringLiteral("addrTime"), QStringLiteral("127.0.0.1"));
    s.pitGridOpt = r.readInteger(QStringLiteral("pitGridOpt"), 0);
    s.gridGaraRig = r.readInteger(QStringLiteral("gridGaraRig"), 0);
    s.gridGaraCol = r.readInteger(QStringLiteral("gridGaraCol"), 0);
    s.gridGaraTit = r.readBool(QStringLiteral("gridGaraTit"), false);
    s.gridGaraImgSize = r.readString(QStringLiteral("gridGaraImgSize"));
    s.tipoGrafica = r.readInteger(QStringLiteral("tipoGrafica"), 0);
    s.nomimaiuscoli = r.readBool(QStringLiteral("nomimaiuscoli"), false);
    s.onlynick = r.readBool(QStringLiteral("onlynick"), false);
    s.nomeeteam = r.readBool(QStringLiteral("nomeeteam"), true);
    s.scrollTime = r.readInteger(QStringLiteral("scrollTime"), 8);
    s.stile = r.readString(QStringLiteral("stile"));
    s.stilePit = r.readString(QStringLiteral("stilePit"));
    s.garaPilota1 = r.readInteger(QStringLiteral("garaPilota1"), 0);
    s.garaPiloti = r.readInteger(QStringLiteral("garaPiloti"), 0);
    s.pistaRT = r.readString(QStringLiteral("pistaRT"));
    s.msgScorri = r.readInteger(QStringLiteral("msgScorri"), 2);
    s.msgShow = r.readBool(QStringLiteral("msgShow"), true);
    s.txtWup = r.readString(QStringLiteral("txtWup"), QStringLiteral("Warmup:"));
    settings = s;
    if (error)
        error->clear();
    return true;
}

// A database error gives empty text rather than def, so the caller cannot tell it from a stored
// empty value.
QString TDataB::GetSetting(const QString& key, const QString& def) {
    try {
        return kvl::GetSetting(database(), key, def);
    } catch (const kvl::Error&) {
        return QString();
    }
}

// An error and an empty blob look the same here. LoadLayouts therefore calls the kvl function
// itself, since it must tell them apart.
QByteArray TDataB::GetSettingBlob(const QString& key) {
    try {
        return kvl::GetSettingBlob(database(), key);
    } catch (const kvl::Error&) {
        return QByteArray();
    }
}

bool TDataB::SetSettingBlob(const QString& key, const QByteArray& value, QString* error) {
    try {
        kvl::SetSettingBlob(database(), key, value);
        return true;
    } catch (const kvl::Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool TDataB::LoadLayouts(LayoutKind kind, QString* error) {
    std::optional<JsonValue>& doc = LayoutDoc(kind);
    QStringList& names = kind == LayoutKind::Styles ? StyleNames : PitStyleNames;
    const QString key = LayoutArrayKey(kind);
    QByteArray blob;
    // The bool serves as the index: 0 for styles, 1 for pits. It is a reference, so each
    // assignment below changes the member.
    bool& readFailed = readFailed_[kind == LayoutKind::Pits];
    readFailed = false;
    try {
        blob = kvl::GetSettingBlob(database(), key);
    } catch (const kvl::Error& e) {
        readFailed = true;
        doc.reset();
        // The names are rebuilt from the now empty document, so only "Default" remains on offer
        // and no stale layout can be chosen.
        names = LayoutNames(doc, kind);
        if (error)
            *error = e.message();
        return false;
    }
    QString reason;
    // An empty blob leaves the reason empty and counts as success without a document. A refused
    // one fills the reason and gives false below.
    doc = ReadDocument(blob, &reason);
    names = LayoutNames(doc, kind);
    // A document too large to read may still hold good layouts: a new one must not replace it.
    if (blob.size() > MaxDocumentBytes)
        readFailed = true;
    if (!reason.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(key, reason);
        return false;
    }
    if (error)
        error->clear();
    return true;
}

bool TDataB::StoreLayouts(LayoutKind kind, QString* error) {
    const std::optional<JsonValue>& doc = LayoutDoc(kind);
    // Without a document nothing is written, so the stored blob is not overwritten with an empty
    // one.
    if (!doc) {
        if (error)
            *error = QStringLiteral("no document to store");
        return false;
    }
    const QByteArray bytes = DocumentBytes(*doc);
    // What is stored must read back.
    if (bytes.size() > MaxDocumentBytes) {
        if (error)
            *error = QStringLiteral("document of %1 bytes refused (at most %2)")
                         .arg(bytes.size())
                         .arg(MaxDocumentBytes);
        return false;
    }
    return SetSettingBlob(LayoutArrayKey(kind), bytes, error);
}

bool TDataB::LoadTrackNames(QString* error) {
    // The list starts with an empty name, ahead of the tracks. It is built locally, so a failure
    // at any step leaves TrackNames unchanged.
    QStringList names{QString()};
    if (!session_) {
        if (error)
            *error = QStringLiteral("no database session");
        return false;
    }
    try {
        QSqlQuery q(database());
        if (!q.exec(Q_nomiPiste)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        while (q.next())
            names << q.value(0).toString();
    } catch (const kvl::Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
    TrackNames = names;
    return true;
}

// An empty result has two meanings: with the error cleared no track has that name, with a text the
// lookup failed. Callers must look at the error to tell them apart. If several tracks share the
// name, the first row returned is used.
std::optional<TDataB::TrackRecord> TDataB::FindTrack(const QString& name, QString* error) {
    if (!session_) {
        if (error)
            *error = QStringLiteral("no database session");
        return std::nullopt;
    }
    try {
        QSqlQuery pista(database());
        pista.prepare(Q_findPista);
        pista.bindValue(QStringLiteral(":nome"), name);
        if (!pista.exec()) {
            if (error)
                *error = pista.lastError().text();
            return std::nullopt;
        }
        if (!pista.next()) {
            if (error)
                error->clear();
            return std::nullopt;
        }
        TrackRecord track;
        track.idx = pista.value(QStringLiteral("idx")).toString();
        track.disegno = pista.value(QStringLiteral("disegno")).toByteArray();
        QSqlQuery xy(database());
        xy.prepare(Q_findXY);
        xy.bindValue(QStringLiteral(":idPista"), track.idx);
        if (!xy.exec()) {
            if (error)
                *error = xy.lastError().text();
            return std::nullopt;
        }
        // A track without points is still returned, with an empty path.
        while (xy.next())
            track.path.emplace_back(xy.value(QStringLiteral("posX")).toInt(),
                                    xy.value(QStringLiteral("posY")).toInt());
        return track;
    } catch (const kvl::Error& e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

// One file per day; the day comes first in the name, so sorting by name does not give date order.
QString TDataB::LogFileName(const QDate& day) const {
    return logFolder + QStringLiteral("KVLNet") + day.toString(QStringLiteral("ddMMyyyy")) +
           QStringLiteral(".txt");
}

bool TDataB::LogError(int code, const QString& message, const QString& heading, QString* error) {
    // The time is taken once, so the file name and the entry agree even when midnight passes in
    // between.
    const QDateTime at = now();
    QFile file(LogFileName(at.date()));
    // Appended in one write, so an entry is never cut between two programs' lines.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = LogEntryBytes(at, code, message, heading);
    // The flush hands the buffered bytes to the system now, so a full disk is reported here and
    // not lost when the file closes.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// The 32-bit count wraps round, so elapsed time must be an unsigned 32-bit difference, as DotPoint
// takes it.
quint32 TDataB::TickCount() {
    return kvl::TickCount();
}

} // namespace kvlnet
