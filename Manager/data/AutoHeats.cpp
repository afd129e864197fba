/*
 * Draws registered competitors at random into heats made from a template heat, and supplies the
 * template reading and heat writing that the finals use as well. For each row CreateHeats finds
 * the template by name, reads its values, collects the matching competitors and passes each drawn
 * group to WriteHeat, which stores one heat with its drivers and runs in a single transaction.
 * Column names cannot be bound like values, so the queries on a chosen column take it through
 * checkedColumn. An error ends the row it occurs in, and the next row goes on.
 */
#include "AutoHeats.h"
#include "HeatListFile.h"
#include "RaceTree.h"

#include "Common/db/DbError.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>
#include <memory>
#include <random>

namespace kvlmanager {

namespace {

// A column the caller names goes into the SQL text only as nomi spells it, quoted.
QString checkedColumn(const QSqlDatabase& db, const QString& name) {
    const QString column = NomiColumn(db, name);
    if (column.isEmpty())
        throw kvl::DbError(kvl::DbError::Kind::BadInput,
                           QStringLiteral("No competitor column \"%1\"").arg(name));
    return u'"' + column + u'"';
}

// What a new heat takes from its template, as S_addBatt names it.
const QStringList& templateColumns() {
    // ReadHeatTemplate copies exactly these columns. The name and the time are absent because
    // WriteHeat sets them for each heat.
    static const QStringList columns = {
        QStringLiteral("tipoG"),   QStringLiteral("tipoQ"),   QStringLiteral("valQ"),
        QStringLiteral("vediQ"),   QStringLiteral("campoQ"),  QStringLiteral("opzioni"),
        QStringLiteral("settore"), QStringLiteral("tMinimo"), QStringLiteral("tWup"),
        QStringLiteral("tDurata"), QStringLiteral("gDurata"), QStringLiteral("tDurataDrv"),
        QStringLiteral("nMedia"),  QStringLiteral("note"),    QStringLiteral("idGruppo"),
        QStringLiteral("tMin"),    QStringLiteral("tMax")};
    return columns;
}

// Name "Q", heat 2, value "Junior" and run 1 give "Q2_Junior_R1".
QString heatName(const AutoHeatRow& row, int heat, int run) {
    return QStringLiteral("%1%2_%3_R%4").arg(row.nome).arg(heat).arg(row.valore).arg(run);
}

} // namespace

// One statement finds the next number and tests for a duplicate. COALESCE gives the first driver
// number 1, and a repeated driver inserts no row and uses up no number: 12, 7, 12 become 12 at 1
// and 7 at 2.
const kvl::Script S_addDrv(QStringLiteral("S_addDrv"), [](kvl::ScriptRun& s) {
    s.exec(QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota, idRisBatt) "
                          "SELECT :idBatt, :idNome, "
                          "(SELECT COALESCE(MAX(nPilota), 0) + 1 FROM linkBatt "
                          "WHERE idBatt = :idBatt), :risBatt "
                          "WHERE NOT EXISTS (SELECT 1 FROM linkBatt "
                          "WHERE idBatt = :idBatt AND idNome = :idNome)"),
           {{QStringLiteral("idBatt"), s.in(QStringLiteral("idBatt"))},
            {QStringLiteral("idNome"), s.in(QStringLiteral("idNome"))},
            {QStringLiteral("risBatt"), s.in(QStringLiteral("risBatt"))}});
});

// The engine is shared because a std::function may be copied: each copy then continues one
// sequence instead of repeating it. The size must be above 0, since the distribution does not
// allow a range from 0 to -1.
RandomIndexFn SeededRandomIndex(quint64 seed) {
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine](int size) {
        std::uniform_int_distribution<int> pick(0, size - 1);
        return pick(*engine);
    };
}

QStringList NomiColumns(const QSqlDatabase& db) {
    const QSqlRecord record = db.record(QStringLiteral("nomi"));
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    return columns;
}

// Returns the table's own spelling, never the caller's text, which is what lets checkedColumn
// build SQL from it. An empty result stands for an empty name as well as for an unknown column.
QString NomiColumn(const QSqlDatabase& db, const QString& name) {
    if (name.isEmpty())
        return QString();
    for (const QString& column : NomiColumns(db))
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return QString();
}

