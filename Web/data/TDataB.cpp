/*
 * Keeps the publisher's settings in public fields, answers small reads over one named database
 * connection, and formats times for the pages. DataBCreate has to run first: it fills the fields,
 * makes the log folder and sets connected_, which the database reads test before they touch
 * session_. A read that fails gives an empty or zero result and lets no kvl::Error out. The save
 * methods write back to the settings, while the FTP password goes to the secret store.
 */
#include "TDataB.h"

#include "Common/db/DbError.h"
#include "Common/db/remote/EngineLogin.h"
#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/util/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace kvlweb {

namespace {

// Names both the settings group and the secret store's key, so changing it would lose sight of the
// saved setup and of the stored FTP password.
const QString Key = QStringLiteral("Web");

const QString SettingSql = QStringLiteral("SELECT valore FROM imposta WHERE campo = :campo");
// The LEFT JOIN keeps a heat whose idGruppo matches no group; its gruppo is then null.
const QString Q_loadGara =
    QStringLiteral("SELECT b.*, g.gruppo AS gruppo FROM batt b LEFT JOIN gruppi g "
                   "ON g.idGruppo = b.idGruppo WHERE b.idBatt = :idbatt");

QString withSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString TimeToTextMs(double days) {
    // NaN and infinity are turned into 0 here because llround has no defined result for them.
    qint64 ms = std::isfinite(days) ? qint64(std::llround(days * 86400000.0)) : 0;
    if (ms < 0)
        ms = 0;
    // Hours are not wrapped at 24: 1.5 days gives 36:00:00.000.
    const qint64 hours = ms / 3600000;
    const int minutes = int(ms / 60000 % 60);
    const int seconds = int(ms / 1000 % 60);
    const int millis = int(ms % 1000);
    const QChar zero = QLatin1Char('0');
    if (hours != 0)
        return QStringLiteral("%1:%2:%3.%4")
            .arg(hours, 2, 10, zero)
            .arg(minutes, 2, 10, zero)
            .arg(seconds, 2, 10, zero)
            .arg(millis, 3, 10, zero);
    if (minutes != 0)
        return QStringLiteral("%1:%2.%3")
            .arg(minutes, 2, 10, zero)
            .arg(seconds, 2, 10, zero)
            .arg(millis, 3, 10, zero);
    return QStringLiteral("%1.%2").arg(seconds, 2, 10, zero).arg(millis, 3, 10, zero);
}

// Cuts off the milliseconds instead of rounding: 59999 gives 59 and 61500 gives 01:01. A negative
// input counts as 0.
QString TimeToTextSec(qint32 ms) {
    const qint32 t = ms < 0 ? 0 : ms;
    const int hours = t / 3600000;
    const int minutes = t / 60000 % 60;
    const int seconds = t / 1000 % 60;
    const QChar zero = QLatin1Char('0');
    if (hours != 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours, 2, 10, zero)
            .arg(minutes, 2, 10, zero)
            .arg(seconds, 2, 10, zero);
    if (minutes != 0)
        return QStringLiteral("%1:%2").arg(minutes, 2, 10, zero).arg(seconds, 2, 10, zero);
    return QStringLiteral("%1").arg(seconds, 2, 10, zero);
}

TDataB::TDataB(QObject* parent) : QObject(parent), log_(kvl::ProgramLogFormat::publisher()) {}

TDataB::~TDataB() {
    DataBDestroy();
}

QString TDataB::ConnectionName() {
    return QStringLiteral("KorvalinWeb");
}

// Without a presenter the text is dropped, so SetErrorPresenter must come before DataBCreate if a
// failed connection is to be shown.
void TDataB::ShowError(const QString& text) const {
    if (presenter_)
        presenter_(text);
}

void TDataB::DataBCreate() {
    const kvl::Registry settings(Key);
    addrTime = settings.readString(QStringLiteral("addrTime"), QStringLiteral("127.0.0.1"));
    addrServer = settings.readString(QStringLiteral("addrServer"), QStringLiteral("127.0.0.1"));
    addrT2R = settings.readString(QStringLiteral("addrT2R"));
    outXml = settings.readString(QStringLiteral("outXml"));
    abLog = settings.readBool(QStringLiteral("abLog"));
    usanomi = settings.readBool(QStringLiteral("usanomi"));
    univoco = settings.readBool(QStringLiteral("univoco"));
    webconf = settings.readInteger(QStringLiteral("webconf"));

    programFolder = withSeparator(QCoreApplication::applicationDirPath());
    logFolder = withSeparator(kvl::Paths::logDir());
    // mkpath also creates missing parent folders and succeeds when the folder is already there.
    QDir().mkpath(logFolder);

    // The installation's own account of the database server; the remote driver proves the
    // password without sending it.
    try {
        session_ = std::make_unique<kvl::RemoteSession>(
            kvl::RemoteSession::forAddress(addrServer, kvl::EngineLogin::fromSettings()));
        // The returned handle is not used. Asking for it here brings a failure into this catch,
        // and connected_ is set only once the call has passed.
        session_->database(ConnectionName());
        connected_ = true;
    } catch (const kvl::Error& e) {
        // session_ can still hold an object at this point, which is why the reads test connected_
        // and not the pointer.
        connected_ = false;
        ShowError(e.message());
    }
}

// Closes the named connection while its session still exists, then drops the session. A second
// call, such as the destructor's after an explicit one, finds session_ null and only clears the
// flag.
void TDataB::DataBDestroy() {
    if (session_)
        session_->closeDatabase(ConnectionName());
    session_.reset();
    connected_ = false;
}

bool TDataB::databaseConnected() const {
    // Opened once at the start, never again: a session that failed stays down for the whole run.
    return connected_;
}

// A missing row, a failed query and a thrown error all give the same null string, so callers
// cannot tell them apart.
QString TDataB::readSetting(const QString& campo) {
    if (!connected_)
        return QString();
    try {
        QSqlQuery q(session_->database(ConnectionName()));
        q.prepare(SettingSql);
        q.bindValue(QStringLiteral(":campo"), campo);
        if (!q.exec() || !q.next())
            return QString();
        return q.value(0).toString();
    } catch (const kvl::Error&) {
        return QString();
    }
}

// Text that is not a whole number counts as missing: " 412 " gives 412, but "412.5" gives 0.
qint32 TDataB::ReadTrackLength() {
    bool ok = false;
    const qint32 v = readSetting(QStringLiteral("evnLenPista")).trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString TDataB::ReadTrackName() {
    return readSetting(QStringLiteral("evnPista"));
}

QString TDataB::ReadEventTitle() {
    return readSetting(QStringLiteral("evnTitolo"));
}

// Reads outside the Web group and needs no database, so it works before DataBCreate.
QString TDataB::ReadSiteCode() {
    return kvl::Registry().readString(QStringLiteral("siteCode"));
}

QVariantMap TDataB::LoadRace(const QString& idbatt) {
    QVariantMap row;
    if (!connected_)
        return row;
    try {
        QSqlQuery q(session_->database(ConnectionName()));
        q.prepare(Q_loadGara);
        q.bindValue(QStringLiteral(":idbatt"), idbatt);
        if (!q.exec() || !q.next())
            return row;
        const QSqlRecord r = q.record();
        // Inserting replaces an earlier column of the same name, so the joined gruppo, being last,
        // would win over one in b.*.
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), r.value(i));
    } catch (const kvl::Error&) {
        // Drops columns already copied, so a caller gets a whole row or an empty map.
        row.clear();
    }
    return row;
}

