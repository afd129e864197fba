#pragma once

// The automatic finals without widgets: up to nine finals (A to I) filled from the results of the
// qualifying heats picked in the race tree, by one of three distributions, then written from a
// template heat, each final whole (row, drivers, runs) or not at all.

#include "Manager/data/AutoHeats.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>

namespace kvlmanager {

constexpr int FinalsCount = 9;
// Only the first four qualifying heats give drivers to the cross distribution.
constexpr int CrossHeats = 4;

struct FinalRow {
    int nPiloti = 0;
    int nProve = 1;
    QString nome;
    bool TakesPart() const { return nPiloti > 0 && nProve > 0; }
};
using FinalRows = std::array<FinalRow, FinalsCount>;

// Where the drivers go: per final whether it is written and its drivers in placing order (a
// driver placed twice in one final takes two places and is entered once).
struct FinalsPlacement {
    std::array<bool, FinalsCount> written{};
    std::array<QList<int>, FinalsCount> drivers;
    bool allPlaced = true; // false when drivers were left without a final
};

// One driver of a qualifying heat's list, with the flags of the hold rule.
struct QualifyingDriver {
    int idNome = 0;
    bool flDNS = false;
    bool flDNF = false;
};

// Fills the finals one after the other in the merged order; finals after the last driver are not
// written.
FinalsPlacement FillFinalsNormal(const QList<int>& merged, const FinalRows& rows);
// Deals the merged order in passes of `every` placements from final A; every final that takes
// part is written.
FinalsPlacement FillFinalsSplit(const QList<int>& merged, const FinalRows& rows, int every);
// Takes the drivers in turn from the lists of the first four qualifying heats (`heatCount` heats
// picked in all; the turns of heats beyond four place nobody). With `hold` (flDNxFondo) a heat
// whose next driver did not start or finish gives nobody more until every list is used up or
// held; then the drivers left follow in turns. Every final that takes part is written.
FinalsPlacement FillFinalsCross(const QList<QList<QualifyingDriver>>& heatLists, int heatCount,
                                const FinalRows& rows, bool hold);

// Q_piloti: every result of the qualifying heats by posiz, ties by the heat's place in `heats`.
QList<int> MergedQualifyingOrder(const QSqlDatabase& db, const QStringList& heats);
// Q_pilotiA .. Q_pilotiD: one heat's results, disqualified last, then by posiz.
QList<QualifyingDriver> HeatQualifyingList(const QSqlDatabase& db, const QString& idBatt);

enum class FinalsKind { Normal = 0, Split = 1, Cross = 2 };

struct FinalsInput {
    QStringList qualifying; // idBatt in the order they were picked
    QString templateId;     // the heat whose parameters the finals copy
    FinalRows rows;
    FinalsKind kind = FinalsKind::Normal;
    int split = 1;
    bool dnxAtBottom = false;
    CopyHeatFn copyHeat;
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
};

struct FinalsOutcome {
    int written = 0;
    bool allPlaced = true;
};

// Reads the qualifying results, places the drivers and writes the finals ("%s_R%d": name, run)
// into the group of qualifying heat 1: normal and split at the time each is written, cross one
// instant plus the final's row number in minutes. Throws kvl::Error at the first failure: the
// finals written before it stay, the failing one leaves nothing.
FinalsOutcome CreateFinals(const QSqlDatabase& db, const FinalsInput& in);

} // namespace kvlmanager