QStringList NomiValues(const QSqlDatabase& db, const QString& column) {
    QSqlQuery q = kvl::Exec(
        db,
        QStringLiteral("SELECT DISTINCT %1 AS valore FROM nomi").arg(checkedColumn(db, column)));
    QStringList values;
    while (q.next()) {
        // A NULL turns into an empty string here and is dropped with the empty values.
        const QString v = q.value(0).toString();
        if (!v.isEmpty())
            values << v;
    }
    return values;
}

int CountNomi(const QSqlDatabase& db, const QString& column, const QString& value) {
    return kvl::Value(db,
                      QStringLiteral("SELECT COUNT(*) AS totale FROM nomi WHERE %1 = :valore")
                          .arg(checkedColumn(db, column)),
                      {{QStringLiteral("valore"), value}})
        .toInt();
}

// An empty column selects every competitor and ignores the value. CountNomi has no such case:
// there an empty column throws.
QList<int> MatchingNomi(const QSqlDatabase& db, const QString& column, const QString& value) {
    QSqlQuery q = column.isEmpty()
                      ? kvl::Exec(db, QStringLiteral("SELECT idx FROM nomi"))
                      : kvl::Exec(db,
                                  QStringLiteral("SELECT idx FROM nomi WHERE %1 = :valore")
                                      .arg(checkedColumn(db, column)),
                                  {{QStringLiteral("valore"), value}});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

QList<QPair<QString, QString>> HeatNameList(const QSqlDatabase& db) {
    QList<QPair<QString, QString>> heats;
    QSqlQuery q = Q_batterie(db);
    while (q.next())
        heats.append({q.value(QStringLiteral("descriz")).toString(),
                      q.value(QStringLiteral("idBatt")).toString()});
    return heats;
}

QVariantMap ReadHeatTemplate(const QSqlDatabase& db, const QString& idBatt) {
    QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT * FROM batt WHERE idBatt = :idBatt"),
                            {{QStringLiteral("idBatt"), idBatt}});
    // q.next() also moves to the row that the reads below take their values from.
    if (idBatt.isEmpty() || !q.next())
        throw kvl::DbError(kvl::DbError::Kind::NotFound,
                           QStringLiteral("The template heat does not exist"));
    QVariantMap values;
    for (const QString& c : templateColumns())
        values.insert(c, q.value(c));
    // A heat made from a combined one is an ordinary heat: results are recalculated from its laps.
    const int stored = q.value(QStringLiteral("opzioni")).toInt();
    // Clears the merged-heat bits alone and leaves the other options as stored.
    values.insert(QStringLiteral("opzioni"), stored & ~kvl::EncodeHeatOptions(kvl::hoMergedHeat));
    return values;
}

