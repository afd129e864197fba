/*
 * Moves database copies and update files between the second loop's own database and the main
 * station, through local stores and two remote ones. An exchange runs in a fixed order:
 * SaveUpdates writes the loop's changes to a file, SendWaitingFiles passes it on,
 * RestoreFromMainStation replaces the database, and Reconcile applies again what the new copy
 * lacks. A file moves from "fromL2" to "sentL2" when sent and leaves there once a restored copy
 * lists its id as applied. Until then it can be sent or replayed again.
 */
#include "SecondLoopStores.h"

#include "Common/db/Backup.h"
#include "Common/db/DbError.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/db/UpdateFiles.h"
#include "Common/db/remote/EngineLogin.h"
#include "Common/util/TextUtil.h"
#include "Common/util/Translation.h"

#include <QTemporaryDir>

namespace kvltime {

// "fromL2" and "sentL2" are local. "DaTime" and "ToTime" are links to the main station's "toL2"
// and "fromL2", so the name "fromL2" stands for a different store on each side.
const QString SecondLoopStores::kFromL2 = QStringLiteral("fromL2");
const QString SecondLoopStores::kSentL2 = QStringLiteral("sentL2");
const QString SecondLoopStores::kDaTime = QStringLiteral("DaTime");
const QString SecondLoopStores::kToTime = QStringLiteral("ToTime");

namespace {

// Must equal the name BackupForLoop2 gives its backup, as the file is fetched by it.
const QString kCopy = QStringLiteral("CopiaL2");

// The fetched database copy lies in "fromL2" beside the update files, so listings there go by
// extension.
QString UpdatePattern() {
    return QStringLiteral("*") + kvl::UpdateFileExtension();
}

} // namespace

// The same list is used to publish after a restore and to save changes, so the two must not drift
// apart.
const QStringList& SecondLoopStores::PublishedTables() {
    static const QStringList tables{QStringLiteral("batt"), QStringLiteral("giri"),
                                    QStringLiteral("gara"), QStringLiteral("linkBatt")};
    return tables;
}

SecondLoopStores::SecondLoopStores(QString connectionName, quint16 enginePort)
    : connectionName_(std::move(connectionName)), enginePort_(enginePort) {}

namespace {

// A connection of the exchange's own on the loop's database file: the program's connections stay
// as they are through a restore, which a session's reopening would close under them.
class Work {
public:
    // Needs the path of the database file, which a LocalSession supplies; another kind of session
    // throws. The reference from db() is good only as long as this object lives.
    explicit Work(kvl::Session& session) {
        auto* local = dynamic_cast<kvl::LocalSession*>(&session);
        if (!local)
            throw kvl::Error(QStringLiteral("The second loop works on a local database only"));
        connection_ = std::make_unique<kvl::PrivateConnection>(local->databaseFile());
    }
    const QSqlDatabase& db() const { return connection_->db(); }

private:
    std::unique_ptr<kvl::PrivateConnection> connection_;
};

} // namespace

// Tells an optional hook that a stage has just finished; without a hook it does nothing.
void SecondLoopStores::step(const QString& name) const {
    if (step_)
        step_(name);
}

// Store access by name in this class goes through here, so that a decorator, when set, can wrap
// each store. A direct call to the catalogue's open would bypass it.
std::unique_ptr<kvl::Store> SecondLoopStores::open(kvl::Session& session,
                                                   const QString& name) const {
    auto store = session.stores().open(name);
    return decorate_ ? decorate_(std::move(store)) : std::move(store);
}

void SecondLoopStores::ensureLocal(kvl::Session& session, const QString& name) const {
    if (!session.stores().find(name))
        session.stores().createLocal(name, name);
}

// The address is checked before any store is dropped, so an empty one throws and leaves the
// existing links as they were.
void SecondLoopStores::MakeRemoteStores(kvl::Session& session, const QString& srvAddr) {
    const kvl::ServerAddress address = kvl::SplitServerAddress(srvAddr.trimmed());
    if (address.hostOrIp().isEmpty())
        //% "The main station's address (addrTime) is empty."
        throw kvl::Error(qtTrId("time.loop2NoAddress"));
    kvl::StoreCatalog& stores = session.stores();
    for (const auto& [name, remote] : {std::pair{kDaTime, QStringLiteral("toL2")},
                                       std::pair{kToTime, QStringLiteral("fromL2")}}) {
        // Dropped and made anew each time, so that a changed address takes effect with the next
        // restore.
        if (stores.find(name))
            stores.drop(name);
        kvl::StoreInfo info;
        info.name = name;
        info.remote = true;
        info.host = address.hostOrIp();
        // An address without a port, or with port 0, falls back to enginePort_.
        info.port = address.port > 0 ? address.port : enginePort_;
        info.remoteStore = remote;
        // The installation's account; the password stays in the settings.
        info.user = kvl::EngineLogin::fromSettings().user;
        stores.createRemote(info);
    }
}

// Replaces the loop's database, so changes not yet saved to a file must go through SaveUpdates
// first. Reconcile belongs after it, to bring back the loop's files that the copy does not
// contain.
void SecondLoopStores::RestoreFromMainStation(kvl::Session& session, const QString& pathDB,
                                              const QString& srvAddr) {
    Q_UNUSED(pathDB); // the session's own database: a PC without one got it at start
    ensureLocal(session, kFromL2);
    ensureLocal(session, kSentL2);
    MakeRemoteStores(session, srvAddr);
    const QString file = kCopy + kvl::BackupFileExtension();
    {
        QTemporaryDir tmp;
        if (!tmp.isValid())
            throw kvl::Error(QStringLiteral("No temporary folder for the database copy"));
        const QString local = tmp.filePath(file);
        // The transfer ends in a temporary file before "fromL2" is touched, so a broken connection
        // leaves the store's earlier copy in place. The block also deletes the temporary folder
        // before the restore begins.
        open(session, kDaTime)->copyOut(file, local);
        open(session, kFromL2)->copyIn(local, file);
    }
    step(QStringLiteral("copy fetched"));
    session.restoreDatabase(kFromL2, kCopy, true);
    // Publication is set up again on the restored database. With nothing published, SaveUpdates
    // would return early and the loop's next race would produce no file.
    session.unpublishDatabase();
    session.publishTables(PublishedTables());
    step(QStringLiteral("copy restored"));
}

// Writes into "fromL2" and sends nothing. The result is empty when no table is published, as
// before the first restore, or when no file was written.
QString SecondLoopStores::SaveUpdates(kvl::Session& session) {
    ensureLocal(session, kFromL2);
    const Work work(session);
    const QSqlDatabase& db = work.db();
    if (kvl::PublishedTables(db).isEmpty())
        return QString();
    auto store = open(session, kFromL2);
    const QString name = kvl::SaveUpdates(db, *store, kvl::NewUpdateFileName(), PublishedTables());
    if (!name.isEmpty())
        step(QStringLiteral("file saved"));
    return name;
}

QStringList SecondLoopStores::SendWaitingFiles(kvl::Session& session) {
    ensureLocal(session, kFromL2);
    ensureLocal(session, kSentL2);
    auto from = open(session, kFromL2);
    const QList<kvl::StoreFile> waiting = from->files(UpdatePattern());
    QStringList sent;
    // Comes before the check for the remote store, so having nothing to send is no error even when
    // no copy was ever received.
    if (waiting.isEmpty())
        return sent;
    if (!session.stores().find(kToTime))
        //% "No copy of the main station's database was received yet: the updates wait."
        throw kvl::Error(qtTrId("time.loop2NoRemoteStore"));
    auto to = open(session, kToTime);
    auto kept = open(session, kSentL2);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw kvl::Error(QStringLiteral("No temporary folder for the update files"));
    for (const kvl::StoreFile& f : waiting) {
        const QString local = tmp.filePath(f.name);
        from->copyOut(f.name, local);
        // The order guards against loss: the file reaches the main station, then "sentL2", and is
        // removed from "fromL2" last. If the second of three files fails, the first is done while
        // the second and third still wait and are tried at the next call.
        to->copyIn(local, f.name);
        step(QStringLiteral("file copied"));
        kept->copyIn(local, f.name);
        step(QStringLiteral("file kept"));
        from->remove(f.name);
        sent.append(f.name);
    }
    return sent;
}

// Looks the store up without creating it, so asking for the list changes nothing.
QStringList SecondLoopStores::WaitingFiles(kvl::Session& session) {
    QStringList out;
    if (!session.stores().find(kFromL2))
        return out;
    for (const kvl::StoreFile& f : open(session, kFromL2)->files(UpdatePattern()))
        out.append(f.name);
    return out;
}

// Compares the id inside each sent file with the applied list in the loop's database. That list
// comes from the last restored copy, so a file the main station took since then still counts as
// unconfirmed.
QStringList SecondLoopStores::UnconfirmedFiles(kvl::Session& session) {
    QStringList out;
    if (!session.stores().find(kSentL2))
        return out;
    const QStringList applied = kvl::AppliedUpdateIds(Work(session).db());
    auto kept = open(session, kSentL2);
    QTemporaryDir tmp;
    for (const kvl::StoreFile& f : kept->files(UpdatePattern())) {
        const QString local = tmp.filePath(f.name);
        kept->copyOut(f.name, local);
        // Stays empty when the file cannot be read, which puts it among the unconfirmed below.
        QString id;
        try {
            id = kvl::UpdateFileId(local);
        } catch (const kvl::Error&) {
            // A damaged file is not confirmed: it stays where someone can look at it.
        }
        if (id.isEmpty() || !applied.contains(id))
            out.append(f.name);
    }
    return out;
}

// Copies the files to the main station again under their old names and keeps them in "sentL2",
// since sending proves nothing about their being applied. The caller has to announce them when the
// returned list is not empty.
QStringList SecondLoopStores::ResendUnconfirmed(kvl::Session& session) {
    const QStringList names = UnconfirmedFiles(session);
    if (names.isEmpty())
        return names;
    auto kept = open(session, kSentL2);
    auto to = open(session, kToTime);
    QTemporaryDir tmp;
    for (const QString& name : names) {
        const QString local = tmp.filePath(name);
        kept->copyOut(name, local);
        to->copyIn(local, name);
    }
    return names;
}

// Expects a database just restored, whose applied list is the main station's. Files on that list
// are deleted from "sentL2"; the other sent files and those still waiting are applied to the copy.
SecondLoopStores::Reconciled SecondLoopStores::Reconcile(kvl::Session& session) {
    Reconciled r;
    ensureLocal(session, kSentL2);
    const QStringList unconfirmed = UnconfirmedFiles(session);
    auto kept = open(session, kSentL2);
    for (const kvl::StoreFile& f : kept->files(UpdatePattern()))
        if (!unconfirmed.contains(f.name)) {
            kept->remove(f.name);
            r.confirmed.append(f.name);
        }
    step(QStringLiteral("confirmed deleted"));
    // The sent files first, then the waiting ones: the order they were written in.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw kvl::Error(QStringLiteral("No temporary folder for the update files"));
    // Gathers both groups in one throwaway store, so a single load covers them and the originals
    // are not touched.
    kvl::LocalStore replay(QStringLiteral("l2replay"), tmp.path());
    QTemporaryDir copies;
    for (const QString& name : unconfirmed) {
        const QString local = copies.filePath(name);
        kept->copyOut(name, local);
        replay.copyIn(local, name);
    }
    auto from = open(session, kFromL2);
    for (const kvl::StoreFile& f : from->files(UpdatePattern())) {
        const QString local = copies.filePath(f.name);
        from->copyOut(f.name, local);
        replay.copyIn(local, f.name);
    }
    const Work work(session);
    const QSqlDatabase& db = work.db();
    // Taken before the replay to tell its ids from the main station's. With a and b listed before
    // and a, b and c after, c is deleted from the list, so its file is replayed after the next
    // restore too.
    const QStringList before = kvl::AppliedUpdateIds(db);
    const kvl::UpdateLoadReport report = kvl::LoadUpdates(db, replay);
    // The applied list names what the main station took; the loop's own files stay unconfirmed
    // until a copy of the main station lists them.
    for (const QString& id : kvl::AppliedUpdateIds(db))
        if (!before.contains(id))
            kvl::Exec(db, QStringLiteral("DELETE FROM kvl_applied_updates WHERE id = :id"),
                      {{QStringLiteral("id"), id}});
    r.reapplied = report.applied + report.skipped;
    // Failures are handed back and not thrown, so the caller still learns which files were
    // confirmed and applied.
    r.failed = report.failed;
    return r;
}

} // namespace kvltime
