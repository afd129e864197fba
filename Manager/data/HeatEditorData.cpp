/*
 * Reads and writes a heat's record in batt, its driver list in linkBatt and its results in gara,
 * and turns results into display text. The functions share no state but the database, where
 * nPilota orders the drivers and posiz the results. A driver's earlier result is reached through
 * idRisBatt: Q_pilotiBatt reads that heat's gara row, SourceRuleOf picks the value that counts,
 * MakeDriverResult formats it, and ReorderByResult can turn the outcome into new grid numbers.
 * CopyHeat works in one transaction, while CopyGroup stores heat by heat.
 */
#include "HeatEditorData.h"
#include "AutoHeats.h"
#include "GroupListModel.h"
#include "HeatListFile.h"

#include "Common/db/DbError.h"
#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kvlmanager {

using kvl::DbError;

namespace {

// Times are held as fractions of a day, so one hour is about 0.0416667. MakeDriverResult takes
// exactly this value as "no time", and ResultCellText hides best laps from this value upwards.
constexpr double kOneHourDays = 1.0 / 24.0;

const QString& idBattName() {
    static const QString n = QStringLiteral("idBatt");
    return n;
}

// Grid numbers 1..n in their present order.
void renumberDrivers(kvl::ScriptRun& s, const QVariant& idBatt) {
    // Equal numbers are ordered by idNome, so the outcome does not depend on the order in which
    // the engine returns the rows.
    QSqlQuery q = s.exec(QStringLiteral("SELECT idNome FROM linkBatt WHERE idBatt = :idBatt "
                                        "ORDER BY nPilota, idNome"),
                         {{idBattName(), idBatt}});
    // The ids are collected before the first UPDATE, because the updates change nPilota, the
    // column the query sorts by.
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    // Closes gaps: drivers numbered 1, 3 and 4 become 1, 2 and 3. An empty heat runs no update.
    for (int i = 0; i < ids.size(); ++i)
        s.exec(QStringLiteral("UPDATE linkBatt SET nPilota = :n WHERE idBatt = :idBatt "
                              "AND idNome = :idNome"),
               {{QStringLiteral("n"), i + 1}, {idBattName(), idBatt}, {"idNome", ids[i]}});
}

// An invalid date becomes a null value, so the column is stored as NULL and Q_selBatt reads it
// back as an invalid date.
QVariant storedTimestamp(const QDateTime& dt) {
    return dt.isValid() ? QVariant(kvl::ToStoredTimestamp(dt)) : QVariant();
}

// The values of S_addBatt from a record.
QVariantMap addBattValues(const TDatiBatt& h) {
    // Each key is a column name of batt as well as a bind name, because ModifyHeat builds its SET
    // list from these keys. idBatt, nFinale and tpMerge are left out on purpose of both uses: a
    // value added here is written on insert and on every modification.
    return {{QStringLiteral("descriz"), h.descriz},
            {QStringLiteral("opzioni"), kvl::EncodeHeatOptions(h.opzioni)},
            {QStringLiteral("nMedia"), h.nMedia},
            {QStringLiteral("tipoG"), h.tipoG},
            {QStringLiteral("tipoQ"), h.tipoQ},
            {QStringLiteral("valQ"), double(h.valQ)},
            {QStringLiteral("vediQ"), h.vediQ},
            {QStringLiteral("orario"), storedTimestamp(h.orario)},
            {QStringLiteral("note"), h.note},
            {QStringLiteral("idGruppo"), h.idGruppo},
            {QStringLiteral("settore"), h.settore},
            {QStringLiteral("tMinimo"), h.tMinimo},
            {QStringLiteral("tWup"), h.tWup},
            {QStringLiteral("tDurata"), h.tDurata},
            {QStringLiteral("tDurataDrv"), h.tDurataDrv},
            {QStringLiteral("gDurata"), h.gDurata},
            {QStringLiteral("tMin"), h.tMin},
            {QStringLiteral("tMax"), h.tMax},
            {QStringLiteral("campoQ"), h.campoQ},
            {QStringLiteral("meteo"), h.meteo},
            {QStringLiteral("temp"), h.temp},
            {QStringLiteral("track"), h.track}};
}

// The source row's values for a copy: an ordinary heat one second later, with an empty note.
QVariantMap copyValues(const QSqlQuery& src) {
    // Columns taken over unchanged by both kinds of copy. meteo, temp and track are not among
    // them: CopyHeat adds them itself, while CopyGroup leaves them out.
    static const QStringList same = {
        QStringLiteral("nFinale"), QStringLiteral("tMinimo"), QStringLiteral("tWup"),
        QStringLiteral("tDurata"), QStringLiteral("gDurata"), QStringLiteral("tDurataDrv"),
        QStringLiteral("nMedia"),  QStringLiteral("settore"), QStringLiteral("tipoG"),
        QStringLiteral("tipoQ"),   QStringLiteral("valQ"),    QStringLiteral("vediQ"),
        QStringLiteral("campoQ"),  QStringLiteral("tMin"),    QStringLiteral("tMax"),
        QStringLiteral("idGruppo")};
    QVariantMap v;
    for (const QString& c : same)
        v.insert(c, src.value(c));
    // Works on the stored number rather than on decoded options: only the merged-heat bit is
    // cleared and the other bits pass through as they are. The merge type is not copied either, so
    // the copy stands as a heat of its own.
    const int stored = src.value(QStringLiteral("opzioni")).toInt();
    v.insert(QStringLiteral("opzioni"), stored & ~kvl::EncodeHeatOptions(kvl::hoMergedHeat));
    // A heat without a start time leaves the key out of the map. A stored 10:00:00 gives 10:00:01
    // for the copy, and a text that cannot be read as a timestamp is carried over unchanged.
    const QVariant orario = src.value(QStringLiteral("orario"));
    if (!orario.isNull()) {
        const QDateTime dt = kvl::FromStoredTimestamp(orario.toString());
        v.insert(QStringLiteral("orario"),
                 dt.isValid() ? QVariant(kvl::ToStoredTimestamp(dt.addSecs(1))) : orario);
    }
    // An empty string, not a null one, so that the column receives '' instead of NULL.
    v.insert(QStringLiteral("note"), QStringLiteral(""));
    return v;
}

// The returned query already stands on the heat's row, so callers read columns at once and must
// not call next() first. A missing heat ends in an exception, never in an empty query.
QSqlQuery selBattRow(const QSqlDatabase& db, const QString& idBatt) {
    QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT * FROM batt WHERE idBatt = :idBatt"),
                            {{idBattName(), idBatt}});
    if (!q.next())
        throw DbError(DbError::Kind::NotFound, QStringLiteral("The heat no longer exists"));
    return q;
}

