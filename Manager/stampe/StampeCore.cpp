/*
 * Runs the prints of a heat: it fills the print datasets, sets the variables the templates read
 * and hands the finished document to the output. A print enters through HeatFrame, which checks
 * template and printer before any work; a preparing step then opens the datasets, and RunReport or
 * RunReportChain passes the templates to run(), which lays them out. The steps share
 * PrintVariables and the datasets of dm_, so Event has to be open before one of its fields is
 * read, and PrintVariables is reset before a field rule appends to it. A failed step or layout is
 * reported and returned as false, not thrown to the caller.
 */
#include "Manager/stampe/StampeCore.h"

#include "Manager/data/TDataB.h"
#include "Manager/data/TDatiBatt.h"
#include "Manager/results/ResultsEngine.h"
#include "Manager/stampe/TDMstampa.h"

#include "Common/db/Script.h"
#include "Common/report/Report.h"
#include "Common/report/ReportError.h"
#include "Common/report/ReportOutput.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include <memory>
#include <vector>

// Outside any namespace, as the resource's initialiser is.
static void InitTemplateResource() {
    // A resource linked in from a static library is registered only by this call; without it the
    // template folder in InstallTemplates could look empty and nothing would be copied.
    Q_INIT_RESOURCE(kvlmanager_stampe_templates);
}

