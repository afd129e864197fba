/*
 * Splits delimited text into records with a single forward scan over decoded chunks. The
 * constructor first runs through the input to choose the encoding, rewinds, and settles the
 * separator from the first chunk. After that next() takes characters through fill(), which
 * replaces text_ whenever pos_ reaches its end, so a record may span several chunks. Errors go
 * through fail(), which adds the record number once reading has begun.
 */
#include "CsvTokenizer.h"

namespace kvl {

namespace {

constexpr qint64 ChunkBytes = 1024 * 1024;

} // namespace

CsvTokenizer::CsvTokenizer(QIODevice& in, QString file, char16_t separator, CsvLimits limits)
    : in_(in), file_(std::move(file)), limits_(limits), separator_(separator) {
    // One pass over the input decides the encoding, before any record is read.
    QStringDecoder probe(QStringDecoder::Utf8);
    // The assignment to a QString is what runs the lazy conversion, and only then can hasError()
    // report anything. The probe keeps its state between chunks, so a character cut at a chunk's
    // end is not an error.
    while (!in_.atEnd() && !probe.hasError())
        [[maybe_unused]] const QString decoded = probe(in_.read(ChunkBytes));
    windows1252_ = probe.hasError();
    if (!in_.seek(0))
        fail(in_.errorString());
    decoder_ = QStringDecoder(QStringDecoder::Utf8);
    if (peek() == QChar(0xFEFF))
        ++pos_;
    if (separator_ == 0)
        separator_ = detectSeparator();
}

void CsvTokenizer::fail(const QString& what) const {
    throw CsvError(record_ > 0
                       ? QStringLiteral("%1: record %2 %3").arg(file_).arg(record_).arg(what)
                       : QStringLiteral("%1: %2").arg(file_, what));
}

// Looks ahead without moving pos_, so the line is still read as a record. For a;b;"x,y" it counts
// two semicolons and no comma and gives ";"; a tie, or no separator at all, gives ",".
char16_t CsvTokenizer::detectSeparator() {
    // The first line as far as the first chunk holds it: a header line is far shorter.
    qsizetype semicolons = 0;
    qsizetype commas = 0;
    bool inQuotes = false;
    for (qsizetype i = pos_; i < text_.size(); ++i) {
        const QChar c = text_.at(i);
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && (c == u'\r' || c == u'\n'))
            break;
        else if (!inQuotes && c == u';')
            ++semicolons;
        else if (!inQuotes && c == u',')
            ++commas;
    }
    return semicolons > commas ? u';' : u',';
}

bool CsvTokenizer::fill() {
    // A loop, because a chunk can decode to no characters when it holds only part of one.
    while (pos_ >= text_.size()) {
        if (in_.atEnd())
            return false;
        const QByteArray chunk = in_.read(ChunkBytes);
        if (chunk.isEmpty())
            return false;
        text_ = windows1252_ ? FromWindows1252(chunk) : decoder_(chunk);
        pos_ = 0;
    }
    return true;
}

// The null character returned at the end equals a NUL in the text, so next() tests fill() to find
// the end.
QChar CsvTokenizer::peek() {
    return fill() ? text_.at(pos_) : QChar();
}

QChar CsvTokenizer::take() {
    if (!fill())
        return QChar();
    return text_.at(pos_++);
}

// For x,"a""b", and a line break the fields are x, a"b and an empty one, with quoted false, true,
// false.
bool CsvTokenizer::next(QStringList& fields, QList<bool>& quoted) {
    fields.clear();
    quoted.clear();
    if (!fill())
        return false;
    ++record_;
    QString field;
    bool inQuotes = false;
    bool wasQuoted = false;
    qsizetype recordChars = 0;
    // A NUL read from the file is a character like any other; only the end of the input stops.
    while (fill()) {
        const QChar c = text_.at(pos_++);
        if (++recordChars > limits_.maxRecordChars)
            fail(QStringLiteral("is longer than the limit of %1 characters")
                     .arg(limits_.maxRecordChars));
        if (inQuotes) {
            if (c == u'"') {
                if (peek() == u'"')
                    field.append(take());
                else
                    inQuotes = false;
            } else {
                field.append(c);
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            inQuotes = wasQuoted = true;
        } else if (c == separator_) {
            // At the default limit the separator after field 512 fails, since it announces a
            // 513th.
            if (fields.size() + 1 >= limits_.maxFields)
                fail(QStringLiteral("has more than %1 fields").arg(limits_.maxFields));
            fields.append(field);
            quoted.append(wasQuoted);
            field.clear();
            wasQuoted = false;
            continue;
        } else if (c == u'\r' || c == u'\n') {
            // fill() comes first because the LF of a pair may open the next chunk.
            if (c == u'\r' && fill() && text_.at(pos_) == u'\n')
                ++pos_;
            break;
        } else {
            field.append(c);
        }
        if (field.size() > limits_.maxFieldChars)
            fail(QStringLiteral("has field %1 longer than the limit of %2 characters")
                     .arg(fields.size() + 1)
                     .arg(limits_.maxFieldChars));
    }
    if (inQuotes)
        fail(QStringLiteral("has a quote that is not closed"));
    // The last field has no separator after it and is added here; a blank line thus gives one
    // empty field.
    fields.append(field);
    quoted.append(wasQuoted);
    return true;
}

} // namespace kvl
