#pragma once

#include <QString>

#include <cstdint>

namespace kvltime::bench {

// What SQLite asks of the file system, counted per database (its main file and its log apart) and
// per thread (the thread that installed the counter, which commits, against the others, such as
// a background checkpointer): writes, bytes written, syncs, truncations and the time spent in
// writes and syncs. Installed as the default file layer, it counts every connection opened after
// it, those of Qt's driver too.
class IoCounter {
public:
    struct Figures {
        int64_t writes = 0;
        int64_t bytes = 0;
        int64_t syncs = 0;
        int64_t truncates = 0;
        double writeUs = 0;
        double syncUs = 0;

        Figures& operator+=(const Figures& o);
        Figures operator-(const Figures& o) const;
    };
    // The figures of one database file and its log, split by thread.
    struct Database {
        Figures mainOwn, mainOther, walOwn, walOther;

        Figures own() const;   // by the installing thread
        Figures other() const; // by every other thread
        Figures all() const;
        Database operator-(const Database& o) const;
    };

    // Installs the counter once; later calls do nothing. False when SQLite refused it.
    static bool Install();
    // What has been counted so far for the database `file` (as opened, an absolute path).
    static Database Of(const QString& file);
};

} // namespace kvltime::bench
