#pragma once

// What every print of the management program shares, without widgets: the template files and
// their check, the runner of one template and of a chain as one document, the designer call, the
// error report, the printers, the frame of a heat print, the choice of the heat the prints page
// prints, and the prints themselves. The prints page shows the results of these operations;
// preview, printing and the designer go through the report engine's output interface.

#include "Manager/stampe/FieldSelection.h"

#include "Common/util/RaceCodes.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvl::report {
class ReportOutput;
}

namespace kvlmanager {

class TDataB;
class TDMstampa;
struct StatementParts;
struct TDatiBatt;

using PrintVariableList = QList<QPair<QString, QString>>;

// The check boxes and edits of the prints page that the prints read.
struct PrintOptions {
    bool preview = false;        // "Anteprima"
    bool dialog = false;         // "Opzioni"
    bool showGhost = false;      // "Vedi tempi nascosti"
    bool lapsWarmup = false;     // "Con warmup"
    bool lapsByPosition = false; // "Ordina per posizione"
    bool lapsByTime = false;     // "Ordina per tempo"
    QString columns = QStringLiteral("1");
    bool pageBreakLaps = false; // "Salto pagina giri"
    bool useLapsFile = false;   // user template of the lap history
    QString lapsFile;
    FieldSelection fields; // the Results field tree

    // The heat results.
    bool hideNotes = false;  // "Nascondi note"
    bool positions = false;  // "Posizioni": the lap chart
    bool withLaps = false;   // "Con storico giri"
    bool hideDxx = false;    // "Nascondi attributi"
    bool definitive = false; // "Definitiva"
    QString extraField;      // "Stampa campo aggiuntivo": a caption, empty for none
    bool useResultsFile = false;
    QString resultsFile;
    // The lap averages and the best-laps sum, each with its own "Nascondi note".
    bool hideNotesAverage = false;
    bool useAverageFile = false;
    QString averageFile;
    bool hideNotesSum = false;
    bool useSumFile = false;
    QString sumFile;
    // The starting grids.
    bool gridReverse = false; // "Vista inversa"
    bool gridRight = false;   // "Partenza destra"
    int gridPerRow = 2;       // "Piloti per fila"
    bool useGridFile = false;
    QString gridFile;
    bool useGridPosFile = false;
    QString gridPosFile;
    bool useGridNumFile = false;
    QString gridNumFile;
    // The line positions.
    bool useLineFile = false;
    QString lineFile;

    // The Event page: its field tree, "Solo tempo" and the user files of the best laps, the
    // driver laps (one for both templates) and the driver stay.
    FieldSelection eventFields;
    bool driverLapsTimeOnly = false;
    bool useBestLapsFile = false;
    QString bestLapsFile;
    bool useDriverLapsFile = false;
    QString driverLapsFile;
    bool useDriverStayFile = false;
    QString driverStayFile;
    // The pit-lane speeds ("Salto pagina"; the columns are `columns`).
    bool pageBreakPitSpeed = false;
    bool usePitSpeedFile = false;
    QString pitSpeedFile;
    // The classifications, with their own "Nascondi note".
    bool hideNotesClass = false;
    bool useClassFile = false;
    QString classFile;
    // The Entries page: its field tree, "Ordinamento", "Con Transponder" and the user files.
    FieldSelection entryFields;
    bool entriesByName = false;                               // "Nome"; otherwise "N. gara"
    Qt::CheckState entriesTransponder = Qt::PartiallyChecked; // grey: no condition
    bool useEntriesFile = false;
    QString entriesFile;
    bool useLabelsFile = false;
    QString labelsFile;
};

// The line of the line position print.
enum class PrintLine { Start = 0, Yellow = 10 };

// What the prints page shows for the selected race-tree node.
struct HeatSelection {
    bool selected = false; // false: every heat print stays disabled
    QString heading;       // the HTML heading
    QStringList enabled;   // names of the enabled print actions
};

class StampeCore {
public:
    struct Hooks {
        std::function<void(bool busy)> hourglass;
        std::function<void(int)> progress;
        // The timing program's answer for a heat it may hold (EventStatusWait::WaitEventStatus):
        // 0 confirmed, 1 not; without a hook the answer is 1.
        std::function<int(const QString& heatId)> waitEventStatus;
    };

