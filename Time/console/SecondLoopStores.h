#pragma once

// The second-loop station's side of the replication with the main station, on its own database:
// the restore of the main station's copy through the remote stores "DaTime" (the main station's
// "toL2") and "ToTime" (its "fromL2"), the update files of the loop's races, and their road to the
// main station.
//
// Nothing of the loop may be lost on that road. An update file is written into "fromL2"; it is
// copied to "ToTime" and then kept in "sentL2" until a restored copy lists its id among the
// updates the main station applied; only then it is deleted. After each restore the sent files
// the copy lacks, and the files not yet sent, are applied to it again, so the loop's races stay
// as the loop timed them.

#include "ConsoleCore.h"

#include "Common/db/Store.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kvl {
class Session;
} // namespace kvl

namespace kvltime {

class SecondLoopStores : public Loop2Restore {
public:
    static const QString kFromL2;
    static const QString kSentL2;
    static const QString kDaTime;
    static const QString kToTime;
    // The tables whose changes travel to the main station.
    static const QStringList& PublishedTables();

    // Named steps of the exchange, for the tests that end the process at one of them.
    using StepHook = std::function<void(const QString& step)>;
    // Wraps every store the exchange opens (tests end the process inside a copy).
    using StoreDecorator = std::function<std::unique_ptr<kvl::Store>(std::unique_ptr<kvl::Store>)>;

    // `enginePort`: the main station's engine server, unless the address names a port.
    explicit SecondLoopStores(QString connectionName, quint16 enginePort = 12010);

    const QString& connectionName() const { return connectionName_; }
    void SetStepHook(StepHook hook) { step_ = std::move(hook); }
    void SetStoreDecorator(StoreDecorator d) { decorate_ = std::move(d); }

    // S_restoreL2: the stores made, "CopiaL2" copied from "DaTime" into "fromL2" and restored
    // with its published tables reset; then batt, giri, gara and linkBatt published. Throws
    // kvl::Error; the database is replaced whole or not at all.
    void RestoreFromMainStation(kvl::Session& session, const QString& pathDB,
                                const QString& srvAddr) override;
    // The remote stores toward `srvAddr` (dropped and made again).
    void MakeRemoteStores(kvl::Session& session, const QString& srvAddr);

    // The changes captured since the last save as a new update file in "fromL2"; its name, or
    // empty when there was nothing to save. Throws kvl::Error.
    QString SaveUpdates(kvl::Session& session);
    // Every file of "fromL2", oldest first, copied to "ToTime" and then moved to "sentL2"; the
    // names copied. Throws kvl::Error at the first failure: that file and the later ones wait.
    QStringList SendWaitingFiles(kvl::Session& session);
    // The sent files not yet confirmed copied to "ToTime" again (the main station skips what it
    // applied already). Throws kvl::Error.
    QStringList ResendUnconfirmed(kvl::Session& session);

    struct Reconciled {
        QStringList confirmed; // deleted from "sentL2"
        QStringList reapplied; // sent or waiting files applied to the restored copy
        QStringList failed;    // "file: reason"
    };
    // After a restore: the confirmed sent files deleted, the others and the waiting ones applied
    // again to the database.
    Reconciled Reconcile(kvl::Session& session);

    // Sent files whose id the database does not list as applied by the main station.
    QStringList UnconfirmedFiles(kvl::Session& session);
    QStringList WaitingFiles(kvl::Session& session);

private:
    std::unique_ptr<kvl::Store> open(kvl::Session& session, const QString& name) const;
    void ensureLocal(kvl::Session& session, const QString& name) const;
    void step(const QString& name) const;

    QString connectionName_;
    quint16 enginePort_;
    StepHook step_;
    StoreDecorator decorate_;
};

} // namespace kvltime
