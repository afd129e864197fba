#pragma once

// The heat editor without its widgets: the heat record saved and copied, the drivers of a heat
// and their grid order, the result rows its grid shows and the texts of those results.
//
// Every change that writes more than one row is one transaction; run inside an open
// kvl::Transaction of the connection it joins it (the automatic heats copy their runs so).

#include "Manager/data/TDatiBatt.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace kvlmanager {

// --- scripts of the heat editor ---
// idBatt, idNome (0: every driver): the drivers' linkBatt and gara rows go, the others are
// numbered 1..n in their order. Laps stay.
extern const kvl::Script S_delPiloti;
// PidBatt, PidNomeDA, PidNomeA: the dragged driver takes the target's grid number, the target
// and those after it move one place back, the gap closes.
extern const kvl::Script S_scambiaNomi;
// idBatt, posDA, posA: the competitor on position posDA moves to posA (moved up) or posA - 1
// (moved down); the positions between shift by one.
extern const kvl::Script S_scambiaPos;
// idBatt, idNome: the competitor's linkBatt, giri and gara rows of the heat.
extern const kvl::Script S_delDrvMerge;

// --- the heat record ---
// The batt row as a record (every column the editor shows; nFinale too). Throws kvl::DbError of
// kind NotFound when the heat does not exist.
TDatiBatt Q_selBatt(const QSqlDatabase& db, const QString& idBatt);
// The stored nFinale of a heat (0 when NULL or missing).
int StoredFinalNumber(const QSqlDatabase& db, const QString& idBatt);

// A new heat from the record (every field but tpMerge, nFinale and gruppo); its id.
QString AddHeat(const QSqlDatabase& db, const TDatiBatt& heat);
// Q_modBatt: the record over the row `heat.idBatt`, nFinale as stored. Throws kvl::DbError of
// kind NotFound when the row is gone (deleted by another program).
void ModifyHeat(const QSqlDatabase& db, const TDatiBatt& heat);
// The description of a combined heat, nothing else. NotFound as ModifyHeat.
void RenameHeat(const QSqlDatabase& db, const QString& idBatt, const QString& descriz);
// The stage races' summary heat "result" (type 4), made once when a heat of type 4 exists and
// none of type 4 carries that name in any letter case. True when it was made.
bool EnsureStageResultHeat(const QSqlDatabase& db);

// A copy of the heat with its drivers: `newName`, or `copyPrefix` + the source's description
// when empty; an ordinary heat one second later with an empty note. A placeholder driver is
// taken by the registered owner of one of its transponders; an id without a competitor is
// skipped; a driver twice is added once. Whole or nothing; throws kvl::Error.
QString CopyHeat(const QSqlDatabase& db, const QString& idBatt, const QString& newName,
                 const QString& copyPrefix);

struct CopyGroupOutcome {
    bool exists = false; // a group of that name exists (any case): nothing copied
    int copied = 0;
    QString error; // the first failure, naming its heat; the heats before it stay
};
// A new group `newName` with a copy of every heat of group `idGruppo`, without drivers,
// weather or note.
CopyGroupOutcome CopyGroup(const QSqlDatabase& db, int idGruppo, const QString& newName);

// --- drivers of a heat ---
// How a source heat ranks its results, as the driver tree reads them.
enum class SourceRule { None, LapsTime, BestLap, Average, Points };
SourceRule SourceRuleOf(kvl::HeatOptions options, int tpMerge);

// One driver's result in his source heat.
struct DriverResult {
    SourceRule rule = SourceRule::None;
    bool has = false; // a result to show and to order by
    int giri = 0;
    double time = 0; // tempo, meglio or media
    double punti = 0;
    QString text; // plain: "12# 5:00.000", "1:02.500", "12.5"
    QString html; // the child node's column 2
};
DriverResult MakeDriverResult(SourceRule rule, const QVariant& giri, const QVariant& tempo,
                              const QVariant& meglio, const QVariant& media, const QVariant& punti);

// Q_pilotiBatt: one row per driver and transponder, in grid order.
struct DriverTreeRow {
    int idNome = 0;
    int nPilota = 0;
    QString numGara;
    QString name; // cognome nome, or the transponder of a placeholder
    QString transp;
    QString idRisBatt;
    DriverResult result;
};
QList<DriverTreeRow> Q_pilotiBatt(const QSqlDatabase& db, const QString& idBatt);
// Q_setPrnLBat
void Q_setPrnLBat(const QSqlDatabase& db, const QString& prn, const QString& idBatt, int idNome);

