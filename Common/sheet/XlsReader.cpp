// .xls (Excel 97-2003 and 5.0/95) through FreeXL, read-only.

#include "WorkbookSource.h"

#include "Common/util/TimeConv.h"

#include <freexl.h>

#include <QFile>

namespace kvl {

namespace {

// Codes without a text of their own keep their number in the message, so the cause can still be
// looked up.
QString freexlError(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("not an Excel workbook");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("the file holds no workbook");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("the file is damaged (its structure is not consistent)");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("the text of the file is in an encoding that cannot be read");
    default:
        return QStringLiteral("the file is damaged (error %1)").arg(code);
    }
}

// Excel 2.x to 4.x saved a bare BIFF stream, beginning with its BOF record (09 00, 09 02, 09 04).
bool isOldBiff(const QByteArray& head) {
    // The size test comes first because at() must not go past the end. The fourth byte is the high
    // byte of the record's length, which is zero for so short a record.
    return head.size() >= 4 && head.at(0) == '\x09' &&
           (head.at(1) == '\x00' || head.at(1) == '\x02' || head.at(1) == '\x04' ||
            head.at(1) == '\x08') &&
           head.at(3) == '\x00';
}

const QString OldBiff = QStringLiteral(
    "a worksheet of Excel 4.0 or older, which is not read: save it as .xlsx or .xls (97-2003)");

// FreeXL gives dates and times as text: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
bool dateCell(const FreeXL_CellValue& v, SheetCell* cell) {
    // A null text becomes an empty one, which fails to parse below and so makes the function
    // return false.
    const QString t = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
    if (v.type == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        // False leaves the cell untouched, so the caller can still store the value as text.
        if (!time.isValid())
            return false;
        cell->kind = CellKind::Time;
        // "06:00:00" is 21600000 ms, which gives 0.25 of a day and the text "06:00:00".
        cell->number = time.msecsSinceStartOfDay() / MsPerDay;
        cell->text = TimeText(cell->number);
        return true;
    }
    const bool withTime = v.type == FREEXL_CELL_DATETIME;
    // A date alone is set to midnight so that its number is whole: "2024-01-01" gives 45292, and
    // the same day with "12:00:00" gives 45292.5.
    const QDateTime dt =
        withTime ? QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                 : QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!dt.isValid())
        return false;
    cell->kind = CellKind::Date;
    cell->number = DateTimeToDays(dt);
    cell->text = DateText(cell->number, withTime);
    return true;
}

