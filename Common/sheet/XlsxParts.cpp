/*
 * Turns the XML parts of a workbook into plain structures and fills a Sheet from a worksheet's
 * cells. The parsers pull their tokens through one XmlPart, which feeds the XML reader, counts the
 * bytes and raises SheetError with the place and line. A parser first checks the root element,
 * then walks its children with nextChild(); a child it is given has to be consumed to its end tag
 * before the next call, or the nesting is lost. ParseSheet depends on the others: shared strings,
 * styles and the 1904 flag have to be parsed first and handed over in SheetContext.
 */
#include "XlsxParts.h"

#include "Common/util/TimeConv.h"

#include <QXmlStreamReader>

#include <cmath>

namespace kvl::xlsx {

namespace {

// Also how far reading can run past a bound before it is noticed: the count is tested after each
// chunk.
constexpr qint64 ChunkBytes = 64 * 1024;
// Bounds two collections in ParseStyles: number format codes beyond it are ignored, while one cell
// format too many throws.
constexpr int MaxCellFormats = 65536;
// ParseRelations allows four times as many relations, 16384, since a part also links to things
// that are not sheets.
constexpr int MaxSheets = 4096;
// Days from 1899-12-30 to 1904-01-01, for workbooks that count from 1904.
constexpr double Days1904 = 1462;

// A pull parser fed from a stream chunk by chunk, so that a part is never read whole and the bytes
// it yields are counted against a bound however much its header says it holds.
class XmlPart {
public:
    // The stream is held by reference, so it has to stay open and outlive the parser.
    XmlPart(QIODevice& in, QString place, qint64 maxBytes)
        : in_(in), place_(std::move(place)), maxBytes_(maxBytes) {}

    // The reader reports a premature end when its buffer runs dry. That error is recoverable:
    // after addData() the next readNext() resumes where it stopped, so the loop feeds one chunk
    // and tries again.
    QXmlStreamReader::TokenType next() {
        for (;;) {
            const QXmlStreamReader::TokenType t = xml_.readNext();
            // Refusing the declaration also rules out entities defined inside the document, which
            // could expand to far more text than the bytes counted here.
            if (t == QXmlStreamReader::DTD)
                fail(QStringLiteral("a document type declaration (DTD) is not accepted"));
            // Predefined entities such as &amp; arrive as ordinary characters and do not come this
            // way.
            if (t == QXmlStreamReader::EntityReference)
                fail(QStringLiteral("an entity reference is not accepted"));
            if (t != QXmlStreamReader::Invalid)
                return t;
            // A premature end is final once the stream has ended; other errors mean malformed XML
            // at once.
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended_)
                fail(xml_.errorString());
            const QByteArray chunk = in_.read(ChunkBytes);
            // An empty read may be the end of the stream or a failure, and atEnd() tells them
            // apart. At a true end the loop runs once more, so that a document cut short is
            // reported by the reader's own error.
            if (chunk.isEmpty()) {
                if (!in_.atEnd())
                    fail(QStringLiteral("cannot be read (%1)").arg(in_.errorString()));
                ended_ = true;
                continue;
            }
            // Counted and tested before the chunk reaches the reader, so nothing from the chunk
            // that breaks the bound is parsed.
            read_ += chunk.size();
            if (read_ > maxBytes_)
                fail(QStringLiteral("is larger than the limit of %1 bytes").arg(maxBytes_));
            xml_.addData(chunk);
        }
    }

