#pragma once

// The race on the console: the race tree and the choice of a race in it, the loading of a race
// into the slots (with its refusals and questions, the arming, the copy for the second loop and
// the previous heats), the labels of the loaded race, its recalculation from the lap rows, the
// services that keep laps and slots in agreement after a hand edit, the totals correction, and
// the saving of its results. Database errors of the hand-edit services throw kvl::Error; the
// others are reported to the operator.
//
// Main thread only.

#include "Time/console/views/RaceTreeModel.h"

#include "Time/engine/RaceLoad.h"

#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kvltime {

class ConsoleCore;
class TDataB;
class TDM_gara;
struct RaceRecords;

class LoadedRace {
public:
    explicit LoadedRace(ConsoleCore& core);
    LoadedRace(const LoadedRace&) = delete;
    LoadedRace& operator=(const LoadedRace&) = delete;

    // --- selection and loading ---
    RaceTreeModel& raceTree() { return raceTree_; }
    void LoadRaceTree();
    // The race node the tree's focus is on (none: an invalid index).
    void SetFocusedRace(const QModelIndex& index) { focused_ = QPersistentModelIndex(index); }
    QString selectedRaceId() const { return selectedRaceId_; }
    void LoadSelectedRace(bool confirm);
    void LoadRaceById(const QString& raceId);
    bool LoadRaceData(const QString& raceId);
    void ShowRaceHeader();
    void ShowDuration();
    void ShowMinimumLap();
    // The previous heats offered in the two lists: an empty first item, then every race.
    QStringList PreviousHeats();
    // Item `item` (0 = the empty one) of list 1 or 2 chosen.
    void SelectPreviousHeat(int list, int item);
    // No race is in use, then `raceId` as asked; a failure is logged.
    void SetInUso(const QString& raceId, bool inUso);

    // --- recalculation and results ---
    int32_t RecalculateRace(int slot);
    // Per-lap time of a slot at its last crossing, as the per-lap positions rank it.
    double LapPositionTime(int slot) const;
    int MoveFlagRow(int progDA, int progA, int kind);
    void SaveResults();

    // --- laps and slots in agreement after a hand edit; database errors throw kvl::Error ---
    // The entry's best lap, its 20 best laps and their average, read again from giri.
    void CalcBestLapsAverage(int slot);
    // Times the entry's lap that follows `prog` from its lap at or before `prog` (before it with
    // `exclude`), or from the race start; without a following lap the entry's lap start moves.
    void RetimeNextLap(int slot, int prog, bool exclude);
    // Times every lap of a competitor (0: of every competitor) from the one before it.
    void RetimeLaps(int idNome);
    // A flag row of that kind inserted at `prog`, later rows one place down; nothing for a kind
    // below 0.
    void InsertFlagRow(int kind, int prog, int64_t us);
    // The "Laps / time correction" of an entry's totals in the lap editor: a correction row, the
    // entry's new corrections and standings.
    void CorrectTotals(int slot);
    // The correction command of the live grid (by slot) and of the laps grid (by competitor).
    void ACT_corrGTgaraExecute(int slot);
    void ACT_corrGTstorExecute(int idNome);
    void ApplyCompetitorJson(const QString& text);

private:
    // The recalculation from the race's rows read already.
    int32_t recalculate(int slot, std::vector<StoredLapRow> rows);
    bool loadSteps(const QString& raceId);
    void continueDecoderTimes(const QString& raceId);
    void armAfterLoad(const QString& raceId, bool sendLoop2);

    ConsoleCore& core_;
    RaceRecords& r_;
    TDataB& dataB_;
    TDM_gara& engine_;
    RaceTreeModel raceTree_;
    QPersistentModelIndex focused_;
    QString selectedRaceId_;
    QStringList prevHeatIds_;
};

} // namespace kvltime
