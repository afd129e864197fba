/*
 * Decodes the timing program's JSON into the race record and the driver slots, then derives
 * standings, best lap and leader from them. After DecodeDrivers, FixPositions has to run before
 * ComputeBestLaps, which looks for places 1 and 2. The value readers throw BadValue, and the two
 * public decoders turn that into false while keeping what was already stored. A key missing from a
 * message leaves its field at the earlier value.
 */
#include "RaceModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <optional>

namespace kvlweb {

namespace {

// A value the message promised and did not keep (a number that is none, a flag that is no
// true/false): the handling of the message ends there, as the timing program's readers do.
struct BadValue {};

// Broken text or a top-level array gives an empty object, so a caller may look up keys before it
// tests `ok`.
QJsonObject parseObject(const QString& body, bool* ok) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    *ok = error.error == QJsonParseError::NoError && doc.isObject();
    return doc.object();
}

// A number, or a string holding one (the timing program sends several numbers as strings).
double number(const QJsonValue& v) {
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    throw BadValue{};
}

qint64 integer64(const QJsonValue& v) {
    const double d = number(v);
    // 12.0 passes and 12.5 throws. The limit lies just under 2^53, up to which a double holds
    // every whole number exactly, so the cast loses nothing.
    if (d != std::trunc(d) || std::abs(d) > 9.0e15)
        throw BadValue{};
    return qint64(d);
}

qint32 integer(const QJsonValue& v) {
    const qint64 i = integer64(v);
    // Checked before narrowing: 3000000000 throws instead of turning into a negative number.
    if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
        throw BadValue{};
    return qint32(i);
}

bool flag(const QJsonValue& v) {
    if (!v.isBool())
        throw BadValue{};
    return v.toBool();
}

// Unlike the other readers this one never throws: null, arrays and objects become an empty string.
// Seventeen digits are enough to restore the same double, and a whole number such as 7 still comes
// out as "7".
QString text(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// Stores a key's value only when the key is present. `read` runs before the assignment, so a
// BadValue leaves the field untouched; the conversion to T also narrows doubles for the float
// fields.
template <typename T, typename Read>
void take(const QJsonObject& o, QLatin1StringView key, T& field, Read read) {
    const auto it = o.constFind(key);
    if (it != o.constEnd())
        field = T(read(*it));
}

// The slot index of a driver element: `drv` as text without enclosing quotes; -1 when it is no
// number, absent included.
int slotIndex(const QJsonObject& d) {
    const auto it = d.constFind(QLatin1StringView("drv"));
    if (it == d.constEnd())
        return -1;
    QString t = text(*it).trimmed();
    // 3, "3" and a string with its own quotes around the 3 all give slot 3, while 3.5 gives -1.
    // The size test keeps a single quote character from counting as both ends.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    bool ok = false;
    const int i = t.toInt(&ok);
    return ok ? i : -1;
}

// Copies one driver element into its slot, key by key in the order below. A BadValue leaves the
// slot with the keys before it updated and those after it old.
void decodeDriver(const QJsonObject& d, s_piloti& s) {
    static const std::pair<QLatin1StringView, QString s_piloti::*> texts[] = {
        {QLatin1StringView("na"), &s_piloti::na},
        {QLatin1StringView("nk"), &s_piloti::nk},
        {QLatin1StringView("classe"), &s_piloti::classe},
        {QLatin1StringView("categ"), &s_piloti::categ},
        {QLatin1StringView("naz"), &s_piloti::naz},
        {QLatin1StringView("mezzo"), &s_piloti::mezzo},
        {QLatin1StringView("gruppo"), &s_piloti::gruppo},
        {QLatin1StringView("team"), &s_piloti::team},
        {QLatin1StringView("club"), &s_piloti::club},
        {QLatin1StringView("usr1"), &s_piloti::usr1},
        {QLatin1StringView("usr2"), &s_piloti::usr2},
        {QLatin1StringView("ng"), &s_piloti::ng},
    };
    for (const auto& [key, field] : texts)
        take(d, key, s.*field, text);
    static const std::pair<QLatin1StringView, qint32 s_piloti::*> ints[] = {
        {QLatin1StringView("id"), &s_piloti::id},   {QLatin1StringView("tr1"), &s_piloti::tr1},
        {QLatin1StringView("tr2"), &s_piloti::tr2}, {QLatin1StringView("pit"), &s_piloti::pit},
        {QLatin1StringView("nm"), &s_piloti::nm},   {QLatin1StringView("nv"), &s_piloti::nv},
    };
    for (const auto& [key, field] : ints)
        take(d, key, s.*field, integer);
    static const std::pair<QLatin1StringView, double s_piloti::*> times[] = {
        {QLatin1StringView("tt"), &s_piloti::tt}, {QLatin1StringView("tm"), &s_piloti::tm},
        {QLatin1StringView("tl"), &s_piloti::tl}, {QLatin1StringView("ts"), &s_piloti::ts},
        {QLatin1StringView("tg"), &s_piloti::tg}, {QLatin1StringView("tr"), &s_piloti::tr},
    };
    for (const auto& [key, field] : times)
        take(d, key, s.*field, number);
    take(d, QLatin1StringView("vl"), s.vl, number);

    bool gtChanged = false;
    if (const auto it = d.constFind(QLatin1StringView("gt")); it != d.constEnd()) {
        // The lap count is read before the place, because the change of place below depends on the
        // new count and on whether it moved.
        const qint32 gt = integer(*it);
        gtChanged = gt != s.gt;
        s.gt = gt;
    }
    if (const auto it = d.constFind(QLatin1StringView("ps")); it != d.constEnd()) {
        // From place 4 to 2 with laps done gives posDelta 2, from 4 to 6 gives -2. The old place
        // and lap count are still there to compare with because ClearDrivers leaves them in the
        // slot.
        const qint32 ps = integer(*it);
        // No laps: no change of place. A new place: the places gained. The same place on a new
        // lap: none gained. Otherwise the last change stays.
        if (s.gt != 0 && ps != s.ps)
            s.posDelta = s.ps - ps;
        else if (s.gt == 0 || gtChanged)
            s.posDelta = 0;
        s.ps = ps;
    }
    take(d, QLatin1StringView("fi"), s.fi, flag);
    take(d, QLatin1StringView("gh"), s.gh, flag);
    take(d, QLatin1StringView("dnx"), s.dnx, integer);
    if (const auto it = d.constFind(QLatin1StringView("interm")); it != d.constEnd()) {
        // Only the first element of the array counts. An empty array or another type yields an
        // empty object, from which nothing is taken.
        const QJsonObject first = it->toArray().at(0).toObject();
        take(first, QLatin1StringView("t1"), s.t1, number);
        take(first, QLatin1StringView("t2"), s.t2, number);
        take(first, QLatin1StringView("t3"), s.t3, number);
        take(first, QLatin1StringView("t4"), s.t4, number);
    }
    if (const auto it = d.constFind(QLatin1StringView("speed")); it != d.constEnd()) {
        const QJsonObject first = it->toArray().at(0).toObject();
        take(first, QLatin1StringView("s1"), s.s1, number);
        take(first, QLatin1StringView("s2"), s.s2, number);
    }
}

} // namespace

RaceModel::RaceModel() : s_gara(std::make_unique<std::array<s_piloti, SlotCount>>()) {}

// Frees the slots when the key differs from the one they belong to, so drivers of two heats never
// mix. The same key again changes nothing.
void RaceModel::changeHeat(const QString& key) {
    if (key == heatKey_)
        return;
    ClearDrivers();
    heatKey_ = key;
}

bool RaceModel::DecodeRaceData(const QString& body) {
    bool ok = false;
    const QJsonObject root = parseObject(body, &ok);
    const auto it = root.constFind(QLatin1StringView("racedata"));
    if (!ok || it == root.constEnd())
        return false;
    const QJsonObject r = it->toObject();
    TDatiGara& g = gara;
    try {
        take(r, QLatin1StringView("idbatt"), g.idbatt, text);
        take(r, QLatin1StringView("descriz"), g.descriz, text);
        take(r, QLatin1StringView("gruppo"), g.gruppo, text);
        take(r, QLatin1StringView("gdurata"), g.gdurata, integer);
        take(r, QLatin1StringView("tkdurata"), g.tkdurata, integer);
        take(r, QLatin1StringView("tkresta"), g.tkresta, integer64);
        take(r, QLatin1StringView("lapsresta"), g.lapsresta, integer);
        take(r, QLatin1StringView("laps"), g.laps, integer);
        take(r, QLatin1StringView("incorso"), g.incorso, flag);
        take(r, QLatin1StringView("inattesa"), g.inattesa, flag);
        take(r, QLatin1StringView("finegara"), g.finegara, flag);
        take(r, QLatin1StringView("tktempo"), g.tktempo, integer);
        take(r, QLatin1StringView("lapsontime"), g.lapsontime, integer);
        take(r, QLatin1StringView("stato"), g.stato, integer);
        take(r, QLatin1StringView("tipog"), g.tipog, integer);
        take(r, QLatin1StringView("wetrace"), g.wetrace, flag);
    } catch (const BadValue&) {
        // The fields copied so far keep their new values; the heat key below still applies.
        ok = false;
    }
    // When the message names no heat, the record still holds the earlier key, and the slots stay
    // as they are unless that key differs from theirs.
    changeHeat(g.idbatt);
    return ok;
}

bool RaceModel::DecodeDrivers(const QString& body) {
    bool ok = false;
    const QJsonObject root = parseObject(body, &ok);
    if (!ok)
        return false;
    try {
        const auto race = root.constFind(QLatin1StringView("racedata"));
        // The heat key goes first, so a message that names a new heat without a driver list still
        // frees the old heat's slots.
        if (race != root.constEnd()) {
            const QJsonObject r = race->toObject();
            const auto key = r.constFind(QLatin1StringView("idbatt"));
            if (key != r.constEnd()) {
                gara.idbatt = text(*key);
                changeHeat(gara.idbatt);
            }
        }
        const auto drivers = root.constFind(QLatin1StringView("drivers"));
        if (drivers == root.constEnd() || !drivers->isArray())
            return true;
        // Each list replaces the whole field: a driver it no longer names stays free, and so does
        // a slot whose element carries no `id`.
        ClearDrivers();
        for (const auto& element : drivers->toArray()) {
            const QJsonObject d = element.toObject();
            // An element without a usable slot is skipped: ending here would leave every driver
            // after it out of the outputs until the next lap.
            const int index = slotIndex(d);
            if (index < 0 || index >= SlotCount)
                continue;
            decodeDriver(d, slot(index));
        }
    } catch (const BadValue&) {
        // The slots were freed before the loop, so drivers listed after the bad value stay out of
        // use until a later list brings them back.
        return false;
    }
    return true;
}

// Clearing the id is enough to take a slot out of use; readers must therefore test inUse() before
// they trust its other fields.
void RaceModel::ClearDrivers() {
    for (s_piloti& s : *s_gara) {
        s.id = 0;
        s.fi = false;
    }
}

// Places 1, 2 (hidden), 3, 4 become 1, 0, 2, 3. With several hidden drivers each pass works on the
// places the one before has closed up, so the slot order does not matter.
void RaceModel::FixPositions() {
    // Only slots in use take part: a slot of an earlier heat keeps its old flag and place, and a
    // hidden driver without a place has no places behind him to close up.
    auto& all = *s_gara;
    for (s_piloti& hidden : all) {
        if (!hidden.inUse() || !hidden.gh || hidden.ps <= 0)
            continue;
        for (s_piloti& other : all) {
            if (&other != &hidden && other.inUse() && other.ps > hidden.ps)
                --other.ps;
        }
        // Zeroed only after the inner loop, which compares against the old place. It also makes a
        // second call without new data change nothing.
        hidden.ps = 0;
    }
}

// Each result is overwritten only when a slot supplies a value, so with no lap times yet the
// earlier best lap and leader stay.
void RaceModel::ComputeBestLaps() {
    double best = NoBestLap;
    for (int i = 0; i < SlotCount; ++i) {
        const s_piloti& s = slot(i);
        if (!s.inUse())
            continue;
        if (s.ps == 2 && s.tg > 0)
            leaderMargin = s.tg;
        if (s.ps == 1 && s.tm > 0)
            leaderText = DisplayName(i);
        // The strict comparison gives an equal best lap to the lower slot. A time of 0 means no
        // lap and is passed over.
        if (s.tm > 0 && s.tm < best) {
            best = s.tm;
            bestLapText = DisplayName(i);
        }
    }
    if (best != NoBestLap)
        bestLap = best;
}

// The index must lie within the slots, as it is not checked. Without a name, slot 4 shows its race
// number as stored, blanks included, or "Driver 5" when that is blank too.
QString RaceModel::DisplayName(int index) const {
    const s_piloti& s = slot(index);
    const QString& name = useNames ? s.na : s.nk;
    if (!name.isEmpty())
        return name;
    return QStringLiteral("Driver %1")
        .arg(s.ng.trimmed().isEmpty() ? QString::number(index + 1) : s.ng);
}

} // namespace kvlweb
