/*
 * Reads tagged pit and stint records into the driver slots and ranks the slots standing in the pit
 * lane. Both decoders share one loop that finds the slot by competitor id and one table-driven
 * setter for the values. PitOrder links the steps: decoding the pit state marks a slot as in the
 * lane with a provisional number, OrderPitLane replaces it with a rank, and the queries read that
 * rank. OrderPitLane therefore has to run after DecodePitState and before PitDriverAt.
 */
#include "PitLane.h"

#include "Common/util/TextUtil.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace kvlnet {

namespace {

// The first slot in use of each competitor id of the race.
QHash<qint32, int> slotsById(const type_gara& g) {
    QHash<qint32, int> byId;
    // Walking backwards lets a lower slot overwrite a higher one with the same id, so the first
    // slot is the one kept.
    for (int i = SlotCount - 1; i >= 0; --i) {
        const qint32 id = g.piloti[size_t(i)].id;
        if (id != 0)
            byId.insert(id, i);
    }
    return byId;
}

bool readHex(QStringView text, quint32& out) {
    // Eight digits are the most that fit in 32 bits.
    if (text.isEmpty() || text.size() > 8)
        return false;
    bool ok = false;
    out = text.toUInt(&ok, 16);
    return ok;
}

qint32 hexOrZero(QStringView text) {
    quint32 v = 0;
    return readHex(text.trimmed(), v) ? qint32(v) : 0;
}

// Each record of the body whose id names a slot: `apply` with the slot and the record's values.
template <typename Apply> int forEachRecord(type_gara& g, const QString& body, Apply apply) {
    // Built once for the whole body, so `apply` must not change ids.
    const QHash<qint32, int> byId = slotsById(g);
    QString rest = body;
    QString name;
    QStringList values;
    int applied = 0;
    // Each pass takes one "<...>" off the front; a text without one ends the loop.
    while (rest.contains(u'<') && rest.contains(u'>')) {
        const qsizetype before = rest.size();
        const int found = kvl::ParseCommandTag(rest, name, values);
        // A pass that did not shorten the text would repeat for ever, so it ends the loop.
        if (rest.size() >= before)
            break;
        if (found == 0)
            continue;
        const qint32 id = RecordCompetitorId(name);
        const auto slot = byId.constFind(id);
        if (id == 0 || slot == byId.constEnd())
            continue;
        apply(g.piloti[size_t(*slot)], values);
        ++applied;
    }
    return applied;
}

// A record's value: its letter and the slot field it sets, a number or a hexadecimal count.
struct RecordField {
    char16_t letter;
    double type_pilota::*number;
    qint32 type_pilota::*count;
};

// The first character of a value selects the field and the rest is its content: "C0A" sets a count
// of 10. Exactly one of the two member pointers in a table entry is set. Unknown letters are
// ignored, unreadable content stores 0, and fields the record does not mention keep their values.
template <size_t N>
void applyFields(type_pilota& s, const QStringList& values, const RecordField (&fields)[N]) {
    for (const QString& v : values) {
        if (v.isEmpty())
            continue;
        for (const RecordField& f : fields) {
            if (v.at(0) != QChar(f.letter))
                continue;
            if (f.number)
                s.*f.number = TextToFloat(v.mid(1));
            else
                s.*f.count = hexOrZero(QStringView(v).mid(1));
            break;
        }
    }
}

} // namespace

double TextToFloat(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

qint32 RecordCompetitorId(const QString& name) {
    if (!name.startsWith(QLatin1StringView("ID")))
        return 0;
    quint32 v = 0;
    // Characters after the eighth digit are ignored, and fewer digits are accepted: "IDA" is 10.
    if (!readHex(QStringView(name).mid(2, 8), v))
        return 0;
    return qint32(v);
}

int DecodePitState(type_gara& g, const QString& body) {
    static constexpr RecordField fields[] = {{u'T', &type_pilota::PitTime, nullptr},
                                             {u'I', &type_pilota::PitIn, nullptr},
                                             {u'O', &type_pilota::PitOut, nullptr},
                                             {u'C', nullptr, &type_pilota::PitCount}};
    return forEachRecord(g, body, [](type_pilota& s, const QStringList& values) {
        applyFields(s, values, fields);
        // Positive means in the lane: 500 holds the place until OrderPitLane assigns the rank, and
        // a pit-out time takes the slot out again. Without a pit-in time PitOrder stays as it was.
        if (s.PitIn != 0)
            s.PitOrder = s.PitOut == 0 ? 500 : 0;
    });
}

int DecodeDriverTimes(type_gara& g, const QString& body) {
    static constexpr RecordField fields[] = {{u'T', &type_pilota::StintTime, nullptr},
                                             {u'E', &type_pilota::StintTotal, nullptr},
                                             {u'P', nullptr, &type_pilota::StintP},
                                             {u'S', nullptr, &type_pilota::StintS}};
    return forEachRecord(
        g, body, [](type_pilota& s, const QStringList& values) { applyFields(s, values, fields); });
}

void OrderPitLane(type_gara& g) {
    std::vector<int> lane;
    for (int i = 0; i < SlotCount; ++i)
        if (g.piloti[size_t(i)].PitOrder > 0)
            lane.push_back(i);
    // Sorts by pit-in time and not by the old PitOrder, so slots already ranked and new ones still
    // at 500 can be mixed. Pit-in times 0.52 and 0.50 get ranks 2 and 1.
    std::stable_sort(lane.begin(), lane.end(), [&g](int a, int b) {
        return g.piloti[size_t(a)].PitIn < g.piloti[size_t(b)].PitIn;
    });
    for (size_t r = 0; r < lane.size(); ++r)
        g.piloti[size_t(lane[r])].PitOrder = int(r) + 1;
}

bool AnyInPitLane(const type_gara& g) {
    return std::any_of(g.piloti.begin(), g.piloti.end(),
                       [](const type_pilota& s) { return s.PitOrder > 0; });
}

// Ranks start at 1; 0 is the value of slots outside the lane, so it is no valid rank to ask for.
int PitDriverAt(const type_gara& g, int rank) {
    for (int i = 0; i < SlotCount; ++i) {
        const type_pilota& s = g.piloti[size_t(i)];
        if (s.PitOrder == rank && s.inUse())
            return i;
    }
    return -1;
}

} // namespace kvlnet
