// Race selection and loading: the race tree, loading and arming a race, its header, duration and
// minimum labels, the previous heats, and the competitor record forwarded to a second loop.

#include "LoadedRace.h"

#include "ConsoleCore.h"
#include "Loop2Exchange.h"

#include "SecondLoopScripts.h"
#include "Time/console/editing/CompetitorRecord.h"

#include "Time/engine/RaceLoad.h"
#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/RaceDataMessages.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"
#include "Decoders/DecoderType.h"
#include "Decoders/TThSeriale.h"

#include <QSqlQuery>

namespace kvltime {

using namespace kvl;

namespace {

// Passed where other calls pass an entry slot; being negative, it cannot be mistaken for one.
constexpr int kDisplayClear = -2;
constexpr int kDisplayToGrid = 163;

// Q_gare: the races of every type but one, with their group and number of entries, by the group's
// order, then by time. The group's id keeps two groups of one order apart.
QSqlQuery OpenRaces(const QSqlDatabase& db) {
    // RaceNode and PreviousHeats read these columns by position, so a new column belongs at the
    // end. The LEFT JOIN keeps races without a group, which sort with order 0.
    return kvl::Exec(
        db,
        QStringLiteral(
            "SELECT b.idBatt, b.descriz, b.orario, b.oraFine, b.gDurata, b.tDurata, b.nMedia, "
            "b.opzioni, b.tipoG, gr.gruppo, (SELECT COUNT(*) FROM linkBatt lb WHERE "
            "lb.idBatt = b.idBatt) AS totale FROM batt b LEFT JOIN gruppi gr ON "
            "gr.idGruppo = b.idGruppo WHERE COALESCE(b.tipoG, 0) <> :noTipoG ORDER BY "
            "COALESCE(gr.ordine, 0), COALESCE(gr.idGruppo, 0), b.orario"),
        {{QStringLiteral("noTipoG"), int(htStageRace)}});
}

// Hours are not wrapped at 24 and seconds are dropped: 5,400,000 ms gives "01:30".
QString HoursMinutes(int64_t ms) {
    return QStringLiteral("%1:%2")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'));
}

// Best lap is tested first, so it wins when both option bits are set.
QString OrderText(HeatOptions o, int nMedia) {
    if (o & hoOrderByBestLap)
        return QStringLiteral("Best lap");
    if (o & hoOrderByAverage)
        //% "Average %1 laps"
        return qtTrId("time.IDS_1").arg(nMedia);
    return QStringLiteral("Laps/time");
}

QString TypeName(int tipoG) {
    const QString name = HeatTypeName(tipoG, CurrentLanguage());
    return name.isEmpty() ? QStringLiteral("?") : name;
}

// Turns one row of OpenRaces into the texts of a tree line. Columns without a valid or non-zero
// value stay empty.
RaceTreeModel::Race RaceNode(const QSqlQuery& q) {
    RaceTreeModel::Race r;
    auto& c = r.columns;
    const QDateTime orario = FromStoredTimestamp(q.value(2).toString());
    if (orario.isValid())
        c[RaceTreeModel::colOrario] = orario.toString(QStringLiteral("hh:mm dd/MM"));
    const QDateTime fine = FromStoredTimestamp(q.value(3).toString());
    if (fine.isValid())
        c[RaceTreeModel::colOraFine] = QStringLiteral("<FONT color=\"clRed\">%1</FONT>")
                                           .arg(fine.toString(QStringLiteral("hh:mm:ss")));
    // A race can be limited by laps, by time or by both. A duration of 1.5 hours with 2 laps reads
    // "01:30 + 2 Laps", 2 laps alone "2 Laps", and neither of them "Open".
    const int gDurata = q.value(4).toInt();
    const int64_t tDurataMs = DaysToMs(q.value(5).toDouble());
    if (gDurata >= 1 && tDurataMs != 0)
        c[RaceTreeModel::colDurata] =
            HoursMinutes(tDurataMs) + QStringLiteral(" + %1 Laps").arg(gDurata);
    else if (gDurata < 1)
        c[RaceTreeModel::colDurata] =
            tDurataMs == 0 ? QStringLiteral("<FONT color=\"clLime\">Open</FONT>")
                           : TimeToText(q.value(5).toDouble(), 2, false, TimeTextVariant::Timing);
    else
        c[RaceTreeModel::colDurata] = QStringLiteral("%1 Laps").arg(gDurata);
    const HeatOptions o = DecodeHeatOptions(q.value(7).toInt());
    c[RaceTreeModel::colOrdinamento] = OrderText(o, q.value(6).toInt());
    const int drivers = q.value(10).toInt();
    if (drivers != 0)
        c[RaceTreeModel::colPiloti] =
            QStringLiteral("<FONT color=\"clYellow\">%1</FONT>").arg(drivers);
    const int tipoG = q.value(8).toInt();
    c[RaceTreeModel::colTipo] =
        tipoG == htTeamRace
            ? QStringLiteral("<FONT color=\"clGreen\" size=\"18\"><B>e </B></FONT><FONT "
                             "color=\"clWhite\">%1</FONT>")
                  .arg(TypeName(tipoG))
            : TypeName(tipoG);
    c[RaceTreeModel::colPartenza] =
        (o & hoGridStart)
            //% "Grid"
            ? QStringLiteral("<FONT color=\"clGreen\">%1</FONT>").arg(qtTrId("time.IDS66"))
            //% "Staggered"
            : QStringLiteral("<FONT color=\"clWhite\">%1</FONT>").arg(qtTrId("time.IDS67"));
    c[RaceTreeModel::colDescrizione] = q.value(1).toString();
    c[RaceTreeModel::colId] = q.value(0).toString();
    return r;
}

QString GroupCaption(const QString& group) {
    return QStringLiteral("<FONT color=\"clSkyBlue\"><B>%1</B></FONT>")
        .arg(group.isEmpty() ? QStringLiteral("---") : group);
}

} // namespace

LoadedRace::LoadedRace(ConsoleCore& core)
    : core_(core), r_(core.records()), dataB_(core.dataB()), engine_(core.engine()) {}

// Reads all races in one pass and starts a new group whenever the group name changes, relying on
// the query's order to bring the races of a group one after another.
void LoadedRace::LoadRaceTree() {
    std::vector<RaceTreeModel::Group> groups;
    try {
        QSqlQuery q = OpenRaces(dataB_.database());
        bool first = true;
        QString previous;
        while (q.next()) {
            const QString group = q.value(9).toString();
            // The `first` flag is needed because a race without a group has an empty name, equal
            // to the initial `previous`; without it there would be no group to add the race to.
            if (first || group != previous) {
                groups.push_back({GroupCaption(group), {}});
                previous = group;
                first = false;
            }
            groups.back().races.push_back(RaceNode(q));
        }
    } catch (const kvl::Error& e) {
        core_.ReportError(e.message());
    }
    // Reached after a failure too, so the tree then shows the races read up to that point.
    raceTree_.Reset(std::move(groups));
}

// Loads the race focused in the tree, asking the operator where needed. The checks come before
// loadSteps, which replaces the loaded race, so a refusal up to there leaves that race in place.
// `confirm` only governs the last question.
void LoadedRace::LoadSelectedRace(bool confirm) {
    auto& g = r_.gara;
    if (!focused_.isValid())
        return;
    if (g.inCorso) {
        //% "Race in progress!"
        core_.ask(ConsolePrompts::Icon::Warning, qtTrId("time.IDS01"));
        return;
    }
    // Cleared on each attempt and set only when the operator agrees to go on without a decoder.
    // Below, it decides whether the race is armed.
    g.noDecoder = false;
    if (!core_.devices().StartFinishDecoderReady()) {
        const QString question = qtTrId("time.errSer") + QLatin1Char('\n') +
                                 //% "Continue?"
                                 qtTrId("time.IDS61");
        if (!core_.askYes(ConsolePrompts::Icon::Error, question))
            return;
        g.noDecoder = true;
    }
    // The focus may be on any column, so the index is moved to column 0 of the same row.
    const QModelIndex node = raceTree_.index(focused_.row(), 0, focused_.parent());
    const QString id = raceTree_.RaceId(node);
    const QString description = raceTree_.Description(node);
    selectedRaceId_ = id;
    // A node without an id or a description cannot be loaded. The selected id has been stored by
    // then, also when a later check refuses the race.
    if (id.isEmpty() || description.isEmpty())
        return;
    // indexOf gives the first occurrence, so on loop 2 a description that also carries the suffix
    // earlier in its text is refused.
    if (core_.role() == ConsoleRole::Loop2 &&
        description.indexOf(kLoop2Suffix) != description.size() - kLoop2Suffix.size()) {
        //% "I can't load a standard race on loop 2!"
        core_.ask(ConsolePrompts::Icon::Error, qtTrId("time.IDS46A"));
        return;
    }
    if (core_.role() != ConsoleRole::Loop2 && description.endsWith(kLoop2Suffix)) {
        //% "I can't load a race for loop 2!"
        core_.ask(ConsolePrompts::Icon::Error, qtTrId("time.IDS46"));
        return;
    }
    //% "Confirm heat loading?"
    if (confirm && !core_.askYes(ConsolePrompts::Icon::Question,
                                 description + QLatin1Char('\n') + qtTrId("time.IDS45")))
        return;
    if (!loadSteps(id))
        return;
    // Without a decoder the race is loaded and shown but not armed. A console that is itself loop
    // 2 does not pass the load on to another.
    if (!g.noDecoder)
        armAfterLoad(id, core_.role() != ConsoleRole::Loop2);
    emit core_.racePageRequested();
}

// Loads a race by its id without asking for confirmation. The refusals before the load go to the
// link log and not to a box, and unlike the load from the tree there is no way to go on without a
// ready decoder.
void LoadedRace::LoadRaceById(const QString& raceId) {
    auto& g = r_.gara;
    dataB_.AppendLinkLog(
        QStringLiteral("12- caricamento gara - inCorso:%1").arg(g.inCorso ? 1 : 0));
    if (g.inCorso)
        return;
    if (!core_.devices().StartFinishDecoderReady()) {
        dataB_.AppendLinkLog(QStringLiteral("13- caricamento gara - decoder non pronto"));
        return;
    }
    QVariant description;
    // A failed query leaves the description null, so it ends in the same refusal as an unknown
    // race, with the error in the message log.
    try {
        description = kvl::Value(dataB_.database(),
                                 QStringLiteral("SELECT descriz FROM batt WHERE idBatt = :id"),
                                 {{QStringLiteral("id"), raceId}});
    } catch (const kvl::Error& e) {
        core_.messageLog().add(e.message());
    }
    if (raceId.isEmpty() || description.isNull()) {
        dataB_.AppendLinkLog(QStringLiteral("14- caricamento gara - gara non trovata"));
        return;
    }
    const QString text = description.toString();
    // A description without the suffix passes, and so does one ending in it. The suffix anywhere
    // else is refused.
    const qsizetype at = text.indexOf(kLoop2Suffix);
    if (at >= 0 && at != text.size() - kLoop2Suffix.size()) {
        dataB_.AppendLinkLog(
            QStringLiteral("15- caricamento gara - descrizione non valida %1").arg(text));
        return;
    }
    g.noDecoder = false;
    if (!loadSteps(raceId))
        return;
    // False keeps this load from being sent on to loop 2.
    armAfterLoad(raceId, false);
}

// Steps of a load that the tree and the second loop share: settings, the race, its labels.
void LoadedRace::continueDecoderTimes(const QString& raceId) {
    // A decoder counting the time of day starts from 0 again after midnight, one timed on the PC
    // race clock from 0 at every start of the program: the race loaded again goes on from its own
    // latest time (the race clock also by the time that passed since it was stored), or each
    // passing after it would be a negative lap.
    QVariant latest;
    // Milliseconds from the stored local time of that row until now: julianday counts days, so
    // half an hour is about 0.0208 and gives 1,800,000.
    QVariant since;
    try {
        // The highest reception time counts, over all competitors and kinds of row, whatever its
        // place in the race.
        QSqlQuery q = kvl::Exec(
            dataB_.database(),
            QStringLiteral("SELECT usRx, CAST((julianday('now', 'localtime') - julianday(orario)) "
                           "* 86400000 AS INTEGER) FROM giri WHERE idBatt = :id "
                           "ORDER BY usRx DESC LIMIT 1"),
            {{QStringLiteral("id"), raceId}});
        if (q.next()) {
            latest = q.value(0);
            since = q.value(1);
        }
    } catch (const kvl::Error& e) {
        core_.messageLog().add(e.message());
    }
    // A race without rows, or a failed read, leaves the decoders' times as they are.
    if (latest.isNull())
        return;
    for (int slot = 0; slot < kDecoderLines; ++slot)
        if (kvl::decoders::TThSeriale* d = core_.devices().decoder(slot))
            d->ContinueTimes(latest.toLongLong(), since.toLongLong());
}

// Runs the load in a fixed order: settings, race data, decoder times, labels and displays, then
// the cleaning of the rows. It returns false only when the race data could not be loaded; later
// database failures are reported and the load goes on.
bool LoadedRace::loadSteps(const QString& raceId) {
    dataB_.LoadSettings();
    dataB_.LoadAutoPenalty();
    if (!LoadRaceData(raceId))
        return false;
    // Has to come before armAfterLoad, which starts the timing and takes its start time from the
    // decoder.
    continueDecoderTimes(raceId);
    auto& g = r_.gara;
    // The ids belong to the list offered for the previous race. They are dropped together with the
    // signal, so that list and ids stay in step.
    prevHeatIds_.clear();
    emit core_.previousHeatsCleared();
    ShowDuration();
    ShowMinimumLap();
    ShowRaceHeader();
    core_.views().RefreshRaceGrid(false);
    core_.devices().UpdateDisplay(kDisplayClear, 0, 0);
    // Entries with a grid position get the grid command, in a final even without the grid start
    // option. Position 0 means none and is skipped.
    if (g.has(hoGridStart) || g.tipoG == htFinal)
        for (int i = 0; i < kMaxEntries; ++i)
            if (g.entries[i].used() && g.entries[i].position != 0)
                core_.devices().UpdateDisplay(i, kDisplayToGrid, 0);
    // S_togliAperture: "Race ready" rows left at the end of the race by earlier loads.
    static const kvl::Script S_togliAperture(
        QStringLiteral("S_togliAperture"), [](kvl::ScriptRun& s) {
            // Deletes from the end while the last row is of the given kind and stops at the first
            // other row. With kinds lap, ready, ready, both ready rows go; one standing before a
            // lap stays.
            for (;;) {
                QSqlQuery last =
                    s.exec(QStringLiteral("SELECT idx, tipo FROM giri WHERE idBatt = :idBatt "
                                          "ORDER BY prog DESC LIMIT 1"),
                           s.inputs());
                if (!last.next() || last.value(1).toInt() != s.in(QStringLiteral("Ptipo")).toInt())
                    return;
                s.exec(QStringLiteral("DELETE FROM giri WHERE idx = :idx"),
                       {{QStringLiteral("idx"), last.value(0)}});
            }
        });
    QString error;
    S_togliAperture.tryRun(
        dataB_.database(),
        {{QStringLiteral("idBatt"), raceId}, {QStringLiteral("Ptipo"), lkRaceReady}}, &error);
    if (!error.isEmpty())
        core_.ReportError(error);
    // The last rows may just have been deleted, so the engine's last row number is reset.
    engine_.lastProg = 0;
    core_.views().SetLapsFilter(QString());
    SetInUso(raceId, true);
    return true;
}

// Starts the decoder's timing and arms the engine with the time it gives, then tells the network.
// With `sendLoop2` the race also goes to a connected loop 2. If no start time can be had, the race
// stays loaded but is not armed.
void LoadedRace::armAfterLoad(const QString& raceId, bool sendLoop2) {
    kvl::decoders::TThSeriale* d = core_.devices().startFinishDecoder();
    int64_t us = d ? d->StartTiming() : 0;
    // The keyboard and the serial receivers answer no time by design; their clock is the one
    // their records carry.
    const bool answersTime = d && d->DecoderTypeCode() > kvl::decoders::dtAmb20;
    // A 0 is an error when there is no decoder or when its type should have answered with a time.
    // For the other types the current time is asked for below.
    if (us == 0 && (!d || answersTime)) {
        core_.ask(ConsolePrompts::Icon::Error, qtTrId("time.errSer"));
        return;
    }
    if (us == 0)
        us = core_.devices().DecoderTimeNow(core_.devices().startFinishIndex());
    // The engine is armed before the messages go out, so what they announce is already true here.
    engine_.ArmRace(false, us);
    if (!sendLoop2)
        dataB_.AppendLinkLog(QStringLiteral("16- gara attivata"));
    if (core_.net()) {
        core_.net()->SendStateChange(scRaceArmed);
        core_.net()->SendNewLaps(-1, false, 0);
    }
    // Both the link and a session are needed, since the database is copied before loop 2 is told
    // to load from it.
    if (sendLoop2 && dataB_.loop2Connected && core_.session() && core_.net()) {
        BusyCursor busy(core_.prompts());
        try {
            // The order matters: the copy must be complete before it is announced, and the load
            // request comes last. If the backup throws, neither message is sent, and the race here
            // stays armed.
            BackupForLoop2(*core_.session());
            core_.net()->SendDbReady();
            core_.net()->SendLoop2Load(raceId);
        } catch (const kvl::Error& e) {
            core_.messageLog().add(e.message());
        }
    }
}

// Reads the race into the engine and replays its stored rows. It returns true with a race to show,
// false when nothing was loaded, and keeps kvl::Error from reaching the caller.
bool LoadedRace::LoadRaceData(const QString& raceId) {
    BusyCursor busy(core_.prompts());
    auto& g = r_.gara;
    // No passing may count under the race loaded before this one.
    g.inAttesa = false;
    g.inCorso = false;
    g.fineGara = false;
    g.redPause = false;
    try {
        std::vector<StoredLapRow> rows;
        // A false result with an id set is turned into an exception and ends in the error box
        // below. With an empty id the load ends quietly.
        if (!LoadRaceState(engine_, raceId, &rows)) {
            if (!g.idBatt.isEmpty())
                throw kvl::Error(QStringLiteral("the race could not be read"));
            return false;
        }
        // A team race whose entries are no teams has nothing to replay.
        if (g.tipoG == htTeamRace && g.entryCount == 0)
            return true;
        // Set before the replay, so that recalculate can tell a reload from a recalculation after
        // an edit.
        r_.reloadRecalc = true;
        // The rows the load read are replayed: one read of them for the whole load.
        const int greens = recalculate(-1, std::move(rows));
        core_.views().ShowIntermediateColumns();
        // clang-format off
        if (g.has(hoGridStart) && greens >= 2 && core_.role() != ConsoleRole::Loop2)
            //% "There are more than 2 green flags upon reopening that can distort the recalculation!"
            core_.ask(ConsolePrompts::Icon::Warning, qtTrId("time.IDS73"));
        // clang-format on
        return true;
    } catch (const kvl::Error& e) {
        //% "Internal error!"
        core_.ReportError(qtTrId("time.IDS_errore") + QLatin1Char('\n') + e.message());
        // With an empty id the race counts as not loaded; RetimeLaps, for one, then returns at
        // once.
        g.idBatt.clear();
        return false;
    }
}

// Composes the header of the loaded race and sets the window's actions to their state before the
// start. The header is collected in a local value and handed over in one call at the end, so the
// window gets one signal for it.
void LoadedRace::ShowRaceHeader() {
    auto& g = r_.gara;
    RaceHeaderView h;
    const bool special = g.tipoG == htPursuit || g.tipoG == htTeamRace;
    h.highlighted = special;
    // A group "Juniors" and a race "Heat 1" give "Juniors / Heat 1"; without a group only the
    // description is shown.
    QString title = g.gruppo.isEmpty() ? g.descriz : g.gruppo + QStringLiteral(" / ") + g.descriz;
    const QString typeName = HeatTypeName(g.tipoG, CurrentLanguage());
    if (!typeName.isEmpty()) {
        const QString prefix = special ? QStringLiteral("<FONT color=\"clMaroon\">") : QString();
        const QString suffix = special ? QStringLiteral("</FONT>") : QString();
        title = prefix + title + QStringLiteral("  (") + typeName + QStringLiteral(") ") + suffix;
    }
    if (g.tipoG == htTeamRace) {
        // Works on the finished title, so it has to follow the lines above that put the colour in.
        // Pursuit races keep clMaroon.
        title.replace(QStringLiteral("clMaroon"), QStringLiteral("#004000"));
        title.prepend(QStringLiteral("<FONT color=\"clGreen\"><B>e </FONT>"));
    }
    h.title = title;
    h.note = g.note;
    h.firstLapNotCounted = g.has(hoFirstLapNotCounted);
    h.gridStart = g.has(hoGridStart);
    h.order = OrderText(g.opzioni, g.nMedia);
    // The warm-up is stored as a day fraction: 90 s shows as "01:30", and zero as a dash.
    const int64_t wupMs = DaysToMs(g.tWup);
    h.warmup = wupMs == 0 ? QStringLiteral("-")
                          : QStringLiteral("%1:%2")
                                .arg(wupMs / 60000 % 60, 2, 10, QLatin1Char('0'))
                                .arg(wupMs / 1000 % 60, 2, 10, QLatin1Char('0'));
    core_.window().SetPanelLine(PanelLine::Running);
    // Emptied here because loadSteps fills the grid again right after this method.
    core_.views().ClearRaceGrid();
    core_.views().ShowTeamColumns();
    // The same setting is kept in the data module and in the network link, so both are set
    // together.
    dataB_.elapsedFromFirstStart = true;
    if (core_.net())
        core_.net()->setElapsedFromFirstStart(true);
    // Without a decoder the race is not armed, so the green flag is not offered.
    core_.window().SetEnabled(ConsoleAction::bVerde, !g.noDecoder);
    for (ConsoleAction a : {ConsoleAction::bRossa, ConsoleAction::bRossaP, ConsoleAction::bGialla,
                            ConsoleAction::bSC, ConsoleAction::bVSC, ConsoleAction::bFine})
        core_.window().SetEnabled(a, false);
    for (ConsoleAction a : {ConsoleAction::stop, ConsoleAction::squalifica, ConsoleAction::ghost,
                            ConsoleAction::trascorso})
        core_.window().SetEnabled(a, true);
    // Follows the option bit hoTeamRace and not the race type htTeamRace, which is compared above.
    core_.window().SetEnabled(ConsoleAction::cambioPilota, g.has(hoTeamRace));
    core_.window().SetHeader(h);
}

// tDurata is in milliseconds here, not a day fraction as in the tree's query. With 5,400,000 and 2
// laps the label reads "01:30 + 2 Lp".
void LoadedRace::ShowDuration() {
    const auto& g = r_.gara;
    QString text;
    if (g.gDurata > 0 && g.tDurata != 0)
        text = HoursMinutes(g.tDurata) + QStringLiteral(" + %1 Lp").arg(g.gDurata);
    else if (g.gDurata >= 1)
        text = QStringLiteral("%1 Laps").arg(g.gDurata);
    else if (g.tDurata != 0)
        text = MsToText(g.tDurata, 2, false, true);
    else
        text = QStringLiteral("Open");
    core_.window().SetDurationText(text);
}

// Minutes are not wrapped at 60 and fractions of a second are cut: 75.4 s shows as "t.Min: 1:15".
void LoadedRace::ShowMinimumLap() {
    const int64_t ms = DaysToMs(r_.gara.tMinimo);
    core_.window().SetMinimumText(ms == 0 ? QStringLiteral("t.Min: -")
                                          : QStringLiteral("t.Min: %1:%2")
                                                .arg(ms / 60000)
                                                .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0')));
}

// The first item is empty and has no id, so item i of the list belongs to prevHeatIds_[i - 1].
// SelectPreviousHeat depends on that shift and on the ids of the latest call.
QStringList LoadedRace::PreviousHeats() {
    prevHeatIds_.clear();
    QStringList items{QString()};
    try {
        QSqlQuery q = OpenRaces(dataB_.database());
        while (q.next()) {
            items << q.value(1).toString();
            prevHeatIds_ << q.value(0).toString();
        }
    } catch (const kvl::Error& e) {
        core_.ReportError(e.message());
    }
    return items;
}

// Fills the entries' comparison times from an earlier heat, the first set for `list` 1 and the
// second for any other value.
void LoadedRace::SelectPreviousHeat(int list, int item) {
    auto& g = r_.gara;
    const bool first = list == 1;
    // Equal to the size is still valid, because of the empty first item: with 3 ids, item 3 is the
    // last heat.
    if (item > prevHeatIds_.size())
        return;
    // A competitor without a result in the heat chosen now shows none, not the one of the heat
    // chosen before.
    for (auto& e : g.entries)
        (first ? e.bestPrev1 : e.bestPrev2) = 0;
    (first ? g.nomePrima1 : g.nomePrima2).clear();
    // The empty item only clears the times and the name.
    if (item <= 0)
        return;
    try {
        // Q_selGara: the results of that heat with its description (a heat without results
        // still gives its description).
        QSqlQuery q = kvl::Exec(
            dataB_.database(),
            QStringLiteral("SELECT ga.idNome, ga.meglio, b.descriz FROM batt b LEFT JOIN gara ga "
                           "ON ga.idBatt = b.idBatt WHERE b.idBatt = :idBatt"),
            {{QStringLiteral("idBatt"), prevHeatIds_[item - 1]}});
        while (q.next()) {
            (first ? g.nomePrima1 : g.nomePrima2) = q.value(2).toString();
            // A heat without results still gives one row, with a null idNome. That row, and
            // competitors who are not in the loaded race, set the heat's name but no time.
            const int slot = q.value(0).isNull() ? -1 : engine_.FindEntry(q.value(0).toInt());
            if (slot < 0)
                continue;
            (first ? g.entries[slot].bestPrev1 : g.entries[slot].bestPrev2) = q.value(1).toDouble();
        }
    } catch (const kvl::Error& e) {
        core_.ReportError(e.message());
    }
}

// Stores a competitor received as JSON. A text that cannot be read is thrown as an error here, so
// that it ends in the same log line as a failed write.
void LoadedRace::ApplyCompetitorJson(const QString& text) {
    QString error;
    const std::optional<CompetitorRecord> record = ReadCompetitorJson(text, &error);
    try {
        if (!record)
            throw kvl::Error(error);
        WriteCompetitorRecord(dataB_.database(), *record);
    } catch (const kvl::Error& e) {
        core_.messageLog().add(QStringLiteral("L2_NEW_NAME: %1").arg(e.message()));
    }
}

// Marks one race as in use, or with false leaves none marked. A failure goes to the message log
// only and does not stop the load.
void LoadedRace::SetInUso(const QString& raceId, bool inUso) {
    // S_setInUso: no race is in use, then this one as asked.
    static const kvl::Script S_setInUso(QStringLiteral("S_setInUso"), [](kvl::ScriptRun& s) {
        // Only rows that are set get written, and this must run first, or it would clear the mark
        // given below.
        s.exec(QStringLiteral("UPDATE batt SET inUso = FALSE WHERE inUso <> FALSE"));
        s.exec(QStringLiteral("UPDATE batt SET inUso = :PinUso WHERE idBatt = :idBatt"),
               s.inputs());
    });
    QString error;
    S_setInUso.tryRun(
        dataB_.database(),
        {{QStringLiteral("idBatt"), raceId}, {QStringLiteral("PinUso"), inUso ? 1 : 0}}, &error);
    if (!error.isEmpty())
        core_.messageLog().add(error);
}

} // namespace kvltime
