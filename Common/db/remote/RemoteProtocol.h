#pragma once

// The wire form of remote database sessions, shared by the engine server and the client driver.
//
// Every message is one frame: a 4-byte big-endian payload length, then the payload. A payload
// starts with a one-byte operation code followed by the operation's fields. Numbers are big-endian,
// texts are a 4-byte length and UTF-8, byte strings a 4-byte length and the bytes. The client sends
// one request and waits for its reply (Ok or Error); Finish and Free carry no reply. An Error
// carries the error and whether the server closes the connection after it.
//
// Login: on connect the server sends Hello (magic, version, a fresh random nonce). The client
// answers with Login (user, database, its own nonce, and the HMAC-SHA256 of both nonces and the
// user under the password); the server answers Ok with its own proof over the nonces, so each side
// knows the other holds the password and the password itself never crosses the network.

#include "Common/db/Backup.h"
#include "Common/db/Store.h"
#include "Common/util/Error.h"

#include <QByteArray>
#include <QList>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QAbstractSocket;
class QIODevice;

namespace kvl {

constexpr quint16 kEngineServerPort = 12010;

namespace remote {

constexpr quint32 kMagic = 0x4B564C44; // "KVLD"
constexpr quint16 kVersion = 1;
// No frame may exceed this, in either direction: a larger length is refused before it is read.
constexpr quint32 kMaxFrameBytes = 32u * 1024 * 1024;
// A reply batch of rows stops growing at this size (one larger row is still sent alone).
constexpr int kBatchBytes = 1024 * 1024;
// Rows sent with the reply of an execution; later batches are fetched on demand.
constexpr quint32 kFirstBatchRows = 256;
constexpr quint32 kFetchBatchRows = 4096;
// Error frames: the engine error kind (DbError::Kind) of a failed engine operation, or none.
constexpr quint8 kNoKind = 0xff;
// Size of the chunks in which store files travel.
constexpr int kFileChunkBytes = 1024 * 1024;
constexpr int kNonceBytes = 32;
// Statements one session may keep prepared on the server at once.
constexpr int kMaxStatements = 4096;

enum class Op : quint8 {
    // client to server
    Login = 1,
    Ping = 2,
    Prepare = 10,      // stmt, sql
    ExecPrepared = 11, // stmt, precision, first rows, values
    ExecDirect = 12,   // stmt, precision, first rows, sql
    Fetch = 13,        // stmt, rows
    Finish = 14,       // stmt (no reply)
    Free = 15,         // stmt (no reply)
    Begin = 20,
    Commit = 21,
    Rollback = 22,
    Tables = 30,       // table type
    Record = 31,       // table
    PrimaryIndex = 32, // table
    StoreNames = 40,
    StoreList = 41,       // store, pattern
    StoreReadBegin = 42,  // store, file
    StoreWriteBegin = 43, // store, file
    StoreWriteChunk = 44, // bytes
    StoreWriteEnd = 45,   // commit
    StoreDelete = 46,     // store, file
    StoreDeleteAll = 47,  // store, pattern
    StoreReadChunk = 48,
    StoreContains = 49, // store, file
    BackupCreate = 50,  // store, name, description
    BackupList = 51,    // store
    BackupRestore = 52, // store, name, reset published
    BackupDelete = 53,  // store, name
    TableExport = 54,   // table, store, file
    TableImport = 55,   // table, store, file, format
    Repair = 56,        // repair (progress frames precede the reply)
    Publish = 57,       // tables
    Unpublish = 58,
    SaveUpdates = 59, // store, name, tables
    LoadUpdates = 60, // store
    // server to client
    Hello = 100,
    Ok = 101,
    Error = 102,    // error, closing, engine error kind (kNoKind for plain SQL errors)
    Progress = 103, // kind, text or percent: sent during long engine work, before its reply
};

// A request or reply that does not follow the wire form.
class ProtocolError : public Error {
public:
    using Error::Error;
};

class WireWriter {
public:
    explicit WireWriter(Op op);

    WireWriter& u8(quint8 v);
    WireWriter& u16(quint16 v);
    WireWriter& u32(quint32 v);
    WireWriter& i32(qint32 v) { return u32(quint32(v)); }
    WireWriter& i64(qint64 v);
    WireWriter& f64(double v);
    WireWriter& boolean(bool v) { return u8(v ? 1 : 0); }
    WireWriter& text(const QString& v);
    WireWriter& bytes(const QByteArray& v);
    WireWriter& value(const QVariant& v);
    WireWriter& values(const QVariantList& v);
    WireWriter& record(const QSqlRecord& r);
    WireWriter& index(const QSqlIndex& i);
    WireWriter& error(const QSqlError& e);
    WireWriter& texts(const QStringList& v);