namespace kvlmanager {

namespace {

const QString kLapsTemplate = QStringLiteral("RGiri.kvr");

// The hourglass for as long as a print works, also when it throws.
class Busy {
public:
    explicit Busy(const std::function<void(bool)>& hook) : hook_(hook) {
        if (hook_)
            hook_(true);
    }
    ~Busy() {
        if (hook_)
            hook_(false);
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    // Held by reference, so the function must outlive the object; it may be empty, which both ends
    // check.
    const std::function<void(bool)>& hook_;
};

QString Message(const std::exception& e) {
    if (const auto* k = dynamic_cast<const kvl::Error*>(&e))
        return k->message();
    return QString::fromLocal8Bit(e.what());
}

QString Bool(bool b) {
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

const QString kResultsTemplate = QStringLiteral("RGara.kvr");
const QString kGridTemplate = QStringLiteral("RGriglia.kvr");
const QString kGridPosTemplate = QStringLiteral("RGrigliaPos.kvr");
const QString kGridNumTemplate = QStringLiteral("RGrigliaNum.kvr");
const QString kAverageTemplate = QStringLiteral("RGiriMedia.kvr");
const QString kSumTemplate = QStringLiteral("RGiriSomma.kvr");
const QString kLineTemplate = QStringLiteral("RLineaG.kvr");

// A competitor's hidden times are printed only with "Vedi tempi nascosti".
const QString kNoGhosts = QStringLiteral("N.flNoTempi = 0 OR N.flNoTempi IS NULL");

// Reads the current row of Event, so HeatDescription or HeatData must have opened it for the same
// heat.
QVariant EventValue(TDMstampa& dm, const char* field) {
    const auto& ev = dm.Dataset(QStringLiteral("Event"));
    return ev.value(ev.fieldIndex(QString::fromLatin1(field)));
}

} // namespace

StampeCore::StampeCore(TDataB& dataB, TDMstampa& dm, kvl::report::ReportOutput& output, Hooks hooks)
    : dataB_(dataB), dm_(dm), output_(output), hooks_(std::move(hooks)) {}

const QStringList& StampeCore::TemplateNames() {
    static const QStringList names{
        QStringLiteral("RGara.kvr"),         kLapsTemplate,
        QStringLiteral("RGriglia.kvr"),      QStringLiteral("RGrigliaPos.kvr"),
        QStringLiteral("RGrigliaNum.kvr"),   QStringLiteral("RGiriMedia.kvr"),
        QStringLiteral("RGiriSomma.kvr"),    QStringLiteral("RLineaG.kvr"),
        QStringLiteral("RGiriPilota.kvr"),   QStringLiteral("RGiriPilotaTempo.kvr"),
        QStringLiteral("RGiriMigliori.kvr"), QStringLiteral("RPitSpeed.kvr"),
        QStringLiteral("RClassifica.kvr"),   QStringLiteral("RClassificaTeam.kvr"),
        QStringLiteral("RIscritti.kvr"),     QStringLiteral("RTransp.kvr"),
        QStringLiteral("RTeamCode.kvr"),     QStringLiteral("RBraccio.kvr"),
        QStringLiteral("RPermPilota.kvr")};
    return names;
}

// A plain concatenation: dataFolder has to end with its separator.
QString StampeCore::TemplatePath(const QString& name) const {
    return dataB_.dataFolder + name;
}

// Copies only the templates that the folder does not have yet, so a repeated call leaves existing
// files alone.
void StampeCore::InstallTemplates(const QString& dataFolder) {
    InitTemplateResource();
    const QDir source(QStringLiteral(":/kvl/stampe/templates"));
    QDir().mkpath(dataFolder);
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString target = QDir(dataFolder).filePath(name);
        if (QFileInfo::exists(target))
            continue; // the user's edits stay
        QFile in(source.filePath(name));
        // QSaveFile puts the file in place only on commit(). A half-written copy would otherwise
        // be found by the exists() test next time and kept for good.
        QSaveFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            out.write(in.readAll()) < 0 || !out.commit())
            throw kvl::Error(QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    }
}

QString StampeCore::reportPrinter() const {
    return dataB_.settings().reportPrinter;
}
QString StampeCore::labelPrinter() const {
    return dataB_.settings().etichPrinter;
}
QString StampeCore::wristbandPrinter() const {
    return dataB_.settings().bracciPrinter;
}

// CurrentTemplate is set before the test, so later error reports and warnings name the file that
// was tried last. A directory with this name counts as missing.
bool StampeCore::CheckTemplateFile(const QString& path) {
    CurrentTemplate = path;
    if (QFileInfo(path).isFile())
        return true;
    dataB_.ShowError(QDir::toNativeSeparators(path) + u'\n' + qtTrId("stampe.IDS07"));
    return false;
}

// The kind chooses the text: 1 for a report run, 2 for the designer, 3 for the data preparation,
// anything else the fourth. Returns the bare file name, empty when no template was tried yet.
QString StampeCore::ReportError(const QString& message, int kind, bool show) {
    const QString file =
        CurrentTemplate.isEmpty() ? QString() : QFileInfo(CurrentTemplate).fileName();
    const char* id = kind == 1   ? "stampe.IDS08"
                     : kind == 2 ? "stampe.IDS09"
                     : kind == 3 ? "stampe.IDS10"
                                 : "stampe.IDS11";
    dataB_.LogError(kind, message, show, qtTrId(id).arg(file));
    return file;
}

void StampeCore::reportWarnings(const QStringList& warnings) {
    // What did not stop the report (a logo that is no picture) goes to the message log.
    for (const QString& w : warnings)
        dataB_.LogError(1, w, false,
                        qtTrId("stampe.warning").arg(QFileInfo(CurrentTemplate).fileName()));
}

bool StampeCore::RunReport(const PrintVariableList* variables, const QString& path,
                           const QString& name, bool preview, bool dialog, const QString& printer) {
    return run({path}, variables, true, name, preview, dialog, printer);
}

bool StampeCore::RunReportChain(const QStringList& paths, const PrintVariableList* variables,
                                const QString& name, bool preview, bool dialog,
                                const QString& printer) {
    // The templates of a chain read the variables through the resolver only.
    return run(paths, variables, false, name, preview, dialog, printer);
}

// Loads the templates that exist, lays them out as one document and hands it to the output.
// Failures in loading or layout are caught and reported here, so the steps within HeatFrame see
// false and not an exception.
bool StampeCore::run(const QStringList& paths, const PrintVariableList* variables,
                     bool asReportVariables, const QString& name, bool preview, bool dialog,
                     const QString& printer) {
    if (hooks_.progress)
        hooks_.progress(-1);
    std::vector<std::unique_ptr<kvl::report::Report>> reports;
    kvl::report::PreparedReport doc;
    try {
        // A null list empties the variables of the previous run. They stay set afterwards, and
        // DesignReport gives them to its preview.
        dm_.ReportVariables = variables ? *variables : PrintVariableList();
        for (const QString& path : paths) {
            // A missing template (also a user's) is named in its box and left out, never
            // replaced by whatever ran before.
            if (!CheckTemplateFile(path))
                continue;
            auto report = std::make_unique<kvl::report::Report>();
            report->load(path);
            dm_.AttachTo(*report);
            if (asReportVariables)
                for (const auto& [key, value] : dm_.ReportVariables)
                    report->setVariable(key, value);
            if (printDate_.isValid())
                report->setDate(printDate_);
            reports.push_back(std::move(report));
        }
        if (reports.empty())
            return false;
        // Only borrowed pointers; reports owns the objects and has to live until PrepareChain is
        // done.
        std::vector<kvl::report::Report*> chain;
        chain.reserve(reports.size());
        for (const auto& r : reports)
            chain.push_back(r.get());
        doc.setName(name.isEmpty() ? QStringLiteral("Korvalin") : name);
        kvl::report::PrepareChain(chain, doc);
        // The document is complete by now, so the datasets are closed before it is shown or
        // printed. The catch branch closes them as well.
        dm_.CloseAfterReport();
        reportWarnings(doc.warnings());
        if (preview)
            output_.preview(doc);
        else
            output_.print(doc, printer, dialog);
    } catch (const std::exception& e) {
        dm_.CloseAfterReport();
        ReportError(Message(e), 1, true);
        return false;
    }
    // True means that the document was prepared and handed over; what print() returns is not
    // passed on.
    return true;
}

bool StampeCore::DesignReport(const QString& path) {
    CurrentTemplate = path;
    try {
        // A missing file is thrown and not shown through CheckTemplateFile, so it reaches the user
        // as a designer error of kind 2 like the others.
        if (!QFileInfo(path).isFile())
            throw kvl::Error(QDir::toNativeSeparators(path) + u'\n' + qtTrId("stampe.IDS07"));
        // Works on the text it is given and not on the file. Each call builds a new report,
        // attached to the same datasets and with the variables of the last run. An exception in
        // here passes through the code that called it.
        output_.design(path, [this](const QByteArray& text, const QString& fileName) {
            kvl::report::Report report;
            report.loadFromData(text, fileName);
            dm_.AttachTo(report);
            for (const auto& [key, value] : dm_.ReportVariables)
                report.setVariable(key, value);
            kvl::report::PreparedReport doc;
            report.prepare(doc);
            return doc;
        });
    } catch (const std::exception& e) {
        ReportError(Message(e), 2, true);
        return false;
    }
    return true;
}

// Anything but a heat on level 1 of a visible page gives an empty selection and leaves CurrentHeat
// at the last chosen heat.
HeatSelection StampeCore::SelectHeat(const TDatiBatt* heat, int level, bool pageVisible) {
    HeatSelection s;
    if (!pageVisible || !heat || !heat->IsHeat() || level != 1)
        return s;
    CurrentHeat = heat->idBatt;
    s.selected = true;
    const QString colour =
        heat->IsCombined() ? QStringLiteral("clLime") : QStringLiteral("clYellow");
    const QString text =
        heat->gruppo.isEmpty()
            ? heat->descriz.toHtmlEscaped()
            : heat->gruppo.toHtmlEscaped() + QStringLiteral(" / ") + heat->descriz.toHtmlEscaped();
    s.heading = QStringLiteral("<FONT color=\"%1\">%2</FONT>").arg(colour, text);
    s.enabled << QStringLiteral("ACT_gara") << QStringLiteral("ACT_giri");
    // tpMerge counts only together with hoMergedHeat, so a value in an ordinary heat enables
    // nothing.
    const bool merged = (heat->opzioni & kvl::hoMergedHeat) != 0;
    const int tp = heat->tpMerge;
    if ((heat->opzioni & kvl::hoOrderByAverage) != 0 ||
        (merged && (tp == kvl::mtAverage || tp == kvl::mtSumOnly || tp == kvl::mtRegularity)))
        s.enabled << QStringLiteral("ACT_giriMedia");
    if (merged && tp == kvl::mtSumBestLaps)
        s.enabled << QStringLiteral("ACT_giriSomma");
    s.enabled << QStringLiteral("ACT_partenza") << QStringLiteral("ACT_partenza2")
              << QStringLiteral("ACT_partenza3") << QStringLiteral("ACT_classifica")
              << QStringLiteral("ACT_lineaG") << QStringLiteral("ACT_lineaS")
              << QStringLiteral("ACT_pitSpeed");
    return s;
}

// Applies the same two tests as NomiColumn, so a list entry without a real column in nomi is not
// offered.
QStringList StampeCore::FillFieldCombos() const {
    const QSqlRecord nomi = dataB_.database().record(QStringLiteral("nomi"));
    QStringList items;
    for (const QString& entry : dataB_.nomiFieldList) {
        const QString column = dataB_.CaptionToField(entry);
        if (column.isEmpty() || nomi.indexOf(column) < 0)
            continue;
        items << dataB_.UserFieldCaption(entry);
    }
    return items;
}

bool StampeCore::HeatFrame(const QString& templateName, const QString& printer,
                           const PrintOptions& o, const std::function<void()>& steps) {
    return HeatFrame(templateName, printer, o, {}, steps);
}

// Runs the steps only when the standard template exists, there is somewhere to send the print and
// the extra check agrees, in that order. The standard template is required even when the steps
// print a user's file. An exception from the steps becomes an error of kind 3 and the result
// false; true says only that the steps came to their end.
bool StampeCore::HeatFrame(const QString& templateName, const QString& printer,
                           const PrintOptions& o, const std::function<bool()>& check,
                           const std::function<void()>& steps) {
    if (!CheckTemplateFile(TemplatePath(templateName)))
        return false;
    // With a preview or a printer dialog a configured printer is not needed; with none of the
    // three the print ends without a message.
    if (printer.isEmpty() && !o.preview && !o.dialog)
        return false;
    if (check && !check())
        return false;
    // Starts after the checks, so a refused print shows no hourglass, and ends on return by either
    // way.
    const Busy busy(hooks_.hourglass);
    try {
        steps();
    } catch (const std::exception& e) {
        ReportError(Message(e), 3, true);
        return false;
    }
    return true;
}

// Leaves Event open on the heat's row, which EventValue and HeatData read afterwards. An unknown
// heat throws.
QString StampeCore::HeatDescription(const QString& heatId) {
    dm_.Build(QStringLiteral("Event"));
    dm_.Open(QStringLiteral("Event"), {{QStringLiteral("idbatt"), heatId}});
    const auto& ev = dm_.Dataset(QStringLiteral("Event"));
    if (ev.eof())
        throw kvl::Error(qtTrId("stampe.noHeat"));
    return ev.value(ev.fieldIndex(QStringLiteral("descriz"))).toString();
}

QString StampeCore::HeatData(const QString& heatId) {
    const QString descriz = HeatDescription(heatId);
    const auto& ev = dm_.Dataset(QStringLiteral("Event"));
    dm_.SaveWeatherPicture(ev.value(ev.fieldIndex(QStringLiteral("meteo"))).toString());
    return descriz;
}

// Must come before the result datasets are opened, or the print would show the values from before
// the recalculation. Only the answer 1 recalculates, any other prints what is stored; without a
// hook the answer is 1.
void StampeCore::ResultsCheck(const QString& heatId) {
    ResultsEngine engine(dataB_.database(), dataB_.settings().dnxAtBottom);
    if (!engine.NeedsRecalc(heatId))
        return;
    const int answer = hooks_.waitEventStatus ? hooks_.waitEventStatus(heatId) : 1;
    if (answer == 1)
        engine.RecalcHeat(heatId, false);
}

// Uses only the filter of the field selection: its sort keys, page breaks and group columns are
// left out, as the order comes from lapsByPosition and lapsByTime. Both on give R.posiz, G.idNome,
// G.tempo. G.idNome keeps the laps of one competitor together when two share a position or number.
void StampeCore::PrepareLapHistory(const QString& heatId, const PrintOptions& o) {
    const FieldRule rule = BuildFieldRule(dataB_, o.fields);
    StatementParts parts;
    if (!o.showGhost)
        parts.conditions << QStringLiteral("N.flNoTempi = 0 OR N.flNoTempi IS NULL");
    parts.conditions << rule.conditions;
    parts.bindings = rule.bindings;
    parts.order = (o.lapsByPosition ? QStringLiteral("R.posiz, G.idNome, ")
                                    : QStringLiteral("N.numGara, G.idNome, ")) +
                  (o.lapsByTime ? QStringLiteral("G.tempo") : QStringLiteral("G.prog"));
    dm_.Build(QStringLiteral("Laps"), parts);
    dm_.Open(QStringLiteral("Laps"),
             {{QStringLiteral("idbatt"), heatId}, {QStringLiteral("wup"), o.lapsWarmup ? 1 : 0}});
    parts.order.clear();
    dm_.Build(QStringLiteral("LapsEnduro"), parts);
    dm_.Open(QStringLiteral("LapsEnduro"), {{QStringLiteral("idbatt"), heatId}});
}

// With appended the lap history is the second part of a results print: it only opens the datasets,
// as PrepareResults has already read the heat and checked the results, and PrintResults runs the
// templates.
bool StampeCore::PrintLapHistory(const QString& heatId, int printKind, bool appended,
                                 const PrintOptions& o) {
    const QString printer = reportPrinter();
    bool ran = false;
    const bool framed = HeatFrame(kLapsTemplate, printer, o, [&] {
        QString descriz;
        if (!appended) {
            descriz = HeatData(heatId);
            ResultsCheck(heatId);
        }
        PrepareLapHistory(heatId, o);
        if (appended)
            return;
        // The templates read these names without regard to case; both spellings are set.
        PrintVariables = LapVariables(printKind, o, QStringLiteral("0"));
        PrintVariables.append({QStringLiteral("nuovapagina"), Bool(o.pageBreakLaps)});
        ran = RunReport(&PrintVariables, UserOr(o.useLapsFile, o.lapsFile, kLapsTemplate),
                        QStringLiteral("Laps_") + descriz, o.preview, o.dialog, printer);
    });
    // An appended history leaves ran false, so success there means that the data could be
    // prepared.
    return framed && (appended || ran);
}

// A user's file is taken as it stands, not relative to the data folder. The option without a file
// name falls back to the standard template.
QString StampeCore::UserOr(bool use, const QString& file, const QString& standard) const {
    return use && !file.isEmpty() ? file : TemplatePath(standard);
}

void StampeCore::OpenNotes(const QString& heatId, bool hide) {
    dm_.Build(QStringLiteral("Note"));
    // Hidden notes: an empty dataset, not a missing one.
    dm_.Open(QStringLiteral("Note"), {{QStringLiteral("idBatt"), hide ? QString() : heatId},
                                      {QStringLiteral("tipoDa"), kvl::lkCorrection},
                                      {QStringLiteral("tipoA"), kvl::lkPositionCorrection}});
}

void StampeCore::BuildByFields(const QString& dataset, const QString& heatId, const PrintOptions& o,
                               QStringList conditions, const QString& order, const QString& extra) {
    const FieldRule rule = BuildFieldRule(dataB_, o.fields);
    StatementParts parts;
    parts.extra = extra;
    parts.cambio = rule.cambio;
    parts.conditions = std::move(conditions);
    parts.conditions << rule.conditions;
    parts.bindings = rule.bindings;
    parts.order = rule.order(order);
    for (const auto& saltop : rule.saltop)
        PrintVariables.append(saltop);
    dm_.Build(dataset, parts);
    dm_.Open(dataset, {{QStringLiteral("idbatt"), heatId}});
}

// Writes to stampa1 one row for each lap and competitor who has completed that many laps. For each
// lap number the running lap counts and times put the competitors in order; that order sets only
// the sequence of the rows, since the position written is the one stored in giri.
void StampeCore::FillLapChart(const QString& heatId, bool positions, kvl::HeatOptions options) {
    const QSqlDatabase db = dataB_.database();
    // Only the connection's own temporary table is written: no write lock on the race database,
    // one commit for all the rows.
    kvl::Transaction tx(db, kvl::Transaction::Read);
    kvl::Exec(db, QStringLiteral("DELETE FROM stampa1"));
    // Without the positions option or a grid start, or with a ranking by best lap or average, the
    // table stays empty. The delete is still committed, so no rows of an earlier chart remain.
    if (!positions || (options & kvl::hoGridStart) == 0 ||
        (options & (kvl::hoOrderByBestLap | kvl::hoOrderByAverage)) != 0) {
        tx.commit();
        return;
    }
    struct Lap {
        int giro;
        double tempo;
        int posiz;
    };
    struct Entry {
        QString nGara, nome;
        std::vector<Lap> laps; // by lap number, then as written
        size_t counted = 0;    // laps within 1..i
        double total = 0;
    };
    std::vector<Entry> entries;
    {
        // Sorted by competitor, because the grouping below starts a new entry whenever the id
        // changes. The left join keeps laps whose competitor has no row in nomi, with empty number
        // and name.
        QSqlQuery q = kvl::Exec(
            db,
            QStringLiteral("SELECT G.idNome, G.giro, G.tempo + G.corrT, G.posiz, N.numGara, "
                           "N.cognome, N.nome FROM giri G LEFT JOIN nomi N ON N.idx = G.idNome "
                           "WHERE G.idBatt = :b AND G.giro BETWEEN 1 AND 299 AND G.tempo > 0 AND "
                           "G.invalid = 0 AND G.invalidMan = 0 ORDER BY G.idNome, G.giro, G.prog"),
            {{QStringLiteral("b"), heatId}});
        QVariant current;
        while (q.next()) {
            if (entries.empty() || q.value(0) != current) {
                current = q.value(0);
                entries.push_back({q.value(4).toString(),
                                   q.value(5).toString() + u' ' + q.value(6).toString(),
                                   {}});
            }
            entries.back().laps.push_back(
                {q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toInt()});
        }
    }
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO stampa1 (giro, posiz, nGara, nome) VALUES "
                                       "(:giro, :posiz, :nGara, :nome)")))
        throw kvl::Error(insert.lastError().text());
    std::vector<Entry*> order;
    for (int lap = 1; lap <= 299; ++lap) {
        order.clear();
        for (Entry& e : entries) {
            // counted and total carry on from the lap before, so each stored lap is added once.
            // With laps 1, 2 and 4 counted is 2 at lap 3 and 3 at lap 4, both too few to be
            // written.
            while (e.counted < e.laps.size() && e.laps[e.counted].giro <= lap)
                e.total += e.laps[e.counted++].tempo;
            if (e.counted > 0)
                order.push_back(&e);
        }
        // More laps come first, then the shorter total. Laps of 60 and 62 against 61 and 60 give
        // 60 before 61 at lap 1, but 121 before 122 at lap 2. The stable sort leaves full ties in
        // idNome order.
        std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
            return a->counted != b->counted ? a->counted > b->counted : a->total < b->total;
        });
        // The chart ends at the first lap that nobody completed.
        if (order.empty() || order.front()->counted < size_t(lap))
            break;
        for (const Entry* e : order) {
            // Sorted by count, so the first one with too few laps ends the list for this lap.
            if (e->counted < size_t(lap))
                break;
            // Lap and position as the competitor's last lap within 1..lap stored them.
            const Lap& last = e->laps[e->counted - 1];
            // A lap without a stored position gives no row in the chart.
            if (last.posiz <= 0)
                continue;
            insert.bindValue(QStringLiteral(":giro"), last.giro);
            insert.bindValue(QStringLiteral(":posiz"), last.posiz);
            insert.bindValue(QStringLiteral(":nGara"), e->nGara);
            insert.bindValue(QStringLiteral(":nome"), e->nome);
            if (!insert.exec())
                throw kvl::Error(insert.lastError().text());
        }
    }
    tx.commit();
}