// The query selects the constant 1, so a null value can only mean that no row was found.
bool competitorExists(const QSqlDatabase& db, int idNome) {
    return !kvl::Value(db, QStringLiteral("SELECT 1 FROM nomi WHERE idx = :id"), {{"id", idNome}})
                .isNull();
}

QString timeText(double days) {
    return kvl::TimeToText(days, 0, false);
}

// For 12 laps the paragraph holds a bold 12, then "#", two spaces and the time as text.
QString lapsTimeHtml(int giri, double tempo) {
    return QStringLiteral("<P align=\"center\"><B>%1</B>#  %2</P>").arg(giri).arg(timeText(tempo));
}

// The order here is the order of the lists that Q_valoriNomi returns. It is also the list of
// columns Q_modValNomi accepts: column names cannot be bound as parameters, so only names from
// this list are put into the SQL text.
const QStringList& valueColumns() {
    static const QStringList c = {QStringLiteral("classe"), QStringLiteral("categ"),
                                  QStringLiteral("user1"),  QStringLiteral("user2"),
                                  QStringLiteral("user3"),  QStringLiteral("user4")};
    return c;
}

} // namespace

// --- scripts ---

const kvl::Script S_delPiloti(QStringLiteral("S_delPiloti"), [](kvl::ScriptRun& s) {
    // An idNome of 0 stands for all drivers of the heat in both deletes below. A null value also
    // turns into 0 through toInt(), so it clears the whole list.
    const QVariantMap v{{idBattName(), s.in(idBattName())},
                        {QStringLiteral("idNome"), s.in(QStringLiteral("idNome")).toInt()}};
    s.exec(QStringLiteral("DELETE FROM linkBatt WHERE idBatt = :idBatt "
                          "AND (:idNome = 0 OR idNome = :idNome)"),
           v);
    // The driver's result row goes with the list entry, so the heat keeps no result of someone who
    // is no longer in it.
    s.exec(QStringLiteral("DELETE FROM gara WHERE idBatt = :idBatt "
                          "AND (:idNome = 0 OR idNome = :idNome)"),
           v);
    // The remaining drivers close the gap left in nPilota; after a delete of all drivers there is
    // nothing to number.
    renumberDrivers(s, s.in(idBattName()));
});

// Moves driver PidNomeDA to the place in front of PidNomeA, in three steps that work in both
// directions. With A1 B2 C3 D4, dropping D on B gives A1 D2 B3 C4, and dropping A on C gives B1 A2
// C3 D4.
const kvl::Script S_scambiaNomi(QStringLiteral("S_scambiaNomi"), [](kvl::ScriptRun& s) {
    const QVariant heat = s.in(QStringLiteral("PidBatt"));
    // A driver who is not in the heat has no row, which toInt() turns into 0; grid numbers start
    // at 1, so 0 is free to mean "not found".
    const auto pos = [&](const char* name) {
        return s
            .value(QStringLiteral("SELECT nPilota FROM linkBatt WHERE idBatt = :idBatt "
                                  "AND idNome = :idNome"),
                   {{idBattName(), heat}, {QStringLiteral("idNome"), s.in(QLatin1String(name))}})
            .toInt();
    };
    const int from = pos("PidNomeDA");
    const int to = pos("PidNomeA");
    if (from == 0 || to == 0 || from == to)
        return; // a drop onto itself or onto someone not in the heat moves nobody
    // Opens a free place at the target by pushing the target and everyone behind it back by one.
    // For A dropped on C, C becomes 4 and D becomes 5.
    s.exec(QStringLiteral("UPDATE linkBatt SET nPilota = nPilota + 1 WHERE idBatt = :idBatt "
                          "AND nPilota >= :to"),
           {{idBattName(), heat}, {QStringLiteral("to"), to}});
    // The moved driver is addressed by idNome, not by number, since the step above may have
    // shifted that number already.
    s.exec(QStringLiteral("UPDATE linkBatt SET nPilota = :to WHERE idBatt = :idBatt "
                          "AND idNome = :idNome"),
           {{idBattName(), heat},
            {QStringLiteral("to"), to},
            {QStringLiteral("idNome"), s.in(QStringLiteral("PidNomeDA"))}});
    // Closes the hole at the old place. For A moved from 1 to 3, the numbers 2, 3, 4 and 5 become
    // 1, 2, 3 and 4, the moved driver included. For a move forward the hole lies one further back,
    // and only drivers behind it come down.
    s.exec(QStringLiteral("UPDATE linkBatt SET nPilota = nPilota - 1 WHERE idBatt = :idBatt "
                          "AND nPilota > :from"),
           {{idBattName(), heat}, {QStringLiteral("from"), from}});
});

// Moves a result from place posDA to the place in front of posA. Unlike S_scambiaNomi it works
// with positions, so a posA one past the last place moves the result to the end.
const kvl::Script S_scambiaPos(QStringLiteral("S_scambiaPos"), [](kvl::ScriptRun& s) {
    const QVariant heat = s.in(idBattName());
    const int from = s.in(QStringLiteral("posDA")).toInt();
    const int to = s.in(QStringLiteral("posA")).toInt();
    // The mover is identified before any position changes, because afterwards several rows may
    // pass through the same number. If two results share the place, the one with the lowest idNome
    // moves.
    const QVariant who = s.value(QStringLiteral("SELECT idNome FROM gara WHERE idBatt = :idBatt "
                                                "AND posiz = :p ORDER BY idNome LIMIT 1"),
                                 {{idBattName(), heat}, {QStringLiteral("p"), from}});
    if (who.isNull() || from == to)
        return;
    const QVariantMap v{{idBattName(), heat},
                        {QStringLiteral("from"), from},
                        {QStringLiteral("to"), to},
                        {QStringLiteral("idNome"), who}};
    // Moving forward, for example from 4 to 2: the results at 2 and 3 become 3 and 4, then the
    // mover takes 2. The shift has to come first, or the mover would lie in the shifted range and
    // be pushed on to 3.
    if (from > to) {
        s.exec(QStringLiteral("UPDATE gara SET posiz = posiz + 1 WHERE idBatt = :idBatt "
                              "AND posiz >= :to AND posiz < :from"),
               v);
        s.exec(QStringLiteral("UPDATE gara SET posiz = :to WHERE idBatt = :idBatt "
                              "AND idNome = :idNome"),
               v);
    } else {
        // Moving back, for example from 2 to 5: the results at 3 and 4 become 2 and 3, and the
        // result at 5 stays.
        s.exec(QStringLiteral("UPDATE gara SET posiz = posiz - 1 WHERE idBatt = :idBatt "
                              "AND posiz > :from AND posiz < :to"),
               v);
        // The place is to - 1 because those in between have moved up: in a move from 2 to 5 the
        // mover takes 4, just in front of 5. A move from 2 to 3 therefore changes nothing.
        s.exec(QStringLiteral("UPDATE gara SET posiz = :to - 1 WHERE idBatt = :idBatt "
                              "AND idNome = :idNome"),
               v);
    }
});