// Keeps the FreeXL handle open for its whole life and reads a sheet only when asked, so a bad cell
// is reported by read() and not on opening. The selected sheet is state inside that handle, shared
// by all reads.
class XlsSource : public Workbook::Source {
public:
    XlsSource(const QString& file, const SheetLimits& limits) : Source(file, limits) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            fail(f.errorString());
        // Eight bytes are the length of the compound file signature tested below; a shorter file
        // gives fewer and fails that test.
        const QByteArray head = f.read(8);
        f.close();
        if (isOldBiff(head))
            fail(OldBiff);
        if (!head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            fail(QStringLiteral("not an Excel workbook (.xls)"));
        // FreeXL writes straight into the member, so when a later check throws, the already built
        // handle_ is destroyed and closes the workbook. The encoded name is a temporary that lives
        // until the call returns.
        const int rc = freexl_open(QFile::encodeName(file).constData(), &handle_.h);
        if (rc != FREEXL_OK)
            fail(freexlError(rc));
        unsigned int version = 0;
        // A version that cannot be had or is unknown is no reason to refuse the file; only one
        // known to be below 5 is.
        if (freexl_get_info(handle_, FREEXL_BIFF_VERSION, &version) == FREEXL_OK &&
            version != FREEXL_UNKNOWN && version < FREEXL_BIFF_VER_5)
            fail(OldBiff);
        unsigned int password = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
            password == FREEXL_BIFF_OBFUSCATED)
            fail(QStringLiteral("the workbook is protected by a password"));
        unsigned int count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
            fail(QStringLiteral("the workbook has no sheet"));
        // The bound of 4096 also protects the loop: with a count above 65535 the unsigned short
        // would wrap to 0 and never reach it. Sheets past the bound are not listed.
        for (unsigned short i = 0; i < count && i < 4096; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle_, i, &name) != FREEXL_OK)
                fail(QStringLiteral("the name of sheet %1 cannot be read").arg(i + 1));
            // A missing name is added as an empty one, so that positions in names stay equal to
            // FreeXL's sheet indexes.
            names.append(QString::fromUtf8(name ? name : ""));
        }
    }

    Sheet read(int index) override {
        const QString place = QStringLiteral("%1: sheet \"%2\"").arg(file, names.value(index));
        // Must come before the size and cell calls, which take no sheet index and work on the
        // handle's selected sheet.
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) !=
            FREEXL_OK)
            throw SheetError(QStringLiteral("%1: cannot be selected").arg(place));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
            throw SheetError(QStringLiteral("%1: its size cannot be read").arg(place));
        // Both limits are checked on the declared size, before any cell is read, so an oversized
        // sheet costs no time or memory.
        if (rows > unsigned(limits.maxRows))
            throw SheetError(QStringLiteral("%1: %2 rows, more than the limit of %3")
                                 .arg(place)
                                 .arg(rows)
                                 .arg(limits.maxRows));
        if (columns > limits.maxColumns)
            throw SheetError(QStringLiteral("%1: %2 columns, more than the limit of %3")
                                 .arg(place)
                                 .arg(columns)
                                 .arg(limits.maxColumns));
        const int usedColumns = columns;
        Sheet sheet;
        for (unsigned int r = 0; r < rows; ++r) {
            for (int c = 0; c < usedColumns; ++c) {
                FreeXL_CellValue v{};
                const int rc =
                    freexl_get_cell_value(handle_, r, static_cast<unsigned short>(c), &v);
                if (rc != FREEXL_OK)
                    throw SheetError(QStringLiteral("%1, row %2 column %3: %4")
                                         .arg(place)
                                         .arg(r + 1)
                                         .arg(c + 1)
                                         .arg(freexlError(rc)));
                SheetCell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = CellKind::Number;
                    // A double holds every 32-bit integer exactly, so nothing is lost.
                    cell.number = v.value.int_value;
                    cell.text = NumberText(cell.number);
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = CellKind::Number;
                    cell.number = v.value.double_value;
                    cell.text = NumberText(cell.number);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                    // The length is counted after decoding, in UTF-16 units and not in bytes of
                    // the file.
                    if (cell.text.size() > limits.maxCellChars)
                        throw SheetError(QStringLiteral("%1, row %2 column %3: a text longer than "
                                                        "the limit of %4 characters")
                                             .arg(place)
                                             .arg(r + 1)
                                             .arg(c + 1)
                                             .arg(limits.maxCellChars));
                    // An empty text counts as no value; setCell then drops the cell and it does
                    // not lengthen the used range.
                    cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // A date or time that does not parse keeps FreeXL's text as an ordinary text
                    // cell, so the value is not lost.
                    if (!dateCell(v, &cell)) {
                        cell.kind = CellKind::Text;
                        cell.text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                    }
                    break;
                // Other types, such as FreeXL's null cell, leave the cell Empty, and setCell
                // ignores it.
                default:
                    break;
                }
                sheet.setCell(int(r), c, std::move(cell));
            }
        }
        // Trailing rows without values may remain here; Workbook::sheet removes them with
        // finish().
        return sheet;
    }

private:
    [[noreturn]] void fail(const QString& what) {
        throw SheetError(QStringLiteral("%1: %2").arg(file, what));
    }

    // Closed also when opening failed half-way, as FreeXL asks.
    struct Handle {
        // Stays null until freexl_open sets it, and the destructor then has nothing to close.
        const void* h = nullptr;
        Handle() = default;
        ~Handle() {
            if (h)
                freexl_close(h);
        }
        // A copy would close the same FreeXL handle twice.
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        // Lets handle_ be passed directly to the FreeXL calls, which take a const void*.
        operator const void*() const { return h; }
    } handle_;
};

} // namespace

// Opening and all header checks happen in the constructor, so a SheetError leaves from here and no
// half-open source is returned.
std::unique_ptr<Workbook::Source> OpenXls(const QString& file, const SheetLimits& limits) {
    return std::make_unique<XlsSource>(file, limits);
}

} // namespace kvl
