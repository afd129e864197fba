#include "Manager/stampe/StampeCore.h"

#include "Manager/data/TDataB.h"
#include "Manager/data/TDatiBatt.h"
#include "Manager/results/ResultsEngine.h"
#include "Manager/stampe/TDMstampa.h"

#include "Common/report/Report.h"
#include "Common/report/ReportError.h"
#include "Common/report/ReportOutput.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlRecord>

#include <memory>
#include <vector>

// Outside any namespace, as the resource's initialiser is.
static void InitTemplateResource() {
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

QString StampeCore::TemplatePath(const QString& name) const {
    return dataB_.dataFolder + name;
}

void StampeCore::InstallTemplates(const QString& dataFolder) {
    InitTemplateResource();
    const QDir source(QStringLiteral(":/kvl/stampe/templates"));
    QDir().mkpath(dataFolder);
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString target = QDir(dataFolder).filePath(name);
        if (QFileInfo::exists(target))
            continue; // the user's edits stay
        QFile in(source.filePath(name));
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

bool StampeCore::CheckTemplateFile(const QString& path) {
    CurrentTemplate = path;
    if (QFileInfo(path).isFile())
        return true;
    dataB_.ShowError(QDir::toNativeSeparators(path) + u'\n' + qtTrId("stampe.IDS07"));
    return false;
}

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

bool StampeCore::run(const QStringList& paths, const PrintVariableList* variables,
                     bool asReportVariables, const QString& name, bool preview, bool dialog,
                     const QString& printer) {
    if (hooks_.progress)
        hooks_.progress(-1);
    std::vector<std::unique_ptr<kvl::report::Report>> reports;
    kvl::report::PreparedReport doc;
    try {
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
        std::vector<kvl::report::Report*> chain;
        chain.reserve(reports.size());
        for (const auto& r : reports)
            chain.push_back(r.get());
        doc.setName(name.isEmpty() ? QStringLiteral("Korvalin") : name);
        kvl::report::PrepareChain(chain, doc);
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
    return true;
}

bool StampeCore::DesignReport(const QString& path) {
    CurrentTemplate = path;
    try {
        if (!QFileInfo(path).isFile())
            throw kvl::Error(QDir::toNativeSeparators(path) + u'\n' + qtTrId("stampe.IDS07"));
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
    if (!CheckTemplateFile(TemplatePath(templateName)))
        return false;
    if (printer.isEmpty() && !o.preview && !o.dialog)
        return false;
    const Busy busy(hooks_.hourglass);
    try {
        steps();
    } catch (const std::exception& e) {
        ReportError(Message(e), 3, true);
        return false;
    }
    return true;
}

QString StampeCore::HeatData(const QString& heatId) {
    dm_.Build(QStringLiteral("Event"));
    dm_.Open(QStringLiteral("Event"), {{QStringLiteral("idbatt"), heatId}});
    auto& ev = dm_.Dataset(QStringLiteral("Event"));
    if (ev.eof())
        throw kvl::Error(qtTrId("stampe.noHeat"));
    dm_.SaveWeatherPicture(ev.value(ev.fieldIndex(QStringLiteral("meteo"))).toString());
    return ev.value(ev.fieldIndex(QStringLiteral("descriz"))).toString();
}

void StampeCore::ResultsCheck(const QString& heatId) {
    ResultsEngine engine(dataB_.database(), dataB_.settings().dnxAtBottom);
    if (!engine.NeedsRecalc(heatId))
        return;
    const int answer = hooks_.waitEventStatus ? hooks_.waitEventStatus(heatId) : 1;
    if (answer == 1)
        engine.RecalcHeat(heatId, false);
}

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
        const QString kind = QString::number(printKind);
        // The templates read these names without regard to case; both spellings are set.
        PrintVariables = {{QStringLiteral("tipoStampa"), kind},
                          {QStringLiteral("colonne"), o.columns},
                          {QStringLiteral("nuovapaginagiri"), Bool(o.pageBreakLaps)},
                          {QStringLiteral("nuovapagina"), Bool(o.pageBreakLaps)},
                          {QStringLiteral("nMedia"), QStringLiteral("0")}};
        const QString path =
            o.useLapsFile && !o.lapsFile.isEmpty() ? o.lapsFile : TemplatePath(kLapsTemplate);
        ran = RunReport(&PrintVariables, path, QStringLiteral("Laps_") + descriz, o.preview,
                        o.dialog, printer);
    });
    return framed && (appended || ran);
}

} // namespace kvlmanager
