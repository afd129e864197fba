#pragma once

// Test support of the relay: a race database in the test's own KORVALIN_HOME, and the competitor
// and laps that the race-data tests ask for.

#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/tests/RaceDatabaseKit.h"

namespace kvlsapp::test {

// Creates the race database where the relay looks for it (the configuration folder).
using kvl::test::CreateRaceDatabase;

// Competitor 17, "  12", Mario Rossi, ITA, born 1990-05-04, transponders 3456 (main) and 7890;
// competitor 18, "7", without birth date or transponders.
inline void AddCompetitors(const QSqlDatabase& db) {
    kvl::Exec(db, "INSERT INTO nomi (idx, nome, cognome, numGara, naz, natoil) "
                  "VALUES (17, 'Mario', 'Rossi', '  12', 'ITA', '1990-05-04')");
    kvl::Exec(db, "INSERT INTO nomi (idx, nome, cognome, numGara, natoil) "
                  "VALUES (18, 'Anna', 'Bianchi', '7', NULL)");
    kvl::Exec(db, "INSERT INTO linkTransp (idNome, transp, prog) VALUES (17, 7890, 2)");
    kvl::Exec(db, "INSERT INTO linkTransp (idNome, transp, prog) VALUES (17, 3456, 1)");
}

inline double Seconds(double s) {
    return s / 86400.0;
}

// A heat of competitor 17 (and 18) with its laps: each row is tipo, giro, seconds, invalid,
// invalidMan.
struct LapRow {
    int tipo;
    int giro;
    double seconds;
    bool invalid = false;
    bool invalidMan = false;
    int idNome = 17;
};

inline void AddHeat(const QSqlDatabase& db, const QString& id, const QString& description,
                    const QVariant& oraFine, int tpMerge, const QList<LapRow>& laps,
                    bool entered = true) {
    kvl::Exec(db, "INSERT INTO batt (idBatt, descriz, oraFine, tpMerge) VALUES (:id, :d, :f, :m)",
              {{"id", id}, {"d", description}, {"f", oraFine}, {"m", tpMerge}});
    if (entered)
        for (int competitor : {17, 18})
            kvl::Exec(db, "INSERT INTO linkBatt (idBatt, idNome) VALUES (:id, :n)",
                      {{"id", id}, {"n", competitor}});
    int prog = 0;
    for (const LapRow& lap : laps)
        kvl::Exec(db,
                  "INSERT INTO giri (prog, idBatt, idNome, tipo, giro, tempo, invalid, invalidMan)"
                  " VALUES (:p, :id, :n, :t, :g, :tm, :i, :im)",
                  {{"p", ++prog},
                   {"id", id},
                   {"n", lap.idNome},
                   {"t", lap.tipo},
                   {"g", lap.giro},
                   {"tm", Seconds(lap.seconds)},
                   {"i", lap.invalid ? 1 : 0},
                   {"im", lap.invalidMan ? 1 : 0}});
}

// The drivers reply for competitor 17 alone, as the clients read it.
inline const char* Competitor17Json() {
    return R"({"drivers":[{"id":"17","raceno":"  12","name":"Mario","surname":"Rossi","nik":"",)"
           R"("class":"","categ":"","group":"","team":"","club":"","vehicle":"","tires":"",)"
           R"("user1":"","user2":"","user3":"","user4":"","license":"","nat":"ITA","address":"",)"
           R"("city":"","email":"","bdate":"1990-05-04","bplace":"","phone":"","notes":"",)"
           R"("transponders":[{"n":1,"val":3456},{"n":2,"val":7890}]}]})";
}

} // namespace kvlsapp::test
