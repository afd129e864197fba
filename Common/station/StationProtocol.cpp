/*
 * Turns the link's requests and replies into frames and back, and holds the post name check, the
 * key's text form and the TLS settings that both ends use. Encoders and decoders mirror each
 * other, so a field must be written and read in the same order and size. A row has no length of
 * its own on the wire: the reader takes the width from the column names of an upload, or from the
 * width field of a Rows frame. The decoders finish by asking that the payload is used up.
 */
#include "Common/station/StationProtocol.h"

#include <cstring>
#include <optional>

#include <QRandomGenerator>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>

namespace kvl::station {

using remote::ProtocolError;
using remote::WireReader;
using remote::WireWriter;

namespace {

WireWriter writer(Call call) {
    return WireWriter(static_cast<remote::Op>(call));
}

void writeValue(WireWriter& out, const QVariant& v) {
    // KindOf() throws for a type that does not travel, before a byte of the value is written. A
    // null is its kind byte alone; the integer 7 is the byte 1 and then 64 bits.
    const Kind kind = KindOf(v);
    out.u8(quint8(kind));
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        out.i64(v.toLongLong());
        break;
    case Kind::Real:
        out.f64(v.toDouble());
        break;
    case Kind::Text:
        out.text(v.toString());
        break;
    }
}

QVariant readValue(WireReader& in) {
    // Kind has a fixed underlying type, so casting any byte is defined; a byte above 3 matches no
    // case and reaches the throw below.
    switch (Kind(in.u8())) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QVariant(qint64(in.i64()));
    case Kind::Real:
        return QVariant(in.f64());
    case Kind::Text:
        return QVariant(in.text());
    }
    throw ProtocolError(QStringLiteral("Malformed message: unknown value kind"));
}

void writeRows(WireWriter& out, const QList<Row>& rows, qsizetype width) {
    out.u32(quint32(rows.size()));
    for (const Row& row : rows) {
        // With no row length on the wire, one short row would shift all the values after it into
        // the wrong columns.
        if (row.size() != width)
            throw ProtocolError(QStringLiteral("A row does not have one value per column"));
        for (const QVariant& v : row)
            writeValue(out, v);
    }
}

// Every value takes at least its kind byte, so a count larger than what is left is refused
// before anything is allocated.
QList<Row> readRows(WireReader& in, qsizetype width) {
    // The count comes from the other end, so the list grows row by row instead of being reserved
    // from it.
    const quint32 n = in.u32();
    QList<Row> rows;
    for (quint32 i = 0; i < n; ++i) {
        Row row;
        row.reserve(width);
        for (qsizetype c = 0; c < width; ++c)
            row << readValue(in);
        rows << row;
        // A row of no columns takes no bytes, so a large count would never run out of content. A
        // count of 0 with width 0 does not get here and is good: that is how an empty batch
        // travels.
        if (width == 0)
            throw ProtocolError(QStringLiteral("Malformed message: rows without columns"));
    }
    return rows;
}

void writeRejected(WireWriter& out, const QList<Rejected>& rejected) {
    out.u32(quint32(rejected.size()));
    for (const Rejected& r : rejected)
        out.text(r.idx).text(r.reason);
}

QList<Rejected> readRejected(WireReader& in) {
    const quint32 n = in.u32();
    QList<Rejected> out;
    for (quint32 i = 0; i < n; ++i) {
        Rejected r;
        r.idx = in.text();
        r.reason = in.text();
        out << r;
    }
    return out;
}

// A digit's place in this string is its five-bit value: A is 0, Z is 25, 2 is 26 and 7 is 31.
const char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

} // namespace

namespace {

// The kind a value of this type travels as; none for types that do not travel.
std::optional<Kind> kindOfType(int typeId) {
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::Text;
    default:
        return std::nullopt;
    }
}

} // namespace

Kind KindOf(const QVariant& v) {
    // Tested before the type, so a null QString or a null integer travels as Null too.
    if (v.isNull())
        return Kind::Null;
    if (const std::optional<Kind> kind = kindOfType(v.typeId()))
        return *kind;
    throw ProtocolError(QStringLiteral("A value of type %1 cannot travel on the station link")
                            .arg(QString::fromLatin1(v.typeName())));
}