    // Moves to the next start element inside the current element; false at its end.
    bool nextChild() {
        int depth = 0;
        for (;;) {
            const QXmlStreamReader::TokenType t = next();
            // The child handed out is still open. Its attributes have to be read now, and its end
            // tag consumed by skip(), text(), stringItem() or a nested nextChild() loop; otherwise
            // the next call takes that end tag for the parent's and stops too early.
            if (t == QXmlStreamReader::StartElement) {
                if (depth == 0)
                    return true;
                ++depth;
            } else if (t == QXmlStreamReader::EndElement) {
                if (depth == 0)
                    return false;
                --depth;
            } else if (t == QXmlStreamReader::EndDocument) {
                return false;
            }
        }
    }
    // Leaves the current element (after its start tag), skipping what it holds.
    void skip() {
        // The recursion consumes a child up to its end tag, and the nextChild() that returns false
        // has consumed the current element's own. An empty element ends at the first call.
        while (nextChild())
            skip();
    }
    // The text of the current element and of every element inside it, up to `maxChars`.
    QString text(qsizetype maxChars) {
        QString out;
        int depth = 0;
        for (;;) {
            const QXmlStreamReader::TokenType t = next();
            if (t == QXmlStreamReader::Characters) {
                // One text can arrive as several tokens, for instance around a CDATA section or a
                // nested element, so the pieces are appended and the sum is tested.
                out += xml_.text();
                if (out.size() > maxChars)
                    fail(QStringLiteral("holds a text longer than the limit of %1 characters")
                             .arg(maxChars));
            } else if (t == QXmlStreamReader::StartElement) {
                ++depth;
            } else if (t == QXmlStreamReader::EndElement) {
                // Compares before it decrements: the end tag met at depth 0 is the current
                // element's own. In <v>a<b>c</b>d</v> the depth goes 0, 1, 0, and </v> returns
                // "acd".
                if (depth-- == 0)
                    return out;
            } else if (t == QXmlStreamReader::EndDocument) {
                return out;
            }
        }
    }
    // Text of this element's own text children only: phonetic runs (<rPh>) are left out.
    QString stringItem(qsizetype maxChars) {
        QString out;
        while (nextChild()) {
            const QStringView n = name();
            // A plain string has its <t> directly; rich text has runs <r>, each with formatting
            // and a <t>. The pieces are joined in document order, so
            // <r><t>Ab</t></r><r><t>c</t></r> gives "Abc".
            if (n == u"t") {
                out += text(maxChars);
            } else if (n == u"r") {
                while (nextChild()) {
                    if (name() == u"t")
                        out += text(maxChars);
                    else
                        skip();
                }
            } else {
                skip();
            }
            // text() bounds a single piece only; this bounds their sum, so many short runs cannot
            // add up to an overlong string.
            if (out.size() > maxChars)
                fail(QStringLiteral("holds a text longer than the limit of %1 characters")
                         .arg(maxChars));
        }
        return out;
    }
    // Goes to the root element; throws when there is none or it has another name.
    void root(QStringView expected) {
        if (!nextChild() || name() != expected)
            fail(QStringLiteral("is not a %1 part").arg(expected));
    }

