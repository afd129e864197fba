/*
 * Writes a table to an XML file and adds the rows of an XML or CSV file to an existing table. The
 * XML export stores the kind SQLite holds for each value, not the declared type of its column, and
 * the import binds the value as that kind again. CSV carries no kinds, so its fields are bound as
 * text, apart from NULLs and booleans, and SQLite converts them by the column's affinity. Both
 * imports find their columns by name and insert through one prepared statement. ImportTable() runs
 * them in a transaction that is committed only after the whole file has been read.
 */
#include "TableTransfer.h"

#include "DbError.h"
#include "Schema.h"
#include "Script.h"

#include "Common/sheet/CsvTokenizer.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace kvl {

namespace {

// Written into each export and compared for equality on import, so changing it makes files
// exported earlier unreadable.
constexpr int XmlFormat = 1;
// Counts characters as they stand in the file. For base64 values that is the encoded text:
// 16,777,216 characters hold at most 12,582,912 bytes.
constexpr qsizetype MaxFieldChars = 16 * 1024 * 1024;
constexpr int MaxColumns = 512;

struct ColumnInfo {
    QString name;
    QString type; // declared type, upper case
};

QList<ColumnInfo> tableColumns(const QSqlDatabase& db, const QString& table) {
    QList<ColumnInfo> out;
    QSqlQuery q = Exec(db, QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(table)));
    while (q.next())
        out.append({q.value(1).toString(), q.value(2).toString().toUpper()});
    return out;
}

// Callers go on with the returned name instead of the requested one.
QString checkedTable(const QSqlDatabase& db, const QString& table) {
    QString stored;
    if (!IsUserTable(db, table, &stored))
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Table %1 not found").arg(table));
    return stored;
}

// Decides whether a text can be written as plain XML characters. Control characters other than tab
// and line breaks, U+FFFE, U+FFFF and unpaired surrogates are not allowed in XML 1.0, so
// ExportTableXml() writes a text containing them as base64.
bool xmlSafe(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        // Characters above U+FFFF take two units: D83D DE00 is one valid pair, and the extra step
        // skips its second half, which the next round would otherwise refuse as a lone low
        // surrogate.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= s.size() || !QChar::isLowSurrogate(s.at(i + 1).unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    // A lone carriage return would come back as a line feed.
    return !s.contains(QLatin1Char('\r'));
}

// 17 significant digits are enough to read back the same double: 0.1 is written as
// 0.10000000000000001. The words for NaN and the infinities are the ones importXml() compares
// with, so both places must change together.
QString realText(double v) {
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(v, 'g', 17);
}

DbError badFile(const QString& file, const QString& why) {
    return DbError(DbError::Kind::BadInput, QStringLiteral("%1: %2").arg(file, why));
}

// Inserts rows with the given columns, values bound in column order.
class RowInserter {
public:
    // Prepares the statement once for all rows. Columns a and b give INSERT INTO t (a, b) VALUES
    // (?, ?), with the names quoted. Table columns that are not listed get their defaults.
    RowInserter(const QSqlDatabase& db, const QString& table, const QStringList& columns) : q_(db) {
        QStringList quoted, marks;
        for (const QString& c : columns) {
            quoted.append(QuoteIdentifier(c));
            marks.append(QStringLiteral("?"));
        }
        // The three texts are passed in one arg() call, so a "%1" or "%2" inside a table or column
        // name is not taken for a placeholder.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(QuoteIdentifier(table), quoted.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")));
        if (!q_.prepare(sql))
            throw DbError::fromSql(q_.lastError(), sql);
    }
    // The values must be as many as the columns and in the same order, since they are bound by
    // position. The row number serves only the error message.
    void insert(const QVariantList& values, qint64 rowNumber) {
        for (int i = 0; i < values.size(); ++i)
            q_.bindValue(i, values.at(i));
        if (!q_.exec())
            throw DbError::fromSql(q_.lastError(), QStringLiteral("row %1").arg(rowNumber));
    }

private:
    QSqlQuery q_;
};

// Returns the table's own spelling, ignoring case and outer spaces in the file's. "id" and " ID "
// therefore give the same text, which lets the callers find a column listed twice with a plain
// contains().
QString matchColumn(const QList<ColumnInfo>& cols, const QString& name, const QString& file,
                    int* index = nullptr) {
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            if (index)
                *index = i;
            return cols[i].name;
        }
    }
    throw badFile(file, QStringLiteral("unknown column \"%1\"").arg(name));
}

