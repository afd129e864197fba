#pragma once

// Export and import of one table: XML in a format of our own, and delimited text (CSV) with a
// header row. An import runs in one transaction: it adds every row or, on any error (a bad
// file, an unknown column, a key already present: "#1004"), none.
//
// XML format (UTF-8), one element per column value, each value with its kind:
//   <kvltable name="transp" format="1">
//     <column name="transp"/> ...         the columns, in table order
//     <row>
//       <v c="transp" t="i">123</v>        integer
//       <v c="tempo" t="r">0.00104</v>     real, 17 significant digits; inf, -inf, nan
//       <v c="rapido" t="s">A1</v>         text
//       <v c="nota" t="s64">...</v>        text XML cannot carry (base64 of its UTF-8)
//       <v c="valb" t="b">...</v>          blob (base64)
//       <v c="note"/>                      NULL (also a column without <v>)
//     </row>
//   </kvltable>
// A file with a document type declaration or an entity reference is refused.
//
// CSV (UTF-8, or Windows-1252 when not valid UTF-8): comma-separated, fields in double quotes when
// they hold a comma, a quote (doubled) or a line break; the first line names the columns. An empty
// unquoted field is NULL, "" is an empty text; TRUE/FALSE in a BOOLEAN column are 1/0; other values
// take the column's type. A record of more than 16 Mi characters is refused as soon as it passes
// that bound.

#include <QSqlDatabase>
#include <QString>

namespace kvl {

enum class TableFileFormat { Xml, Csv };

// Largest file an import reads.
constexpr qint64 MaxImportBytes = 256LL * 1024 * 1024;

// Writes every row of `table` to `file` (replaced whole). Returns the number of rows.
qint64 ExportTableXml(const QSqlDatabase& db, const QString& table, const QString& file);
// Adds the rows of `file` to `table`. Returns the number of rows added.
qint64 ImportTable(const QSqlDatabase& db, const QString& table, const QString& file,
                   TableFileFormat format);

} // namespace kvl