QVariant ToWire(const QVariant& v) {
    if (v.isNull())
        return {};
    // Types without a kind fall back to text, so the result is one that KindOf() accepts: true
    // becomes the integer 1, a QDate its text.
    switch (kindOfType(v.typeId()).value_or(Kind::Text)) {
    case Kind::Integer:
        return QVariant(v.toLongLong());
    case Kind::Real:
        return QVariant(v.toDouble());
    default:
        return QVariant(v.toString());
    }
}

QByteArray EncodeRequest(const Request& r) {
    WireWriter out = writer(r.call);
    switch (r.call) {
    case Call::Hello:
        out.u16(r.version).text(r.postName);
        break;
    case Call::PullTable:
        out.text(r.table).texts(r.columns);
        break;
    case Call::UpsertPosto:
        out.texts(r.columns);
        // The width is not sent, because DecodeRequest() gets it from the number of column names
        // just written.
        writeRows(out, r.rows, r.columns.size());
        break;
    case Call::DeletePosto:
        out.texts(r.idx);
        break;
    // The reply codes share the enum with the requests and are refused here.
    default:
        throw ProtocolError(QStringLiteral("Not a request of the station link"));
    }
    return out.frame();
}

Request DecodeRequest(const QByteArray& payload) {
    WireReader in(payload);
    Request r;
    // The byte may name no call at all; the default case below then reports its number.
    r.call = static_cast<Call>(in.op());
    switch (r.call) {
    case Call::Hello:
        r.version = in.u16();
        r.postName = in.text();
        break;
    case Call::PullTable:
        r.table = in.text();
        r.columns = in.texts();
        break;
    case Call::UpsertPosto:
        r.columns = in.texts();
        r.rows = readRows(in, r.columns.size());
        break;
    case Call::DeletePosto:
        r.idx = in.texts();
        break;
    default:
        throw ProtocolError(QStringLiteral("Unknown call %1").arg(quint8(r.call)));
    }
    in.expectEnd();
    return r;
}

QByteArray HelloReply(quint32 session) {
    return writer(Call::Ok).u32(session).frame();
}

QByteArray ColumnsReply(const QList<Column>& columns) {
    WireWriter out = writer(Call::Ok);
    out.u32(quint32(columns.size()));
    for (const Column& c : columns)
        out.text(c.name).u8(quint8(c.kind));
    return out.frame();
}

QByteArray RowsReply(const QList<Row>& rows, bool last) {
    WireWriter out = writer(Call::Rows);
    out.boolean(last);
    // Rows carry their width, so the batch reads alone.
    out.u32(quint32(rows.isEmpty() ? 0 : rows.first().size()));
    // The first row sets the width, and writeRows() throws if another row differs from it. An
    // empty batch goes out as width 0 and count 0.
    writeRows(out, rows, rows.isEmpty() ? 0 : rows.first().size());
    return out.frame();
}

QByteArray WriteReply(int written, const QList<Rejected>& rejected) {
    WireWriter out = writer(Call::Ok);
    out.u32(quint32(written));
    writeRejected(out, rejected);
    return out.frame();
}

QByteArray ErrorReply(const QString& text) {
    return writer(Call::Error).text(text).frame();
}

