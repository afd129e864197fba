#pragma once

// The single gate between the decoders and the lap engine: stores every passing, translates the
// photocell numbers of the families that send their own, recognises the start detector, drops the
// second transponder of an entry that carries two, and hands the passing to the lap-engine
// operation of every loop function its decoder input serves, in a fixed order.

#include "Decoders/TDatiDecoder.h"
#include "RaceHooks.h"

namespace kvltime {

class TDM_gara;

class PassingIntake {
public:
    explicit PassingIntake(TDM_gara& engine, ConsoleViews* views = nullptr);

    void setViews(ConsoleViews* v) { views_ = v ? v : &nullViews_; }

    // One record from a decoder thread. Any failure while handling it ends its handling; the
    // next record is handled as usual.
    void HandleRecord(int kind, const TDatiDecoder& record);

private:
    void handlePassing(TDatiDecoder p);
    bool configured(int function) const;

    TDM_gara& engine_;
    ConsoleViews nullViews_;
    ConsoleViews* views_;
};

} // namespace kvltime