// The grid number's and race number's mini-HTML of a root node, by style.
QString DriverPositionHtml(int nPilota, bool plainLook);
QString DriverNumberHtml(const QString& numGara, bool plainLook);

// Whether the driver (every driver with 0) has a result row in the heat (Q_garaNome).
bool HasResults(const QSqlDatabase& db, const QString& idBatt, int idNome);

// Adds the competitor at the end of the heat's grid (S_addDrv) unless he is there; a positive id
// without a competitor is skipped. False when nothing was added.
bool AddDriver(const QSqlDatabase& db, const QString& idBatt, int idNome,
               const QString& risBatt = QString());

// Q_findNGara: competitors carrying exactly this race number.
struct RaceNumberMatch {
    int idx = 0;
    QString line; // cognome nome classe categ user1..user4, single blanks
};
QList<RaceNumberMatch> Q_findNGara(const QSqlDatabase& db, const QString& numGara);
// Q_findNomeTransp: registered competitors sharing a transponder with `idNome`.
QList<int> Q_findNomeTransp(const QSqlDatabase& db, int idNome);
// Whether the competitor is a team (flTeam); nothing for an unknown id.
std::optional<bool> IsTeam(const QSqlDatabase& db, int idNome);

// "Riordina tempo": the drivers ordered by their source results (more laps, then less time; the
// best lap or average; points in the source's direction), drivers without a result after them,
// ties and the rest in their grid order; numbered 1..n in one transaction. Returns the new
// order of idNome.
QList<int> OrderDriversByResult(const QList<DriverTreeRow>& rows,
                                const QHash<QString, bool>& pointsAscending);
QList<int> ReorderByResult(const QSqlDatabase& db, const QString& idBatt);
// Whether the heat's points rise down its positions (a later row has more than the first).
bool PointsAscending(const QSqlDatabase& db, const QString& idBatt);

// --- the results grid ---
struct ResultGridRow {
    int idNome = 0;
    int posiz = 0;
    QString numGara;
    QString cognome, nome, team;
    QString classe, categ, club, gruppo;
    std::array<QString, 4> user;
    QString transp;
    int giri = 0;
    double tempo = 0, meglio = 0, media = 0, punti = 0;
    bool flDSQ = false, flDNS = false, flDNF = false;
    int corr = 0;
};
// Q_selRis with corrections of kinds 30..32.
QList<ResultGridRow> Q_selRis(const QSqlDatabase& db, const QString& idBatt);
// Column 3: the transponder of a placeholder, the team of a team-points heat, else the name.
QString ResultCompetitorText(const ResultGridRow& row, int risMerge);
// Column 6.
QString ResultCellText(const ResultGridRow& row, kvl::HeatOptions options, int risMerge);
// The comments of columns 6 and 3 ("" removes it).
QString ResultComment(bool dsq, int corr, const QString& summary);
QString StartComment(bool dns, bool dnf);
// Points as the general number format (shortest, 15 digits, the system's separator).
QString PointsText(double punti);

// Q_valoriNomi: the distinct non-empty values of classe, categ, user1..user4, each list in
// the database's order.
QList<QStringList> Q_valoriNomi(const QSqlDatabase& db);
// Q_modValNomi: one column of nomi (classe, categ, user1..user4 only) of the competitor.
void Q_modValNomi(const QSqlDatabase& db, const QString& column, const QString& value, int idNome);
// Q_modMerge: the values given (null ones kept) of the competitor's gara row.
void Q_modMerge(const QSqlDatabase& db, const QString& idBatt, int idNome, const QVariant& giri,
                const QVariant& tempo, const QVariant& meglio, const QVariant& media,
                const QVariant& punti);
// Q_setFlagD / Q_selFlag.
void Q_setFlagD(const QSqlDatabase& db, const QString& idBatt, int idNome, const QVariant& dns,
                const QVariant& dnf, const QVariant& dsq);
struct StartFlags {
    bool dns = false, dnf = false, dsq = false;
};
std::optional<StartFlags> Q_selFlag(const QSqlDatabase& db, const QString& idBatt, int idNome);

} // namespace kvlmanager