// The recalculation comes first, so that the datasets read the final values. HeatData then opens
// Event, which the options are decoded from, and BuildByFields adds its page-break variables to
// the cleared list. Returns the heat's description as the report name.
QString StampeCore::PrepareResults(const QString& heatId, int printKind, const PrintOptions& o) {
    PrintVariables.clear();
    ResultsCheck(heatId);
    OpenNotes(heatId, o.hideNotes);
    const QString descriz = HeatData(heatId);
    const kvl::HeatOptions options = kvl::DecodeHeatOptions(EventValue(dm_, "opzioni").toInt());
    // The extra column: a caption of the field list whose column the table really has.
    const QString column = o.extraField.isEmpty() ? QString() : NomiColumn(dataB_, o.extraField);
    BuildByFields(QStringLiteral("Result"), heatId, o,
                  o.showGhost ? QStringList() : QStringList{kNoGhosts}, QStringLiteral("R.posiz"),
                  column);

    // Driver changes only in a team race; otherwise an empty dataset the template may still read.
    dm_.Build(QStringLiteral("Cambi"));
    dm_.Open(QStringLiteral("Cambi"),
             {{QStringLiteral("idbatt"), (options & kvl::hoTeamRace) != 0 ? heatId : QString()},
              {QStringLiteral("tipo"), kvl::lkChangeDriver}});

    FillLapChart(heatId, o.positions, options);
    dm_.Build(QStringLiteral("Lapchart"));

    // The best lap: the first result row with the smallest best lap that has its lap number.
    auto& result = dm_.Dataset(QStringLiteral("Result"));
    const int meglio = result.fieldIndex(QStringLiteral("meglio"));
    const int nMeglio = result.fieldIndex(QStringLiteral("nMeglio"));
    const int idNome = result.fieldIndex(QStringLiteral("idNome"));
    // A best lap of 0 means none, and the strict comparison keeps the first of equal times: of 0,
    // 0.0012, 0.0011 and 0.0011 the third row wins. Only values below 10 can win; when no row
    // qualifies, bestId stays 0.
    double best = 10;
    QVariant bestId = 0;
    for (result.first(); !result.eof(); result.next()) {
        const double m = result.value(meglio).toDouble();
        if (m != 0 && m < best && result.value(nMeglio).toInt() != 0) {
            best = m;
            bestId = result.value(idNome);
        }
    }
    result.first();
    dm_.Build(QStringLiteral("Best"));
    dm_.Open(QStringLiteral("Best"),
             {{QStringLiteral("idbatt"), heatId}, {QStringLiteral("idnome"), bestId}});

    const bool extra = !column.isEmpty();
    // Appended and not assigned, because the list already holds the saltop variables.
    PrintVariables << qMakePair(QStringLiteral("tipostampa"), QString::number(printKind))
                   << qMakePair(QStringLiteral("colonne"), o.columns)
                   << qMakePair(QStringLiteral("nuovapaginagiri"), Bool(o.pageBreakLaps))
                   << qMakePair(QStringLiteral("hideDxx"), Bool(o.hideDxx))
                   << qMakePair(QStringLiteral("nMedia"), QStringLiteral("0"))
                   << qMakePair(QStringLiteral("definitiva"), Bool(o.definitive))
                   << qMakePair(QStringLiteral("titoloAltro"), extra ? o.extraField : QString())
                   << qMakePair(QStringLiteral("campoAltro"), extra ? column : QString());
    return descriz;
}

