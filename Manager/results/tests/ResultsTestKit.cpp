/*
 * Turns short calls in seconds into rows of the race tables and reads results back in seconds,
 * while the database stores times as fractions of a day. Laps builds on Passings and Passings on
 * Row, which numbers the rows of each heat. Read is the base of Get, and BenchDatabase sets up a
 * whole database with these helpers for code that runs without a test fixture.
 */
#include "ResultsTestKit.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace kvlmanager::test {

using kvl::Exec;
using kvl::Value;

int RaceData::Competitor(const QString& cognome, bool escluso, const QString& team, bool flTeam) {
    Exec(db_, "INSERT INTO nomi (cognome, escluso, team, flTeam) VALUES (:c, :e, :t, :f)",
         {{"c", cognome}, {"e", escluso}, {"t", team}, {"f", flTeam}});
    // Must directly follow the insert on the same connection, as a later insert would change the
    // last identity.
    return int(kvl::LastIdentity(db_));
}

QString RaceData::Heat(const QString& descriz, const QList<int>& grid, kvl::HeatOptions options,
                       int nMedia, int idGruppo) {
    // The id is fetched before the insert because the grid rows and the caller need it too.
    const QString id = Value(db_, "SELECT CURRENT_GUID()").toString();
    Exec(db_,
         "INSERT INTO batt (idBatt, descriz, opzioni, nMedia, idGruppo, tipoG) "
         "VALUES (:id, :d, :o, :n, :g, 3)",
         {{"id", id},
          {"d", descriz},
          {"o", kvl::EncodeHeatOptions(options)},
          {"n", nMedia},
          {"g", idGruppo}});
    // Grid places count from 1 in list order: {c, b, a} gives c place 1, b place 2 and a place 3.
    // Each entry's idRisBatt points to the heat itself.
    for (int i = 0; i < grid.size(); ++i)
        Exec(db_,
             "INSERT INTO linkBatt (idBatt, idNome, nPilota, idRisBatt) VALUES (:b, :n, :p, :b)",
             {{"b", id}, {"n", grid[i]}, {"p", i + 1}});
    return id;
}

int RaceData::Row(const QString& heat, int idNome, int tipo, int giro, double tempoSeconds,
                  qint64 usRx, bool invalidMan) {
    // A heat not seen before starts at 0 in the hash, so its first row gets 1. The counter is
    // shared by all competitors and row kinds of the heat but lives in this object, so write a
    // heat's rows through one RaceData.
    const int prog = ++prog_[heat];
    Exec(db_,
         "INSERT INTO giri (prog, idBatt, idNome, tipo, giro, tempo, usRx, invalidMan) "
         "VALUES (:p, :b, :n, :t, :g, :s, :u, :i)",
         {{"p", prog},
          {"b", heat},
          {"n", idNome},
          {"t", tipo},
          {"g", giro},
          {"s", Days(tempoSeconds)},
          {"u", usRx},
          {"i", invalidMan}});
    return prog;
}

void RaceData::Passings(const QString& heat, int idNome, const QList<double>& seconds) {
    // One transaction covers all rows of the call; an empty list commits without writing any.
    kvl::Transaction tx(db_);
    for (int i = 0; i < seconds.size(); ++i) {
        // Lap times are whole milliseconds, as the lap engine writes them.
        const double lap = i == 0 ? 0 : std::round((seconds[i] - seconds[i - 1]) * 1000) / 1000;
        // The index is the lap number. Passings at 10 and 70 seconds give lap 0 with tempo 0 and
        // usRx 10000000, then lap 1 with tempo 60 seconds and usRx 70000000.
        Row(heat, idNome, kvl::lkLap, i, lap, qint64(std::llround(seconds[i] * 1e6)));
    }
    tx.commit();
}

void RaceData::Laps(const QString& heat, int idNome, const QList<double>& lapSeconds,
                    double start) {
    // Lap times become running passing times: 61 and 60.2 from start 0 give 0, 61 and 121.2.
    // Passings subtracts them again, and its rounding removes the floating point remainder. With
    // no laps only lap 0 is written.
    QList<double> at{start};
    for (double l : lapSeconds)
        at.append(at.back() + l);
    Passings(heat, idNome, at);
}

// Replaces the whole row, so primo and gap, which are not listed, are not carried over from an
// earlier one. The media value also fills mediaO; nPilota and tempoPrn belong to linkBatt and are
// ignored here.
void RaceData::Result(const QString& heat, int idNome, const Standing& s) {
    Exec(db_,
         "INSERT OR REPLACE INTO gara (idBatt, idNome, posiz, giri, tempo, meglio, media, mediaO, "
         "punti, flDSQ, flDNS, flDNF, flDNQ) VALUES (:b, :n, :p, :g, :t, :m, :md, :md, :pt, :dsq, "
         ":dns, :dnf, :dnq)",
         {{"b", heat},
          {"n", idNome},
          {"p", s.posiz},
          {"g", s.giri},
          {"t", Days(s.tempo)},
          {"m", Days(s.meglio)},
          {"md", Days(s.media)},
          {"pt", s.punti},
          {"dsq", s.flDSQ},
          {"dns", s.flDNS},
          {"dnf", s.flDNF},
          {"dnq", s.flDNQ}});
}

