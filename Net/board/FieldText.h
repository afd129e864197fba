#pragma once

// The texts of a driver's fields as every page of the board shows them, by field code, and the
// board's own time text.

#include "Net/board/RaceRecord.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kvlnet {

// Time text of a day fraction: its time of day (whole days dropped) as "hh:nn:ss", "n:ss" (also
// with `minutes`) or "ss", then ".%02d" hundredths or ".%03d" thousandths.
QString TimeToText(double t, bool minutes, bool hundredths);

struct FieldOptions {
    bool nomimaiuscoli = false;                 // names in capitals
    QString lapsGap = QStringLiteral("LP %2d"); // IDS33
};

// The text of field `code` of slot `slot` (0..499); "?" for codes without a text.
QString FieldText(const type_gara& g, int slot, int code, const FieldOptions& options = {});

// One column of the custom grid: its field and its font ("Gara" colFont_%d as QFont text,
// empty = the default) and font colour (a colour number of the suite).
struct TDatiCol {
    int field = 0;
    QString font;
    qint64 color = 65535;
};

// The columns of `gridGaraCol` from the section "Gara" of the board's key.
std::vector<TDatiCol> LoadGridColumns(int gridGaraCol);

constexpr int GridFieldCount = 25; // codes 0..24 offered for a column
// The field names offered for a column and the header titles, by field code (Italian: the
// board's window translates them).
const QStringList& GridFieldNames();
const QStringList& GridFieldTitles();
// The header of a column: its field's title, "?" for a code of 25 or more.
QString GridColumnTitle(int code);

} // namespace kvlnet
