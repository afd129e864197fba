/*
 * Puts a counting layer between SQLite and both its allocator and its temporary files. Install
 * swaps the layers in once, before the engine starts. A Scope names the account for its thread,
 * and blocks and temporary files created under it remember that account, so later growth,
 * shrinking and release go to it from whichever thread they come. A charge climbs from the
 * session's account to its parent and holds on both or on neither. Accounts are reference counted,
 * since cached blocks and open files can outlast the budget.
 */
#include "Common/db/remote/SessionBudget.h"

#include <sqlite3.h>

#include <cstring>

namespace kvl {

using Account = SessionBudget::Account;

namespace {

// Read only when a block or a temporary file is created. Null means uncounted, and such a block
// stays uncounted even if it grows later under a budget.
thread_local Account* current = nullptr;

void Retain(Account* a) {
    a->refs.fetch_add(1, std::memory_order_relaxed);
}

// A budget's account lives until its last allocation or file is gone; it holds its parent.
void Release(Account* a) {
    // Deleting an account drops the one reference it held on its parent, so the loop carries on
    // upwards. Acquire-release order lets the thread that deletes see what the other holders did
    // before they let go.
    while (a && a->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Account* parent = a->parent;
        delete a;
        a = parent;
    }
}

// Adds `bytes` to the account and its parent, or to none of them when one would pass its limit.
bool Charge(Account* leaf, std::atomic<qint64> Account::*used, qint64 Account::*limit,
            std::atomic<bool> Account::*refused, qint64 bytes) {
    // With a limit of 100 and 90 in use, a charge of 20 brings the session to 110 and is refused.
    // Adding first and checking the result keeps two threads from both passing on the same free
    // space.
    for (Account* a = leaf; a; a = a->parent) {
        if ((a->*used).fetch_add(bytes, std::memory_order_relaxed) + bytes <= a->*limit)
            continue;
        // The account that refused has been charged too, so the way back includes it and stops at
        // its parent, which was never reached. The refusal is marked on the leaf even when the
        // parent's limit was the one met, because the session looks at its own account.
        for (Account* b = leaf; b != a->parent; b = b->parent)
            (b->*used).fetch_sub(bytes, std::memory_order_relaxed);
        (leaf->*refused).store(true);
        return false;
    }
    return true;
}

void Uncharge(Account* leaf, std::atomic<qint64> Account::*used, qint64 bytes) {
    for (Account* a = leaf; a; a = a->parent)
        (a->*used).fetch_sub(bytes, std::memory_order_relaxed);
}

// A failed exchange reloads `peak`, so the loop ends as soon as this thread's value is stored or
// another thread has noted one at least as high.
void NotePeak(Account* leaf) {
    for (Account* a = leaf; a; a = a->parent) {
        const qint64 now = a->memory.load(std::memory_order_relaxed);
        qint64 peak = a->memoryPeak.load(std::memory_order_relaxed);
        while (now > peak && !a->memoryPeak.compare_exchange_weak(peak, now))
            ;
    }
}

bool ChargeMemory(Account* a, qint64 bytes) {
    if (!Charge(a, &Account::memory, &Account::memoryLimit, &Account::memoryRefused, bytes))
        return false;
    NotePeak(a);
    return true;
}

// ---- the allocator: every block carries its account, so it is given back to the right one
// whichever thread frees it.

// Eight-byte alignment is what the engine asks of its allocator (and what its own gives).
struct Header {
    // Null for a block made while no budget was in force.
    Account* account;
    sqlite3_int64 size;
};
// A multiple of eight, so that the address just past the header is as well aligned as the block
// itself.
static_assert(sizeof(Header) == 16);

// The engine's own allocator, filled in by Install; the functions below do the real work through
// it.
sqlite3_mem_methods engineMemory;

Header* HeaderOf(void* p) {
    return static_cast<Header*>(p) - 1;
}

void* Malloc(int n) {
    Account* a = current;
    // Charged before allocating, so a refused request never touches the heap. Null is how the
    // engine learns that it is out of memory. The 16 bytes of the header are not charged.
    if (a && !ChargeMemory(a, n))
        return nullptr;
    auto* h = static_cast<Header*>(engineMemory.xMalloc(n + int(sizeof(Header))));
    if (!h) {
        if (a)
            Uncharge(a, &Account::memory, n);
        return nullptr;
    }
    h->account = a;
    h->size = n;
    // Each counted block holds one reference, which Free gives back.
    if (a)
        Retain(a);
    return h + 1;
}

void Free(void* p) {
    if (!p)
        return;
    Header* h = HeaderOf(p);
    if (Account* a = h->account) {
        // The order matters: Release may delete the account, so the bytes must be given back
        // first.
        Uncharge(a, &Account::memory, h->size);
        Release(a);
    }
    engineMemory.xFree(h);
}

void* Realloc(void* p, int n) {
    Header* h = HeaderOf(p);
    // The block's own account pays, not the one in force on this thread. The block keeps its
    // single reference when it moves.
    Account* a = h->account;
    // Growing from 100 to 160 bytes charges 60 before the move; shrinking from 160 to 40 gives
    // back 120, but only once the move has succeeded. On failure the old block stays valid with
    // its old size and charge.
    const qint64 growth = qint64(n) - h->size;
    if (a && growth > 0 && !ChargeMemory(a, growth))
        return nullptr;
    auto* moved = static_cast<Header*>(engineMemory.xRealloc(h, n + int(sizeof(Header))));
    if (!moved) {
        if (a && growth > 0)
            Uncharge(a, &Account::memory, growth);
        return nullptr;
    }
    if (a && growth < 0)
        Uncharge(a, &Account::memory, -growth);
    moved->size = n;
    return moved + 1;
}

// The size the engine asked for, without the header, so that the engine never counts those bytes
// as its own.
int Size(void* p) {
    return p ? int(HeaderOf(p)->size) : 0;
}

int Roundup(int n) {
    return engineMemory.xRoundup(n);
}

int Init(void*) {
    return engineMemory.xInit(engineMemory.pAppData);
}

void Shutdown(void*) {
    engineMemory.xShutdown(engineMemory.pAppData);
}

// ---- temporary files: a layer over the system's file layer that counts what the temporary
// files of a session hold.

sqlite3_vfs* engineFiles = nullptr;
sqlite3_vfs countingFiles;

// `base` must stay the first member: the engine knows the file only as a sqlite3_file, and Temp
// casts that pointer back. `size` is the length charged so far, and `real` points at the system
// layer's file, which lies directly behind this struct.
struct TempFile {
    sqlite3_file base;
    Account* account;
    sqlite3_int64 size;
    sqlite3_file* real;
};

TempFile* Temp(sqlite3_file* f) {
    return reinterpret_cast<TempFile*>(f);
}

int TempClose(sqlite3_file* f) {
    TempFile* t = Temp(f);
    // Whatever the close returns, the rest of the charge and the file's reference are given back,
    // as the engine does not use the file again.
    const int rc = t->real->pMethods->xClose(t->real);
    Uncharge(t->account, &Account::disk, t->size);
    Release(t->account);
    return rc;
}

int TempRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return Temp(f)->real->pMethods->xRead(Temp(f)->real, buf, amount, offset);
}

int TempWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    TempFile* t = Temp(f);
    // Only bytes past the charged end cost anything. With 4096 charged, writing 4096 bytes at
    // offset 4096 adds 4096, while rewriting the first page gives a growth of zero.
    const sqlite3_int64 growth = offset + amount - t->size;
    if (growth > 0 &&
        !Charge(t->account, &Account::disk, &Account::diskLimit, &Account::diskRefused, growth))
        return SQLITE_FULL;
    const int rc = t->real->pMethods->xWrite(t->real, buf, amount, offset);
    if (growth > 0) {
        if (rc == SQLITE_OK)
            t->size += growth;
        else
            Uncharge(t->account, &Account::disk, growth);
    }
    return rc;
}

