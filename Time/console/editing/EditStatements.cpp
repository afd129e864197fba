/*
 * Reads and changes the laps in giri, the competitors in nomi and their links in linkTransp and
 * linkBatt, with values bound by name. The reading methods share fixed column lists and readers
 * that take each column by its position. A change made of one statement goes straight to
 * kvl::Exec, while one that needs several steps or a decision between them is a kvl::Script that
 * gets its values by name at each run. Scripts that insert or delete a lap also renumber prog for
 * the race, and scripts that move a transponder or a lap to another competitor adjust the links
 * along with the laps.
 */
#include "EditStatements.h"

#include "Common/db/Script.h"

#include <QSqlQuery>

namespace kvltime {

// Bound as idPass by S_insGiroMan and S_insBandiera, whose callers pass in no passing.
const QString kNilGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

namespace {

// ReadGiri takes these sixteen columns by position, 0 to 15, so a change of order or number must
// be made in both. Q_verDoppi also counts on it: its extra column comes right behind them, at
// position 16.
const QString kGiriColumns = QStringLiteral(
    "idx, idPass, nota, prog, idNome, tipo, giro, transp, idPilotaT, tempo, corrT, usRx, "
    "invalid, invalidMan, noTime, manu");

// `first` is the position of idx in the result, for a query that puts other columns in front. A
// NULL column becomes an empty text, 0 or false, so the record no longer tells NULL from those
// values.
GiriRecord ReadGiri(const QSqlQuery& q, int first = 0) {
    GiriRecord r;
    r.idx = q.value(first + 0).toString();
    r.idPass = q.value(first + 1).toString();
    r.nota = q.value(first + 2).toString();
    r.prog = q.value(first + 3).toInt();
    r.idNome = q.value(first + 4).toInt();
    r.tipo = q.value(first + 5).toInt();
    r.giro = q.value(first + 6).toInt();
    r.transp = q.value(first + 7).toInt();
    r.idPilotaT = q.value(first + 8).toInt();
    r.tempo = q.value(first + 9).toDouble();
    r.corrT = q.value(first + 10).toDouble();
    r.usRx = q.value(first + 11).toLongLong();
    r.invalid = q.value(first + 12).toBool();
    r.invalidMan = q.value(first + 13).toBool();
    r.noTime = q.value(first + 14).toBool();
    r.manu = q.value(first + 15).toBool();
    return r;
}

// `where` becomes part of the SQL text and may go on with ORDER BY and LIMIT, so it has to be
// fixed text from the code; what varies belongs in `values`. Just the first row is read, which
// makes the ORDER BY decide which one is returned when several match.
std::optional<GiriRecord> OneGiri(const QSqlDatabase& db, const QString& where,
                                  const QVariantMap& values) {
    QSqlQuery q = kvl::Exec(
        db, QStringLiteral("SELECT %1 FROM giri WHERE %2").arg(kGiriColumns, where), values);
    if (!q.next())
        return std::nullopt;
    return ReadGiri(q);
}

// Builds its SQL as OneGiri does, but keeps the rows in query order. No match gives an empty
// vector.
std::vector<GiriRecord> AllGiri(const QSqlDatabase& db, const QString& where,
                                const QVariantMap& values) {
    QSqlQuery q = kvl::Exec(
        db, QStringLiteral("SELECT %1 FROM giri WHERE %2").arg(kGiriColumns, where), values);
    std::vector<GiriRecord> rows;
    while (q.next())
        rows.push_back(ReadGiri(q));
    return rows;
}

// ReadNome reads these seventeen columns by position, 0 to 16; the list and the reader have to
// change together.
const QString kNomeColumns =
    QStringLiteral("idx, cognome, nome, nick, numGara, classe, categ, user1, user2, naz, mezzo, "
                   "gruppo, team, club, display, flNoTempi, flTeam");

NomeRecord ReadNome(const QSqlQuery& q) {
    NomeRecord n;
    n.idx = q.value(0).toInt();
    n.cognome = q.value(1).toString();
    n.nome = q.value(2).toString();
    n.nick = q.value(3).toString();
    n.numGara = q.value(4).toString();
    n.classe = q.value(5).toString();
    n.categ = q.value(6).toString();
    n.user1 = q.value(7).toString();
    n.user2 = q.value(8).toString();
    n.naz = q.value(9).toString();
    n.mezzo = q.value(10).toString();
    n.gruppo = q.value(11).toString();
    n.team = q.value(12).toString();
    n.club = q.value(13).toString();
    n.display = q.value(14).toInt();
    n.flNoTempi = q.value(15).toBool();
    n.flTeam = q.value(16).toBool();
    return n;
}

// `tail` is everything after the table name and brings its own WHERE, unlike the giri helpers,
// which put the WHERE in themselves.
std::vector<NomeRecord> AllNomi(const QSqlDatabase& db, const QString& tail,
                                const QVariantMap& values) {
    QSqlQuery q =
        kvl::Exec(db, QStringLiteral("SELECT %1 FROM nomi %2").arg(kNomeColumns, tail), values);
    std::vector<NomeRecord> rows;
    while (q.next())
        rows.push_back(ReadNome(q));
    return rows;
}

using V = QVariantMap;
const QString kIdBatt = QStringLiteral("idBatt");

// Asked before a competitor is put into a race, by rename or by insert, so that linkBatt does not
// list the same competitor twice for one race.
bool HasLinkBatt(kvl::ScriptRun& s, const QVariant& idBatt, const QVariant& idNome) {
    return s.value(QStringLiteral("SELECT COUNT(*) FROM linkBatt WHERE idBatt = :idBatt AND "
                                  "idNome = :idNome"),
                   {{kIdBatt, idBatt}, {QStringLiteral("idNome"), idNome}})
               .toInt() > 0;
}

// Changes the competitor on the existing row, so `to` inherits the rest of it, such as nPilota.
// When `from` has no row in the race nothing is updated, and `to` is not linked either.
void RenameLinkBatt(kvl::ScriptRun& s, const QVariant& idBatt, const QVariant& from,
                    const QVariant& to) {
    s.exec(QStringLiteral(
               "UPDATE linkBatt SET idNome = :to WHERE idBatt = :idBatt AND idNome = :from"),
           {{kIdBatt, idBatt}, {QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
}

void DeleteLinkBatt(kvl::ScriptRun& s, const QVariant& idBatt, const QVariant& idNome) {
    s.exec(QStringLiteral("DELETE FROM linkBatt WHERE idBatt = :idBatt AND idNome = :idNome"),
           {{kIdBatt, idBatt}, {QStringLiteral("idNome"), idNome}});
}

// Both transponder and competitor must match, so links of the same transponder to other
// competitors stay.
void DeleteLinkTransp(kvl::ScriptRun& s, const QVariant& idNome, const QVariant& transp) {
    s.exec(QStringLiteral("DELETE FROM linkTransp WHERE transp = :transp AND idNome = :idNome"),
           {{QStringLiteral("transp"), transp}, {QStringLiteral("idNome"), idNome}});
}

// Takes only the laps `from` made with this transponder in this race. Laps with another
// transponder, and those stored with transponder 0, stay with `from`.
void MoveGiriOfTransponder(kvl::ScriptRun& s, const QVariant& idBatt, const QVariant& from,
                           const QVariant& to, const QVariant& transp) {
    s.exec(QStringLiteral("UPDATE giri SET idNome = :to WHERE idBatt = :idBatt AND idNome = :from "
                          "AND transp = :transp"),
           {{kIdBatt, idBatt},
            {QStringLiteral("from"), from},
            {QStringLiteral("to"), to},
            {QStringLiteral("transp"), transp}});
}

} // namespace

// --- reading rows ---

std::optional<GiriRecord> EditStatements::Q_giro(const QString& idx) const {
    return OneGiri(db_, QStringLiteral("idx = :idx"), {{QStringLiteral("idx"), idx}});
}

// The bound is strict here and inclusive in Q_findNextDn. With rows at prog 3, 5 and 8, asking
// with 5 gives 8 here and 5 there; to get the row before 5 from Q_findNextDn, ask with 4. `tipo`
// is an upper limit, so rows of lower types are found too.
std::optional<GiriRecord> EditStatements::Q_findNextUp(const QString& idBatt, int idNome, int tipo,
                                                       int prog) const {
    return OneGiri(db_,
                   QStringLiteral("idBatt = :idBatt AND idNome = :idNome AND tipo <= :tipo AND "
                                  "prog > :prog ORDER BY prog LIMIT 1"),
                   {{kIdBatt, idBatt},
                    {QStringLiteral("idNome"), idNome},
                    {QStringLiteral("tipo"), tipo},
                    {QStringLiteral("prog"), prog}});
}

std::optional<GiriRecord> EditStatements::Q_findNextDn(const QString& idBatt, int idNome, int tipo,
                                                       int prog) const {
    return OneGiri(db_,
                   QStringLiteral("idBatt = :idBatt AND idNome = :idNome AND tipo <= :tipo AND "
                                  "prog <= :prog ORDER BY prog DESC LIMIT 1"),
                   {{kIdBatt, idBatt},
                    {QStringLiteral("idNome"), idNome},
                    {QStringLiteral("tipo"), tipo},
                    {QStringLiteral("prog"), prog}});
}

// Should two rows of the race share a prog, the one with the lowest rowid is taken, so the answer
// does not vary between calls.
std::optional<GiriRecord> EditStatements::Q_giroProg(const QString& idBatt, int prog) const {
    return OneGiri(db_, QStringLiteral("idBatt = :idBatt AND prog = :prog ORDER BY rowid LIMIT 1"),
                   {{kIdBatt, idBatt}, {QStringLiteral("prog"), prog}});
}

// An idNome of 0 switches the competitor filter off and returns the rows of the whole race.
// Sorting by idNome first keeps each competitor's laps together, in prog order within the group.
std::vector<GiriRecord> EditStatements::Q_tempi0(const QString& idBatt, int idNome) const {
    return AllGiri(db_,
                   QStringLiteral("idBatt = :idBatt AND tipo <= 1 AND (:idNome = 0 OR idNome = "
                                  ":idNome) ORDER BY idNome, prog"),
                   {{kIdBatt, idBatt}, {QStringLiteral("idNome"), idNome}});
}

// The fastest lap comes first, but all that qualify are returned. COALESCE makes a flag that is
// NULL count as not set; a bare comparison with NULL would drop the row.
std::vector<GiriRecord> EditStatements::Q_loadGiriBest(const QString& idBatt, int idNome) const {
    return AllGiri(db_,
                   QStringLiteral("idBatt = :idBatt AND idNome = :idNome AND tipo <= 1 AND "
                                  "COALESCE(invalid, 0) = 0 AND COALESCE(invalidMan, 0) = 0 AND "
                                  "COALESCE(noTime, 0) = 0 AND giro > 0 ORDER BY tempo"),
                   {{kIdBatt, idBatt}, {QStringLiteral("idNome"), idNome}});
}

// Returns the laps below the threshold as well, with false beside them, so the caller sees the
// whole run in order. A time equal to the threshold counts as reaching it. Rows with giro 0 or 1
// are left out, and noTime is not looked at, unlike in Q_loadGiriBest.
std::vector<std::pair<GiriRecord, bool>>
EditStatements::Q_verDoppi(const QString& idBatt, int idNome, int tipo, double threshold) const {
    QSqlQuery q = kvl::Exec(
        db_,
        QStringLiteral("SELECT %1, tempo >= :tmin AS doppio FROM giri WHERE giro > 1 AND idBatt "
                       "= :idbatt AND idNome = :idnome AND tipo = :tipo AND COALESCE(invalid, 0) "
                       "= 0 AND COALESCE(invalidMan, 0) = 0 ORDER BY prog")
            .arg(kGiriColumns),
        {{QStringLiteral("tmin"), threshold},
         {QStringLiteral("idbatt"), idBatt},
         {QStringLiteral("idnome"), idNome},
         {QStringLiteral("tipo"), tipo}});
    std::vector<std::pair<GiriRecord, bool>> rows;
    while (q.next())
        rows.emplace_back(ReadGiri(q), q.value(16).toBool());
    return rows;
}

// Counts rows whatever their invalid, invalidMan and noTime flags say, so a competitor with
// nothing but invalid laps still gives a number above 0.
int EditStatements::Q_findTranspGiri(const QString& idBatt, int idNome, int tipo) const {
    return kvl::Value(db_,
                      QStringLiteral("SELECT COUNT(*) FROM giri WHERE idBatt = :idBatt AND idNome "
                                     "= :idNome AND tipo <= :tipo"),
                      {{kIdBatt, idBatt},
                       {QStringLiteral("idNome"), idNome},
                       {QStringLiteral("tipo"), tipo}})
        .toInt();
}

std::optional<int64_t> EditStatements::Q_usPass(const QString& idPass) const {
    const QVariant v = kvl::Value(db_, QStringLiteral("SELECT usRx FROM passaggi WHERE idx = :idx"),
                                  {{QStringLiteral("idx"), idPass}});
    // Null is kept apart from 0: toLongLong() would turn both into 0, and the caller could not
    // tell a missing time from a stored one.
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// --- writing rows ---

void EditStatements::Q_invalidaManIdx(bool invalid, const QString& idx) const {
    // invalidMan and invalid are separate flags, and Q_loadGiriBest, Q_verDoppi and S_stint skip a
    // row when either is set. Clearing this one therefore does not bring a lap back while invalid
    // is still 1.
    kvl::Exec(db_, QStringLiteral("UPDATE giri SET invalidMan = :invalid WHERE idx = :idx"),
              {{QStringLiteral("invalid"), invalid ? 1 : 0}, {QStringLiteral("idx"), idx}});
}

void EditStatements::Q_invalidaIdx(bool invalid, const QString& idx) const {
    kvl::Exec(db_, QStringLiteral("UPDATE giri SET invalid = :invalid WHERE idx = :idx"),
              {{QStringLiteral("invalid"), invalid ? 1 : 0}, {QStringLiteral("idx"), idx}});
}

// Replaces tempo and leaves corrT as it was. S_giroENota subtracts the stored corrT from tempo, so
// the value given here should already include that correction if one is stored.
void EditStatements::S_corrTempoA(double tempo, const QString& idx) const {
    kvl::Exec(db_, QStringLiteral("UPDATE giri SET tempo = :tempo WHERE idx = :idx"),
              {{QStringLiteral("tempo"), tempo}, {QStringLiteral("idx"), idx}});
}

// Gives the lap to another competitor without touching linkBatt or linkTransp; S_cambioGiro is the
// one that keeps the links in step.
void EditStatements::Q_modIdGiro(double tempo, int idNome, bool invalid, const QString& idx) const {
    kvl::Exec(db_,
              QStringLiteral("UPDATE giri SET tempo = :tempo, idNome = :id, invalid = :invalid "
                             "WHERE idx = :idx"),
              {{QStringLiteral("tempo"), tempo},
               {QStringLiteral("id"), idNome},
               {QStringLiteral("invalid"), invalid ? 1 : 0},
               {QStringLiteral("idx"), idx}});
}

// A toggle: NULL or 0 becomes 1 and anything else becomes 0, so calling it twice restores the
// flag. The note is overwritten in both directions.
void EditStatements::Q_noTime(const QString& nota, const QString& idx) const {
    kvl::Exec(db_,
              QStringLiteral("UPDATE giri SET noTime = CASE WHEN COALESCE(noTime, 0) = 0 THEN 1 "
                             "ELSE 0 END, nota = :nota WHERE idx = :idgiro"),
              {{QStringLiteral("nota"), nota}, {QStringLiteral("idgiro"), idx}});
}

// Changes the driver of the lap only; idNome, the entry the lap counts for, stays.
void EditStatements::Q_cambioPilotaT(int idPilota, const QString& idx) const {
    kvl::Exec(db_, QStringLiteral("UPDATE giri SET idPilotaT = :idPilota WHERE idx = :idx"),
              {{QStringLiteral("idPilota"), idPilota}, {QStringLiteral("idx"), idx}});
}

void EditStatements::S_giroENota(const QString& idx, double value, const QVariant& nota) const {
    // Static, so it is built at the first call and shared by later ones. That is why the lambda
    // captures nothing: a captured argument would keep the value of the first call, while s gives
    // those of the current run.
    static const kvl::Script S_giroENota(QStringLiteral("S_giroENota"), [](kvl::ScriptRun& s) {
        // The new correction replaces the old one instead of adding to it. With tempo 60 and corrT
        // 5, a value of 8 gives 60 - 5 + 8 = 63 and corrT 8; a later value of 0 gives 55, the time
        // without correction. Both assignments see the row as it was before the UPDATE, so the
        // corrT subtracted is still the old one.
        s.exec(QStringLiteral("UPDATE giri SET tempo = tempo - COALESCE(corrT, 0) + :Ptempo, corrT "
                              "= :Ptempo WHERE idx = :Pidx"),
               s.inputs());
        // A null note means leave the stored one alone, so a correction can be made without losing
        // it.
        if (!s.in(QStringLiteral("Pnota")).isNull())
            s.exec(QStringLiteral("UPDATE giri SET nota = :Pnota WHERE idx = :Pidx"), s.inputs());
    });
    S_giroENota.run(db_, {{QStringLiteral("Pidx"), idx},
                          {QStringLiteral("Ptempo"), value},
                          {QStringLiteral("Pnota"), nota}});
}

void EditStatements::S_insGiroMan(const QString& idBatt, int prog, int tipo, int64_t usRx,
                                  int idNome, double tempo, int transp) const {
    static const kvl::Script S_insGiroMan(QStringLiteral("S_insGiroMan"), [](kvl::ScriptRun& s) {
        // Makes room before the insert: with rows at 1, 2 and 3 and a new lap at 2, the old ones
        // become 1, 3 and 4. Done after the insert, the shift would move the new row too. Flags
        // and other competitors' laps move as well, since prog runs through the whole race.
        s.exec(QStringLiteral(
                   "UPDATE giri SET prog = prog + 1 WHERE idBatt = :PidBatt AND prog >= :Pprog"),
               s.inputs());
        // CURRENT_GUID() is not built into SQLite, so the connection must provide it. With giro 1
        // the lap passes the giro > 0 test of Q_loadGiriBest but not the giro > 1 test of
        // Q_verDoppi.
        s.exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx, idNome, tempo, "
                              "transp, giro, manu, idPass) VALUES (CURRENT_GUID(), :Pprog, "
                              ":PidBatt, :Ptipo, :PusRx, :Pidnome, :Ptempo, :Ptransp, 1, 1, :nil)"),
               s.inputs());
    });
    S_insGiroMan.run(db_, {{QStringLiteral("PidBatt"), idBatt},
                           {QStringLiteral("Pprog"), prog},
                           {QStringLiteral("Ptipo"), tipo},
                           {QStringLiteral("PusRx"), qint64(usRx)},
                           {QStringLiteral("Pidnome"), idNome},
                           {QStringLiteral("Ptempo"), tempo},
                           {QStringLiteral("Ptransp"), transp},
                           {QStringLiteral("nil"), kNilGuid}});
}

// prog and idx must both fit the row. If the lap has been renumbered since the caller read it,
// nothing is deleted and the result is false.
bool EditStatements::S_delGiroMan(const QString& idBatt, int prog, const QString& idx) const {
    static const kvl::Script S_delGiroMan(QStringLiteral("S_delGiroMan"), [](kvl::ScriptRun& s) {
        const int deleted =
            s.exec(
                 QStringLiteral(
                     "DELETE FROM giri WHERE idBatt = :PidBatt AND prog = :Pprog AND idx = :Pidx"),
                 s.inputs())
                .numRowsAffected();
        // Closes the gap only when a row has gone: deleting 2 from 1, 2, 3, 4 leaves 1, 2, 3.
        // Without the test, a delete that matched nothing would still pull row 3 down onto prog 2,
        // and two rows would share it.
        if (deleted > 0)
            s.exec(QStringLiteral(
                       "UPDATE giri SET prog = prog - 1 WHERE idBatt = :PidBatt AND prog > :Pprog"),
                   s.inputs());
        s.setOut(QStringLiteral("deleted"), deleted > 0);
    });
    return S_delGiroMan
        .run(db_, {{QStringLiteral("PidBatt"), idBatt},
                   {QStringLiteral("Pprog"), prog},
                   {QStringLiteral("Pidx"), idx}})
        .value(QStringLiteral("deleted"))
        .toBool();
}

void EditStatements::S_insBandiera(const QString& idBatt, int prog, int tipo, int64_t usRx) const {
    static const kvl::Script S_insBandiera(QStringLiteral("S_insBandiera"), [](kvl::ScriptRun& s) {
        // The same shift as in S_insGiroMan, and before the insert for the same reason.
        s.exec(QStringLiteral(
                   "UPDATE giri SET prog = prog + 1 WHERE idBatt = :PidBatt AND prog >= :Pprog"),
               s.inputs());
        // The row belongs to no competitor: idNome, transp, giro and tempo are all 0. Queries for
        // one competitor's id do not pick it up, but it holds a prog of its own in the race's
        // sequence.
        s.exec(QStringLiteral("INSERT INTO giri (idx, prog, idBatt, tipo, usRx, idNome, idPass, "
                              "giro, tempo, transp, manu) VALUES (CURRENT_GUID(), :Pprog, "
                              ":PidBatt, :Ptipo, :PusRx, 0, :nil, 0, 0, 0, 1)"),
               s.inputs());
    });
    S_insBandiera.run(db_, {{QStringLiteral("PidBatt"), idBatt},
                            {QStringLiteral("Pprog"), prog},
                            {QStringLiteral("Ptipo"), tipo},
                            {QStringLiteral("PusRx"), qint64(usRx)},
                            {QStringLiteral("nil"), kNilGuid}});
}

// Moves the lap's moment only. Its prog and tempo stay, as do the neighbouring laps, and the
// passaggi row is untouched, so Q_usPass still returns the time stored there.
void EditStatements::S_spostaGiro(const QString& idx, int64_t usRx) const {
    kvl::Exec(db_, QStringLiteral("UPDATE giri SET usRx = :usRx WHERE idx = :idx"),
              {{QStringLiteral("usRx"), qint64(usRx)}, {QStringLiteral("idx"), idx}});
}

void EditStatements::Q_aggiornaPilota(int idPilota, const QString& idBatt, int idTeam,
                                      int tipo) const {
    // The inner SELECT picks one row, the team's latest of this type with tempo 0. With tempo 0 at
    // prog 4 and 9 and a timed row at 12, the row at 9 gets the driver. When there is none the
    // subquery is NULL, idx matches nothing and no row changes.
    kvl::Exec(db_,
              QStringLiteral("UPDATE giri SET idPilotaT = :idPilota WHERE idx = (SELECT idx FROM "
                             "giri WHERE idBatt = :idBatt AND idNome = :idteam AND tipo = :tipo "
                             "AND tempo = 0 ORDER BY prog DESC LIMIT 1)"),
              {{QStringLiteral("idPilota"), idPilota},
               {kIdBatt, idBatt},
               {QStringLiteral("idteam"), idTeam},
               {QStringLiteral("tipo"), tipo}});
}

// One pass gives the driver's share and the team's total. If driver 7 has rows of 10 and 20 and
// driver 8 one of 30, asking for 7 returns stint 2, tempo 30 and totStint 3. The outer COALESCE is
// for the case of no rows at all, where SUM is NULL but COUNT is 0.
EditStatements::Stints EditStatements::S_stint(const QString& idBatt, int idNome, int tipo,
                                               int idPilota) const {
    QSqlQuery q = kvl::Exec(
        db_,
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN idPilotaT = :idPilota THEN 1 ELSE 0 END), "
                       "0), COALESCE(SUM(CASE WHEN idPilotaT = :idPilota THEN tempo ELSE 0 END), "
                       "0), COUNT(*) FROM giri WHERE idBatt = :idBatt AND idNome = :idNome AND "
                       "tipo = :tipo AND COALESCE(invalid, 0) = 0 AND COALESCE(invalidMan, 0) = 0"),
        {{QStringLiteral("idPilota"), idPilota},
         {kIdBatt, idBatt},
         {QStringLiteral("idNome"), idNome},
         {QStringLiteral("tipo"), tipo}});
    Stints s;
    if (q.next()) {
        s.stint = q.value(0).toInt();
        s.tempo = q.value(1).toDouble();
        s.totStint = q.value(2).toInt();
    }
    return s;
}

// --- competitors and transponders ---

std::vector<int32_t> EditStatements::Q_transpNome(int idNome) const {
    // Sorted by prog, which S_addTransp hands out as the highest so far plus one, so a transponder
    // added that way comes last.
    QSqlQuery q = kvl::Exec(
        db_, QStringLiteral("SELECT transp FROM linkTransp WHERE idNome = :idNome ORDER BY prog"),
        {{QStringLiteral("idNome"), idNome}});
    std::vector<int32_t> t;
    while (q.next())
        t.push_back(q.value(0).toInt());
    return t;
}

std::optional<NomeRecord> EditStatements::Q_nome(int idNome) const {
    const auto rows =
        AllNomi(db_, QStringLiteral("WHERE idx = :idNome"), {{QStringLiteral("idNome"), idNome}});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// soloTeam picks one kind or the other: true gives the team rows alone, false the rows that are
// not teams, never both together.
std::vector<NomeRecord> EditStatements::Q_nomi(bool soloTeam, const QString& team) const {
    // A null QString is replaced because it would be bound as SQL NULL. Both comparisons with
    // :team would then yield NULL, and the query would return nothing.
    return AllNomi(db_,
                   QStringLiteral("WHERE COALESCE(flTeam, 0) = :soloTeam AND (:team = '' OR team "
                                  "= :team) ORDER BY numGara, cognome"),
                   {{QStringLiteral("soloTeam"), soloTeam ? 1 : 0},
                    {QStringLiteral("team"), team.isNull() ? QString(QLatin1String("")) : team}});
}

// Finds the other members of a team: the competitor given by noIdNome is left out, and so are rows
// that stand for a team themselves.
std::vector<NomeRecord> EditStatements::Q_findTeam(const QString& team, int noIdNome) const {
    return AllNomi(db_,
                   QStringLiteral("WHERE team = :team AND idx <> :noIdnome AND "
                                  "COALESCE(flTeam, 0) = 0 ORDER BY cognome"),
                   {{QStringLiteral("team"), team}, {QStringLiteral("noIdnome"), noIdNome}});
}

// A transponder may be linked to several competitors; the highest id comes first. Ids below 0,
// which Q_nextTranspNeg looks for, are left out.
std::vector<int32_t> EditStatements::Q_findTransp(int transp) const {
    QSqlQuery q = kvl::Exec(db_,
                            QStringLiteral("SELECT idNome FROM linkTransp WHERE transp = :transp "
                                           "AND idNome > 0 ORDER BY idNome DESC"),
                            {{QStringLiteral("transp"), transp}});
    std::vector<int32_t> ids;
    while (q.next())
        ids.push_back(q.value(0).toInt());
    return ids;
}

// Returns the lowest negative id already in use, not a free one. With -1 and -4 linked it gives
// -4, so the next free id is -5; with none it gives 0, and the next is -1.
int EditStatements::Q_nextTranspNeg() const {
    return kvl::Value(db_, QStringLiteral("SELECT COALESCE(MIN(idNome), 0) AS totale FROM "
                                          "linkTransp WHERE idNome < 0"))
        .toInt();
}

// Changes the nomi row only. An entry slot holds its own copy of flNoTempi, which has to be set or
// filled again separately.
void EditStatements::Q_setGhost(bool ghost, int idNome) const {
    kvl::Exec(db_, QStringLiteral("UPDATE nomi SET flNoTempi = :flGhost WHERE idx = :idNome"),
              {{QStringLiteral("flGhost"), ghost ? 1 : 0}, {QStringLiteral("idNome"), idNome}});
}

// Removes the link alone; laps already recorded with the transponder keep their competitor, and
// linkBatt is not changed.
void EditStatements::Q_delTransp(int transp, int idNome) const {
    kvl::Exec(db_,
              QStringLiteral("DELETE FROM linkTransp WHERE transp = :transp AND idNome = :idNome"),
              {{QStringLiteral("transp"), transp}, {QStringLiteral("idNome"), idNome}});
}

void EditStatements::Q_cambioGiri(int idNomeN, const QString& idBatt, int transp,
                                  int idNomeO) const {
    kvl::Exec(db_,
              QStringLiteral("UPDATE giri SET idNome = :idNomeN WHERE idBatt = :idBatt AND idNome "
                             "= :idNomeO AND transp = :transp"),
              {{QStringLiteral("idNomeN"), idNomeN},
               {kIdBatt, idBatt},
               {QStringLiteral("transp"), transp},
               {QStringLiteral("idNomeO"), idNomeO}});
}

// Splits the laps by transponder, giving each its own id: with offsId -1000, laps of transponder 5
// go to -1005 and those of 6 to -1006. Transponders above maxFC are left where they are.
void EditStatements::Q_cambioFC(int offsId, const QString& idBatt, int maxFC, int idNome) const {
    // Transponder 0 marks the rows made without one (manual laps, corrections, driver changes):
    // they stay with the competitor.
    kvl::Exec(db_,
              QStringLiteral("UPDATE giri SET idNome = :offsId - transp WHERE idBatt = :idBatt AND "
                             "idNome = :idNome AND transp BETWEEN 1 AND :maxFC"),
              {{QStringLiteral("offsId"), offsId},
               {kIdBatt, idBatt},
               {QStringLiteral("maxFC"), maxFC},
               {QStringLiteral("idNome"), idNome}});
}

// Hands a transponder of idNomeO to idNomeN, together with the laps it made in this race. The two
// ids must differ: with the same id, the step on linkBatt would delete the competitor's own row.
void EditStatements::S_addTransp(const QString& idBatt, int idNomeN, int idNomeO,
                                 int transp) const {
    static const kvl::Script S_addTransp(QStringLiteral("S_addTransp"), [](kvl::ScriptRun& s) {
        const QVariant race = s.in(kIdBatt), to = s.in(QStringLiteral("idNomeN")),
                       from = s.in(QStringLiteral("idNomeO")), t = s.in(QStringLiteral("transp"));
        // `from` leaves the race's list either way. If `to` is not yet in it, it takes over the
        // row of `from`; if it is, a rename would list it twice, so the row of `from` is deleted
        // instead.
        if (!HasLinkBatt(s, race, to))
            RenameLinkBatt(s, race, from, to);
        else
            DeleteLinkBatt(s, race, from);
        DeleteLinkTransp(s, from, t);
        const bool owns = s.value(QStringLiteral("SELECT COUNT(*) FROM linkTransp WHERE idNome = "
                                                 ":idNome AND transp = :transp"),
                                  {{QStringLiteral("idNome"), to}, {QStringLiteral("transp"), t}})
                              .toInt() > 0;
        // Skipped when `to` already has the transponder, which would otherwise be linked twice.
        // The SELECT yields one row even when `to` has no links, because MAX is an aggregate: prog
        // is then 0 + 1 = 1, and after links 1 and 2 it is 3.
        if (!owns)
            s.exec(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) SELECT :idNome, "
                                  ":transp, COALESCE(MAX(prog), 0) + 1 FROM linkTransp WHERE "
                                  "idNome = :idNome"),
                   {{QStringLiteral("idNome"), to}, {QStringLiteral("transp"), t}});
        // Laps that `from` made with other transponders are not moved, even though `from` is no
        // longer in linkBatt.
        MoveGiriOfTransponder(s, race, from, to, t);
    });
    S_addTransp.run(db_, {{kIdBatt, idBatt},
                          {QStringLiteral("idNomeN"), idNomeN},
                          {QStringLiteral("idNomeO"), idNomeO},
                          {QStringLiteral("transp"), transp}});
}

