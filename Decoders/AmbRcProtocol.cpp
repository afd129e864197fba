/*
 * Writes and reads the text frames of the protocol. Command and RecordFrame put a CRC behind a
 * body; ParseRecord checks that CRC and cuts the text into a Record, from which DecodePassing and
 * Description pick fields by number. Both directions take the check from CrcText, so writer and
 * reader agree on its spelling.
 */
#include "AmbRcProtocol.h"

#include "Crc16.h"

namespace kvl::decoders::ambrc {

namespace {

// Upper case without leading zeros: 0x0A3F becomes "A3F". ParseRecord compares texts, not numbers,
// so this spelling matters.
QByteArray CrcText(const QByteArray& text) {
    return QByteArray::number(Crc16Text(text.constData()), 16).toUpper();
}

} // namespace

QByteArray Command(int decoderId, const QByteArray& text) {
    // The text is cut before the CRC is taken. The CRC runs from "?" to the last ";" and leaves
    // out SOH and "x".
    const QByteArray body =
        "?;" + QByteArray::number(decoderId) + ";0;" + text.left(MaxCommand) + ";";
    return SOH + body + "x" + CrcText(body) + "\r\n";
}

QByteArray RecordFrame(char type, const QList<QByteArray>& fields) {
    QByteArray text(1, type);
    text += ';';
    for (const QByteArray& f : fields)
        text += f + '\t';
    return SOH + text + "x" + CrcText(text) + "\r\n";
}

int64_t FieldValue(const QByteArray& field) {
    // Parsed exactly: "61.345" is 61345, where a double would give 61344.999...
    qsizetype i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    int64_t whole = 0, milli = 0;
    int wholeDigits = 0, fractionDigits = 0;
    bool point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return 0;
        if (!point) {
            // Fifteen digits times 1000 stay below 10^18, which fits int64_t.
            if (++wholeDigits > 15)
                return 0;
            whole = whole * 10 + (c - '0');
        } else if (fractionDigits++ < 3) {
            // Digits past the third are still checked for being digits, but their value is
            // dropped.
            milli = milli * 10 + (c - '0');
        }
    }
    if (wholeDigits == 0 && fractionDigits == 0)
        return 0;
    if (point) {
        // Pads to thousandths: "1.5" leaves milli at 5, which becomes 500 and gives 1500.
        for (int f = std::min(fractionDigits, 3); f < 3; ++f)
            milli *= 10;
        whole = whole * 1000 + milli;
    }
    return negative ? -whole : whole;
}

std::optional<Record> ParseRecord(const QByteArray& text, QString* reason, bool* badCrc) {
    // The two outputs are written on failure only; after a success they keep their old values.
    auto fail = [&](const QString& why, bool crc) -> std::optional<Record> {
        if (reason)
            *reason = why;
        if (badCrc)
            *badCrc = crc;
        return std::nullopt;
    };
    if (text.isEmpty())
        return fail(QStringLiteral("empty record"), false);
    const qsizetype lastTab = text.lastIndexOf('\t');
    if (lastTab >= 0) {
        // Skips the TAB and the "x" after it; the TAB itself belongs to the checked text.
        const QByteArray sent = text.mid(lastTab + 2);
        const QByteArray want = CrcText(text.left(lastTab + 1));
        if (sent != want)
            return fail(QStringLiteral("CRC %1 where %2 was due")
                            .arg(QString::fromLatin1(sent), QString::fromLatin1(want)),
                        true);
    }
    Record r;
    r.type = text[0];
    // Fields start after the type character and one separator character.
    qsizetype pos = 2;
    for (;;) {
        const qsizetype tab = text.indexOf('\t', pos);
        if (tab < 0)
            break;
        r.fields.append(text.mid(pos, tab - pos));
        pos = tab + 1;
    }
    return r;
}

Passing DecodePassing(const Record& r) {
    Passing p;
    // A field the record lacks reads as 0, because Field returns an empty text for it.
    p.number = static_cast<int32_t>(r.Value(2));
    p.transponder = static_cast<int32_t>(r.Value(3));
    p.timeMs = r.Value(4);
    p.hits = static_cast<int32_t>(r.Value(5));
    p.strength = static_cast<int32_t>(r.Value(6));
    p.flags = static_cast<int32_t>(r.Value(7));
    p.batLow = (p.flags & 1) != 0;
    return p;
}

QString Description(const Record& r) {
    QString out;
    for (int n = 4; n <= r.fields.size() && !r.Field(n).isEmpty(); ++n)
        out += QString::fromLatin1(r.Field(n)) + QLatin1Char(' ');
    return out;
}

} // namespace kvl::decoders::ambrc
