/*
 * Opens a spreadsheet by its extension and hands out its sheets in one common form. Open checks
 * existence and size, then passes the file to the reader for its format, whose Source the Workbook
 * owns. sheet() has that Source read the cells, then adds the name and trims trailing empty rows.
 * The text functions at the end give numbers, dates and times their display form.
 */
#include "Workbook.h"

#include "WorkbookSource.h"

#include "Common/util/TimeConv.h"

#include <QFileInfo>

#include <cmath>

namespace kvl {

namespace {

// cell() returns references to this object for positions outside the data, so it must outlive
// every sheet.
const SheetCell EmptyCell;
// 31/12/9999, the last date a spreadsheet shows.
constexpr double LastDate = 2958465;

} // namespace

const SheetCell& Sheet::cell(int row, int column) const {
    // Rows differ in length, so the column is checked against its own row and not against
    // columns_.
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
        return EmptyCell;
    return rows_[row][column];
}

void Sheet::setCell(int row, int column, SheetCell cell) {
    // Dropping empty cells keeps formatting alone from adding rows or columns; a first cell at (4,
    // 2) makes five rows and three columns.
    if (cell.isEmpty() || row < 0 || column < 0)
        return;
    if (row >= rows_.size())
        rows_.resize(row + 1);
    QList<SheetCell>& r = rows_[row];
    if (column >= r.size())
        r.resize(column + 1);
    r[column] = std::move(cell);
    columns_ = std::max(columns_, column + 1);
}

void Sheet::finish() {
    // Only cells with a value are ever set, so the last row is in use unless nothing was set.
    while (!rows_.isEmpty() && rows_.constLast().isEmpty())
        rows_.removeLast();
}

Workbook::Workbook(std::unique_ptr<Source> source) : source_(std::move(source)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
// Defined here, with the moves, because unique_ptr needs the complete Source to delete it and
// Workbook.h only declares that class.
Workbook::~Workbook() = default;

Workbook Workbook::Open(const QString& file, CsvSeparator csv, const SheetLimits& limits) {
    const QFileInfo info(file);
    if (!info.isFile())
        throw SheetError(QStringLiteral("%1: the file does not exist").arg(file));
    if (info.size() > limits.maxFileBytes)
        throw SheetError(QStringLiteral("%1: the file is larger than the limit of %2 MB")
                             .arg(file)
                             .arg(limits.maxFileBytes / (1024 * 1024)));
    const QString ext = info.suffix().toLower();
    if (ext == u"xlsx")
        return Workbook(OpenXlsx(file, limits));
    if (ext == u"xls")
        return Workbook(OpenXls(file, limits));
    if (ext == u"csv")
        return Workbook(OpenCsv(file, csv, limits));
    throw SheetError(
        QStringLiteral("%1: not a spreadsheet (.xlsx, .xls) or CSV file (.csv)").arg(file));
}

const QString& Workbook::fileName() const {
    return source_->file;
}

QStringList Workbook::sheetNames() const {
    return source_->names;
}

int Workbook::activeSheet() const {
    return source_->active;
}

Sheet Workbook::sheet(int index) const {
    if (index < 0 || index >= source_->names.size())
        throw SheetError(
            QStringLiteral("%1: there is no sheet %2").arg(source_->file).arg(index + 1));
    Sheet s = source_->read(index);
    s.name = source_->names.at(index);
    s.finish();
    return s;
}

Sheet Workbook::sheet(const QString& name) const {
    // The match is exact, letter case included, and the first of several equal names wins.
    const qsizetype index = source_->names.indexOf(name);
    if (index < 0)
        throw SheetError(QStringLiteral("%1: there is no sheet \"%2\"").arg(source_->file, name));
    return sheet(int(index));
}

QString NumberText(double value) {
    // Below 1e15 a whole double converts to qint64 exactly, so 3.0 gives "3"; other values get 15
    // digits, which turns 0.1 + 0.2 into "0.3".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString DateText(double days, bool withTime) {
    // Values outside the date range are shown as plain numbers. Inside it, 45292.5 gives
    // 01/01/2024 12:00:00.
    if (!std::isfinite(days) || std::fabs(days) > LastDate)
        return NumberText(days);
    const QDateTime dt = DaysToDateTime(days);
    return dt.toString(withTime ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                : QStringLiteral("dd/MM/yyyy"));
}

QString TimeText(double days) {
    if (!std::isfinite(days) || std::fabs(days) > LastDate)
        return NumberText(days);
    // Rounding to whole seconds before splitting carries into minutes and hours, so no field shows
    // 60. 1.5 days are 129600 seconds, "36:00:00"; a negative value that rounds to zero gets no
    // sign.
    const qint64 total = std::llround(std::fabs(days) * 86400.0);
    return QStringLiteral("%1%2:%3:%4")
        .arg(days < 0 && total > 0 ? QStringLiteral("-") : QString())
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kvl