bool StampeCore::PrintResults(const QString& heatId, int printKind, const PrintOptions& o) {
    const QString printer = reportPrinter();
    bool ran = false;
    const bool framed = HeatFrame(kResultsTemplate, printer, o, [&] {
        const QString descriz = PrepareResults(heatId, printKind, o);
        TemplateChain = {UserOr(o.useResultsFile, o.resultsFile, kResultsTemplate)};
        if (o.withLaps) {
            // The lap history's own failures are reported by it; the results print all the same.
            const PrintVariableList variables = PrintVariables;
            // Opens the datasets of the lap history only; the variables of the results are put
            // back afterwards, whatever this call did to them.
            PrintLapHistory(heatId, printKind, true, o);
            PrintVariables = variables;
            // A missing standard template was named by the lap history already.
            const QString laps = UserOr(o.useLapsFile, o.lapsFile, kLapsTemplate);
            // A user's file that is missing stays in the chain, so run() names it; only a missing
            // standard file is left out here.
            if (laps != TemplatePath(kLapsTemplate) || QFileInfo(laps).isFile())
                TemplateChain << laps;
        }
        ran = RunReportChain(TemplateChain, &PrintVariables, descriz, o.preview, o.dialog, printer);
    });
    return framed && ran;
}

bool StampeCore::PrintGrid(const QString& heatId, const PrintOptions& o) {
    return FramedReport(
        kGridTemplate, UserOr(o.useGridFile, o.gridFile, kGridTemplate), QStringLiteral("Grid_"), o,
        [&] {
            HeatDescription(heatId); // the heading; the report takes its name from the grid
            StatementParts parts;
            parts.order =
                o.gridReverse ? QStringLiteral("L.nPilota DESC") : QStringLiteral("L.nPilota");
            dm_.Build(QStringLiteral("PartenzaGara"), parts);
            dm_.Open(QStringLiteral("PartenzaGara"), {{QStringLiteral("idbatt"), heatId}});
            const auto& grid = dm_.Dataset(QStringLiteral("PartenzaGara"));
            // A negative colonne tells the template that the grid is reversed: 4 per row becomes
            // -4. Reversing also swaps the side, so dx is true when exactly one of gridRight and
            // gridReverse is set.
            PrintVariables = {{QStringLiteral("colonne"),
                               QString::number(o.gridReverse ? -o.gridPerRow : o.gridPerRow)},
                              {QStringLiteral("dx"), Bool(o.gridRight != o.gridReverse)}};
            // An empty grid is still printed, under the name Grid_ alone.
            return grid.eof() ? QString()
                              : grid.value(grid.fieldIndex(QStringLiteral("descriz"))).toString();
        });
}

