#pragma once

// The timing program's data module: the settings it reads from the registry and from table
// imposta into TSetup, the automatic penalty, the vocabularies, the log folder and the daily link
// log. The database connection itself is opened by the caller and handed in.

#include "RaceState.h"

#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kvltime {

class TDataB {
public:
    TDataB(RaceRecords& records, QSqlDatabase db);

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

    bool abLogRx = false;
    bool noLogL2 = false;
    bool elapsedFromFirstStart = false;
    bool loop2Connected = false;
    bool loop2UpdatePending = false;

private:
    RaceRecords& r_;
    QSqlDatabase db_;
    QString logFolder_;
};

} // namespace kvltime
