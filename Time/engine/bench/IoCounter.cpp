/*
 * Puts a counting layer between SQLite and the platform's default VFS. Install() copies that VFS
 * into `shim`, swaps in the wrappers and registers it as the default; from then on xOpen gives
 * each opened file the shared `methods` table, whose entries pass the call on to the real file.
 * Writes, syncs and truncations also add to an entry in `counts`, keyed by database path, which
 * Of() reads back as running totals. The totals are not reset, so the cost of one operation is the
 * difference between two calls to Of().
 */
#include "IoCounter.h"

#include <QFile>

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kvltime::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Atomic because several threads may add to the same element, and figures() may read it meanwhile.
// Times are kept in whole nanoseconds and divided only when read, so 1500 ns becomes 1.5 us.
struct Counts {
    std::atomic<int64_t> writes{0}, bytes{0}, syncs{0}, truncates{0}, writeNs{0}, syncNs{0};

    IoCounter::Figures figures() const {
        IoCounter::Figures f;
        f.writes = writes;
        f.bytes = bytes;
        f.syncs = syncs;
        f.truncates = truncates;
        f.writeUs = double(writeNs) / 1000;
        f.syncUs = double(syncNs) / 1000;
        return f;
    }
};

// [main file, log][installing thread, other threads]
using FileCounts = std::array<std::array<Counts, 2>, 2>;

// Guards the map's structure: lookups and insertions. The counts themselves are atomic and are
// updated without it.
std::mutex mapMutex;
std::map<std::string, FileCounts>* counts = nullptr; // node addresses stay put
// Set once in Install(), before the shim is registered, so the wrappers can read it without a
// lock.
std::thread::id ownThread;
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;
sqlite3_io_methods methods;

// `base` has to stay the first member, because SQLite holds a sqlite3_file* that the wrappers cast
// back to File*. The real VFS's own file object lies directly behind this struct, in the extra
// room Install() asks for through szOsFile.
struct File {
    sqlite3_file base;
    std::array<Counts, 2>* counts; // null: a file not counted (temporary files and the like)
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// Picks the element by the calling thread at each call, not at open, so one connection used from
// two threads is split correctly.
Counts* countsOf(sqlite3_file* f) {
    auto* file = reinterpret_cast<File*>(f);
    if (!file->counts)
        return nullptr;
    return &(*file->counts)[std::this_thread::get_id() == ownThread ? 0 : 1];
}

int64_t NsSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
}

sqlite3_file* R(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real();
}

