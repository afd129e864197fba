#pragma once

#include <QSqlDatabase>
#include <QString>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace kvl {

// Copies the write-ahead log of a database file into the file on a thread of its own, so that a
// writer whose commits must stay short (the lap engine, one commit per passing) never pays for a
// checkpoint, whose cost grows with the database. Ends with a last checkpoint.
class WalCheckpointer {
public:
    // Returns once the thread has its own connection on `file` (see running()).
    explicit WalCheckpointer(QString file, int intervalMs = 1000);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Prepares the writer's own connection: no checkpoints of its own (this class does them) and a
    // page cache of 4 MB, which a long race does not outgrow. False when `db` is not a local file
    // connection, which then stays as it is.
    static bool handOver(QSqlDatabase& db);

    // False when the file could not be opened: then nothing checkpoints here, and the writer must
    // keep its own automatic checkpoints (do not call handOver).
    bool running() const { return running_; }

    // Checkpoints completed so far (for tests).
    int completed() const;
    // Runs a round at once and returns when it is done: a round that starts after this call, so
    // it sees every commit made before (a schedule of the caller's own, for tests).
    void roundNow();
    // Asks for a round at once and returns without waiting for it (a writer whose log has grown
    // past its limit, so that the log is copied whole and the writer's next commit restarts it).
    void requestRound();

private:
    void run(std::promise<bool>* opened);

    QString file_;
    int intervalMs_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable roundDone_;
    bool stop_ = false;
    int completed_ = 0;
    int requested_ = 0; // rounds asked by roundNow()
    int served_ = 0;    // of those, the ones a finished round started after
    bool running_ = false;
    std::thread thread_;
};

} // namespace kvl
