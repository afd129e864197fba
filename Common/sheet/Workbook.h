#pragma once

// Spreadsheets read for the imports: .xlsx (Office Open XML), .xls (Excel 97-2003 and 5.0/95,
// read through FreeXL) and .csv. A workbook gives its sheet names in workbook order and the sheet
// that was active when it was saved; a sheet gives its cells, each with its kind and the text a
// spreadsheet shows for it, and its last used row.
//
// Every input is bounded (SheetLimits) and every failure throws SheetError naming the file and the
// place (part, sheet, cell or record).
//
// Kinds: dates and times are numbers in days since 1899-12-30 (a time alone is a fraction of a
// day), told apart from plain numbers by the cell's number format. Display texts do not depend on
// the system's locale: numbers with "." and up to 15 significant digits, dates "dd/MM/yyyy" (with
// " hh:mm:ss" when the format shows a time), times "h:mm:ss" with the hours not wrapped at 24.
// A CSV has no formats: every non-empty field is a text cell.
//
// Limits of the sources: FreeXL gives an .xls date or time cell as text; a time alone comes back
// without its whole days (1.0 shown "[h]:mm" reads 0:00:00), and the active sheet of an .xls is not
// known: the first sheet counts as active.

#include "Common/util/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kvl {

class SheetError : public Error {
public:
    using Error::Error;
};

struct SheetLimits {
    qint64 maxFileBytes = 64LL * 1024 * 1024;
    int maxRows = 100000;
    int maxColumns = 1024;
    qsizetype maxCellChars = 32767;             // the most a spreadsheet cell holds
    qint64 maxEntryBytes = 256LL * 1024 * 1024; // one part of an .xlsx, unpacked
    qint64 maxCompressionRatio = 200;           // unpacked over packed, for entries over 1 MiB
    qint64 maxSharedStrings = 1000000;
};

enum class CellKind { Empty, Number, Text, Date, Time };

struct SheetCell {
    CellKind kind = CellKind::Empty;
    // Number, Date, Time: the value (days since 1899-12-30 for dates and times).
    double number = 0;
    // What a spreadsheet shows; empty for an empty cell.
    QString text;

    bool isEmpty() const { return kind == CellKind::Empty; }
    bool isNumeric() const {
        return kind == CellKind::Number || kind == CellKind::Date || kind == CellKind::Time;
    }
};

class Sheet {
public:
    QString name;

    // Rows 1 to lastUsedRow() hold every value of the sheet: the last row with a non-empty cell
    // (0 for an empty sheet). Trailing rows of formatting only do not count.
    int lastUsedRow() const { return int(rows_.size()); }
    // One more than the rightmost column holding a value, over all rows.
    int columnCount() const { return columns_; }
    // A cell by 0-based row and column; an empty cell outside the used range.
    const SheetCell& cell(int row, int column) const;

    // Builders for the readers: cells are set in any order.
    void setCell(int row, int column, SheetCell cell);
    void finish(); // drops trailing empty rows

private:
    QList<QList<SheetCell>> rows_;
    int columns_ = 0;
};

// The CSV separator: "," always, or ";" or "," as the first line suggests.
enum class CsvSeparator { Comma, FromFirstLine };

class Workbook {
public:
    // Opens a file by its extension, lower-cased: ".xlsx", ".xls" or ".csv" (one sheet named after
    // the file). Throws SheetError.
    static Workbook Open(const QString& file, CsvSeparator csv = CsvSeparator::Comma,
                         const SheetLimits& limits = {});

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    const QString& fileName() const;
    QStringList sheetNames() const;
    // Index of the sheet active when the workbook was saved.
    int activeSheet() const;
    // Reads one sheet by index or by name. Throws SheetError.
    Sheet sheet(int index) const;
    Sheet sheet(const QString& name) const;

    class Source; // one per format

private:
    explicit Workbook(std::unique_ptr<Source> source);
    std::unique_ptr<Source> source_;
};

// Display texts of a value, as the readers give them.
QString NumberText(double value);
QString DateText(double days, bool withTime);
QString TimeText(double days);

} // namespace kvl
