/*
 * Lets the main station hand its database to the second loop and take the loop's results back. A
 * backup goes out through "toL2", update files come in through "fromL2", and both stores are made
 * on first use. Loading also rewrites the negative ids in laps, results and entries to this
 * station's own placeholders, matched by transponder. The mapping finds the loop's races by the "
 * [L2]" ending of their description, so it depends on race copies made with that suffix.
 * EmptyLoop2Store works from the names that LoadLoop2Updates returned, so loading comes first.
 */
#include "SecondLoopScripts.h"

#include "Common/db/DbError.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"

#include <QSqlQuery>
#include <QUuid>

namespace kvltime {

namespace {

// The second-loop station links its remote stores to these same two names, so a rename here must
// be made in SecondLoopStores::MakeRemoteStores too.
const QString kToL2 = QStringLiteral("toL2");
const QString kFromL2 = QStringLiteral("fromL2");

void EnsureStore(kvl::Session& session, const QString& name) {
    if (!session.stores().find(name))
        session.stores().createLocal(name, name);
}

} // namespace

void BackupForLoop2(kvl::Session& session) {
    EnsureStore(session, kToL2);
    // The backup does not need this store, but the loop sends its update files into it, so it is
    // made before the first one comes.
    EnsureStore(session, kFromL2);
    session.backupDatabase(kToL2, QStringLiteral("CopiaL2"), QString());
}

namespace {

// `races`: a subquery of the race ids to look at.
void MapPlaceholders(const QSqlDatabase& db, const QString& races) {
    // One placeholder seen in the laps: `loop` is the id found there, `main` the id it gets here.
    // An id used with two transponders gives two pairs, each with its own target.
    struct Pair {
        int loop = 0;
        int transp = 0;
        int main = 0;
    };
    QList<Pair> pairs;
    {
        QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT DISTINCT idNome, transp FROM giri "
                                                   "WHERE idNome < 0 AND idBatt IN %1")
                                        .arg(races));
        while (q.next())
            pairs.append({q.value(0).toInt(), q.value(1).toInt(), 0});
    }
    if (pairs.isEmpty())
        return;
    for (Pair& p : pairs) {
        // MAX yields one row even without a match, holding null. Among several placeholders of one
        // transponder it picks the one nearest zero: of -2 and -6, -2.
        const QVariant own = kvl::Value(
            db,
            QStringLiteral("SELECT MAX(idNome) FROM linkTransp WHERE idNome < 0 AND transp = :t"),
            {{QStringLiteral("t"), p.transp}});
        if (!own.isNull()) {
            p.main = own.toInt();
            continue;
        }
        // This station's placeholder of the transponder, made as the lap engine makes one.
        const QVariant lowest =
            kvl::Value(db, QStringLiteral("SELECT MIN(idNome) FROM linkTransp WHERE idNome <= 0"));
        // One below the lowest id in use: with -1 to -5 taken the new one is -6, and with no row
        // at all it is -1. The row is inserted before the next pair is looked at, so two new
        // transponders get different ids.
        p.main = (lowest.isNull() ? 0 : lowest.toInt()) - 1;
        kvl::Exec(db, QStringLiteral("INSERT INTO linkTransp (idNome, transp) VALUES (:n, :t)"),
                  {{QStringLiteral("n"), p.main}, {QStringLiteral("t"), p.transp}});
    }
    // Through ids of their own first, so two placeholders that trade places never meet.
    const QStringList tables{QStringLiteral("giri"), QStringLiteral("gara"),
                             QStringLiteral("linkBatt")};
    for (int i = 0; i < pairs.size(); ++i) {
        // The first pair goes to -2000000000, the second to -1999999999, and so on. If -1 must
        // become -2 and -2 become -1, a direct update would merge both under -2 after the first
        // step, and the second could no longer tell them apart.
        const QVariantMap v{{QStringLiteral("from"), pairs[i].loop},
                            {QStringLiteral("to"), -2000000000 + i},
                            {QStringLiteral("t"), pairs[i].transp}};
        // The laps must change before the other two tables: only they are matched on the
        // transponder here, and the updates below find their races through laps that already carry
        // the temporary id.
        kvl::Exec(db,
                  QStringLiteral("UPDATE giri SET idNome = :to WHERE idNome = :from AND transp "
                                 "= :t AND idBatt IN %1")
                      .arg(races),
                  v);
        // An entry's result and entry rows follow its laps' transponder.
        for (const QString& t : {tables[1], tables[2]})
            kvl::Exec(db,
                      QStringLiteral("UPDATE %1 SET idNome = :to WHERE idNome = :from AND idBatt "
                                     "IN %2 AND idBatt IN (SELECT idBatt FROM giri WHERE idNome "
                                     "= :to AND transp = :t)")
                          .arg(t, races),
                      v);
    }
    // No race filter is needed in this pass, because the temporary ids were given just above to
    // rows of the chosen races.
    for (int i = 0; i < pairs.size(); ++i)
        for (const QString& t : tables)
            kvl::Exec(db, QStringLiteral("UPDATE %1 SET idNome = :main WHERE idNome = :tmp").arg(t),
                      {{QStringLiteral("main"), pairs[i].main},
                       {QStringLiteral("tmp"), -2000000000 + i}});
}

// In SQLite's LIKE the brackets are plain characters, so this matches a description that ends in "
// [L2]", such as "Final [L2]". The text must stay equal to kLoop2Suffix.
const QString kLoop2Races = QStringLiteral("SELECT idBatt FROM batt WHERE descriz LIKE '% [L2]'");

} // namespace

