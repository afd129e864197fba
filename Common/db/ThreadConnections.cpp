/*
 * Hands each thread its own QtSql connection, found in a table keyed by thread address and
 * connection name. The mutex guards that table and the generation counter, and is let go before a
 * hook runs or a connection is closed. Raising the counter makes the existing entries stale, and
 * the owning thread renews its own at its next lookup. When a thread finishes, its entries are
 * taken out and closed on that same thread.
 */
#include "ThreadConnections.h"

#include <QThread>

namespace kvl {

ThreadConnections::ThreadConnections(QString id, Hooks hooks)
    : id_(std::move(id)), hooks_(std::move(hooks)) {}

ThreadConnections::~ThreadConnections() {
    QList<Entry> all;
    {
        QMutexLocker lock(&mutex_);
        all = entries_.values();
        entries_.clear();
    }
    for (const Entry& e : all) {
        // Only the thread that opened a connection may close it; the others' go unclosed.
        if (e.thread == QThread::currentThread())
            remove(e.qtName);
        else
            QSqlDatabase::removeDatabase(e.qtName);
    }
}

QString ThreadConnections::key(QThread* thread, const QString& connectionName) {
    return QString::number(quintptr(thread)) + QLatin1Char('/') + connectionName;
}

void ThreadConnections::remove(const QString& qtName) {
    {
        // This handle must be gone before removeDatabase(), which warns while a copy is still in
        // use; hence the inner scope.
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(qtName);
}

QSqlDatabase ThreadConnections::database(const QString& connectionName) {
    QThread* thread = QThread::currentThread();
    const QString k = key(thread, connectionName);
    QString qtName;
    bool stale = false;
    bool firstOfThread = true;
    quint64 generation = 0;
    {
        QMutexLocker lock(&mutex_);
        // Read before the connection is opened. If reopenAll() raises the counter from 1 to 2
        // meanwhile, the entry is stored with 1 and is renewed at the next call.
        generation = generation_;
        if (auto it = entries_.constFind(k); it != entries_.cend()) {
            qtName = it->qtName;
            stale = it->generation != generation;
            firstOfThread = false;
        } else {
            // The finished signal is connected with a thread's first entry; its other names are
            // covered by the same closeThread() call.
            for (const Entry& e : std::as_const(entries_)) {
                if (e.thread == thread) {
                    firstOfThread = false;
                    break;
                }
            }
        }
    }
    if (!qtName.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        if (!stale && db.isOpen() && (!hooks_.usable || hooks_.usable(db)))
            return db;
        db.close();
        if (hooks_.reopen) {
            hooks_.reopen(db);
            // Reached only when reopen() did not throw. After a throw the entry keeps its old
            // generation, so the next call tries again.
            QMutexLocker lock(&mutex_);
            entries_[k].generation = generation;
            return db;
        }
        // Lets go of this handle too, so that remove() finds the connection unused.
        db = QSqlDatabase();
        remove(qtName);
        QMutexLocker lock(&mutex_);
        entries_.remove(k);
    }
    qtName = QStringLiteral("%1:%2:%3").arg(id_, connectionName).arg(quintptr(thread));
    QSqlDatabase db = hooks_.open(qtName);
    {
        QMutexLocker lock(&mutex_);
        entries_.insert(k, Entry{qtName, thread, generation});
    }
    if (firstOfThread) {
        // A thread that ends takes its connections with it.
        QObject::connect(
            thread, &QThread::finished, &guard_, [this, thread] { closeThread(thread); },
            Qt::DirectConnection);
    }
    return db;
}

void ThreadConnections::closeThread(QThread* thread) {
    QStringList names;
    {
        QMutexLocker lock(&mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->thread == thread) {
                names.append(it->qtName);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const QString& n : names)
        remove(n);
}

void ThreadConnections::close(const QString& connectionName) {
    const QString k = key(QThread::currentThread(), connectionName);
    QString qtName;
    {
        QMutexLocker lock(&mutex_);
        const auto it = entries_.find(k);
        if (it == entries_.end())
            return;
        qtName = it->qtName;
        entries_.erase(it);
    }
    remove(qtName);
}

void ThreadConnections::reopenAll() {
    QMutexLocker lock(&mutex_);
    ++generation_;
}

} // namespace kvl
