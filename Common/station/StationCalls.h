#pragma once

// The calls of one station link session, after its handshake: decoded, checked and answered on
// the session's own database connection. Kept apart from the socket so that tests and the fuzz
// target drive it with payloads.

#include "Common/station/StationProtocol.h"

#include "Common/db/Session.h"

#include <QList>
#include <QString>

#include <memory>

namespace kvl::station {

class StationCalls {
public:
    // `identity`: the PSK identity of the handshake, the only post name Hello accepts.
    StationCalls(std::shared_ptr<Session> db, QString connectionName, QString identity,
                 quint32 sessionId);

    struct Outcome {
        QList<QByteArray> frames; // the reply, whole frames
        bool close = false;       // the stream cannot be trusted: close after the reply
        bool applied = false;     // rows of posto were written or deleted
    };
    Outcome handle(const QByteArray& payload);

    bool greeted() const { return greeted_; }

    // The tables a post may pull, and the posto columns an upload may carry.
    static const QStringList& PullTables();
    static const QList<Column>& PostoColumns();
    static const QStringList& PostoColumnNames();
    // Why a posto row is refused; empty when it is good. `columns` names the row's values.
    static QString CheckPostoRow(const QStringList& columns, const Row& row);
    static bool IsIdx(const QVariant& v);

private:
    Outcome hello(const Request& r);
    Outcome pull(const Request& r);
    Outcome upsert(const Request& r);
    Outcome remove(const Request& r);
    QSqlDatabase database();

    std::shared_ptr<Session> db_;
    QString connectionName_;
    QString identity_;
    quint32 sessionId_;
    bool greeted_ = false;
};

} // namespace kvl::station
