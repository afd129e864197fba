#pragma once

// The timing program's data module: the session on the race database (and the engine server this
// program hosts for a second-loop station), the settings it reads from the registry and from table
// imposta into TSetup, the automatic penalty, the vocabularies, the log folder and the daily link
// log.

#include "RaceState.h"

#include <QDateTime>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kvl {
class EngineServer;
class Session;
} // namespace kvl

namespace kvltime {

class TDataB {
public:
    // The program's module: DataBCreate opens the database.
    explicit TDataB(RaceRecords& records);
    // On a connection opened by the caller (tools, tests).
    TDataB(RaceRecords& records, const QSqlDatabase& db);
    ~TDataB();
    TDataB(const TDataB&) = delete;
    TDataB& operator=(const TDataB&) = delete;

    struct StartOptions {
        // The engine server hosted on a local database (0: any free port).
        quint16 engineServerPort = 12010;
        bool hostEngineServer = true;
        // The second-loop station: group Loop2, a local session only, the main station's address.
        bool secondLoop = false;
    };
    // What the start-up asks and shows; the program's windows install these.
    struct StartUi {
        std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                             const QString& text)>
            ask;
        std::function<void(const QString& text)> warn;
        std::function<void(const QString& text)> error;
    };
    // Start-up in its fixed order: the engine, the session on "Korvalin" (local, or remote when
    // the settings name a database server), the emptied update store, the settings and the
    // language, the temporary table repass. False when the program must end: the session could
    // not be opened and the operator was asked for another server address.
    bool DataBCreate(const StartUi& ui, const StartOptions& options);
    kvl::Session* session() const { return session_.get(); }
    // The engine server hosted for the second loop; null on a remote session or when another
    // program already serves the port.
    kvl::EngineServer* engineServer() const { return engineServer_.get(); }
    static QString ConnectionName();
    static QString ApplicationTitle();
    // The registry group of the program's own values: "Time", or "Loop2" for the second loop. One
    // per process, chosen before anything reads the registry.
    static QString ProgramKey();
    static void SetProgramKey(const QString& key);
    static bool IsSecondLoop() { return ProgramKey() == QLatin1String("Loop2"); }
    // The configuration folder the group's `dbconfig` names (the default one when empty).
    static QString ConfigFolderOf(const QString& key);

    QSqlDatabase database() const { return db_; }
    RaceRecords& records() { return r_; }

    // The valore of the imposta row whose campo equals `key` (any letter case), else `def`; an
    // empty text on a database error.
    QString GetSetting(const QString& key, const QString& def) const;
    // TSetup from imposta and the registry; errors leave the fields as they were.
    void LoadSettings();
    // The loop-function assignments ant_1..ant_23 and the sector count they give.
    void LoadLoopAssignments();
    void LoadAutoPenalty();
    QString BuildPenaltyText(int index, int slot) const;
    void AppendLinkLog(const QString& text) const;

    static uint32_t TickCount();
    static double TextToFloat(const QString& text);
    static bool IsFlagKind(int kind);
    static bool IsLapKind(int kind);

    // Vocabularies.
    static QStringList LapKindNames();
    static QStringList LoopFunctionNames();
    static QList<QPair<QString, int>> LapsFilter();
    static QList<QPair<QString, int>> DisplayCommands();

    QString logFolder() const { return logFolder_; }
    QString versionText() const { return versionText_; }
    QString buildText() const { return buildText_; }

    // The wall clock of the daily log files: one reading gives a line's time and its file's day
    // (tests set their own).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    bool abLogRx = false;
    bool noLogL2 = false;
    bool elapsedFromFirstStart = false;
    bool loop2Connected = false;
    bool loop2UpdatePending = false;

private:
    void openSession(const StartUi& ui, const StartOptions& options);

    RaceRecords& r_;
    QSqlDatabase db_;
    QString logFolder_;
    QString versionText_;
    QString buildText_;
    std::shared_ptr<kvl::Session> session_;
    std::unique_ptr<kvl::EngineServer> engineServer_;
};

} // namespace kvltime
