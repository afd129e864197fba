#pragma once

// Log lines about peers, at most one a minute for each kind of event and peer address: the first
// at once, those after it counted and told with the next line. A flood of connections or of wrong
// logins must not drown a server's log, nor go unseen.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvl {

class ThrottledLog {
public:
    using Writer = std::function<void(const QString& line)>;

    // Times come from TickCount(), which tests replace.
    explicit ThrottledLog(Writer write, quint32 periodMs = 60000);

    // One event: `text` with %1 for the address.
    void note(const QString& text, const QString& address);
    // Tells the counts of the periods that have ended; call it now and then.
    void flush();

private:
    struct Entry {
        QString line;
        quint32 since = 0; // tick of the last line written
        int untold = 0;    // events since that line
    };
    static QString counted(const Entry& e, int count);

    Writer write_;
    const quint32 periodMs_;
    QMutex mutex_;
    QHash<QString, Entry> entries_;
};

} // namespace kvl
