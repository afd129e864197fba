#include "SecondLoopScripts.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"

#include <QUuid>

namespace kvltime {

namespace {

const QString kToL2 = QStringLiteral("toL2");
const QString kFromL2 = QStringLiteral("fromL2");

void EnsureStore(kvl::Session& session, const QString& name) {
    if (!session.stores().find(name))
        session.stores().createLocal(name, name);
}

} // namespace

void BackupForLoop2(kvl::Session& session) {
    EnsureStore(session, kToL2);
    EnsureStore(session, kFromL2);
    session.backupDatabase(kToL2, QStringLiteral("CopiaL2"), QString());
}

QStringList LoadLoop2Updates(kvl::Session& session) {
    EnsureStore(session, kFromL2);
    const kvl::UpdateLoadReport report = session.loadUpdates(kFromL2);
    if (!report.failed.isEmpty())
        throw kvl::Error(report.failed.join(QLatin1Char('\n')));
    return report.applied + report.skipped;
}

void EmptyLoop2Store(kvl::Session& session, const QStringList& applied) {
    if (applied.isEmpty() || !session.stores().find(kFromL2))
        return;
    auto store = session.stores().open(kFromL2);
    for (const QString& name : applied)
        if (store->contains(name))
            store->remove(name);
}

QString CopyRaceWithSuffix(const QSqlDatabase& db, const QString& raceId, const QString& suffix) {
    static const kvl::Script S_copiaBattL2(QStringLiteral("S_copiaBattL2"), [](kvl::ScriptRun& s) {
        const QVariant descriz =
            s.value(QStringLiteral("SELECT descriz FROM batt WHERE idBatt = :idBatt"), s.inputs());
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
