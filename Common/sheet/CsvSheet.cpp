// .csv as a one-sheet workbook: every non-empty field a text cell.

#include "CsvTokenizer.h"
#include "WorkbookSource.h"

#include <QFile>
#include <QFileInfo>

namespace kvl {

namespace {

class CsvSource : public Workbook::Source {
public:
    // The whole file is parsed here, so a bad record or a crossed limit fails when the workbook is
    // opened, not when its sheet is read.
    CsvSource(const QString& file, CsvSeparator separator, const SheetLimits& limits)
        : Source(file, limits) {
        // Only the last suffix is dropped: "plan.v2.csv" gives the sheet "plan.v2".
        names.append(QFileInfo(file).completeBaseName());
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw SheetError(QStringLiteral("%1: %2").arg(file, in.errorString()));
        // Text never holds a NUL byte; a program or a picture named .csv does.
        if (in.peek(64 * 1024).contains('\0'))
            throw SheetError(QStringLiteral("%1: not a text file").arg(file));
        // Tokenizer errors leave as SheetError, the one type Workbook promises its callers.
        try {
            CsvLimits csv;
            csv.maxFieldChars = limits.maxCellChars;
            csv.maxFields = limits.maxColumns;
            // The record bound never falls below the cell bound; with the default 32767 it is 4
            // MiB.
            csv.maxRecordChars = std::max<qsizetype>(limits.maxCellChars, 4 * 1024 * 1024);
            CsvTokenizer reader(in, file, separator == CsvSeparator::Comma ? u',' : char16_t(0),
                                csv);
            QStringList fields;
            QList<bool> quoted;
            int row = 0;
            while (reader.next(fields, quoted)) {
                // Tested before storing: with a limit of 100000, record 100001 arrives with row at
                // 100000 and throws.
                if (row >= limits.maxRows)
                    throw SheetError(
                        QStringLiteral("%1: more than %2 rows").arg(file).arg(limits.maxRows));
                for (int c = 0; c < fields.size(); ++c) {
                    if (fields[c].isEmpty())
                        continue;
                    SheetCell cell;
                    cell.kind = CellKind::Text;
                    cell.text = fields[c];
                    sheet_.setCell(row, c, std::move(cell));
                }
                // Blank records count too, so later cells keep their row number.
                ++row;
            }
        } catch (const CsvError& e) {
            throw SheetError(e.message());
        }
    }

    // The copy lets Workbook name and trim its sheet while this one stays unchanged for the next
    // call.
    Sheet read(int) override { return sheet_; }

private:
    Sheet sheet_;
};

} // namespace

std::unique_ptr<Workbook::Source> OpenCsv(const QString& file, CsvSeparator separator,
                                          const SheetLimits& limits) {
    return std::make_unique<CsvSource>(file, separator, limits);
}

} // namespace kvl
