#pragma once

// The Qt SQL driver of remote sessions ("KVLREMOTE"): code written for a local session runs
// unchanged on a database served by an engine server. Prepared statements with bound values, rows
// with blobs, the last identity, transactions and errors behave as on a local connection; the
// values are bound and read by the server's own local connection.
//
//   RegisterRemoteDriver();
//   QSqlDatabase db = QSqlDatabase::addDatabase(kRemoteDriverName, "Korvalin");
//   db.setHostName(host); db.setPort(12010); db.setDatabaseName("Korvalin");
//   db.setUserName(user); db.setPassword(password); db.open();
//
// Connect options (QSqlDatabase::setConnectOptions): "KVL_CONNECT_TIMEOUT=ms;KVL_REPLY_TIMEOUT=ms".
// A lost connection fails the call that meets it and every later one; QSqlDatabase::open() on the
// same connection connects again, and statements prepared before are prepared again on their
// next execution. Temporary tables and an open transaction do not survive the loss.

#include "Common/db/remote/RemoteClient.h"

#include <QSqlDriver>

#include <memory>

namespace kvl {

inline constexpr char kRemoteDriverName[] = "KVLREMOTE";

// Makes the driver known to QSqlDatabase; safe to call more than once and from any thread.
void RegisterRemoteDriver();

// Opens a remote session under `connectionName` on the thread that calls it. `address` is
// "host[:port]": a port given there is used, otherwise 12010. Throws kvl::Error when the server
// cannot be reached or refuses the login (the connection is then removed again).
QSqlDatabase OpenRemoteDatabase(const QString& connectionName, const QString& address,
                                const EngineLogin& login = EngineLogin::fromSettings(),
                                const QString& database = QStringLiteral("Korvalin"));

class RemoteDriver : public QSqlDriver {
    Q_OBJECT
public:
    explicit RemoteDriver(QObject* parent = nullptr);
    ~RemoteDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString& db, const QString& user, const QString& password, const QString& host,
              int port, const QString& connectOptions) override;
    void close() override;
    QSqlResult* createResult() const override;

    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;

    QStringList tables(QSql::TableType type) const override;
    QSqlRecord record(const QString& table) const override;
    QSqlIndex primaryIndex(const QString& table) const override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;

    // The connection, for the operations that are not SQL (stores, backups).
    RemoteClient& client() const { return *client_; }

private:
    bool simpleCall(remote::Op op);

    std::shared_ptr<RemoteClient> client_;
    mutable quint32 nextStatement_ = 0;
};

} // namespace kvl
