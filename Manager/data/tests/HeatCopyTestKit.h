#pragma once

// A stand-in for the heat editor's copy of a heat, for the tests of what calls it: the row under
// the new name as an ordinary heat one second later with an empty note, and the drivers in grid
// order. `failOn` makes the copy of that name throw, as a failing database would.

#include "Common/db/Script.h"
#include "Common/util/Error.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kvlmanager::test {

struct HeatCopier {
    QSqlDatabase db;
    QString failOn;
    QStringList made; // names, in the order asked

    QString operator()(const QString& idBatt, const QString& name) {
        made << name;
        if (name == failOn)
            throw kvl::Error(QStringLiteral("copy refused"));
        kvl::Transaction tx(db);
        const QString id = kvl::Value(db, QStringLiteral("SELECT CURRENT_GUID()")).toString();
        kvl::Exec(
            db,
            QStringLiteral(
                "INSERT INTO batt (idBatt, descriz, nFinale, tMinimo, tWup, tDurata, "
                "gDurata, tDurataDrv, nMedia, settore, tipoG, tipoQ, valQ, vediQ, campoQ, "
                "tMin, tMax, idGruppo, meteo, temp, track, opzioni, orario, note) "
                "SELECT :id, :name, nFinale, tMinimo, tWup, tDurata, gDurata, tDurataDrv, "
                "nMedia, settore, tipoG, tipoQ, valQ, vediQ, campoQ, tMin, tMax, idGruppo, "
                "meteo, temp, track, opzioni & ~32, orario, '' FROM batt WHERE idBatt = :src"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("name"), name},
             {QStringLiteral("src"), idBatt}});
        kvl::Exec(db,
                  QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota, idRisBatt) "
                                 "SELECT :id, idNome, nPilota, idRisBatt FROM linkBatt "
                                 "WHERE idBatt = :src"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("src"), idBatt}});
        tx.commit();
        return id;
    }
};

} // namespace kvlmanager::test
