/*
 * Lists, copies and deletes the files of a store on an engine server, over a connection that the
 * store opens at first use. The instance methods pass that connection and the server-side store
 * name to the static ones, or send one request themselves. A copy is a conversation of several
 * requests whose state the server keeps per connection, so they must all go over one RemoteClient,
 * with no second copy in the same direction mixed in.
 */
#include "Common/db/remote/RemoteStore.h"

#include "Common/db/DbError.h"
#include "Common/db/remote/RemoteDriver.h"

#include <QFile>
#include <QSaveFile>

#include <mutex>

namespace kvl {

using remote::Op;
using remote::WireWriter;

namespace {

// Copies take longer than queries; each piece still has to come within this time.
constexpr int kPieceTimeoutMs = 120000;

} // namespace

RemoteStore::RemoteStore(QString name, RemoteOptions server, QString remoteStore)
    : name_(std::move(name)), server_(std::move(server)), remoteStore_(std::move(remoteStore)) {}

RemoteStore::~RemoteStore() = default;

// The instance methods get their connection here, so one that was lost is opened again at the next
// use. client_ is mutable since const methods come here too, and it is not locked: a store is for
// one thread at a time.
RemoteClient& RemoteStore::client() const {
    if (!client_)
        client_ = std::make_unique<RemoteClient>();
    if (!client_->isOpen()) {
        try {
            client_->open(server_);
        } catch (const DbError&) {
            // A DbError keeps its kind for the caller; other errors get the store's name added and
            // become a DbError.
            throw;
        } catch (const Error& e) {
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Store %1: %2").arg(name_, e.message()));
        }
    }
    return *client_;
}

QList<StoreFile> RemoteStore::files(RemoteClient& client, const QString& store,
                                    const QString& pattern) {
    remote::WireReader in = client.request(WireWriter(Op::StoreList).text(store).text(pattern));
    const quint32 n = in.u32();
    QList<StoreFile> out;
    for (quint32 i = 0; i < n; ++i)
        out.append(remote::ReadStoreFile(in));
    return out;
}

void RemoteStore::copyIn(RemoteClient& client, const QString& store, const QString& localFile,
                         const QString& fileName) {
    CheckStoreFileName(fileName);
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Cannot read %1: %2").arg(localFile, in.errorString()));
    client.request(WireWriter(Op::StoreWriteBegin).text(store).text(fileName));
    try {
        // An empty file sends no piece: the begin is followed directly by the end, and the server
        // stores a file of 0 bytes.
        while (!in.atEnd()) {
            const QByteArray piece = in.read(remote::kFileChunkBytes);
            if (in.error() != QFileDevice::NoError)
                throw DbError(
                    DbError::Kind::Other,
                    QStringLiteral("Cannot read %1: %2").arg(localFile, in.errorString()));
            client.request(WireWriter(Op::StoreWriteChunk).bytes(piece), kPieceTimeoutMs);
        }
    } catch (...) {
        // The server drops what it received; nothing half-written reaches the store.
        if (client.isOpen())
            client.call(WireWriter(Op::StoreWriteEnd).boolean(false));
        throw;
    }
    client.request(WireWriter(Op::StoreWriteEnd).boolean(true), kPieceTimeoutMs);
}

void RemoteStore::copyOut(RemoteClient& client, const QString& store, const QString& fileName,
                          const QString& localFile) {
    CheckStoreFileName(fileName);
    // The size announced here is the measure of the copy. With 100 announced, pieces of 60 and 40
    // and then an empty one commit the file; a piece that brings the sum to 130 fails at once, and
    // an end after 60 fails behind the loop. Either way QSaveFile is destroyed without a commit
    // and localFile stays as it was.
    const qint64 size =
        client.request(WireWriter(Op::StoreReadBegin).text(store).text(fileName)).i64();
    QSaveFile out(localFile);
    if (!out.open(QIODevice::WriteOnly))
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot write %1: %2").arg(localFile, out.errorString()));
    qint64 received = 0;
    for (;;) {
        const QByteArray piece =
            client.request(WireWriter(Op::StoreReadChunk), kPieceTimeoutMs).bytes();
        if (piece.isEmpty())
            break;
        received += piece.size();
        if (received > size || out.write(piece) != piece.size())
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Copy of %1 from store %2 failed").arg(fileName, store));
    }
    if (received != size || !out.commit())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Copy of %1 from store %2 failed").arg(fileName, store));
}

QList<StoreFile> RemoteStore::files(const QString& pattern) const {
    return files(client(), remoteStore_, pattern);
}

bool RemoteStore::contains(const QString& fileName) const {
    CheckStoreFileName(fileName);
    return client()
        .request(WireWriter(Op::StoreContains).text(remoteStore_).text(fileName))
        .boolean();
}

void RemoteStore::copyIn(const QString& localFile, const QString& fileName) {
    copyIn(client(), remoteStore_, localFile, fileName);
}

void RemoteStore::copyOut(const QString& fileName, const QString& localFile) const {
    copyOut(client(), remoteStore_, fileName, localFile);
}

void RemoteStore::remove(const QString& fileName) {
    CheckStoreFileName(fileName);
    client().request(WireWriter(Op::StoreDelete).text(remoteStore_).text(fileName));
}

int RemoteStore::removeAll(const QString& pattern) {
    return client().request(WireWriter(Op::StoreDeleteAll).text(remoteStore_).text(pattern)).i32();
}

void RegisterRemoteEngine() {
    RegisterRemoteDriver();
    static std::once_flag once;
    std::call_once(once, [] {
        LocalStoreCatalog::setRemoteStoreFactory([](const StoreInfo& info) {
            RemoteOptions o;
            o.host = info.host;
            // A port outside 1 to 65535 falls back to the default: 0 and 70000 both give
            // kEngineServerPort. The range is tested before the cast, which would turn 70000 into
            // 4464.
            o.port = info.port > 0 && info.port <= 65535 ? quint16(info.port) : kEngineServerPort;
            o.login = EngineLogin::fromSettings();
            // The password still comes from the settings; the store's entry can replace the user
            // name alone.
            if (!info.user.isEmpty())
                o.login.user = info.user;
            return std::make_unique<RemoteStore>(info.name, o, info.remoteStore);
        });
    });
}

} // namespace kvl
