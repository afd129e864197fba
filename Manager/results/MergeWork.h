#pragma once

// A combined heat as the results engine builds it in memory, before anything is written: what the
// merge types read of the selected heats and the rows, print texts and laps they make.

#include "Manager/results/MergeDefinition.h"
#include "Manager/results/ResultRanking.h"
#include "Manager/results/ResultsSql.h"

#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace kvlmanager {

// What S_pilotiAddMerge writes of one competitor; whatever a type does not set is zero. A flag
// left empty keeps the value the row has (false for a new row).
struct MergeValues {
    double meglio = 0;
    int giri = 0;
    double tempo = 0;
    double media = 0;
    double punti = 0;
    int posiz = 0;
    int scarto1I = 0;
    double scarto1T = 0;
    int scarto2I = 0;
    double scarto2T = 0;
    bool flDSQ = false;
    std::optional<bool> flDNS = false;
    std::optional<bool> flDNF = false;
    std::optional<bool> flDNQ = false;
};

// A lap row written into the combined heat (Q_salvaGiro).
struct MergeLap {
    int idNome = 0;
    double tempo = 0;
    int prog = 0;
    int giro = 0;
    double I1 = 0, I2 = 0, I3 = 0, I4 = 0, V1 = 0, V2 = 0;
};

// A best lap or average as it ranks: 00:00, missing or disqualified count one hour.
inline double OrHour(double t, bool dsq) {
    return (dsq || t <= 0) ? kOneHour : t;
}

// The competitor's row among the results of a heat; null when he has none there.
const ResultRow* FindResult(const QHash<QString, std::vector<ResultRow>>& results,
                            const QString& idBatt, int idNome);

struct MergeWork {
    QSqlDatabase db;
    QStringList heats; // selection order
    QList<HeatInfo> info;
    QSet<int> excluded;
    QHash<QString, std::vector<ResultRow>> results; // the selected heats' rows
    bool pointsAssigned = false;                    // their punti are to be written too

    kvl::HeatOptions options = kvl::hoMergedHeat;
    int nMedia = 0;
    std::vector<ResultRow> rows; // in order of first write
    QHash<int, size_t> index;
    QHash<int, QString> prn;
    std::vector<MergeLap> laps;
    QVariant oraInizio, oraFine;

    int heatIndex(const QString& idBatt) const { return int(heats.indexOf(idBatt)); }
    bool isExcluded(int idNome) const { return excluded.contains(idNome); }
    const ResultRow* row(int idNome) const;
    // A selected heat's result of the competitor; null when he has none there.
    const ResultRow* result(const QString& idBatt, int idNome) const;

    // S_pilotiAddMerge: a new competitor gets the next grid place and every value; a known one
    // every value but the position (and the flags left empty).
    void write(int idNome, const MergeValues& v);
    // The row and its print text, unless the competitor is excluded from combined heats.
    void writeUnlessExcluded(int idNome, const MergeValues& v, const QString& text);
    // Positions by a ranking order; with `setNum` the grid order becomes the position.
    void rank(RankOrder order, bool dnxAtBottom, bool setNum);

    // Every competitor entered in a selected heat, once, in selection order and grid order.
    QList<int> entrants() const;
    // Every result of the selected heats with a competitor, with the index of its heat.
    std::vector<std::pair<int, const ResultRow*>> allResults() const;
    // Each competitor's best lap over the selected heats' results (one hour when none).
    QHash<int, double> bestOfResults() const;
};

// A failure of the points assignment, reported with code 148.
class PointsError : public kvl::Error {
public:
    using kvl::Error::Error;
};

// The combined classifications by points (types 6, 7 and 12): points are given to the selected
// heats' results and combined. Throws PointsError for the assignment, kvl::Error otherwise.
void MergePoints(MergeWork& w, const MergeDefinition& def);

// Q_aggPunti of every result row given.
void WritePoints(const QSqlDatabase& db, const QHash<QString, std::vector<ResultRow>>& results);

} // namespace kvlmanager