// A missing row or column gives HeatOptions(0), while a null column is decoded as the stored value
// 0.
kvl::HeatOptions TDataB::LoadRaceOptions(const QString& idbatt) {
    const QVariantMap row = LoadRace(idbatt);
    const auto it = row.constFind(QStringLiteral("opzioni"));
    return it == row.constEnd() ? kvl::HeatOptions(0) : DecodeHeatOptions(it->toInt());
}

bool TDataB::SaveSetup(QString* error) {
    kvl::Registry settings(Key);
    // The chain stops at the first failed write, so lastError still describes that one. Values
    // written before it stay written.
    const bool ok = settings.writeString(QStringLiteral("addrTime"), addrTime) &&
                    settings.writeString(QStringLiteral("addrServer"), addrServer) &&
                    settings.writeString(QStringLiteral("addrT2R"), addrT2R) &&
                    settings.writeString(QStringLiteral("outXml"), outXml) &&
                    settings.writeBool(QStringLiteral("usanomi"), usanomi) &&
                    settings.writeBool(QStringLiteral("univoco"), univoco) &&
                    settings.writeInteger(QStringLiteral("webconf"), webconf);
    if (!ok && error)
        *error = settings.lastError();
    return ok;
}

bool TDataB::SaveRemoteXmlName(const QString& name, QString* error) {
    kvl::Registry settings(QStringLiteral("Web\\time2race"));
    const bool ok = settings.writeString(QStringLiteral("nomexml"), name);
    if (!ok && error)
        *error = settings.lastError();
    return ok;
}