    StampeCore(TDataB& dataB, TDMstampa& dm, kvl::report::ReportOutput& output, Hooks hooks = {});

    // The standard templates (file names in the data folder).
    static const QStringList& TemplateNames();
    QString TemplatePath(const QString& name) const;
    // Writes every standard template that the data folder lacks; one already there is kept.
    // Throws kvl::Error when one cannot be written.
    static void InstallTemplates(const QString& dataFolder);

    QString reportPrinter() const;
    QString labelPrinter() const;
    QString wristbandPrinter() const;

    // Remembers the path; false, after the error box naming it, when the file does not exist.
    bool CheckTemplateFile(const QString& path);
    // Each reports its failures (kind 1, shown) and answers whether the report went out.
    bool RunReport(const PrintVariableList* variables, const QString& path, const QString& name,
                   bool preview, bool dialog, const QString& printer);
    bool RunReportChain(const QStringList& paths, const PrintVariableList* variables,
                        const QString& name, bool preview, bool dialog, const QString& printer);
    bool DesignReport(const QString& path);
    // Logs (and with `show` shows) the failure under the heading of its kind (1 running, 2
    // designer, 3 building a print, 4 other); returns the current template's file name.
    QString ReportError(const QString& message, int kind, bool show);

    HeatSelection SelectHeat(const TDatiBatt* heat, int level, bool pageVisible);
    QStringList FillFieldCombos() const;

    // Runs `steps` in the frame of a heat print: template check, printer guard, hourglass; an
    // error the steps throw is reported with kind 3. False when it stopped or failed.
    bool HeatFrame(const QString& templateName, const QString& printer, const PrintOptions& o,
                   const std::function<void()>& steps);
    // With a check of the print's own between the printer guard and the hourglass; false stops.
    bool HeatFrame(const QString& templateName, const QString& printer, const PrintOptions& o,
                   const std::function<bool()>& check, const std::function<void()>& steps);
    // Opens "Event" on the heat and writes its weather picture; throws when the heat is gone.
    QString HeatData(const QString& heatId);
    // Recalculates the heat when it has no results or the timing program holds it, unless the
    // timing program confirms it saved them.
    void ResultsCheck(const QString& heatId);

    // The lap history; appended: only its datasets, for the heat results to run behind them.
    bool PrintLapHistory(const QString& heatId, int printKind, bool appended,
                         const PrintOptions& o);
    void PrepareLapHistory(const QString& heatId, const PrintOptions& o);

    // The heat results, with the lap history behind them when asked.
    bool PrintResults(const QString& heatId, int printKind, const PrintOptions& o);
    // Its data steps alone: the datasets, the lap chart and the variables; returns the report name.
    QString PrepareResults(const QString& heatId, int printKind, const PrintOptions& o);
    // Empties stampa1 and, for a grid start ordered by laps and time, fills it with the position of
    // each competitor on each lap, from one read of the heat's laps.
    void FillLapChart(const QString& heatId, bool positions, kvl::HeatOptions options);

    bool PrintGrid(const QString& heatId, const PrintOptions& o);
    bool PrintGridByPosition(const QString& heatId, const PrintOptions& o);
    bool PrintGridByNumber(const QString& heatId, const PrintOptions& o);
    bool PrintLapAverages(const QString& heatId, int printKind, const PrintOptions& o);
    QString PrepareLapAverages(const QString& heatId, int printKind, const PrintOptions& o);
    bool PrintBestLapsSum(const QString& heatId, int printKind, const PrintOptions& o);
    QString PrepareBestLapsSum(const QString& heatId, int printKind, const PrintOptions& o);
    bool PrintLinePositions(const QString& heatId, int printKind, PrintLine line,
                            const PrintOptions& o);

