/*
 * Turns a dataset name into the SQL text a print reads, keeps one reusable dataset per name, and
 * answers the variables a template asks for. A print first calls Build, which assembles the
 * statement and binds the fixed values, then Open, which adds the values of this run and executes
 * it; datasets marked for the engine are opened by the report instead. AttachTo hands the same
 * dataset objects to a report, together with callbacks into this object, and CloseAfterReport ends
 * the run. The rest formats times and keeps the weather picture file that the variable meteoIMG
 * points to.
 */
#include "Manager/stampe/TDMstampa.h"

#include "Manager/data/TDataB.h"
#include "Manager/data/WeatherPictures.h"

#include "Common/report/Report.h"
#include "Common/report/ReportError.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

namespace kvlmanager {

namespace {

using kvl::report::SqlDataset;

// "Event" carries the calculated text CLC_descmerge after the columns of its query.
class EventDataset : public SqlDataset {
public:
    using SqlDataset::SqlDataset;
    QStringList fields() const override {
        QStringList f = SqlDataset::fields();
        f << QStringLiteral("CLC_descmerge");
        return f;
    }
    // The calculated column sits one past the last query column: with 30 columns in the query,
    // numbered 0 to 29, its index is 30. fields() appends the name at the same place, and the two
    // must stay in step.
    int fieldIndex(const QString& name) const override {
        if (name.compare(QLatin1String("CLC_descmerge"), Qt::CaseInsensitive) == 0)
            return static_cast<int>(SqlDataset::fields().size());
        return SqlDataset::fieldIndex(name);
    }
    QVariant value(int field) const override {
        const int own = static_cast<int>(SqlDataset::fields().size());
        if (field != own)
            return SqlDataset::value(field);
        // Past the last row there is no tpMerge to read, so the calculated column is NULL there.
        if (eof())
            return QVariant();
        // tpMerge is looked up through the base class, so this override is not entered again for
        // the calculated column.
        return TDMstampa::DescMerge(
            SqlDataset::value(SqlDataset::fieldIndex(QStringLiteral("tpMerge"))));
    }
};

// engineOpens is passed on to the report in AttachTo, while engineCloses is read by
// CloseAfterReport alone. A new entry also needs its own branch in Statement, or Build throws for
// it.
struct DatasetDef {
    const char* name;
    bool engineOpens;
    bool engineCloses;
};

// The datasets in their fixed order, with who opens and who closes them.
constexpr DatasetDef kDatasets[] = {
    {"Event", false, true},       {"Result", false, true},       {"Laps", false, true},
    {"Iscritti", true, false},    {"PartenzaGara", false, true}, {"MediaLaps", false, true},
    {"SumLaps", false, true},     {"LapsDriver", true, false},   {"BestLaps", true, false},
    {"Transponder", true, false}, {"LapsEnduro", false, true},   {"Classifica", false, true},
    {"PosYL", false, true},       {"Note", false, true},         {"Cambi", false, true},
    {"Team", false, true},        {"PitSpeed", false, true},     {"Lapchart", true, true},
    {"Best", true, true},         {"DescBatt", false, true},     {"DriverStay", true, false},
    {"DriverData", true, false},
};

// Needs the alias N for `nomi` in the surrounding query. The lowest prog wins, and a competitor
// without a transponder gets NULL rather than losing his row.
const QString kFirstTransp = QStringLiteral(
    "(SELECT T.transp FROM linkTransp T WHERE T.idNome = N.idx ORDER BY T.prog LIMIT 1) AS transp");

// A column name of `nomi` as the field selection hands it over; anything else never reaches SQL.
QString CheckedColumn(const QString& column) {
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A column name cannot be a bound value and has to be written into the SQL text, hence this
    // test. An empty name fails it too, so callers handle the empty case first.
    if (!ident.match(column).hasMatch())
        throw kvl::Error(QStringLiteral("Not a column: %1").arg(column));
    return column;
}

// All six columns are always present, so a template can name cambio1 to cambio6 whatever the print
// chose. With the list {team} the result is N.team AS cambio1, followed by '' AS cambio2 and so on
// up to cambio6; entries after the sixth are ignored.
QString CambioColumns(const QStringList& cambio) {
    QStringList cols;
    for (int k = 0; k < 6; ++k) {
        const QString c = k < cambio.size() ? cambio[k] : QString();
        cols << (c.isEmpty() ? QStringLiteral("''") : QStringLiteral("N.") + CheckedColumn(c)) +
                    QStringLiteral(" AS cambio%1").arg(k + 1);
    }
    return cols.join(QStringLiteral(", "));
}

// Each condition gets its own parentheses, so an OR inside it cannot undo the fixed part: "a = 1"
// with "x OR y" becomes a = 1 AND (x OR y). The fixed part is not wrapped and must therefore be a
// plain chain of ANDs.
QString Where(const QString& fixed, const QStringList& conditions) {
    QString w = QStringLiteral(" WHERE ") + fixed;
    for (const QString& c : conditions)
        w += QStringLiteral(" AND (") + c + u')';
    return w;
}

// A chosen order replaces the whole fallback and is inserted as it stands, so it must be a
// complete list without the words ORDER BY.
QString OrderBy(const QString& chosen, const QString& fallback) {
    return QStringLiteral(" ORDER BY ") + (chosen.isEmpty() ? fallback : chosen);
}

// The conditions of a lap that the lap prints show (kind lap or pit lap, valid, counted, of a
// real transponder or a competitor).
const QString kLapKinds = QStringLiteral(
    "G.tipo IN (0, 1) AND G.invalidMan = 0 AND G.giro > 0 AND (G.transp > 9 OR G.idNome > 0)");

// A heat whose laps the event-wide prints read: no combined heat, no heat of the second timing
// loop (its description ends with " [L2]", trailing blanks and control characters left aside).
const QString kSecondLoop = QStringLiteral(" [L2]");
// %1 is the alias of `batt`, filled in by the user of this text, and :L2 must be bound. The last
// LENGTH(:L2) characters are compared, here five: "Heat 3 [L2]  " loses its trailing blanks, ends
// in " [L2]" and is left out. The COALESCE calls keep heats with a NULL type or description.
const QString kOrdinaryHeat =
    QStringLiteral("COALESCE(%1.tpMerge, 0) = 0 AND SUBSTR(RTRIM(COALESCE(%1.descriz, ''), ' ' || "
                   "CHAR(9, 10, 13)), -LENGTH(:L2)) <> :L2");

// A lap that counts for the best laps of the event, in an ordinary heat (the heats are chosen
// once, not tested again for every lap).
const QString kBestLap =
    QStringLiteral("G.tipo <= :tipoG AND G.invalid = 0 AND G.invalidMan = 0 AND G.noTime = 0 AND "
                   "G.giro > 0 AND G.tempo > 0 AND G.idBatt IN (SELECT H.idBatt FROM batt H "
                   "WHERE ") +
    kOrdinaryHeat.arg(QStringLiteral("H")) + u')';

// The same choice as kFirstTransp, but keyed on `linkBatt`. It has its own name because the rows
// it joins also bring the transp column of `giri`.
const QString kFirstTransp1 = QStringLiteral("(SELECT T.transp FROM linkTransp T WHERE T.idNome = "
                                             "L.idNome ORDER BY T.prog LIMIT 1) AS transp1");

// The time of day of the competitor's pit row of that kind nearest in decoder time to the lap
// (the first of equally near ones). SQLite resolves no outer column in a subquery's ORDER BY, so
// the nearest distance is found first.
QString PitTime(const QString& kind) {
    // Filled in two steps, because arg() replaces the lowest marker left: the first call puts the
    // kind into :%1, and the later calls put the alias PI or PN into %2. Rows without a competitor
    // all share idNome 0, so for them the transponder must match as well.
    const QString pitRows =
        QStringLiteral("FROM giri %2 WHERE %2.idBatt = G.idBatt AND %2.idNome = G.idNome AND "
                       "(G.idNome > 0 OR %2.transp = G.transp) AND %2.tipo = :%1 AND %2.invalid = "
                       "0 AND %2.invalidMan = 0 AND (%2.transp > 9 OR %2.idNome > 0)")
            .arg(kind);
    // For a lap at usRx 5000 with pit rows at 4000 and 6000 the smallest distance is 1000, both
    // rows match, and the lower prog decides. Without a pit row of that kind the result is NULL.
    return QStringLiteral("(SELECT P.orario FROM passaggi P WHERE P.idx = (SELECT PI.idPass ") +
           pitRows.arg(QStringLiteral("PI")) +
           QStringLiteral(" AND ABS(PI.usRx - G.usRx) = (SELECT MIN(ABS(PN.usRx - G.usRx)) ") +
           pitRows.arg(QStringLiteral("PN")) + QStringLiteral(") ORDER BY PI.prog LIMIT 1))");
}

// Expects the name in lower case. Branches use only the parts they mention, so conditions or an
// order given to "note" or "team", for example, have no effect. Conditions and order texts have to
// use the table aliases of their branch.
QString Statement(const QString& lower, const StatementParts& p) {
    // The left join keeps a heat that belongs to no group, with an empty text as gruppo.
    if (lower == u"event")
        return QStringLiteral("SELECT B.*, COALESCE(G.gruppo, '') AS gruppo FROM batt B "
                              "LEFT JOIN gruppi G ON G.idGruppo = B.idGruppo") +
               Where(QStringLiteral("B.idBatt = :idbatt"), p.conditions);
    // A result row needs its `linkBatt` row to appear at all, while a missing competitor or
    // country only leaves empty columns. The column altro exists even when no extra column was
    // chosen.
    if (lower == u"result")
        return QStringLiteral("SELECT R.*, L.nPilota, N.*, C.flag24, ") + kFirstTransp +
               QStringLiteral(", ") + CambioColumns(p.cambio) + QStringLiteral(", ") +
               (p.extra.isEmpty() ? QStringLiteral("''")
                                  : QStringLiteral("N.") + CheckedColumn(p.extra)) +
               QStringLiteral(" AS altro") +
               QStringLiteral(" FROM gara R JOIN linkBatt L ON L.idBatt = R.idBatt AND L.idNome "
                              "= R.idNome LEFT JOIN nomi N ON N.idx = R.idNome LEFT JOIN country C "
                              "ON C.iso3 = N.naz") +
               Where(QStringLiteral("R.idBatt = :idbatt"), p.conditions) +
               OrderBy(p.order, QStringLiteral("R.posiz"));
    // Invalid laps come in only if they have wup = 1 and the print binds :wup as 1; that value is
    // not among the fixed bindings. The position from `gara` is renamed posizRis because `giri`
    // has a posiz of its own.
    if (lower == u"laps")
        return QStringLiteral("SELECT G.*, N.*, R.posiz AS posizRis, R.giri AS giriRis, R.meglio "
                              "FROM giri G LEFT JOIN nomi N ON N.idx = G.idNome LEFT JOIN gara R "
                              "ON R.idBatt = G.idBatt AND R.idNome = G.idNome") +
               Where(QStringLiteral("G.idBatt = :idbatt AND ") + kLapKinds +
                         QStringLiteral(" AND (G.invalid = 0 OR (G.wup = 1 AND :wup = 1))"),
                     p.conditions) +
               OrderBy(p.order, QStringLiteral("G.idNome, G.prog"));
    // Grouping by lap gives one row per lap with its earliest and latest time: linked rows at usRx
    // 100, 250 and 400 give tIn 100 and tOut 400. A lap without a valid linked row is dropped by
    // the inner joins.
    if (lower == u"lapsenduro")
        return QStringLiteral(
                   "SELECT G.*, N.*, MIN(P.usRx) AS tIn, MAX(P.usRx) AS tOut FROM giri G "
                   "JOIN linkPosto LP ON LP.idGiro = G.idx JOIN posto P ON P.idx = "
                   "LP.idPosto AND P.invalid = 0 LEFT JOIN nomi N ON N.idx = G.idNome") +
               Where(QStringLiteral("G.idBatt = :idbatt AND G.invalid = 0 AND ") + kLapKinds,
                     p.conditions) +
               QStringLiteral(" GROUP BY LP.idGiro ORDER BY G.idNome, G.prog");
    // T.prog = 1 stands in the join and not in WHERE, so a competitor without a transponder is
    // still listed. The 1 = 1 only gives Where() a fixed part to which it can attach the
    // conditions.
    if (lower == u"iscritti")
        return QStringLiteral("SELECT N.*, T.transp, TR.rapido, C.flag24, ") +
               CambioColumns(p.cambio) +
               QStringLiteral(" FROM nomi N LEFT JOIN linkTransp T ON T.idNome = N.idx AND T.prog "
                              "= 1 LEFT JOIN transp TR ON TR.transp = T.transp LEFT JOIN country C "
                              "ON C.iso3 = N.naz") +
               (p.conditions.isEmpty() ? QString() : Where(QStringLiteral("1 = 1"), p.conditions)) +
               OrderBy(p.order, QStringLiteral("N.cognome, N.nome"));
    // nnn is a sort key that a print can name in its order: an empty or NULL race number becomes
    // 'zzzz' and sorts after numbers written as digits. The fallback order does not use it.
    if (lower == u"partenzagara")
        return QStringLiteral(
                   "SELECT B.*, L.*, N.*, COALESCE(NULLIF(N.numGara, ''), 'zzzz') AS nnn "
                   "FROM batt B JOIN linkBatt L ON L.idBatt = B.idBatt LEFT JOIN nomi N "
                   "ON N.idx = L.idNome") +
               Where(QStringLiteral("B.idBatt = :idbatt"), p.conditions) +
               OrderBy(p.order, QStringLiteral("L.nPilota"));
    // Unlike "iscritti" there is no limit on prog, so a competitor with three transponders gives
    // three rows and one without any gives a single row with transp NULL.
    if (lower == u"transponder")
        return QStringLiteral("SELECT N.*, T.transp, TR.rapido FROM nomi N LEFT JOIN linkTransp T "
                              "ON T.idNome = N.idx LEFT JOIN transp TR ON TR.transp = T.transp "
                              "ORDER BY N.numGara, N.cognome, N.nome");
    if (lower == u"classifica")
        return QStringLiteral("SELECT * FROM class WHERE idNome = :idNome ORDER BY prog");
    // The range :tipoDa to :tipoA limits only the laps chosen for their note text. Laps with corrT
    // other than 0 or with noTime = 1 are listed whatever their kind.
    if (lower == u"note")
        return QStringLiteral("SELECT G.*, N.*, B.descriz FROM giri G LEFT JOIN nomi N ON N.idx = "
                              "G.idNome JOIN batt B ON B.idBatt = G.idBatt WHERE G.idBatt = "
                              ":idBatt AND ((COALESCE(G.nota, '') <> '' AND G.tipo BETWEEN :tipoDa "
                              "AND :tipoA) OR G.corrT <> 0 OR G.noTime = 1) ORDER BY G.prog");
    // `nomi` is joined twice: NT through the lap's idNome for the team name, NP through idPilotaT
    // for the driver. Both are left joins, so a change without a known driver still shows.
    if (lower == u"cambi")
        return QStringLiteral("SELECT G.*, NT.team AS nomeTeam, NP.nome AS nomePilota, NP.cognome "
                              "AS cognomePilota, NP.numGara AS nGaraPilota FROM giri G LEFT JOIN "
                              "nomi NT ON NT.idx = G.idNome LEFT JOIN nomi NP ON NP.idx = "
                              "G.idPilotaT WHERE G.idBatt = :idbatt AND G.tipo = :tipo AND "
                              "G.invalid = 0 AND G.invalidMan = 0 ORDER BY G.idNome, G.prog");
    // Reads all of `stampa1` with no heat condition, so the table must hold just the rows of the
    // chart being printed when this opens.
    if (lower == u"lapchart")
        // Each row also carries the race numbers of its lap in position order, for one line a lap.
        return QStringLiteral(
            "SELECT S.*, L.numeri FROM stampa1 S JOIN (SELECT giro, GROUP_CONCAT(TRIM(nGara), "
            "'  ') AS numeri FROM (SELECT giro, nGara FROM stampa1 ORDER BY giro, posiz) GROUP BY "
            "giro) L ON L.giro = S.giro ORDER BY S.giro, S.posiz");
    if (lower == u"best")
        return QStringLiteral("SELECT R.*, N.*, C.flag24, ") + kFirstTransp +
               QStringLiteral(" FROM gara R LEFT JOIN nomi N ON N.idx = R.idNome LEFT JOIN country "
                              "C ON C.iso3 = N.naz WHERE R.idBatt = :idbatt AND R.idNome = "
                              ":idnome");
    if (lower == u"descbatt")
        return QStringLiteral("SELECT M.*, B.* FROM linkMerge M JOIN batt B ON B.idBatt = "
                              "M.idBatt WHERE M.idMerge = :idMerge ORDER BY M.prog");
    // `tipo = 3` yields 0 or 1 in SQLite, which puts rows of type 3 behind all others before
    // orario is compared. The table is read whole, without bindings.
    if (lower == u"driverstay")
        // The total last, also when a decoder's time of day runs ahead of the computer's clock.
        return QStringLiteral(
            "SELECT orario, tipo, tempo FROM stampaPerm ORDER BY tipo = 3, orario");
    // Takes the competitor's laps from all heats with no test for validity or kind, so invalid
    // rows are included.
    if (lower == u"driverdata")
        return QStringLiteral("SELECT G.*, N.* FROM giri G JOIN nomi N ON N.idx = G.idNome WHERE "
                              "G.idNome = :idNome ORDER BY G.orario");
    // `gara` and `giri` both have posiz and tempo, so the lap's values get the extra names
    // posizGiro and tempoGiro. By default each competitor's laps run from the fastest to the
    // slowest.
    if (lower == u"medialaps")
        // One row per lap with the competitor's result; a result without a valid lap still
        // gives its row, with empty lap columns, so the lap conditions join rather than filter.
        return QStringLiteral("SELECT R.*, N.*, G.*, G.idx AS idGiro, G.tempo AS tempoGiro, "
                              "G.posiz AS posizGiro, ") +
               CambioColumns(p.cambio) +
               QStringLiteral(" FROM gara R LEFT JOIN nomi N ON N.idx = R.idNome LEFT JOIN giri G "
                              "ON G.idBatt = R.idBatt AND G.idNome = R.idNome AND G.tipo IN (0, 1) "
                              "AND G.invalid = 0 AND G.invalidMan = 0 AND G.giro > 0 AND "
                              "(G.idNome > 0 OR G.transp > 9)") +
               Where(QStringLiteral("R.idBatt = :idbatt"), p.conditions) +
               OrderBy(p.order, QStringLiteral("R.posiz, R.idNome, G.tempo"));
    if (lower == u"sumlaps")
        // The laps lead: a competitor without laps gives no row. Each lap carries the heat its
        // idPass names (for a combined heat, the heat the lap was taken from).
        return QStringLiteral("SELECT G.*, N.*, R.*, B.*, R.posiz AS posizRis, R.tempo AS "
                              "tempoRis, R.giri AS giriRis, B.descriz AS descBatt, ") +
               CambioColumns(p.cambio) +
               QStringLiteral(" FROM giri G LEFT JOIN nomi N ON N.idx = G.idNome LEFT JOIN gara R "
                              "ON R.idBatt = G.idBatt AND R.idNome = G.idNome LEFT JOIN batt B ON "
                              "B.idBatt = G.idPass") +
               Where(QStringLiteral("G.idBatt = :idbatt AND G.tipo IN (0, 1) AND G.invalid = 0 "
                                    "AND G.invalidMan = 0"),
                     p.conditions) +
               OrderBy(p.order, QStringLiteral("R.posiz, G.idNome, G.tempo"));
    // A heat without an end time gets the date 3000-12-31 as ord and so follows the competitor's
    // finished heats. The values :tipoG and :L2 come from FixedBindings.
    if (lower == u"lapsdriver")
        // The competitors come in as a condition with bound ids.
        return QStringLiteral("SELECT G.*, N.*, B.*, COALESCE(B.oraFine, '3000-12-31') AS ord "
                              "FROM giri G JOIN nomi N ON N.idx = G.idNome JOIN batt B ON "
                              "B.idBatt = G.idBatt") +
               Where(
                   QStringLiteral("G.tipo <= :tipoG AND G.invalid = 0 AND G.invalidMan = 0 AND ") +
                       kOrdinaryHeat.arg(QStringLiteral("B")),
                   p.conditions) +
               QStringLiteral(" ORDER BY N.numGara, G.idNome, ord, G.prog");
    // The conditions filter the outer rows, after each competitor's best is fixed. If his best is
    // 61.2 in heat A and 62.0 in heat B, a condition that admits only heat B drops him instead of
    // listing 62.0. kBestLap is repeated outside so that an equal time in an excluded heat does
    // not match. The tie-breakers are appended to whatever order was chosen.
    if (lower == u"bestlaps")
        // Every lap that equals its competitor's best: two equal best laps give two rows. The
        // best is taken from the same heats as the rows, so a competitor whose fastest lap lies
        // in a second-loop heat is listed with his best ordinary lap.
        return QStringLiteral("SELECT G.tempo AS meglio, ") + kFirstTransp +
               QStringLiteral(", G.*, B.*, N.*, ") + CambioColumns(p.cambio) +
               QStringLiteral(" FROM (SELECT G.idNome, MIN(G.tempo) AS best FROM giri G WHERE ") +
               kBestLap +
               QStringLiteral(" GROUP BY G.idNome) M JOIN giri G ON G.idNome = M.idNome AND "
                              "G.tempo = M.best JOIN batt B ON B.idBatt = G.idBatt JOIN nomi N ON "
                              "N.idx = G.idNome") +
               Where(kBestLap, p.conditions) + OrderBy(p.order, QStringLiteral("meglio")) +
               // Equal best laps of one competitor in the order the heats ended.
               QStringLiteral(", G.idNome, COALESCE(B.oraFine, '3000-12-31'), B.rowid, G.prog");
    // Both forms give posStart, with 1000000 standing in for a missing position so that such rows
    // sort last, and then nPilota decides.
    if (lower == u"posyl") {
        // The lap number is the lowest counted one of the whole heat from :lap on, since S3 is not
        // limited to the competitor. If the heat has a lap 1, a competitor whose first counted lap
        // is 2 finds no row and gets 1000000. The yellow line below likewise uses the highest lap
        // number of the heat.
        if (p.startLine)
            // Every competitor with his first counted lap; without it he comes last.
            return QStringLiteral("SELECT L.*, N.*, S.*, CASE WHEN S.idx IS NULL THEN 1000000 ELSE "
                                  "COALESCE(S.posiz, 1000000) END AS posStart, ") +
                   kFirstTransp1 +
                   QStringLiteral(
                       " FROM linkBatt L LEFT JOIN nomi N ON N.idx = L.idNome LEFT JOIN giri S ON "
                       "S.idx = (SELECT S2.idx FROM giri S2 WHERE S2.idBatt = L.idBatt AND "
                       "S2.idNome = L.idNome AND S2.tipo <= 1 AND S2.invalid = 0 AND "
                       "S2.invalidMan = 0 AND S2.giro = (SELECT MIN(S3.giro) FROM giri S3 WHERE "
                       "S3.idBatt = L.idBatt AND S3.tipo <= 1 AND S3.invalid = 0 AND "
                       "S3.invalidMan = 0 AND S3.giro >= :lap) ORDER BY S2.prog LIMIT 1) WHERE "
                       "L.idBatt = :idBatt ORDER BY posStart, L.nPilota");
        // Only the competitors with a row at the yellow line, on its last lap.
        return QStringLiteral("SELECT L.*, N.*, Y.*, COALESCE(Y.posiz, 1000000) AS posStart, ") +
               kFirstTransp1 +
               QStringLiteral(
                   " FROM linkBatt L LEFT JOIN nomi N ON N.idx = L.idNome JOIN giri Y ON Y.idx = "
                   "(SELECT Y2.idx FROM giri Y2 WHERE Y2.idBatt = L.idBatt AND Y2.idNome = "
                   "L.idNome AND Y2.tipo = :lineaG AND Y2.giro = (SELECT MAX(Y3.giro) FROM giri "
                   "Y3 WHERE Y3.idBatt = L.idBatt AND Y3.tipo = :lineaG) ORDER BY Y2.prog LIMIT "
                   "1) WHERE L.idBatt = :idBatt ORDER BY posStart, L.nPilota");
    }
    // Members are found through the shared team value: some row of the same team must have flTeam
    // = 1 and, when :idTeam is not 0, that id. The barcode is the letter T followed by the row's
    // idx, so idx 42 gives T42.
    if (lower == u"team")
        // A team id of 0 takes every team, a competitor id of 0 every member.
        return QStringLiteral(
            "SELECT 'T' || N.idx AS barcode, N.* FROM nomi N WHERE EXISTS (SELECT 1 FROM nomi T "
            "WHERE T.team = N.team AND T.flTeam = 1 AND (:idTeam = 0 OR T.idx = :idTeam)) AND "
            "(:idNome = 0 OR N.idx = :idNome) ORDER BY N.numGara, N.cognome, N.nome, N.idx");
    // One row per matching `veloci` entry, so a lap with several entries appears several times,
    // ordered by V.tipo. PitTime relies on the alias G used here, and its two parameters are bound
    // in FixedBindings.
    if (lower == u"pitspeed")
        return QStringLiteral("SELECT V.*, G.*, N.*, ") + PitTime(QStringLiteral("tipoPitIn")) +
               QStringLiteral(" AS orarioPitIn, ") + PitTime(QStringLiteral("tipoPitOut")) +
               QStringLiteral(" AS orarioPitOut FROM veloci V JOIN giri G ON G.idx = V.idGiro "
                              "LEFT JOIN nomi N ON N.idx = G.idNome") +
               Where(QStringLiteral("V.tipo >= :offsPit AND G.idBatt = :idbatt AND G.invalid = 0 "
                                    "AND G.invalidMan = 0 AND (G.transp > 9 OR G.idNome > 0)"),
                     p.conditions) +
               QStringLiteral(" ORDER BY N.numGara, G.idNome, G.prog, V.tipo");
    throw kvl::Error(QStringLiteral("No dataset %1").arg(lower));
}

// Values a dataset's statement always has, as the print data module gives them.
QVariantMap FixedBindings(const QString& lower) {
    // Both statements contain kOrdinaryHeat and the :tipoG test, so these two values must be bound
    // whenever either is opened.
    if (lower == u"lapsdriver" || lower == u"bestlaps")
        return {{QStringLiteral("tipoG"), kvl::lkPitLap}, {QStringLiteral("L2"), kSecondLoop}};
    if (lower == u"pitspeed")
        return {{QStringLiteral("offsPit"), kvl::lkYellowLine},
                {QStringLiteral("tipoPitIn"), kvl::lkPitIn},
                {QStringLiteral("tipoPitOut"), kvl::lkPitOut}};
    // These are defaults: Build binds the print's own values afterwards, so a print can give
    // another :lap.
    if (lower == u"posyl")
        return {{QStringLiteral("lineaG"), kvl::lkYellowLine}, {QStringLiteral("lap"), 1}};
    if (lower == u"team")
        return {{QStringLiteral("idTeam"), 0}, {QStringLiteral("idNome"), 0}};
    return {};
}

} // namespace

// The datasets start without SQL and get it from Build. The connection is fetched once here and
// given to all of them, and the reference to TDataB must stay valid as long as this object.
TDMstampa::TDMstampa(TDataB& dataB) : dataB_(dataB) {
    const QSqlDatabase db = dataB_.database();
    for (const DatasetDef& d : kDatasets) {
        const QString name = QString::fromLatin1(d.name);
        const QString lower = name.toLower();
        if (lower == u"event")
            datasets_[lower] = std::make_unique<EventDataset>(db, QString());
        else
            datasets_[lower] = std::make_unique<SqlDataset>(db, QString());
    }
}

TDMstampa::~TDMstampa() = default;

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList& TDMstampa::DatasetNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const DatasetDef& d : kDatasets)
            n << QString::fromLatin1(d.name);
        return n;
    }();
    return names;
}

