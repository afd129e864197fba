/*
 * Produces timelines, either by simulating a short race or by parsing the text form, and writes
 * single messages back in that form. The simulation lists the line crossings first, replays them
 * in time order to update laps and ranking, then adds the race data for each second. Its messages
 * are appended out of order, and a stable sort by time at the end puts them in playing order.
 * Reading refuses times that go backwards, so a timeline from either source can be played from
 * front to back.
 */
#include "RaceScript.h"

#include "Time/link/RaceDataMessages.h"

#include "Common/link/LinkProtocol.h"
#include "Common/util/RaceCodes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace racestream {

namespace {

// Times in the lap message are fractions of a day, so milliseconds are divided by this: 43200000
// ms becomes 0.5.
constexpr double DayMs = 86400000.0;

struct Entry {
    const char* name;
    const char* nick;
    const char* number;
    bool hidden; // the competitor's no-times flag
};

// A sprint field: accented names, a blank nick, race numbers with leading blanks, a hidden entry.
const Entry Field[] = {
    {"Marco Bellini", "BELLINI", "   7", false},
    {"Jürgen Weiß", "WEISS", "  12", false},
    {"Ana Núñez", "", "  23", false},
    {"Tom Parker", "PARKER", "   4", false},
    {"Élodie Martin", "MARTIN", "  31", false},
    {"Guest Driver", "GUEST", "  99", true},
    {"Sven Åberg", "ABERG", "  18", false},
    {"Luca Rossi", "ROSSI", "  45", false},
};
constexpr int FieldSize = int(sizeof(Field) / sizeof(Field[0]));

// Running state of one car. A bestMs of 0 means no lap yet, and position stays 0 until the car has
// completed one.
struct Car {
    int laps = 0;
    qint64 totalMs = 0;
    qint64 lastMs = 0;
    qint64 bestMs = 0;
    int bestLap = 0;
    bool finished = false;
    int position = 0;
};

// The crossings, the lap results and the first finish are all computed from this function, so it
// must give the same answer for the same car and lap. For car 2 on lap 3, (21 + 26) % 9 is 2,
// giving 30000 + 700 + 240 = 30940 ms.
qint64 lapTime(int car, int lap) {
    return 30000 + car * 350 + ((lap * 7 + car * 13) % 9) * 120;
}

// Collects messages in the order of the calls, whatever their times; whoever uses it has to sort
// the result.
class Builder {
public:
    Timeline out;

    void message(qint64 at, const char* name, const QStringList& body) {
        out.append({at, kvl::LinkMessageLines(QString::fromLatin1(name), body)});
    }
    void text(qint64 at, const char* name, const QString& text) {
        // As the management program writes them: the text inside the object "messaggio".
        const QJsonObject o{
            {QStringLiteral("messaggio"),
             QJsonObject{{QStringLiteral("testo"), text}, {QStringLiteral("sender"), "MANAGER"}}}};
        // Compact JSON has no line breaks, so the object stays a single body line of the message.
        message(at, name, {QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))});
    }
    void raceData(qint64 at, const kvltime::RaceHeaderValues& h,
                  const kvltime::RaceStatusValues& s) {
        message(at, kvltime::kRaceDataJs, {kvltime::RaceDataJson(h, s)});
    }
    // Sends the whole field, not just the car that crossed. The cars must be in the order of Field
    // and as many, because the same index reads both.
    void laps(qint64 at, const kvltime::RaceHeaderValues& h, const QList<Car>& cars) {
        std::vector<kvltime::DriverValues> drivers;
        qint64 leaderMs = 0;
        // The leader's total has to be known before the loop below can work out gaps. With no car
        // ranked yet it stays 0 and no gap is computed.
        for (const Car& c : cars)
            if (c.position == 1)
                leaderMs = c.totalMs;
        for (int i = 0; i < FieldSize; ++i) {
            const Car& c = cars[i];
            kvltime::DriverValues d;
            d.drv = i;
            d.id = 101 + i;
            d.na = QString::fromUtf8(Field[i].name);
            d.nk = QString::fromUtf8(Field[i].nick);
            d.ng = QString::fromLatin1(Field[i].number);
            d.gh = Field[i].hidden;
            d.fi = c.finished;
            d.gt = c.laps;
            d.ps = c.position;
            d.nm = c.bestLap;
            d.tt = double(c.totalMs) / DayMs;
            d.tl = double(c.lastMs) / DayMs;
            d.tm = double(c.bestMs) / DayMs;
            d.tg = c.position > 1 ? double(c.totalMs - leaderMs) / DayMs : 0;
            d.classe = QStringLiteral("Senior");
            d.tr1 = 1000 + i;
            drivers.push_back(d);
        }
        message(at, kvltime::kNewLapsJs, {kvltime::NewLapsJson(drivers, h)});
    }
};