// Takes one driver out of a heat along with the laps. Here idNome 0 has no special meaning, and
// the grid numbers of the others stay as they are, in contrast to S_delPiloti.
const kvl::Script S_delDrvMerge(QStringLiteral("S_delDrvMerge"), [](kvl::ScriptRun& s) {
    const QVariantMap v{{idBattName(), s.in(idBattName())},
                        {QStringLiteral("idNome"), s.in(QStringLiteral("idNome"))}};
    // Table names cannot be bound, so they are inserted into the text from this fixed list.
    for (const char* table : {"linkBatt", "giri", "gara"})
        s.exec(QStringLiteral("DELETE FROM %1 WHERE idBatt = :idBatt AND idNome = :idNome")
                   .arg(QLatin1String(table)),
               v);
});

// --- the heat record ---

TDatiBatt Q_selBatt(const QSqlDatabase& db, const QString& idBatt) {
    // Throws NotFound for a missing heat, so the record below is built only from a row that
    // exists. Columns are read by name, which keeps this independent of their order in the table.
    const QSqlQuery q = selBattRow(db, idBatt);
    TDatiBatt h;
    h.idBatt = idBatt;
    h.descriz = q.value(QStringLiteral("descriz")).toString();
    h.gDurata = q.value(QStringLiteral("gDurata")).toInt();
    h.tDurata = q.value(QStringLiteral("tDurata")).toDouble();
    h.tDurataDrv = q.value(QStringLiteral("tDurataDrv")).toDouble();
    // NULL becomes an invalid date, the counterpart of storedTimestamp, so loading and saving a
    // heat without a start time leaves it without one.
    const QVariant orario = q.value(QStringLiteral("orario"));
    h.orario = orario.isNull() ? QDateTime() : kvl::FromStoredTimestamp(orario.toString());
    h.tMinimo = q.value(QStringLiteral("tMinimo")).toDouble();
    h.tMin = q.value(QStringLiteral("tMin")).toDouble();
    h.tMax = q.value(QStringLiteral("tMax")).toDouble();
    h.tWup = q.value(QStringLiteral("tWup")).toDouble();
    h.tipoG = q.value(QStringLiteral("tipoG")).toInt();
    h.tipoQ = q.value(QStringLiteral("tipoQ")).toInt();
    h.valQ = q.value(QStringLiteral("valQ")).toFloat();
    h.vediQ = q.value(QStringLiteral("vediQ")).toBool();
    h.campoQ = q.value(QStringLiteral("campoQ")).toString();
    // A NULL is given as -1, so that a heat without a merge type can be told from one whose stored
    // type is 0.
    const QVariant tp = q.value(QStringLiteral("tpMerge"));
    h.tpMerge = tp.isNull() ? -1 : tp.toInt();
    h.settore = q.value(QStringLiteral("settore")).toInt();
    h.nMedia = q.value(QStringLiteral("nMedia")).toInt();
    h.note = q.value(QStringLiteral("note")).toString();
    h.opzioni = kvl::DecodeHeatOptions(q.value(QStringLiteral("opzioni")).toInt());
    h.idGruppo = q.value(QStringLiteral("idGruppo")).toInt();
    h.meteo = q.value(QStringLiteral("meteo")).toString();
    h.temp = q.value(QStringLiteral("temp")).toString();
    h.track = q.value(QStringLiteral("track")).toString();
    return h;
}

// Read separately because Q_selBatt does not fill this number into the record. A missing heat
// gives 0, the same as a stored NULL or 0.
int StoredFinalNumber(const QSqlDatabase& db, const QString& idBatt) {
    return kvl::Value(db, QStringLiteral("SELECT nFinale FROM batt WHERE idBatt = :idBatt"),
                      {{idBattName(), idBatt}})
        .toInt();
}

// The idBatt in the record is not used: the script supplies the id of the new row, and that id is
// returned.
QString AddHeat(const QSqlDatabase& db, const TDatiBatt& heat) {
    return S_addBatt.run(db, addBattValues(heat)).value(idBattName()).toString();
}

void ModifyHeat(const QSqlDatabase& db, const TDatiBatt& heat) {
    // The same values as for a new heat, so an insert and a modification store a field in the same
    // form. tpMerge is not among them and keeps its stored value.
    QVariantMap v = addBattValues(heat);
    v.insert(idBattName(), heat.idBatt);
    QStringList sets;
    // Builds "campoQ = :campoQ, descriz = :descriz" and so on in key order. idBatt is skipped
    // because it is bound only for the WHERE clause; the row's key itself is never rewritten.
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key() != idBattName())
            sets << it.key() + QStringLiteral(" = :") + it.key();
    // nFinale is shown by no control: the stored number stays.
    const QSqlQuery q = kvl::Exec(db,
                                  QStringLiteral("UPDATE batt SET %1 WHERE idBatt = :idBatt")
                                      .arg(sets.join(QStringLiteral(", "))),
                                  v);
    // This test needs an engine that counts matched rows rather than changed ones, as SQLite does:
    // saving unchanged values must not look like a missing heat.
    if (q.numRowsAffected() == 0)
        throw DbError(DbError::Kind::NotFound, QStringLiteral("The heat no longer exists"));
}

void RenameHeat(const QSqlDatabase& db, const QString& idBatt, const QString& descriz) {
    const QSqlQuery q =
        kvl::Exec(db, QStringLiteral("UPDATE batt SET descriz = :d WHERE idBatt = :idBatt"),
                  {{QStringLiteral("d"), descriz}, {idBattName(), idBatt}});
    if (q.numRowsAffected() == 0)
        throw DbError(DbError::Kind::NotFound, QStringLiteral("The heat no longer exists"));
}

