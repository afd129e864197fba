#pragma once

// Small pieces of SQL work that the results engine repeats: statements prepared once and run per
// row, lists of heats as bound values, and lap rows written many at a time.

#include "Manager/results/ResultRanking.h"

#include "Common/util/RaceCodes.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace kvlmanager {

// A statement of the engine's own, prepared once and run once per row with named values; a name
// of the text without a value is bound NULL. Throws kvl::DbError.
class PreparedStatement {
public:
    PreparedStatement(const QSqlDatabase& db, const QString& sql);
    QSqlQuery& run(const QVariantMap& values);

private:
    QString sql_;
    QStringList names_;
    QSqlQuery query_;
};

// ":prefix0, :prefix1, ..." for an IN list, the ids bound under those names in `values`.
QString InList(const QString& prefix, const QStringList& ids, QVariantMap& values);

// Inserts rows into `table`, many in one statement: the rows travel as one bound value (a JSON
// array of arrays), so a remote session sends them at once. Every row holds one value per column
// (numbers, texts or null). Throws kvl::DbError.
void InsertRows(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows);

// The batt columns the engine reads.
struct HeatInfo {
    QString idBatt;
    QString descriz;
    int idGruppo = 0;
    int tipoG = 0;
    kvl::HeatOptions options = 0; // decoded
    int nMedia = 0;
    int tpMerge = 0;
    bool inUso = false;
    QVariant oraInizio;
    QVariant oraFine;
};

// Q_selBatt of each heat, in the order given. Throws a DbError of kind NotFound naming a heat
// that does not exist.
QList<HeatInfo> ReadHeats(const QSqlDatabase& db, const QStringList& ids);

// Q_gara of each heat: its result rows in position order, each with its grid order.
QHash<QString, std::vector<ResultRow>> ReadResults(const QSqlDatabase& db, const QStringList& ids);

// Q_selMegli of whole heats: per heat and competitor the laps that count among his `n` best
// laps (valid, lap number above 0, with a time; a lap without a time counts kNoLapTime; lap 1 of
// a grid start never counts), fastest first.
using CandidateLaps = QHash<QString, QHash<int, std::vector<CandidateLap>>>;
CandidateLaps ReadBestLaps(const QSqlDatabase& db, const QList<HeatInfo>& heats, int n);
// One competitor's best laps of one heat; empty when he has none.
const std::vector<CandidateLap>& LapsOf(const CandidateLaps& laps, const QString& idBatt,
                                        int idNome);

// The condition of the laps that count: laps and pit laps, not invalid or set invalid by hand.
inline constexpr char kValidLap[] =
    "tipo <= 1 AND IFNULL(invalid, 0) = 0 AND IFNULL(invalidMan, 0) = 0";

} // namespace kvlmanager