// Our exports carry neither a document type nor entities. A file that does is refused whole: an
// entity the reader does not resolve (an external one) would otherwise import as an empty value.
void refuseDeclarations(const QXmlStreamReader& xml, const QString& file) {
    if (xml.tokenType() == QXmlStreamReader::DTD)
        throw badFile(file, QStringLiteral("a document type declaration (DTD) is not accepted"));
    if (xml.tokenType() == QXmlStreamReader::EntityReference)
        throw badFile(file,
                      QStringLiteral("the entity reference &%1; is not accepted").arg(xml.name()));
}

// The text of the element just opened, up to its end.
QString elementText(QXmlStreamReader& xml, const QString& file) {
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        refuseDeclarations(xml, file);
        if (xml.isEndElement())
            return text;
        if (xml.isStartElement())
            throw badFile(file, QStringLiteral("unexpected element <%1>").arg(xml.name()));
        if (xml.isCharacters()) {
            // The reader may deliver one value in several pieces, so the limit is tested against
            // the sum, before the piece is added.
            if (text.size() + xml.text().size() > MaxFieldChars)
                throw badFile(file, QStringLiteral("value too long"));
            text.append(xml.text());
        }
    }
    return text; // the reader's error ends the import
}

// Reads the file as a stream, in a fixed order: the root, then the columns, then the rows. "root"
// and "inserter" record how far it has got: while inserter is null, columns may still come. A file
// with columns but no rows is accepted and returns 0.
qint64 importXml(const QSqlDatabase& db, const QString& table, const QString& file, QIODevice& in) {
    const QList<ColumnInfo> cols = tableColumns(db, table);
    QXmlStreamReader xml(&in);
    QStringList fileColumns; // table spelling, in file order
    std::unique_ptr<RowInserter> inserter;
    qint64 rows = 0;
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        refuseDeclarations(xml, file);
        if (!xml.isStartElement())
            continue;
        const QStringView el = xml.name();
        // The first element must be the root. A second "kvltable" further down matches none of the
        // later branches and is refused.
        if (!root) {
            if (el != u"kvltable")
                throw badFile(file, QStringLiteral("not a table export"));
            if (xml.attributes().value(QStringLiteral("format")).toInt() != XmlFormat)
                throw badFile(file, QStringLiteral("unknown export format"));
            root = true;
        } else if (el == u"column") {
            if (inserter)
                throw badFile(file, QStringLiteral("column after the first row"));
            if (fileColumns.size() >= MaxColumns)
                throw badFile(file, QStringLiteral("too many columns"));
            const QString c =
                matchColumn(cols, xml.attributes().value(QStringLiteral("name")).toString(), file);
            if (fileColumns.contains(c))
                throw badFile(file, QStringLiteral("column \"%1\" twice").arg(c));
            fileColumns.append(c);
        } else if (el == u"row") {
            // The first row fixes the column list, because the statement is prepared from it.
            if (!inserter) {
                if (fileColumns.isEmpty())
                    throw badFile(file, QStringLiteral("no columns"));
                inserter = std::make_unique<RowInserter>(db, table, fileColumns);
            }
            // Starts with an invalid QVariant for each column, which is bound as NULL. A column
            // the row does not mention thus becomes NULL and does not get its default.
            QVariantList values(fileColumns.size());
            while (xml.readNextStartElement()) {
                if (xml.name() != u"v")
                    throw badFile(file, QStringLiteral("unexpected element <%1>").arg(xml.name()));
                // Both attributes are copied before elementText() moves the reader on, after which
                // they could no longer be read.
                const QString c = xml.attributes().value(QStringLiteral("c")).toString();
                const QString kind = xml.attributes().value(QStringLiteral("t")).toString();
                // The position in fileColumns is also the bind position. A column the table has
                // but the file did not declare gives -1.
                const int at = fileColumns.indexOf(matchColumn(cols, c, file));
                if (at < 0)
                    throw badFile(file, QStringLiteral("value of column \"%1\" not listed").arg(c));
                const QString text = elementText(xml, file);
                QVariant v;
                bool ok = true;
                // NULL is told from empty text by the missing "t": <v c="x"/> is NULL, while <v
                // c="x" t="s"></v> is an empty string.
                if (kind.isEmpty()) {
                    v = QVariant();
                } else if (kind == u"i") {
                    // Text that is no number or does not fit 64 bits clears "ok", and the import
                    // ends with an error instead of storing 0.
                    v = text.toLongLong(&ok);
                } else if (kind == u"r") {
                    if (text == u"nan")
                        v = std::nan("");
                    else if (text == u"inf")
                        v = HUGE_VAL;
                    else if (text == u"-inf")
                        v = -HUGE_VAL;
                    else
                        v = text.toDouble(&ok);
                } else if (kind == u"s") {
                    v = text.isNull() ? QStringLiteral("")
                                      : text; // a null QString would be bound as NULL
                } else if (kind == u"s64") {
                    // With this option a character outside the base64 alphabet is an error; by
                    // default Qt skips it and would return different data. toLatin1() turns
                    // characters it cannot hold into "?", which fails here as well.
                    const auto r = QByteArray::fromBase64Encoding(
                        text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                    ok = bool(r);
                    const QString decoded = QString::fromUtf8(*r);
                    v = decoded.isNull() ? QStringLiteral("") : decoded;
                } else if (kind == u"b") {
                    const auto r = QByteArray::fromBase64Encoding(
                        text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                    ok = bool(r);
                    v = *r;
                } else {
                    ok = false;
                }
                if (!ok)
                    throw badFile(file, QStringLiteral("bad value of column \"%1\" in row %2")
                                            .arg(c)
                                            .arg(rows + 1));
                values[at] = v;
            }
            // readNextStartElement() returns false both at the end of a row and on broken XML.
            // Without this test a row cut short would be inserted with NULLs in place of its
            // missing values.
            if (xml.hasError())
                break;
            inserter->insert(values, ++rows);
        } else {
            throw badFile(file, QStringLiteral("unexpected element <%1>").arg(el));
        }
    }
    if (xml.hasError())
        throw badFile(file,
                      QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    if (!root)
        throw badFile(file, QStringLiteral("not a table export"));
    return rows;
}

// The first record names the columns, in any order and possibly only some of the table's. Each
// later record must have exactly as many fields.
qint64 importCsv(const QSqlDatabase& db, const QString& table, const QString& file, QIODevice& in) {
    const QList<ColumnInfo> cols = tableColumns(db, table);
    CsvTokenizer reader(in, file, u',', CsvLimits{MaxFieldChars, MaxFieldChars, MaxColumns + 1});
    QStringList fields;
    QList<bool> quoted;
    if (!reader.next(fields, quoted))
        throw badFile(file, QStringLiteral("no header row"));
    QStringList names;
    QList<bool> boolean;
    for (const QString& f : std::as_const(fields)) {
        int index = -1;
        const QString c = matchColumn(cols, f, file, &index);
        if (names.contains(c))
            throw badFile(file, QStringLiteral("column \"%1\" twice").arg(c));
        names.append(c);
        // Covers declared types such as BOOL and BOOLEAN. SQLite has no boolean type and would
        // keep a bound "true" as text, so the words are turned into 1 and 0 below.
        boolean.append(cols[index].type.startsWith(QLatin1String("BOOL")));
    }
    RowInserter inserter(db, table, names);
    qint64 rows = 0;
    // Counts records including the header and blank ones, while "rows" counts inserted rows. After
    // a header and one blank line, the first data record is record 3 but row 1.
    qint64 line = 1;
    while (reader.next(fields, quoted)) {
        ++line;
        // In a file with one column, a quoted empty field is a row holding empty text; an unquoted
        // one looks like a blank line and is skipped.
        if (fields.size() == 1 && fields[0].isEmpty() && !quoted[0])
            continue; // blank line
        if (fields.size() != names.size())
            throw badFile(file, QStringLiteral("record %1 has %2 fields, the header %3")
                                    .arg(line)
                                    .arg(fields.size())
                                    .arg(names.size()));
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i) {
            // Quoting separates NULL from empty text: the record x,,"" gives the text x, then
            // NULL, then an empty string. This test must come first, as the later branch for empty
            // fields takes only quoted ones.
            if (fields[i].isEmpty() && !quoted[i]) {
                values.append(QVariant());
            } else if (boolean[i] && fields[i].trimmed().compare(QLatin1String("true"),
                                                                 Qt::CaseInsensitive) == 0) {
                values.append(1);
            } else if (boolean[i] && fields[i].trimmed().compare(QLatin1String("false"),
                                                                 Qt::CaseInsensitive) == 0) {
                values.append(0);
            } else if (fields[i].isEmpty()) {
                values.append(QStringLiteral("")); // a null QString would be bound as NULL
            } else {
                // Bound as text without trimming. In an INTEGER column SQLite's affinity turns
                // "12" into the number 12; text that is no number is stored as text.
                values.append(fields[i]);
            }
        }
        inserter.insert(values, ++rows);
    }
    return rows;
}

} // namespace

