#pragma once

// Statements on the lap rows of one competitor in the race's giri rows, shared by the lap
// services and the editing commands of the console. Database failures throw kvl::Error.

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>

namespace kvltime {

// The idPass of rows written by hand: readers take it for an empty value.
inline const QString kNilGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

struct LapRowRef {
    QString idx;
    int prog = 0;
    int64_t usRx = 0;
    double tempo = 0;
};

// Q_findNextUp: the competitor's first row of kind at most `maxKind` after `prog`.
std::optional<LapRowRef> FindNextUp(const QSqlDatabase& db, const QString& idBatt, int idNome,
                                    int prog, int maxKind = 1);
// Q_findNextDn: the competitor's last row of kind at most `maxKind` at or before `prog`.
std::optional<LapRowRef> FindNextDn(const QSqlDatabase& db, const QString& idBatt, int idNome,
                                    int prog, int maxKind = 1);
// S_corrTempoA / Q_setTempo: the lap time (day fraction) of the row `idx`.
void SetLapTime(const QSqlDatabase& db, const QString& idx, double tempo);

} // namespace kvltime