// Adds the heat "result" when there are stage race heats but none of that name. True means that a
// heat was added, so a second call in a row returns false.
bool EnsureStageResultHeat(const QSqlDatabase& db) {
    kvl::Transaction tx(db);
    // Q_findResult, the name in any letter case (as "Vedi gara" finds it).
    QSqlQuery q = kvl::Exec(
        db,
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN LOWER(descriz) = 'result' THEN 1 ELSE 0 "
                       "END) FROM batt WHERE tipoG = :tipoG"),
        {{QStringLiteral("tipoG"), int(kvl::htStageRace)}});
    q.next();
    // The count is tested first because SUM over no rows is NULL. With 3 stage heats and none
    // named "result" the values are 3 and 0, and the heat is added; with 3 and 1, or with 0 heats,
    // nothing is written.
    if (q.value(0).toInt() == 0 || q.value(1).toInt() > 0)
        return false;
    // Gives a neutral value for every field that addBattValues would supply, so that the new row
    // does not depend on what the script does with absent ones.
    S_addBatt.run(db, {{QStringLiteral("descriz"), QStringLiteral("result")},
                       {QStringLiteral("tipoG"), int(kvl::htStageRace)},
                       {QStringLiteral("tipoQ"), 0},
                       {QStringLiteral("valQ"), 0.0},
                       {QStringLiteral("vediQ"), false},
                       {QStringLiteral("campoQ"), QStringLiteral("")},
                       {QStringLiteral("note"), QStringLiteral("")},
                       {QStringLiteral("meteo"), QStringLiteral("")},
                       {QStringLiteral("temp"), QStringLiteral("")},
                       {QStringLiteral("track"), QStringLiteral("")},
                       {QStringLiteral("opzioni"), 0},
                       {QStringLiteral("settore"), 0},
                       {QStringLiteral("tMinimo"), 0.0},
                       {QStringLiteral("tWup"), 0.0},
                       {QStringLiteral("tDurata"), 0.0},
                       {QStringLiteral("tDurataDrv"), 0.0},
                       {QStringLiteral("tMin"), 0.0},
                       {QStringLiteral("tMax"), 0.0},
                       {QStringLiteral("gDurata"), 0},
                       {QStringLiteral("nMedia"), 0},
                       {QStringLiteral("orario"), kvl::ToStoredTimestamp(kvl::DaysToDateTime(0))},
                       {QStringLiteral("idGruppo"), 0}});
    tx.commit();
    return true;
}

// Copies a heat with its drivers but without laps or results. The commit is reached only once the
// heat and its drivers are stored.
QString CopyHeat(const QSqlDatabase& db, const QString& idBatt, const QString& newName,
                 const QString& copyPrefix) {
    kvl::Transaction tx(db);
    const QSqlQuery src = selBattRow(db, idBatt);
    QVariantMap v = copyValues(src);
    // Added to the common columns for a single copy only; they are read from the source row, which
    // stays open for the name below.
    for (const char* c : {"meteo", "temp", "track"})
        v.insert(QLatin1String(c), src.value(QLatin1String(c)));
    // An empty newName means "name it after the source": the prefix is put in front as it is, so
    // any space between the two must be part of copyPrefix.
    v.insert(QStringLiteral("descriz"),
             newName.isEmpty() ? copyPrefix + src.value(QStringLiteral("descriz")).toString()
                               : newName);
    const QString id = S_addBatt.run(db, v).value(idBattName()).toString();

    // The source's drivers with whether each has a competitor, read at once.
    QSqlQuery drivers =
        kvl::Exec(db,
                  QStringLiteral("SELECT L.idNome, L.idRisBatt, EXISTS (SELECT 1 FROM nomi n "
                                 "WHERE n.idx = L.idNome) FROM linkBatt L WHERE L.idBatt = :idBatt "
                                 "ORDER BY L.nPilota"),
                  {{idBattName(), idBatt}});
    struct Entry {
        int idNome;
        QString risBatt;
        bool registered;
    };
    // The rows are held in memory because the loop below runs further queries and adds rows to
    // linkBatt, the table this query reads.
    QList<Entry> rows;
    while (drivers.next())
        rows.append(
            {drivers.value(0).toInt(), drivers.value(1).toString(), drivers.value(2).toBool()});
    QSet<int> added;
    for (Entry e : rows) {
        // A negative id is an entry known only by its transponder. If a competitor has that
        // transponder by now, the copy gets the competitor: -5 becomes 12 when competitor 12 is
        // the first owner found. Without an owner the negative id is copied as it is.
        if (e.idNome < 0) {
            const QList<int> owners = Q_findNomeTransp(db, e.idNome);
            if (!owners.isEmpty()) {
                e.idNome = owners.front();
                e.registered = true;
            }
        }
        // An id above 0 without a competitor is a classification's placeholder: not a driver.
        if (e.idNome == 0 || (e.idNome > 0 && !e.registered) || added.contains(e.idNome))
            continue;
        // Remembers the id after the replacement above, not the source id. If the source lists
        // both competitor 12 and an entry -5 that resolves to 12, the copy receives 12 once, at
        // the earlier of the two places.
        added.insert(e.idNome);
        // No grid number is passed, so the order of these calls, which follows the source's
        // nPilota, is what carries the grid order. A NULL idRisBatt is passed on as an empty
        // string.
        S_addDrv.run(
            db, {{idBattName(), id},
                 {QStringLiteral("idNome"), e.idNome},
                 {QStringLiteral("risBatt"), e.risBatt.isNull() ? QStringLiteral("") : e.risBatt}});
    }
    tx.commit();
    return id;
}

// Creates a new group and copies the heats of idGruppo into it, without their drivers. Errors from
// reading or storing heats are reported in the outcome instead of being thrown.
CopyGroupOutcome CopyGroup(const QSqlDatabase& db, int idGruppo, const QString& newName) {
    CopyGroupOutcome out;
    const int group = AddGroup(db, newName);
    // With no new group there is nothing to put the heats into, so this returns before anything is
    // read or copied.
    if (group <= 0) {
        out.exists = true;
        return out;
    }
    // The values are gathered before the first insert, so no heat is added to batt while the query
    // is still reading that table.
    QList<std::pair<QString, QVariantMap>> heats;
    try {
        QSqlQuery q = kvl::Exec(db,
                                QStringLiteral("SELECT * FROM batt WHERE idGruppo = :g "
                                               "ORDER BY rowid"),
                                {{QStringLiteral("g"), idGruppo}});
        while (q.next()) {
            // The heats keep their names, since the new group tells them apart. idGruppo replaces
            // the source group that copyValues has put into the map.
            QVariantMap v = copyValues(q);
            v.insert(QStringLiteral("descriz"), q.value(QStringLiteral("descriz")));
            v.insert(QStringLiteral("idGruppo"), group);
            heats.append({q.value(QStringLiteral("descriz")).toString(), v});
        }
    } catch (const kvl::Error& e) {
        out.error = e.message();
        return out;
    }
    // There is no transaction around the loop, and the first error ends it. If the third of 5
    // heats fails, copied is 2, the error starts with that heat's name, and the new group with its
    // 2 heats remains.
    for (const auto& [name, values] : heats) {
        try {
            S_addBatt.run(db, values);
            ++out.copied;
        } catch (const kvl::Error& e) {
            out.error = name + QStringLiteral(": ") + e.message();
            return out;
        }
    }
    return out;
}