// Sorts indexes and leaves the cars in place, since a car's index ties it to its entry in Field.
// More laps come first, then the smaller total time; full ties keep field order. Cars without a
// lap sort last and get position 0, so the ranked ones are numbered from 1 without holes.
void rank(QList<Car>& cars) {
    QList<int> order;
    for (int i = 0; i < cars.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (cars[a].laps != cars[b].laps)
            return cars[a].laps > cars[b].laps;
        return cars[a].totalMs < cars[b].totalMs;
    });
    for (int p = 0; p < order.size(); ++p)
        cars[order[p]].position = cars[order[p]].laps > 0 ? p + 1 : 0;
}

// A warm-up heat, then the heat change to a ten-lap final: green flag, a full-course yellow,
// display messages, the chequered flag and the finish of every car.
Timeline sprint() {
    Builder b;
    constexpr int RaceLaps = 10;
    constexpr qint64 WarmupMs = 8000;
    constexpr qint64 GreenMs = 12000;

    kvltime::RaceHeaderValues warm;
    warm.idbatt = QStringLiteral("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
    warm.descriz = QStringLiteral("Warm-up");
    warm.tkdurata = int(WarmupMs);
    kvltime::RaceStatusValues warmStatus;
    warmStatus.gruppo = QStringLiteral("Senior");
    warmStatus.stato = kvl::lkWarmup;
    warmStatus.incorso = true;
    QList<Car> idle(FieldSize);
    b.laps(0, warm, idle);
    // Eight messages, at 0 to 7000 ms, with the remaining time falling from 8000 to 1000.
    for (qint64 t = 0; t < WarmupMs; t += 1000) {
        warm.tktempo = int(t);
        warm.tkresta = WarmupMs - t;
        b.raceData(t, warm, warmStatus);
    }
    b.text(WarmupMs, "SHOW_MSG", QStringLiteral("Warm-up over: cars to the grid"));

    kvltime::RaceHeaderValues fin;
    // Differs from the warm-up's idbatt, which is how a follower can tell that the heat has
    // changed.
    fin.idbatt = QStringLiteral("{9B2D5A71-0C4E-4B8A-8F1D-6E2A7C3B9D10}");
    fin.descriz = QStringLiteral("Sprint final");
    fin.gdurata = RaceLaps;
    kvltime::RaceStatusValues status;
    status.gruppo = QStringLiteral("Senior");
    status.inattesa = true;
    QList<Car> cars(FieldSize);
    b.laps(WarmupMs + 500, fin, cars);

    // Every crossing of the line, in time order, until every car has finished.
    struct Crossing {
        qint64 at;
        int car;
    };
    QList<Crossing> crossings;
    for (int c = 0; c < FieldSize; ++c) {
        qint64 t = GreenMs;
        for (int lap = 1; lap <= RaceLaps + 1; ++lap) {
            t += lapTime(c, lap);
            crossings.append({t, c});
        }
    }
    // Lap times are positive, so a car's own crossings stay in lap order; the order of two cars at
    // the same millisecond is not fixed.
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& x, const Crossing& y) { return x.at < y.at; });

    bool chequered = false;
    qint64 endMs = GreenMs;
    for (const Crossing& x : crossings) {
        Car& car = cars[x.car];
        // The list still holds crossings from after a car's finish, and these must not add laps or
        // move endMs.
        if (car.finished)
            continue;
        // A crossing carries no lap number. It follows from the laps counted so far, as none of
        // the car's crossings is skipped before it finishes.
        const qint64 lapMs = lapTime(x.car, car.laps + 1);
        car.laps += 1;
        car.totalMs += lapMs;
        car.lastMs = lapMs;
        if (car.bestMs == 0 || lapMs < car.bestMs) {
            car.bestMs = lapMs;
            car.bestLap = car.laps;
        }
        // The first car to complete ten laps brings out the flag, and from then on a car is
        // finished at its next crossing. With these lap times all complete ten: the slowest ends
        // its ninth lap 296370 ms after the green, before the first car finishes at 305160.
        if (car.laps >= RaceLaps)
            chequered = true;
        car.finished = chequered;
        rank(cars);
        b.laps(x.at, fin, cars);
        endMs = x.at;
    }

    // Race data each second, with the flags of the race.
    const qint64 fcyFrom = GreenMs + 4 * 31000;
    // The yellow runs from 136000 to 151000, with the end excluded, so it shows in the fifteen
    // race data messages from 136000 to 150000.
    const qint64 fcyTo = fcyFrom + 15000;
    qint64 firstFinish = 0;
    for (int c = 0; c < FieldSize; ++c) {
        qint64 t = GreenMs;
        for (int lap = 1; lap <= RaceLaps; ++lap)
            t += lapTime(c, lap);
        firstFinish = c == 0 ? t : std::min(firstFinish, t);
    }
    // Starts one second after the warm-up and runs up to five seconds past the last finish, so
    // followers also see the ended state.
    for (qint64 t = WarmupMs + 1000; t <= endMs + 5000; t += 1000) {
        status.inattesa = t < GreenMs;
        status.incorso = t >= GreenMs && t < endMs;
        status.finegara = t >= endMs;
        // The order of the tests decides: the finish flag wins over the yellow. The first finish
        // is at 317160, so the flag first shows in the message at 318000, while incorso stays true
        // until the last car is in.
        status.stato = t < GreenMs                 ? 0
                       : t >= firstFinish          ? kvl::lkFinishFlag
                       : t >= fcyFrom && t < fcyTo ? kvl::lkFcy
                                                   : kvl::lkGreenFlag;
        fin.tktempo = int(std::max<qint64>(0, t - GreenMs));
        b.raceData(t, fin, status);
    }
    b.text(GreenMs + 40000, "SCROLL_MSG", QStringLiteral("Welcome to the sprint final"));
    b.text(fcyFrom, "SHOW_MSG", QStringLiteral("Full course yellow"));

    // Stability matters for equal times: lap messages were appended before race data, so a
    // crossing on a full second is still sent ahead of that second's race data.
    std::stable_sort(b.out.begin(), b.out.end(),
                     [](const TimedMessage& x, const TimedMessage& y) { return x.atMs < y.atMs; });
    return b.out;
}

} // namespace

