/*
 * Decodes the JSON race header and driver list into one race record, and resets that record when
 * the race state changes. Typed readers throw WrongValue on a value of the wrong kind; the header
 * decoder turns that into a false result, while the driver decoder drops just the element
 * concerned. Keys absent from a message leave their fields alone, so a message may carry only what
 * changed. The lap tick and position change that the pages draw are derived here, when a driver
 * element is stored.
 */
#include "RaceRecord.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kvlnet {

namespace {

// A value of another kind than the key promises: the element (or header) ends there.
struct WrongValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `out` is written only on success; a valid document whose top level is an array is refused as
// well.
bool parseObject(const QString& body, QJsonObject& out) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

// Accepts a JSON number or a string holding one, such as " 12.5 ". An empty string, null or a
// boolean throws, and the finite test rejects strings that parse as infinity or NaN.
double readNumber(const QJsonValue& v, QLatin1StringView key) {
    bool ok = v.isDouble();
    double d = v.toDouble();
    if (v.isString())
        d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw WrongValue(QStringLiteral("\"%1\" is not a number").arg(key).toStdString());
    return d;
}

qint64 readInteger(const QJsonValue& v, QLatin1StringView key) {
    const double d = readNumber(v, key);
    // Just below 2^53, up to which a double holds each whole number exactly. The fraction is then
    // cut towards zero: 3.9 becomes 3 and -3.9 becomes -3.
    if (std::abs(d) > 9.0e15)
        throw WrongValue(QStringLiteral("\"%1\" is out of range").arg(key).toStdString());
    return qint64(std::trunc(d));
}

qint32 readInt32(const QJsonValue& v, QLatin1StringView key) {
    const qint64 i = readInteger(v, key);
    // Checked while still 64 bits wide, because narrowing first would hide the overflow.
    if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
        throw WrongValue(QStringLiteral("\"%1\" is out of range").arg(key).toStdString());
    return qint32(i);
}

// Strict, unlike the number reader: 1 or "true" throws.
bool readBool(const QJsonValue& v, QLatin1StringView key) {
    if (!v.isBool())
        throw WrongValue(QStringLiteral("\"%1\" is not true or false").arg(key).toStdString());
    return v.toBool();
}

// Does not throw for a wrong kind: null, arrays and objects become an empty text. The unused key
// parameter gives it the same signature as the other readers, which `take` relies on.
QString readText(const QJsonValue& v, QLatin1StringView) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// Stores the value only when the key is present. If `read` throws, the field keeps its old value,
// since the assignment comes after the read.
template <typename T, typename Read>
void take(const QJsonObject& o, const char* key, T& field, Read read) {
    const QLatin1StringView k(key);
    const auto it = o.constFind(k);
    if (it != o.constEnd())
        field = T(read(*it, k));
}

// The first object of an array member ("interm", "speed"); an empty array is an error.
QJsonObject firstOf(const QJsonValue& v, const char* key) {
    // toArray gives an empty array for a value of another kind, so that throws too. A first
    // element that is no object yields an empty object, which sets nothing.
    const QJsonArray a = v.toArray();
    if (a.isEmpty())
        throw WrongValue(
            QStringLiteral("\"%1\" is empty").arg(QLatin1StringView(key)).toStdString());
    return a.at(0).toObject();
}

// "drv" as text without enclosing double quotes; -1 when it is no number.
int slotOf(const QJsonObject& d) {
    const auto it = d.constFind(QLatin1StringView("drv"));
    if (it == d.constEnd())
        throw WrongValue("driver without \"drv\"");
    // The slot may come as 7, "7" or a string that itself contains quotes around the 7; all three
    // give slot 7. A missing key throws, whereas text that is no number gives -1, which the caller
    // skips without reporting.
    QString t = readText(*it, {}).trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        t = t.mid(1, t.size() - 2);
    bool ok = false;
    const int slot = t.toInt(&ok);
    return ok ? slot : -1;
}

// Each table pairs a JSON key with the member it fills, so a new plain field needs one more entry
// in the table of its type. The first wrong value throws and leaves `s` partly updated, which is
// why the caller passes a copy.
void decodeDriver(const QJsonObject& d, type_pilota& s) {
    static constexpr std::pair<const char*, QString type_pilota::*> texts[] = {
        {"ng", &type_pilota::ng},         {"na", &type_pilota::na},
        {"nk", &type_pilota::nk},         {"team", &type_pilota::team},
        {"classe", &type_pilota::classe}, {"categ", &type_pilota::categ},
        {"usr1", &type_pilota::usr1},     {"usr2", &type_pilota::usr2},
        {"naz", &type_pilota::naz},       {"gruppo", &type_pilota::gruppo},
        {"mezzo", &type_pilota::mezzo},   {"club", &type_pilota::club},
    };
    static constexpr std::pair<const char*, qint32 type_pilota::*> ints[] = {
        {"id", &type_pilota::id}, {"gt", &type_pilota::gt}, {"gtInv", &type_pilota::gtInv},
        {"ps", &type_pilota::ps}, {"nm", &type_pilota::nm},
    };
    static constexpr std::pair<const char*, bool type_pilota::*> flags[] = {
        {"fi", &type_pilota::fi},
        {"sl", &type_pilota::sl},
        {"gh", &type_pilota::gh},
        {"ch", &type_pilota::ch},
    };
    static constexpr std::pair<const char*, double type_pilota::*> times[] = {
        {"tt", &type_pilota::tt},       {"ts", &type_pilota::ts}, {"tl", &type_pilota::tl},
        {"tlInv", &type_pilota::tlInv}, {"tm", &type_pilota::tm}, {"tg", &type_pilota::tg},
        {"tr", &type_pilota::tr},
    };
    for (const auto& [key, field] : texts)
        take(d, key, s.*field, readText);
    for (const auto& [key, field] : ints)
        take(d, key, s.*field, readInt32);
    for (const auto& [key, field] : flags)
        take(d, key, s.*field, readBool);
    for (const auto& [key, field] : times)
        take(d, key, s.*field, readNumber);
    take(d, "pit", s.pit, readInt32);
    take(d, "vl", s.vl, readNumber);
    if (const auto it = d.constFind(QLatin1StringView("interm")); it != d.constEnd()) {
        const QJsonObject first = firstOf(*it, "interm");
        take(first, "t1", s.t1, readNumber);
        take(first, "t2", s.t2, readNumber);
        take(first, "t3", s.t3, readNumber);
        take(first, "t4", s.t4, readNumber);
    }
    if (const auto it = d.constFind(QLatin1StringView("speed")); it != d.constEnd()) {
        const QJsonObject first = firstOf(*it, "speed");
        take(first, "s1", s.s1, readNumber);
        take(first, "s2", s.s2, readNumber);
    }
}

} // namespace

