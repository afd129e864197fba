#pragma once

// A store of an engine server, used like a local one: list, copy a file in or out, delete. Files
// travel in pieces over a connection of the store's own, opened at first use; a copy out appears
// whole or not at all, and so does a copy in on the server.

#include "Common/db/Store.h"
#include "Common/db/remote/RemoteClient.h"

#include <memory>

namespace kvl {

class RemoteStore : public Store {
public:
    // `name`: the store's name here; `server`: where and as whom; `remoteStore`: its name there.
    RemoteStore(QString name, RemoteOptions server, QString remoteStore);
    ~RemoteStore() override;

    QString name() const override { return name_; }
    QString localFolder() const override { return QString(); }
    QList<StoreFile> files(const QString& pattern = QStringLiteral("*")) const override;
    bool contains(const QString& fileName) const override;
    void copyIn(const QString& localFile, const QString& fileName) override;
    void copyOut(const QString& fileName, const QString& localFile) const override;
    void remove(const QString& fileName) override;
    int removeAll(const QString& pattern = QStringLiteral("*")) override;

    // The same work over a connection that is already open (a remote session's).
    static QList<StoreFile> files(RemoteClient& client, const QString& store,
                                  const QString& pattern);
    static void copyIn(RemoteClient& client, const QString& store, const QString& localFile,
                       const QString& fileName);
    static void copyOut(RemoteClient& client, const QString& store, const QString& fileName,
                        const QString& localFile);

private:
    RemoteClient& client() const;

    QString name_;
    RemoteOptions server_;
    QString remoteStore_;
    mutable std::unique_ptr<RemoteClient> client_;
};

// Lets local store catalogues open their remote stores (a store of another PC's engine server,
// logged in with the settings' account) and makes the remote session driver known.
void RegisterRemoteEngine();

} // namespace kvl
