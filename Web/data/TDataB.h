#pragma once

// The publisher's database data module: its settings (group `Web`), the message log and the day
// log, the remote session on the race database of `addrServer`, and the few reads of the settings
// and heat tables the outputs need. The publisher never writes to the race database.

#include "Common/db/remote/RemoteSession.h"
#include "Common/util/ProgramLog.h"
#include "Common/util/RaceCodes.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kvlweb {

// "hh:mm:ss.zzz" from a time in days, the leading parts left out while they are zero; never
// negative. Always ":" and ".", whatever the locale.
QString TimeToTextMs(double days);
// "hh:mm:ss" from milliseconds, the leading parts left out while they are zero.
QString TimeToTextSec(qint32 ms);

class TDataB : public QObject {
    Q_OBJECT
public:
    using ErrorPresenter = std::function<void(const QString& text)>;

    explicit TDataB(QObject* parent = nullptr);
    ~TDataB() override;

    void SetErrorPresenter(ErrorPresenter presenter) { presenter_ = std::move(presenter); }
    void ShowError(const QString& text) const;

    // Reads the settings, makes the log folder and opens the session on `addrServer`. A session
    // that does not open is shown once; the program runs on without it.
    void DataBCreate();
    void DataBDestroy();

    bool databaseConnected() const;

    // The reads: "" and 0 when the database is unreachable or the value is missing.
    qint32 ReadTrackLength();
    QString ReadTrackName();
    QString ReadEventTitle();
    // The installation's code at the live-timing service: the common setting `siteCode`.
    static QString ReadSiteCode();
    // The heat's decoded options; empty on any error.
    kvl::HeatOptions LoadRaceOptions(const QString& idbatt);
    // The heat row with the name of its group; empty when it cannot be read.
    QVariantMap LoadRace(const QString& idbatt);

    static kvl::HeatOptions DecodeHeatOptions(int stored) { return kvl::DecodeHeatOptions(stored); }

    // The setup dialog's save: every value or, with the reason, false.
    bool SaveSetup(QString* error);
    // The FTP page's remote name (section `time2race`, value `nomexml`).
    static bool SaveRemoteXmlName(const QString& name, QString* error);
    static bool SaveSiteCode(const QString& code, QString* error);

    // The FTP page's account: `host` and `username` in section `time2race`, the password in the
    // secret store (key `Web`). A password still lying in clear in the section is read, then moved
    // to the store; `error` tells when the move failed.
    struct FtpAccount {
        QString host;
        QString username;
        QString password;
    };
    static FtpAccount ReadFtpAccount(QString* error = nullptr);
    // An empty password keeps the stored one.
    static bool SaveFtpAccount(const FtpAccount& account, QString* error);

    // --- message log ---
    void AddLog(int code, const QString& text) { log_.AddLog(code, text); }
    void ClearLog() { log_.ClearLog(); }
    int LogCount() const { return log_.LogCount(); }
    void SaveLog() { log_.SaveLog(); }
    void LoadLog() { log_.LoadLog(); }
    kvl::ProgramLog& log() { return log_; }
    // "(hh:mm:ss) text" appended to KVLWebddmmyyyy.txt while `abLog` is on.
    void WriteDayLog(const QString& text);
    QString DayLogFileName(const QDate& day = QDate::currentDate()) const;

    static QString ConnectionName(); // "KorvalinWeb"

    // Settings, as read at the start.
    QString addrTime = QStringLiteral("127.0.0.1");
    QString addrServer = QStringLiteral("127.0.0.1");
    QString addrT2R;
    QString outXml;
    bool abLog = false;
    bool usanomi = false;
    bool univoco = false;
    int webconf = 0;

    QString programFolder; // with a trailing separator
    QString logFolder;     // with a trailing separator

private:
    QString readSetting(const QString& campo);

    kvl::ProgramLog log_;
    ErrorPresenter presenter_;
    std::unique_ptr<kvl::RemoteSession> session_;
    bool connected_ = false;
};

} // namespace kvlweb
