#pragma once

// Delimited text read record by record, so that memory stays near the bound of one record whatever
// the file holds. Shared by the table import of the database tools and by the spreadsheet readers.
//
// Dialect: fields separated by one character; a field that starts with a double quote runs to the
// closing quote, a doubled quote inside standing for one, and may hold separators and line breaks;
// records end with CR LF, LF or a lone CR. Text is UTF-8 (a byte-order mark is skipped) or, when
// the input is not valid UTF-8, Windows-1252: spreadsheets on Windows save CSV in that code page.

#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace kvl {

// A bad or oversized input; the message names the file and the record.
class CsvError : public Error {
public:
    using Error::Error;
};

struct CsvLimits {
    qsizetype maxRecordChars = 16 * 1024 * 1024;
    qsizetype maxFieldChars = 16 * 1024 * 1024;
    int maxFields = 512;
};

class CsvTokenizer {
public:
    // `file` only names the input in errors. A separator of 0 is taken from the first line: ";"
    // when it holds more semicolons than commas outside quotes, else ",". Reads the input once
    // to choose its encoding, then from its start: `in` must be seekable.
    CsvTokenizer(QIODevice& in, QString file, char16_t separator = u',', CsvLimits limits = {});

    // The next record; false at the end of the input. `quoted` tells, per field, whether it was
    // written in quotes (an empty unquoted field may mean "no value" to a caller).
    bool next(QStringList& fields, QList<bool>& quoted);

    char16_t separator() const { return separator_; }
    // True when the input was not valid UTF-8 and is read as Windows-1252.
    bool windows1252() const { return windows1252_; }
    // Number of the record last returned, from 1.
    qint64 record() const { return record_; }

private:
    QChar peek();
    QChar take();
    bool fill();
    char16_t detectSeparator();
    [[noreturn]] void fail(const QString& what) const;

    QIODevice& in_;
    QString file_;
    CsvLimits limits_;
    char16_t separator_;
    bool windows1252_ = false;
    QStringDecoder decoder_;
    QString text_;
    qsizetype pos_ = 0;
    qint64 record_ = 0;
};

} // namespace kvl