// --- drivers ---

SourceRule SourceRuleOf(kvl::HeatOptions options, int tpMerge) {
    // The tests run from strongest to weakest. The two ordering options count for merged and
    // ordinary heats alike and come before the plain rules, and with both set the best lap wins.
    // tpMerge is looked at only if the heat is merged, so a leftover type in an ordinary heat has
    // no effect.
    const bool merged = options & kvl::hoMergedHeat;
    if ((options & kvl::hoOrderByBestLap) ||
        (merged && (tpMerge == kvl::mtBestLap || tpMerge == kvl::mtSumBestLaps)))
        return SourceRule::BestLap;
    if ((options & kvl::hoOrderByAverage) || (merged && tpMerge == kvl::mtAverage))
        return SourceRule::Average;
    // An ordinary heat without an ordering option always ends here, so the tests below see only
    // merged heats.
    if (!merged || tpMerge == kvl::mtLapsTime || tpMerge == kvl::mtSumLapsTime)
        return SourceRule::LapsTime;
    if (tpMerge == kvl::mtPoints || tpMerge == kvl::mtSumPoints)
        return SourceRule::Points;
    // Reached by merge types that offer no single value to carry over, such as mtRegularity or
    // mtPositionTime.
    return SourceRule::None;
}

// Uses the decimal sign of the system but no group separator: 1234.5 shows as 1234.5 or 1234,5.
// With 'g' and 15 digits a whole number has no decimals, so 12.0 shows as 12.
QString PointsText(double punti) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(punti, 'g', 15);
}

DriverResult MakeDriverResult(SourceRule rule, const QVariant& giri, const QVariant& tempo,
                              const QVariant& meglio, const QVariant& media,
                              const QVariant& punti) {
    DriverResult r;
    r.rule = rule;
    // A time of 0 and a time of exactly one hour both mean that there is no time. The comparison
    // is exact, so a time slightly above or below one hour counts as a real one.
    const auto usableTime = [](double t) { return t != 0 && t != kOneHourDays; };
    switch (rule) {
    case SourceRule::None:
        return r;
    case SourceRule::BestLap:
    case SourceRule::Average:
        r.time = (rule == SourceRule::BestLap ? meglio : media).toDouble();
        r.has = usableTime(r.time);
        r.text = timeText(r.time);
        break;
    case SourceRule::LapsTime:
        r.giri = giri.toInt();
        r.time = tempo.toDouble();
        // Laps alone are enough: a driver with 3 laps and no time has a result. With 0 laps only a
        // usable time makes one.
        r.has = r.giri > 0 || usableTime(r.time);
        r.text = QString::number(r.giri) + QStringLiteral("# ") + timeText(r.time);
        break;
    case SourceRule::Points:
        r.punti = punti.toDouble();
        // NULL and 0 points both count as no result.
        r.has = !punti.isNull() && r.punti != 0;
        r.text = PointsText(r.punti);
        break;
    }
    // Only the text is cleared. The numbers stay filled, and OrderDriversByResult still uses them
    // to order the drivers without a result among themselves.
    if (!r.has) {
        r.text.clear();
        return r;
    }
    // Points get the prefix "p. " to set them apart from times. Both values go in through one
    // arg() call, so a percent sign in the text cannot be taken for a placeholder.
    r.html = QStringLiteral("<FONT color=\"clGreen\">   %1%2</FONT>")
                 .arg(rule == SourceRule::Points ? QStringLiteral("p. ") : QString(),
                      kvl::EscapeMiniHtml(r.text));
    return r;
}

QList<DriverTreeRow> Q_pilotiBatt(const QSqlDatabase& db, const QString& idBatt) {
    // A driver with several transponders comes out as several rows, one for each, and the sort
    // keeps them next to each other, which OrderDriversByResult relies on. The result is joined
    // through idRisBatt, so it belongs to the source heat, not to this one. The outer joins keep
    // drivers without a competitor, transponder or result.
    QSqlQuery q = kvl::Exec(
        db,
        QStringLiteral("SELECT L.idNome, L.nPilota, L.idRisBatt, n.numGara, n.cognome, n.nome, "
                       "t.transp, g.giri, g.tempo, g.meglio, g.media, g.punti, b.opzioni, "
                       "b.tpMerge, g.idNome IS NOT NULL "
                       "FROM linkBatt L LEFT OUTER JOIN nomi n ON n.idx = L.idNome "
                       "LEFT OUTER JOIN linkTransp t ON t.idNome = L.idNome "
                       "LEFT OUTER JOIN gara g ON g.idNome = L.idNome AND g.idBatt = L.idRisBatt "
                       "LEFT OUTER JOIN batt b ON b.idBatt = L.idRisBatt "
                       "WHERE L.idBatt = :idBatt ORDER BY L.nPilota, L.idNome, t.prog, t.transp"),
        {{idBattName(), idBatt}});
    QList<DriverTreeRow> rows;
    while (q.next()) {
        DriverTreeRow r;
        r.idNome = q.value(0).toInt();
        r.nPilota = q.value(1).toInt();
        r.idRisBatt = q.value(2).toString();
        r.numGara = q.value(3).toString();
        r.transp = q.value(6).toString();
        // An id below 1 has no competitor behind it, so the transponder serves as the name.
        r.name = r.idNome < 1 ? r.transp
                              : q.value(4).toString() + QLatin1Char(' ') + q.value(5).toString();
        // Column 14 tells whether the source heat has a gara row for the driver. Without this test
        // a missing row would be formatted as if it were a result of zeros.
        if (!r.idRisBatt.isEmpty() && q.value(14).toBool()) {
            const SourceRule rule =
                SourceRuleOf(kvl::DecodeHeatOptions(q.value(12).toInt()), q.value(13).toInt());
            // The rule comes from the options and merge type of the source heat, since its values
            // are the ones being shown.
            r.result = MakeDriverResult(rule, q.value(7), q.value(8), q.value(9), q.value(10),
                                        q.value(11));
        }
        rows.append(r);
    }
    return rows;
}

