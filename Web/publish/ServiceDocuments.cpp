/*
 * Builds the JSON documents from the race model and a header kept for the heat, with the small
 * formatters they share. Names and heat key come from the header, while live state comes from the
 * model at the moment of the call, so a document can still carry one heat's names after the model
 * has moved on. Times reach the formatters in two units, milliseconds as integers and days as
 * doubles, and each formatter accepts only one of them. Nothing is stored between calls;
 * DocumentText turns a finished document into the bytes to send.
 */
#include "ServiceDocuments.h"

#include "Web/data/TDataB.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kvlweb {

namespace {

using Json = nlohmann::ordered_json;

std::string str(const QString& s) {
    return s.toStdString();
}

// A whole number is written without a fraction, as the service has always received it.
Json number(double v) {
    // The 1e15 limit keeps the cast to qint64 in range: 12.0 is written as 12, 12.5 stays 12.5.
    // NaN and infinity become 0, because JSON has no notation for them.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return Json(qint64(v));
    return std::isfinite(v) ? Json(v) : Json(0);
}

QString dayTimeText(const QDateTime& now) {
    return now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Negative times become 0 and anything above 2147483647 ms stays at that limit, so narrowing to 32
// bits cannot wrap.
qint32 clampMs(qint64 ms) {
    return qint32(std::clamp<qint64>(ms, 0, std::numeric_limits<qint32>::max()));
}

QString hms(qint64 hours, qint64 minutes, qint64 seconds) {
    const QChar zero = QLatin1Char('0');
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, zero)
        .arg(minutes, 2, 10, zero)
        .arg(seconds, 2, 10, zero);
}

// One field carries two kinds of value: below 1 it is formatted as a time, from 1 up it is a lap
// count with the fraction dropped, so 2.0 gives "2 lp".
QString lapsOrTime(double v) {
    return v < 1.0 ? TimeToTextMs(v) : QStringLiteral("%1 lp").arg(qint64(v));
}

// The heat type is tested before the option, so `hoTeamRace` has no effect on a qualifying or
// final heat.
QString runType(const TDatiGara& g, kvl::HeatOptions options) {
    if (g.tipog == kvl::htQualifying)
        return QStringLiteral("Q");
    if (g.tipog == kvl::htFinal)
        return QStringLiteral("F");
    if (g.tipog == kvl::htTeamRace || (options & kvl::hoTeamRace))
        return QStringLiteral("E");
    return QStringLiteral("P");
}

// The order of the tests matters: `final` wins over everything, and waiting wins over `stato`,
// which is read only for a running heat. A state not listed in the switch counts as green, "G".
QString flag(const TDatiGara& g, bool final) {
    if ((!g.incorso && !g.inattesa) || final)
        return QStringLiteral("S");
    if (g.inattesa)
        return QStringLiteral("W");
    switch (g.stato) {
    case kvl::lkFinishFlag:
        return QStringLiteral("F");
    case kvl::lkFcy:
        return QStringLiteral("Y");
    case kvl::lkVirtualSc:
        return QStringLiteral("V");
    case kvl::lkSafetyCar:
        return QStringLiteral("C");
    case kvl::lkRedFlag:
    case kvl::lkRedFlagPause:
        return QStringLiteral("R");
    default:
        return QStringLiteral("G");
    }
}

QString textToGo(const TDatiGara& g) {
    if (!g.incorso)
        return QString();
    // Both limits set means time plus extra laps. With `gdurata` 2 the text is the remaining time
    // followed by " +2"; once `lapsontime` is above 0 the laps are counted instead: "00 +2", "Last
    // Lap", "END".
    if (g.gdurata != 0 && g.tkdurata != 0) {
        if (g.lapsontime > 0) {
            if (g.lapsresta <= 0)
                return QStringLiteral("END");
            if (g.lapsresta == 1)
                return QStringLiteral("Last Lap");
            return QStringLiteral("00 +%1").arg(g.lapsresta);
        }
        return QStringLiteral("%1 +%2").arg(TimeToTextSec(clampMs(g.tkresta))).arg(g.gdurata);
    }
    if (g.lapsresta > 1)
        return QStringLiteral("%1 Laps").arg(g.lapsresta);
    if (g.lapsresta == 1)
        return QStringLiteral("Last Lap");
    // Reached with no laps left to count. No limit at all gives no text, a lap limit has been used
    // up, and a time limit shows "END" only when `tkresta` has reached 0.
    if (g.gdurata == 0 && g.tkdurata == 0)
        return QString();
    if (g.gdurata != 0)
        return QStringLiteral("END");
    return g.tkresta > 0 ? QString() : QStringLiteral("END");
}

} // namespace

