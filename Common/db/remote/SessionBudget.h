#pragma once

// What the engine may take for the remote sessions of a server: heap memory and temporary disk,
// for each session and for all of them together. The engine's allocations and temporary files
// made on a thread while a budget is in force there count against it; the programs' own
// connections, on threads without a budget, are never limited by a remote peer's work.
//
// A request over a bound fails in the engine ("out of memory", "database or disk is full"); the
// session tells its peer which bound it met.

#include <QtGlobal>

#include <atomic>
#include <memory>

namespace kvl {

class SessionBudget {
public:
    // `parent`: the budget of all sessions of the server, or null.
    SessionBudget(qint64 memoryLimit, qint64 diskLimit,
                  std::shared_ptr<SessionBudget> parent = nullptr);
    ~SessionBudget();

    SessionBudget(const SessionBudget&) = delete;
    SessionBudget& operator=(const SessionBudget&) = delete;

    qint64 memoryInUse() const { return account_->memory.load(); }
    qint64 memoryPeak() const { return account_->memoryPeak.load(); }
    qint64 memoryLimit() const { return account_->memoryLimit; }
    qint64 diskInUse() const { return account_->disk.load(); }
    qint64 diskLimit() const { return account_->diskLimit; }
    // Set when a bound refused an allocation or a write since the last reset; cleared by it.
    bool memoryRefused() const { return account_->memoryRefused.load(); }
    bool diskRefused() const { return account_->diskRefused.load(); }
    void resetRefusals();
    void resetPeak();

    // The budget in force on this thread while the scope lives.
    class Scope {
    public:
        explicit Scope(SessionBudget* budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        void* previous_;
    };

    // Puts the counting allocator and temporary-file layer under the engine. The allocator can
    // only be installed before the engine is first used (this library does it when it loads);
    // false when that was too late.
    static bool Install();

    // Shared with the allocations and files it counts, which may outlive the budget.
    struct Account {
        std::atomic<qint64> memory{0};
        std::atomic<qint64> memoryPeak{0};
        std::atomic<qint64> disk{0};
        qint64 memoryLimit = 0;
        qint64 diskLimit = 0;
        std::atomic<bool> memoryRefused{false};
        std::atomic<bool> diskRefused{false};
        std::atomic<qint64> refs{1};
        Account* parent = nullptr;
    };

private:
    Account* account_;
    std::shared_ptr<SessionBudget> parent_;
};

} // namespace kvl
