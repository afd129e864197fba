/*
 * Starts the program's data side and then serves it: settings, captions, error messages and
 * companion programs. DataBCreate fixes the order of folders, session, language, captions,
 * settings and field list, because later steps use the open database and the active language. It
 * catches nothing itself, so an error that leaves a step ends the start. After that, setting reads
 * and writes go through the open session and turn a kvl::Error into a log entry and an empty or
 * false result. settings_ holds the values in memory, and messages for the user pass through
 * presenter_, which may be unset.
 */
#include "TDataB.h"

#include "Common/db/DataServices.h"
#include "Common/db/Session.h"
#include "Common/db/SettingsTable.h"

#include "Common/util/Error.h"
#include "Common/util/Paths.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QDateTime>
#include <QDir>
#include <QIODevice>
#include <QSqlRecord>

#include <algorithm>

#ifndef KVL_FILE_VERSION
// Used when the build passes no version; it splits into version "1.0.0" and build "0".
#define KVL_FILE_VERSION "1.0.0.0"
#endif

namespace kvlmanager {

namespace {

// Folders end in exactly one added slash at most, so a file name can simply be appended, as
// DataBCreate does for the launchers.
QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

constexpr int ErrorLogLimit = 500;
constexpr int ErrorLogDrop = 10;

} // namespace

// Captions are numbered from 1 to 4, as in the User1 to User4 columns; any other number gives an
// empty text.
QString ManagerSettings::userCaption(int n) const {
    switch (n) {
    case 1:
        return userCaption1;
    case 2:
        return userCaption2;
    case 3:
        return userCaption3;
    case 4:
        return userCaption4;
    default:
        return QString();
    }
}

// The initialiser of iniDati_ calls ProgramKey(), which reads role_, so role_ must be declared
// before iniDati_ in the class. iniSecre_ opens the secretary's key in both roles. No database is
// opened here; that waits for DataBCreate.
TDataB::TDataB(Role role, QObject* parent)
    : QObject(parent), role_(role), iniDati_(std::make_unique<kvl::Registry>(ProgramKey())),
      iniCommon_(std::make_unique<kvl::Registry>()),
      iniSecre_(std::make_unique<kvl::Registry>(QStringLiteral("Secretary"))),
      messageLog_(std::make_unique<kvl::MessageLog>(
          role == Role::Secretary ? QStringLiteral("secretary") : QStringLiteral("manager"))) {
    productName = ApplicationTitle(role);
    companyName = QStringLiteral("Tarnwick");
}

TDataB::~TDataB() {
    // Runs even if DataBCreate was never called or DataBDestroy already was, so closeSession must
    // cope with having no session open.
    DataBDestroy();
}

QString TDataB::ProgramKey() const {
    return role_ == Role::Secretary ? QStringLiteral("Secretary") : QStringLiteral("Manager");
}

QString TDataB::ApplicationTitle(Role role) {
    return role == Role::Secretary ? QStringLiteral("KVL Secretary")
                                   : QStringLiteral("KVL Manager");
}

QString TDataB::ConnectionName() {
    return QStringLiteral("Korvalin");
}

void TDataB::startFolders() {
    // Time and date texts are written by kvl::TimeToText with ':' and dd/MM/yyyy whatever the
    // locale, so no format settings are kept here. The version comes from the build.
    const FileVersion v = SplitFileVersion(QStringLiteral(KVL_FILE_VERSION));
    versionText = v.versionText;
    buildText = v.buildText;

    // The name lists are cleared before filling so that a second DataBCreate does not double them.
    // The position in this list and the next is the code itself: entry 5 is the name of kind 5.
    lapKindNames.clear();
    for (int k = 0; k < 32; ++k)
        lapKindNames << kvl::LapKindName(k, kvl::LapKindList::Manager);
    mergeTypeNames.clear();
    for (int t = 0; t < 12; ++t)
        mergeTypeNames << kvl::MergeTypeName(t);
    // Here the position is the loop type minus ltStart, because the loop begins at ltStart.
    loopTypeNames.clear();
    for (int t = kvl::ltStart; t <= kvl::ltSpeedTrap; ++t)
        loopTypeNames << kvl::LoopTypeName(t);

    programFolder = withSlash(kvl::Paths::programDir());
    tempFolder = withSlash(QDir::tempPath());
    dataFolder = withSlash(kvl::Paths::dataDir());
    logFolder = withSlash(kvl::Paths::logDir());
    dbConfigFolder = INI_dati().readString(QStringLiteral("dbconfig"));
    // Tested before the slash is added, since withSlash would turn an empty text into "/".
    if (dbConfigFolder.isEmpty())
        dbConfigFolder = kvl::Paths::configDir();
    dbConfigFolder = withSlash(dbConfigFolder);
    // mkpath creates absent parent folders too and succeeds when the folder exists. A failure
    // stops the start before any session is opened.
    if (!QDir().mkpath(dbConfigFolder))
        throw kvl::Error(QStringLiteral("Cannot create the folder %1").arg(dbConfigFolder));
}

void TDataB::DataBCreate() {
    startFolders();
    // A repeated start lets go of the earlier session before it opens another.
    closeSession();
    // The secretary's desk takes its own way to a session and skips the creation and upgrade
    // below.
    if (role_ == Role::Secretary) {
        startSecretarySession();
    } else {
        settings_.dbServer = INI_dati().readString(QStringLiteral("dbServer"));
        settings_.abDBServer = INI_common().readBool(QStringLiteral("abDBServer"), false);
        const SessionChoice choice = ChooseSession(settings_.dbServer, settings_.abDBServer);
        // The registry's address is only the input of the choice; from here on the settings hold
        // the address that ChooseSession settled on.
        settings_.dbServer = choice.dbServer;
        databaseOnOtherHost = choice.databaseOnOtherHost;
        sessionIsRemote_ = choice.remote;
        openSession(choice);

        // Creation reports its own errors; the upgrade and the temporary tables end the start.
        createDatabase();
        upgradeDatabase();
    }

    // The language is a database setting, so it can be read only once the session is open. It must
    // be active before the captions below are built, because qtTrId returns finished text that
    // does not follow a later switch.
    const int language =
        kvl::ResolveLanguage(GetSetting(QStringLiteral("language"), QStringLiteral("1")),
                             kvl::CurrentLanguage(), kvl::SystemIsItalian());
    kvl::SetLanguage(language);

    // The captions come before the field list, which looks each column up in them.
    BuildNomiCaptions();
    LoadSettings();
    BuildNomiFieldList();

    // The secretary's desk starts no program. Elsewhere nothing starts here either: the tile menu
    // starts KVLTime, the main window KVLSapp.
    if (role_ == Role::Secretary)
        return;
    LMDStarter1 = Launcher(programFolder + QStringLiteral("KVLTime"), programFolder);
    LMDStarter2 = Launcher(programFolder + QStringLiteral("KVLSapp"), programFolder);
}

void TDataB::DataBDestroy() {
    closeSession();
}

// ---------------------------------------------------------------- settings store

QString TDataB::readSetting(const QString& key, const QString& def) {
    // Lets a kvl::Error pass, so that LoadSettings can stop at the first failure and report it
    // once. GetSetting is the variant that catches it.
    return kvl::GetSetting(database(), key, def);
}

// A failed read is logged and gives an empty text, not `def`, so the caller cannot tell it from a
// setting stored empty.
QString TDataB::GetSetting(const QString& key, const QString& def) {
    try {
        return readSetting(key, def);
    } catch (const kvl::Error& e) {
        messageLog().add(e.message());
        return QString();
    }
}

// Common frame of the text and blob writes: the caller passes the write itself, and the error
// handling stays in one place. The last error is cleared first, so after a success it is empty and
// after a failure it names the key and the reason.
bool TDataB::settingWritten(const QString& key, const std::function<void()>& write) {
    lastSettingError_.clear();
    try {
        write();
        return true;
    } catch (const kvl::Error& e) {
        lastSettingError_ = QStringLiteral("%1: %2").arg(key, e.message());
    }
    //% "The setting was not saved:"
    LogError(0, lastSettingError_, false, qtTrId("datab.settingNotSaved"));
    return false;
}

bool TDataB::SetSetting(const QString& key, const QString& value) {
    return settingWritten(key, [&] { kvl::SetSetting(database(), key, value); });
}

bool TDataB::SetSettingBlob(const QString& key, QIODevice& source) {
    // Reads from the device's current position to its end, so the device must be open and
    // positioned by the caller. The whole content is held in memory for the write.
    const QByteArray bytes = source.readAll();
    return settingWritten(key, [&] { kvl::SetSettingBlob(database(), key, bytes); });
}

bool TDataB::GetSettingBlob(const QString& key, QIODevice& target) {
    QByteArray bytes;
    try {
        bytes = kvl::GetSettingBlob(database(), key);
    } catch (const kvl::Error& e) {
        messageLog().add(e.message());
        return false;
    }
    // write returns the number of bytes taken or -1, so a partial write and an error both give
    // false, while an empty blob gives true. When the database read fails, the target is left
    // untouched.
    return target.write(bytes) == bytes.size();
}

void TDataB::LoadSettings() {
    ManagerSettings& s = settings_;
    // One try covers all database settings: the first failed read skips the rest, whose fields
    // keep their earlier values, and the user gets one message instead of one for each key.
    try {
        const auto text = [this](const char* key, const QString& def = QString()) {
            return readSetting(QLatin1String(key), def);
        };
        // An unreadable number becomes 0 and an unreadable flag false, so a bad text never stops
        // the loading.
        const auto number = [&](const char* key) { return SettingToInt(text(key), 0); };
        const auto flag = [&](const char* key) { return SettingToBool(text(key), false); };
        s.highTimePercent = number("percBest");
        s.decoderHoldTime = number("hideDecoder");
        s.photocellHideTime = number("hideFC");
        s.pitSpeedLimit1 = number("maxSpeedBox1");
        s.pitSpeedLimit2 = number("maxSpeedBox2");
        s.minPitTime = number("minboxtime");
        s.pitPenaltyTime = number("penaltyBoxTime");
        s.noStartLight = flag("flnoStartLight");
        s.autoDriverChange = flag("flAutoCambioE");
        s.dnxAtBottom = flag("flDNxFondo");
        s.eventTitle = text("evnTitolo");
        s.eventDate = text("evnData");
        s.eventTrack = text("evnPista");
        s.eventTrackLength = number("evnLenPista");
        s.eventOrganiser = text("evnOrga");
        s.eventDirector = text("evnDir1");
        s.eventTimekeeper = text("evnDir2");
        s.userCaption1 = text("textUser1", QStringLiteral("User1"));
        s.userCaption2 = text("textUser2", QStringLiteral("User2"));
        s.userCaption3 = text("textUser3", QStringLiteral("User3"));
        s.userCaption4 = text("textUser4", QStringLiteral("User4"));
        s.hitsThreshold1 = number("hits1");
        s.hitsThreshold2 = number("hits2");
        s.strengthThreshold1 = number("strength1");
        s.strengthThreshold2 = number("strength2");
        s.headerLogo = text("logoH");
        s.footerLogo = text("logoF");
        // Comes after the event title has been read, because the caption is built from it.
        SetMainCaption();
    } catch (const kvl::Error& e) {
        //% "Loading boot parameters error!"
        ShowError(qtTrId("datab.IDS05") + u'\n' + e.message());
    }
    // These values come from the registry, outside the try, so they are loaded even when the
    // database settings failed. The two addresses fall back to this computer.
    const QString local = QStringLiteral("127.0.0.1");
    s.addrTime = INI_dati().readString(QStringLiteral("addrTime"), local);
    s.addrServerP = INI_dati().readString(QStringLiteral("addrServerP"), local);
    s.etichPrinter = INI_dati().readString(QStringLiteral("etichPrinter"));
    s.reportPrinter = INI_dati().readString(QStringLiteral("reportPrinter"));
    s.bracciPrinter = INI_dati().readString(QStringLiteral("bracciPrinter"));
}

// ---------------------------------------------------------------- services

QString TDataB::MainCaption() const {
    const QString title = role_ == Role::Secretary
                              //% "KVL Secretary"
                              ? qtTrId("datab.IDS04")
                              : ApplicationTitle();
    // With the event title "Spring Cup" the manager shows "KVL Manager - Spring Cup"; without a
    // title no dash is added.
    return settings_.eventTitle.isEmpty() ? title
                                          : title + QStringLiteral(" - ") + settings_.eventTitle;
}

void TDataB::SetMainCaption() {
    emit mainCaptionChanged(MainCaption());
}

quint32 TDataB::TickCount() {
    return kvl::TickCount();
}

// Adds in whole milliseconds, so repeated small steps do not gather fractions of a day. The sum
// needs 64 bits: 45,000 days are about 3.9 million million milliseconds. A result before day 0 is
// held at 0, so 0.0 moved by -500 stays 0.0.
double TDataB::AddMs(double dateTime, qint32 ms) {
    const qint64 moved = kvl::DaysToMs(dateTime) + ms;
    return moved < 0 ? 0.0 : kvl::MsToDays(moved);
}

bool TDataB::HeatIsFree(const QString& idBatt, bool warn) {
    if (kvl::HeatIsFree(database(), idBatt))
        return true;
    // The warning needs a heat to refer to: with an empty id the answer is still false, but
    // nothing is shown.
    if (warn && !idBatt.isEmpty() && presenter_)
        //% "Race running!"
        presenter_(ApplicationTitle(), qtTrId("datab.IDS10"));
    return false;
}

// Writes to errorLog and the message log in all cases and to the screen only if `show` is set and
// a presenter exists. Code 7 is written "007"; code 0 is left out of the shown text but appears as
// "000" in the logs.
void TDataB::LogError(int code, const QString& detail, bool show, const QString& heading) {
    if (show) {
        const QString text = code == 0 ? QStringLiteral("%1\n%2").arg(heading, detail)
                                       : QStringLiteral("%1: %2\n%3")
                                             .arg(code, 3, 10, QLatin1Char('0'))
                                             .arg(heading, detail);
        if (presenter_)
            presenter_(ApplicationTitle(), text);
    }
    // Heading and detail are filled in by one arg call, so a "%1" inside the heading is not taken
    // for a placeholder of the detail.
    errorLog << QStringLiteral("%1: %2: %3\n(%4)")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                    .arg(code, 3, 10, QLatin1Char('0'))
                    .arg(heading, detail);
    // Entry 501 removes the ten oldest at once and leaves 491, so the next trim comes only after
    // ten more entries.
    if (errorLog.size() > ErrorLogLimit)
        errorLog.remove(0, ErrorLogDrop);
    messageLog().add(
        QStringLiteral("%1: %2 %3").arg(code, 3, 10, QLatin1Char('0')).arg(heading, detail));
}

// Logs before showing, so the text is recorded even without a presenter. Unlike LogError it adds
// nothing to errorLog.
void TDataB::ShowError(const QString& text) {
    messageLog().add(text);
    if (presenter_)
        presenter_(ApplicationTitle(), text);
}

// Problems go to the message log only; the result is returned so that the caller can decide what
// the user sees.
Launcher::Result TDataB::StartCompanion(const Launcher& launcher) {
    QString detail;
    const Launcher::Result r = launcher.StartIfNotRunning(&detail);
    if (r == Launcher::Result::Missing) {
        //% "%1 is not installed beside this program (%2)."
        messageLog().add(qtTrId("datab.companionMissing").arg(launcher.fileName(), detail));
    } else if (r == Launcher::Result::Failed) {
        //% "%1 could not be started: %2"
        messageLog().add(qtTrId("datab.companionFailed").arg(launcher.fileName(), detail));
    }
    return r;
}

// ---------------------------------------------------------------- competitor captions

void TDataB::BuildNomiCaptions() {
    // Each pair is a caption in the active language and its fixed column name. The captions must
    // be rebuilt after a language change. Lookups take the first match, so the order decides if
    // two captions read the same.
    nomiCaptions = {
        //% "Name"
        {qtTrId("datab.IDS_N1"), QStringLiteral("Nome")},
        //% "Surname"
        {qtTrId("datab.IDS_N2"), QStringLiteral("Cognome")},
        //% "Nickname"
        {qtTrId("datab.IDS_N3"), QStringLiteral("Nick")},
        //% "City"
        {qtTrId("datab.IDS_N4"), QStringLiteral("Citta")},
        //% "Nation"
        {qtTrId("datab.IDS_N5"), QStringLiteral("Naz")},
        //% "Address"
        {qtTrId("datab.IDS_N6"), QStringLiteral("Indirizzo")},
        //% "Email"
        {qtTrId("datab.IDS_N7"), QStringLiteral("Email")},
        //% "Birth place"
        {qtTrId("datab.IDS_N9"), QStringLiteral("Natoa")},
        //% "Phone"
        {qtTrId("datab.IDS_N10"), QStringLiteral("Telefono")},
        //% "Note"
        {qtTrId("datab.IDS_N12"), QStringLiteral("Note")},
        //% "Team"
        {qtTrId("datab.IDS_N14"), QStringLiteral("Team")},
        //% "License"
        {qtTrId("datab.IDS_N15"), QStringLiteral("Licenza")},
        //% "Document number"
        {qtTrId("datab.IDS_N16"), QStringLiteral("Docnum")},
        //% "Category"
        {qtTrId("datab.IDS_N17"), QStringLiteral("Categ")},
        //% "Vehicle"
        {qtTrId("datab.IDS_N18"), QStringLiteral("Mezzo")},
        //% "Class"
        {qtTrId("datab.IDS_N19"), QStringLiteral("Classe")},
        //% "Tires"
        {qtTrId("datab.IDS_N20"), QStringLiteral("Gomme")},
        //% "Group"
        {qtTrId("datab.IDS_N21"), QStringLiteral("Gruppo")},
        //% "Club"
        {qtTrId("datab.IDS_N22"), QStringLiteral("Club")},
        //% "User1"
        {qtTrId("datab.IDS_N23"), QStringLiteral("User1")},
        //% "User2"
        {qtTrId("datab.IDS_N24"), QStringLiteral("User2")},
        //% "User3"
        {qtTrId("datab.IDS_N25"), QStringLiteral("User3")},
        //% "User4"
        {qtTrId("datab.IDS_N26"), QStringLiteral("User4")},
    };
}

void TDataB::BuildNomiFieldList() {
    nomiFieldList.clear();
    // record gives an empty result when the table is not found, which leaves the field list empty.
    const QSqlRecord columns = database().record(QStringLiteral("nomi"));
    for (int i = 0; i < columns.count(); ++i) {
        const QString column = columns.fieldName(i);
        // A column without a caption pair is listed under its own name.
        QString caption = column;
        for (const auto& [cap, col] : std::as_const(nomiCaptions))
            if (col.compare(column, Qt::CaseInsensitive) == 0) {
                caption = cap;
                break;
            }
        nomiFieldList << caption;
    }
    // Sorted by character code, so capitals come before small letters. The position no longer
    // tells the column; CaptionToField finds it from the caption.
    std::sort(nomiFieldList.begin(), nomiFieldList.end());
}

QString TDataB::CaptionToField(const QString& caption) const {
    QString c = caption;
    // With user caption 2 set to "Weight", "(Weight)" becomes "User2" and is then looked up like
    // any other caption. The bracketed form must match in letter case, the lookup below ignores
    // it. If two user captions are equal, the lower number wins.
    for (int n = 1; n <= 4; ++n)
        if (c == u'(' + settings_.userCaption(n) + u')') {
            c = QStringLiteral("User%1").arg(n);
            break;
        }
    for (const auto& [cap, col] : nomiCaptions)
        if (cap.compare(c, Qt::CaseInsensitive) == 0)
            return col;
    return QString();
}

// The opposite direction, for user columns only: "USER2" gives "(Weight)" if that is caption 2.
// Other columns come back unchanged, not as their translated captions.
QString TDataB::UserFieldCaption(const QString& column) const {
    const QString lower = column.toLower();
    for (int n = 1; n <= 4; ++n)
        if (lower == QStringLiteral("user%1").arg(n))
            return u'(' + settings_.userCaption(n) + u')';
    return column;
}

} // namespace kvlmanager
