#pragma once

// The station data link (TCP 2212): how the timing posts pull heats, competitors and settings from
// the station server and push their passings to it.
//
// The link runs inside TLS 1.2 with a pre-shared key (cipher ECDHE-PSK-CHACHA20-POLY1305 only, no
// certificates): the PSK identity is the post's name, the key the station's 20-byte key. Inside,
// the engine server's frames (a 4-byte big-endian length, then the payload: a one-byte call, then
// its fields), at most 8 MiB each. A post asks one call at a time and reads its reply:
//   Hello(version, postName)        -> Ok(session id)
//   PullTable(table, columns)       -> Ok(columns with kinds), then Rows frames, the last marked
//   UpsertPosto(columns, rows)      -> Ok(rows written, the rejected idx with a reason each)
//   DeletePosto(idx...)             -> Ok(rows deleted, the rejected idx with a reason each)
// and any call may be answered by Error(text). Values travel with their kind: NULL, integer (64
// bits), real or text.

#include "Common/db/remote/RemoteProtocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSslConfiguration;

namespace kvl::station {

constexpr quint16 kStationPort = 2212;
constexpr quint16 kVersion = 1;
constexpr quint32 kMaxFrameBytes = 8u * 1024 * 1024;
// Rows of one UpsertPosto or DeletePosto.
constexpr int kMaxRows = 101;
// A request that has begun must arrive whole within this time; the handshake too.
constexpr int kRequestTimeoutMs = 5000;
constexpr int kHandshakeTimeoutMs = 5000;
constexpr int kMaxSessions = 30;
constexpr int kConnectTimeoutMs = 2000;
// Rows of one Rows frame of a table pull.
constexpr int kBatchRows = 500;
constexpr int kKeyBytes = 20;
constexpr int kMaxPostName = 40;
constexpr int kMaxNota = 200;

enum class Call : quint8 {
    Hello = 1,
    PullTable = 2,
    UpsertPosto = 3,
    DeletePosto = 4,
    // replies
    Ok = 101,
    Rows = 102,
    Error = 103,
};

enum class Kind : quint8 { Null = 0, Integer = 1, Real = 2, Text = 3 };

// Values are null QVariants, qint64, double or QString.
using Row = QVariantList;

struct Column {
    QString name;
    Kind kind = Kind::Text;
    bool operator==(const Column&) const = default;
};

struct Rejected {
    QString idx;
    QString reason;
    bool operator==(const Rejected&) const = default;
};

struct Request {
    Call call = Call::Hello;
    quint16 version = kVersion; // Hello
    QString postName;           // Hello
    QString table;              // PullTable
    QStringList columns;        // PullTable, UpsertPosto
    QList<Row> rows;            // UpsertPosto, each as long as `columns`
    QStringList idx;            // DeletePosto
};

struct Reply {
    Call call = Call::Error;
    quint32 session = 0;   // Hello
    QList<Column> columns; // PullTable's Ok
    QList<Row> rows;       // Rows
    bool last = false;     // Rows
    int written = 0;       // UpsertPosto, DeletePosto
    QList<Rejected> rejected;
    QString error;
};

// The kind of a value; throws remote::ProtocolError for any other type.
Kind KindOf(const QVariant& v);
// A stored value as it travels: whole numbers and booleans as integers, reals as reals, anything
// else (dates, byte strings) as text.
QVariant ToWire(const QVariant& v);

// Whole frames, length prefix included.
QByteArray EncodeRequest(const Request& r);
QByteArray HelloReply(quint32 session);
QByteArray ColumnsReply(const QList<Column>& columns);
QByteArray RowsReply(const QList<Row>& rows, bool last);
QByteArray WriteReply(int written, const QList<Rejected>& rejected);
QByteArray ErrorReply(const QString& text);

// A payload (without its length); throws remote::ProtocolError when it does not follow the form.
// `expected` is the call the reply answers (Ok frames differ by call).
Request DecodeRequest(const QByteArray& payload);
Reply DecodeReply(const QByteArray& payload, Call expected);

// 1 to 40 printable characters.
bool IsPostName(const QString& name);

// The station key: 20 random bytes, shown as 32 base32 characters in groups of four.
QByteArray NewKey();
QString KeyToText(const QByteArray& key);
// Blanks and letter case do not matter; an empty array when the text is not a whole key.
QByteArray KeyFromText(const QString& text);

// TLS 1.2, the one PSK cipher, no certificates.
QSslConfiguration LinkTlsConfiguration();

} // namespace kvl::station