QString WriteHeat(const QSqlDatabase& db, const QVariantMap& heatTemplate, const NewHeat& heat,
                  const CopyHeatFn& copyHeat) {
    // All names are tested before the transaction opens, so a run name that is too long stops the
    // heat before its row is written. A name of exactly HeatNameLimit characters passes.
    for (const QString& name : QStringList(heat.descriz) + heat.runNames)
        if (name.size() > HeatNameLimit)
            throw kvl::Error(QStringLiteral("%1: the name is longer than %2 characters")
                                 .arg(name)
                                 .arg(HeatNameLimit));
    try {
        kvl::Transaction tx(db);
        // Works on a copy, because callers use one template for several heats.
        QVariantMap values = heatTemplate;
        values.insert(QStringLiteral("descriz"), heat.descriz);
        values.insert(QStringLiteral("orario"), kvl::ToStoredTimestamp(heat.orario));
        if (heat.idGruppo)
            values.insert(QStringLiteral("idGruppo"), *heat.idGruppo);
        const QString id = S_addBatt.run(db, values).value(QStringLiteral("idBatt")).toString();
        // S_addDrv numbers the drivers in the order of these calls, which makes the list order the
        // grid order.
        for (int idNome : heat.drivers)
            S_addDrv.run(db, {{QStringLiteral("idBatt"), id},
                              {QStringLiteral("idNome"), idNome},
                              {QStringLiteral("risBatt"), QStringLiteral("")}});
        // The copies come after the drivers because a copy takes over the drivers its source has
        // at that moment. The copy function has to work on the same connection for its rows to be
        // undone together with the heat.
        for (const QString& run : heat.runNames) {
            if (!copyHeat)
                throw kvl::Error(QStringLiteral("%1: no heat copy available").arg(run));
            if (copyHeat(id, run).isEmpty())
                throw kvl::Error(QStringLiteral("%1: the copy was not made").arg(run));
        }
        tx.commit();
        return id;
    } catch (const kvl::Error& e) {
        throw kvl::Error(heat.descriz + QStringLiteral(": ") + e.message());
    } catch (const std::exception& e) {
        // Other exceptions become kvl::Error too, the one type CreateHeats catches; any other
        // would end the remaining rows as well.
        throw kvl::Error(heat.descriz + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// A negative number of drivers per heat passes as Complete here; CreateHeats skips such a row by
// its own test.
RowKind ClassifyRow(const AutoHeatRow& row) {
    if (row.campo.isEmpty() && row.valore.isEmpty() && row.copia.isEmpty() && row.ogniQuanti == 0)
        return RowKind::Blank;
    if (!row.campo.isEmpty() && !row.valore.isEmpty() && !row.copia.isEmpty() &&
        row.ogniQuanti != 0)
        return RowKind::Complete;
    return RowKind::Incomplete;
}

AutoHeatsOutcome CreateHeats(const QSqlDatabase& db, const AutoHeatsInput& in) {
    AutoHeatsOutcome out;
    for (int r = 0; r < in.rows.size(); ++r) {
        const AutoHeatRow& row = in.rows[r];
        if (r > 0 && ClassifyRow(row) != RowKind::Complete)
            continue;
        // Needed for the first row, which the test above lets through. With 0 drivers per heat the
        // loop below would never empty `left` and would not end.
        if (row.ogniQuanti <= 0 || row.prove <= 0)
            continue;
        try {
            QString templateId;
            // When several heats share the name, the first in the list is the template.
            for (const auto& [name, id] : in.heatList)
                if (name == row.copia) {
                    templateId = id;
                    break;
                }
            if (templateId.isEmpty())
                throw kvl::Error(QStringLiteral("No template heat \"%1\"").arg(row.copia));
            const QVariantMap heatTemplate = ReadHeatTemplate(db, templateId);

            QString column;
            // The column stays empty, meaning everybody, only when caption and value are both
            // empty. A value without a usable column throws instead of drawing all competitors.
            if (!row.campo.isEmpty() || !row.valore.isEmpty()) {
                column = in.captionToField ? in.captionToField(row.campo) : row.campo;
                if (column.isEmpty())
                    throw kvl::Error(QStringLiteral("No competitor column \"%1\"").arg(row.campo));
            }
            // Read once per row, and every draw takes from it, so nobody lands in two heats of one
            // row. Another row starts from a fresh list and may draw the same competitor again.
            QList<int> left = MatchingNomi(db, column, row.valore);

            // Ten competitors at 4 per heat give heats of 4, 4 and 2. The test k == 1 lets the
            // first heat be written even with no competitor.
            for (int k = 1; k == 1 || !left.isEmpty(); ++k) {
                NewHeat heat;
                heat.descriz = heatName(row, k, 1);
                heat.orario = in.now();
                while (heat.drivers.size() < row.ogniQuanti && !left.isEmpty())
                    heat.drivers << left.takeAt(in.randomIndex(int(left.size())));
                for (int run = 2; run <= row.prove; ++run)
                    heat.runNames << heatName(row, k, run);
                WriteHeat(db, heatTemplate, heat, in.copyHeat);
                // Reached only after WriteHeat has returned, so a failed heat is not counted.
                ++out.created;
            }
        } catch (const kvl::Error& e) {
            out.failures.append({r + 1, e.message()});
        }
    }
    return out;
}

} // namespace kvlmanager