// The map is filled in the constructor and not changed afterwards, so the returned reference stays
// valid for the life of this object.
kvl::report::SqlDataset& TDMstampa::Dataset(const QString& name) {
    const auto it = datasets_.find(name.toLower());
    if (it == datasets_.end())
        throw kvl::Error(QStringLiteral("No dataset %1").arg(name));
    return *it->second;
}

// Leaves the dataset closed; it is run by Open or by the report. If Statement throws, for instance
// on a bad column name, the dataset is already closed and without bindings but still holds its
// previous SQL.
void TDMstampa::Build(const QString& name, const StatementParts& parts) {
    SqlDataset& ds = Dataset(name);
    ds.close();
    ds.clearBindings();
    const QString lower = name.toLower();
    ds.setSql(Statement(lower, parts));
    const QVariantMap fixed = FixedBindings(lower);
    for (auto it = fixed.begin(); it != fixed.end(); ++it)
        ds.bindValue(it.key(), it.value());
    // The print's values are bound after the fixed ones, so that they can replace a default of the
    // same name.
    for (auto it = parts.bindings.begin(); it != parts.bindings.end(); ++it)
        ds.bindValue(it.key(), it.value());
}

// Needs a Build beforehand. Earlier bindings are not cleared, so the fixed values from Build
// remain and only the names given here change; this lets one statement run again with a new id.
void TDMstampa::Open(const QString& name, const QVariantMap& bindings) {
    SqlDataset& ds = Dataset(name);
    ds.close();
    for (auto it = bindings.begin(); it != bindings.end(); ++it)
        ds.bindValue(it.key(), it.value());
    ds.open();
}

