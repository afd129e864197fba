// The prints of the event rather than of one heat's results: the laps of chosen competitors, the
// best laps, the pit-lane speeds of a heat, the classifications of a combined heat, the entry
// list, the transponder labels, the team bar codes, the wristbands and the driver stay.

#include "Manager/stampe/StampeCore.h"

#include "Manager/data/TDataB.h"
#include "Manager/stampe/TDMstampa.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kvlmanager {

namespace {

const QString kDriverLapsTemplate = QStringLiteral("RGiriPilota.kvr");
const QString kDriverLapsTimeTemplate = QStringLiteral("RGiriPilotaTempo.kvr");
const QString kBestLapsTemplate = QStringLiteral("RGiriMigliori.kvr");
const QString kPitSpeedTemplate = QStringLiteral("RPitSpeed.kvr");
const QString kClassTemplate = QStringLiteral("RClassifica.kvr");
const QString kClassTeamTemplate = QStringLiteral("RClassificaTeam.kvr");
const QString kEntriesTemplate = QStringLiteral("RIscritti.kvr");
const QString kLabelsTemplate = QStringLiteral("RTransp.kvr");
const QString kTeamCodeTemplate = QStringLiteral("RTeamCode.kvr");
const QString kWristbandTemplate = QStringLiteral("RBraccio.kvr");
const QString kDriverStayTemplate = QStringLiteral("RPermPilota.kvr");

// The stint rows of the driver stay.
enum StintKind {
    // The numbers are stored in the tipo column of stampaPerm, so they are data and not just
    // labels: 1 and 11 open a stint, 2 and 12 close one, 3 carries the total.
    skPitOutStart = 1,
    skLapStart = 11,
    skEnd = 2,
    skOpenEnd = 12,
    skTotal = 3,
};

QSqlQuery Prepared(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw kvl::Error(q.lastError().text());
    return q;
}

void Run(QSqlQuery& q) {
    if (!q.exec())
        throw kvl::Error(q.lastError().text());
}

QString TimestampText(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

// Joins the caller's conditions with the filter of the field selection. Only the rule's bindings
// are passed on, so the caller's conditions must carry no placeholders of their own. An unknown
// caption throws before anything is appended.
StatementParts StampeCore::FieldParts(const FieldSelection& fields, QStringList conditions,
                                      const QString& last) {
    const FieldRule rule = BuildFieldRule(dataB_, fields);
    StatementParts parts;
    parts.cambio = rule.cambio;
    parts.conditions = std::move(conditions);
    parts.conditions << rule.conditions;
    parts.bindings = rule.bindings;
    parts.order = rule.order(last);
    // A side effect besides the returned parts: the page-break variables go straight into
    // PrintVariables, so the list must be cleared before this call and not replaced after it.
    for (const auto& saltop : rule.saltop)
        PrintVariables.append(saltop);
    return parts;
}

// Wraps a print that needs no heat description. PrintVariables starts empty here so that nothing
// of the previous print reaches the template. An exception from prepare ends in HeatFrame, one
// from the report run ends in RunReport.
bool StampeCore::EventReport(const QString& standard, const QString& path, const QString& name,
                             const QString& printer, const PrintOptions& o,
                             const std::function<void()>& prepare) {
    bool ran = false;
    const bool framed = HeatFrame(standard, printer, o, [&] {
        PrintVariables.clear();
        prepare();
        ran = RunReport(&PrintVariables, path, name, o.preview, o.dialog, printer);
    });
    // framed is also true when RunReport failed and reported it itself, so both results are
    // needed.
    return framed && ran;
}

// Builds one numbered placeholder for each id: the texts 12 and 7 give G.idNome IN (:n1, :n2) with
// n1 = 12 and n2 = 7. Spaces around a number are accepted, and a repeated id just gets a second
// placeholder.
void StampeCore::PrepareDriverLaps(const QStringList& ids) {
    // The grid's texts become bound whole numbers; one that is none stops the print.
    QStringList params;
    QVariantMap bindings;
    for (const QString& text : ids) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (!ok)
            //% "Not a competitor id: %1"
            throw kvl::Error(qtTrId("stampe.badId").arg(text));
        const QString param = QStringLiteral("n%1").arg(params.size() + 1);
        params << u':' + param;
        bindings.insert(param, id);
    }
    if (params.isEmpty())
        //% "No competitor selected."
        throw kvl::Error(qtTrId("stampe.noCompetitor"));
    StatementParts parts;
    parts.conditions << QStringLiteral("G.idNome IN (%1)").arg(params.join(QStringLiteral(", ")));
    parts.bindings = bindings;
    dm_.Build(QStringLiteral("LapsDriver"), parts);
    dm_.Open(QStringLiteral("LapsDriver"), {});
}

// A user's file replaces either layout, but driverLapsTimeOnly still decides which standard
// template HeatFrame looks for.
bool StampeCore::PrintDriverLaps(const QStringList& ids, const PrintOptions& o) {
    const QString standard = o.driverLapsTimeOnly ? kDriverLapsTimeTemplate : kDriverLapsTemplate;
    return EventReport(standard, UserOr(o.useDriverLapsFile, o.driverLapsFile, standard),
                       QStringLiteral("DriversLaps"), reportPrinter(), o,
                       [&] { PrepareDriverLaps(ids); });
}

void StampeCore::PrepareBestLaps(const PrintOptions& o) {
    PrintVariables.clear();
    // Selected columns come first in the order and meglio ranks within them; with no selection the
    // list is ordered by meglio alone.
    dm_.Build(QStringLiteral("BestLaps"), FieldParts(o.eventFields, {}, QStringLiteral("meglio")));
    dm_.Open(QStringLiteral("BestLaps"), {});
}

bool StampeCore::PrintBestLaps(const PrintOptions& o) {
    return EventReport(kBestLapsTemplate,
                       UserOr(o.useBestLapsFile, o.bestLapsFile, kBestLapsTemplate),
                       QStringLiteral("BestLaps"), reportPrinter(), o, [&] { PrepareBestLaps(o); });
}

QString StampeCore::PreparePitSpeeds(const QString& heatId, const PrintOptions& o) {
    PrintVariables.clear();
    const QString descriz = HeatDescription(heatId);
    // The Results page's filter only: no grouping, no page breaks, no group columns.
    const FieldRule rule = BuildFieldRule(dataB_, o.fields);
    StatementParts parts;
    parts.conditions = rule.conditions;
    parts.bindings = rule.bindings;
    dm_.Build(QStringLiteral("PitSpeed"), parts);
    dm_.Open(QStringLiteral("PitSpeed"), {{QStringLiteral("idbatt"), heatId}});
    const ManagerSettings& s = dataB_.settings();
    // The whole list is assigned, which is possible here because no saltop variables were appended
    // before. Flags travel as text, -1 for true and 0 for false.
    PrintVariables = {{QStringLiteral("colonne"), o.columns},
                      {QStringLiteral("nuovapagina"),
                       o.pageBreakPitSpeed ? QStringLiteral("-1") : QStringLiteral("0")},
                      {QStringLiteral("maxspeedbox1"), QString::number(s.pitSpeedLimit1)},
                      {QStringLiteral("maxspeedbox2"), QString::number(s.pitSpeedLimit2)}};
    return descriz;
}

bool StampeCore::PrintPitSpeeds(const QString& heatId, const PrintOptions& o) {
    return FramedReport(
        kPitSpeedTemplate, UserOr(o.usePitSpeedFile, o.pitSpeedFile, kPitSpeedTemplate),
        QStringLiteral("PitSpeed_"), o, [&] { return PreparePitSpeeds(heatId, o); });
}

// Opens the result of the combined heat and fills the temporary table class with one row for each
// result row and merged heat. Two competitors and three merged heats give six rows, with prog
// running from 1 to 3 for each competitor. Result has to be open before its rows are walked.
QString StampeCore::PrepareClassification(const QString& heatId, bool team, const PrintOptions& o) {
    PrintVariables.clear();
    const QSqlDatabase db = dataB_.database();
    const QString descriz = HeatDescription(heatId);
    OpenNotes(heatId, o.hideNotesClass);
    const QString column = o.extraField.isEmpty() ? QString() : NomiColumn(dataB_, o.extraField);
    BuildByFields(QStringLiteral("Result"), heatId, o, {}, QStringLiteral("R.posiz"), column);
    dm_.Build(QStringLiteral("DescBatt"));
    dm_.Open(QStringLiteral("DescBatt"), {{QStringLiteral("idMerge"), heatId}});
    dm_.Build(QStringLiteral("Classifica"));

    // The merged heats in linkMerge order.
    QList<QPair<QString, QString>> merged; // id, description
    {
        // The inner join drops a link whose heat is gone, so it takes up no place in the
        // numbering. A null description becomes empty text.
        QSqlQuery q = kvl::Exec(db,
                                QStringLiteral("SELECT M.idBatt, COALESCE(B.descriz, '') FROM "
                                               "linkMerge M JOIN batt B ON B.idBatt = M.idBatt "
                                               "WHERE M.idMerge = :m ORDER BY M.prog"),
                                {{QStringLiteral("m"), heatId}});
        while (q.next())
            merged.append({q.value(0).toString(), q.value(1).toString()});
    }
    // Only the team layout gets the heat names: race1 is the description of the heat whose rows
    // have prog 1, race2 belongs to prog 2, and so on.
    if (team)
        for (int k = 0; k < merged.size(); ++k)
            PrintVariables.append({QStringLiteral("race%1").arg(k + 1), merged[k].second});

    // Only the connection's own temporary table is written: one commit for all rows.
    kvl::Transaction tx(db, kvl::Transaction::Read);
    // Rows left by an earlier print on this connection would not only show up again, the next prog
    // would also count on from them.
    kvl::Exec(db, QStringLiteral("DELETE FROM class"));
    // prog is taken from the rows already in the table: the first row of a competitor gets 0 + 1 =
    // 1, the next 2. The heats must therefore be inserted in merge order. The id appears twice in
    // the statement and is bound under two names.
    QSqlQuery insert = Prepared(
        db, QStringLiteral("INSERT INTO class (idNome, prog, punti, giri, tempo, meglio, note) "
                           "VALUES (:idNome, (SELECT COALESCE(MAX(prog), 0) + 1 FROM class WHERE "
                           "idNome = :idNome2), :punti, :giri, :tempo, :meglio, :note)"));
    // Both statements return punti, giri, tempo and meglio as columns 0 to 3, so one loop below
    // can copy either. The team variant picks one member for each heat, the one with the most
    // points, and the lowest idNome when points are equal.
    QSqlQuery member =
        team ? Prepared(db, QStringLiteral("SELECT R.punti, R.giri, R.tempo, R.meglio, "
                                           "N.cognome, N.nome FROM gara R JOIN nomi N ON N.idx = "
                                           "R.idNome WHERE R.idBatt = :b AND N.team = :team "
                                           "ORDER BY R.punti DESC, R.idNome LIMIT 1"))
             : Prepared(db, QStringLiteral("SELECT R.punti, R.giri, R.tempo, R.meglio FROM gara "
                                           "R WHERE R.idBatt = :b AND R.idNome = :n"));
    auto& result = dm_.Dataset(QStringLiteral("Result"));
    const int idNomeField = result.fieldIndex(QStringLiteral("idNome"));
    const int teamField = result.fieldIndex(QStringLiteral("team"));
    for (result.first(); !result.eof(); result.next()) {
        const QVariant idNome = result.value(idNomeField);
        for (const auto& heat : std::as_const(merged)) {
            member.bindValue(QStringLiteral(":b"), heat.first);
            if (team)
                member.bindValue(QStringLiteral(":team"), result.value(teamField));
            else
                member.bindValue(QStringLiteral(":n"), idNome);
            Run(member);
            // A missing row is not skipped: it is written with zeros, so that prog keeps matching
            // the merged heats. Someone absent from the second of three heats still has prog 3 in
            // the third.
            const bool found = member.next();
            insert.bindValue(QStringLiteral(":idNome"), idNome);
            insert.bindValue(QStringLiteral(":idNome2"), idNome);
            for (int i = 0; i < 4; ++i)
                insert.bindValue(i == 0   ? QStringLiteral(":punti")
                                 : i == 1 ? QStringLiteral(":giri")
                                 : i == 2 ? QStringLiteral(":tempo")
                                          : QStringLiteral(":meglio"),
                                 found ? member.value(i).toDouble() : 0.0);
            // The note is null for a single competitor and holds surname and name of the scoring
            // member for a team. A heat without a member gets one space, the same text that two
            // empty names would give.
            insert.bindValue(
                QStringLiteral(":note"),
                !team   ? QVariant()
                : found ? QVariant(member.value(4).toString() + u' ' + member.value(5).toString())
                        : QVariant(QStringLiteral(" ")));
            // Only the first row was read, so the select is still active; finish() ends it before
            // the insert runs and new values are bound.
            member.finish();
            Run(insert);
        }
    }
    tx.commit();
    result.first();

    const bool extra = !column.isEmpty();
    PrintVariables << qMakePair(QStringLiteral("titoloAltro"), extra ? o.extraField : QString())
                   << qMakePair(QStringLiteral("campoAltro"), extra ? column : QString());
    return descriz;
}

bool StampeCore::PrintClassification(const QString& heatId, const PrintOptions& o) {
    return FramedReport(kClassTemplate, UserOr(o.useClassFile, o.classFile, kClassTemplate),
                        QStringLiteral("Ranking"), o, [&] {
                            // The returned description is dropped: FramedReport gets empty text
                            // and the report is named just Ranking.
                            PrepareClassification(heatId, false, o);
                            return QString();
                        });
}

bool StampeCore::PrintTeamClassification(const QString& heatId, const PrintOptions& o) {
    return FramedReport(kClassTeamTemplate, UserOr(o.useClassFile, o.classFile, kClassTeamTemplate),
                        QStringLiteral("Ranking"), o, [&] {
                            PrepareClassification(heatId, true, o);
                            return QString();
                        });
}

bool StampeCore::PrintHeatClassification(const QString& heatId, const PrintOptions& o) {
    QSqlQuery q =
        kvl::Exec(dataB_.database(),
                  QStringLiteral("SELECT COALESCE(tpMerge, 0) FROM batt WHERE idBatt = :b"),
                  {{QStringLiteral("b"), heatId}});
    // A heat that is not found counts as 0, like a null tpMerge; the missing heat is reported
    // later, when HeatDescription finds no row for it.
    const int tpMerge = q.next() ? q.value(0).toInt() : 0;
    return tpMerge == kvl::mtTeamPoints ? PrintTeamClassification(heatId, o)
                                        : PrintClassification(heatId, o);
}

void StampeCore::PrepareEntryList(const PrintOptions& o) {
    PrintVariables.clear();
    QStringList conditions;
    // A three-state choice: checked keeps positive transponder numbers, unchecked keeps null ones,
    // and the partial state adds no condition. A number of 0 therefore appears only in the partial
    // state.
    if (o.entriesTransponder == Qt::Checked)
        conditions << QStringLiteral("T.transp > 0");
    else if (o.entriesTransponder == Qt::Unchecked)
        conditions << QStringLiteral("T.transp IS NULL");
    dm_.Build(QStringLiteral("Iscritti"),
              FieldParts(o.entryFields, conditions,
                         o.entriesByName ? QStringLiteral("N.cognome, N.nome, T.prog")
                                         : QStringLiteral("N.numGara, N.cognome, N.nome, T.prog")));
    dm_.Open(QStringLiteral("Iscritti"), {});
}

bool StampeCore::PrintEntryList(const PrintOptions& o) {
    return EventReport(kEntriesTemplate, UserOr(o.useEntriesFile, o.entriesFile, kEntriesTemplate),
                       QStringLiteral("DriversList"), reportPrinter(), o,
                       [&] { PrepareEntryList(o); });
}

// Takes no variables: the null list makes run() empty the ones of the previous print, and the
// empty name makes it use its default.
bool StampeCore::PrintTransponderLabels(const PrintOptions& o) {
    bool ran = false;
    const QString printer = labelPrinter();
    const bool framed = HeatFrame(kLabelsTemplate, printer, o, [&] {
        dm_.Build(QStringLiteral("Transponder"));
        dm_.Open(QStringLiteral("Transponder"), {});
        ran = RunReport(nullptr, UserOr(o.useLabelsFile, o.labelsFile, kLabelsTemplate), QString(),
                        o.preview, o.dialog, printer);
    });
    return framed && ran;
}

bool StampeCore::TeamReport(const QString& standard, const QString& printer, int idTeam, int idNome,
                            bool preview) {
    // These go only to their configured printer: no printer, no print, even for the preview.
    const PrintOptions direct;
    bool ran = false;
    const bool framed = HeatFrame(standard, printer, direct, [&] {
        dm_.Build(QStringLiteral("Team"));
        dm_.Open(QStringLiteral("Team"),
                 {{QStringLiteral("idTeam"), idTeam}, {QStringLiteral("idNome"), idNome}});
        auto& team = dm_.Dataset(QStringLiteral("Team"));
        team.first();
        // No matching row ends the steps without a report and without a message; ran stays false
        // and so does the result.
        if (team.eof())
            return;
        ran = RunReport(nullptr, TemplatePath(standard), QString(), preview, false, printer);
    });
    return framed && ran;
}

bool StampeCore::PrintTeamCodes(int idTeam, bool preview) {
    return TeamReport(kTeamCodeTemplate, reportPrinter(), idTeam, 0, preview);
}

bool StampeCore::PrintWristbands(int idTeam, int idNome) {
    return TeamReport(kWristbandTemplate, wristbandPrinter(), idTeam, idNome, false);
}

// Pairs the driver's passages into stints and writes a start row and an end row for each to
// stampaPerm, then a total row. A pit-out at 10,000,000 us and a pit-in at 100,000,000 us give a
// start row with 0 and an end row with 90,000 ms, which is 90000 / 86400000 = 0.00104 days.
void StampeCore::PrepareDriverStay(int idNome) {
    PrintVariables.clear();
    const QSqlDatabase db = dataB_.database();
    kvl::Transaction tx(db, kvl::Transaction::Read);
    kvl::Exec(db, QStringLiteral("DELETE FROM stampaPerm"));
    QSqlQuery insert = Prepared(
        db, QStringLiteral("INSERT INTO stampaPerm (orario, tipo, tempo) VALUES (:o, :t, :d)"));
    const auto stint = [&insert](const QVariant& orario, int kind, double days) {
        insert.bindValue(QStringLiteral(":o"), orario);
        insert.bindValue(QStringLiteral(":t"), kind);
        insert.bindValue(QStringLiteral(":d"), days);
        Run(insert);
    };
    // Whole milliseconds, truncated toward zero, as a day fraction: a stint of a day or more and
    // a negative one (a decoder clock restarted between heats) are kept as they are.
    const auto duration = [](qint64 fromUs, qint64 toUs) {
        const qint64 ms = (toUs - fromUs) / 1000;
        return double(ms) / 86400000.0;
    };

    dm_.Build(QStringLiteral("DriverData"));
    dm_.Open(QStringLiteral("DriverData"), {{QStringLiteral("idNome"), idNome}});
    auto& rows = dm_.Dataset(QStringLiteral("DriverData"));
    const int tipoField = rows.fieldIndex(QStringLiteral("tipo"));
    const int usRxField = rows.fieldIndex(QStringLiteral("usRx"));
    const int orarioField = rows.fieldIndex(QStringLiteral("orario"));
    // start at 0 means that no stint is open. lastLap is not reset when a stint ends, so it has to
    // be compared with start before it can end another.
    qint64 start = 0, lastLap = 0;
    double total = 0;
    QVariant lastOrario;
    for (rows.first(); !rows.eof(); rows.next()) {
        const int tipo = rows.value(tipoField).toInt();
        const qint64 usRx = rows.value(usRxField).toLongLong();
        lastOrario = rows.value(orarioField);
        // A lap opens a stint when no pit-out was seen before it. With a stint already open, a
        // further pit-out or lap leaves its start alone, just as a pit-in without an open stint is
        // passed over below.
        if ((tipo == kvl::lkPitOut || tipo == kvl::lkLap) && start == 0) {
            start = usRx;
            stint(lastOrario, tipo == kvl::lkPitOut ? skPitOutStart : skLapStart, 0);
        } else if ((tipo == kvl::lkPitIn || tipo == kvl::lkPitLap) && start != 0) {
            const double d = duration(start, usRx);
            total += d;
            stint(lastOrario, skEnd, d);
            start = 0;
        }
        // Tested apart from the pairing, so that the lap that opens a stint also sets lastLap.
        if (tipo == kvl::lkLap)
            lastLap = usRx;
    }
    rows.first(); // the template's heading reads the competitor from it
    // A stint still open after the last row ends at the last lap. Start 10 s and laps at 70 s and
    // 130 s give 120 s; when the opening lap is the only one, lastLap equals start and no end row
    // is written.
    if (start != 0 && lastLap > start) {
        const double d = duration(start, lastLap);
        total += d;
        stint(lastOrario, skOpenEnd, d);
    }
    // The same fixed date that run() gives the report, if one is set.
    const QDateTime now = printDate_.isValid() ? printDate_ : QDateTime::currentDateTime();
    // Written even when no stint was found, with a total of 0.
    stint(TimestampText(now), skTotal, total);
    tx.commit();
    dm_.Build(QStringLiteral("DriverStay"));
}

bool StampeCore::PrintDriverStay(int idNome, const PrintOptions& o) {
    return EventReport(
        kDriverStayTemplate, UserOr(o.useDriverStayFile, o.driverStayFile, kDriverStayTemplate),
        QStringLiteral("DriverStay"), reportPrinter(), o, [&] { PrepareDriverStay(idNome); });
}

} // namespace kvlmanager
