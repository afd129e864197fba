/*
 * Takes records from the decoders, shows them to the views and runs each passing through the lap
 * engine inside one engine transaction. Passings that the database refused earlier are tried again
 * before the new one, under the conditions of replayUnstored. Within the transaction the raw
 * passing is stored first, then its time and transponder are adjusted, and then the loop functions
 * of its input are worked through. Notices to views and observer are queued with the engine and
 * run after the commit, so a passing rolled back announces nothing, apart from the start command,
 * which is posted at once.
 */
#include "PassingIntake.h"

#include "TDM_gara.h"

#include "Common/util/Error.h"
#include "Common/util/MessageLog.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"
#include "Decoders/DecoderType.h"

#include <algorithm>
#include <exception>

namespace kvltime {

using namespace kvl;
using namespace kvl::decoders;

namespace {
constexpr int kDecoderP3 = dtP3;
constexpr int kDecoderX2 = dtX2;
constexpr int kDecoderMyWer = dtMyWer;
constexpr int kCmdStartRace = 7;
constexpr int kDisplayFinish = 29;
} // namespace

// A null view is replaced by the built-in nullViews_, so views_ can be called without a check. The
// log is looked up for each line, as the engine may have none.
PassingIntake::PassingIntake(TDM_gara& engine, ConsoleViews* views)
    : engine_(engine), views_(views ? views : &nullViews_),
      failureLog_([&engine](const QString& line) {
          if (kvl::MessageLog* log = engine.messageLog())
              log->add(line);
      }) {}

void PassingIntake::guarded(const char* what, const std::function<void()>& show) {
    QString text;
    try {
        show();
        return;
    } catch (const kvl::Error& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("unknown exception");
    }
    ++failures_;
    // The whole line is the kind: the same failure is told once a minute, with its count; the
    // counts of kinds that stopped failing are told by the next failure.
    failureLog_.note(QStringLiteral("%1"),
                     QStringLiteral("Showing %1 failed: %2").arg(QString::fromLatin1(what), text));
    failureLog_.flush();
}

bool PassingIntake::configured(int function) const {
    // A loop function with no decoder input assigned has an empty text here.
    return !engine_.setup().ant[function].isEmpty();
}

void PassingIntake::HandleRecord(int kind, const TDatiDecoder& record) {
    // A failing record must not stop the decoder thread that is waiting on this call.
    if (kind == dkStatus) {
        guarded("a decoder status", [&] { views_->ShowDecoderStatus(record); });
        return;
    }
    if (kind != dkPassing)
        return;
    // The decoder panel shows what the decoder sent, stored or not.
    guarded("a passing's transponder",
            [&] { views_->ShowLastTransponder(record.nDeco, record.transp); });
    replayUnstored(record);
    // Remembered for the next record: it decides whether the waiting passings are worth another
    // try.
    lastStored_ = storePassing(record);
}

void PassingIntake::replayUnstored(const TDatiDecoder& next) {
    const auto same = [&next](const TDatiDecoder& p) {
        return p.transp == next.transp && p.nDeco == next.nDeco;
    };
    // A reference to the engine's own list, which TakeUnstoredPassings empties below; it is read
    // only before that.
    const QList<TDatiDecoder>& refused = engine_.unstoredPassings();
    if (waiting_.isEmpty() && refused.isEmpty())
        return;
    const bool sameTransponder = std::any_of(refused.cbegin(), refused.cend(), same) ||
                                 std::any_of(waiting_.cbegin(), waiting_.cend(),
                                             [&same](const Waiting& w) { return same(w.passing); });
    // After a refusal the database is probably still unavailable, so the new record tests it
    // first. If A is refused and B of another transponder is then stored, A is replayed just
    // before the record after B.
    if (!lastStored_ && !sameTransponder)
        return;
    // Newly refused passings go behind those already waiting, which keeps the oldest first.
    for (const TDatiDecoder& p : engine_.TakeUnstoredPassings())
        waiting_.append({p, 0});
    while (!waiting_.isEmpty()) {
        Waiting& w = waiting_.first();
        if (storePassing(w.passing)) {
            waiting_.removeFirst();
            continue;
        }
        // Refused again: it keeps its place here, not a second one in the engine's list.
        engine_.TakeUnstoredPassings();
        // Stops at the first refusal so that later passings do not overtake this one. The fifth
        // refused replay drops it, and the rest wait for a later record.
        if (++w.replays >= kMaxReplays)
            waiting_.removeFirst();
        return;
    }
}

bool PassingIntake::storePassing(const TDatiDecoder& record) {
    // The engine has already put the passing on its unstored list, and no transaction is open to
    // end.
    if (!engine_.BeginPassing(record))
        return false;
    const QString where = QStringLiteral("HandleRecord");
    try {
        handlePassing(record);
    } catch (const kvl::Error& e) {
        // Only marks the passing as failed; EndPassing then rolls back the rows, restores the race
        // in memory and keeps the passing for a replay.
        engine_.AbandonPassing(where, e.message());
    } catch (const std::exception& e) {
        engine_.AbandonPassing(where, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        //% "unexpected error"
        engine_.AbandonPassing(where, qtTrId("lapengine.unexpected"));
    }
    // Also reached when handlePassing returns early, so a passing that no loop function uses is
    // still committed.
    return engine_.EndPassing();
}

void PassingIntake::handlePassing(TDatiDecoder p) {
    TDM_gara& m = engine_;
    type_gara& g = m.gara();
    const TSetup& set = m.setup();
    RaceObserver& net = m.observer();

    ConsoleViews* views = views_;
    // The views and the link hear of the passing once it is committed.
    const auto later = [&m](std::function<void()> f) { m.Announce(std::move(f)); };
    // Comes before the adjustments and the early returns below. They change this function's own
    // copy, while the engine keeps the record as received, so a replay starts from the same
    // values.
    m.StorePassing(p);

    // A family without a decoder clock (keyboard, manual passings) sends usRx 0 and its time on
    // the race clock as time of day: time the passing by that clock, not as decoder time 0.
    if (p.usRx == 0 && p.minute < 60 && p.second < 60 && p.milli < 1000)
        p.usRx = ((uint64_t(p.hour) * 3600 + p.minute * 60 + p.second) * 1000 + p.milli) * 1000;

    // 9991 to 9993 become 1 to 3, so 9992 is handled as 2. This has to precede the comparison with
    // startFC.
    if ((set.tipoTransp == kDecoderP3 || set.tipoTransp == kDecoderX2) && p.transp >= 9991 &&
        p.transp <= 9993)
        p.transp -= 9990;

    if ((set.tipoTransp == kDecoderMyWer || set.tipoTransp == kDecoderP3 ||
         set.tipoTransp == kDecoderX2) &&
        set.startDeco > 0 && p.nDeco == set.startDeco && p.transp == set.startFC) {
        if (g.inAttesa && !g.inCorso && g.has(hoGridStart) && g.startDetector) {
            // Posted at once: the start does not wait for the detector's row.
            views->PostRaceCommand(kCmdStartRace);
            // Disarmed after the first trigger, so the next one does not post a second start.
            g.startDetector = false;
        }
        // The start detector's passing ends here even when it starts nothing; it is not timed as a
        // lap.
        return;
    }

    const auto on = [&](int function) { return m.IsLoopFunction(&p, function); };

    // Only for a race that is waiting and not yet running; the passing then goes on to the steps
    // below.
    if (g.inAttesa && !g.inCorso && p.transp != 0 && on(lfYellowLine))
        m.ProcessYellowLine(p);

    if (!(g.inCorso || g.inAttesa) || p.transp == 0)
        return;
    if (g.idBatt.isEmpty())
        return;

    // Another transponder of the same entry read by the same decoder within a second.
    int slot = m.FindEntryByTransponder(p.transp);
    // Decoders count from 1; a number outside the table skips the check for a second transponder.
    const int d = p.nDeco - 1;
    if (slot >= 0 && d >= 0 && d < kDecoderLines) {
        auto& e = g.entries[slot];
        // If A is read at 5,000,000 us and B of the same entry at 5,400,000, the 400 ms drop B and
        // leave A remembered. At 6,000,000 B counts, as 1000 is not below 1000. Repeats of A
        // itself pass.
        if (e.decoderLastTransp[d] != 0 && e.decoderLastUs[d] != 0 &&
            (int64_t(p.usRx) - e.decoderLastUs[d]) / 1000 < 1000 &&
            e.decoderLastTransp[d] != p.transp)
            return;
        e.decoderLastUs[d] = int64_t(p.usRx);
        e.decoderLastTransp[d] = p.transp;
    }
    const auto valid = [](int s) { return s >= 0 && s < kMaxEntries; };

    if (configured(lfSpeedTrap1) || configured(lfSpeedTrap2)) {
        if (on(lfSpeedTrap1))
            slot = m.ProcessSpeedTrap(p, 1);
        else if (on(lfSpeedTrap2))
            slot = m.ProcessSpeedTrap(p, 2);
        if (valid(slot))
            later([&net, slot] { net.NewLaps(slot, false, 0); });
    }

    const bool team = g.has(hoTeamRace);
    const bool onFinish = on(lfStartFinish);
    const bool onPitFinish = on(lfPitFinish);
    if (onFinish || onPitFinish) {
        // The finish line also closes the last sector, whose number is the sector count.
        if (set.sectorCount > 0)
            m.ProcessIntermediate(p, set.sectorCount);
        // In a team race without a pit-out loop, the finish line serves as pit exit, handled
        // before the lap; without a pit-in loop, the pit finish serves as pit entry, handled after
        // it.
        if (team && onFinish && !configured(lfPitOut))
            m.ProcessPitPassing(p, 2, false);
        // An input that serves both finishes counts as the main one.
        slot = m.ProcessPassing(p, !onFinish, false);
        if (team && onPitFinish && !configured(lfPitIn))
            m.ProcessPitPassing(p, 1, false);
        if (valid(slot)) {
            const auto& e = g.entries[slot];
            if (!e.cut && (g.inCorso || (g.inAttesa && g.currentFlag == lkWarmup)))
                later([&net, slot] { net.NewLaps(slot, true, 0); });
            if (g.inCorso) {
                later([views, slot] { views->UpdateDisplay(slot, 0, 0); });
                if (e.finished)
                    later([views, slot] { views->UpdateDisplay(slot, kDisplayFinish, 0); });
            }
        }
        // With hideDecoder at 5, the blanking shows for passings up to 5000 ticks after darkTick.
        if (g.darkTick != 0 &&
            kvl::TickDiff(kvl::TickCount(), g.darkTick) <= uint32_t(set.hideDecoder) * 1000u)
            later([views] { views->ShowBlanking(); });
    }

    const bool onPitIn = on(lfPitIn);
    if (onPitIn || on(lfPitOut)) {
        // One input may serve both pit functions; the passing then goes in as 1, and this flag
        // tells the engine that the loop is shared.
        const bool sameLoop = set.ant[lfPitIn].compare(set.ant[lfPitOut], Qt::CaseInsensitive) == 0;
        slot = m.ProcessPitPassing(p, onPitIn ? 1 : 2, sameLoop);
        if (valid(slot))
            later([&net, slot] { net.NewLaps(slot, false, 0); });
    }

    if (configured(lfIntermediate1) || configured(lfIntermediate2) || configured(lfIntermediate3)) {
        if (on(lfIntermediate1))
            slot = m.ProcessIntermediate(p, 1);
        else if (on(lfIntermediate2))
            slot = m.ProcessIntermediate(p, 2);
        else if (on(lfIntermediate3))
            slot = m.ProcessIntermediate(p, 3);
        if (valid(slot))
            later([&net, slot] { net.NewLaps(slot, false, 0); });
    }

    // Unlike the intermediates, the zones are tested independently, so one input can serve
    // several. The function numbers of the zones must stay consecutive.
    for (int i = 0; i < kPitZones; ++i)
        if (configured(lfSpeedTrapPit1 + i) && on(lfSpeedTrapPit1 + i))
            m.ProcessPitSpeed(p, i);

    if (on(lfStartOnly)) {
        slot = m.ProcessPassing(p, false, true);
        if (valid(slot)) {
            later([&net, slot] { net.NewLaps(slot, true, 0); });
            later([views, slot] { views->UpdateDisplay(slot, 0, 0); });
        }
    }

    // Queued last, so the grid is refreshed after the other notices of this passing.
    later([views] { views->RefreshRaceGrid(false); });
}

} // namespace kvltime