// The record holds all the driver slots and lives on the heap, owned by the caller.
std::unique_ptr<type_gara> NewRaceRecord() {
    return std::make_unique<type_gara>();
}

bool DecodeRaceData(type_gara& g, const QString& body) {
    QJsonObject root;
    if (!parseObject(body, root))
        return false;
    const auto it = root.constFind(QLatin1StringView("racedata"));
    if (it == root.constEnd() || !it->isObject())
        return false;
    const QJsonObject r = it->toObject();
    // Values go straight into the record: when a key throws, those taken before it stay updated
    // although the result is false.
    try {
        take(r, "stato", g.stato, readInt32);
        take(r, "descriz", g.descriz, readText);
        take(r, "gruppo", g.gruppo, readText);
        take(r, "incorso", g.incorso, readBool);
        take(r, "tkresta", g.tkresta, readInteger);
        take(r, "lapsresta", g.lapsresta, readInt32);
        take(r, "gdurata", g.gdurata, readInt32);
        take(r, "tkdurata", g.tkdurata, readInteger);
        take(r, "lapsontime", g.lapsontime, readInt32);
        take(r, "tipog", g.tipog, readInt32);
        take(r, "restaWup", g.restaWup, readInt32);
        take(r, "nomeprima1", g.nomeprima1, readText);
        take(r, "nomeprima2", g.nomeprima2, readText);
        take(r, "wetrace", g.wetrace, readBool);
    } catch (const WrongValue&) {
        return false;
    }
    return true;
}

// An id of 0 matches no pit or stint record, so these slots ignore such records until a driver
// list gives them an id again.
void ClearDriverIds(type_gara& g) {
    for (type_pilota& s : g.piloti)
        s.id = 0;
}