// byNumber selects the standard template, the user's file and the order together. Unlike in
// PrintGrid, gridReverse has no effect here and colonne keeps its sign.
bool StampeCore::PrintGridList(const QString& heatId, const PrintOptions& o, bool byNumber) {
    const QString standard = byNumber ? kGridNumTemplate : kGridPosTemplate;
    const QString path = byNumber ? UserOr(o.useGridNumFile, o.gridNumFile, standard)
                                  : UserOr(o.useGridPosFile, o.gridPosFile, standard);
    return FramedReport(standard, path, QStringLiteral("Grid_"), o, [&] {
        const QString descriz = HeatDescription(heatId);
        StatementParts parts;
        // Numbers are text: "   3" before "  12" before "A7"; none last.
        parts.order = byNumber ? QStringLiteral("nnn, L.nPilota") : QStringLiteral("L.nPilota");
        dm_.Build(QStringLiteral("PartenzaGara"), parts);
        dm_.Open(QStringLiteral("PartenzaGara"), {{QStringLiteral("idbatt"), heatId}});
        PrintVariables = {{QStringLiteral("colonne"), QString::number(o.gridPerRow)}};
        return descriz;
    });
}

bool StampeCore::PrintGridByPosition(const QString& heatId, const PrintOptions& o) {
    return PrintGridList(heatId, o, false);
}

