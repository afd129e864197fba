#pragma once

// The results engine of the management program: the results of one heat from its laps and
// corrections (totals, best laps, averages, positions, gaps, position penalties) and the combined
// classification of several heats. It works on one connection of a local or remote session and
// knows no window: the setting flDNxFondo comes in as a value, progress and error reports go out
// through callbacks.
//
// Every operation reads what it needs from one snapshot of the database, computes in memory and
// writes its rows in one short write transaction, so the timing program committing passings to
// the same file never waits on a recalculation and nothing is ever left half-written.

#include "Manager/results/MergeDefinition.h"
#include "Manager/results/ResultRanking.h"

#include "Common/util/RaceCodes.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvlmanager {

class ResultsEngine {
public:
    struct Callbacks {
        // 0..100 while the totals of a heat are recomputed, 0 at the end.
        std::function<void(int percent)> progress;
        // A failure of an operation that reports instead of throwing: code (147 combined
        // classification) and message.
        std::function<void(int code, const QString& message)> error;
    };

    // How long the last operation read and held the write lock, for benchmarks and logs.
    struct Timings {
        qint64 readUs = 0;
        qint64 writeUs = 0;
    };

    ResultsEngine(const QSqlDatabase& db, bool flDNxFondo, Callbacks callbacks = {});

    // Recomputes the heat's results; `reorderOnly` keeps the totals, best laps and averages and
    // only ranks again, redoes the position penalties and the gaps. A combined heat is left as it
    // is. Throws kvl::Error; then the heat's rows are as they were.
    void RecalcHeat(const QString& idBatt, bool reorderOnly);
    // Ranks a combined heat again after one of its results was changed by hand, by its merge
    // type: 1 and 2 by best lap, its grid order rewritten to the new positions; 3 and 4 by laps
    // and time; 5 and 9 by average; 6 and 7 by points, fewer first with `pointsAscending`, ties
    // by the old position. Other types and ordinary heats stay as they are. Only the positions
    // change, in one write transaction. Throws kvl::Error.
    void RankMergedHeat(const QString& idBatt, bool pointsAscending);
    // gara.media of every result row of the heat: the average of the `n` best laps (their sum
    // with `sumOnly`); with n = 0 the stored mediaO. Throws kvl::Error.
    void AvgBestLaps(const QString& idBatt, int n, bool sumOnly);
    // gara.primo and gara.gap of the heat from its current positions. Throws kvl::Error.
    void CalcGaps(const QString& idBatt);
    // True when the competitor is marked escluso. Throws kvl::Error.
    bool IsExcludedFromMerge(int idNome);
    // S_ricalcola: true when the heat is not of type `garaTappe` and either has no results yet or
    // is loaded by the timing program. Throws kvl::Error.
    bool NeedsRecalc(const QString& idBatt, int garaTappe = kvl::htStageRace);

    // Builds a new combined heat of `heats` (in selection order) and returns its id. On an error
    // nothing is written, the error is reported (code 148 when the points could not be assigned,
    // else 147) and the result is empty.
    QString CalcMerge(const QStringList& heats, const MergeDefinition& def);

    // Gives every result of the heats (in selection order) its points by position, from the
    // points scales and the reassignment rows of `rules` (pCampo, pValore, pPunti): positions
    // counted per rule and class, the scale's last points past its end, the special points of
    // the marks, the competitor's points correction. With `keepPositions` the positions go on
    // from heat to heat. Returns the scale last in effect. On an error nothing is written and
    // the error is reported with code 148.
    QString AssignPoints(const QStringList& heats, bool keepPositions,
                         const MergeDefinition& rules);
    // Reorders the competitors of a combined heat ranked by points whose points are equal, by
    // tie rule 1 (the points in its last heat), 2 (in its first heat) or 4 (the best points in
    // one heat); `cresce`: fewer points are better. Throws kvl::Error.
    void ResolvePointsTies(const QString& idMerge, int rule, bool cresce);

    const Timings& lastTimings() const { return timings_; }

private:
    void progress(int percent) const;
    QString merge(const QStringList& heats, const MergeDefinition& def);

    QSqlDatabase db_;
    bool flDNxFondo_;
    Callbacks callbacks_;
    Timings timings_;
};

} // namespace kvlmanager