    // The local name, so an element written with a namespace prefix matches too. The view belongs
    // to the reader and is good only until the next token is read.
    QStringView name() const { return xml_.name(); }
    // A missing attribute gives an empty view, the same as an empty value. The view must be used
    // or copied before the reader moves on.
    QStringView attribute(const char* n) const {
        return xml_.attributes().value(QLatin1StringView(n));
    }
    // An attribute by local name whatever its namespace prefix (relation ids are r:id).
    QStringView anyAttribute(QStringView local) const {
        for (const QXmlStreamAttribute& a : xml_.attributes())
            if (a.name() == local)
                return a.value();
        return {};
    }
    // The line is where the reader stands now, which may be after the start of the element at
    // fault.
    [[noreturn]] void fail(const QString& what) const {
        throw SheetError(
            QStringLiteral("%1 (line %2): %3").arg(place_).arg(xml_.lineNumber()).arg(what));
    }
    const QString& place() const { return place_; }

private:
    QIODevice& in_;
    QString place_;
    qint64 maxBytes_;
    qint64 read_ = 0;
    // Set at the end of the stream; from then on next() treats a premature end as an error instead
    // of asking for more.
    bool ended_ = false;
    QXmlStreamReader xml_;
};

// Gives 0 with *ok false for text that is no integer, a missing attribute included.
int toInt(QStringView s, bool* ok) {
    return s.trimmed().toInt(ok);
}

// "B12" -> column 1, row 11 (0-based); false when it is no cell reference.
bool parseCellRef(QStringView ref, int* column, int* row) {
    qsizetype i = 0;
    qint64 col = 0;
    // Takes at most three ASCII letters. A fourth stays in the row part and makes the number
    // invalid, so "ABCD1" is refused.
    while (i < ref.size() && i < 3 && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Base 26 with digits 1 to 26 and no zero: "AA" is 1 * 26 + 1 = 27, hence column 26 after
        // the final minus one. Three letters reach at most 18278, so the cast to int is sound; the
        // caller applies the column limit.
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == 0)
        return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    // 1048576 is the last row of the file format. The sign is tested apart because the conversion
    // itself would accept "+12". The outputs stay untouched on failure.
    if (!ok || r < 1 || r > 1048576 || ref.mid(i).startsWith(u'+') || ref.mid(i).startsWith(u'-'))
        return false;
    *column = int(col - 1);
    *row = int(r - 1);
    return true;
}

QString cellName(int column, int row) {
    QString letters;
    // The inverse of parseCellRef. The minus one inside the loop accounts for the missing zero
    // digit: column 27 starts with c = 28, gives 'B' and c = 1, then 'A' and c = 0, so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace

NumberStyle ClassifyNumberFormat(int id, const QString& code) {
    // Ids below 164 are built-in and decided by number alone, even if a code is given. A custom id
    // without a code passes through this block and the empty loop below and ends as Number.
    if (id < 164 || code.isEmpty()) {
        if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
            (id >= 50 && id <= 58))
            return NumberStyle::Date;
        if (id == 22)
            return NumberStyle::DateTime;
        if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
            return NumberStyle::Time;
        if (id < 164)
            return NumberStyle::Number;
    }
    // The first section of the code, without literal text, colours, locales, padding and escapes.
    bool date = false;
    bool time = false;
    bool month = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // Quoted text is literal: in 0 "days" the letters d, y and s must not make the format a
        // date.
        if (inQuotes) {
            inQuotes = c != u'"';
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Steps over the character that follows, which is an escaped literal, a padding width
            // or a fill character. At the end of the code this merely ends the loop.
            ++i;
        } else if (c == u';') {
            break;
        } else if (c == u'[') {
            // Brackets hold a colour, locale, condition or elapsed time, so the content is judged
            // as a whole and then jumped over; the d of [Red] does not count. An unclosed bracket
            // ends the scan with what was found so far.
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                break;
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time
            if (!inside.isEmpty() &&
                (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size() ||
                 inside.count(u's') == inside.size()))
                time = true;
            i = end;
        } else {
            const char16_t l = c.toLower().unicode();
            if (l == u'y' || l == u'd')
                date = true;
            else if (l == u'h' || l == u's')
                time = true;
            else if (l == u'm')
                month = true;
            else if (l == u'g' &&
                     code.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                i += 6;
        }
    }
    // A lone "m" is a month; beside hours or seconds it is minutes.
    if (month && !time)
        date = true;
    // By now "d/m/yy h:mm" has date and time set, "mm:ss" has time alone because its m counts as
    // minutes, and "mmm" has become a date.
    if (date && time)
        return NumberStyle::DateTime;
    if (date)
        return NumberStyle::Date;
    if (time)
        return NumberStyle::Time;
    return NumberStyle::Number;
}

// On return names and relations have equal length, at least one entry, and active is a valid index
// into them.
WorkbookPart ParseWorkbook(QIODevice& in, const QString& place, qint64 maxBytes) {
    XmlPart xml(in, place, maxBytes);
    xml.root(u"workbook");
    WorkbookPart out;
    while (xml.nextChild()) {
        const QStringView n = xml.name();
        if (n == u"workbookPr") {
            const QStringView d = xml.attribute("date1904");
            out.date1904 = d == u"1" || d == u"true";
            xml.skip();
        } else if (n == u"bookViews") {
            // Only the first view decides the active sheet, even when it has no usable activeTab;
            // further views are skipped.
            bool first = true;
            while (xml.nextChild()) {
                if (first && xml.name() == u"workbookView") {
                    first = false;
                    bool ok = false;
                    const int tab = toInt(xml.attribute("activeTab"), &ok);
                    if (ok)
                        out.active = tab;
                }
                xml.skip();
            }
        } else if (n == u"sheets") {
            while (xml.nextChild()) {
                if (xml.name() == u"sheet") {
                    if (out.names.size() >= MaxSheets)
                        xml.fail(QStringLiteral("has more than %1 sheets").arg(MaxSheets));
                    // Both lists grow together, with an empty string for a missing attribute, so
                    // that one index serves for both.
                    out.names.append(xml.attribute("name").toString());
                    out.relations.append(xml.anyAttribute(u"id").toString());
                }
                xml.skip();
            }
        } else {
            xml.skip();
        }
    }
    if (out.names.isEmpty())
        xml.fail(QStringLiteral("names no sheet"));
    // Checked after the whole part is read, because the views usually come before the sheets they
    // point to. An activeTab of 5 in a book of three sheets falls back to 0.
    if (out.active < 0 || out.active >= out.names.size())
        out.active = 0;
    return out;
}

QList<Relation> ParseRelations(QIODevice& in, const QString& place, qint64 maxBytes) {
    XmlPart xml(in, place, maxBytes);
    xml.root(u"Relationships");
    QList<Relation> out;
    while (xml.nextChild()) {
        if (xml.name() == u"Relationship") {
            if (out.size() >= MaxSheets * 4)
                xml.fail(QStringLiteral("has too many relations"));
            // Targets are kept as written; resolving them needs the folder of the owning part,
            // which is not known here.
            out.append({xml.attribute("Id").toString(), xml.attribute("Type").toString(),
                        xml.attribute("Target").toString()});
        }
        xml.skip();
    }
    return out;
}

QStringList ParseSharedStrings(QIODevice& in, const QString& place, qint64 maxBytes,
                               const SheetLimits& limits) {
    XmlPart xml(in, place, maxBytes);
    xml.root(u"sst");
    QStringList out;
    while (xml.nextChild()) {
        if (xml.name() != u"si") {
            xml.skip();
            continue;
        }
        if (out.size() >= limits.maxSharedStrings)
            xml.fail(QStringLiteral("has more than %1 strings").arg(limits.maxSharedStrings));
        // Cells name a string by its position, so empty items are appended as well; leaving one
        // out would shift those after it.
        out.append(xml.stringItem(limits.maxCellChars));
    }
    return out;
}

StylesPart ParseStyles(QIODevice& in, const QString& place, qint64 maxBytes) {
    XmlPart xml(in, place, maxBytes);
    xml.root(u"styleSheet");
    // Codes and ids are collected first and matched after the loop, so the order of the two
    // sections does not matter.
    QHash<int, QString> codes;
    QList<int> formatIds;
    while (xml.nextChild()) {
        const QStringView n = xml.name();
        if (n == u"numFmts") {
            while (xml.nextChild()) {
                if (xml.name() == u"numFmt") {
                    bool ok = false;
                    const int id = toInt(xml.attribute("numFmtId"), &ok);
                    if (ok && codes.size() < MaxCellFormats)
                        codes.insert(id, xml.attribute("formatCode").toString());
                }
                xml.skip();
            }
        } else if (n == u"cellXfs") {
            while (xml.nextChild()) {
                if (xml.name() == u"xf") {
                    if (formatIds.size() >= MaxCellFormats)
                        xml.fail(
                            QStringLiteral("has more than %1 cell formats").arg(MaxCellFormats));
                    bool ok = false;
                    const int id = toInt(xml.attribute("numFmtId"), &ok);
                    // An unreadable id becomes 0, a plain number, rather than being dropped: cells
                    // refer to formats by position.
                    formatIds.append(ok ? id : 0);
                }
                xml.skip();
            }
        } else {
            // Other sections that also hold <xf> elements, such as cellStyleXfs, end here and must
            // not add to the list.
            xml.skip();
        }
    }
    StylesPart out;
    out.cellFormats.reserve(formatIds.size());
    // A custom id without a stored code gets an empty string and is classified as Number.
    for (const int id : std::as_const(formatIds))
        out.cellFormats.append(ClassifyNumberFormat(id, codes.value(id)));
    return out;
}

// Cells go into the sheet as they are read, so after a throw it may hold part of the data and
// should be discarded.
void ParseSheet(QIODevice& in, const QString& place, qint64 maxBytes, const SheetContext& context,
                Sheet& sheet) {
    XmlPart xml(in, place, maxBytes);
    xml.root(u"worksheet");
    const SheetLimits& limits = context.limits;
    // Starts before the first row, so that a row without a number becomes row 0. Later ones follow
    // their predecessor: after r="5" (index 4) an unnumbered row gets index 5.
    int rowIndex = -1;
    while (xml.nextChild()) {
        if (xml.name() != u"sheetData") {
            xml.skip();
            continue;
        }
        while (xml.nextChild()) {
            if (xml.name() != u"row") {
                xml.skip();
                continue;
            }
            const QStringView r = xml.attribute("r");
            if (r.isEmpty()) {
                ++rowIndex;
            } else {
                bool ok = false;
                const qint64 n = r.trimmed().toLongLong(&ok);
                if (!ok || n < 1)
                    xml.fail(QStringLiteral("row number \"%1\" is not valid").arg(r));
                // Compared while still 64 bits wide, so a huge number is refused before the cast
                // to int could cut it.
                if (n > limits.maxRows)
                    xml.fail(QStringLiteral("row %1 is beyond the limit of %2 rows")
                                 .arg(n)
                                 .arg(limits.maxRows));
                rowIndex = int(n - 1);
            }
            // Catches rows numbered by counting, which skipped the test above.
            if (rowIndex >= limits.maxRows)
                xml.fail(QStringLiteral("more than %1 rows").arg(limits.maxRows));
            int column = -1;
            while (xml.nextChild()) {
                if (xml.name() != u"c") {
                    xml.skip();
                    continue;
                }
                const QStringView ref = xml.attribute("r");
                if (ref.isEmpty()) {
                    ++column;
                } else {
                    int refRow = 0;
                    // Sets column as well, so cells without a reference continue from here: after
                    // "D2" (column 3) the next is column 4.
                    if (!parseCellRef(ref, &column, &refRow))
                        xml.fail(QStringLiteral("cell reference \"%1\" is not valid").arg(ref));
                    if (refRow != rowIndex)
                        xml.fail(QStringLiteral("cell %1 lies outside its row %2")
                                     .arg(ref)
                                     .arg(rowIndex + 1));
                }
                if (column >= limits.maxColumns)
                    xml.fail(QStringLiteral("cell %1 is beyond the limit of %2 columns")
                                 .arg(cellName(column, rowIndex))
                                 .arg(limits.maxColumns));
                // Copied, not viewed: the children are read before the type is used, and that
                // invalidates the view.
                const QString type = xml.attribute("t").toString();
                bool styled = false;
                const int style = toInt(xml.attribute("s"), &styled);
                QString value;
                QString inlineText;
                bool hasValue = false;
                while (xml.nextChild()) {
                    const QStringView n = xml.name();
                    if (n == u"v") {
                        value = xml.text(limits.maxCellChars);
                        hasValue = true;
                    } else if (n == u"is") {
                        inlineText = xml.stringItem(limits.maxCellChars);
                        hasValue = true;
                    } else {
                        xml.skip(); // the formula: its cached value is in <v>
                    }
                }
                // A cell with only formatting, or a formula without a cached value, is left out.
                // Its column has already been counted, so its neighbours keep their places.
                if (!hasValue)
                    continue;
                const QString at = cellName(column, rowIndex);
                SheetCell cell;
                if (type == u"s") {
                    bool ok = false;
                    const qint64 index = value.trimmed().toLongLong(&ok);
                    // Without a string table the count is 0 and any index is refused, so the
                    // pointer is not followed below.
                    const qsizetype count =
                        context.sharedStrings ? context.sharedStrings->size() : 0;
                    if (!ok || index < 0 || index >= count)
                        xml.fail(QStringLiteral("cell %1 names shared string %2 of %3")
                                     .arg(at, value.left(20))
                                     .arg(count));
                    cell.text = context.sharedStrings->at(index);
                    cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
                } else if (type == u"inlineStr") {
                    cell.text = inlineText;
                    cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
                } else if (type == u"str" || type == u"e") {
                    cell.text = value;
                    cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
                } else if (type == u"b") {
                    cell.kind = CellKind::Text;
                    // Anything but "1" counts as false.
                    cell.number = value.trimmed() == u"1" ? 1 : 0;
                    cell.text = cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (type == u"d") {
                    QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
                    if (!dt.isValid())
                        dt =
                            QDateTime(QDate::fromString(value.trimmed(), Qt::ISODate), QTime(0, 0));
                    if (!dt.isValid())
                        xml.fail(QStringLiteral("cell %1 holds no date: \"%2\"")
                                     .arg(at, value.left(40)));
                    // No 1904 shift here: the cell states a calendar date, not a count from the
                    // workbook's first day.
                    cell.number = DateTimeToDays(dt);
                    cell.kind = CellKind::Date;
                    cell.text = DateText(cell.number, dt.time() != QTime(0, 0));
                } else if (type.isEmpty() || type == u"n") {
                    // A blank value is treated like a missing one and sets no cell.
                    if (value.trimmed().isEmpty())
                        continue;
                    bool ok = false;
                    const double v = value.trimmed().toDouble(&ok);
                    // The conversion accepts words such as "inf" and "nan", hence the separate
                    // test for a finite number.
                    if (!ok || !std::isfinite(v))
                        xml.fail(QStringLiteral("cell %1 holds no number: \"%2\"")
                                     .arg(at, value.left(40)));
                    // A missing, unreadable or out-of-range style index shows the value as a plain
                    // number; the range tests have to come before at().
                    const NumberStyle ns = styled && context.styles && style >= 0 &&
                                                   style < context.styles->cellFormats.size()
                                               ? context.styles->cellFormats.at(style)
                                               : NumberStyle::Number;
                    cell.number = v;
                    if (ns == NumberStyle::Number) {
                        cell.kind = CellKind::Number;
                        cell.text = NumberText(v);
                    } else if (ns == NumberStyle::Time) {
                        // Left without the 1904 shift, since a time of day or a duration does not
                        // depend on the starting day: 0.5 is half a day in both systems.
                        cell.kind = CellKind::Time;
                        cell.text = TimeText(v);
                    } else {
                        // In a 1904 workbook the stored 1 means 2 January 1904; 1 + 1462 = 1463 is
                        // the same day counted from 1899-12-30.
                        if (context.date1904)
                            cell.number += Days1904;
                        cell.kind = CellKind::Date;
                        cell.text = DateText(cell.number, ns == NumberStyle::DateTime);
                    }
                } else {
                    xml.fail(QStringLiteral("cell %1 has the unknown type \"%2\"")
                                 .arg(at, type.left(20)));
                }
                sheet.setCell(rowIndex, column, std::move(cell));
            }
        }
    }
}

} // namespace kvl::xlsx