// Writes to the same common settings that ReadSiteCode reads, not to the Web group.
bool TDataB::SaveSiteCode(const QString& code, QString* error) {
    kvl::Registry settings;
    const bool ok = settings.writeString(QStringLiteral("siteCode"), code);
    if (!ok && error)
        *error = settings.lastError();
    return ok;
}

namespace {

const QString FtpSection = QStringLiteral("Web\\time2race");
const QString FtpPasswordName = QStringLiteral("time2racePassword");

} // namespace

// A password in the store wins over one in the section. With an empty store and "abc" in the
// section, the account gets "abc", the store receives it and the section value is deleted, so the
// next call skips the move.
TDataB::FtpAccount TDataB::ReadFtpAccount(QString* error) {
    kvl::Registry section(FtpSection);
    FtpAccount account;
    account.host = section.readString(QStringLiteral("host")).trimmed();
    account.username = section.readString(QStringLiteral("username"));
    account.password = kvl::SecretStore::Read(Key, FtpPasswordName);
    if (section.valueExists(QStringLiteral("password"))) {
        const QString clear = section.readString(QStringLiteral("password"));
        if (account.password.isEmpty())
            account.password = clear;
        QString why;
        if (kvl::SecretStore::Write(Key, FtpPasswordName, account.password, &why)) {
            // The clear value goes only after the store has accepted the password, so a failed
            // write cannot lose it and the next read tries again.
            if (!section.deleteValue(QStringLiteral("password")))
                why = section.lastError();
        }
        // error is touched only on failure, so the caller should pass in an empty string.
        if (!why.isEmpty() && error)
            *error = why;
    }
    return account;
}

// Host and user name are written first; if either fails, the stored password is left as it was.
bool TDataB::SaveFtpAccount(const FtpAccount& account, QString* error) {
    kvl::Registry section(FtpSection);
    if (!section.writeString(QStringLiteral("host"), account.host) ||
        !section.writeString(QStringLiteral("username"), account.username)) {
        if (error)
            *error = section.lastError();
        return false;
    }
    return account.password.isEmpty() ||
           kvl::SecretStore::Write(Key, FtpPasswordName, account.password, error);
}

// 5 March 2026 gives KVLWeb05032026.txt in logFolder, which DataBCreate must have set.
QString TDataB::DayLogFileName(const QDate& day) const {
    return logFolder + QStringLiteral("KVLWeb") + day.toString(QStringLiteral("ddMMyyyy")) +
           QStringLiteral(".txt");
}

void TDataB::WriteDayLog(const QString& text) {
    if (!abLog)
        return;
    // The name is worked out for each line, so the first line after midnight starts the new day's
    // file.
    QFile file(DayLogFileName());
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        AddLog(1, QStringLiteral("Day log not written: ") + file.errorString());
        return;
    }
    // Both values go into one arg call, so a %1 inside text is not taken for a placeholder.
    const QString line = QStringLiteral("(%1) %2\n")
                             .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), text);
    file.write(line.toUtf8());
}

} // namespace kvlweb