// The report receives plain pointers to the datasets and callbacks that hold `this`, so this
// object must outlive any run of the report.
void TDMstampa::AttachTo(kvl::report::Report& report) {
    // Removes what an earlier attachment registered, so the names are not added a second time.
    report.clearDatasets();
    for (const DatasetDef& d : kDatasets) {
        const QString name = QString::fromLatin1(d.name);
        report.addDataset(name, &Dataset(name), d.engineOpens, false);
    }
    report.setResolver([this](const QString& name) { return GetValue(name); });
    // Called without an argument, the function formats an empty text and returns 00:00:00.000.
    report.registerFunction(QStringLiteral("FormatUS"), [](const QVariantList& args) {
        return QVariant(FormatUS(args.isEmpty() ? QString() : args.first().toString()));
    });
    // Each result row reads its own classification rows.
    report.setDetailHook([this](const QString& master, const QString& detail) {
        // The hook concerns this one pair of datasets only; for other pairs it returns without
        // touching anything.
        if (master.compare(QLatin1String("Result"), Qt::CaseInsensitive) != 0 ||
            detail.compare(QLatin1String("Classifica"), Qt::CaseInsensitive) != 0)
            return;
        SqlDataset& result = Dataset(QStringLiteral("Result"));
        SqlDataset& cls = Dataset(QStringLiteral("Classifica"));
        // Builds the statement on first use only. For the following result rows just the id
        // changes and Open runs the same SQL again.
        if (cls.sql().isEmpty())
            Build(QStringLiteral("Classifica"));
        // Read from the current row of "Result", which must therefore already stand on the master
        // row being printed.
        const QVariant idNome = result.value(result.fieldIndex(QStringLiteral("idNome")));
        Open(QStringLiteral("Classifica"), {{QStringLiteral("idNome"), idNome}});
    });
}

