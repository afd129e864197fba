/*
 * Runs up to two decoders set up in the registry and routes what they report to the heat, the
 * network and the status panel. StartDecoders builds each from DecoderArgsFor, starts their timing
 * and arms a one-shot check of decoder 1. Their messages arrive in WMDecoderData, which hands
 * passings to TDM_gara and status data to ShowDecoderStatus. The panel follows the decoder in
 * selected_, data from the other one leaves it alone, and panelChanged announces its updates.
 */
#include "PostDecoders.h"

#include "TDM_gara.h"
#include "TDataB.h"
#include "TDataNet.h"

#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"
#include "Decoders/DecoderSettings.h"
#include "Decoders/DecoderType.h"

#include <QDateTime>

namespace kvlposto {

using kvl::decoders::DecoderArgs;
using kvl::decoders::TDatiDecoder;
using kvl::decoders::TThSeriale;

PostDecoders::PostDecoders(TDataB& dataB, TDM_gara& gara, TDataNet* net, kvl::MessagePort* owner,
                           PostPrompts& prompts, QObject* parent)
    : QObject(parent), dataB_(dataB), gara_(gara), net_(net), owner_(owner), prompts_(prompts) {
    // Single shot, so each start is followed by at most one communication error message.
    TIM_decoder.setSingleShot(true);
    TIM_decoder.setInterval(kWatchdogMs);
    connect(&TIM_decoder, &QTimer::timeout, this, [this] { TIM_decoderTimer(); });
}

// The body runs before the members are destroyed, so the decoders go while the slots and the panel
// still exist.
PostDecoders::~PostDecoders() {
    StopDecoders();
}

QString PostDecoders::PortLabel(int n) {
    //% "Finish line"
    return n == 1 ? qtTrId("posto.lblPort1")
                  //% "Second"
                  : qtTrId("posto.lblPort2");
}

std::optional<DecoderArgs> PostDecoders::DecoderArgsFor(int n) {
    const kvl::Registry reg(TDataB::Key());
    DecoderArgs a;
    a.post = true;
    a.decoderNumber = n;
    a.decoderType = reg.readInteger(QStringLiteral("tipoTransp"), kvl::decoders::dtAmbRc);
    const QString name = QStringLiteral("porta%1").arg(n);
    a.port = reg.readInteger(name, 0);
    const QString text = reg.readString(name).trimmed();
    // One setting serves both kinds of connection: a nonzero number is a port, otherwise the
    // trimmed text is the host. With neither, the decoder counts as not configured and
    // StartDecoders skips it.
    if (a.port == 0 && text.isEmpty())
        return std::nullopt;
    if (a.port == 0)
        a.host = text;
    a.x2Loop = reg.readString(QStringLiteral("nome%1").arg(n));
    if (a.x2Loop.isEmpty())
        a.x2Loop = n == 1 ? QStringLiteral("SF") : QStringLiteral("ST1");
    // The keyring is asked only for the family that logs in.
    if (a.decoderType == kvl::decoders::dtX2) {
        a.x2User = reg.readString(QStringLiteral("x2user"));
        a.x2Password = kvl::SecretStore::Read(TDataB::Key(), QStringLiteral("x2password"));
    }
    // User and password are replaced as a pair: if either is missing, both defaults apply, so a
    // configured user is not combined with a default password.
    if (a.decoderType != kvl::decoders::dtX2 || a.x2User.isEmpty() || a.x2Password.isEmpty()) {
        a.x2User = kvl::decoders::DefaultDeviceUser();
        a.x2Password = kvl::decoders::DefaultDevicePassword();
    }
    return a;
}

// Decoder numbers start at 1 and slots at 0. Other numbers and empty slots give nullptr, so
// callers must test the result.
TThSeriale* PostDecoders::decoder(int n) const {
    return n == 1 || n == 2 ? slots_[n - 1].get() : nullptr;
}

void PostDecoders::StopDecoders() {
    // Stopped first, so the check does not report a decoder that was shut down on purpose.
    TIM_decoder.stop();
    // Each slot is empty before its decoder goes: what it still hands over finds no decoder.
    for (auto& s : slots_) {
        std::unique_ptr<TThSeriale> going = std::move(s);
        going.reset();
    }
}

void PostDecoders::StartDecoders() {
    try {
        for (int n = 1; n <= 2; ++n) {
            // The old decoder is destroyed before its successor is built, so the two do not exist
            // at once on the same port. The slot stays empty if the setting is gone or the new
            // decoder fails.
            slots_[n - 1].reset();
            const auto args = DecoderArgsFor(n);
            if (!args)
                continue;
            try {
                std::unique_ptr<TThSeriale> d =
                    factory_ ? factory_(*args, owner_)
                             : std::make_unique<kvl::decoders::TDecoder>(owner_, *args);
                // A decoder can be constructed and still carry an error. Throwing here destroys
                // it, shows the message for this port and lets the loop go on to the next one.
                const QString why = d->LastErrorText();
                if (!why.isEmpty())
                    throw kvl::Error(why);
                slots_[n - 1] = std::move(d);
            } catch (const kvl::Error& e) {
                //% "Decoder port %1\n%2"
                prompts_.error(qtTrId("posto.decoderPort").arg(n).arg(e.message()));
            }
        }
        // Timing starts after both ports have been tried, so a failure on one does not keep the
        // other from running.
        for (auto& d : slots_)
            if (d)
                d->StartTiming();
        TIM_decoder.start();
    } catch (const kvl::Error& e) {
        //% "Error activating decoder!"
        prompts_.error(qtTrId("posto.errDecoder") + QLatin1Char('\n') + e.message());
    }
    ShowDecoderStatus(nullptr);
}

void PostDecoders::TIM_decoderTimer() {
    TIM_decoder.stop();
    // Decoder 2 is not looked at. An empty first slot is reported just like a decoder that is not
    // ready or not connected.
    const TThSeriale* d = decoder(1);
    if (d && d->IsReady() && d->IsConnected())
        return;
    //% "Decoder communication error!"
    prompts_.error(qtTrId("posto.errSer"));
}

// lParam holds the address of a TDatiDecoder for both kinds of message. Errors are swallowed, so
// the sender gets 0 in either case.
qintptr PostDecoders::WMDecoderData(const kvl::WindowMessage& m) {
    try {
        if (m.wParam == kvl::decoders::dkPassing) {
            const auto* r = reinterpret_cast<const TDatiDecoder*>(m.lParam);
            // Logged and displayed before the heat is consulted, so passings outside a heat or
            // from decoder 2 leave a trace too.
            gara_.LogRx(*r);
            ShowLastTransponder(r->nDeco, r->transp);
            const type_gara& g = gara_.gara;
            // Only decoder 1 feeds the heat, and transponder 0 is left out. The result goes on to
            // the network just from a start/finish post, for a known competitor and a valid
            // passing.
            if ((g.waiting || g.running) && r->nDeco == 1 && r->transp != 0) {
                const PassingResult result = gara_.ProcessPassing(*r, false);
                if (net_ && dataB_.tipoPosto == kvl::ltStartFinish && result.competitor != -1 &&
                    result.valid)
                    net_->SendNewPosto(result);
            }
        } else if (m.wParam == kvl::decoders::dkStatus) {
            ShowDecoderStatus(reinterpret_cast<const TDatiDecoder*>(m.lParam));
        }
    } catch (const kvl::Error&) {
        // The reader always gets its answer; the intake logged its own failures.
    }
    return 0;
}

// Both limits belong to the higher level: 29 gives None, 30 Orange, 99 Orange, 100 Red. Negative
// values also give None.
PostDecoders::NoiseColour PostDecoders::NoiseColourOf(int noise) {
    if (noise >= 100)
        return NoiseColour::Red;
    if (noise >= 30)
        return NoiseColour::Orange;
    return NoiseColour::None;
}

// Null means no data yet, as after a start or a change of selection: the former values are wiped,
// with "?" for a decoder that is connected and ready and "-" for none or one that is not.
void PostDecoders::ShowDecoderStatus(const TDatiDecoder* s) {
    if (!s) {
        panel_.spinHint.clear();
        panel_.decoderHint.clear();
        panel_.noiseColour = NoiseColour::None;
        panel_.gps = false;
        const TThSeriale* d = decoder(selected_);
        QString text = QStringLiteral("-");
        if (d) {
            panel_.spinHint = PortLabel(selected_);
            if (d->IsConnected() && d->IsReady())
                text = QStringLiteral("?");
        }
        panel_.transp = panel_.input = panel_.noise = text;
        emit panelChanged();
        return;
    }
    const TThSeriale* d = decoder(s->nDeco);
    // The reported number may be out of range or belong to the decoder not on show, and its slot
    // may already be empty during a stop; the panel then stays unchanged.
    if ((s->nDeco != 1 && s->nDeco != 2) || s->nDeco != selected_ || !d)
        return;
    panel_.decoderHint = d->DescriptionText();
    if (d->IsConnected() && d->IsReady()) {
        // Negative readings stand for no value and show as "-". With 12.34 volts and 25 degrees
        // the field reads "12.3V / 25°".
        const QString temp = s->tempStatus >= 0
                                 ? QString::asprintf("%.0f", double(s->tempStatus)) + QChar(0xB0)
                                 : QStringLiteral("-");
        const QString volt = s->voltStatus >= 0 ? QString::asprintf("%4.1fV", double(s->voltStatus))
                                                : QStringLiteral("-");
        panel_.input = volt + QStringLiteral(" / ") + temp;
        panel_.noiseColour = NoiseColourOf(s->noise);
        if (s->noise < 0)
            panel_.noise = QStringLiteral("-");
        else if (panel_.noiseColour == NoiseColour::None)
            panel_.noise = QString::number(s->noise);
        else
            panel_.noise = QStringLiteral(" %1 ").arg(s->noise);
        panel_.gps = s->gps;
        panel_.gpsHint = s->gps ? QStringLiteral("Sat: %1").arg(s->satellites) : QString();
    } else {
        panel_.transp = panel_.input = panel_.noise = QStringLiteral("-");
        panel_.noiseColour = NoiseColour::None;
        panel_.gps = false;
    }
    emit panelChanged();
}

void PostDecoders::ShowLastTransponder(int decoderNumber, int transp) {
    if ((decoderNumber != 1 && decoderNumber != 2) || decoderNumber != selected_)
        return;
    panel_.transp = QString::number(transp);
    emit panelChanged();
}

void PostDecoders::SPB_decoderUpClick() {
    // The selection stops at 2 here and at 1 in SPB_decoderDownClick instead of wrapping, which
    // keeps selected_ valid as a decoder number.
    selected_ = std::min(selected_ + 1, 2);
    panel_.decoder = QString::number(selected_);
    // Clears the values of the decoder shown before; the fields fill again with the next status or
    // passing of the new one.
    ShowDecoderStatus(nullptr);
}

void PostDecoders::SPB_decoderDownClick() {
    selected_ = std::max(selected_ - 1, 1);
    panel_.decoder = QString::number(selected_);
    ShowDecoderStatus(nullptr);
}

bool PostDecoders::POP_decoderPopup() const {
    const TThSeriale* d = decoder(selected_);
    return d && d->DecoderTypeCode() == kvl::decoders::dtMyWer;
}

// Both values are asked for before anything is written, so cancelling either prompt leaves the
// decoder as it was. Text that is no number keeps the current value, and so does a level outside 1
// to 5.
void PostDecoders::Sen1Click() {
    TThSeriale* d = decoder(selected_);
    if (!d)
        return;
    int32_t booster = 0, level = 0;
    d->GetSensitivity(booster, level);
    const auto b = prompts_.ask(QStringLiteral("Booster"), QStringLiteral("Value (0-1):"),
                                QString::number(quint32(booster)));
    if (!b)
        return;
    const auto l = prompts_.ask(QStringLiteral("Sensitivity Level"), QStringLiteral("Value (1-5):"),
                                QString::number(quint32(level)));
    if (!l)
        return;
    bool ok = false;
    const int newBooster = b->trimmed().toInt(&ok);
    if (ok)
        booster = newBooster;
    const int newLevel = l->trimmed().toInt(&ok);
    if (ok && newLevel >= 1 && newLevel <= 5)
        level = newLevel;
    d->SetSensitivity(booster, level);
}

void PostDecoders::ImpostaOrario1Click() {
    TThSeriale* d = decoder(1);
    if (!d)
        return;
    //% "Warning!\nChanging the time on the receiver affects the timing of the next laps.\n"
    //% "Continue?"
    if (!prompts_.confirm(qtTrId("posto.IDS58")))
        return;
    prompts_.busy(true);
    // Read after the confirmation, so the time spent in that dialog does not make the clock late.
    const QDateTime now = QDateTime::currentDateTime();
    // Adds the UTC offset, so the decoder gets local wall time counted as if it were UTC: at an
    // offset of 3600 s, 12:00 UTC is sent as 13:00. The call below takes it in microseconds.
    const qint64 local = now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000;
    const int32_t result = d->SetDecoderClockConfirmed(local * 1000);
    prompts_.busy(false);
    // 0 reports success and 1 an error; any other result ends without a message.
    if (result == 0)
        //% "Operation done!"
        prompts_.information(qtTrId("posto.IDS59"));
    else if (result == 1)
        //% "Error in performing the operation!"
        prompts_.warning(qtTrId("posto.IDS60"));
}

} // namespace kvlposto
