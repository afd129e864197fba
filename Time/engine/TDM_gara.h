#pragma once

// The lap engine of the timing program: turns every decoder passing into rows of `giri` and into
// the live values of the entry slots, keeps the standings, best laps and gaps, and runs the race
// from armed to finished. Main thread only.

#include "Decoders/TDatiDecoder.h"
#include "RaceHooks.h"
#include "RaceState.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace kvl {
class WalCheckpointer;
}

namespace kvltime {

class TDataB;

class TDM_gara {
public:
    // `db` is the main thread's connection to the race database; `dataB` gives the settings, the
    // log folder and the automatic penalty texts (may be null in tests: no missed-passing log).
    TDM_gara(RaceRecords& records, QSqlDatabase db, TDataB* dataB = nullptr);
    ~TDM_gara();
    TDM_gara(const TDM_gara&) = delete;
    TDM_gara& operator=(const TDM_gara&) = delete;

    void setObserver(RaceObserver* o) { observer_ = o ? o : &nullObserver_; }
    void setPrinter(LinePrinter* p) { printer_ = p; }
    RaceObserver& observer() { return *observer_; }

    RaceRecords& records() { return r_; }
    QSqlDatabase database() const { return db_; }
    type_gara& gara() { return r_.gara; }
    const TSetup& setup() const { return r_.setup; }

    // --- passings to laps ---
    void StorePassing(const TDatiDecoder& p);
    int ProcessPassing(const TDatiDecoder& p, bool pitLap, bool startOnly);
    QString AddLapRow(int slot, int transponder, bool wup, bool hideFC, bool manu, bool noTime,
                      bool invalid, const QString& note, int kind, int giro, double tempo,
                      int64_t usRx);
    bool IsLoopFunction(const TDatiDecoder* p, int function, int* second = nullptr,
                        int* first = nullptr) const;
    int FindEntryByTransponder(int transponder);
    int FindEntry(int idNome) const;
    int FindPlaceholderByTransponder(int transponder) const;
    int TransponderIndex(int slot, int transponder) const;
    void RemovePlaceholderEntry(int slot, int transponderIndex);

    // --- standings, best laps and gaps ---
    int32_t EntryTotalLaps(int slot) const;
    double EntryTotalTime(int slot) const;
    void UpdateStandings();
    void OrderByLapsTime();
    void OrderByBestLap();
    void OrderByAverage();
    void AssignRunningOrder();
    int32_t NextFreePosition() const;
    void AddBestLap(int slot, double lap);
    static int CompareLapTimes(double a, double b);
    void UpdateAllGaps(int changedSlot);
    void UpdateGaps(int slot, bool propagate);
    void MarkOverdueEntries();
    int NextChangedEntry();
    void CheckDoubleLap(int slot);
    void LogDoubleLap(int slot, int multiple, float perLap, float high, float low);

    // --- pit lane, sectors, speed traps and yellow line ---
    int ProcessPitPassing(const TDatiDecoder& p, int direction, int unused, bool sameLoop);
    void CloseStint(int slot, bool finishing, int64_t us);
    void AddPenalty(int slot, int transponder, const QString& note, int kind, int giro,
                    double tempo);
    int ProcessIntermediate(const TDatiDecoder& p, int sector);
    void AddIntermediate(int transponder, int sector, double tempo);
    int ProcessSpeedTrap(const TDatiDecoder& p, int trap);
    int ProcessPitSpeed(const TDatiDecoder& p, int zone);
    void AddSpeed(int slot, int transponder, int kind, int64_t us, float speed);
    void ProcessYellowLine(const TDatiDecoder& p);

    // --- arming, start, flag rows and race end ---
    void ArmRace(bool silent, int64_t us);
    void StartRace(bool silent, int64_t us);
    void AddFlagRow(int kind, int64_t us);
    void CheckRaceEnd(int slot, const TDatiDecoder& p);
    int32_t LoadEntries();
    void PrintRaceHeader();
    void PrintLapLine(int slot, int transponder, bool invalid, int kind, int giro, double tempo);
    void OpenRaceTables() {}

    // Last prog given to a row of the loaded race; 0 makes the next row read it again. Whoever
    // inserts or deletes giri rows by script sets it to 0.
    int32_t lastProg = 0;
    QString progRaceId;
    int32_t printerIndex = -1;

    // Members kept across passings (see the photocell hiding).
    QString lastPassingIdx;
    int32_t lastHits = 0;
    int32_t lastStrength = 0;
    bool lastBatLow = false;
    std::array<int64_t, 2> lineTranspUs{};
    std::array<int64_t, 2> linePhotocellUs{};
    std::array<QString, 2> linePhotocellIdx;

    // Number of database steps that failed since construction (they are swallowed by design;
    // the count lets the console and the tests see that one happened).
    int dbErrors() const { return dbErrors_; }

private:
    struct Statements;

    int32_t nextProg();
    bool dnxLast() const;
    void assignPositions(int which);
    void updateGapsIndexed(int slot, bool propagate, const int* slotOfPosition);
    double gapRule(int e, int r) const;
    void fillSlotFromCompetitor(int slot, int idNome, int transponder);
    void failed();
    // Runs `body` in one write transaction (taken at once, so another program writing at the
    // same time makes it wait, not fail); rolled back when `body` returns false or throws.
    bool script(const std::function<bool()>& body);

    RaceRecords& r_;
    QSqlDatabase db_;
    TDataB* dataB_;
    RaceObserver nullObserver_;
    RaceObserver* observer_ = &nullObserver_;
    LinePrinter* printer_ = nullptr;
    std::unique_ptr<Statements> st_;
    int dbErrors_ = 0;
    // Copies the log into the database file off the passing's path.
    std::unique_ptr<kvl::WalCheckpointer> checkpointer_;
};

// Milliseconds from one decoder time to another (signed, truncating).
inline int64_t UsToMs(int64_t fromUs, int64_t toUs) {
    return (toUs - fromUs) / 1000;
}

} // namespace kvltime
