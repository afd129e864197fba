/*
 * Simulates a team race as a queue of timed events, passes the crossings to the replay's lap
 * engine and turns the records it keeps into outgoing messages. Each entry has one event pending:
 * handling it registers the passing, sends the matching messages and queues that entry's next
 * event. Race data for the seconds up to an event goes out before the event is applied, which
 * keeps the output in time order. Times are milliseconds from the start of the stream, with the
 * green flag at 1000, while the replay is given microseconds.
 */
#include "Endurance.h"

#include "Time/link/RaceDataMessages.h"
#include "Time/link/RaceDataValues.h"
#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/link/LinkProtocol.h"
#include "Common/settings/Registry.h"
#include "Common/util/RaceCodes.h"

#include <queue>
#include <vector>

namespace racestream {

namespace {

constexpr int kFirstTransponder = 11;
constexpr qint64 kUs = 1000; // microseconds in a millisecond
constexpr double kDayMs = 86400000.0;

// Inputs of decoder 1: "1" (input 0) the line, "1.2" the pit entry, "1.3" the pit exit.
enum class Loop { Line = 0, PitIn = 1, PitOut = 2 };

struct Event {
    qint64 atMs;
    int car;
    Loop loop;
    // std::greater uses this operator to put the earliest event on top of the queue.
    bool operator>(const Event& o) const { return atMs > o.atMs; }
};

// Lap times vary but repeat exactly from run to run: the remainder adds 0 to 1500 ms in steps of
// 150. For car 3 on lap 2, (14 + 39) % 11 is 9, so the lap is 58000 + 270 + 1350 = 59620 ms.
qint64 lapMs(int car, int lap) {
    return 58000 + car * 90 + ((lap * 7 + car * 13) % 11) * 150;
}

} // namespace

bool PlayEndurance(const EnduranceOptions& o,
                   const std::function<void(qint64, const QStringList&)>& out, QString* error) {
    using namespace kvltime;
    kvl::Registry time(QStringLiteral("Time"));
    time.writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
    time.writeString(QStringLiteral("ant_6"), QStringLiteral("1.2"));
    time.writeString(QStringLiteral("ant_7"), QStringLiteral("1.3"));
    try {
        ReplayDatabase base = OpenReplayDatabase();
        RaceReplay replay(base.db);
        replay.setBatch(500);
        QList<int> ids;
        for (int i = 0; i < o.entries; ++i)
            ids << replay.AddCompetitor(QStringLiteral("Team"), QString::number(i + 1),
                                        QString::number(i + 1), {kFirstTransponder + i}, true,
                                        QStringLiteral("Team %1").arg(i + 1));
        HeatParams spec;
        spec.descriz = QStringLiteral("Endurance %1 h").arg(o.hours);
        spec.tipoG = kvl::htTeamRace;
        spec.opzioni = kvl::hoGridStart | kvl::hoTeamRace;
        spec.tDurataMs = qint64(o.hours * 3600000.0);
        const QString heat = replay.PrepareHeat(spec, ids);
        if (!replay.Load(heat, 0)) {
            *error = QStringLiteral("the endurance heat could not be loaded");
            return false;
        }
        type_gara& g = replay.records().gara;
        // An entry's slot in the records need not equal its index here, so the two are matched by
        // idNome; -1 stays where nothing matches.
        std::vector<int> slotOf(size_t(o.entries), -1);
        for (int s = 0; s < kMaxEntries; ++s)
            for (int c = 0; c < o.entries; ++c)
                if (g.entries[s].used() && g.entries[s].idNome == ids[c])
                    slotOf[size_t(c)] = s;

        const auto send = [&](qint64 at, const char* name, const QStringList& body) {
            out(at, kvl::LinkMessageLines(QString::fromLatin1(name), body));
        };
        const auto header = [&](qint64 at) {
            return RaceHeaderOf(g, g.startTick + quint32(at), false);
        };
        send(0, kStateChange, StateChangeBody(heat, 1));
        replay.Flag(kvl::lkGreenFlag, 1000 * kUs);
        send(1000, kStateChange, StateChangeBody(heat, 2));

        std::priority_queue<Event, std::vector<Event>, std::greater<>> events;
        std::vector<int> laps(size_t(o.entries), 0);
        // Later cars start 400 ms further back: car 2 first crosses at 1000 + 58780 + 800 = 60580.
        for (int c = 0; c < o.entries; ++c)
            events.push({1000 + lapMs(c, 0) + c * 400, c, Loop::Line});
        const qint64 endMs = 1000 + spec.tDurataMs;
        qint64 nextSecond = 2000;
        while (!events.empty()) {
            const Event e = events.top();
            events.pop();
            // Sends the whole seconds up to this event while the records still show the race
            // without it. g refers to the replay's own records, so tkTempo is set in the data the
            // message is built from.
            while (nextSecond <= e.atMs && nextSecond <= endMs) {
                g.tkTempo = int32_t(nextSecond - 1000);
                send(nextSecond, kRaceDataJs,
                     {RaceDataJson(header(nextSecond), RaceStatusOf(replay.records()))});
                nextSecond += 1000;
            }
            // Tested after the loop above, so the seconds up to endMs have gone out although this
            // event is dropped. Handled events queue a successor, so a race with entries ends here
            // and not on an empty queue.
            if (e.atMs > endMs)
                break;
            replay.Passing(1, int(e.loop), kFirstTransponder + e.car, e.atMs * kUs);
            const int slot = slotOf[size_t(e.car)];
            if (e.loop == Loop::Line) {
                const int lap = ++laps[size_t(e.car)];
                std::vector<DriverValues> drivers;
                for (int i = 0; i < kMaxEntries; ++i)
                    if (g.entries[i].used())
                        drivers.push_back(
                            DriverOf(g, i, i == slot, i == slot ? e.atMs / kDayMs : 0));
                send(e.atMs, kNewLapsJs, {NewLapsJson(drivers, header(e.atMs))});
                // A stop about every 40 laps, each entry at its own lap.
                if ((lap + e.car) % 40 == 0)
                    events.push({e.atMs + 20000, e.car, Loop::PitIn});
                else
                    events.push({e.atMs + lapMs(e.car, lap), e.car, Loop::Line});
                continue;
            }
            QStringList pit, stints;
            for (const type_pilota& p : g.entries)
                if (p.used()) {
                    pit << PitStateLine(p.idNome, p.pitTime, p.pitInUs, p.pitOutUs, p.pitStops);
                    stints << DriverTimesLine(p.idNome, p.stintTime, p.driverTime, p.stint,
                                              p.totStint);
                }
            send(e.atMs, kPitState, pit);
            send(e.atMs, kDriverTimes, stints);
            // A stop makes the lap 75 s longer: 20 s to the pit entry, 75 s inside, then the lap
            // time less the 20 s already driven. The lap count has not moved since the last line
            // crossing, so lapMs gives the time the lap would have had without the stop.
            if (e.loop == Loop::PitIn)
                events.push({e.atMs + 75000, e.car, Loop::PitOut});
            else
                events.push(
                    {e.atMs + lapMs(e.car, laps[size_t(e.car)]) - 20000, e.car, Loop::Line});
        }
        replay.Flag(kvl::lkFinishFlag, endMs * kUs);
        send(endMs, kRaceEnd, {});
        send(endMs, kStateChange, StateChangeBody(heat, 3));
        return replay.Flush(error);
    } catch (const std::exception& ex) {
        *error = QString::fromLocal8Bit(ex.what());
        return false;
    }
}

} // namespace racestream
