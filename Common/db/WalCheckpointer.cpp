#include "WalCheckpointer.h"

#include "LocalSession.h"

#include "Common/util/Error.h"

#include <QSqlQuery>

#include <chrono>
#include <memory>

namespace kvl {

WalCheckpointer::WalCheckpointer(QString file, int intervalMs)
    : file_(std::move(file)), intervalMs_(qMax(10, intervalMs)) {
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    thread_ = std::thread([this, &opened] { run(&opened); });
    running_ = result.get();
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool WalCheckpointer::handOver(QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen())
        return false;
    const QString name = db.databaseName();
    if (name.isEmpty() || name == QLatin1String(":memory:"))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")))
        return false;
    // What one hour of passings touches: a larger cache only fills over a long race, the program
    // growing all the while, and a page that falls out comes back from the system's file cache.
    q.exec(QStringLiteral("PRAGMA cache_size = -4096"));
    return true;
}

int WalCheckpointer::completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

void WalCheckpointer::roundNow() {
    if (!running_)
        return;
    std::unique_lock lock(mutex_);
    const int asked = ++requested_;
    wake_.notify_all();
    roundDone_.wait(lock, [&] { return served_ >= asked || stop_; });
}

void WalCheckpointer::requestRound() {
    if (!running_)
        return;
    {
        std::lock_guard lock(mutex_);
        ++requested_; // requests made before a round starts are served by that one round
    }
    wake_.notify_all();
}

void WalCheckpointer::run(std::promise<bool>* opened) {
    std::unique_ptr<PrivateConnection> conn;
    try {
        conn = std::make_unique<PrivateConnection>(file_);
    } catch (const Error&) {
        opened->set_value(false);
        return;
    }
    {
        QSqlQuery q(conn->db());
        // What the log holds already (a database just created, say) is copied before the writer
        // starts, not during its first commits.
        if (q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
            q.finish();
        opened->set_value(true);
        bool last = false;
        while (!last) {
            int asked = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait_for(lock, std::chrono::milliseconds(intervalMs_),
                               [this] { return stop_ || requested_ > served_; });
                last = stop_;
                asked = requested_;
            }
            // PASSIVE never waits for readers or writers: what it cannot copy now, it copies on
            // the next round.
            const bool done = q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            if (done)
                q.finish();
            {
                std::lock_guard lock(mutex_);
                if (done)
                    ++completed_;
                served_ = asked;
            }
            roundDone_.notify_all();
        }
    }
}

} // namespace kvl
