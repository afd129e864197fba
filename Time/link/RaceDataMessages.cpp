/*
 * Turns plain race, driver and competitor values into the text bodies of link messages, in two
 * formats. Tag records are built from a pattern, with numbers passed through Fixed10, Hex or Hex08
 * where the field calls for it and free text through TagText. JSON bodies are assembled as ordered
 * objects, so members leave in the order they are added, and end in Dump, which makes one line of
 * them. RaceHeader is shared by the two race messages. Nothing is kept between calls except the
 * constant column list, so the functions can be called in any order.
 */
#include "RaceDataMessages.h"

#include "Common/util/TimeConv.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <string>

namespace kvltime {

using Json = nlohmann::ordered_json;

namespace {

// The JSON library expects its strings in UTF-8, which is what toStdString produces.
std::string Utf8(const QString& s) {
    return s.toStdString();
}

// A single-precision value as the double whose shortest text is the float's own, so that a speed
// of 33.3 km/h is sent as 33.3 and not as 33.29999923706055.
double FloatValue(float f) {
    // The shortest text of a float, sign and exponent included, stays well below 32 characters, so
    // the conversion cannot run out of room.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

// An object whose members are appended in order. The members of a message are known to be
// distinct, so the search for an existing key that assignment makes (linear in an ordered object,
// hence quadratic for a whole driver) is skipped.
class Object {
public:
    // The count only reserves room and need not match exactly. Too small a number still works, but
    // growing the storage copies the keys, which are const and cannot be moved.
    explicit Object(std::size_t members) { o_.reserve(members); }
    // Adding a key twice would put it in the output twice, since nothing looks for an earlier one.
    // Returning the object allows the chained form used for interm and speed.
    template <class V> Object& add(const char* key, V&& value) {
        o_.emplace_back(key, Json(std::forward<V>(value)));
        return *this;
    }
    // Moves the members out, so an Object is finished once and not used afterwards.
    Json done() { return Json(std::move(o_)); }

private:
    Json::object_t o_;
};

QString Dump(const Json& j) {
    // Replace rather than throw: a competitor text never stops a message.
    return QString::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json RaceHeader(const RaceHeaderValues& h) {
    Object j(9);
    j.add("idbatt", Utf8(h.idbatt));
    j.add("descriz", Utf8(h.descriz));
    j.add("gdurata", h.gdurata);
    j.add("tkdurata", h.tkdurata);
    j.add("tktempo", h.tktempo);
    j.add("tkresta", h.tkresta);
    j.add("laps", h.laps);
    j.add("lapsresta", h.lapsresta);
    j.add("restaWup", h.restaWup);
    return j.done();
}

Json Driver(const DriverValues& d) {
    Object j(46);
    // Both ids travel as JSON strings, unlike the numbers that follow; a reader that checks types
    // would notice a change.
    j.add("drv", std::to_string(d.drv));
    j.add("id", std::to_string(d.id));
    j.add("na", Utf8(d.na));
    j.add("nk", Utf8(d.nk));
    j.add("fi", d.fi);
    j.add("ch", d.ch);
    j.add("sl", d.sl);
    j.add("gh", d.gh);
    j.add("ps", d.ps);
    j.add("gt", d.gt);
    j.add("gtInv", d.gtInv);
    j.add("nm", d.nm);
    j.add("ng", Utf8(d.ng));
    j.add("tt", d.tt);
    j.add("tm", d.tm);
    j.add("tmInv", d.tmInv);
    j.add("m2", d.m2);
    j.add("tf", d.tf);
    j.add("tl", d.tl);
    j.add("tlInv", d.tlInv);
    j.add("ts", d.ts);
    j.add("tg", d.tg);
    j.add("tr", d.tr);
    j.add("vl", FloatValue(d.vl));
    j.add("nv", d.nv);
    j.add("classe", Utf8(d.classe));
    j.add("categ", Utf8(d.categ));
    j.add("naz", Utf8(d.naz));
    j.add("mezzo", Utf8(d.mezzo));
    j.add("gruppo", Utf8(d.gruppo));
    j.add("team", Utf8(d.team));
    j.add("club", Utf8(d.club));
    j.add("bp1", d.bp1);
    j.add("bp2", d.bp2);
    j.add("tr1", d.tr1);
    j.add("tr2", d.tr2);
    j.add("pit", d.pit);
    j.add("usr1", Utf8(d.usr1));
    j.add("usr2", Utf8(d.usr2));
    j.add("dnx", d.dnx);
    // The four times are named members of one object, and that object is the sole element of the
    // array; speed has the same shape.
    j.add("interm", Json::array({Object(4)
                                     .add("t1", d.interm[0])
                                     .add("t2", d.interm[1])
                                     .add("t3", d.interm[2])
                                     .add("t4", d.interm[3])
                                     .done()}));
    j.add("speed", Json::array({Object(2)
                                    .add("s1", FloatValue(d.speed[0]))
                                    .add("s2", FloatValue(d.speed[1]))
                                    .done()}));
    return j.done();
}

} // namespace

// The largest double has 309 digits before the point; with sign, point and ten decimals that makes
// 321 characters, so the result needs no error check.
QString Fixed10(double v) {
    char buf[400]; // room for the largest double in fixed notation
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// Only the low 32 bits are kept: -1 gives ffffffff, and anything above them is dropped.
QString Hex(int64_t v) {
    return QString::number(static_cast<uint32_t>(v), 16);
}

// Padded with zeros to eight digits, so 26 becomes 0000001a; tag records use it for the id in the
// field name.
QString Hex08(int32_t v) {
    return QString::number(static_cast<uint32_t>(v), 16).rightJustified(8, u'0');
}

// Replaces one character by one, so the length does not change: A<B> becomes A(B). Tabs and line
// breaks turn into blanks too.
QString TagText(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        if (c == u'"')
            c = u'\'';
        else if (c == u'<')
            c = u'(';
        else if (c == u'>')
            c = u')';
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return out;
}

QStringList StateChangeBody(const QString& idBatt, int state) {
    return {QStringLiteral("<idBatt= \"%1\">").arg(TagText(idBatt)),
            QStringLiteral("<stato= %1>").arg(state)};
}

QString OutputsLine(uint32_t mask) {
    return QStringLiteral("<out= %1>").arg(Hex(mask));
}

// Microseconds are cut to whole milliseconds before they become days: 1500999 gives 1500 ms, sent
// as 0.0000173611. pitTime is written as it comes.
QString PitStateLine(int32_t idNome, double pitTime, int64_t pitInUs, int64_t pitOutUs,
                     int32_t pitStops) {
    return QStringLiteral("<ID%1= T%2,I%3,O%4,C%5>")
        .arg(Hex08(idNome), Fixed10(pitTime), Fixed10(kvl::MsToDays(pitInUs / 1000)),
             Fixed10(kvl::MsToDays(pitOutUs / 1000)), Hex(pitStops));
}

// E is the sum of both times, so driverTime must not already contain the current stint or it would
// count twice.
QString DriverTimesLine(int32_t idNome, double stintTime, double driverTime, int32_t stint,
                        int32_t totStint) {
    return QStringLiteral("<ID%1= T%2,E%3,P%4,S%5>")
        .arg(Hex08(idNome), Fixed10(stintTime), Fixed10(stintTime + driverTime), Hex(stint),
             Hex(totStint));
}

QString DriverChangeLine(const QString& idBatt, int32_t teamId, int32_t memberId,
                         const QString& memberName) {
    // One arg call with all four texts fills the places in a single pass. With chained calls, a
    // team or driver name containing %2 would be taken for a place still to fill.
    return QStringLiteral("<idBatt= \"%1\",T%2,P%3,\"N%4\">")
        .arg(TagText(idBatt), Hex(teamId), Hex(memberId), TagText(memberName));
}

QString EventStatusOkLine(const QString& idBatt) {
    return QStringLiteral("<idBatt= \"%1\">").arg(TagText(idBatt));
}

// The duration is sent unsigned, so -1 would appear as 4294967295.
QString DurationLine(int32_t gDurata, int32_t tDurataMs) {
    return QStringLiteral("<durata=%1,%2>").arg(gDurata).arg(static_cast<uint32_t>(tDurataMs));
}

QString MinimumLine(double tMinimo, bool recalculated) {
    return QStringLiteral("<minimo=%1,%2>").arg(Fixed10(tMinimo)).arg(recalculated ? 1 : 0);
}

QString Loop2LoadLine(const QString& idBatt) {
    return QStringLiteral("<idBatt= \"%1\">").arg(TagText(idBatt));
}

// The division drops the part below a second: a warm-up of 90.5 s is sent as 90.
QString Loop2WarmupLine(double tWup) {
    return QStringLiteral("<twup= \"%1\">").arg(kvl::DaysToMs(tWup) / 1000);
}

QString Loop2ManualLine(int32_t transponder) {
    return QStringLiteral("<transp= %1>").arg(transponder);
}

// NewNameJson pairs these names with CompetitorValues::texts by index, so moving or inserting a
// column here requires the same change where texts is filled. The list is built on first use and
// shared by reference.
const QStringList& NewNameTextColumns() {
    static const QStringList columns{
        QStringLiteral("nome"),   QStringLiteral("cognome"), QStringLiteral("nick"),
        QStringLiteral("citta"),  QStringLiteral("naz"),     QStringLiteral("indirizzo"),
        QStringLiteral("email"),  QStringLiteral("natoa"),   QStringLiteral("telefono"),
        QStringLiteral("note"),   QStringLiteral("team"),    QStringLiteral("licenza"),
        QStringLiteral("docnum"), QStringLiteral("categ"),   QStringLiteral("mezzo"),
        QStringLiteral("classe"), QStringLiteral("gomme"),   QStringLiteral("gruppo"),
        QStringLiteral("club"),   QStringLiteral("user1"),   QStringLiteral("user2"),
        QStringLiteral("user3"),  QStringLiteral("user4")};
    return columns;
}

// Without drivers the message still carries an empty "drivers" array. The order of the vector is
// the order sent.
QString NewLapsJson(const std::vector<DriverValues>& drivers, const RaceHeaderValues& header) {
    Json list = Json::array();
    for (const DriverValues& d : drivers)
        list.push_back(Driver(d));
    Json j;
    j["drivers"] = std::move(list);
    j["racedata"] = RaceHeader(header);
    return Dump(j);
}

// The status members follow the nine of the header in the same object. Assignment through [] would
// overwrite an existing key, so a new status name must differ from the header's.
QString RaceDataJson(const RaceHeaderValues& header, const RaceStatusValues& s) {
    Json r = RaceHeader(header);
    r["incorso"] = s.incorso;
    r["inattesa"] = s.inattesa;
    r["lapsontime"] = s.lapsontime;
    r["finegara"] = s.finegara;
    r["nomeprima1"] = Utf8(s.nomeprima1);
    r["nomeprima2"] = Utf8(s.nomeprima2);
    r["tipog"] = s.tipog;
    r["gruppo"] = Utf8(s.gruppo);
    r["stato"] = std::to_string(s.stato);
    r["wetrace"] = s.wetrace;
    Json j;
    j["racedata"] = std::move(r);
    return Dump(j);
}

QString NewNameJson(const CompetitorValues& c) {
    Json p;
    p["drv"] = c.id;
    const QStringList& columns = NewNameTextColumns();
    // value(i) yields an empty string past the end, so a short list still sends every column;
    // texts beyond the last column are ignored.
    for (int i = 0; i < columns.size(); ++i)
        p[Utf8(columns[i])] = Utf8(c.texts.value(i));
    p["natoil"] = c.natoil;
    p["display"] = c.display;
    p["numGara"] = Utf8(c.numGara);
    p["flteam"] = c.flTeam;
    p["flnotempi"] = c.flNoTempi;
    p["verificato"] = c.verificato;
    Json transponders = Json::array();
    // A competitor without transponders is sent with a single entry, i "1" and t "0", so the array
    // is never empty.
    const QList<int32_t> list = c.transponders.isEmpty() ? QList<int32_t>{0} : c.transponders;
    for (int i = 0; i < list.size(); ++i) {
        Json t;
        // Numbering starts at 1 and both values are strings: the second transponder has i "2".
        t["i"] = std::to_string(i + 1);
        t["t"] = std::to_string(list[i]);
        transponders.push_back(std::move(t));
    }
    p["transponders"] = std::move(transponders);
    Json j;
    j["pilota"] = std::move(p);
    return Dump(j);
}

} // namespace kvltime