int TempTruncate(sqlite3_file* f, sqlite3_int64 size) {
    TempFile* t = Temp(f);
    const int rc = t->real->pMethods->xTruncate(t->real, size);
    // Space is given back only after the system has really cut the file.
    if (rc == SQLITE_OK && size < t->size) {
        Uncharge(t->account, &Account::disk, t->size - size);
        t->size = size;
    }
    return rc;
}

// This call and the ones after it pass on `real` instead of the wrapper, because the system layer
// expects its own structure there.
int TempSync(sqlite3_file* f, int flags) {
    return Temp(f)->real->pMethods->xSync(Temp(f)->real, flags);
}
int TempFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Temp(f)->real->pMethods->xFileSize(Temp(f)->real, size);
}
int TempLock(sqlite3_file* f, int level) {
    return Temp(f)->real->pMethods->xLock(Temp(f)->real, level);
}
int TempUnlock(sqlite3_file* f, int level) {
    return Temp(f)->real->pMethods->xUnlock(Temp(f)->real, level);
}
int TempCheckReservedLock(sqlite3_file* f, int* out) {
    return Temp(f)->real->pMethods->xCheckReservedLock(Temp(f)->real, out);
}
int TempFileControl(sqlite3_file* f, int op, void* arg) {
    return Temp(f)->real->pMethods->xFileControl(Temp(f)->real, op, arg);
}
int TempSectorSize(sqlite3_file* f) {
    return Temp(f)->real->pMethods->xSectorSize(Temp(f)->real);
}
int TempDeviceCharacteristics(sqlite3_file* f) {
    return Temp(f)->real->pMethods->xDeviceCharacteristics(Temp(f)->real);
}