// Milliseconds are cut off, not rounded, and negative input gives "00:00:00": 90061999 ms becomes
// "25:01:01".
QString DurationText(qint64 ms) {
    const qint64 t = std::max<qint64>(ms, 0) / 1000;
    return hms(t / 3600, t / 60 % 60, t % 60);
}

// Rounds to whole milliseconds before splitting, so the seconds and the thousandths come from the
// same integer and a carry reaches both. 0.000752 days is 64972.8 ms, hence 64973 and
// "00:01:04.973000". Negative or non-finite input counts as 0.
QString PreciseTimeText(double days) {
    qint64 ms = std::isfinite(days) ? qint64(std::llround(days * 86400000.0)) : 0;
    ms = std::max<qint64>(ms, 0);
    // Thousandths, then three zeros: the service reads microseconds.
    return DurationText(ms) + QLatin1Char('.') +
           QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0')) + QStringLiteral("000");
}

// 90000000 ms gives "01:00:00" here, where DurationText gives "25:00:00".
QString ClockText(qint64 ms) {
    const qint64 t = std::max<qint64>(ms, 0) / 1000;
    return hms(t / 3600 % 24, t / 60 % 60, t % 60);
}

// Leaves `options` at its default; a caller that needs the run type to reflect them must load them
// afterwards.
HeatHeader ReadHeatHeader(TDataB& dataB, const TDatiGara& gara) {
    HeatHeader h;
    h.trackLength = float(dataB.ReadTrackLength());
    h.trackName = dataB.ReadTrackName();
    h.eventTitle = dataB.ReadEventTitle();
    h.descriz = gara.descriz;
    h.gruppo = gara.gruppo;
    h.idbatt = gara.idbatt;
    return h;
}

// Cuts the first and last character without checking what they are: "{AB12}" gives "AB12". A key
// shorter than two characters gives an empty string.
QString ServiceHeatKey(const QString& idbatt) {
    return idbatt.size() >= 2 ? idbatt.mid(1, idbatt.size() - 2) : QString();
}

QString RunName(const HeatHeader& header) {
    return header.gruppo.isEmpty() ? header.descriz
                                   : header.gruppo + QStringLiteral(" / ") + header.descriz;
}

// `final` changes only the flag, to "S"; the other live members still describe the model as it is
// now.
Json RaceDocument(const RaceModel& model, const HeatHeader& header, bool final,
                  const QDateTime& now) {
    const TDatiGara& g = model.gara;
    Json race;
    race["trackname"] = str(header.trackName);
    race["tracklength"] = number(header.trackLength);
    race["eventname"] = str(header.eventTitle);
    race["groupname"] = str(header.gruppo);
    race["idbatt"] = str(ServiceHeatKey(header.idbatt));
    race["runname"] = str(RunName(header));
    race["runtype"] = str(runType(g, header.options));
    race["flag"] = str(flag(g, final));
    race["texttogo"] = str(textToGo(g));
    race["timetogo"] = str(ClockText(g.tkresta));
    race["lapstogo"] = g.lapsresta;
    race["racetime"] = str(g.incorso ? DurationText(g.tktempo) : QStringLiteral("00:00:00"));
    race["laps"] = g.laps;
    race["duralaps"] = g.gdurata;
    race["duratime"] = str(DurationText(g.tkdurata));
    race["running"] = g.incorso;
    race["waiting"] = g.inattesa;
    race["endrace"] = g.finegara;
    race["timeofday"] = str(dayTimeText(now));
    race["wetrace"] = g.wetrace;
    Json doc;
    doc["racedata"] = std::move(race);
    return doc;
}