int xClose(sqlite3_file* f) {
    return R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return R(f)->pMethods->xRead(R(f), p, n, o);
}
// The clock stops before any counting is added. A write counts whatever its result code, with the
// `n` bytes that were asked for.
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    const auto t0 = Clock::now();
    const int rc = R(f)->pMethods->xWrite(R(f), p, n, o);
    if (Counts* c = countsOf(f)) {
        c->writeNs += NsSince(t0);
        ++c->writes;
        c->bytes += n;
    }
    return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (Counts* c = countsOf(f))
        ++c->truncates;
    return R(f)->pMethods->xTruncate(R(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    const auto t0 = Clock::now();
    const int rc = R(f)->pMethods->xSync(R(f), flags);
    if (Counts* c = countsOf(f)) {
        c->syncNs += NsSince(t0);
        ++c->syncs;
    }
    return rc;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return R(f)->pMethods->xFileSize(R(f), size);
}
int xLock(sqlite3_file* f, int l) {
    return R(f)->pMethods->xLock(R(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    return R(f)->pMethods->xUnlock(R(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return R(f)->pMethods->xCheckReservedLock(R(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return R(f)->pMethods->xFileControl(R(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return R(f)->pMethods->xSectorSize(R(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return R(f)->pMethods->xDeviceCharacteristics(R(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return R(f)->pMethods->xShmMap(R(f), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    R(f)->pMethods->xShmBarrier(R(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return R(f)->pMethods->xShmUnmap(R(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return R(f)->pMethods->xFetch(R(f), o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return R(f)->pMethods->xUnfetch(R(f), o, p);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // Both fields are cleared first because the memory comes from SQLite. If the real open fails,
    // pMethods stays null, which tells SQLite that there is no open file to close.
    file->base.pMethods = nullptr;
    file->counts = nullptr;
    const int rc = real->xOpen(real, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    const bool main = flags & SQLITE_OPEN_MAIN_DB, wal = flags & SQLITE_OPEN_WAL;
    // Journals, temporary files and unnamed files keep a null `counts` and are passed on
    // uncounted.
    if (name && (main || wal)) {
        std::string key = name;
        // Dropping the suffix lets the log share its database's entry: "/x/race.db-wal" becomes
        // "/x/race.db", index 1, while the main file takes index 0.
        if (wal && key.size() > 4)
            key.resize(key.size() - 4); // "-wal"
        std::lock_guard lock(mapMutex);
        // Creates the entry at the first open. Opening the same path again finds it and goes on
        // adding to it. The pointer outlives the lock because entries are never erased.
        file->counts = &(*counts)[key][wal ? 1 : 0];
    }
    // The methods of the real file, less those it lacks.
    static std::once_flag once;
    // Built once, from the first file that opens, then shared by every later one. With a real
    // iVersion of 2, for instance, the shared-memory entries are filled and xFetch and xUnfetch
    // stay null.
    std::call_once(once, [&] {
        const sqlite3_io_methods* m = file->real()->pMethods;
        methods = sqlite3_io_methods{std::min(m->iVersion, 3),
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     m->iVersion >= 2 ? xShmMap : nullptr,
                                     m->iVersion >= 2 ? xShmLock : nullptr,
                                     m->iVersion >= 2 ? xShmBarrier : nullptr,
                                     m->iVersion >= 2 ? xShmUnmap : nullptr,
                                     m->iVersion >= 3 ? xFetch : nullptr,
                                     m->iVersion >= 3 ? xUnfetch : nullptr};
    });
    file->base.pMethods = &methods;
    return rc;
}

// This and the wrappers below pass `real` instead of the VFS they were given, so that the real
// layer finds its own fields, such as pAppData, which the shim clears.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return real->xDelete(real, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void xDlError(sqlite3_vfs*, int n, char* out) {
    real->xDlError(real, n, out);
}
void (*xDlSym(sqlite3_vfs*, void* h, const char* name))(void) {
    return real->xDlSym(real, h, name);
}
void xDlClose(sqlite3_vfs*, void* h) {
    real->xDlClose(real, h);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return real->xRandomness(real, n, out);
}
int xSleep(sqlite3_vfs*, int us) {
    return real->xSleep(real, us);
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return real->xGetLastError(real, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

} // namespace

IoCounter::Figures& IoCounter::Figures::operator+=(const Figures& o) {
    writes += o.writes;
    bytes += o.bytes;
    syncs += o.syncs;
    truncates += o.truncates;
    writeUs += o.writeUs;
    syncUs += o.syncUs;
    return *this;
}

// Meant for a later reading minus an earlier one: 12 writes less 9 gives the 3 made in between.
IoCounter::Figures IoCounter::Figures::operator-(const Figures& o) const {
    return {writes - o.writes,       bytes - o.bytes,     syncs - o.syncs,
            truncates - o.truncates, writeUs - o.writeUs, syncUs - o.syncUs};
}

IoCounter::Figures IoCounter::Database::own() const {
    Figures f = mainOwn;
    return f += walOwn;
}

IoCounter::Figures IoCounter::Database::other() const {
    Figures f = mainOther;
    return f += walOther;
}

IoCounter::Figures IoCounter::Database::all() const {
    Figures f = own();
    return f += other();
}

IoCounter::Database IoCounter::Database::operator-(const Database& o) const {
    return {mainOwn - o.mainOwn, mainOther - o.mainOther, walOwn - o.walOwn, walOther - o.walOther};
}

// The static initializer runs the lambda once, even with concurrent callers, and keeps its result,
// failure included. The first caller's thread becomes the one counted as own.
bool IoCounter::Install() {
    static const bool installed = [] {
        real = sqlite3_vfs_find(nullptr);
        // Version 2 is required because xCurrentTimeInt64, which the shim forwards, does not exist
        // before it.
        if (!real || real->iVersion < 2)
            return false;
        counts = new std::map<std::string, FileCounts>;
        ownThread = std::this_thread::get_id();
        shim = *real;
        // The copy may come from a version 3 VFS; stating 2 keeps SQLite from using the later
        // members, which have no wrapper here.
        shim.iVersion = 2;
        // SQLite allocates this many bytes per file: our header, then the real file's object.
        shim.szOsFile = int(sizeof(File)) + real->szOsFile;
        shim.zName = "kvlcount";
        shim.pAppData = nullptr;
        shim.pNext = nullptr;
        shim.xOpen = xOpen;
        shim.xDelete = xDelete;
        shim.xAccess = xAccess;
        shim.xFullPathname = xFullPathname;
        shim.xDlOpen = xDlOpen;
        shim.xDlError = xDlError;
        shim.xDlSym = xDlSym;
        shim.xDlClose = xDlClose;
        shim.xRandomness = xRandomness;
        shim.xSleep = xSleep;
        shim.xCurrentTime = xCurrentTime;
        shim.xGetLastError = xGetLastError;
        shim.xCurrentTimeInt64 = xCurrentTimeInt64;
        // Comes last, since files may be opened through the shim as soon as it is registered.
        return sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
    }();
    return installed;
}

// Gives zeros before Install() or for a path never opened. It uses find() so that asking creates
// no entry. Other threads may count during the copy, so the figures need not belong to one
// instant.
IoCounter::Database IoCounter::Of(const QString& file) {
    Database d;
    if (!counts)
        return d;
    std::lock_guard lock(mapMutex);
    const auto it = counts->find(QFile::encodeName(file).toStdString());
    if (it == counts->end())
        return d;
    const FileCounts& c = it->second;
    d.mainOwn = c[0][0].figures();
    d.mainOther = c[0][1].figures();
    d.walOwn = c[1][0].figures();
    d.walOther = c[1][1].figures();
    return d;
}

} // namespace kvltime::bench
