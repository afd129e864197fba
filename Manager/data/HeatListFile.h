#pragma once

// The heat list file of the main window, without widgets: every heat written to a comma-separated
// list, and heats created from the rows of a spreadsheet or CSV file.
//
// Export: UTF-8 without byte-order mark, CR LF lines, the header
// "id,desc,group,time,laps,type,date,note" and one unquoted line per heat in the race tree's
// order. Commas are removed from the three free texts and a line break becomes a blank, so that a
// heat always stays on its line. Durations are "hh:mm:ss" with the hours not wrapped at 24, dates
// "yyyy/MM/dd hh:mm:ss", whatever the system's separators.
//
// Import: the first sheet, rows 1 to its last used row, each a new heat (a header row too):
// column 1 the description, 2 the group (found without regard to case, else appended), 3 the
// duration, 4 the laps. Each row is one transaction, group and heat or nothing; a failed row does
// not stop the following ones.

#include "Common/db/Script.h"
#include "Common/sheet/Workbook.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace kvlmanager {

// gruppo -> idGruppo: the group of that name in any letter case, else a new one with `ordine`
// one above the highest.
extern const kvl::Script S_addGruppo;
// The heat's values (descriz, opzioni, nMedia, tipoG, tipoQ, valQ, vediQ, orario, note,
// idGruppo, nFinale, settore, tMinimo, tWup, tDurata, tDurataDrv, gDurata, tMin, tMax, campoQ,
// meteo, temp, track; one not given is NULL) -> idBatt, a new GUID.
extern const kvl::Script S_addBatt;

// The header line and the line of one heat, without the CR LF.
QString HeatListHeader();
struct HeatListEntry {
    QString idBatt;
    QString descriz;
    QString gruppo;
    QVariant tDurata; // day fraction or NULL
    QVariant gDurata; // laps or NULL
    int tipoG = 0;
    QVariant orario; // stored timestamp text or NULL
    QString note;
};
QString HeatListLine(const HeatListEntry& heat);

// Writes every heat to `file`, whole or not at all (an old file stays as it was on a failure).
// Returns the number of heats; throws kvl::Error with the reason.
qint64 ExportHeatList(const QSqlDatabase& db, const QString& file);

// One row of an import source.
struct HeatRow {
    QString descriz;
    QString gruppo; // empty: no group
    double tDurata = 0;
    int gDurata = 0;
};

// A duration cell: a number is a day fraction; a text has "." made ":" and is read as h:mm or
// h:mm:ss (hours from 0 up, not only below 24); anything else is 0.
double HeatDuration(const kvl::SheetCell& cell);
// A laps cell: its text as a decimal integer, else 0.
int HeatLaps(const kvl::SheetCell& cell);

// Every used row of the first sheet of `file` (.xlsx, .xls or .csv). Throws kvl::SheetError.
QList<HeatRow> ReadHeatRows(const QString& file);

struct HeatImportResult {
    int added = 0;
    struct Failure {
        int row; // from 1, as the source numbers it
        QString descriz;
        QString error;
    };
    QList<Failure> failures;
};
// Adds the rows in order, each in its own transaction; `now` gives the heats' `orario`.
HeatImportResult
ImportHeatRows(const QSqlDatabase& db, const QList<HeatRow>& rows,
               const std::function<QDateTime()>& now = &QDateTime::currentDateTime);

} // namespace kvlmanager