void RaceData::Flags(const QString& heat, int idNome, bool dsq, bool dns, bool dnf, bool dnq) {
    // Creates the row only when it is missing, since the UPDATE would otherwise match nothing. An
    // existing result keeps its other columns, but all four flags are overwritten, the omitted
    // ones with false.
    Exec(db_, "INSERT OR IGNORE INTO gara (idBatt, idNome) VALUES (:b, :n)",
         {{"b", heat}, {"n", idNome}});
    Exec(db_,
         "UPDATE gara SET flDSQ = :dsq, flDNS = :dns, flDNF = :dnf, flDNQ = :dnq "
         "WHERE idBatt = :b AND idNome = :n",
         {{"b", heat}, {"n", idNome}, {"dsq", dsq}, {"dns", dns}, {"dnf", dnf}, {"dnq", dnq}});
}

// The left join still finds a result whose competitor has no linkBatt row; nPilota is then 0 and
// tempoPrn empty. The value indexes below follow the order of the SELECT list.
std::optional<Standing> RaceData::Read(const QString& heat, int idNome) const {
    QSqlQuery q = Exec(db_,
                       "SELECT g.posiz, g.giri, g.tempo, g.meglio, g.media, g.primo, g.gap, "
                       "g.punti, g.flDSQ, g.flDNS, g.flDNF, g.flDNQ, L.nPilota, L.tempoPrn "
                       "FROM gara g LEFT JOIN linkBatt L ON L.idBatt = g.idBatt "
                       "AND L.idNome = g.idNome WHERE g.idBatt = :b AND g.idNome = :n",
                       {{"b", heat}, {"n", idNome}});
    if (!q.next())
        return std::nullopt;
    Standing s;
    s.posiz = q.value(0).toInt();
    s.giri = q.value(1).toInt();
    s.tempo = Seconds(q.value(2).toDouble());
    s.meglio = Seconds(q.value(3).toDouble());
    s.media = Seconds(q.value(4).toDouble());
    s.primo = Seconds(q.value(5).toDouble());
    s.gap = Seconds(q.value(6).toDouble());
    s.punti = q.value(7).toDouble();
    s.flDSQ = q.value(8).toBool();
    s.flDNS = q.value(9).toBool();
    s.flDNF = q.value(10).toBool();
    s.flDNQ = q.value(11).toBool();
    s.nPilota = q.value(12).toInt();
    s.tempoPrn = q.value(13).toString();
    return s;
}

Standing RaceData::Get(const QString& heat, int idNome) const {
    const std::optional<Standing> s = Read(heat, idNome);
    // EXPECT records the failure but does not stop the helper, so the caller goes on with a
    // default Standing.
    EXPECT_TRUE(s.has_value()) << "no result of " << idNome;
    return s.value_or(Standing{});
}

QList<int> RaceData::Order(const QString& heat) const {
    QSqlQuery q = Exec(db_,
                       "SELECT g.idNome FROM gara g LEFT JOIN linkBatt L ON L.idBatt = g.idBatt "
                       "AND L.idNome = g.idNome WHERE g.idBatt = :b ORDER BY g.posiz, L.nPilota",
                       {{"b", heat}});
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

QList<RaceData::LapRow> RaceData::LapRows(const QString& heat) const {
    QSqlQuery q = Exec(db_,
                       "SELECT idNome, prog, giro, tempo FROM giri WHERE idBatt = :b "
                       "ORDER BY idNome, prog, giro",
                       {{"b", heat}});
    QList<LapRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                     Seconds(q.value(3).toDouble())});
    return rows;
}

namespace {

// A function-local static is built on first use, so the list exists whenever the first
// BenchDatabase needs it.
QStringList& Homes() {
    static QStringList homes;
    return homes;
}
void RemoveHomes() {
    for (const QString& home : std::as_const(Homes()))
        QDir(home).removeRecursively();
}

} // namespace

BenchDatabase::BenchDatabase() {
    // The static initializer runs once however many databases are made, so the cleanup is
    // registered once and goes through all their folders when the application object is destroyed.
    static const bool removedAtExit = (qAddPostRoutine(RemoveHomes), true);
    Q_UNUSED(removedAtExit);
    Homes().append(home.path());
    // Set before any path is asked for, so that scripts and database land in the temporary folder.
    // The variable holds for the whole process, and a later BenchDatabase redirects it.
    qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
    kvl::InstallSchemaScripts(kvl::Paths::dataDir());
    local = std::make_shared<kvl::LocalSession>();
    kvl::CreateDatabase(*local, kvl::Paths::dataDir());
    data = std::make_unique<RaceData>(local->database());
}

QSqlDatabase BenchDatabase::db() const {
    return local->database();
}

} // namespace kvlmanager::test
