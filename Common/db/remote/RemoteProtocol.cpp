/*
 * Turns typed fields into framed messages and back, gathers frames from a stream, and computes the
 * login proofs. The writer appends fields behind a length placeholder that is filled in when the
 * frame is taken; the reader consumes one payload from front to back. Apart from variant values,
 * fields carry no type on the wire, so each write function and its read counterpart must keep the
 * same order and widths and change together. One frame collector works on bytes handed to it, the
 * other pulls them from a device and resumes where it stopped.
 */
#include "Common/db/remote/RemoteProtocol.h"

#include <QAbstractSocket>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSqlField>
#include <QtEndian>

#include <cstring>

#include <sys/socket.h>

namespace kvl::remote {

namespace {

// These numbers are the wire form itself: renumbering one breaks peers that still use the old
// value.
enum class Tag : quint8 {
    Invalid = 0,
    TypedNull = 1,
    Bool = 2,
    Int32 = 3,
    UInt32 = 4,
    Int64 = 5,
    UInt64 = 6,
    Double = 7,
    String = 8,
    Bytes = 9,
};

// Types a value or a field may carry over the wire; anything else travels as text or as an untyped
// null, so a peer can never make us construct a type of its choosing.
bool IsWireType(int id) {
    switch (id) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    // The three date and time types have no tag. They appear as the type of a null or of a field,
    // while their non-null values travel as text.
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// The key is the UTF-8 form of the text, and the result is the raw 32-byte digest. Qt takes the
// message before the key.
QByteArray HmacSha256(const QString& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

// ---- WireWriter

WireWriter::WireWriter(Op op) {
    buf_.reserve(64);
    // Room for the length prefix, which payloadSize() leaves out and frame() fills in.
    buf_.append(4, '\0');
    u8(quint8(op));
}

WireWriter& WireWriter::u8(quint8 v) {
    buf_.append(char(v));
    return *this;
}

WireWriter& WireWriter::u16(quint16 v) {
    char b[2];
    qToBigEndian(v, b);
    buf_.append(b, 2);
    return *this;
}

// Most significant byte first: 258 is written as 00 00 01 02.
WireWriter& WireWriter::u32(quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    buf_.append(b, 4);
    return *this;
}

WireWriter& WireWriter::i64(qint64 v) {
    char b[8];
    qToBigEndian(v, b);
    buf_.append(b, 8);
    return *this;
}

// Sends the bit pattern, not a decimal text, so the value arrives exactly, signed zero and NaN
// included.
WireWriter& WireWriter::f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return i64(qint64(bits));
}

WireWriter& WireWriter::text(const QString& v) {
    return bytes(v.toUtf8());
}

// A null array and an empty one both become a length of 0, so the difference is lost at this
// level; value() keeps it with separate tags.
WireWriter& WireWriter::bytes(const QByteArray& v) {
    u32(quint32(v.size()));
    buf_.append(v);
    return *this;
}

// Tests run from the least to the most specific: no type at all, a null with a type, then a value.
// A null must be caught before the switch, which would send it as an ordinary 0 or empty text.
WireWriter& WireWriter::value(const QVariant& v) {
    if (!v.isValid())
        return u8(quint8(Tag::Invalid));
    const int type = v.metaType().id();
    // A type outside the list is sent as 0, which the reader turns into an invalid variant.
    if (v.isNull())
        return u8(quint8(Tag::TypedNull)).u32(IsWireType(type) ? quint32(type) : 0);
    switch (type) {
    case QMetaType::Bool:
        return u8(quint8(Tag::Bool)).boolean(v.toBool());
    case QMetaType::Int:
        return u8(quint8(Tag::Int32)).i32(v.toInt());
    case QMetaType::UInt:
        return u8(quint8(Tag::UInt32)).u32(v.toUInt());
    case QMetaType::LongLong:
        return u8(quint8(Tag::Int64)).i64(v.toLongLong());
    case QMetaType::ULongLong:
        // The same 64 bits travel under a signed type and are cast back by the reader, so the
        // largest unsigned value passes as -1 and returns unchanged.
        return u8(quint8(Tag::UInt64)).i64(qint64(v.toULongLong()));
    case QMetaType::Double:
        return u8(quint8(Tag::Double)).f64(v.toDouble());
    case QMetaType::QByteArray:
        return u8(quint8(Tag::Bytes)).bytes(v.toByteArray());
    default:
        // Whatever has no case above, dates included, is sent in its string form and arrives as a
        // QString.
        return u8(quint8(Tag::String)).text(v.toString());
    }
}

WireWriter& WireWriter::values(const QVariantList& v) {
    u32(quint32(v.size()));
    for (const QVariant& x : v)
        value(x);
    return *this;
}

WireWriter& WireWriter::record(const QSqlRecord& r) {
    u32(quint32(r.count()));
    for (int i = 0; i < r.count(); ++i) {
        const QSqlField f = r.field(i);
        const int type = f.metaType().id();
        text(f.name());
        u32(IsWireType(type) ? quint32(type) : quint32(QMetaType::QString));
        text(f.tableName());
        // The status can be -1 for unknown. It travels as FF, and the reader's cast through qint8
        // restores the sign.
        u8(quint8(qint8(f.requiredStatus())));
        i32(f.length());
        i32(f.precision());
        value(f.defaultValue());
        boolean(f.isAutoValue());
        boolean(f.isReadOnly());
        boolean(f.isGenerated());
    }
    return *this;
}

// An index is itself a record, so its fields go out in that form. The sort directions follow after
// all the fields, not beside each one.
WireWriter& WireWriter::index(const QSqlIndex& idx) {
    text(idx.cursorName());
    text(idx.name());
    record(idx);
    for (int i = 0; i < idx.count(); ++i)
        boolean(idx.isDescending(i));
    return *this;
}

WireWriter& WireWriter::error(const QSqlError& e) {
    u8(quint8(e.type()));
    text(e.driverText());
    text(e.databaseText());
    text(e.nativeErrorCode());
    return *this;
}

WireWriter& WireWriter::texts(const QStringList& v) {
    u32(quint32(v.size()));
    for (const QString& s : v)
        text(s);
    return *this;
}

// Returns an offset rather than a pointer, because later appends may move the buffer.
qsizetype WireWriter::reserveU32() {
    const qsizetype at = buf_.size();
    u32(0);
    return at;
}

// Overwrites four existing bytes without moving the end; `at` must come from reserveU32().
void WireWriter::patchU32(qsizetype at, quint32 v) {
    qToBigEndian(v, buf_.data() + at);
}

QByteArray WireWriter::frame() const {
    // Written in place: the frame shares the writer's bytes instead of copying them.
    qToBigEndian(quint32(buf_.size() - 4), buf_.data());
    // The prefix does not count itself: a Ping without fields is five bytes long and carries the
    // length 1. Writing more later detaches the writer from the returned array.
    return buf_;
}

// ---- WireReader

WireReader::WireReader(QByteArray payload) : data_(std::move(payload)) {
    // An empty payload throws here, from the constructor. The code is cast without a range check,
    // so op() may return a value the enum does not list.
    op_ = Op(u8());
}

// The single gate to the payload. Comparing with the bytes left, rather than adding to the
// position, cannot overflow, and the position moves only on success. The pointer is valid as long
// as the reader's data.
const char* WireReader::take(qsizetype n) {
    if (n < 0 || n > data_.size() - pos_)
        throw ProtocolError(QStringLiteral("Malformed message: it ends too early"));
    const char* p = data_.constData() + pos_;
    pos_ += n;
    return p;
}

// A count of items that each take at least `minBytesEach` bytes cannot exceed what is left, so a
// forged count never makes us reserve memory for items that are not there.
quint32 WireReader::count(int minBytesEach) {
    const quint32 n = u32();
    // Multiplied in 64 bits so the product cannot wrap. A count of 1000 items of at least 4 bytes
    // with 100 bytes left is refused, as 4000 exceeds 100.
    if (quint64(n) * quint64(minBytesEach) > quint64(data_.size() - pos_))
        throw ProtocolError(QStringLiteral("Malformed message: a count exceeds its content"));
    return n;
}

quint8 WireReader::u8() {
    return quint8(*take(1));
}

quint16 WireReader::u16() {
    return qFromBigEndian<quint16>(take(2));
}

quint32 WireReader::u32() {
    return qFromBigEndian<quint32>(take(4));
}

qint64 WireReader::i64() {
    return qFromBigEndian<qint64>(take(8));
}

double WireReader::f64() {
    const quint64 bits = quint64(i64());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QString WireReader::text() {
    const quint32 n = u32();
    const char* p = take(qsizetype(n));
    return QString::fromUtf8(p, qsizetype(n));
}

QByteArray WireReader::bytes() {
    const quint32 n = u32();
    const char* p = take(qsizetype(n));
    // A deep copy, so the result may outlive the reader.
    return QByteArray(p, qsizetype(n));
}

QVariant WireReader::value() {
    // A tag without a case leaves the switch and reaches the throw below it.
    switch (Tag(u8())) {
    case Tag::Invalid:
        return QVariant();
    case Tag::TypedNull: {
        const quint32 type = u32();
        return IsWireType(int(type)) ? QVariant(QMetaType(int(type))) : QVariant();
    }
    case Tag::Bool:
        return QVariant(boolean());
    case Tag::Int32:
        return QVariant(i32());
    case Tag::UInt32:
        return QVariant(u32());
    case Tag::Int64:
        return QVariant(qlonglong(i64()));
    case Tag::UInt64:
        return QVariant(qulonglong(i64()));
    case Tag::Double:
        return QVariant(f64());
    case Tag::String:
        return QVariant(text());
    case Tag::Bytes: {
        QByteArray b = bytes();
        // An empty blob is not a null one.
        if (b.isNull())
            b = QByteArray("");
        return QVariant(b);
    }
    }
    throw ProtocolError(QStringLiteral("Malformed message: unknown value kind"));
}

QVariantList WireReader::values() {
    // A value takes at least its tag byte, which is all an invalid one has.
    const quint32 n = count(1);
    QVariantList out;
    out.reserve(qsizetype(n));
    for (quint32 i = 0; i < n; ++i)
        out.append(value());
    return out;
}

QSqlRecord WireReader::record() {
    // Each field starts with the 4-byte length of its name. This is a lower bound for the count
    // check, not the real size of a field.
    const quint32 n = count(4);
    QSqlRecord r;
    for (quint32 i = 0; i < n; ++i) {
        const QString name = text();
        const quint32 type = u32();
        QSqlField f(name, QMetaType(IsWireType(int(type)) ? int(type) : int(QMetaType::QString)));
        f.setTableName(text());
        f.setRequiredStatus(QSqlField::RequiredStatus(qint8(u8())));
        f.setLength(i32());
        f.setPrecision(i32());
        f.setDefaultValue(value());
        f.setAutoValue(boolean());
        f.setReadOnly(boolean());
        f.setGenerated(boolean());
        r.append(f);
    }
    return r;
}

QSqlIndex WireReader::index() {
    const QString cursor = text();
    const QString name = text();
    const QSqlRecord fields = record();
    QSqlIndex idx(cursor, name);
    // The directions come after all the fields, so the record must be complete before the first
    // flag is read. Only one argument of append() reads from the payload, so their evaluation
    // order does not matter.
    for (int i = 0; i < fields.count(); ++i)
        idx.append(fields.field(i), boolean());
    return idx;
}

QSqlError WireReader::error() {
    // Read into locals one by one: as arguments of a single call their order would be unspecified,
    // and the texts could be swapped.
    const quint8 type = u8();
    const QString driverText = text();
    const QString databaseText = text();
    const QString native = text();
    // UnknownError is the highest type, so any larger byte is mapped to it instead of becoming an
    // invalid enum value.
    const auto errorType = type <= quint8(QSqlError::UnknownError) ? QSqlError::ErrorType(type)
                                                                   : QSqlError::UnknownError;
    return QSqlError(driverText, databaseText, errorType, native);
}

QStringList WireReader::texts() {
    const quint32 n = count(4);
    QStringList out;
    out.reserve(qsizetype(n));
    for (quint32 i = 0; i < n; ++i)
        out.append(text());
    return out;
}

// The read functions do not check this themselves; the caller does, after the last field it
// expects.
void WireReader::expectEnd() const {
    if (!atEnd())
        throw ProtocolError(QStringLiteral("Malformed message: unexpected bytes at its end"));
}

// ---- FrameBuffer

quint32 FrameBuffer::declaredLength() const {
    return buf_.size() >= 4 ? qFromBigEndian<quint32>(buf_.constData()) : 0;
}

// Yields one frame per call. Several may have arrived together, so a caller repeats it until
// NeedMore.
FrameBuffer::State FrameBuffer::next(QByteArray& payload) {
    if (buf_.size() < 4)
        return State::NeedMore;
    const quint32 len = declaredLength();
    // Nothing is removed on refusal, so later calls refuse again until the buffer is cleared or
    // the limit is raised far enough.
    if (len > max_ || len == 0)
        return State::Refused;
    // Added in 64 bits, so a length near the 32-bit maximum cannot wrap to a small number.
    if (quint64(buf_.size()) < quint64(len) + 4)
        return State::NeedMore;
    payload = buf_.mid(4, qsizetype(len));
    buf_.remove(0, qsizetype(len) + 4);
    return State::Frame;
}

// ---- FrameReader

quint32 FrameReader::declaredLength() const {
    return headerHave_ == 4 ? qFromBigEndian<quint32>(header_) : 0;
}

// Back to waiting for a header. It drops a partly read body but not the bytes still in the device,
// so in the middle of a frame the stream would be read out of step.
void FrameReader::clear() {
    headerHave_ = 0;
    admitted_ = false;
    body_ = QByteArray();
    bodyHave_ = 0;
}

// Works in stages: header, admission, body. Progress is kept in the members, so a call may stop
// anywhere for lack of bytes and the next one continues there.
FrameReader::State FrameReader::read(QIODevice& in, QByteArray& payload,
                                     const std::function<bool(quint32)>& admit) {
    while (headerHave_ < 4) {
        const qint64 n = in.read(header_ + headerHave_, 4 - headerHave_);
        // No data yet and a read error both end as NeedMore; a lost connection has to be noticed
        // on the device itself.
        if (n <= 0)
            return State::NeedMore;
        headerHave_ += int(n);
    }
    const quint32 len = declaredLength();
    if (len == 0 || len > max_)
        return State::Refused;
    if (!admitted_) {
        if (admit && !admit(len))
            return State::Held;
        // Remembered so that `admit` is asked no further once it has agreed, even if the body
        // arrives over many calls. The body is allocated only after that.
        admitted_ = true;
        body_ = QByteArray(qsizetype(len), Qt::Uninitialized);
        bodyHave_ = 0;
    }
    while (bodyHave_ < qsizetype(len)) {
        const qint64 n = in.read(body_.data() + bodyHave_, qsizetype(len) - bodyHave_);
        if (n <= 0)
            return State::NeedMore;
        bodyHave_ += qsizetype(n);
    }
    // Hands the body over without copying it and leaves an empty one behind, before the state is
    // reset for the next header.
    payload = std::exchange(body_, QByteArray());
    clear();
    return State::Frame;
}

void WriteFrame(QAbstractSocket& socket, const QByteArray& frame) {
    qsizetype sent = 0;
    // A large frame goes whole into the buffer, which shares it instead of copying its rest.
    if (socket.bytesToWrite() == 0 && frame.size() <= kBatchBytes &&
        socket.state() == QAbstractSocket::ConnectedState) {
        // Writing past Qt's buffer is right only while that is empty, or these bytes would
        // overtake those waiting. MSG_DONTWAIT returns instead of blocking, and MSG_NOSIGNAL turns
        // the SIGPIPE of a closed peer into an error result.
        const ssize_t n = ::send(int(socket.socketDescriptor()), frame.constData(),
                                 size_t(frame.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        // An error or a full kernel buffer leaves `sent` at 0, and the whole frame then takes the
        // buffered way below.
        if (n > 0)
            sent = n;
    }
    if (sent == frame.size())
        return;
    // Only the remainder is queued: if the kernel took 600 of 1000 bytes, the last 400 follow. An
    // untouched frame is passed as it is, so that it can be shared.
    socket.write(sent == 0 ? frame : frame.sliced(sent));
    socket.flush();
}

// ---- engine records

void WriteBackupInfo(WireWriter& out, const BackupInfo& info) {
    // Times travel as milliseconds since the epoch. The instant is kept but not its time zone; the
    // reader gets it in its own local time.
    out.text(info.name).text(info.description).i64(info.created.toMSecsSinceEpoch());
    out.text(info.store).boolean(info.readable);
}

BackupInfo ReadBackupInfo(WireReader& in) {
    BackupInfo info;
    // One statement per field fixes the order in which the payload is consumed.
    info.name = in.text();
    info.description = in.text();
    info.created = QDateTime::fromMSecsSinceEpoch(in.i64());
    info.store = in.text();
    info.readable = in.boolean();
    return info;
}

void WriteStoreFile(WireWriter& out, const StoreFile& file) {
    out.text(file.name).i64(file.size).i64(file.modified.toMSecsSinceEpoch());
}

StoreFile ReadStoreFile(WireReader& in) {
    StoreFile f;
    f.name = in.text();
    f.size = in.i64();
    f.modified = QDateTime::fromMSecsSinceEpoch(in.i64());
    return f;
}

// ---- login

QByteArray ClientProof(const QString& password, const QByteArray& serverNonce,
                       const QByteArray& clientNonce, const QString& user) {
    // The user name is lowercased, so its case does not affect the proof. Both sides must build
    // exactly these bytes in this order to get the same digest.
    return HmacSha256(password, QByteArray("KVLDB-client\n") + serverNonce + clientNonce +
                                    user.toLower().toUtf8());
}

QByteArray ServerProof(const QString& password, const QByteArray& serverNonce,
                       const QByteArray& clientNonce) {
    // A different label and the reversed order of the nonces keep this input apart from the
    // client's, so a client proof sent back does not serve as the server's.
    return HmacSha256(password, QByteArray("KVLDB-server\n") + clientNonce + serverNonce);
}

QByteArray NewNonce() {
    QByteArray out(kNonceBytes, Qt::Uninitialized);
    // Filled in whole 32-bit words from the system generator: 32 bytes are 8 words. The size must
    // stay a multiple of four, or the end pointer would not fall on a word.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(out.data()),
                                         reinterpret_cast<quint32*>(out.data() + out.size()));
    return out;
}

bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Differences are gathered over the full length with no early exit; one differing bit anywhere
    // leaves `diff` nonzero.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace kvl::remote
