/*
 * Limits repeated log lines by keeping one entry for each pair of text and address. An event
 * either produces a line or raises its entry's count, which a later event or a flush reports. The
 * mutex guards the entries, while the writer is called outside it.
 */
#include "ThrottledLog.h"

#include "TickCount.h"

namespace kvl {

ThrottledLog::ThrottledLog(Writer write, quint32 periodMs)
    : write_(std::move(write)), periodMs_(periodMs) {}

QString ThrottledLog::counted(const Entry& e, int count) {
    return count <= 1 ? e.line
                      : QStringLiteral("%1 (%2 times in the last minute)").arg(e.line).arg(count);
}

void ThrottledLog::note(const QString& text, const QString& address) {
    QString line;
    {
        QMutexLocker lock(&mutex_);
        const quint32 now = TickCount();
        // The null character keeps text and address apart, so that different pairs do not join
        // into the same key.
        const QString key = text + QChar(0) + address;
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            entries_.insert(key, Entry{text.arg(address), now, 0});
            line = text.arg(address);
        } else if (TickDiff(now, it->since) >= periodMs_) {
            // The present event is counted too: four held back and this one give 5.
            line = counted(*it, it->untold + 1);
            it->since = now;
            it->untold = 0;
        } else {
            ++it->untold;
        }
    }
    // Writing after the lock is released lets the writer call note() without deadlock and keeps
    // slow output from blocking other threads.
    if (!line.isEmpty() && write_)
        write_(line);
}

void ThrottledLog::flush() {
    QStringList lines;
    {
        QMutexLocker lock(&mutex_);
        const quint32 now = TickCount();
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (TickDiff(now, it->since) < periodMs_) {
                ++it;
                continue;
            }
            if (it->untold == 0) {
                // A quiet period drops the entry, so the table does not keep growing with old
                // addresses.
                it = entries_.erase(it);
                continue;
            }
            // Told now: what follows within a minute is counted again.
            lines << counted(*it, it->untold);
            it->since = now;
            it->untold = 0;
            ++it;
        }
    }
    if (write_)
        for (const QString& line : std::as_const(lines))
            write_(line);
}

} // namespace kvl