void EditStatements::S_dissociaNome(const QString& idBatt, int idNomeN, int idNomeO,
                                    int transp) const {
    static const kvl::Script S_dissociaNome(
        QStringLiteral("S_dissociaNome"), [](kvl::ScriptRun& s) {
            const QVariant race = s.in(kIdBatt), to = s.in(QStringLiteral("idNomeN")),
                           from = s.in(QStringLiteral("idNomeO")),
                           t = s.in(QStringLiteral("transp"));
            // Unlike S_addTransp, when `to` is already in the race the row of `from` stays, so
            // both remain in it.
            if (!HasLinkBatt(s, race, to))
                RenameLinkBatt(s, race, from, to);
            // The link row itself changes owner and so keeps its prog, where S_addTransp deletes
            // it and adds one at the end. Whether `to` already has this transponder is not checked
            // here.
            s.exec(QStringLiteral("UPDATE linkTransp SET idNome = :to WHERE transp = :transp AND "
                                  "idNome = :from"),
                   {{QStringLiteral("to"), to},
                    {QStringLiteral("transp"), t},
                    {QStringLiteral("from"), from}});
            MoveGiriOfTransponder(s, race, from, to, t);
        });
    S_dissociaNome.run(db_, {{kIdBatt, idBatt},
                             {QStringLiteral("idNomeN"), idNomeN},
                             {QStringLiteral("idNomeO"), idNomeO},
                             {QStringLiteral("transp"), transp}});
}

