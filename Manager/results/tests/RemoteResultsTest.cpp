// The engine through a remote session: an engine server on 127.0.0.1 serving the database, the
// recalculation and the combined classifications run through the remote driver and must write
// exactly the rows a local run writes.

#include "Manager/results/tests/ResultsFixture.h"

#include "Common/db/Script.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteSession.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace kvlmanager;
using namespace kvlmanager::test;
using kvl::Exec;

namespace {

// Every row the engine wrote for a heat, without the combined heat's own id.
QStringList Rows(const QSqlDatabase& db, const QString& heat) {
    // Each run yields one flat list of rows, compared by index, so every multi-row query is
    // ordered; laps go down to giro and tempo to settle rows that share a prog.
    QStringList out;
    for (const char* sql :
         {"SELECT idNome, posiz, giri, tempo, meglio, nMeglio, media, primo, gap, punti, flDSQ, "
          "flDNS, flDNF, flDNQ, veloce, nVeloce FROM gara WHERE idBatt = :b ORDER BY idNome",
          "SELECT idNome, nPilota, tempoPrn FROM linkBatt WHERE idBatt = :b ORDER BY idNome",
          "SELECT idNome, scarto1I, scarto1T, scarto2I, scarto2T FROM gara WHERE idBatt = :b "
          "ORDER BY idNome",
          "SELECT idNome, prog, giro, tempo, I1, V1 FROM giri WHERE idBatt = :b "
          "ORDER BY idNome, prog, giro, tempo",
          "SELECT descriz, opzioni, nMedia, tpMerge, idGruppo FROM batt WHERE idBatt = :b"}) {
        QSqlQuery q = Exec(db, sql, {{"b", heat}});
        while (q.next()) {
            QStringList row;
            // Values are compared as text by column position, so a NULL and an empty string count
            // as equal.
            for (int i = 0; i < q.record().count(); ++i)
                row.append(q.value(i).toString());
            out.append(row.join(u'|'));
        }
    }
    return out;
}

// The same engine code runs twice on one database, first through the local session and then
// through the server; everything the first run produced is deleted in between, so the second
// starts from the same heats and laps.
TEST(RemoteResults, RecalculationAndMergesWriteWhatALocalRunWrites) {
    kvl::InstallSchemaScripts(kvl::Paths::dataDir());
    kvl::LocalSession::Options o;
    o.configFolder = QDir(kvl::Paths::configDir()).filePath("served");
    auto local = std::make_shared<kvl::LocalSession>(o);
    kvl::CreateDatabase(*local, kvl::Paths::dataDir());
    const kvl::EngineLogin login{"Administrator", "test-secret"};
    kvl::EngineServerOptions so;
    so.address = QHostAddress::LocalHost;
    // Port 0 lets the system choose a free port, so the client address can only be built from
    // serverPort() after start().
    so.port = 0;
    so.login = login;
    so.session = local;
    kvl::EngineServer server(so);
    server.start();
    kvl::RemoteSession remote(
        kvl::RemoteSession::forAddress(QString("127.0.0.1:%1").arg(server.serverPort()), login));
    // Without this the comparison at the end could pass by setting a local run against another
    // local run.
    ASSERT_TRUE(remote.isRemote());

    RaceData data(local->database());
    const int a = data.Competitor("A"), b = data.Competitor("B"), c = data.Competitor("C");
    // The grids are reversed: A starts first in H1 and third in H2, so ties settled by grid order
    // fall differently in the two heats.
    const QString h1 = data.Heat("H1", {a, b, c}, 0, 2), h2 = data.Heat("H2", {c, b, a});
    // These passings give A laps of 60, 61 and 59.5 seconds after lap 0.
    data.Passings(h1, a, {10, 70, 131, 190.5});
    data.Passings(h1, b, {11, 72, 132, 191});
    // The amount of a time correction goes into tempo, here 5 seconds; the position and points
    // corrections below carry theirs in giro.
    data.Row(h1, b, kvl::lkCorrection, 0, 5);
    data.Passings(h1, c, {12, 73, 135});
    data.Row(h1, a, kvl::lkPositionCorrection, 1);
    data.Laps(h2, a, {61, 60.2, 60.9, 61.4});
    data.Laps(h2, b, {60, 60.5, 62});
    data.Laps(h2, c, {59.9, 60.1, 60.4, 60.3});
    Exec(local->database(),
         "INSERT INTO veloci (idGiro, vel) SELECT idx, 101.5 FROM giri WHERE idBatt = :h AND "
         "giro = 2",
         {{"h", h2}});
    // Points by class: A and C in one, B in the other; and a team.
    Exec(local->database(),
         "INSERT INTO impostaPuntiT (idx, descriz, cresce) VALUES ('{S}', 'Scale', FALSE)");
    // Three competitors fill at most positions 1 to 3, so every place has points: 10, 6 and 4.
    Exec(local->database(), "INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES "
                            "('{S}', 1, 10), ('{S}', 2, 6), ('{S}', 3, 4)");
    Exec(local->database(),
         "UPDATE nomi SET classe = CASE WHEN idx = :b THEN 'X' ELSE 'Y' END, "
         "team = 'T'",
         {{"b", b}});
    // Inserted after the UPDATE, which has no WHERE clause and would otherwise give the team entry
    // a class too.
    data.Competitor("Team", false, "T", true);
    data.Row(h2, c, kvl::lkPointsCorrection, 3);

    // Each run: both heats recalculated, then one combined heat of every kind that writes laps
    // or ranks in its own way.
    const auto run = [&](const QSqlDatabase& db) {
        QStringList rows;
        QList<std::pair<int, QString>> errors;
        ResultsEngine::Callbacks cb;
        // Errors are gathered rather than failing at once, and checked when the whole run is done.
        cb.error = [&](int code, const QString& m) { errors.append({code, m}); };
        ResultsEngine engine(db, true, cb);
        // No gara rows exist at the start of either run, so the heats are recalculated before any
        // merge can draw on their results.
        for (const QString& h : {h1, h2}) {
            engine.RecalcHeat(h, false);
            rows += Rows(db, h);
        }
        for (int type : {kvl::mtBestLap, kvl::mtSumBestLaps, kvl::mtLapsTime, kvl::mtAverage,
                         kvl::mtSamePositions, kvl::mtRegularity}) {
            // A fresh definition for each kind keeps settings of one merge from reaching the next.
            MergeDefinition def;
            def.tpMerge = type;
            def.descriz = QString("Type %1").arg(type);
            def.nMedia = 2;
            def.nBest = 1;
            def.split = 1;
            const QString m = engine.CalcMerge({h2, h1}, def);
            EXPECT_FALSE(m.isEmpty()) << type;
            rows += Rows(db, m);
        }
        // After each points merge the two source heats are read again, so points written back to
        // their gara rows are compared as well.
        for (int type : {kvl::mtPoints, kvl::mtSumPoints, kvl::mtTeamPoints}) {
            MergeDefinition def;
            def.tpMerge = type;
            def.descriz = QString("Type %1").arg(type);
            def.pCampo[0] = "classe";
            def.pPunti[0] = def.idPunti = "{S}";
            def.nMedia = 2;
            def.split = 4;
            def.split2 = 2;
            const QString m = engine.CalcMerge({h2, h1}, def);
            EXPECT_FALSE(m.isEmpty()) << type;
            rows += Rows(db, m) + Rows(db, h1) + Rows(db, h2);
        }
        // The conditional keeps errors[0] from being read when the list is empty, since the
        // message is built from it directly.
        EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors[0].second.toStdString());
        return rows;
    };
    const QStringList locally = run(local->database());
    // Two empty or nearly empty lists would also be equal; this makes sure the local run wrote a
    // real amount.
    ASSERT_GT(locally.size(), 40);
    // Results and merge links go entirely, while giri, linkBatt and batt keep the rows of H1 and
    // H2, which are the input of the second run.
    Exec(local->database(), "DELETE FROM gara");
    Exec(local->database(), "DELETE FROM linkMerge");
    Exec(local->database(), "DELETE FROM giri WHERE idBatt NOT IN (:a, :b)",
         {{"a", h1}, {"b", h2}});
    Exec(local->database(), "DELETE FROM linkBatt WHERE idBatt NOT IN (:a, :b)",
         {{"a", h1}, {"b", h2}});
    Exec(local->database(), "DELETE FROM batt WHERE idBatt NOT IN (:a, :b)",
         {{"a", h1}, {"b", h2}});
    // The combined heats get new ids in the second run, which is why Rows leaves idBatt out.
    EXPECT_EQ(run(remote.database()), locally);
    // A transaction left open on the remote connection would not show in the rows, so it is
    // checked separately.
    EXPECT_FALSE(kvl::Transaction::IsOpen(remote.database()));
}

} // namespace
