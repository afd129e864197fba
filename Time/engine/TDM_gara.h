#pragma once

// The lap engine of the timing program: turns every decoder passing into rows of `giri` and into
// the live values of the entry slots, keeps the standings, best laps and gaps, and runs the race
// from armed to finished. Main thread only.
//
// Its methods live in the files named after what they hold: TDM_gara.cpp (passings to laps),
// PassingTransaction.cpp (one passing, one transaction; the statement cache), RaceLife.cpp
// (arming, start, flags, race end, printing), Standings.cpp (standings, best laps, gaps),
// PitLane.cpp (pit entries and exits, stints) and Sectors.cpp (sectors, speeds, yellow line).

#include "Decoders/TDatiDecoder.h"
#include "RaceHooks.h"
#include "RaceState.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvl {
class MessageLog;
class BoundStatement;
class WalCheckpointer;
} // namespace kvl

namespace kvltime {

class TDataB;

class TDM_gara {
public:
    // `db` is the main thread's connection to the race database; `dataB` gives the settings, the
    // log folder and the automatic penalty texts (may be null in tests: no missed-passing log).
    TDM_gara(RaceRecords& records, const QSqlDatabase& db, TDataB* dataB = nullptr);
    ~TDM_gara();
    TDM_gara(const TDM_gara&) = delete;
    TDM_gara& operator=(const TDM_gara&) = delete;

    void setObserver(RaceObserver* o) { observer_ = o ? o : &nullObserver_; }
    void setPrinter(LinePrinter* p) { printer_ = p; }
    // Where database failures are written (the console's message log); may stay null.
    void setMessageLog(kvl::MessageLog* log) { messageLog_ = log; }
    kvl::MessageLog* messageLog() const { return messageLog_; }
    // Inside a passing, announce through Announce: the observer hears of it after the commit.
    RaceObserver& observer() { return *observer_; }

    RaceRecords& records() { return r_; }
    QSqlDatabase database() const { return db_; }
    type_gara& gara() { return r_.gara; }
    const TSetup& setup() const { return r_.setup; }

    // --- one passing, one transaction ---
    // Everything the engine writes between BeginPassing and EndPassing (the raw passing, its giri
    // rows, placeholders, sector and speed rows, flag rows) commits in one transaction. Only after
    // the commit do the observer, the views (Announce) and the line printer hear of it. A passing
    // that fails leaves no row and the race state as it was before it, is reported (message log,
    // RaceObserver::DatabaseFailed) and waits in unstoredPassings() for a replay. False when the
    // passing was not stored (BeginPassing: do not handle it).
    bool BeginPassing(const TDatiDecoder& p);
    bool EndPassing();
    bool InPassing() const { return inPassing_; }
    // Ends the passing under way as failed (an exception while handling it).
    void AbandonPassing(const QString& what, const QString& text);
    // Runs `f` now, or when the passing under way has committed; dropped when it fails.
    void Announce(std::function<void()> f);
    // Passings in one transaction, each undone alone when it fails: for replaying a file that is
    // durable already. A failed batch commit leaves the race state ahead of the database: the
    // caller stops (and reports) then.
    bool BeginBatch();
    bool CommitBatch();
    // Passings that could not be stored, oldest first, as the decoder gave them.
    const QList<TDatiDecoder>& unstoredPassings() const { return unstored_; }
    QList<TDatiDecoder> TakeUnstoredPassings();
    // Bytes of the database's write-ahead log after the last commit (0 without one).
    qint64 walBytes() const;

    // --- passings to laps ---
    void StorePassing(const TDatiDecoder& p);
    int ProcessPassing(const TDatiDecoder& p, bool pitLap, bool startOnly);
    // The marks of a giri row; each is off unless set.
    struct LapRowFlags {
        bool wup = false;     // a warm-up lap
        bool hideFC = false;  // a photocell row the grids do not show
        bool manu = false;    // entered by hand
        bool invalid = false; // the lap does not count
    };
    QString AddLapRow(int slot, int transponder, LapRowFlags flags, const QString& note, int kind,
                      int giro, double tempo, int64_t usRx);
    // The steps of ProcessPassing, in their order.
    void AddPhotocellRow(int transponder, int line, int kind, int64_t us);
    void HideRepeatedPhotocell(int line, int64_t us);
    static bool HasStarted(const type_pilota& e);
    bool OnOwnPursuitLoop(const TDatiDecoder& p, int slot);
    // The passing's values on the entry; returns the time since its last crossing (days).
    double NoteLinePassing(int slot, const TDatiDecoder& p, bool pitLap);
    bool DecodersDark();
    void AddLapOutOfRace(int slot, int transponder, int kind, double invalidLap, int64_t us);
    bool AddCutLap(int slot, int transponder, int kind, int64_t lapMs, int64_t us);
    // True when the passing opened the entry's race (no lap); a pit-lane start turns `lapMs`
    // into the time since the start.
    bool OpenEntryRace(int slot, int transponder, int kind, int64_t us, int64_t& lapMs);
    void AddFirstStintRow(int slot);
    void CountLap(int slot, const TDatiDecoder& p, int kind, int64_t lapMs, bool pitLap);
    bool IsLoopFunction(const TDatiDecoder* p, int function, int* second = nullptr,
                        int* first = nullptr) const;
    int FindEntryByTransponder(int transponder);
    int FindEntry(int idNome) const;
    int FindPlaceholderByTransponder(int transponder) const;
    int TransponderIndex(int slot, int transponder) const;
    // Deletes the entry's rows of the race, its linkBatt row and, for a placeholder, its
    // transponder, then empties the slot; a failed script (reported) leaves the slot as it was.
    bool RemovePlaceholderEntry(int slot, int transponderIndex);