// Stores the text for one driver of the heat. If the driver is not in the heat no row matches, and
// the call ends without an error.
void Q_setPrnLBat(const QSqlDatabase& db, const QString& prn, const QString& idBatt, int idNome) {
    kvl::Exec(db,
              QStringLiteral("UPDATE linkBatt SET tempoPrn = :prn WHERE idBatt = :idBatt "
                             "AND idNome = :idNome"),
              {{QStringLiteral("prn"), prn}, {idBattName(), idBatt}, {"idNome", idNome}});
}

QString DriverPositionHtml(int nPilota, bool plainLook) {
    return QStringLiteral("<FONT color=\"%1\">%2</FONT>")
        .arg(plainLook ? QStringLiteral("clGray") : QStringLiteral("clSilver"))
        .arg(nPilota);
}

// The race number is free text and is escaped before it goes into the markup; the position in
// DriverPositionHtml is an integer and does not need it.
QString DriverNumberHtml(const QString& numGara, bool plainLook) {
    return QStringLiteral("<FONT color=\"%1\"><B>%2</B></FONT>")
        .arg(plainLook ? QStringLiteral("clMaroon") : QStringLiteral("clYellow"),
             kvl::EscapeMiniHtml(numGara));
}

// An idNome of 0 asks about the heat as a whole, any other value about that driver only, the same
// convention as in S_delPiloti.
bool HasResults(const QSqlDatabase& db, const QString& idBatt, int idNome) {
    return !kvl::Value(db,
                       QStringLiteral("SELECT 1 FROM gara WHERE idBatt = :idBatt "
                                      "AND (:idNome = 0 OR idNome = :idNome) LIMIT 1"),
                       {{idBattName(), idBatt}, {QStringLiteral("idNome"), idNome}})
                .isNull();
}

// Returns false, with nothing written, for id 0, for a positive id without a competitor and for a
// driver already in the heat. Negative ids are accepted without a competitor, as they stand for a
// transponder alone.
bool AddDriver(const QSqlDatabase& db, const QString& idBatt, int idNome, const QString& risBatt) {
    if (idNome == 0 || (idNome > 0 && !competitorExists(db, idNome)))
        return false;
    // Looked up beforehand so that a repeated add can be reported as false and leaves the existing
    // entry with its number and source heat untouched.
    const QVariant before =
        kvl::Value(db, QStringLiteral("SELECT 1 FROM linkBatt WHERE idBatt = :b AND idNome = :n"),
                   {{QStringLiteral("b"), idBatt}, {QStringLiteral("n"), idNome}});
    if (!before.isNull())
        return false;
    S_addDrv.run(db,
                 {{idBattName(), idBatt},
                  {QStringLiteral("idNome"), idNome},
                  {QStringLiteral("risBatt"), risBatt.isNull() ? QStringLiteral("") : risBatt}});
    return true;
}

// Returns a list because several competitors can have the same race number; an unknown number
// gives an empty list.
QList<RaceNumberMatch> Q_findNGara(const QSqlDatabase& db, const QString& numGara) {
    QSqlQuery q = kvl::Exec(db,
                            QStringLiteral("SELECT idx, cognome, nome, classe, categ, user1, "
                                           "user2, user3, user4 FROM nomi WHERE numGara = :n "
                                           "ORDER BY cognome, nome, idx"),
                            {{QStringLiteral("n"), numGara}});
    QList<RaceNumberMatch> out;
    while (q.next()) {
        RaceNumberMatch m;
        m.idx = q.value(0).toInt();
        QStringList parts;
        // Columns 1 to 8 are the texts after idx. An empty one still adds its separator, so the
        // line can contain two spaces in a row.
        for (int i = 1; i <= 8; ++i)
            parts << q.value(i).toString();
        m.line = parts.join(QLatin1Char(' '));
        out.append(m);
    }
    return out;
}

// Finds the competitors that share a transponder with idNome by joining linkTransp to itself. Only
// positive ids are returned, so a negative entry leads to its owners, and a positive id with a
// transponder finds itself as well.
QList<int> Q_findNomeTransp(const QSqlDatabase& db, int idNome) {
    QSqlQuery q = kvl::Exec(db,
                            QStringLiteral("SELECT o.idNome FROM linkTransp p JOIN linkTransp o "
                                           "ON o.transp = p.transp AND o.idNome > 0 "
                                           "WHERE p.idNome = :idNome ORDER BY p.prog, o.prog, "
                                           "o.idNome"),
                            {{QStringLiteral("idNome"), idNome}});
    QList<int> out;
    // Two shared transponders give the same competitor twice; only the first is kept, so the order
    // by prog is preserved and front() is the best match for CopyHeat.
    while (q.next())
        if (!out.contains(q.value(0).toInt()))
            out << q.value(0).toInt();
    return out;
}

// A NULL flag is turned into 0 inside the query, so a null value here can only mean that the
// competitor does not exist. Callers can thus tell "no team" from "no competitor".
std::optional<bool> IsTeam(const QSqlDatabase& db, int idNome) {
    const QVariant v = kvl::Value(db,
                                  QStringLiteral("SELECT IFNULL(flTeam, 0) FROM nomi "
                                                 "WHERE idx = :id"),
                                  {{QStringLiteral("id"), idNome}});
    if (v.isNull())
        return std::nullopt;
    return v.toBool();
}

// Works out from the stored places whether fewer points are better in this heat. In order of
// place, points 3, 3, 5 rise and give true, while 20, 20, 15 fall and give false.
bool PointsAscending(const QSqlDatabase& db, const QString& idBatt) {
    QSqlQuery q = kvl::Exec(db,
                            QStringLiteral("SELECT punti FROM gara WHERE idBatt = :idBatt "
                                           "ORDER BY posiz, idNome"),
                            {{idBattName(), idBatt}});
    if (!q.next())
        return false;
    const float first = q.value(0).toFloat();
    while (q.next()) {
        const float p = q.value(0).toFloat();
        // The first value that differs from the leader's decides, and the rest are not read. The
        // tolerance keeps rounding differences between equal points from deciding the direction.
        if (std::fabs(p - first) > 0.0001f)
            return p > first;
    }
    // No results, a single one or equal points throughout show no direction, and higher points are
    // then taken as better.
    return false;
}