// Version 1 tells the engine that the methods for shared memory and memory mapping are absent, so
// the null entries at the end are not called.
const sqlite3_io_methods tempMethods = {1,
                                        TempClose,
                                        TempRead,
                                        TempWrite,
                                        TempTruncate,
                                        TempSync,
                                        TempFileSize,
                                        TempLock,
                                        TempUnlock,
                                        TempCheckReservedLock,
                                        TempFileControl,
                                        TempSectorSize,
                                        TempDeviceCharacteristics,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};

// The kinds of file that count as temporary. Main databases, their journals and write-ahead logs
// carry none of these flags and go straight to the system layer.
constexpr int kTempFlags = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL |
                           SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    Account* a = current;
    if (!a || (flags & kTempFlags) == 0)
        return engineFiles->xOpen(engineFiles, name, file, flags, outFlags);
    TempFile* t = Temp(file);
    std::memset(t, 0, sizeof *t);
    // The engine reserves szOsFile bytes for each file, which Install has enlarged to hold a
    // TempFile followed by the system's own structure.
    t->real = reinterpret_cast<sqlite3_file*>(t + 1);
    std::memset(t->real, 0, size_t(engineFiles->szOsFile));
    const int rc = engineFiles->xOpen(engineFiles, name, t->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // A failed open may still have set its methods, and by SQLite's rules such a file must be
        // closed. The wrapper's own methods are still null here, so the engine will not call
        // TempClose for it.
        if (t->real->pMethods)
            t->real->pMethods->xClose(t->real);
        return rc;
    }
    // From here on the file holds a reference, and setting the methods makes the engine call
    // TempClose, which returns it.
    t->account = a;
    Retain(a);
    t->base.pMethods = &tempMethods;
    return SQLITE_OK;
}

} // namespace

bool SessionBudget::Install() {
    // A static initialiser runs once even when several threads call, and later calls get the
    // stored result.
    static const bool installed = [] {
        // The allocator first: registering the file layer starts the engine.
        static const sqlite3_mem_methods counting{Malloc,  Free, Realloc,  Size,
                                                  Roundup, Init, Shutdown, nullptr};
        // The original allocator has to be fetched before it is replaced, since the counting
        // functions forward to it. SQLite refuses both settings once it is initialised.
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &engineMemory) != SQLITE_OK ||
            sqlite3_config(SQLITE_CONFIG_MALLOC, &counting) != SQLITE_OK)
            return false;
        engineFiles = sqlite3_vfs_find(nullptr);
        if (!engineFiles)
            return false;
        countingFiles = *engineFiles;
        // Applies to every file opened through this layer, also the uncounted ones, because the
        // engine reserves the space before Open sees the flags.
        countingFiles.szOsFile = int(sizeof(TempFile)) + engineFiles->szOsFile;
        countingFiles.zName = "kvl-counting";
        countingFiles.pNext = nullptr;
        countingFiles.xOpen = Open;
        // The 1 makes this the default layer, so connections that name no other one use it.
        return sqlite3_vfs_register(&countingFiles, 1) == SQLITE_OK;
    }();
    return installed;
}

// Before any connection of the program: the allocator cannot be changed once the engine runs.
[[maybe_unused]] const bool installedAtLoad = SessionBudget::Install();

SessionBudget::SessionBudget(qint64 memoryLimit, qint64 diskLimit,
                             std::shared_ptr<SessionBudget> parent)
    : account_(new Account), parent_(std::move(parent)) {
    // The account starts with one reference, the budget's own. The one taken on the parent below
    // belongs to the account, so the parent's counters stay valid for blocks freed after both
    // budgets are gone.
    account_->memoryLimit = memoryLimit;
    account_->diskLimit = diskLimit;
    if (parent_) {
        account_->parent = parent_->account_;
        Retain(account_->parent);
    }
}

SessionBudget::~SessionBudget() {
    Release(account_);
}

void SessionBudget::resetRefusals() {
    account_->memoryRefused = false;
    account_->diskRefused = false;
}

void SessionBudget::resetPeak() {
    // Starts a new measurement from what is in use now, not from zero, as memory held across
    // requests still counts.
    account_->memoryPeak = account_->memory.load();
}

// A null budget switches counting off for the scope. Scopes may nest, but each must end on the
// thread it began on, innermost first, since the destructor restores what it found.
SessionBudget::Scope::Scope(SessionBudget* budget) : previous_(current) {
    current = budget ? budget->account_ : nullptr;
}

SessionBudget::Scope::~Scope() {
    current = static_cast<Account*>(previous_);
}

} // namespace kvl
