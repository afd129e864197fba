/*
 * Turns a competitor sent as JSON text into a record and stores such a record in the database.
 * Reading is lenient about how a value is typed, since numbers and flags may come as text, but it
 * rejects the whole record for broken JSON, a missing "pilota" object, an unreadable birth date or
 * a transponder value that is not a list. Writing updates or inserts the row in nomi, then adds
 * the transponder links that are not there yet. Both halves walk NewNameTextColumns() in the same
 * order, which ties each text to its column by position alone.
 */
#include "CompetitorRecord.h"

#include "Time/link/RaceDataMessages.h"

#include "Common/db/Script.h"
#include "Common/util/TimeConv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace kvltime {

namespace {

// Fifteen significant digits keep a whole number such as 1234567 free of an exponent. Null,
// missing, list and object values give an empty text.
QString Text(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// A number, also when sent as text ("i", "t"); nullopt when it is neither.
std::optional<qint64> Number(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Checked before the cast, because converting a double outside the range of qint64 is
        // undefined. A fraction is cut off, so 12.9 gives 12, while the text "12.9" gives nullopt.
        if (!std::isfinite(d) || std::fabs(d) > 1e15)
            return std::nullopt;
        return qint64(d);
    }
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// As text only the word "true" counts, in any case; the text "1" reads as false although the
// number 1 reads as true. A missing value is false.
bool Flag(const QJsonValue& v) {
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    return v.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The writer sends the day number of the date; older writers sent the date as text.
std::optional<QDate> BirthDate(const QJsonValue& v) {
    // Three outcomes must stay distinct: a valid date, a null QDate when none was given, and
    // nullopt when something was given that cannot be read.
    if (v.isUndefined() || v.isNull())
        return QDate();
    // Digits sent as text are also taken as a day number, ahead of the date formats: "20010503"
    // exceeds the limit and is refused.
    if (const auto days = Number(v)) {
        if (*days == 0)
            return QDate();
        if (*days < 0 || *days > 2958465) // 9999-12-31
            return std::nullopt;
        return kvl::DaysToDate(double(*days));
    }
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return QDate();
    // The order decides ambiguous texts: "03/04/2001" is 3 April even where the locale puts the
    // month first.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy"),
                                  QLocale().dateFormat(QLocale::ShortFormat)}) {
        // The two extra characters leave room for formats with one-letter fields: "d/M/yy" has 6
        // characters, "12/11/85" has 8.
        const QDate d = QDate::fromString(text.left(format.size() + 2).trimmed(), format);
        if (d.isValid())
            return d;
    }
    // Reached by texts with a time, such as "2001-05-03T10:00:00", whose first 12 characters match
    // no date format.
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid())
        return dt.date();
    return std::nullopt;
}

} // namespace

std::optional<CompetitorRecord> ReadCompetitorJson(const QString& text, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<CompetitorRecord> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > kMaxCompetitorJsonBytes)
        return fail(
            QStringLiteral("competitor record larger than %1 bytes").arg(kMaxCompetitorJsonBytes));
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("competitor record is not JSON: %1").arg(parse.errorString()));
    const QJsonValue pilota = doc.object().value(QStringLiteral("pilota"));
    if (!pilota.isObject())
        return fail(QStringLiteral("competitor record without \"pilota\""));
    const QJsonObject p = pilota.toObject();

    CompetitorRecord r;
    // A missing or unreadable number becomes 0, which WriteCompetitorRecord ignores.
    r.drv = int(Number(p.value(QStringLiteral("drv"))).value_or(0));
    for (const QString& column : NewNameTextColumns())
        r.texts << Text(p.value(column));
    r.display = Text(p.value(QStringLiteral("display")));
    const std::optional<QDate> born = BirthDate(p.value(QStringLiteral("natoil")));
    if (!born)
        return fail(QStringLiteral("competitor %1: \"natoil\" is not a date").arg(r.drv));
    r.natoil = *born;
    // Left unset when the key is absent, which is later written as NULL.
    if (p.contains(QStringLiteral("numGara")))
        r.numGara = Text(p.value(QStringLiteral("numGara")));
    r.flTeam = Flag(p.value(QStringLiteral("flteam")));
    r.flNoTempi = Flag(p.value(QStringLiteral("flnotempi")));
    r.verificato = Flag(p.value(QStringLiteral("verificato")));

    const QJsonValue list = p.value(QStringLiteral("transponders"));
    if (!list.isUndefined() && !list.isNull()) {
        if (!list.isArray())
            return fail(QStringLiteral("competitor %1: \"transponders\" is not a list").arg(r.drv));
        // The position carries over from one element to the next, so "i" and "t" may share an
        // element or follow each other: {"i":1},{"t":500} gives the pair (1, 500). A "t" before
        // the first "i" gets -1 and is dropped on writing.
        int prog = -1;
        for (const auto& element : list.toArray()) {
            const QJsonObject t = element.toObject();
            if (t.contains(QStringLiteral("i")))
                prog = int(Number(t.value(QStringLiteral("i"))).value_or(0));
            if (t.contains(QStringLiteral("t")))
                r.transponders.append(
                    {prog, int(Number(t.value(QStringLiteral("t"))).value_or(0))});
        }
    }
    return r;
}

