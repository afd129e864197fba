#pragma once

// The automatic heats without widgets: the registered competitors drawn at random into heats
// whose parameters come from a template heat, and what the automatic finals share with them:
// a heat written from a template, whole (row, drivers and runs) or not at all.
//
// A heat made from a template is always an ordinary heat: the merged-heat option is dropped and
// the rule's field (campoQ) is kept, as a copy of a heat does.

#include "Common/db/Script.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kvlmanager {

// The heat editor's copy of a heat with its drivers under a new name; returns the copy's id and
// throws kvl::Error when it fails (an empty id counts as a failure too).
using CopyHeatFn = std::function<QString(const QString& idBatt, const QString& newName)>;
// A uniformly random index 0 <= i < size (size > 0).
using RandomIndexFn = std::function<int(int size)>;

// The longest heat name batt.descriz takes: a longer generated name is refused, never cut.
constexpr int HeatNameLimit = 40;

// idBatt, idNome, risBatt: appends the competitor to the heat's grid (nPilota one above the
// highest) unless the heat has him already.
extern const kvl::Script S_addDrv;

// A uniform draw from a generator seeded with `seed`; each call of the result draws the next.
RandomIndexFn SeededRandomIndex(quint64 seed);

// --- the competitor columns (table nomi as the database lists it, also without rows) ---
QStringList NomiColumns(const QSqlDatabase& db);
// The column of nomi spelled `name` in any letter case, as the database spells it; empty when
// nomi has no such column.
QString NomiColumn(const QSqlDatabase& db, const QString& name);
// Distinct non-empty values of the column, in the database's order. Throws kvl::Error (also for a
// column nomi does not have).
QStringList NomiValues(const QSqlDatabase& db, const QString& column);
// Competitors whose column equals `value` (bound), counted, or their idx in the database's order.
int CountNomi(const QSqlDatabase& db, const QString& column, const QString& value);
QList<int> MatchingNomi(const QSqlDatabase& db, const QString& column, const QString& value);

// name, idBatt of every heat in race-tree order (Q_batterie): the template lists of the dialogs.
QList<QPair<QString, QString>> HeatNameList(const QSqlDatabase& db);

// --- a heat written from a template ---
// The template's values for S_addBatt (its parameters, campoQ, the options without the merged
// heat), read once. Throws kvl::Error when the heat does not exist.
QVariantMap ReadHeatTemplate(const QSqlDatabase& db, const QString& idBatt);

struct NewHeat {
    QString descriz;
    QDateTime orario;
    std::optional<int> idGruppo; // the template's when not given
    QList<int> drivers;          // in grid order
    QStringList runNames;        // runs 2, 3, ...: copies of the first with its drivers
};
// Writes the heat in one transaction: its row, its drivers, its runs; nothing of it stays on a
// failure (kvl::Error thrown, naming the heat). A name over HeatNameLimit is refused the same way.
QString WriteHeat(const QSqlDatabase& db, const QVariantMap& heatTemplate, const NewHeat& heat,
                  const CopyHeatFn& copyHeat);

// --- the automatic heats ---
// One row of the dialog's grid.
struct AutoHeatRow {
    QString campo;      // a competitor column by its caption ("(caption)" for a user column)
    QString valore;     // value of that column
    int ogniQuanti = 0; // drivers per heat
    int prove = 0;      // runs of each heat
    QString copia;      // template heat, by its name
    QString nome;       // first part of the heat names
};
enum class RowKind { Blank, Complete, Incomplete };
// Blank: no column, value or template, 0 drivers per heat. Complete: column, value and template
// set, drivers per heat not 0. Runs and name play no part.
RowKind ClassifyRow(const AutoHeatRow& row);

struct AutoHeatsInput {
    QList<AutoHeatRow> rows;
    QList<QPair<QString, QString>> heatList; // name, idBatt in race-tree order
    std::function<QString(const QString& caption)> captionToField;
    RandomIndexFn randomIndex;
    CopyHeatFn copyHeat;
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
};

struct AutoHeatsFailure {
    int row = 0; // 1-based, as the grid shows it
    QString error;
};
struct AutoHeatsOutcome {
    int created = 0; // first runs only
    QList<AutoHeatsFailure> failures;
};

// Each row by itself, top to bottom: a row after the first is skipped unless complete; the first
// row without column and value takes every competitor. The competitors are drawn at random into
// ceil(n / per heat) heats ("%s%d_%s_R%d": name, heat, value, run), one empty heat when none
// matches; 0 per heat or 0 runs give nothing. A failure stops its row: the heats written before it
// stay, the failing one leaves nothing, and the failure is named in the outcome.
AutoHeatsOutcome CreateHeats(const QSqlDatabase& db, const AutoHeatsInput& in);

} // namespace kvlmanager