// Datasets whose flag is false, such as "Iscritti" or "BestLaps", are left in the state the report
// gave them.
void TDMstampa::CloseAfterReport() {
    for (const DatasetDef& d : kDatasets)
        if (d.engineCloses)
            Dataset(QString::fromLatin1(d.name)).close();
}

// The built-in names are tested first, so an entry of the same name in ReportVariables is not
// reached.
QVariant TDMstampa::GetValue(const QString& name) const {
    const ManagerSettings& s = dataB_.settings();
    const QString lower = name.toLower();
    if (lower == u"product")
        return QStringLiteral("Korvalin");
    if (lower == u"company")
        return dataB_.companyName;
    if (lower == u"version")
        return dataB_.versionText;
    if (lower == u"language")
        return kvl::CurrentLanguage();
    if (lower == u"evento")
        return s.eventTitle;
    if (lower == u"dataevento")
        return s.eventDate;
    if (lower == u"pista")
        return s.eventTrack;
    if (lower == u"lenpista")
        return s.eventTrackLength;
    if (lower == u"dirgara")
        return s.eventDirector;
    if (lower == u"dirtempo")
        return s.eventTimekeeper;
    if (lower == u"bestname")
        return BestName;
    if (lower == u"bestnick")
        return BestNick;
    if (lower == u"besttime")
        return BestTime;
    // A logo path that is empty or names no existing file becomes an empty text, so the template
    // is not given a path it cannot load.
    const auto existing = [](const QString& file) {
        return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
    };
    // The three picture names are compared with their exact case, unlike the names above. Written
    // as "logoh", the name falls through to ReportVariables.
    if (name == u"logoH")
        return existing(s.headerLogo);
    if (name == u"logoF")
        return existing(s.footerLogo);
    // The path is returned without a check that the file exists, so SaveWeatherPicture has to run
    // before a template loads it.
    if (name == u"meteoIMG")
        return WeatherFile();
    // If a name occurs twice in the list, the first entry wins.
    for (const auto& [key, value] : ReportVariables)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    // An unknown name gives the number 0, not NULL or an empty text.
    return 0;
}

