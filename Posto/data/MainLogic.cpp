#include "MainLogic.h"

#include "Common/settings/Registry.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

namespace kvlposto {

MainLogic::MainLogic(TDataB& dataB, PostPrompts& prompts, Options options)
    : dataB_(dataB), prompts_(prompts), options_(options) {
    port_ = std::make_unique<kvl::MessagePort>(
        [this](const kvl::WindowMessage& m) { return Dispatch(m); });
    gara_ = std::make_unique<TDM_gara>(dataB_);
    gara_->SetAlert([this](const QString& text) { prompts_.error(text); });
    net_ = std::make_unique<TDataNet>(*gara_, options_.linkPort);
    decoders_ = std::make_unique<PostDecoders>(dataB_, *gara_, net_.get(), port_.get(), prompts_);
}

MainLogic::~MainLogic() {
    copy_.reset();
    decoders_.reset();
    net_.reset();
    gara_.reset();
    port_.reset();
}

void MainLogic::FormShow() {
    prompts_.busy(true);
    decoders_->StartDecoders();
    if (dataB_.connected()) {
        copy_ = std::make_unique<ThCopiaDB>(
            port_.get(), dataB_.session(),
            ThCopiaDB::Station{dataB_.webAddress, dataB_.postName, dataB_.stationKey},
            options_.copy);
        competitorsPending_ = true;
        settingsPending_ = true;
    } else {
        //% "Local DB server error!!"
        prompts_.error(qtTrId("posto.IDS01") + QLatin1Char('\n'));
    }
    net_->SetNotifyWindow(port_.get());
    try {
        net_->SetServerActive(true);
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
    }
    ShowPostLabels();
    prompts_.busy(false);
}

void MainLogic::FormClose() {
    decoders_->StopDecoders();
}

void MainLogic::PostCommand(int command) {
    if (copy_)
        copy_->PostCommand(command);
}

void MainLogic::ShowPostLabels() {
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
    case kvl::decoders::WM_DECODER_DATA:
        return decoders_->WMDecoderData(m);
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
        status_[3] = n > 0 ? QStringLiteral("Nw: %1").arg(n) : QString();
        emit statusChanged();
    } else if (m.wParam == 7) {
        status_[2] = m.payload.toString();
        emit statusChanged();
    }
}

void MainLogic::WMCopyProgress(const kvl::WindowMessage& m) {
    switch (m.wParam) {
    case 1:
        try {
            dataB_.S_aggIdNome();
        } catch (const kvl::Error& e) {
            dataB_.WriteErrorLog(412, e.message());
        }
        dataB_.competitorsChanged = true;
        emit competitorsCopied();
        prompts_.busy(false);
        break;
    case 2:
        emit heatsCopied(m.lParam == 1);
        prompts_.busy(false);
        break;
    case 3:
        emit passingsSent();
        break;
    case 4:
        EventTitleCheck();
        break;
    case 5:
        if (m.lParam != 1)
            break;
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
        reg.writeString(QStringLiteral("evento"), title);
        //% "WARNING!\nThe name of the event has changed.\n"
        //% "Do you want to completely delete the previously recorded laps?"
        if (prompts_.confirm(qtTrId("posto.IDS20"))) {
            try {
                dataB_.S_azzera();
            } catch (const kvl::Error& e) {
                prompts_.error(e.message());
            }
        }
    }
    prompts_.busy(false);
}

} // namespace kvlposto