// Builds a subquery of race ids from those of the three tables that the file really has, since
// naming an absent table would make the statement fail. With laps and results but no entries it
// joins two SELECTs by UNION. A file with none of the three leaves nothing to map.
void MapLoop2Placeholders(const QSqlDatabase& db) {
    // The second loop's races that the attached file touches.
    QStringList parts;
    for (const QString& t :
         {QStringLiteral("giri"), QStringLiteral("gara"), QStringLiteral("linkBatt")})
        if (kvl::Value(db,
                       QStringLiteral("SELECT 1 FROM kvl_upd.sqlite_master WHERE type = 'table' "
                                      "AND name = :t COLLATE NOCASE"),
                       {{QStringLiteral("t"), t}})
                .isValid())
            parts << QStringLiteral("SELECT idBatt FROM kvl_upd.%1").arg(t);
    if (parts.isEmpty())
        return;
    MapPlaceholders(db, QStringLiteral("(%1 AND idBatt IN (%2))")
                            .arg(kLoop2Races, parts.join(QStringLiteral(" UNION "))));
}

QStringList LoadLoop2Updates(kvl::Session& session) {
    EnsureStore(session, kFromL2);
    kvl::UpdateLoadReport report;
    // With the database file at hand, the mapping is passed in as a callback, because it reads the
    // attached file as kvl_upd and so has to run while that file is being loaded.
    if (auto* local = dynamic_cast<kvl::LocalSession*>(&session)) {
        auto store = session.stores().open(kFromL2);
        kvl::PrivateConnection w(local->databaseFile());
        report = kvl::LoadUpdates(w.db(), *store, MapLoop2Placeholders);
    } else {
        // The engine is on another PC: the mapping follows in a transaction of its own.
        report = session.loadUpdates(kFromL2);
        const QSqlDatabase db = session.database();
        kvl::Transaction t(db);
        // No attached file narrows the choice here, so all races with the suffix are looked at.
        // Laps mapped by an earlier load are not harmed: their transponder leads to the
        // placeholder they already have.
        MapPlaceholders(db, QStringLiteral("(%1)").arg(kLoop2Races));
        t.commit();
    }
    if (!report.failed.isEmpty())
        throw kvl::Error(report.failed.join(QLatin1Char('\n')));
    // Skipped names are returned with the applied ones, so a caller that passes the list to
    // EmptyLoop2Store clears both from the store.
    return report.applied + report.skipped;
}

void EmptyLoop2Store(kvl::Session& session, const QStringList& applied) {
    if (applied.isEmpty() || !session.stores().find(kFromL2))
        return;
    auto store = session.stores().open(kFromL2);
    // Goes by the given names and not by the store's content, so a file that came in after the
    // load stays. A name no longer there is passed over.
    for (const QString& name : applied)
        if (store->contains(name))
            store->remove(name);
}

// The copy is recognised by its description alone: "Final" with " [L2]" gives "Final [L2]", and a
// second call finds that race and returns its id without inserting. Renaming the copy therefore
// makes the next call create another.
QString CopyRaceWithSuffix(const QSqlDatabase& db, const QString& raceId, const QString& suffix) {
    static const kvl::Script S_copiaBattL2(QStringLiteral("S_copiaBattL2"), [](kvl::ScriptRun& s) {
        const QVariant descriz =
            s.value(QStringLiteral("SELECT descriz FROM batt WHERE idBatt = :idBatt"), s.inputs());
        // A race that does not exist and one whose description is null both end here.
        if (descriz.isNull())
            throw kvl::DbError(kvl::DbError::Kind::NotFound,
                               QStringLiteral("race %1 not found").arg(s.in("idBatt").toString()));
        const QString copyName = descriz.toString() + s.in(QStringLiteral("strL2")).toString();
        const QVariant existing =
            s.value(QStringLiteral("SELECT idBatt FROM batt WHERE descriz = :d"),
                    {{QStringLiteral("d"), copyName}});
        if (!existing.isNull()) {
            s.setOut(QStringLiteral("idBattNew"), existing);
            return;
        }
        const QString id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        s.exec(QStringLiteral(
                   "INSERT INTO batt (idBatt, descriz, idGruppo, tipoG, tipoQ, valQ, vediQ, "
                   "nFinale, opzioni, settore, tMinimo, tDurata, tDurataDrv, gDurata, nMedia, "
                   "orario, tMin, tMax, note) SELECT :new, :d, idGruppo, tipoG, tipoQ, valQ, "
                   "vediQ, nFinale, opzioni, settore, tMinimo, tDurata, tDurataDrv, gDurata, "
                   "nMedia, orario, tMin, tMax, note FROM batt WHERE idBatt = :idBatt"),
               {{QStringLiteral("new"), id},
                {QStringLiteral("d"), copyName},
                {QStringLiteral("idBatt"), s.in(QStringLiteral("idBatt"))}});
        // Entries are copied, but laps (giri) and results (gara) are not, so the new race starts
        // without them.
        s.exec(QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota, idRisBatt) "
                              "SELECT :new, idNome, nPilota, idRisBatt FROM linkBatt "
                              "WHERE idBatt = :idBatt"),
               {{QStringLiteral("new"), id},
                {QStringLiteral("idBatt"), s.in(QStringLiteral("idBatt"))}});
        s.setOut(QStringLiteral("idBattNew"), id);
    });
    const QVariantMap out = S_copiaBattL2.run(
        db, {{QStringLiteral("idBatt"), raceId}, {QStringLiteral("strL2"), suffix}});
    return out.value(QStringLiteral("idBattNew")).toString();
}

} // namespace kvltime