Json DriversDocument(const RaceModel& model, const HeatHeader& header, const QDateTime& now) {
    const QString timeOfDay = dayTimeText(now);
    const QString zero = PreciseTimeText(0);
    Json drivers = Json::array();
    // `drv` is the slot index, not a row count, so skipped slots leave gaps in the numbers and a
    // driver keeps the same one while staying in its slot.
    for (int i = 0; i < RaceModel::SlotCount; ++i) {
        const s_piloti& s = model.slot(i);
        if (!s.inUse() || s.gh)
            continue;
        Json d;
        d["drv"] = std::to_string(i);
        d["regnumber"] = s.id;
        d["transp1"] = s.tr1;
        d["transp2"] = s.tr2;
        d["fullname"] = str(model.DisplayName(i));
        d["nickname"] = str(s.nk);
        d["raceno"] = str(s.ng.trimmed());
        d["lasttime"] = str(PreciseTimeText(s.tl));
        d["totaltime"] = str(PreciseTimeText(s.tt));
        d["besttime"] = str(PreciseTimeText(s.tm));
        d["bestinlap"] = s.nm;
        // Members with constant values, here and below, are not taken from the model; they keep
        // the document's shape complete.
        d["secondbesttime"] = str(zero);
        d["secondbestinlap"] = 0;
        d["laps"] = s.gt;
        d["position"] = s.ps;
        d["difference"] = str(lapsOrTime(s.tg));
        d["gap"] = str(lapsOrTime(s.tr));
        d["bestspeed"] = s.vl > 0 ? str(QString::number(double(s.vl), 'f', 1)) : "0";
        d["nopitstops"] = 0;
        d["nototstint"] = 0;
        d["nodrvstint"] = 0;
        d["sincepit"] = "00:00";
        d["lastpittime"] = "00:00";
        d["end"] = s.fi;
        d["slow"] = false;
        d["refresh"] = false;
        d["pit"] = s.pit;
        d["cls"] = str(s.classe);
        d["categ"] = str(s.categ);
        d["nat"] = str(s.naz);
        d["vehicle"] = str(s.mezzo);
        d["group"] = str(s.gruppo);
        d["team"] = str(s.team);
        d["club"] = str(s.club);
        d["tyend"] = s.dnx;
        d["timeofday"] = str(timeOfDay);
        // Whole milliseconds, with the fraction cut off. A lap shorter than 1 ms becomes 0, which
        // the next test catches before the division.
        const qint64 lapMs = std::isfinite(s.tl) ? qint64(s.tl * 86400000.0) : 0;
        // Length per millisecond, times 1000 for seconds and 3.6 for km/h: 1000 m in 60000 ms
        // gives 60. Without a track length or a lap time the speed is 0.
        d["avgspeed"] = header.trackLength > 0 && lapMs != 0
                            ? number(double(header.trackLength) / double(lapMs) * 1000.0 * 3.6)
                            : Json(0);
        d["gainedpos"] = s.posDelta;
        // A sector without a time is sent as an empty string, not as a zero time.
        const auto sector = [](double t) { return t == 0 ? std::string() : str(TimeToTextMs(t)); };
        // The inner list of name and value pairs becomes one object, and Json::array wraps it, so
        // the result is an array with a single object.
        d["interm"] = Json::array({Json{{"t1", sector(s.t1)},
                                        {"t2", sector(s.t2)},
                                        {"t3", sector(s.t3)},
                                        {"t4", sector(s.t4)}}});
        d["speed"] = Json::array({Json{{"s1", number(s.s1)}, {"s2", number(s.s2)}}});
        drivers.push_back(std::move(d));
    }
    Json doc;
    doc["drivers"] = std::move(drivers);
    doc["trackname"] = str(header.trackName);
    doc["eventname"] = str(header.eventTitle);
    doc["runname"] = str(RunName(header));
    doc["idbatt"] = str(ServiceHeatKey(header.idbatt));
    // Local time counted as if it were UTC: the service's clock works that way.
    doc["time"] = QDateTime(now.date(), now.time(), Qt::UTC).toMSecsSinceEpoch();
    return doc;
}

// `idbatt` may be empty, in which case the notice carries an empty heat key.
std::optional<Json> NoticesDocument(const QString& body, const QString& idbatt,
                                    const QDateTime& now) {
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return std::nullopt;
    const QJsonValue message = parsed.object().value(QLatin1StringView("messaggio"));
    if (!message.isObject())
        return std::nullopt;
    const QJsonValue testo = message.toObject().value(QLatin1StringView("testo"));
    if (!testo.isString() || testo.toString().isEmpty())
        return std::nullopt;
    QString text = testo.toString();
    // Removes the first such tag up to its closing bracket: "<IND x=10>Pit open" becomes "Pit
    // open". A tag that is never closed stays in the text.
    const qsizetype tag = text.indexOf(QLatin1StringView("<IND x="));
    if (tag >= 0) {
        const qsizetype end = text.indexOf(QLatin1Char('>'), tag);
        if (end >= 0)
            text.remove(tag, end - tag + 1);
    }
    Json notice;
    notice["date"] = str(now.toString(QStringLiteral("hh:mm:ss")));
    notice["img"] = 0;
    notice["text"] = str(text.trimmed());
    notice["idbatt"] = str(ServiceHeatKey(idbatt));
    Json doc;
    doc["messages"] = Json::array({std::move(notice)});
    return doc;
}

// The replace handler puts a substitution character in place of invalid UTF-8, where the default
// handler would throw. Non-ASCII letters are written as UTF-8, not escaped.
QByteArray DocumentText(const Json& doc) {
    return QByteArray::fromStdString(doc.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace kvlweb
