/*
 * Builds the two race-data answers by querying the database and turning the rows into JSON with a
 * fixed key order. Both bind the race number through raceNumberValues and end in framed, which
 * puts the JSON between the tags. The driver list needs two queries, transponders first, and joins
 * them in memory; the lap list comes from one query whose row order decides how laps are grouped
 * into heats.
 */
#include "RaceDataReplies.h"

#include "Common/db/Script.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

#include <nlohmann/json.hpp>

namespace kvlsapp {

namespace {

using Json = nlohmann::ordered_json;

// Race numbers are stored right-aligned; a request matches them without their blanks.
const QString SamePiloti = QStringLiteral("(:anyNumber OR TRIM(n.numGara) = :raceno)");

// An empty number sets anyNumber to 1, so the OR in SamePiloti holds for each row; otherwise it is
// 0 and the comparison decides. Only the stored side is trimmed in SQL, so raceNumber must arrive
// without blanks.
QVariantMap raceNumberValues(const QString& raceNumber) {
    return {{QStringLiteral("anyNumber"), raceNumber.isEmpty() ? 1 : 0},
            {QStringLiteral("raceno"), raceNumber}};
}

// ReplyDriversLines reads these columns by position, from 0 for n.idx to 24 for n.note, so a
// column added or moved here changes the indexes there.
const QString Q_piloti =
    QStringLiteral("SELECT n.idx, n.numGara, n.nome, n.cognome, n.nick, n.classe, n.categ, "
                   "n.gruppo, n.team, n.club, n.mezzo, n.gomme, n.user1, n.user2, n.user3, "
                   "n.user4, n.licenza, n.naz, n.indirizzo, n.citta, n.email, n.natoil, n.natoa, "
                   "n.telefono, n.note FROM nomi n WHERE ") +
    SamePiloti + QStringLiteral(" ORDER BY n.idx");

const QString Q_transp = QStringLiteral("SELECT lt.idNome, lt.transp FROM linkTransp lt "
                                        "JOIN nomi n ON n.idx = lt.idNome WHERE ") +
                         SamePiloti + QStringLiteral(" ORDER BY lt.prog, lt.rowid");

// Laps and pit laps that count, of ordinary heats, heat by heat in the order the heats ended (a
// heat still without an end comes last).
const QString Q_giriPilota =
    QStringLiteral("SELECT n.numGara, n.nome, n.cognome, b.descriz, g.giro, g.tempo "
                   "FROM giri g "
                   "JOIN nomi n ON g.idNome = n.idx "
                   "JOIN linkBatt l ON l.idNome = g.idNome AND l.idBatt = g.idBatt "
                   "JOIN batt b ON b.idBatt = l.idBatt "
                   "WHERE ") +
    SamePiloti +
    QStringLiteral(" AND g.tipo IN (0, 1) AND COALESCE(b.tpMerge, 0) = 0 "
                   "AND NOT COALESCE(g.invalid, FALSE) AND NOT COALESCE(g.invalidMan, FALSE) "
                   "ORDER BY COALESCE(b.oraFine, '3000-12-31T00:00:00.000'), b.idBatt, g.giro, "
                   "g.prog");

std::string text(const QVariant& v) {
    return v.isNull() ? std::string() : v.toString().toStdString();
}

// Invalid UTF-8 is replaced instead of making dump throw, and the indent of -1 keeps the JSON on
// one line, so a reply has exactly three lines.
QStringList framed(const QString& name, const Json& json) {
    return {u'<' + name + u'>',
            QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace)),
            QStringLiteral("<END_") + name + u'>'};
}

} // namespace

