#pragma once

// A loaded race whose rows of giri a test writes itself, for the hand-editing services and
// commands.

#include "ConsoleFixture.h"

#include "Time/console/EditStatements.h"

#include "Common/db/Script.h"

namespace kvltime::test {

struct RowSpec {
    int prog = 0;
    int tipo = 0;
    int idNome = 0;
    int transp = 0;
    int64_t usRx = 0;
    double tempoS = 0; // seconds
    int giro = 0;
    bool manu = false;
    bool invalidMan = false;
    QString idPass = QString();
};

class EditFixture : public ConsoleFixture {
protected:
    // Arming wrote its "Race ready" row; a test that writes the race's rows itself starts empty.
    void ClearRows() {
        Exec(QStringLiteral("DELETE FROM giri"));
        m().lastProg = 0;
    }
    // Appends a row as the lap engine or a hand edit would have left it; returns its idx.
    QString Insert(const RowSpec& r) {
        const QString idx = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        kvl::Exec(db,
                  QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, idNome, transp, usRx, "
                                 "tempo, giro, manu, invalidMan, idPass) VALUES (:idx, :prog, :b, "
                                 ":tipo, :idNome, :transp, :usRx, :tempo, :giro, :manu, :inv, "
                                 ":idPass)"),
                  {{QStringLiteral("idx"), idx},
                   {QStringLiteral("prog"), r.prog},
                   {QStringLiteral("b"), g().idBatt},
                   {QStringLiteral("tipo"), r.tipo},
                   {QStringLiteral("idNome"), r.idNome},
                   {QStringLiteral("transp"), r.transp},
                   {QStringLiteral("usRx"), qint64(r.usRx)},
                   {QStringLiteral("tempo"), kvl::MsToDays(qint64(r.tempoS * 1000 + 0.5))},
                   {QStringLiteral("giro"), r.giro},
                   {QStringLiteral("manu"), r.manu ? 1 : 0},
                   {QStringLiteral("inv"), r.invalidMan ? 1 : 0},
                   {QStringLiteral("idPass"), r.idPass.isNull() ? kNilGuid : r.idPass}});
        m().lastProg = 0;
        return idx;
    }
    QString IdxAt(int prog) {
        return kvl::Value(db,
                          QStringLiteral("SELECT idx FROM giri WHERE idBatt = :b AND prog = :p"),
                          {{QStringLiteral("b"), g().idBatt}, {QStringLiteral("p"), prog}})
            .toString();
    }
    GiriRecord Giro(const QString& idx) { return *EditStatements(db).Q_giro(idx); }
    int64_t Ms(const QString& idx) { return kvl::DaysToMs(Giro(idx).tempo); }
    // The progs of the race, in order, must run 1..n without a gap.
    bool ProgsDense() {
        return Count(QStringLiteral("SELECT COUNT(*) = COUNT(DISTINCT prog) AND COUNT(*) = "
                                    "COALESCE(MAX(prog), 0) AND COALESCE(MIN(prog), 1) >= 1 FROM "
                                    "giri WHERE idBatt = '%1'")
                         .arg(g().idBatt)) == 1;
    }
};

} // namespace kvltime::test