bool DecodeDrivers(type_gara& g, const QString& body, const DriverHooks& hooks,
                   const std::function<quint32()>& tick) {
    QJsonObject root;
    if (!parseObject(body, root))
        return false;
    const auto drivers = root.constFind(QLatin1StringView("drivers"));
    // A body without a driver list is valid and changes nothing; false is returned only when the
    // body is no JSON object.
    if (drivers == root.constEnd())
        return true;
    const QJsonArray list = drivers->toArray();
    for (const auto& element : list) {
        const QJsonObject d = element.toObject();
        int slot = -1;
        type_pilota decoded;
        try {
            slot = slotOf(d);
            // An element for a slot outside the record is skipped without calling the error hook.
            if (slot < 0 || slot >= SlotCount)
                continue;
            // Decoded into a copy: an element that fails halfway leaves its slot as it was.
            decoded = g.piloti[size_t(slot)];
            decodeDriver(d, decoded);
        } catch (const WrongValue& e) {
            if (hooks.decodeError)
                hooks.decodeError(QString::fromUtf8(e.what()));
            continue;
        }
        type_pilota& s = g.piloti[size_t(slot)];
        s = std::move(decoded);
        // Only an element flagged `ch` restarts the lap clock; the bars of the pages measure from
        // this tick.
        if (s.ch) {
            s.LapTick = tick ? tick() : kvl::TickCount();
            if (hooks.resetDot)
                hooks.resetDot(slot);
            // Must come before PrevPosition is overwritten. Moving from 5 to 3 gives -2, a gain;
            // with either position 0 there is nothing to compare, so the change is 0.
            s.PositionDelta = s.ps != 0 && s.PrevPosition != 0 ? s.ps - s.PrevPosition : 0;
            s.PrevPosition = s.ps;
        } else if (hooks.hideDot) {
            hooks.hideDot(slot);
        }
    }
    return true;
}

// Takes ghosts out of the ranking and closes the gaps they leave. With ghosts at 2 and 3 among
// positions 1 to 4, the first moves 3 to 2 and 4 to 3, the second, now at 2, moves 3 to 2, and the
// others end at 1 and 2. Setting the ghost to 0 makes a second call harmless until positions are
// decoded again.
void FixPositions(type_gara& g) {
    for (type_pilota& ghost : g.piloti) {
        if (!ghost.gh || !ghost.inUse() || ghost.ps <= 0)
            continue;
        for (type_pilota& other : g.piloti) {
            if (&other != &ghost && other.inUse() && other.ps > ghost.ps)
                --other.ps;
        }
        ghost.ps = 0;
    }
}

// The last "stato" tag of the body wins. The result is 0 when there is none, or when its first
// value is missing or no number.
int ReadStateChange(const QString& body) {
    QString text = body;
    QString name;
    QStringList values;
    int stato = 0;
    while (kvl::ParseCommandTag(text, name, values) != 0) {
        if (name.compare(u"stato", Qt::CaseInsensitive) == 0)
            stato = values.isEmpty() ? 0 : values.first().toInt();
    }
    return stato;
}

// Clears what belongs to the previous race, while fields not listed here, such as the name, stay
// until a driver list replaces them. PrevPosition 0 keeps the first lap from showing a position
// change, and LapTick 0 keeps the lap bars empty until a lap is reported.
void ResetForArmedRace(type_gara& g) {
    g.LeaderDotSlot = -1;
    for (type_pilota& s : g.piloti) {
        s.id = 0;
        s.ng.clear();
        s.ps = 0;
        s.PrevPosition = 0;
        s.pit = 0;
        s.LapTick = 0;
        s.classe.clear();
        s.categ.clear();
        s.ch = false;
        s.PitOrder = 0;
        s.PitIn = s.PitOut = s.PitTime = 0;
        s.PitCount = 0;
        s.StintTime = s.StintTotal = 0;
        s.StintP = s.StintS = 0;
    }
}

// Empties the pit lane ranking, so AnyInPitLane turns false, but keeps the pit times and counts as
// well as the positions.
void ResetForStoppedRace(type_gara& g) {
    for (type_pilota& s : g.piloti) {
        s.PitOrder = 0;
        s.picture.clear();
    }
}

} // namespace kvlnet