// The sign is taken off before the division, as the remainders of a negative number would be
// negative too. For example 0.001 of a day is 86400 ms and gives 00:01:26.400; hours are not
// wrapped at 24.
QString LapTimeText(double dayFraction) {
    qint64 ms = std::llround(dayFraction * 86400000.0);
    const bool negative = ms < 0;
    ms = std::abs(ms);
    return (negative ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1:%2:%3.%4")
               .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
               .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
               .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
               .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString BirthDateText(const QVariant& stored) {
    // Ten characters hold the date alone, so a stored time part such as T00:00:00.000 does not
    // spoil the parsing.
    const QDate d = QDate::fromString(stored.toString().trimmed().left(10), Qt::ISODate);
    if (!d.isValid() || d == QDate(1899, 12, 30))
        return QString();
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList ReplyDriversLines(const QSqlDatabase& db, const QString& raceNumber) {
    const QVariantMap values = raceNumberValues(raceNumber);
    // Gathered before the drivers so that one query serves them all; a competitor without an entry
    // gets an empty array, not a missing key.
    QHash<qint64, QList<qint64>> transponders;
    QSqlQuery t = kvl::Exec(db, Q_transp, values);
    while (t.next())
        transponders[t.value(0).toLongLong()] << t.value(1).toLongLong();

    Json drivers = Json::array();
    QSqlQuery q = kvl::Exec(db, Q_piloti, values);
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        Json d;
        d["id"] = std::to_string(id);
        d["raceno"] = text(q.value(1));
        d["name"] = text(q.value(2));
        d["surname"] = text(q.value(3));
        d["nik"] = text(q.value(4));
        d["class"] = text(q.value(5));
        d["categ"] = text(q.value(6));
        d["group"] = text(q.value(7));
        d["team"] = text(q.value(8));
        d["club"] = text(q.value(9));
        d["vehicle"] = text(q.value(10));
        d["tires"] = text(q.value(11));
        d["user1"] = text(q.value(12));
        d["user2"] = text(q.value(13));
        d["user3"] = text(q.value(14));
        d["user4"] = text(q.value(15));
        d["license"] = text(q.value(16));
        d["nat"] = q.value(17).toString().trimmed().toStdString();
        d["address"] = text(q.value(18));
        d["city"] = text(q.value(19));
        d["email"] = text(q.value(20));
        d["bdate"] = BirthDateText(q.value(21)).toStdString();
        d["bplace"] = text(q.value(22));
        d["phone"] = text(q.value(23));
        d["notes"] = text(q.value(24));
        Json list = Json::array();
        int n = 0;
        for (qint64 value : transponders.value(id))
            list.push_back(Json{{"n", ++n}, {"val", value}});
        d["transponders"] = std::move(list);
        drivers.push_back(std::move(d));
    }
    Json reply;
    reply["drivers"] = std::move(drivers);
    return framed(QStringLiteral("COMMAND_1"), reply);
}

QStringList ReplyDriverLapsLines(const QSqlDatabase& db, const QString& raceNumber) {
    QSqlQuery q = kvl::Exec(db, Q_giriPilota, raceNumberValues(raceNumber));
    // These empty texts stay when no lap is found, so the reply keeps its keys and has an empty
    // heats array.
    Json driver{{"raceno", ""}, {"name", ""}, {"surname", ""}};
    Json heats = Json::array();
    QString heat;
    bool first = true;
    while (q.next()) {
        const QString description = q.value(3).toString();
        if (first) {
            driver = Json{{"raceno", text(q.value(0))},
                          {"name", text(q.value(1))},
                          {"surname", text(q.value(2))}};
        }
        // A heat opens when the description changes from the row before. The test of first is
        // needed for a first heat with an empty description: it equals the initial heat, and
        // heats.back() would then be called on an empty array.
        if (first || description != heat) {
            heats.push_back(Json{{"heat", description.toStdString()}, {"laps", Json::array()}});
            heat = description;
            first = false;
        }
        heats.back()["laps"].push_back(
            Json{{"lp", std::to_string(q.value(4).toLongLong())},
                 {"tm", LapTimeText(q.value(5).toDouble()).toStdString()}});
    }
    Json reply;
    reply["driver_laps"] = std::move(driver);
    reply["heats"] = std::move(heats);
    return framed(QStringLiteral("COMMAND_2"), reply);
}

} // namespace kvlsapp
