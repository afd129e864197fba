#pragma once

// The post's side of the station data link: blocking calls for the post's replication thread.
// One connection per step: open(), the step's calls, close(). Every failure throws kvl::Error,
// with the station's own text when the station refused the call.

#include "Common/station/StationProtocol.h"

#include "Common/util/Error.h"

#include <memory>

class QSslSocket;

namespace kvl::station {

class Client {
public:
    Client(QString host, quint16 port, QString postName, QByteArray key);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Connects (time-out 2000 ms), finishes the handshake and says Hello; the session id.
    quint32 open();
    void close();
    bool isOpen() const;

    struct Table {
        QList<Column> columns;
        QList<Row> rows;
    };
    // `columns` empty: every column the station serves.
    Table pullTable(const QString& table, const QStringList& columns = {});

    struct Written {
        int written = 0;
        QList<Rejected> rejected;
    };
    Written upsertPosto(const QStringList& columns, const QList<Row>& rows);
    Written deletePosto(const QStringList& idx);

    // Time allowed for each reply frame.
    void setReplyTimeout(int ms) { replyTimeoutMs_ = ms; }

private:
    Reply call(const Request& r);
    Reply readReply(Call expected);

    QString host_;
    quint16 port_;
    QString postName_;
    QByteArray key_;
    std::unique_ptr<QSslSocket> socket_;
    int replyTimeoutMs_ = 60000;
};

} // namespace kvl::station