void WriteCompetitorRecord(const QSqlDatabase& db, const CompetitorRecord& r) {
    if (r.drv <= 0)
        return;
    // Built once and reused by later calls, so the script captures nothing and takes its values
    // from the inputs.
    static const kvl::Script S_modaNome(QStringLiteral("S_modaNome"), [](kvl::ScriptRun& s) {
        const QVariantMap& in = s.inputs();
        QStringList columns = NewNameTextColumns();
        columns << QStringLiteral("display") << QStringLiteral("natoil")
                << QStringLiteral("numGara") << QStringLiteral("flTeam")
                << QStringLiteral("flNoTempi") << QStringLiteral("verificato");
        QStringList sets, names, params;
        for (const QString& c : columns) {
            // Each column name doubles as its placeholder, so a column added here needs an input
            // of the same name below.
            sets << QStringLiteral("%1 = :%1").arg(c);
            names << c;
            params << QLatin1Char(':') + c;
        }
        const bool exists =
            s.value(QStringLiteral("SELECT COUNT(*) FROM nomi WHERE idx = :idx"), in).toInt() > 0;
        if (exists)
            s.exec(QStringLiteral("UPDATE nomi SET %1 WHERE idx = :idx").arg(sets.join(u',')), in);
        else
            s.exec(QStringLiteral("INSERT INTO nomi (idx, %1) VALUES (:idx, %2)")
                       .arg(names.join(u','), params.join(u',')),
                   in);
        // Links are only added: those absent from the record stay, and an existing one keeps its
        // prog.
        const QVariantList transponders = in.value(QStringLiteral("transponders")).toList();
        for (const QVariant& t : transponders) {
            const QVariantList pt = t.toList();
            const QVariantMap values{{QStringLiteral("idNome"), in.value(QStringLiteral("idx"))},
                                     {QStringLiteral("prog"), pt.value(0)},
                                     {QStringLiteral("transp"), pt.value(1)}};
            // Already linked: a second link would only duplicate the row.
            if (s.value(QStringLiteral("SELECT COUNT(*) FROM linkTransp WHERE idNome = :idNome "
                                       "AND transp = :transp"),
                        values)
                    .toInt() > 0)
                continue;
            s.exec(QStringLiteral(
                       "INSERT INTO linkTransp (idNome, transp, prog) VALUES (:idNome, :transp, "
                       ":prog)"),
                   values);
        }
    });
    QVariantMap in{{QStringLiteral("idx"), r.drv}};
    const QStringList& columns = NewNameTextColumns();
    for (int i = 0; i < columns.size(); ++i)
        in.insert(columns[i], r.texts.value(i));
    bool ok = false;
    const int display = r.display.trimmed().toInt(&ok);
    // Text that is not a whole number is stored as 0.
    in.insert(QStringLiteral("display"), ok ? display : 0);
    in.insert(QStringLiteral("natoil"),
              r.natoil.isValid() ? QVariant(kvl::ToStoredDate(r.natoil)) : QVariant());
    in.insert(QStringLiteral("numGara"), r.numGara ? QVariant(*r.numGara) : QVariant());
    in.insert(QStringLiteral("flTeam"), r.flTeam ? 1 : 0);
    in.insert(QStringLiteral("flNoTempi"), r.flNoTempi ? 1 : 0);
    in.insert(QStringLiteral("verificato"), r.verificato ? 1 : 0);
    QVariantList transponders;
    for (const auto& [prog, transp] : r.transponders)
        if (prog > 0 && transp > 0)
            transponders.append(QVariant(QVariantList{prog, transp}));
    in.insert(QStringLiteral("transponders"), transponders);
    S_modaNome.run(db, in);
}

} // namespace kvltime