QString TDMstampa::FormatUS(const QString& value) {
    bool ok = false;
    // Text that is no whole number, or one too large for 64 bits, fails the conversion and counts
    // as 0.
    qint64 us = value.trimmed().toLongLong(&ok);
    if (!ok)
        us = 0;
    constexpr qint64 day = 86400000;
    // Microseconds are cut to milliseconds, and whole days drop out. 3723004567 gives 3723004 ms
    // and prints 01:02:03.004; 25 hours print as 01:00:00.000.
    qint64 ms = (us / 1000) % day;
    // The remainder keeps the sign of a negative time, so a day is added: -1000000 gives -1000 ms,
    // then 86399000, printed as 23:59:59.000.
    if (ms < 0)
        ms += day; // before the zero date-time: the day before
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// NULL, text that is no number, 0 and negative values all give an empty text; the report text is
// looked up only for a type above 0.
QString TDMstampa::DescMerge(const QVariant& tpMerge) {
    if (tpMerge.isNull())
        return QString();
    bool ok = false;
    const int type = tpMerge.toInt(&ok);
    return ok && type > 0 ? kvl::MergeTypeReportText(type) : QString();
}

// WeatherIndex searches this list, so its order decides which picture belongs to which text.
const QStringList& TDMstampa::WeatherCaptions() {
    return WeatherCaptionsItalian();
}

int TDMstampa::WeatherIndex(const QString& meteo) {
    if (meteo.isEmpty())
        return 0;
    // indexOf gives -1 for a text not in the list, which becomes 0, the placeholder; the first
    // caption becomes 1. The comparison is exact, including upper and lower case.
    return static_cast<int>(WeatherCaptions().indexOf(meteo)) + 1;
}

QImage TDMstampa::WeatherPicture(int number) {
    return QImage(WeatherPicturePath(number));
}

// The name is appended directly, so tempFolder must end with a path separator. It is one fixed
// file: saving the picture of another heat replaces the previous one.
QString TDMstampa::WeatherFile() const {
    return dataB_.tempFolder + QStringLiteral("meteo.png");
}

void TDMstampa::SaveWeatherPicture(const QString& meteo) {
    const QString file = WeatherFile();
    // The result is not tested here; if the folder cannot be created, opening the file below fails
    // and raises the error.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces meteo.png only on commit, so a failed
    // write leaves the earlier picture in place.
    QSaveFile out(file);
    // The steps run from left to right and stop at the first failure. A picture that could not be
    // loaded is a null image, whose save returns false, so that case also ends in the exception.
    if (!out.open(QIODevice::WriteOnly) || !WeatherPicture(WeatherIndex(meteo)).save(&out, "PNG") ||
        !out.commit())
        throw kvl::Error(QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
}

} // namespace kvlmanager
