#pragma once

// The single gate between the decoders and the lap engine: stores every passing, translates the
// photocell numbers of the families that send their own, recognises the start detector, drops the
// second transponder of an entry that carries two, and hands the passing to the lap-engine
// operation of every loop function its decoder input serves, in a fixed order.

#include "Decoders/TDatiDecoder.h"
#include "RaceHooks.h"

#include "Common/util/ThrottledLog.h"

#include <QList>

#include <functional>

namespace kvltime {

class TDM_gara;

class PassingIntake {
public:
    explicit PassingIntake(TDM_gara& engine, ConsoleViews* views = nullptr);

    void setViews(ConsoleViews* v) { views_ = v ? v : &nullViews_; }

    // One record from a decoder thread. Any failure while handling it ends its handling; the
    // next record is handled as usual.
    void HandleRecord(int kind, const TDatiDecoder& record);

    // Failures of the views while they showed a record: counted, and told in the engine's message
    // log once a minute for each kind (a failing passing is told by the engine itself).
    int failures() const { return failures_; }

private:
    // One passing in its own transaction; false when the database refused it (the engine keeps
    // it among its unstored passings).
    bool storePassing(const TDatiDecoder& record);
    void replayUnstored(const TDatiDecoder& next);
    void handlePassing(TDatiDecoder p);
    bool configured(int function) const;
    // Runs a view's `show`; what it throws is counted and told instead of stopping the record.
    void guarded(const char* what, const std::function<void()>& show);

    TDM_gara& engine_;
    ConsoleViews nullViews_;
    ConsoleViews* views_;

    // Passings the database refused (locked by another program, a full disk) are stored again
    // before the next record, oldest first, once the last record was stored, or at once when the
    // next one is of the same transponder (it must not be timed before them). One that is refused
    // kMaxReplays times more is given up: the message log named it at each refusal.
    struct Waiting {
        TDatiDecoder passing;
        int replays = 0;
    };
    static constexpr int kMaxReplays = 5;
    QList<Waiting> waiting_;
    bool lastStored_ = true;
    int failures_ = 0;
    kvl::ThrottledLog failureLog_;
};

} // namespace kvltime
