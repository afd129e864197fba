#pragma once

// The XML parts of an .xlsx package, each read from a stream with a bound on its size. Apart from
// the package so that the parsers can be driven (and fuzzed) on their own. Every parser refuses a
// document type declaration and entity references, and throws SheetError naming `place`.

#include "Common/sheet/Workbook.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvl::xlsx {

struct WorkbookPart {
    QStringList names;     // sheets in workbook order
    QStringList relations; // the relation id of each sheet
    int active = 0;        // workbookView activeTab
    bool date1904 = false;
};

// How a cell format shows its number.
enum class NumberStyle { Number, Date, DateTime, Time };

struct StylesPart {
    QList<NumberStyle> cellFormats; // by the cell's "s" index
};

// Kind of a number format, built-in (by id) or custom (by its code).
NumberStyle ClassifyNumberFormat(int id, const QString& code);

WorkbookPart ParseWorkbook(QIODevice& in, const QString& place, qint64 maxBytes);
struct Relation {
    QString id;
    QString type; // the type's URI
    QString target;
};
// A relations part (*.rels).
QList<Relation> ParseRelations(QIODevice& in, const QString& place, qint64 maxBytes);
QStringList ParseSharedStrings(QIODevice& in, const QString& place, qint64 maxBytes,
                               const SheetLimits& limits);
StylesPart ParseStyles(QIODevice& in, const QString& place, qint64 maxBytes);

struct SheetContext {
    const QStringList* sharedStrings = nullptr;
    const StylesPart* styles = nullptr;
    bool date1904 = false;
    SheetLimits limits;
};
void ParseSheet(QIODevice& in, const QString& place, qint64 maxBytes, const SheetContext& context,
                Sheet& sheet);

} // namespace kvl::xlsx