bool StampeCore::PrintGridByNumber(const QString& heatId, const PrintOptions& o) {
    return PrintGridList(heatId, o, true);
}

// HeatData has to come before the two EventValue calls, and ResultsCheck before MediaLaps is
// opened. A null nMedia is passed as 0.
QString StampeCore::PrepareLapAverages(const QString& heatId, int printKind,
                                       const PrintOptions& o) {
    OpenNotes(heatId, o.hideNotesAverage);
    const QString descriz = HeatData(heatId);
    ResultsCheck(heatId);
    PrintVariables.clear();
    // A regularity heat lists each competitor's laps in driving order, any other fastest first.
    const bool regularity = EventValue(dm_, "tpMerge").toInt() == kvl::mtRegularity;
    BuildByFields(QStringLiteral("MediaLaps"), heatId, o, {},
                  regularity ? QStringLiteral("R.posiz, R.idNome, G.prog")
                             : QStringLiteral("R.posiz, R.idNome, G.tempo, G.prog"));
    PrintVariables << LapVariables(printKind, o,
                                   QString::number(EventValue(dm_, "nMedia").toInt()));
    return descriz;
}

// prepare opens the datasets, fills PrintVariables and returns the end of the report name, so it
// has to run before RunReport. The list is not cleared here, unlike in EventReport: each prepare
// function has to clear or assign it, or variables of the previous print would go along.
bool StampeCore::FramedReport(const QString& standard, const QString& path, const QString& name,
                              const PrintOptions& o, const std::function<QString()>& prepare,
                              const std::function<bool()>& check) {
    const QString printer = reportPrinter();
    bool ran = false;
    const bool framed = HeatFrame(standard, printer, o, check, [&] {
        const QString descriz = prepare();
        ran = RunReport(&PrintVariables, path, name + descriz, o.preview, o.dialog, printer);
    });
    return framed && ran;
}

