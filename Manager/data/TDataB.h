#pragma once

// The management program's data module: it opens the race database (local or through a database
// server), creates and upgrades it, keeps the settings, the error log and the launchers of the
// companion programs. One instance, created first at start-up and destroyed last.

#include "Manager/data/Launcher.h"
#include "Manager/data/ManagerSettings.h"
#include "Manager/data/Role.h"
#include "Manager/data/StartupRules.h"

#include "Common/settings/Registry.h"
#include "Common/util/Error.h"
#include "Common/util/MessageLog.h"

#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

namespace kvl {
class Session;
}

namespace kvlmanager {

// The secretary's desk has no server address yet: the operator is asked for one and the program
// starts again. Not a failure.
class ServerAddressMissing : public kvl::Error {
public:
    using kvl::Error::Error;
};

class TDataB : public QObject {
    Q_OBJECT
public:
    // Shows an error box; the windows install one, tests record what would be shown.
    using ErrorPresenter = std::function<void(const QString& title, const QString& text)>;

    explicit TDataB(Role role = Role::Manager, QObject* parent = nullptr);
    ~TDataB() override;

    Role role() const { return role_; }
    // This program's registry key: "Manager", or "Secretary" at the secretary's desk.
    QString ProgramKey() const;
    // "KVL Manager", the application's title ("KVL Secretary" at the secretary's desk).
    static QString ApplicationTitle(Role role = Role::Manager);
    // The connection name of the main thread's session.
    static QString ConnectionName();

    // Start-up in its fixed order. Throws kvl::Error when the program cannot go on; then
    // `sessionIsRemote()` tells the caller which failure path applies. At the secretary's desk it
    // only ever opens the database of a server, and throws ServerAddressMissing when none is set.
    void DataBCreate();
    void DataBDestroy();
    bool sessionIsRemote() const { return sessionIsRemote_; }
    // How long a local connection waits for another program's write before "#300" (set before
    // DataBCreate; tests shorten it).
    void SetBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }

    // The main thread's connection; throws kvl::Error when it cannot be opened.
    QSqlDatabase database() const;
    kvl::Session* session() const { return session_.get(); }

    // --- settings table `imposta`; keys are found in any letter case ---
    // The default when the key has no row; an empty text when the database fails.
    QString GetSetting(const QString& key, const QString& def = QString());
    // False, with the reason in lastSettingError() and a line in the error log, when the row could
    // not be written.
    bool SetSetting(const QString& key, const QString& value);
    // Appends the key's blob to `target` (nothing when there is no row); false when the read
    // failed.
    bool GetSettingBlob(const QString& key, QIODevice& target);
    // Replaces the key's blob by everything from `source`'s current position to its end.
    bool SetSettingBlob(const QString& key, QIODevice& source);
    QString lastSettingError() const { return lastSettingError_; }

    void LoadSettings();
    ManagerSettings& settings() { return settings_; }
    const ManagerSettings& settings() const { return settings_; }

    // --- services ---
    QString MainCaption() const;
    // Tells the main window its caption (signal mainCaptionChanged).
    void SetMainCaption();
    static quint32 TickCount();
    // A date-time (days since 1899-12-30) moved by `ms`; never before the zero date-time.
    static double AddMs(double dateTime, qint32 ms);
    // False for an empty id or a heat the timing program has in use; `warn` shows "Race running!"
    // for the latter.
    bool HeatIsFree(const QString& idBatt, bool warn);
    void LogError(int code, const QString& detail, bool show, const QString& heading);
    void SetErrorPresenter(ErrorPresenter presenter) { presenter_ = std::move(presenter); }
    // Shows a message that goes away by itself (while the database is created).
    void SetPassingMessage(std::function<void(const QString&)> show) {
        passingMessage_ = std::move(show);
    }
    // Shows an error box through the presenter (or only logs it when there is none).
    void ShowError(const QString& text);

    void BuildNomiCaptions();
    void BuildNomiFieldList();
    QString CaptionToField(const QString& caption) const;
    QString UserFieldCaption(const QString& column) const;

    // Registry keys of this program, of the suite and of the secretary's desk.
    kvl::Registry& INI_dati() { return *iniDati_; }
    kvl::Registry& INI_common() { return *iniCommon_; }
    kvl::Registry& INI_secre() { return *iniSecre_; }

    kvl::MessageLog& messageLog() { return *messageLog_; }

    // Fields, as the rest of the program reads them.
    QStringList errorLog;
    QString programFolder;
    QString dbConfigFolder;
    QString tempFolder;
    QString dataFolder;
    QString logFolder;
    QString exchangeFolder;
    QString versionText;
    QString buildText;
    QString productName;
    QString companyName;
    bool databaseOnOtherHost = false;
    QStringList lapKindNames;
    QStringList mergeTypeNames;
    QStringList loopTypeNames;
    QList<QPair<QString, QString>> nomiCaptions; // caption, column
    QStringList nomiFieldList;

    Launcher LMDStarter1; // KVLTime
    Launcher LMDStarter2; // KVLSapp

    // Starts a companion program unless it runs; a missing or failing program is a line in the
    // message log, never a dialog.
    Launcher::Result StartCompanion(const Launcher& launcher);

signals:
    void mainCaptionChanged(const QString& caption);

private:
    // The value of `key`, or `def` when there is no row; throws kvl::Error when the read fails.
    QString readSetting(const QString& key, const QString& def);
    // Runs a write; false, with the reason kept and logged, when it throws.
    bool settingWritten(const QString& key, const std::function<void()>& write);
    void startFolders();
    void startSecretarySession();
    void openSession(const SessionChoice& choice);
    void closeSession();
    void createDatabase();
    void upgradeDatabase();

    Role role_;
    bool sessionIsRemote_ = false;
    int busyTimeoutMs_ = 10000;
    std::unique_ptr<kvl::Session> session_;
    QString lastSettingError_;
    ManagerSettings settings_;
    ErrorPresenter presenter_;
    std::function<void(const QString&)> passingMessage_;
    std::unique_ptr<kvl::Registry> iniDati_;
    std::unique_ptr<kvl::Registry> iniCommon_;
    std::unique_ptr<kvl::Registry> iniSecre_;
    std::unique_ptr<kvl::MessageLog> messageLog_;
};

} // namespace kvlmanager