// Moves one lap, found by idx. flDel says whether idNomeO also leaves the race's list and loses
// the transponder; its other laps are not moved in either case.
void EditStatements::S_cambioGiro(const QString& idBatt, const QString& idGiro, int idNomeN,
                                  int idNomeO, int transp, bool flDel) const {
    static const kvl::Script S_cambioGiro(QStringLiteral("S_cambioGiro"), [](kvl::ScriptRun& s) {
        const QVariant race = s.in(kIdBatt), to = s.in(QStringLiteral("idNomeN")),
                       from = s.in(QStringLiteral("idNomeO"));
        const bool del = s.in(QStringLiteral("flDel")).toBool();
        // When `to` is new to the race, flDel decides how it gets in: by taking over the row of
        // `from`, or by a row of its own with the next nPilota, 13 if the highest is 12 and 1 in
        // an empty race. When `to` is already in, flDel only removes the row of `from`.
        if (!HasLinkBatt(s, race, to)) {
            if (del)
                RenameLinkBatt(s, race, from, to);
            else
                s.exec(QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) SELECT "
                                      ":idBatt, :idNome, COALESCE(MAX(nPilota), 0) + 1 FROM "
                                      "linkBatt WHERE idBatt = :idBatt"),
                       {{kIdBatt, race}, {QStringLiteral("idNome"), to}});
        } else if (del) {
            DeleteLinkBatt(s, race, from);
        }
        // The transponder is used for this unlinking alone, so its value has no effect when flDel
        // is false. It is not linked to `to` here.
        if (del)
            DeleteLinkTransp(s, from, s.in(QStringLiteral("transp")));
        s.exec(QStringLiteral("UPDATE giri SET idNome = :to WHERE idx = :idGiro"),
               {{QStringLiteral("to"), to}, {QStringLiteral("idGiro"), s.in("idGiro")}});
    });
    S_cambioGiro.run(db_, {{kIdBatt, idBatt},
                           {QStringLiteral("idGiro"), idGiro},
                           {QStringLiteral("idNomeN"), idNomeN},
                           {QStringLiteral("idNomeO"), idNomeO},
                           {QStringLiteral("transp"), transp},
                           {QStringLiteral("flDel"), flDel}});
}