QList<int> OrderDriversByResult(const QList<DriverTreeRow>& rows,
                                const QHash<QString, bool>& pointsAscending) {
    struct Entry {
        int idNome;
        DriverResult r;
        bool ascending;
    };
    std::vector<Entry> entries;
    for (const DriverTreeRow& row : rows) {
        // Compares with the previous driver only, so rows of one driver must be adjacent, as
        // Q_pilotiBatt delivers them.
        if (!entries.empty() && entries.back().idNome == row.idNome)
            continue; // further transponders of the same driver
        // A source heat that is absent from the hash counts as descending.
        entries.push_back({row.idNome, row.result, pointsAscending.value(row.idRisBatt)});
    }
    // With a result before without; then more laps, less time, or points in the source's
    // direction. Equal keys keep the grid order (stable sort).
    const auto key = [](const Entry& e) {
        // The smallest key comes first. false sorts before true, so !has puts drivers with a
        // result in front, and the negated laps put 12 laps before 11. Points are negated when
        // more is better: 20 and 15 become -20 and -15, so 20 leads.
        double value = e.r.time;
        int laps = e.r.giri;
        if (e.r.rule == SourceRule::Points) {
            laps = 0;
            value = e.ascending ? e.r.punti : -e.r.punti;
        }
        return std::make_tuple(!e.r.has, -laps, value);
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    QList<int> order;
    for (const Entry& e : entries)
        order << e.idNome;
    return order;
}

// Reading the results, working out the order and writing the numbers share one transaction, so the
// numbers written match the list that was read.
QList<int> ReorderByResult(const QSqlDatabase& db, const QString& idBatt) {
    kvl::Transaction tx(db);
    const QList<DriverTreeRow> rows = Q_pilotiBatt(db, idBatt);
    // Holds the direction for each source heat that is ranked by points, so PointsAscending runs
    // once for a heat even if many drivers come from it.
    QHash<QString, bool> ascending;
    for (const DriverTreeRow& r : rows)
        if (r.result.rule == SourceRule::Points && !ascending.contains(r.idRisBatt))
            ascending.insert(r.idRisBatt, PointsAscending(db, r.idRisBatt));
    const QList<int> order = OrderDriversByResult(rows, ascending);
    // Q_zeroLBat, then Q_setPosLBat for each.
    kvl::Exec(db, QStringLiteral("UPDATE linkBatt SET nPilota = 0 WHERE idBatt = :idBatt"),
              {{idBattName(), idBatt}});
    // order holds each driver once, so the numbers run from 1 to n without gaps or repeats,
    // whatever the old ones were.
    for (int i = 0; i < order.size(); ++i)
        kvl::Exec(db,
                  QStringLiteral("UPDATE linkBatt SET nPilota = :posiz WHERE idBatt = :idBatt "
                                 "AND idNome = :idnome"),
                  {{QStringLiteral("posiz"), i + 1},
                   {idBattName(), idBatt},
                   {QStringLiteral("idnome"), order[i]}});
    tx.commit();
    return order;
}

// --- the results grid ---

QList<ResultGridRow> Q_selRis(const QSqlDatabase& db, const QString& idBatt) {
    // Leaves out competitors marked escluso. An entry without a competitor row has NULL there,
    // which IFNULL turns into 0, so it stays in the list. The first subquery takes the transponder
    // with the lowest prog, keeping one row for each result; the second counts the laps that are
    // corrections by type or have a positive corrT.
    QSqlQuery q = kvl::Exec(
        db,
        QStringLiteral(
            "SELECT g.idNome, g.posiz, n.numGara, n.cognome, n.nome, n.team, n.classe, n.categ, "
            "n.user1, n.user2, n.user3, n.user4, n.club, n.gruppo, "
            "(SELECT t.transp FROM linkTransp t WHERE t.idNome = g.idNome ORDER BY t.prog "
            "LIMIT 1), g.giri, g.tempo, g.meglio, g.media, g.punti, g.flDSQ, g.flDNS, g.flDNF, "
            "(SELECT COUNT(*) FROM giri c WHERE c.idBatt = g.idBatt AND c.idNome = g.idNome "
            "AND (c.tipo BETWEEN :corrDa AND :corrA OR c.corrT > 0)) "
            "FROM gara g LEFT OUTER JOIN nomi n ON n.idx = g.idNome "
            "WHERE g.idBatt = :idBatt AND IFNULL(n.escluso, 0) = 0 ORDER BY g.posiz, g.idNome"),
        {{idBattName(), idBatt},
         {QStringLiteral("corrDa"), int(kvl::lkCorrection)},
         {QStringLiteral("corrA"), int(kvl::lkPositionCorrection)}});
    QList<ResultGridRow> rows;
    while (q.next()) {
        ResultGridRow r;
        r.idNome = q.value(0).toInt();
        r.posiz = q.value(1).toInt();
        r.numGara = q.value(2).toString();
        r.cognome = q.value(3).toString();
        r.nome = q.value(4).toString();
        r.team = q.value(5).toString();
        r.classe = q.value(6).toString();
        r.categ = q.value(7).toString();
        // Columns 8 to 11 are user1 to user4. The indexes follow the SELECT list, so a column
        // inserted there shifts those read after it.
        for (int i = 0; i < 4; ++i)
            r.user[i] = q.value(8 + i).toString();
        r.club = q.value(12).toString();
        r.gruppo = q.value(13).toString();
        r.transp = q.value(14).toString();
        r.giri = q.value(15).toInt();
        r.tempo = q.value(16).toDouble();
        r.meglio = q.value(17).toDouble();
        r.media = q.value(18).toDouble();
        r.punti = q.value(19).toDouble();
        r.flDSQ = q.value(20).toBool();
        r.flDNS = q.value(21).toBool();
        r.flDNF = q.value(22).toBool();
        r.corr = q.value(23).toInt();
        rows.append(r);
    }
    return rows;
}

// The negative id is tested first, because such a row has no competitor whose team or name could
// be shown.
QString ResultCompetitorText(const ResultGridRow& row, int risMerge) {
    if (row.idNome < 0)
        return row.transp;
    if (risMerge == kvl::mtTeamPoints)
        return row.team;
    return row.cognome + QLatin1Char(' ') + row.nome;
}

QString ResultCellText(const ResultGridRow& row, kvl::HeatOptions options, int risMerge) {
    const bool merged = options & kvl::hoMergedHeat;
    // Always false for an ordinary heat, so its risMerge is ignored in the tests below.
    const auto is = [&](std::initializer_list<int> types) {
        return merged && std::find(types.begin(), types.end(), risMerge) != types.end();
    };
    // The options are tested before the merge types, best lap first, in the same order as in
    // SourceRuleOf. A best lap of 0 or of one hour and more leaves the cell empty.
    if ((options & kvl::hoOrderByBestLap) ||
        is({kvl::mtBestLap, kvl::mtSumBestLaps, kvl::mtRegularity}))
        return row.meglio == 0 || row.meglio >= kOneHourDays ? QString() : timeText(row.meglio);
    if ((options & kvl::hoOrderByAverage) || is({kvl::mtAverage, kvl::mtSumOnly}))
        return row.media == 0 ? QString() : timeText(row.media);
    // Here both laps and time are needed, whereas the last line of the function asks for laps
    // only.
    if (is({kvl::mtLapsTime, kvl::mtSumLapsTime}))
        return row.giri == 0 || row.tempo == 0 ? QString() : lapsTimeHtml(row.giri, row.tempo);
    // Points are shown even when they are 0, unlike in MakeDriverResult, where 0 points count as
    // no result.
    if (is({kvl::mtPoints, kvl::mtSumPoints, kvl::mtTeamPoints}))
        return PointsText(row.punti);
    // The width of 2 pads single digits with a space, so place 3 takes as many characters as place
    // 12.
    if (is({kvl::mtPositionTime, kvl::mtSamePositions}))
        return QStringLiteral("<P align=\"center\">P. %1</P>").arg(row.posiz, 2);
    // Covers ordinary heats and the merge types not named above. With laps but no time the text is
    // still shown.
    return row.giri == 0 ? QString() : lapsTimeHtml(row.giri, row.tempo);
}

// The summary counts only if there are corrections. With dsq, corr 2 and a summary the result is
// "DSQ", a carriage return and the summary; with corr 0 it is just "DSQ".
QString ResultComment(bool dsq, int corr, const QString& summary) {
    QString c = dsq ? QStringLiteral("DSQ") : QString();
    if (corr > 0) {
        if (!c.isEmpty() && !summary.isEmpty())
            c += QLatin1Char('\r');
        c += summary;
        // Corrections without a summary and without DSQ would leave no trace, so a single full
        // stop marks the row.
        if (c.isEmpty())
            c = QStringLiteral(".");
    }
    return c;
}

// Each flag brings its own leading space, so the result can follow other text directly; with both
// set it is " DNS DNF".
QString StartComment(bool dns, bool dnf) {
    return (dns ? QStringLiteral(" DNS") : QString()) + (dnf ? QStringLiteral(" DNF") : QString());
}

QList<QStringList> Q_valoriNomi(const QSqlDatabase& db) {
    QList<QStringList> out;
    for (const QString& c : valueColumns()) {
        // The comparison with '' also drops NULLs, because comparing NULL is never true. arg()
        // fills all three places of the column name at once.
        QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT DISTINCT %1 FROM nomi WHERE %1 <> '' "
                                                   "ORDER BY %1")
                                        .arg(c));
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        // A column without values still adds an empty list, so the index in the result always
        // matches valueColumns().
        out << values;
    }
    return out;
}