    int payloadSize() const { return int(buf_.size()) - 4; }
    // Room for a count written once it is known.
    qsizetype reserveU32();
    void patchU32(qsizetype at, quint32 v);
    // The whole frame, length prefix included.
    QByteArray frame() const;

private:
    mutable QByteArray buf_; // its length prefix is written by frame()
};

// Reads one payload; every read is bounded by what is left and throws ProtocolError past the end.
class WireReader {
public:
    explicit WireReader(QByteArray payload);

    Op op() const { return op_; }
    quint8 u8();
    quint16 u16();
    quint32 u32();
    qint32 i32() { return qint32(u32()); }
    qint64 i64();
    double f64();
    bool boolean() { return u8() != 0; }
    QString text();
    QByteArray bytes();
    QVariant value();
    QVariantList values();
    QSqlRecord record();
    QSqlIndex index();
    QSqlError error();
    QStringList texts();

    bool atEnd() const { return pos_ == data_.size(); }
    // Throws unless the whole payload was read: trailing bytes mean a malformed message.
    void expectEnd() const;

private:
    const char* take(qsizetype n);
    quint32 count(int minBytesEach);

    QByteArray data_;
    qsizetype pos_ = 0;
    Op op_ = Op::Error;
};

// Collects frames from a byte stream. A declared length above the limit (or of zero) is refused at
// once, so the peer's oversized body is never buffered.
class FrameBuffer {
public:
    enum class State { NeedMore, Frame, Refused };

    explicit FrameBuffer(quint32 maxFrame = kMaxFrameBytes) : max_(maxFrame) {}
    void append(const QByteArray& bytes) { buf_.append(bytes); }
    // On Frame, `payload` holds the next payload and it is taken out of the buffer.
    State next(QByteArray& payload);
    bool partial() const { return !buf_.isEmpty(); }
    void setMaxFrame(quint32 max) { max_ = max; }
    quint32 declaredLength() const;
    void clear() { buf_.clear(); }

private:
    QByteArray buf_;
    quint32 max_;
};

// Reads frames from a device one at a time, taking from it only what the frame being read still
// needs, into a body of exactly the declared size: a frame costs its size once, and the reader can
// hold before the body (which then waits in the socket) until there is memory for it.
class FrameReader {
public:
    enum class State { NeedMore, Held, Frame, Refused };

    explicit FrameReader(quint32 maxFrame = kMaxFrameBytes) : max_(maxFrame) {}
    // `admit` is asked with the declared length before the body is read; false holds the frame
    // (Held) and it is asked again at the next call. A length above the limit, or of zero, is
    // Refused without reading further.
    State read(QIODevice& in, QByteArray& payload, const std::function<bool(quint32)>& admit = {});
    // The header or a part of the body has been read.
    bool partial() const { return headerHave_ > 0; }
    quint32 declaredLength() const;
    void setMaxFrame(quint32 max) { max_ = max; }
    void clear();

private:
    quint32 max_;
    char header_[4] = {};
    int headerHave_ = 0;
    bool admitted_ = false;
    QByteArray body_;
    qsizetype bodyHave_ = 0;
};

// Writes a frame: at once, as far as the kernel takes it, when nothing waits in the socket's
// buffer (no round through the event loop for a reply or a request); the rest through the buffer.
void WriteFrame(QAbstractSocket& socket, const QByteArray& frame);

// Engine records on the wire.
void WriteBackupInfo(WireWriter& out, const BackupInfo& info);
BackupInfo ReadBackupInfo(WireReader& in);
void WriteStoreFile(WireWriter& out, const StoreFile& file);
StoreFile ReadStoreFile(WireReader& in);

// Proofs of the login. `password` is the shared secret, never sent.
QByteArray ClientProof(const QString& password, const QByteArray& serverNonce,
                       const QByteArray& clientNonce, const QString& user);
QByteArray ServerProof(const QString& password, const QByteArray& serverNonce,
                       const QByteArray& clientNonce);
QByteArray NewNonce();
// Comparison whose time does not depend on where the inputs differ.
bool SameBytes(const QByteArray& a, const QByteArray& b);

} // namespace remote
} // namespace kvl
