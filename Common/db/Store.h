#pragma once

// Stores: named file folders kept by the engine (backups, exchange files, update files).
// A store is local (a folder, relative to the configuration folder unless absolute) or remote
// (a store of an engine server, reached through a plug-in factory of the remote layer).
// File names inside a store are plain names: no folders, no "..", no path separators. A local
// store never follows a symbolic link: a name whose file is a link, or whose real path leads out of
// the store's folder, is refused, so no operation reads or writes a file that no store holds.

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kvl {

struct StoreFile {
    QString name;
    qint64 size = 0;
    QDateTime modified; // local time of the last write; files() orders by it, then by name
};

class Store {
public:
    virtual ~Store() = default;
    virtual QString name() const = 0;
    // Folder of a local store (absolute); empty for a remote store.
    virtual QString localFolder() const = 0;
    // Files whose names match the wildcard `pattern` (e.g. "*.kvlbk"), oldest first.
    virtual QList<StoreFile> files(const QString& pattern = QStringLiteral("*")) const = 0;
    virtual bool contains(const QString& fileName) const = 0;
    // Copies a local file into the store, replacing a file of that name. The file appears whole
    // or not at all (written under a temporary name, then renamed).
    virtual void copyIn(const QString& localFile, const QString& fileName) = 0;
    // Copies a store file out to a local file, replacing it.
    virtual void copyOut(const QString& fileName, const QString& localFile) const = 0;
    // Throws DbError NotFound when the file does not exist.
    virtual void remove(const QString& fileName) = 0;
    // Deletes every file matching `pattern`; returns how many.
    virtual int removeAll(const QString& pattern = QStringLiteral("*")) = 0;
};

// Throws DbError BadInput unless `fileName` is a plain file name.
void CheckStoreFileName(const QString& fileName);
// Throws DbError BadInput unless `name` is a valid store name (letters, digits, '_', 1-64).
void CheckStoreName(const QString& name);

class LocalStore : public Store {
public:
    LocalStore(QString name, const QString& folder); // the folder is created when missing
    QString name() const override { return name_; }
    QString localFolder() const override { return folder_; }
    QList<StoreFile> files(const QString& pattern) const override;
    bool contains(const QString& fileName) const override;
    void copyIn(const QString& localFile, const QString& fileName) override;
    void copyOut(const QString& fileName, const QString& localFile) const override;
    void remove(const QString& fileName) override;
    int removeAll(const QString& pattern) override;
    // Absolute path of a file of this store. Throws DbError BadInput for a name that is no plain
    // file name, or whose file is a link or lies outside the store's folder.
    QString filePath(const QString& fileName) const;
    // Opens a file of the store for reading without following a link put there in the meantime.
    std::unique_ptr<QFile> openRead(const QString& fileName) const;

private:
    QString name_;
    QString folder_;
};

struct StoreInfo {
    QString name;
    bool remote = false;
    QString path;        // local: as configured ("store", "bkauto", or an absolute folder)
    QString host;        // remote: engine server address
    int port = 12010;    // remote: engine server port
    QString remoteStore; // remote: the store's name on the server
    QString user;        // remote: login user; the password comes from the settings, never here
};

// The catalogue of stores of one engine (the configuration of a local engine, or a server's).
class StoreCatalog {
public:
    virtual ~StoreCatalog() = default;
    virtual QList<StoreInfo> list() const = 0;
    virtual std::optional<StoreInfo> find(const QString& name) const = 0;
    // Throws DbError (Constraint) when a store of that name exists.
    virtual void createLocal(const QString& name, const QString& path) = 0;
    virtual void createRemote(const StoreInfo& info) = 0;
    // Changes the path of an existing local store (the files stay where they are).
    virtual void alterLocal(const QString& name, const QString& path) = 0;
    virtual void drop(const QString& name) = 0;
    // Opens a store; throws DbError NotFound when it is not in the catalogue.
    virtual std::unique_ptr<Store> open(const QString& name) const = 0;
};

// Catalogue in the file "Stores.ini" of the configuration folder.
class LocalStoreCatalog : public StoreCatalog {
public:
    using RemoteStoreFactory = std::function<std::unique_ptr<Store>(const StoreInfo&)>;

    explicit LocalStoreCatalog(const QString& configFolder);
    QList<StoreInfo> list() const override;
    std::optional<StoreInfo> find(const QString& name) const override;
    void createLocal(const QString& name, const QString& path) override;
    void createRemote(const StoreInfo& info) override;
    void alterLocal(const QString& name, const QString& path) override;
    void drop(const QString& name) override;
    std::unique_ptr<Store> open(const QString& name) const override;

    QString configFolder() const { return configFolder_; }
    // Absolute folder of a local store.
    QString folderOf(const StoreInfo& info) const;

    // The remote layer installs the factory that opens remote stores.
    static void setRemoteStoreFactory(RemoteStoreFactory factory);

private:
    void write(const StoreInfo& info);
    QString file() const;

    QString configFolder_;
};

} // namespace kvl