// Clears the competitor's rows for this race from gara and giri. linkBatt and linkTransp are left
// as they are, and the prog of the remaining laps is not closed up, so gaps can stay behind.
void EditStatements::S_delNomeGara(const QString& idBatt, int idNome) const {
    static const kvl::Script S_delNomeGara(QStringLiteral("S_delNomeGara"), [](kvl::ScriptRun& s) {
        s.exec(QStringLiteral("DELETE FROM gara WHERE idBatt = :idBatt AND idNome = :idNome"),
               s.inputs());
        s.exec(QStringLiteral("DELETE FROM giri WHERE idBatt = :idBatt AND idNome = :idNome"),
               s.inputs());
    });
    S_delNomeGara.run(db_, {{kIdBatt, idBatt}, {QStringLiteral("idNome"), idNome}});
}

void EditStatements::S_addPlaceholder(const QString& idBatt, int idNome, int transp) const {
    static const kvl::Script S_addPlaceholder(
        QStringLiteral("S_addPlaceholder"), [](kvl::ScriptRun& s) {
            // Inserted without a check and with prog fixed at 1, so idNome should be an id that
            // has no links yet, such as one below the result of Q_nextTranspNeg.
            s.exec(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (:idNome, "
                                  ":transp, 1)"),
                   s.inputs());
            // Here the race link is checked first, so an id already in the race keeps its row and
            // its nPilota.
            if (!HasLinkBatt(s, s.in(kIdBatt), s.in(QStringLiteral("idNome"))))
                s.exec(QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) SELECT "
                                      ":idBatt, :idNome, COALESCE(MAX(nPilota), 0) + 1 FROM "
                                      "linkBatt WHERE idBatt = :idBatt"),
                       s.inputs());
        });
    S_addPlaceholder.run(db_, {{kIdBatt, idBatt},
                               {QStringLiteral("idNome"), idNome},
                               {QStringLiteral("transp"), transp}});
}

} // namespace kvltime