void Q_modValNomi(const QSqlDatabase& db, const QString& column, const QString& value, int idNome) {
    // The name is accepted in any letter case. An unknown one throws before any SQL is run, and
    // the spelling used in the statement is the one from the list, not the caller's.
    const qsizetype i = valueColumns().indexOf(column.toLower());
    if (i < 0)
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("No competitor column \"%1\"").arg(column));
    kvl::Exec(db,
              QStringLiteral("UPDATE nomi SET %1 = :v WHERE idx = :idNome").arg(valueColumns()[i]),
              {{QStringLiteral("v"), value}, {QStringLiteral("idNome"), idNome}});
}

void Q_modMerge(const QSqlDatabase& db, const QString& idBatt, int idNome, const QVariant& giri,
                const QVariant& tempo, const QVariant& meglio, const QVariant& media,
                const QVariant& punti) {
    // A null argument keeps the stored value, so one field can be changed alone: with only punti
    // given, laps and times stay. It follows that this call cannot set a field back to NULL.
    kvl::Exec(db,
              QStringLiteral("UPDATE gara SET giri = IFNULL(:giri, giri), "
                             "tempo = IFNULL(:tempo, tempo), meglio = IFNULL(:meglio, meglio), "
                             "media = IFNULL(:media, media), punti = IFNULL(:punti, punti) "
                             "WHERE idBatt = :idBatt AND idNome = :idNome"),
              {{QStringLiteral("giri"), giri},
               {QStringLiteral("tempo"), tempo},
               {QStringLiteral("meglio"), meglio},
               {QStringLiteral("media"), media},
               {QStringLiteral("punti"), punti},
               {idBattName(), idBatt},
               {QStringLiteral("idNome"), idNome}});
}

void Q_setFlagD(const QSqlDatabase& db, const QString& idBatt, int idNome, const QVariant& dns,
                const QVariant& dnf, const QVariant& dsq) {
    // Only a null argument leaves a flag alone; false is a value and clears it.
    kvl::Exec(db,
              QStringLiteral("UPDATE gara SET flDNS = IFNULL(:dns, flDNS), "
                             "flDNF = IFNULL(:dnf, flDNF), flDSQ = IFNULL(:dsq, flDSQ) "
                             "WHERE idBatt = :idBatt AND idNome = :idNome"),
              {{QStringLiteral("dns"), dns},
               {QStringLiteral("dnf"), dnf},
               {QStringLiteral("dsq"), dsq},
               {idBattName(), idBatt},
               {QStringLiteral("idNome"), idNome}});
}

std::optional<StartFlags> Q_selFlag(const QSqlDatabase& db, const QString& idBatt, int idNome) {
    QSqlQuery q = kvl::Exec(db,
                            QStringLiteral("SELECT flDNS, flDNF, flDSQ FROM gara "
                                           "WHERE idBatt = :idBatt AND idNome = :idNome"),
                            {{idBattName(), idBatt}, {QStringLiteral("idNome"), idNome}});
    // No result row gives nullopt, which differs from a row whose three flags are all false.
    if (!q.next())
        return std::nullopt;
    // The SELECT lists the flags in the order in which StartFlags is filled, DNS, DNF, DSQ, so the
    // two must be changed together.
    return StartFlags{q.value(0).toBool(), q.value(1).toBool(), q.value(2).toBool()};
}

} // namespace kvlmanager