    // --- standings, best laps and gaps ---
    int32_t EntryTotalLaps(int slot) const;
    double EntryTotalTime(int slot) const;
    // The total as shown and stored: the red-flag pauses left out; never below 0.
    double EntryRaceTime(int slot) const;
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
    int ProcessPitPassing(const TDatiDecoder& p, int direction, bool sameLoop);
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
    // The rows written now are typed by the operator (see HandMadeRows).
    bool manualRows = false;
    std::array<int64_t, 2> lineTranspUs{};
    std::array<int64_t, 2> linePhotocellUs{};
    std::array<QString, 2> linePhotocellIdx;

    // Database steps that failed since construction (each one is reported as it happens).
    int dbErrors() const { return dbErrors_; }

private:
    struct Statements;
    struct Undo;
    struct Totals;
    class WalLimit;

    int32_t nextProg();
    bool dnxLast() const;
    void assignPositions(int which);
    void updateGapsIndexed(int slot, bool propagate, const Totals& totals);
    double gapRule(int e, int r, const Totals& totals) const;
    void fillSlotFromCompetitor(int slot, int idNome, int transponder);
    // A database step `statement` failed with the database's `text`. Inside a passing the first
    // failure ends the passing's database work and is reported when the passing is undone;
    // outside one it is reported at once.
    void failed(const QString& statement, const QString& text);
    void failed(const char* statement, const QSqlQuery& q);
    void report(const QString& statement, const QString& text, const TDatiDecoder* passing);
    // Runs a prepared statement; false (and reported) on failure, and without running it once the
    // passing under way has failed.
    bool exec(QSqlQuery& q, const char* statement);
    bool exec(kvl::BoundStatement& s, const char* statement);
    // Prepares `sql` once per text, binds the values and runs it as exec() does; a SELECT also
    // moves to its first row (`row` false when there is none). The caller finishes a SELECT.
    using Values = std::initializer_list<std::pair<const char*, QVariant>>;
    QSqlQuery* run(const char* statement, const QString& sql, Values values, bool* row = nullptr);
    // Runs `body` in one write transaction (taken at once, so another program writing at the
    // same time makes it wait, not fail), or inside the passing under way; rolled back when
    // `body` returns false or throws. `statement` names it in a report.
    bool script(const char* statement, const std::function<bool()>& body);
    bool passingFailed() const { return inPassing_ && !failedStatement_.isEmpty(); }
    // The open row of (transponder, kind) in `table` takes `value` in `column`; `newLap` first
    // drops every open sector or trap row of the transponder (an open pit-lane zone row, kind 10
    // and up, is a speed already measured, not a leftover of an unfinished lap). False when the
    // row is not there yet (the caller inserts it) or on a failure (`*ok` false).
    bool UpdateOpenRow(const char* statement, const char* table, const char* column,
                       int transponder, int kind, const QVariant& value, bool newLap, bool* ok);
    // Whether a lap row may have sector or speed rows to take: some such loop is assigned, or
    // rows were left open before.
    bool mayHaveOpenRows();
    void setUpCommit();

    RaceRecords& r_;
    QSqlDatabase db_;
    TDataB* dataB_;
    RaceObserver nullObserver_;
    RaceObserver* observer_ = &nullObserver_;
    LinePrinter* printer_ = nullptr;
    std::unique_ptr<Statements> st_;
    std::unordered_map<QString, QSqlQuery> cache_;
    int dbErrors_ = 0;
    kvl::MessageLog* messageLog_ = nullptr;
    int openRowsLeft_ = -1; // -1: not looked up since the race was armed or started

    bool inPassing_ = false;
    bool inBatch_ = false;
    TDatiDecoder passing_;
    QString failedStatement_, failedText_;
    // Shared only so that the files that do not see their definitions can hold them.
    std::shared_ptr<Undo> undo_;
    std::vector<std::function<void()>> pending_;
    QList<TDatiDecoder> unstored_;

    // Copies the log into the database file off the passing's path.
    std::unique_ptr<kvl::WalCheckpointer> checkpointer_;
    std::shared_ptr<WalLimit> walLimit_;
    // The transaction of a passing (or a batch) and the savepoint of a passing in a batch.
    QSqlQuery begin_, commit_, rollback_, savepoint_, release_, rollbackTo_;
};

// Milliseconds from one decoder time to another (signed, truncating).
inline int64_t UsToMs(int64_t fromUs, int64_t toUs) {
    return (toUs - fromUs) / 1000;
}

// While it lives, the rows written come from no decoder passing: they name no raw passing (the nil
// GUID) and carry no signal values; with `manual` they are marked as typed by the operator. The
// values of the last decoder passing come back afterwards.
class HandMadeRows {
public:
    HandMadeRows(TDM_gara& m, bool manual);
    ~HandMadeRows();
    HandMadeRows(const HandMadeRows&) = delete;
    HandMadeRows& operator=(const HandMadeRows&) = delete;

private:
    TDM_gara& m_;
    QString idx_;
    int32_t hits_, strength_;
    bool batLow_, manual_;
};

} // namespace kvltime