Reply DecodeReply(const QByteArray& payload, Call expected) {
    WireReader in(payload);
    Reply r;
    r.call = static_cast<Call>(in.op());
    // An Error is taken whatever call was made, Rows just while a pull is expected, and an Ok is
    // read by the fields of the expected call.
    if (r.call == Call::Error) {
        r.error = in.text();
    } else if (r.call == Call::Rows && expected == Call::PullTable) {
        r.last = in.boolean();
        const quint32 width = in.u32();
        // A value takes at least one byte, so a true width cannot exceed the payload's size. This
        // has to come before readRows(), which reserves that many places for each row: a 20-byte
        // payload that claims a million columns stops here.
        if (width > quint32(payload.size()))
            throw ProtocolError(QStringLiteral("Malformed message: a count exceeds its content"));
        r.rows = readRows(in, qsizetype(width));
    } else if (r.call == Call::Ok) {
        switch (expected) {
        case Call::Hello:
            r.session = in.u32();
            break;
        case Call::PullTable: {
            const quint32 n = in.u32();
            for (quint32 i = 0; i < n; ++i) {
                Column c;
                c.name = in.text();
                const quint8 kind = in.u8();
                // Checked by hand, since the cast alone would let a Kind without a name into the
                // column.
                if (kind > quint8(Kind::Text))
                    throw ProtocolError(QStringLiteral("Malformed message: unknown column kind"));
                c.kind = Kind(kind);
                r.columns << c;
            }
            break;
        }
        case Call::UpsertPosto:
        case Call::DeletePosto:
            r.written = int(in.u32());
            r.rejected = readRejected(in);
            break;
        default:
            throw ProtocolError(QStringLiteral("A reply to no call"));
        }
    } else {
        throw ProtocolError(QStringLiteral("Unexpected reply %1").arg(quint8(r.call)));
    }
    in.expectEnd();
    return r;
}

// The size counts UTF-16 units and each unit is tested alone, so a character made of a surrogate
// pair is refused. A space counts as printable.
bool IsPostName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxPostName)
        return false;
    for (const QChar c : name)
        if (!c.isPrint())
            return false;
    return true;
}

QByteArray NewKey() {
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    // The generator fills whole 32-bit words: 20 bytes are five of them, so no byte stays
    // uninitialised. The key's length has to remain a multiple of four for this range to fit.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                         reinterpret_cast<quint32*>(key.data() + kKeyBytes));
    return key;
}

// Uses buffer as a queue of bits, of which the low `bits` are still to be written; older ones are
// masked off or shifted out. The byte 0xFF gives 31, the digit 7, and leaves three bits. A 20-byte
// key makes 160 bits, so 32 digits, or 39 characters with the blanks.
QString KeyToText(const QByteArray& key) {
    QString out;
    quint32 buffer = 0;
    int bits = 0;
    int written = 0;
    for (const char byte : key) {
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            if (written > 0 && written % 4 == 0)
                out += QLatin1Char(' ');
            out += QLatin1Char(kBase32[(buffer >> bits) & 31]);
            ++written;
        }
    }
    // Bits are left over when their total is not a multiple of five, which a 20-byte key never
    // causes. They are padded with zeros on the right: the last three bits of a lone 0xFF become
    // 11100, which is 28, the digit 4.
    if (bits > 0) {
        if (written > 0 && written % 4 == 0)
            out += QLatin1Char(' ');
        out += QLatin1Char(kBase32[(buffer << (5 - bits)) & 31]);
    }
    return out;
}

QByteArray KeyFromText(const QString& text) {
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('-'))
            continue;
        // A character outside Latin-1 becomes 0 here. It must not reach strchr(), which would find
        // the string's closing zero and return it as a digit.
        const char u = char(c.toUpper().toLatin1());
        const char* at = u ? std::strchr(kBase32, u) : nullptr;
        if (!at)
            return {};
        buffer = (buffer << 5) | quint32(at - kBase32);
        bits += 5;
        ++digits;
        // At most 7 bits wait from before and 5 are added, so one byte at most is ready per digit.
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xff);
        }
    }
    // 32 digits are 160 bits, exactly 20 bytes. 31 digits would still give 19 bytes, so the digits
    // are counted rather than trusting any output.
    return digits == 32 ? out : QByteArray();
}

QSslConfiguration LinkTlsConfiguration() {
    QSslConfiguration c;
    c.setProtocol(QSsl::TlsV1_2);
    c.setCiphers({QSslCipher(QStringLiteral("ECDHE-PSK-CHACHA20-POLY1305"))});
    // This key exchange sends no certificate, so there is none to verify; each end proves itself
    // by knowing the shared key. Both ends take their settings from here, so a change must reach
    // both.
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

} // namespace kvl::station
