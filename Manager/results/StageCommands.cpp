/*
 * Turns actions in the race view into changes of laps, passings, competitors and total
 * corrections. CellOf reduces a grid position to a Cell, PopupMenu1Popup derives the menu state
 * from it, and the ACT_ methods check their input, ask the user and then write. A stage cell's key
 * may be the idx of a lap in giri or of a passing in posto, so giri is tried first. The shared
 * dialog gt_ carries values both ways. Commands that change passings by key call runSteps_ after
 * their last write.
 */
#include "StageCommands.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <cmath>

namespace kvlmanager {

using kvl::Exec;
using kvl::Value;

namespace {

constexpr char kStageHeats[] = "(SELECT idBatt FROM batt WHERE tipoG = 4)";
constexpr qint64 kDayMs = 86400000;

QString StageHeatsIn() {
    return QLatin1String(kStageHeats);
}

// Times are fractions of a day: 0.5 gives 43200000. Rounding matters because a product such as
// 1499.9999 would otherwise be cut to 1499.
qint64 DaysToWholeMs(double days) {
    return std::llround(days * double(kDayMs));
}

// S_setNomeId: only the stage race's heats change hands.
const kvl::Script S_setNomeId(QStringLiteral("S_setNomeId"), [](kvl::ScriptRun& s) {
    const QString in = StageHeatsIn();
    // The rows are found by the old competitor or, when they have none, by transponder number.
    // Rows of gara are renamed only in the first case.
    if (s.in("oldId").toInt() > 0) {
        s.exec(
            QStringLiteral("UPDATE giri SET idNome = :newId WHERE idNome = :oldId AND idBatt IN %1")
                .arg(in),
            s.inputs());
        s.exec(
            QStringLiteral("UPDATE posto SET idNome = :newId WHERE idNome = :oldId AND idBatt IN "
                           "%1")
                .arg(in),
            s.inputs());
        // A result row of the new id in the same heat gives way: the ranking rebuilds it.
        s.exec(
            QStringLiteral("UPDATE OR REPLACE gara SET idNome = :newId WHERE idNome = :oldId AND "
                           "idBatt IN %1")
                .arg(in),
            s.inputs());
    } else {
        s.exec(QStringLiteral("UPDATE giri SET idNome = :newId WHERE IFNULL(idNome, 0) = 0 AND "
                              "transp = :transp AND idBatt IN %1")
                   .arg(in),
               s.inputs());
        s.exec(QStringLiteral("UPDATE posto SET idNome = :newId WHERE IFNULL(idNome, 0) = 0 AND "
                              "transp = :transp AND idBatt IN %1")
                   .arg(in),
               s.inputs());
    }
});

// S_addCorr: one totals correction per competitor, replaced by the next.
const kvl::Script S_addCorr(QStringLiteral("S_addCorr"), [](kvl::ScriptRun& s) {
    const QSqlQuery up = s.exec("UPDATE giri SET tempo = :tempo, giro = :giro, nota = :nota WHERE "
                                "idBatt = :idBatt AND idNome = :idNome AND tipo = :tipo",
                                s.inputs());
    // No row matched, so this is the competitor's first correction in the heat.
    if (up.numRowsAffected() == 0)
        s.exec("INSERT INTO giri (prog, usRx, idBatt, idNome, tempo, nota, tipo, giro) VALUES (0, "
               "0, :idBatt, :idNome, :tempo, :nota, :tipo, :giro)",
               s.inputs());
});

// S_delGiroPosto: a lap with its link rows, or a passing with the lap made from it.
const kvl::Script S_delGiroPosto(QStringLiteral("S_delGiroPosto"), [](kvl::ScriptRun& s) {
    // The idx is first tried as a lap. If there is none, it is taken as a passing and the lap
    // linked to it, if any, is looked up.
    QVariant lap = s.value("SELECT idx FROM giri WHERE idx = :idx", s.inputs());
    const bool passing = lap.isNull();
    if (passing)
        lap = s.value("SELECT idGiro FROM linkPosto WHERE idPosto = :idx LIMIT 1", s.inputs());
    if (!lap.isNull()) {
        s.exec("DELETE FROM linkPosto WHERE idGiro = :lap", {{"lap", lap}});
        s.exec("DELETE FROM giri WHERE idx = :lap", {{"lap", lap}});
    }
    if (passing) {
        s.exec("DELETE FROM linkPosto WHERE idPosto = :idx", s.inputs());
        s.exec("DELETE FROM posto WHERE idx = :idx", s.inputs());
    }
});

} // namespace

// The dialog is held by reference and must outlive this object. Commands call db_ when they need
// the database, so no connection is kept in a member.
StageCommands::StageCommands(DatabaseSource db, CorrectionDialog& gt, Prompts prompts,
                             std::function<void()> runSteps)
    : db_(std::move(db)), gt_(gt), prompts_(std::move(prompts)), runSteps_(std::move(runSteps)) {}

// Grid row 1 is grid.rows[0]. A position outside the data returns with dataRow false, which makes
// stageCell() false as well. cellKeys covers the stage columns alone, so its index 0 is column
// kFixedColumns.
StageCommands::Cell StageCommands::CellOf(const StageGrid& grid, int row, int column) {
    Cell c;
    c.column = column;
    if (row < 1 || row > grid.rows.size() || column < 0 || column >= grid.columnCount())
        return c;
    const StageGrid::Row& r = grid.rows[row - 1];
    c.dataRow = true;
    c.key = r.key;
    c.nameText = r.cells.value(5);
    c.text = r.cells.value(column);
    if (grid.stageOf(column, &c.stageHeat, &c.sector))
        c.cellKey = r.cellKeys.value(column - StageGrid::kFixedColumns);
    return c;
}

// assegna, delGiro and aggiorna keep their default true whatever the cell, so ACT_assegnaExecute
// and ACT_delGiroExecute must check the cell themselves.
StageCommands::Enabling StageCommands::PopupMenu1Popup(const Cell& cell) {
    Enabling e;
    e.corrT = cell.stageCell() && !cell.text.isEmpty();
    e.invalid = cell.stageCell();
    e.addLap = cell.stageCell() && cell.text.isEmpty() && cell.key > 0;
    e.giriTempo = cell.dataRow && cell.key > 0;
    return e;
}

bool StageCommands::ACT_invalidExecute(const Cell& cell) {
    if (!cell.stageCell())
        return false;
    //% "Do you confirm the status change?"
    if (!prompts_.askYesNo(qtTrId("gara.IDS07")))
        return false;
    if (cell.cellKey.isEmpty())
        return false;
    const QSqlDatabase db = db_();
    // NOT IFNULL flips the flag and counts NULL as valid: the first call sets 1, the next 0. If no
    // lap has this idx, the passing is flipped instead and marked toSend.
    const QSqlQuery lap =
        Exec(db, "UPDATE giri SET invalid = NOT IFNULL(invalid, 0) WHERE idx = :i",
             {{"i", cell.cellKey}});
    if (lap.numRowsAffected() == 0)
        Exec(db, "UPDATE posto SET invalid = NOT IFNULL(invalid, 0), toSend = TRUE WHERE idx = :i",
             {{"i", cell.cellKey}});
    return true;
}

// A key above 0 is a competitor; otherwise the row has none and -key is its transponder number.
// heatId is only tested for being set: the change reaches the rows of all stage heats.
bool StageCommands::ACT_assegnaExecute(const QString& heatId, const Cell& cell) {
    if (heatId.isEmpty() || heatId == QLatin1String("0") || !cell.dataRow)
        return false;
    const int a = cell.key;
    //% "Driver already assigned!\nDo you want to continue to replace it?"
    if (a > 0 && !prompts_.askYesNo(qtTrId("gara.IDS12")))
        return false;
    //% "Driver selection"
    if (gt_.ShowTranspDriver(qtTrId("gara.IDS03"), -a) != CorrectionDialog::mrOk)
        return false;
    const int c = gt_.idNome;
    // Only a row without a competitor is checked against those already in the race. When one
    // competitor replaces another, S_setNomeId lets the moved gara row displace an existing one.
    if (c > 0 && a <= 0) {
        for (const StageResults::RaceEntry& e : StageResults(db_()).PilotiGare())
            if (e.idNome == c) {
                //% "Driver already in the race"
                prompts_.warn(qtTrId("gara.IDS04"));
                return false;
            }
    }
    // Key -12 with competitor 40 chosen gives newId 40, oldId 0 and transp 12. Key 7 gives oldId
    // 7, and transp is then not looked at. A choice of 0 or less takes the competitor off.
    S_setNomeId.run(db_(), {{"newId", c > 0 ? c : 0}, {"oldId", a > 0 ? a : 0}, {"transp", -a}});
    return true;
}

bool StageCommands::ACT_corrTExecute(const Cell& cell) {
    if (!cell.stageCell() || cell.cellKey.isEmpty())
        return false;
    const QSqlDatabase db = db_();
    Corrections data(db);
    const std::optional<CorrectionRow> lap = data.SelGiro(cell.cellKey);
    double tempo = 0, corrT = 0;
    if (lap) {
        tempo = lap->tempo;
        corrT = lap->corrT;
        gt_.nota = lap->nota;
    } else {
        QSqlQuery q =
            Exec(db, "SELECT IFNULL(corrT, 0), IFNULL(nota, '') FROM posto WHERE idx = :i",
                 {{"i", cell.cellKey}});
        if (!q.next())
            return false;
        // posto keeps the correction in microseconds: 1500000 becomes 1500 ms and then a fraction
        // of a day. The write below goes back the same way.
        corrT = kvl::MsToDays(q.value(0).toLongLong() / 1000);
        gt_.nota = q.value(1).toString();
    }
    gt_.tempo = corrT;
    //% "Lap time correction"
    if (gt_.ShowTime(qtTrId("gara.IDS05"), cell.nameText) != CorrectionDialog::mrOk)
        return false;
    // In seconds, a lap of 60 that includes a correction of 5, given a new one of -10, becomes 60
    // - 5 - 10 = 45 and is accepted.
    const double x = gt_.tempo;
    // What will be written: a lap's time without the correction it had, plus the new one.
    if (tempo - corrT + x < 0) {
        //% "Value too low!"
        prompts_.error(qtTrId("gara.IDS06"));
        return false;
    }
    if (lap)
        data.CorrectLap(cell.cellKey, x, gt_.nota);
    else
        Exec(db, "UPDATE posto SET corrT = :c, nota = :nota WHERE idx = :i",
             {{"c", DaysToWholeMs(x) * 1000}, {"nota", gt_.nota}, {"i", cell.cellKey}});
    return true;
}

bool StageCommands::ACT_giriTempoExecute(const QString& heatId, const Cell& cell) {
    if (!cell.dataRow || cell.key <= 0)
        return false;
    const QSqlDatabase db = db_();
    QSqlQuery q = Exec(db, "SELECT tempo, giri FROM gara WHERE idBatt = :h AND idNome = :n",
                       {{"h", heatId}, {"n", cell.key}});
    double resTempo = 0;
    int resGiri = 0;
    if (q.next()) {
        resTempo = q.value(0).toDouble();
        resGiri = q.value(1).toInt();
    }
    q.finish();
    const StageResults::Totals corr = StageResults(db).CorrPilota(heatId, cell.key, 0);
    // The dialog starts from the present correction and its answer overwrites these fields, so
    // corr keeps the old values for the check.
    gt_.giri = corr.giri;
    gt_.tempo = corr.tempo;
    gt_.nota.clear();
    //% "Total laps / time correction"
    if (gt_.ShowTimeLaps(qtTrId("gara.IDS09"), cell.nameText) != CorrectionDialog::mrOk)
        return false;
    // The totals hold the old correction, which the new one replaces.
    if (resTempo - corr.tempo + gt_.tempo < 0 || resGiri - corr.giri + gt_.giri < 0) {
        prompts_.error(qtTrId("gara.IDS06"));
        return false;
    }
    // In a correction row giro carries the number of laps to add or take away, not a lap number.
    S_addCorr.run(db, {{"idBatt", heatId},
                       {"idNome", cell.key},
                       {"tempo", gt_.tempo},
                       {"nota", gt_.nota},
                       {"tipo", int(kvl::lkCorrection)},
                       {"giro", gt_.giri}});
    return true;
}

// Needs an empty stage cell, a competitor and a heat. The lap is stored with manu TRUE, which
// later lets ACT_delGiroExecute remove it.
bool StageCommands::ACT_addLapExecute(const Cell& cell) {
    if (!cell.stageCell() || !cell.text.isEmpty() || cell.key <= 0 || cell.stageHeat.isEmpty())
        return false;
    gt_.nota.clear();
    gt_.tempo = 0;
    //% "Insert new lap"
    if (gt_.ShowTime(qtTrId("gara.IDS08"), cell.nameText) != CorrectionDialog::mrOk)
        return false;
    if (gt_.tempo < 0) {
        prompts_.error(qtTrId("gara.IDS06"));
        return false;
    }
    // The lap takes the clicked cell's sector, so it lands where it was asked for.
    Exec(db_(),
         "INSERT INTO giri (prog, usRx, idBatt, idNome, tempo, nota, tipo, giro, manu) VALUES (0, "
         "0, :h, :n, :t, :nota, 0, :giro, TRUE)",
         {{"h", cell.stageHeat},
          {"n", cell.key},
          {"t", gt_.tempo},
          {"nota", gt_.nota},
          {"giro", cell.sector}});
    return true;
}

bool StageCommands::ACT_delGiroExecute(const Cell& cell) {
    if (!cell.stageCell() || cell.text.isEmpty() || cell.cellKey.isEmpty())
        return false;
    const QSqlDatabase db = db_();
    // IFNULL turns an unset flag into 0, so a null result means that no row has this idx. A key
    // found in neither table ends the command.
    QVariant manu =
        Value(db, "SELECT IFNULL(manu, 0) FROM giri WHERE idx = :i", {{"i", cell.cellKey}});
    if (manu.isNull())
        manu = Value(db, "SELECT IFNULL(manu, 0) FROM posto WHERE idx = :i", {{"i", cell.cellKey}});
    if (manu.isNull())
        return false;
    if (!manu.toBool()) {
        //% "It is not possible to delete a normal passage"
        prompts_.error(qtTrId("gara.IDS10"));
        return false;
    }
    //% "Do you confirm the cancellation of the passage?"
    if (!prompts_.askYesNo(qtTrId("gara.IDS11")))
        return false;
    delGiroPosto(cell.cellKey);
    return true;
}

// Does not look at manu itself: both callers check it first.
void StageCommands::delGiroPosto(const QString& idx) {
    S_delGiroPosto.run(db_(), {{"idx", idx}});
}

// --- passings page ---

bool StageCommands::ACT_invalidPostoExecute(const QStringList& keys) {
    if (keys.isEmpty())
        return false;
    const QString question =
        keys.size() == 1
            //% "Do you confirm the status change of the selected progressive?"
            ? qtTrId("gara.IDS13")
            //% "Do you confirm the status change of the selected progressives?"
            : qtTrId("gara.IDS13A");
    if (!prompts_.askYesNo(question))
        return false;
    const QSqlDatabase db = db_();
    // Each passing flips on its own: of a valid and an invalid one, the first becomes invalid and
    // the second valid.
    for (const QString& k : keys)
        Exec(db, "UPDATE posto SET invalid = NOT IFNULL(invalid, 0), toSend = TRUE WHERE idx = :i",
             {{"i", k}});
    runSteps_();
    return true;
}

// Works as a switch on a single passing: a competitor is taken off, or the dialog asks for one.
// Both cases share the final UPDATE, where newId 0 means none.
bool StageCommands::ACT_assDisPostoExecute(const QStringList& keys) {
    if (keys.size() != 1)
        return false;
    const QSqlDatabase db = db_();
    QSqlQuery q = Exec(db,
                       "SELECT IFNULL(p.idNome, 0), IFNULL(p.transp, 0), n.cognome, n.nome FROM "
                       "posto p LEFT JOIN nomi n ON n.idx = p.idNome WHERE p.idx = :i",
                       {{"i", keys.first()}});
    if (!q.next())
        return false;
    const int idNome = q.value(0).toInt();
    const int transp = q.value(1).toInt();
    const bool known = !q.value(2).isNull();
    const QString name = q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString();
    q.finish();
    int newId = 0;
    if (idNome != 0) {
        // A transponder passing keeps its competitor.
        if (transp > 3)
            return false;
        //% "Confirm the disassociation of the manual lap from the driver:"
        if (!prompts_.askYesNo(qtTrId("gara.IDS15") + QLatin1Char('\n') +
                               (known ? name : QString())))
            return false;
    } else {
        // Preset so that a dialog that leaves idNome alone counts as no choice.
        gt_.idNome = -1;
        //% "Lap assignment"
        if (gt_.ShowDriver(qtTrId("gara.IDS14"), QString()) != CorrectionDialog::mrOk ||
            gt_.idNome < 1)
            return false;
        newId = gt_.idNome;
    }
    Exec(db, "UPDATE posto SET idNome = :n, toSend = TRUE WHERE idx = :i",
         {{"n", newId}, {"i", keys.first()}});
    runSteps_();
    return true;
}

qint64 StageCommands::PassingDayMs(const QString& idBatt) const {
    const QSqlDatabase db = db_();
    const qint64 newest =
        Value(db, "SELECT MAX(usRx) FROM posto WHERE idBatt = :h AND usRx > 0", {{"h", idBatt}})
            .toLongLong();
    if (newest > 0) {
        // Microseconds become milliseconds and the time of day is cut off: 90000000000 gives
        // 90000000, less the remainder 3600000 is 86400000.
        const qint64 ms = newest / 1000;
        return ms - ms % kDayMs;
    }
    const QDateTime orario = kvl::FromStoredTimestamp(
        Value(db, "SELECT orario FROM batt WHERE idBatt = :h", {{"h", idBatt}}).toString());
    const QDate day = orario.isValid() ? orario.date() : QDate::currentDate();
    // Midnight is taken as UTC, so the result is a whole multiple of kDayMs as in the branch
    // above; a local zone would shift it by its offset.
    return QDateTime(day, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

bool StageCommands::ACT_addPostoExecute() {
    gt_.nota.clear();
    gt_.tempo = 0;
    //% "Insert new passing"
    if (gt_.ShowAddPassing(qtTrId("gara.IDS17")) != CorrectionDialog::mrOk)
        return false;
    if (gt_.tempo < 0) {
        prompts_.error(qtTrId("gara.IDS06"));
        return false;
    }
    if (gt_.idNome <= 0 || gt_.tipoPosto < 0 || gt_.idBatt.isEmpty()) {
        //% "Values not all filled in!"
        prompts_.error(qtTrId("gara.IDS16"));
        return false;
    }
    // Dated like the heat's own passings: a passing entered the day after still pairs with them.
    const qint64 usRx = (PassingDayMs(gt_.idBatt) + DaysToWholeMs(gt_.tempo)) * 1000;
    // A day of 86400000 plus half a day, 43200000, is 129600000 ms, stored as usRx 129600000000.
    // giro continues the competitor's count in this heat: after 3 comes 4, and a first passing
    // gets 1. manu TRUE allows a later deletion.
    Exec(db_(),
         "INSERT INTO posto (idx, prog, usRx, idBatt, idNome, nota, tipo, settore, giro, manu, "
         "toSend) VALUES (CURRENT_GUID(), 0, :usRx, :h, :n, :nota, :tipo, :settore, (SELECT "
         "IFNULL(MAX(giro), 0) + 1 FROM posto WHERE idBatt = :h AND idNome = :n), TRUE, TRUE)",
         {{"usRx", usRx},
          {"h", gt_.idBatt},
          {"n", gt_.idNome},
          {"nota", gt_.nota},
          {"tipo", gt_.tipoPosto},
          {"settore", gt_.settore}});
    return true;
}

bool StageCommands::ACT_delPassoExecute(const QStringList& keys) {
    if (keys.isEmpty())
        return false;
    const QSqlDatabase db = db_();
    // A key with no row also counts as not manual, since its empty value converts to false.
    const auto manual = [&](const QString& k) {
        return Value(db, "SELECT IFNULL(manu, 0) FROM posto WHERE idx = :i", {{"i", k}}).toBool();
    };
    if (keys.size() == 1) {
        if (!manual(keys.first())) {
            prompts_.error(qtTrId("gara.IDS10"));
            return false;
        }
        if (!prompts_.askYesNo(qtTrId("gara.IDS11")))
            return false;
    } else {
        //% "Do you confirm the deletion of the selected passages?"
        if (!prompts_.askYesNo(qtTrId("gara.IDS11A")))
            return false;
    }
    // A larger selection was not filtered above, so each key is checked here: of five with two
    // manual, two go and three stay.
    for (const QString& k : keys)
        if (manual(k))
            delGiroPosto(k);
    runSteps_();
    return true;
}

} // namespace kvlmanager