// Holds no saltop variables. A caller that used BuildByFields appends this list, while
// PrintLapHistory, which sets none, assigns it.
PrintVariableList StampeCore::LapVariables(int printKind, const PrintOptions& o,
                                           const QString& nMedia) {
    return {{QStringLiteral("tipoStampa"), QString::number(printKind)},
            {QStringLiteral("colonne"), o.columns},
            {QStringLiteral("nuovapaginagiri"), Bool(o.pageBreakLaps)},
            {QStringLiteral("nMedia"), nMedia}};
}

bool StampeCore::PrintLapAverages(const QString& heatId, int printKind, const PrintOptions& o) {
    return FramedReport(kAverageTemplate, UserOr(o.useAverageFile, o.averageFile, kAverageTemplate),
                        QStringLiteral("Average_"), o,
                        [&] { return PrepareLapAverages(heatId, printKind, o); });
}

QString StampeCore::PrepareBestLapsSum(const QString& heatId, int printKind,
                                       const PrintOptions& o) {
    PrintVariables.clear();
    OpenNotes(heatId, o.hideNotesSum);
    const QString descriz = HeatData(heatId);
    ResultsCheck(heatId);
    // Within one competitor the laps run from fastest to slowest, and prog settles equal times.
    BuildByFields(QStringLiteral("SumLaps"), heatId, o, {},
                  QStringLiteral("R.posiz, G.idNome, G.tempo, G.prog"));
    PrintVariables << LapVariables(printKind, o, QStringLiteral("0"));
    return descriz;
}