    // The laps of the chosen competitors over the event; `ids` are the grid's texts, each must be
    // a whole number (otherwise nothing is printed and the build error names it).
    bool PrintDriverLaps(const QStringList& ids, const PrintOptions& o);
    void PrepareDriverLaps(const QStringList& ids);
    // Every lap equal to its competitor's best of the event, by the Event page's field tree.
    bool PrintBestLaps(const PrintOptions& o);
    void PrepareBestLaps(const PrintOptions& o);
    // The pit-lane speed readings of a heat, with the Results page's filter only.
    bool PrintPitSpeeds(const QString& heatId, const PrintOptions& o);
    QString PreparePitSpeeds(const QString& heatId, const PrintOptions& o);
    // The classification of a combined heat, by competitor or (merge type 12) by team.
    bool PrintClassification(const QString& heatId, const PrintOptions& o);
    bool PrintTeamClassification(const QString& heatId, const PrintOptions& o);
    // "Classifica": the team print for merge type 12, the competitors' for any other.
    bool PrintHeatClassification(const QString& heatId, const PrintOptions& o);
    // Fills `class` and the datasets; returns the heat's description.
    QString PrepareClassification(const QString& heatId, bool team, const PrintOptions& o);
    // The entry list by the Entries page's field tree, order and transponder box.
    bool PrintEntryList(const PrintOptions& o);
    void PrepareEntryList(const PrintOptions& o);
    // A label per transponder of every competitor, to the label printer.
    bool PrintTransponderLabels(const PrintOptions& o);
    // The bar codes of a team's members, only with the report printer set.
    bool PrintTeamCodes(int idTeam, bool preview);
    // The wristbands of a team (idNome 0) or of one member, straight to the wristband printer.
    bool PrintWristbands(int idTeam, int idNome);
    // The stints of a competitor on track and their total.
    bool PrintDriverStay(int idNome, const PrintOptions& o);
    void PrepareDriverStay(int idNome);

    // [Date] of the prints (tests fix it); invalid: the time of preparing.
    void setPrintDate(const QDateTime& date) { printDate_ = date; }

    QString CurrentHeat;
    QString CurrentTemplate;
    int PrintKind = 0;
    PrintVariableList PrintVariables;
    QStringList TemplateChain;

private:
    // The heat's description, with "Event" open on it; throws when the heat is gone.
    QString HeatDescription(const QString& heatId);
    void OpenNotes(const QString& heatId, bool hide);
    // The rows of "Result", "MediaLaps" or "SumLaps" by the Results field tree, the saltop
    // variables going into PrintVariables.
    void BuildByFields(const QString& dataset, const QString& heatId, const PrintOptions& o,
                       QStringList conditions, const QString& order,
                       const QString& extra = QString());
    QString UserOr(bool use, const QString& file, const QString& standard) const;
    bool PrintGridList(const QString& heatId, const PrintOptions& o, bool byNumber);
    // A heat print: the frame around `prepare` (its data steps, returning the heat's description),
    // then the runner on `path` named `name` + description.
    bool FramedReport(const QString& standard, const QString& path, const QString& name,
                      const PrintOptions& o, const std::function<QString()>& prepare,
                      const std::function<bool()>& check = {});
    // The variables every lap print passes.
    static PrintVariableList LapVariables(int printKind, const PrintOptions& o,
                                          const QString& nMedia);

    // A print of the event rather than of a heat: the frame (template check, printer guard,
    // hourglass, build errors) around `prepare`, then the runner on `path`.
    bool EventReport(const QString& standard, const QString& path, const QString& name,
                     const QString& printer, const PrintOptions& o,
                     const std::function<void()>& prepare);
    // Team codes and wristbands: a template without user file, the Team rows of the team (and
    // member); nothing when there are none.
    bool TeamReport(const QString& standard, const QString& printer, int idTeam, int idNome,
                    bool preview);
    // A dataset by a field tree: the group columns, its filter (with `conditions`) and its sort
    // keys before `last`; the saltop variables go into PrintVariables.
    StatementParts FieldParts(const FieldSelection& fields, QStringList conditions,
                              const QString& last);

    bool run(const QStringList& paths, const PrintVariableList* variables, bool asReportVariables,
             const QString& name, bool preview, bool dialog, const QString& printer);
    void reportWarnings(const QStringList& warnings);

    TDataB& dataB_;
    TDMstampa& dm_;
    kvl::report::ReportOutput& output_;
    Hooks hooks_;
    QDateTime printDate_;
};

} // namespace kvlmanager