qint64 ExportTableXml(const QSqlDatabase& db, const QString& requested, const QString& file) {
    const QString table = checkedTable(db, requested);
    const QList<ColumnInfo> cols = tableColumns(db, table);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an
    // exception on the way leaves an earlier export as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("kvltable"));
    xml.writeAttribute(QStringLiteral("name"), table);
    xml.writeAttribute(QStringLiteral("format"), QString::number(XmlFormat));
    QStringList select;
    for (const ColumnInfo& c : cols) {
        xml.writeEmptyElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("name"), c.name);
        // typeof() tells the stored kind of each value, whatever the column's declared type.
        select.append(QuoteIdentifier(c.name));
        // Each column takes two places in the result: for columns a and b the query returns a,
        // typeof(a), b, typeof(b). Column i therefore has its value at 2 * i and its kind at 2 * i
        // + 1; b is found at 2 and 3.
        select.append(QStringLiteral("typeof(%1)").arg(QuoteIdentifier(c.name)));
    }
    Transaction snapshot(db, Transaction::Read); // one consistent state of the table
    QSqlQuery q(db);
    // Lets Qt drop each row once it is read, so a large table is not gathered in memory.
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                            .arg(select.join(QStringLiteral(", ")), QuoteIdentifier(table));
    if (!q.exec(sql)) {
        // A table without rowid has no rowid to order by.
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2")
                        .arg(select.join(QStringLiteral(", ")), QuoteIdentifier(table))))
            throw DbError::fromSql(q.lastError(), sql);
    }
    qint64 rows = 0;
    while (q.next()) {
        xml.writeStartElement(QStringLiteral("row"));
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = q.value(2 * i);
            const QString kind = q.value(2 * i + 1).toString();
            // Written without a "t" attribute, which is how importXml() recognises NULL.
            if (kind == u"null") {
                xml.writeEmptyElement(QStringLiteral("v"));
                xml.writeAttribute(QStringLiteral("c"), cols[i].name);
                continue;
            }
            xml.writeStartElement(QStringLiteral("v"));
            xml.writeAttribute(QStringLiteral("c"), cols[i].name);
            if (kind == u"integer") {
                xml.writeAttribute(QStringLiteral("t"), QStringLiteral("i"));
                xml.writeCharacters(QString::number(v.toLongLong()));
            } else if (kind == u"real") {
                xml.writeAttribute(QStringLiteral("t"), QStringLiteral("r"));
                xml.writeCharacters(realText(v.toDouble()));
            } else if (kind == u"blob") {
                xml.writeAttribute(QStringLiteral("t"), QStringLiteral("b"));
                xml.writeCharacters(QString::fromLatin1(v.toByteArray().toBase64()));
            } else {
                // Of the five results of typeof() only "text" is left for this branch.
                const QString s = v.toString();
                if (xmlSafe(s)) {
                    xml.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
                    xml.writeCharacters(s);
                } else {
                    xml.writeAttribute(QStringLiteral("t"), QStringLiteral("s64"));
                    xml.writeCharacters(QString::fromLatin1(s.toUtf8().toBase64()));
                }
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        ++rows;
    }
    // All rows have been read by now; what remains concerns only the file, so the database need
    // not be held any longer.
    snapshot.commit();
    xml.writeEndElement();
    xml.writeEndDocument();
    // Errors can surface in the writer or only when the file is finished, so both are tested
    // before the export counts as done.
    if (xml.hasError() || !out.commit())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
    return rows;
}

// Adds to the rows already in the table and returns how many were inserted. The file is opened and
// its size checked before the transaction begins, so a missing or oversized file never touches the
// database.
qint64 ImportTable(const QSqlDatabase& db, const QString& requested, const QString& file,
                   TableFileFormat format) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Cannot read %1: %2").arg(file, in.errorString()));
    if (in.size() > MaxImportBytes)
        throw badFile(file, QStringLiteral("file too large"));
    // The table lookup, the reading of its columns and all inserts belong to this one transaction.
    Transaction tx(db);
    const QString table = checkedTable(db, requested);
    qint64 rows = 0;
    // Any format other than Xml is read as CSV.
    if (format == TableFileFormat::Xml)
        rows = importXml(db, table, file, in);
    else
        try {
            rows = importCsv(db, table, file, in);
        } catch (const CsvError& e) {
            // Callers then have one exception type to handle; a DbError thrown by importCsv()
            // itself passes through unchanged.
            throw DbError(DbError::Kind::BadInput, e.message());
        }
    // Reached only when the whole file was read without an exception: a bad value in row 900 means
    // that the 899 rows before it are not committed either.
    tx.commit();
    return rows;
}

} // namespace kvl