bool StampeCore::PrintBestLapsSum(const QString& heatId, int printKind, const PrintOptions& o) {
    return FramedReport(kSumTemplate, UserOr(o.useSumFile, o.sumFile, kSumTemplate),
                        QStringLiteral("Sum_"), o,
                        [&] { return PrepareBestLapsSum(heatId, printKind, o); });
}

bool StampeCore::PrintLinePositions(const QString& heatId, int printKind, PrintLine line,
                                    const PrintOptions& o) {
    // Passed to FramedReport as the extra check, so a missing choice is reported after the
    // template and printer tests but before the hourglass and any query.
    const auto heatChosen = [&] {
        if (heatId.isEmpty())
            dataB_.ShowError(qtTrId("stampe.IDS06"));
        return !heatId.isEmpty();
    };
    return FramedReport(
        kLineTemplate, UserOr(o.useLineFile, o.lineFile, kLineTemplate), QStringLiteral("YLine_"),
        o,
        [&] {
            const QString descriz = HeatData(heatId);
            ResultsCheck(heatId);
            StatementParts parts;
            // The statement knows just two cases, start line or not, while the template gets the
            // line itself as a number in linea.
            parts.startLine = line == PrintLine::Start;
            dm_.Build(QStringLiteral("PosYL"), parts);
            dm_.Open(QStringLiteral("PosYL"), {{QStringLiteral("idBatt"), heatId}});
            PrintVariables = {{QStringLiteral("tipoStampa"), QString::number(printKind)},
                              {QStringLiteral("nMedia"), QStringLiteral("0")},
                              {QStringLiteral("linea"), QString::number(int(line))}};
            return descriz;
        },
        heatChosen);
}

} // namespace kvlmanager