QStringList ScriptNames() {
    return {QStringLiteral("sprint")};
}

Timeline BuiltInScript(const QString& name) {
    if (name == u"sprint")
        return sprint();
    // An empty timeline is how the caller learns that the name is unknown.
    return {};
}

bool ReadTimeline(const QString& path, Timeline* timeline, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    // Filled separately and copied out at the end, so a failed read leaves the caller's timeline
    // as it was.
    Timeline out;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
        // A leading "@" marks a time wherever it occurs, so no line of a message may begin with
        // it.
        if (line.startsWith(QLatin1Char('@'))) {
            bool ok = false;
            const qint64 at = line.mid(1).trimmed().toLongLong(&ok);
            // Equal times are accepted, as several messages can share a millisecond; "@10"
            // followed by "@5" is refused.
            if (!ok || at < 0 || (!out.isEmpty() && at < out.back().atMs)) {
                *error = QStringLiteral("line %1: not a time in order: %2").arg(lineNo).arg(line);
                return false;
            }
            out.append(TimedMessage{at, {}});
        } else if (!out.isEmpty()) {
            out.back().lines << line;
        } else if (!line.trimmed().isEmpty()) {
            *error = QStringLiteral("line %1: a message before its time").arg(lineNo);
            return false;
        }
    }
    // Blank lines were collected as part of the message before them. Those at its end are dropped
    // here, while blank lines inside a message stay.
    for (TimedMessage& m : out) {
        while (!m.lines.isEmpty() && m.lines.back().trimmed().isEmpty())
            m.lines.removeLast();
    }
    *timeline = out;
    return true;
}

QString TimelineEntry(const TimedMessage& message) {
    // The text goes in last, so a "%1" inside a message is not taken for a place marker.
    return QStringLiteral("@%1\n%2\n").arg(message.atMs).arg(message.lines.join(QLatin1Char('\n')));
}

} // namespace racestream
