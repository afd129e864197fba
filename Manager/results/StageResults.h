#pragma once

// Stage races: the heats of type 4 are the stages and the one described "result" is the summary.
// Remote timing posts store their passings in posto with toSend set; this turns them into stage
// laps (one giri row per competitor, stage heat and sector), ranks every stage, writes the
// overall classification into the summary heat and gives the race view's grid its rows.
// No widgets; every failure is a kvl::DbError.

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace kvlmanager {

// One row to rank; `posiz`, `gap` and `primo` are what RankStandings gives back.
struct StageStanding {
    int idNome = 0;
    int giri = 0;
    double tempo = 0;
    int posiz = 0;
    double gap = 0;
    double primo = 0;
};

// Ranks rows already ordered by laps descending, time ascending (ties in grid order): every row
// its own position; the leader's laps and time are the first non-zero ones met; `gap` to the row
// before and `primo` to the leader are a time on equal laps, else the whole laps behind.
void RankStandings(QList<StageStanding>& rows);

// The results grid of the race view as texts: 13 fixed columns, then one per stage and sector.
struct StageGrid {
    static constexpr int kFixedColumns = 13;
    QStringList headers;
    QStringList stageHeats; // keys, in column order
    int maxSectors = 0;
    struct Row {
        int key = 0;          // competitor id, or minus the transponder of a row without one
        QStringList cells;    // display texts (mini-HTML in the stage columns)
        QStringList comments; // cell comments, empty for none
        QStringList cellKeys; // per stage column: the lap's or the waiting passing's idx
    };
    QList<Row> rows;

    int columnCount() const { return kFixedColumns + int(stageHeats.size()) * maxSectors; }
    // The stage heat and sector of a stage column; false for any other column.
    bool stageOf(int column, QString* idBatt, int* sector) const;
};

class StageResults {
public:
    explicit StageResults(const QSqlDatabase& db) : db_(db) {}

    static QString ZeroGuid() { return QStringLiteral("{00000000-0000-0000-0000-000000000000}"); }
    // The summary heat's description, compared in lower case.
    static QString SummaryName() { return QStringLiteral("result"); }

    // The passings step: every group of passings due (toSend) of one stage heat, competitor and
    // sector (a passing without competitor grouped by its transponder) is walked newest first and
    // its finish/start pairs become stage laps. Returns the stage heats it wrote laps into.
    QSet<QString> ProcessPassings();
    // The ranking step: each stage heat's result rows from its valid stage laps, with positions
    // and gaps. `heats` limits it to those stage heats; nullptr ranks them all.
    void UpdateStageResults(const QSet<QString>* heats = nullptr);
    // The overall classification of the stage race into the summary heat `heatId`, in one
    // transaction.
    void BuildOverallResult(const QString& heatId);
    // The grid of the summary heat; nothing when it has no result rows. `user1`/`user2` head
    // columns 10 and 11.
    std::optional<StageGrid> FillResultsGrid(const QString& heatId, const QString& user1,
                                             const QString& user2);

    // The stage heats in column order: type 4 but the summary, by start time, then description.
    QStringList StageHeats() const;
    // The largest sector among the passings of stage race heats that have result rows.
    int MaxSectors() const;

    // A competitor row of the race (Q_pilotiGare): id (0 for a transponder alone) and a
    // transponder.
    struct RaceEntry {
        int idNome = 0;
        int transp = 0;
        int key() const { return idNome > 0 ? idNome : -transp; }
    };
    QList<RaceEntry> PilotiGare() const;

    // The note of the lap or passing `idx` (the grid's hint); empty when there is none.
    QString Note(const QString& idx) const;

    // Totals correction of competitor `idNome` in the summary heat (laps, time, note).
    struct Totals {
        int giri = 0;
        double tempo = 0;
        QString nota;
    };
    Totals CorrPilota(const QString& heatId, int idNome, int transp) const;

private:
    struct StageLap {
        QString idx;
        QString idBatt;
        int giro = 0;
        double tempo = 0;
        double I1 = 0;
        double corrT = 0;
        qint64 usRx = 0;
        bool invalid = false;
        int transp = 0;
    };
    // Q_giriPilota for every entry at once: the stage laps by competitor key (the id, or minus
    // the transponder of a lap without competitor), each list in start order.
    QHash<int, QList<StageLap>> GiriPiloti() const;
    // The totals corrections of the summary heat by competitor key.
    QHash<int, Totals> CorrPiloti(const QString& heatId) const;
    void CopyLaps(const QString& heatId, int idNome, const QList<StageLap>& laps,
                  QMultiHash<qint64, std::pair<QString, std::pair<bool, double>>>& have);
    void RankHeats(const QStringList& heats);
    void WalkGroup(const QString& idBatt, int idNome, int settore, int transp,
                   QSet<QString>& written);

    QSqlDatabase db_;
};

// The stage time of a finish and its start, in whole milliseconds (truncated toward zero).
qint64 StageMs(qint64 finishUs, qint64 startUs);

} // namespace kvlmanager
