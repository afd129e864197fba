/*
 * Runs the post's main window without its widgets. Worker threads post messages to one port,
 * Dispatch sorts them by code, and the handlers update the status texts and the passings model and
 * emit signals for the window. FormShow has to follow construction, because the replication object
 * is made there and PostCommand drops its commands without one. A heat passes through
 * LoadHeatNode, which arms it, ACT_bVerdeExecute, which starts it, and ACT_stopExecute, which
 * closes it; all three work on the race record held by gara_.
 */
#include "MainLogic.h"

#include "Common/db/Script.h"
#include "Common/settings/Registry.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"

#include <QDateTime>
#include <QSqlQuery>

namespace kvlposto {

MainLogic::MainLogic(TDataB& dataB, PostPrompts& prompts, Options options)
    : dataB_(dataB), prompts_(prompts), options_(options) {
    // The port comes first because the decoders, and later the replication, receive its raw
    // pointer. Whatever they post there ends in Dispatch.
    port_ = std::make_unique<kvl::MessagePort>(
        [this](const kvl::WindowMessage& m) { return Dispatch(m); });
    gara_ = std::make_unique<TDM_gara>(dataB_);
    gara_->SetAlert([this](const QString& text) { prompts_.error(text); });
    net_ = std::make_unique<TDataNet>(*gara_, options_.linkPort);
    decoders_ = std::make_unique<PostDecoders>(dataB_, *gara_, net_.get(), port_.get(), prompts_);
    // The model gets a function rather than a connection, so it can ask for the database when it
    // needs it.
    passings_ = std::make_unique<PassingsModel>([this] { return dataB_.database(); });
    passings_->SetTimeSeparator(dataB_.timeSeparator);
    passings_->SetStationAddress(dataB_.webAddress);
    passings_->ReloadCompetitors();
    connect(passings_.get(), &PassingsModel::refreshed, this, [this] {
        // DS_giriDataChange: the count shows on the passings' page only.
        if (page_ == PAG_gara) {
            status_[1] = passings_->TotalText();
            emit statusChanged();
        }
    });
}

MainLogic::~MainLogic() {
    // Users go before what they use: the replication and the decoders hold the port's pointer, the
    // decoders also hold the link and the race data. Resetting here also ends them before
    // passings_, which Dispatch still uses; plain member destruction would take passings_ down
    // first, as it is declared later.
    copy_.reset();
    decoders_.reset();
    net_.reset();
    gara_.reset();
    port_.reset();
}

void MainLogic::FormShow() {
    prompts_.busy(true);
    decoders_->StartDecoders();
    // Without a database there is no replication object for the whole session, but the link, the
    // labels and the filter are still set up.
    if (dataB_.connected()) {
        copy_ = std::make_unique<ThCopiaDB>(
            port_.get(), dataB_.session(),
            ThCopiaDB::Station{dataB_.webAddress, dataB_.postName, dataB_.stationKey},
            options_.copy);
        // Both requests wait for progress message 5 with lParam 1; WMCopyProgress sends them then.
        competitorsPending_ = true;
        settingsPending_ = true;
    } else {
        //% "Local DB server error!!"
        prompts_.error(qtTrId("posto.IDS01") + QLatin1Char('\n'));
    }
    // The port is set before the server opens, so that the notice of the first client has
    // somewhere to go.
    net_->SetNotifyWindow(port_.get());
    // A link that can't open, for example on a port already in use, shows its error and the rest
    // of the start goes on.
    try {
        net_->SetServerActive(true);
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
    }
    ShowPostLabels();
    SetPassingsFilter(false);
    prompts_.busy(false);
}

void MainLogic::FormClose() {
    decoders_->StopDecoders();
}

// The test sink is looked at only after copy_, so tests see the same dropping of commands as the
// real queue.
void MainLogic::PostCommand(int command) {
    if (!copy_)
        return;
    if (commandSink_)
        commandSink_(command);
    else
        copy_->PostCommand(command);
}

void MainLogic::ShowPostLabels() {
    // The type comes from the settings and is checked before it indexes the names: with three
    // names, 0 to 2 give a name, while -1 or 3 gives "Err.".
    const int t = dataB_.tipoPosto;
    LAB_postazione = t >= 0 && t < dataB_.postTypeNames.size() ? dataB_.postTypeNames[t]
                                                               : QStringLiteral("Err.");
    LAB_settore = QString::number(dataB_.settore);
    LAB_evento = dataB_.GetSetting(QStringLiteral("evnTitolo"), QString());
    emit labelsChanged();
}

QString MainLogic::statusPanel(int panel) const {
    return panel >= 0 && panel < 5 ? status_[panel] : QString();
}

qintptr MainLogic::Dispatch(const kvl::WindowMessage& m) {
    switch (m.code) {
    case WM_POST_STATUS:
        WMPostStatus(m);
        return 0;
    case WM_COPY_PROGRESS:
        WMCopyProgress(m);
        return 0;
    // The decoders handle the passing first and the model looks for new rows afterwards; the other
    // way round it would look too early. Only this case hands a handler's result back to the port.
    case kvl::decoders::WM_DECODER_DATA: {
        const qintptr r = decoders_->WMDecoderData(m);
        if (m.wParam == kvl::decoders::dkPassing)
            passings_->TakeNewRows();
        return r;
    }
    // With wParam 1, lParam is the error number and the payload its text. With wParam 2 the busy
    // state goes on, and the progress messages 1, 2 and 4 take it off again.
    case WM_COPY_CALL:
        if (m.wParam == 1)
            dataB_.WriteErrorLog(int(m.lParam), m.payload.toString());
        else if (m.wParam == 2)
            prompts_.busy(true);
        return 0;
    default: // 1025 at the green flag, and anything else
        return 0;
    }
}

void MainLogic::WMPostStatus(const kvl::WindowMessage& m) {
    if (m.wParam == 1 || m.wParam == 2) {
        // Notices of two connections' threads may arrive in either order: the count as it is now
        // is the one to show.
        const int n = net_->server().clientCount();
        // Three clients show as "Nw: 3"; with none the panel is emptied rather than showing a
        // zero.
        status_[3] = n > 0 ? QStringLiteral("Nw: %1").arg(n) : QString();
        emit statusChanged();
    } else if (m.wParam == 7) {
        status_[2] = m.payload.toString();
        emit statusChanged();
    }
}

void MainLogic::WMCopyProgress(const kvl::WindowMessage& m) {
    switch (m.wParam) {
    // The competitors have arrived. The statement on the names runs before the model reloads them;
    // if it fails, the error is logged under 412 and the reload still takes place.
    case 1:
        try {
            dataB_.S_aggIdNome();
        } catch (const kvl::Error& e) {
            dataB_.WriteErrorLog(412, e.message());
        }
        dataB_.competitorsChanged = true;
        passings_->ReloadCompetitors();
        passings_->Refresh();
        emit competitorsCopied();
        prompts_.busy(false);
        break;
    case 2:
        emit heatsCopied(m.lParam == 1);
        prompts_.busy(false);
        break;
    case 3:
        passings_->Refresh();
        emit passingsSent();
        break;
    case 4:
        EventTitleCheck();
        break;
    case 5:
        if (m.lParam != 1)
            break;
        // Clearing both flags makes this a single request: later reports of the same kind send
        // nothing. A report with another lParam leaves them set for the next one.
        if (competitorsPending_)
            PostCommand(ThCopiaDB::CmdDrivers);
        if (settingsPending_)
            PostCommand(ThCopiaDB::CmdSettings);
        competitorsPending_ = settingsPending_ = false;
        break;
    default:
        break;
    }
}

// Compares the event title in the settings with the one remembered in the registry. Equal titles,
// or two empty ones, change nothing but the header label and the busy state.
void MainLogic::EventTitleCheck() {
    const QString title = dataB_.GetSetting(QStringLiteral("evnTitolo"), QString());
    LAB_evento = title;
    emit labelsChanged();
    kvl::Registry reg(TDataB::Key());
    const QString stored = reg.readString(QStringLiteral("evento"));
    // The first title seen is kept, so that the next event's title is noticed.
    if (stored.isEmpty() && !title.isEmpty()) {
        reg.writeString(QStringLiteral("evento"), title);
    } else if (!stored.isEmpty() && title != stored) {
        // Written before the question, so that an operator who answers No isn't asked again about
        // the same title at the next check.
        reg.writeString(QStringLiteral("evento"), title);
        //% "WARNING!\nThe name of the event has changed.\n"
        //% "Do you want to completely delete the previously recorded laps?"
        if (dataB_.ConfirmAzzera(prompts_, qtTrId("posto.IDS20"))) {
            try {
                dataB_.S_azzera();
                passings_->ReloadCompetitors();
                passings_->Refresh();
            } catch (const kvl::Error& e) {
                prompts_.error(e.message());
            }
        }
    }
    prompts_.busy(false);
}

// ---- pages ----

void MainLogic::SetPassingsFilter(bool hideInvalid) {
    // The heat id is read at the moment of the call, so the filter has to be set again after each
    // heat load, as LoadHeatNode does.
    passings_->SetFilter(gara_->gara.heatId, hideInvalid);
}

void MainLogic::PGC_tuttiChange(Page page) {
    // Set before the filter, since the handler of the model's refreshed signal reads page_ to
    // decide whether the total goes into panel 1. That panel is cleared on each change and so
    // stays empty on the other pages.
    page_ = page;
    status_[1].clear();
    switch (page) {
    case PAG_gara:
        SetPassingsFilter(false);
        break;
    case PAG_selezione:
        PostCommand(ThCopiaDB::CmdHeats);
        break;
    case PAG_nomi:
        emit competitorsRefreshWanted();
        break;
    }
    emit statusChanged();
}

void MainLogic::ACT_aggiornaExecute() {
    switch (page_) {
    case PAG_nomi:
        ACT_nomiRefhExecute();
        break;
    case PAG_gara:
        passings_->Refresh();
        break;
    case PAG_selezione:
        PostCommand(ThCopiaDB::CmdHeats);
        break;
    }
}

void MainLogic::AfterSetup() {
    ShowPostLabels();
    prompts_.busy(true);
    dataB_.LoadSettings();
    passings_->SetStationAddress(dataB_.webAddress);
    passings_->Refresh();
    // The decoders are stopped and started again after LoadSettings, so they start from the newly
    // read values. The replication isn't rebuilt: it only gets the new station data.
    decoders_->StopDecoders();
    decoders_->StartDecoders();
    if (copy_)
        copy_->SetStation(
            ThCopiaDB::Station{dataB_.webAddress, dataB_.postName, dataB_.stationKey});
    prompts_.busy(false);
}

bool MainLogic::FormCloseQuery() {
    if (gara_->gara.running) {
        //% "Race in progress!\nPlease close the race to exit"
        prompts_.warning(qtTrId("posto.main.IDS10"));
        return false;
    }
    //% "Confirm program exit?"
    return prompts_.confirm(qtTrId("posto.main.IDS11"));
}

// ---- heats and race control ----

QList<HeatNode> MainLogic::LoadHeatTree() {
    QList<HeatNode> nodes;
    try {
        for (const QVariantMap& row : dataB_.Q_gare(kvl::htStageRace, dataB_.settore)) {
            const QString descriz = row.value(QStringLiteral("descriz")).toString();
            if (descriz == QLatin1String("result"))
                continue;
            HeatNode n;
            // A time that can't be parsed leaves the column empty. With '.' as separator a start
            // at half past nine reads "09.30".
            const QDateTime orario = QDateTime::fromString(
                row.value(QStringLiteral("orario")).toString(), Qt::ISODateWithMs);
            n.orario = orario.isValid()
                           ? orario.toString(QStringLiteral("hh%1mm").arg(dataB_.timeSeparator))
                           : QString();
            const QDateTime fine = QDateTime::fromString(
                row.value(QStringLiteral("oraFine")).toString(), Qt::ISODateWithMs);
            // Only a heat with a valid end time gets this text, so an empty column marks one not
            // finished yet.
            if (fine.isValid())
                n.oraFine =
                    QStringLiteral("<FONT color=\"clRed\">%1</FONT>")
                        .arg(fine.toString(QStringLiteral("hh%1mm%1ss").arg(dataB_.timeSeparator)));
            n.settore = QString::number(row.value(QStringLiteral("settore")).toInt());
            const int drivers = row.value(QStringLiteral("totale")).toInt();
            if (drivers > 0)
                n.piloti = QStringLiteral("<FONT color=\"clYellow\">%1</FONT>").arg(drivers);
            n.descriz = descriz;
            n.id = row.value(QStringLiteral("idBatt")).toString();
            nodes << n;
        }
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
    }
    return nodes;
}

bool MainLogic::LoadHeatNode(const HeatNode& node) {
    if (gara_->gara.running) {
        //% "Race in progress!"
        prompts_.warning(qtTrId("posto.main.IDS01"));
        return false;
    }
    // Checked before anything is loaded, because LoadHeat replaces the current race record and
    // StartTiming below needs this decoder.
    kvl::decoders::TThSeriale* d = decoders_->decoder(1);
    if (!d || !d->IsReady() || !d->IsConnected()) {
        prompts_.error(qtTrId("posto.errSer"));
        return false;
    }
    if (node.id.isEmpty())
        return false;
    //% "Confirm heat loading?"
    if (!prompts_.confirm(QStringLiteral("\"%1\"\n").arg(node.descriz) +
                          qtTrId("posto.main.IDS45")))
        return false;
    // No click is made up afterwards: whatever lay under the pointer stays unpressed.
    if (!LoadHeat(node.id))
        return false;
    // From here the heat is loaded and gets armed. The filter follows LoadHeat to pick up the new
    // id, and the green button is enabled, but the race starts only in ACT_bVerdeExecute.
    page_ = PAG_gara;
    emit pageWanted(PAG_gara);
    SetPassingsFilter(false);
    d->StartTiming();
    gara_->StopRace();
    bVerdeEnabled_ = true;
    clockEnabled_ = true;
    LAB_batt = node.descriz;
    emit heatLoaded();
    emit labelsChanged();
    return true;
}

bool MainLogic::LoadHeat(const QString& id) {
    prompts_.busy(true);
    type_gara& g = gara_->gara;
    // Cleared first, so that an unknown id or a failed query leaves no heat selected; the race
    // commands refuse to work with an empty id. The other fields change only when a row is found.
    g.heatId.clear();
    bool loaded = false;
    try {
        QSqlQuery q = kvl::Exec(gara_->database(),
                                QStringLiteral("SELECT opzioni, note, descriz, oraInizio, oraFine, "
                                               "tMinimo FROM batt WHERE idBatt = :idbatt"),
                                {{QStringLiteral("idbatt"), id}});
        if (q.next()) {
            g.heatId = id;
            g.options = quint8(TDataB::DecodeHeatOptions(q.value(0).toInt()));
            g.note = q.value(1).toString();
            g.description = q.value(2).toString();
            g.start = QDateTime::fromString(q.value(3).toString(), Qt::ISODateWithMs);
            g.end = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
            g.minimumLap = q.value(5).toDouble();
            loaded = true;
        }
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
    }
    prompts_.busy(false);
    return loaded;
}

void MainLogic::ACT_bVerdeExecute() {
    type_gara& g = gara_->gara;
    // A running race is let through as well: a further press asks for the decoder's time again
    // without a new start.
    if (g.heatId.isEmpty() || (!g.waiting && !g.running))
        return;
    kvl::decoders::TThSeriale* d = decoders_->decoder(1);
    if (!d || !d->IsReady() || !d->IsConnected()) {
        prompts_.error(qtTrId("posto.errSer"));
        return;
    }
    d->GetDecoderTime();
    // On the first press greenState is 0 and StartRace is called; on the next it is 1 and the call
    // is skipped. The message goes out only when StartRace reports success.
    if (g.greenState <= 0 && gara_->StartRace())
        kvl::postMessage(port_.get(), {WM_RACE_STARTED, 1, 0, {}});
    g.greenState = 1;
    bVerdeEnabled_ = false;
    emit heatLoaded();
}

void MainLogic::ACT_stopExecute() {
    if (gara_->gara.heatId.isEmpty())
        return;
    //% "Confirm the event closing? "
    if (!prompts_.confirm(qtTrId("posto.main.IDS33")))
        return;
    bVerdeEnabled_ = false;
    clockEnabled_ = false;
    gara_->CloseRace();
    emit heatLoaded();
}

QString MainLogic::ClockText(bool running, quint32 elapsedMs, QChar sep) {
    if (!running)
        return QStringLiteral("00") + sep + QStringLiteral("00") + sep + QStringLiteral("00");
    // The limit keeps the cast to a signed number from turning negative: anything above 2147483647
    // ms, nearly 25 days, stays at that value.
    QString text = kvl::MsToText(qint32(std::min<quint32>(elapsedMs, INT32_MAX)), 2, false, true);
    if (sep != QLatin1Char(':'))
        text.replace(QLatin1Char(':'), sep);
    return text;
}

QString MainLogic::TIM_garaTimer() const {
    // When no race runs, the start tick has no influence and the clock shows zeros.
    const type_gara& g = gara_->gara;
    return ClockText(g.running, kvl::TickDiff(kvl::TickCount(), g.startTick), dataB_.timeSeparator);
}

} // namespace kvlposto
