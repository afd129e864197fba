// The console's decoder lines: their start (with the clock synchronisation of family 8 and the
// start photocell), the one-shot watchdog, the status panel and the commands of its popup menu.

#include "ConsoleCore.h"

#include "Time/engine/PassingIntake.h"
#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"

#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/util/Error.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"
#include "Decoders/DecoderSettings.h"
#include "Decoders/DecoderType.h"
#include "Decoders/TDecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>

namespace kvltime {

using kvl::decoders::TThSeriale;
using namespace kvl;

namespace {

// Brings up to kDecoderLines decoder lines to life from the stored settings, compares their clocks
// with the PC's and shows the state of the selected one in a panel. StartDecoders fills decoders_
// and the arrays that share its slot index (slave_, decoderOffsetMs_, decoderEvents_),
// synchronises family 8 before timing starts, and arms the watchdog last. The panel functions and
// the menu commands reach a decoder through decoder(slot), which answers null for an empty or
// impossible slot. Slots count from 0, while decoder numbers, panel_.selected and the messages to
// the operator count from 1.
constexpr int kWatchdogMs = 10000;
// The family alone selects this longer interval: it applies even when a slave line or a single
// decoder makes StartDecoders skip the synchronisation.
constexpr int kWatchdogSyncedMs = 40000;
constexpr int kSyncTries = 4;
// A clock exactly 60 ms off still passes, as synchroniseClocks tests for greater than.
constexpr int32_t kSyncToleranceMs = 60;
constexpr int kSyncFirstWaitMs = 1000;
constexpr int kClockSetWaitMs = 2000;
constexpr int kRestartWaitMs = 3000;
constexpr int kPhotocellWaitMs = 200;
constexpr int kStartPhotocellMs = 100;

// Empty text counts as no number. StartDecoders tells a COM port from a network host with this
// test.
bool IsWholeNumber(const QString& text) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// Difference between a decoder's clock and the PC's wall clock: a decoder that counts the time of
// day is compared with the PC's time of day, one that counts from 1970 with its date and time.
int32_t ClockOffsetMs(int64_t decoderUs, const QDateTime& pc) {
    // offsetFromUtc is in seconds, hence the 1000. The sum is local wall-clock time, so its
    // remainder by one day is the local time of day.
    const int64_t local = pc.toMSecsSinceEpoch() + int64_t(pc.offsetFromUtc()) * 1000;
    // A decoder reading below one day of microseconds is taken as a time of day. At 01:00:00.000
    // local time a reading of 3600040000 us is 3600040 ms against 3600000, an offset of 40.
    const int64_t pcMs = decoderUs < kvl::UsPerDay ? local % 86400000 : local;
    // The offset has no sign. It is capped because a clock with a wrong date can be further off
    // than an int32 holds: 30 days are already 2592000000 ms.
    return int32_t(std::min<int64_t>(std::llabs(decoderUs / 1000 - pcMs), INT32_MAX));
}

// A number the operator typed, or `fallback` when it is none.
int32_t NumberOr(const QString& text, int32_t fallback) {
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

// Waits while the main thread goes on serving its events, in rounds of up to 10 ms. Handlers
// therefore run in the middle of the caller, which must expect the console's state, closing_
// included, to have changed when this returns.
void ConsoleCore::ServeFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The events may have used up more than the time left; without the inner max a negative
        // rest would turn into a huge unsigned sleep.
        QThread::msleep(std::min<qint64>(5, std::max<qint64>(0, ms - t.elapsed())));
    }
}

// Replaces the time source and the waits of the decoder start; an empty function puts the real one
// back. Replace both together, or a simulated clock will not advance with the real waits of
// synchroniseClocks.
void ConsoleCore::SetDecoderStartClock(std::function<QDateTime()> now,
                                       std::function<void(int)> wait) {
    pcNow_ = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
    startWait_ = wait ? std::move(wait) : [](int ms) { ServeFor(ms); };
}

// The range check lets callers pass a number minus 1 without testing it first. The slot keeps
// ownership: the pointer dies when StartDecoders, StopDecoders or RebuildDevices resets it.
TThSeriale* ConsoleCore::decoder(int slot) const {
    return slot >= 0 && slot < kDecoderLines ? decoders_[slot].get() : nullptr;
}

bool ConsoleCore::StartFinishDecoderReady() const {
    const TThSeriale* d = startFinishDecoder();
    return d && d->IsReady() && d->IsConnected();
}

// A reading of 0 counts as no answer and is replaced by an estimate from the last stored reading.
// A stored tick of 0 means there is no such reading, and then 0 is returned.
int64_t ConsoleCore::DecoderTimeNow(int slot) const {
    TThSeriale* d = decoder(slot);
    if (!d)
        return 0;
    const int64_t us = d->GetDecoderTime();
    if (us != 0 || clockTick_[slot] == 0)
        return us;
    // With 5000000 us stored at tick 1000, a call at tick 1250 gives 5250000 us.
    return clockUs_[slot] + int64_t(kvl::TickDiff(kvl::TickCount(), clockTick_[slot])) * 1000;
}

// An installed factory gets the same line and port as the real class, so StartDecoders works
// unchanged with another TThSeriale.
std::unique_ptr<TThSeriale> ConsoleCore::makeDecoder(const DecoderLine& l) {
    if (decoderFactory_)
        return decoderFactory_(l, port_.get());
    return std::make_unique<kvl::decoders::TDecoder>(port_.get(), l.host, l.port, l.family,
                                                     l.number, l.filterOff, l.slave, l.loopName,
                                                     l.user, l.password);
}

// unique_ptr::reset clears the pointer before it runs the destructor, which is what gives the
// order described below.
void ConsoleCore::StopDecoders() {
    // Each slot is empty before its decoder goes: what it still hands over finds no decoder there.
    for (auto& d : decoders_)
        d.reset();
}

// Can be run again at any time on the main thread: each slot is emptied and refilled. A line that
// fails is reported and the next one is tried, while a kvl::Error outside the inner try ends the
// start and leaves the watchdog stopped.
void ConsoleCore::StartDecoders() {
    BusyCursor busy(prompts_);
    emit decoderStartShown(true);
    // The waits further down serve events, so a watchdog left over from an earlier start could
    // otherwise fire while the slots are half filled.
    TIM_decoder.stop();
    try {
        const kvl::Registry reg(TDataB::ProgramKey());
        TSetup& s = r_.setup;
        s.tipoTransp = reg.readInteger(QStringLiteral("tipoTransp"), kvl::decoders::dtAmbRc);
        // The keyring is only asked for a family that logs in.
        QString x2user, x2password;
        if (s.tipoTransp == kvl::decoders::dtX2) {
            x2user = reg.readString(QStringLiteral("x2user"));
            x2password = kvl::SecretStore::Read(TDataB::ProgramKey(), QStringLiteral("x2password"));
            // A damaged password file lost the stored login: said, not passed over.
            if (const QString damage = kvl::SecretStore::TakeDamage(); !damage.isEmpty())
                ReportError(qtTrId("time.errDecoder") + QLatin1Char('\n') + damage);
        }
        dataB_.LoadLoopAssignments();
        panel_.disconnected = false;
        // Counts the lines that have a setting, including those whose decoder then fails. At zero
        // the watchdog stays silent.
        configuredLines_ = 0;

        // closing_ is read again on every round, so a close that comes in while the lines are
        // being opened leaves the remaining ones alone.
        for (int n = 1; n <= kDecoderLines && !closing_; ++n) {
            const int slot = n - 1;
            decoderOffsetMs_[slot] = 0;
            decoderResync_[slot] = false;
            clockUs_[slot] = 0;
            clockTick_[slot] = 0;
            // A decoder that serves none of the timing lines and is the only receiver of a
            // speed loop reads every passing: its own duplicate filter would hide the speeds.
            bool filterOff = false;
            // A loop code divided by ten is the decoder number: 30 and 31 both belong to decoder
            // 3. The break leaves filterOff false as long as the timing functions keep lower
            // numbers than the speed traps.
            for (int f = 0; f < kLoopFunctions; ++f) {
                int first = 0, second = 0;
                engine_.IsLoopFunction(nullptr, f, &second, &first);
                if (f <= lfYellowLine && (first / 10 == n || second / 10 == n))
                    break;
                // For decoder 3 only the code 30 without a second receiver qualifies; 31, or any
                // second code, keeps the duplicate filter on.
                if (f >= lfSpeedTrap1 && first == n * 10 && second == 0)
                    filterOff = true;
            }
            decoderEvents_[slot].clear();
            // The old decoder must be gone before makeDecoder runs, or two objects would compete
            // for the same port. It also empties the slot of a line that is no longer configured.
            decoders_[slot].reset();

            const QString name = QString::number(n);
            DecoderLine line;
            line.number = n;
            line.family = s.tipoTransp;
            line.slave = reg.readBool(QStringLiteral("slave_") + name, false);
            slave_[slot] = line.slave;
            line.filterOff = filterOff;
            // One stored value is read both as a number and as text: "4" is COM port 4 and leaves
            // the host empty, while text that is no whole number becomes the host.
            line.port = reg.readInteger(QStringLiteral("porta_") + name, 0);
            const QString portText = reg.readString(QStringLiteral("porta_") + name).trimmed();
            line.loopName = reg.readString(QStringLiteral("nome_") + name);
            if (line.port == 0 && portText.isEmpty())
                continue;
            ++configuredLines_;
            if (!IsWholeNumber(portText))
                line.host = portText;
            // The stored login counts only as a pair. With the user or the password missing, both
            // fall back to the device defaults.
            if (s.tipoTransp == kvl::decoders::dtX2 && !x2user.isEmpty() && !x2password.isEmpty()) {
                line.user = x2user;
                line.password = x2password;
            } else {
                line.user = kvl::decoders::DefaultDeviceUser();
                line.password = kvl::decoders::DefaultDevicePassword();
            }
            try {
                // The decoder enters its slot before its error text is read, so one that reports
                // an error stays there and the later steps still reach it. When makeDecoder itself
                // throws, the slot stays empty.
                decoders_[slot] = makeDecoder(line);
                const QString why = decoders_[slot]->LastErrorText();
                if (!why.isEmpty())
                    throw kvl::Error(why);
            } catch (const kvl::Error& e) {
                //% "Decoder port %1\n%2"
                ReportError(qtTrId("time.decoderPort").arg(n).arg(e.message()));
            }
        }

        const bool family8 = s.tipoTransp == kvl::decoders::dtMyWer;
        TIM_decoder.setInterval(family8 ? kWatchdogSyncedMs : kWatchdogMs);
        if (family8) {
            bool outOfTolerance = false;
            // One slave line is enough to skip the synchronisation. With a single configured line
            // there is nothing to align, and only the wait remains.
            if (std::none_of(slave_.begin(), slave_.end(), [](bool b) { return b; })) {
                startWait_(kSyncFirstWaitMs);
                if (configuredLines_ >= 2)
                    outOfTolerance = !synchroniseClocks();
            }
            // startDeco counts from 1, and 0 means that no decoder has the start photocell. An
            // empty slot costs only the two waits.
            if (s.startDeco > 0) {
                startWait_(kPhotocellWaitMs);
                if (TThSeriale* d = decoder(s.startDeco - 1))
                    d->SetPhotocells(kStartPhotocellMs, kStartPhotocellMs, s.startIT != 0,
                                     s.startFC);
                startWait_(kPhotocellWaitMs);
            }
            // Told only after the photocell is set, so the error box does not hold up that step.
            if (outOfTolerance)
                //% "Error in synchronization of decoders!"
                ReportError(qtTrId("timedev.syncError"));
        }

        // Timing starts after the clocks were set and the decoders restarted, so no decoder begins
        // on a clock that is about to jump.
        for (int slot = 0; slot < kDecoderLines; ++slot) {
            if (!decoders_[slot])
                continue;
            // Read just before the call, so the time StartTiming takes is part of the measured
            // offset.
            const QDateTime pc = pcNow_();
            const int64_t us = decoders_[slot]->StartTiming();
            // Family 8 keeps the offset its synchronisation measured.
            if (!family8)
                decoderOffsetMs_[slot] = ClockOffsetMs(us, pc);
        }

        int first = 0, second = 0;
        engine_.IsLoopFunction(nullptr, lfStartFinish, &second, &first);
        // Code 30 gives slot 2. No assignment gives slot 0, and so does a code from 1 to 9, whose
        // result of -1 is caught by the range check.
        startFinishIndex_ = first > 0 ? first / 10 - 1 : 0;
        if (startFinishIndex_ < 0 || startFinishIndex_ >= kDecoderLines)
            startFinishIndex_ = 0;
        TIM_decoder.start();
    } catch (const kvl::Error& e) {
        //% "Error activating decoder!"
        ReportError(qtTrId("time.errDecoder") + QLatin1Char('\n') + e.message());
    }
    // Outside the try, so the start notice also goes away and the panel is refreshed after a
    // reported failure.
    emit decoderStartShown(false);
    refreshDecoderPanel();
}

// Sets every decoder's clock at a half second of the PC's, restarts them and compares; at most
// four tries while one is out of tolerance. A decoder found out of tolerance once keeps its
// resync flag. False when one still is after the last try.
bool ConsoleCore::synchroniseClocks() {
    // True at first so that the first attempt takes place.
    bool out = true;
    for (int attempt = 0; attempt < kSyncTries && out; ++attempt) {
        const int ms = pcNow_().time().msec();
        // Waits for the next half second: 300 ms at .200, and 700 ms at .800, which ends at .500
        // of the following second.
        startWait_(ms <= 500 ? 500 - ms : 1500 - ms);
        // Read again because the wait may end late. All decoders get this same moment.
        const QDateTime moment = pcNow_();
        for (auto& d : decoders_)
            if (d)
                d->SetDecoderClock(moment);
        startWait_(kClockSetWaitMs);
        for (auto& d : decoders_)
            if (d)
                d->RestartDecoder();
        startWait_(kRestartWaitMs);
        // Any decoder out of tolerance sets it again, and the next attempt then repeats the
        // setting and the restart for all of them, including those that passed.
        out = false;
        for (int slot = 0; slot < kDecoderLines; ++slot) {
            if (!decoders_[slot])
                continue;
            // Read anew for each slot, otherwise the time spent asking the earlier decoders would
            // count as offset of the later ones.
            const QDateTime pc = pcNow_();
            decoderOffsetMs_[slot] = ClockOffsetMs(decoders_[slot]->GetDecoderTime(), pc);
            if (decoderOffsetMs_[slot] > kSyncToleranceMs) {
                decoderResync_[slot] = true;
                out = true;
            }
        }
    }
    return !out;
}

// Fires once per start and names one line at most: the start / finish line if its slot is empty,
// else the lowest slot whose decoder is not ready and connected. With startFinishIndex_ 2 and that
// slot empty the message names decoder 3. Other empty slots are not reported.
void ConsoleCore::TIM_decoderTimer() {
    TIM_decoder.stop();
    if (configuredLines_ == 0)
        return;
    // A start / finish line without its decoder is the first thing to tell.
    int stopped = startFinishIndex_ + 1;
    if (decoder(startFinishIndex_)) {
        stopped = 0;
        for (int slot = 0; slot < kDecoderLines; ++slot) {
            const TThSeriale* d = decoder(slot);
            if (d && !(d->IsReady() && d->IsConnected())) {
                stopped = slot + 1;
                break;
            }
        }
    }
    if (stopped != 0)
        //% "Decoder: %1"
        ReportError(qtTrId("timedev.watchdog").arg(stopped) + QLatin1Char('\n') +
                    qtTrId("time.errSer"));
}

// --- the status panel ---

QString DecoderPanel::InputText(float volt, float temperature) {
    // A negative value means no reading and shows as a dash: 12.34 and 41.6 give "12.3V / 42°",
    // while -1 and 41.6 give "- / 42°".
    const QString v = volt >= 0 ? QString::asprintf("%4.1fV", double(volt)) : QStringLiteral("-");
    const QString t = temperature >= 0 ? QString::asprintf("%.0f\u00b0", double(temperature))
                                       : QStringLiteral("-");
    return v + QStringLiteral(" / ") + t;
}

QString DecoderPanel::NoiseText(int noise) {
    return noise < 0 ? QStringLiteral("-") : QString::number(noise);
}

// The limits are tested from the top: 100 is red, 99 and 30 are orange, 29 is silver. A negative
// value, shown as a dash, is silver too.
QString DecoderPanel::NoiseColor(int noise) {
    if (noise >= 100)
        return QStringLiteral("red");
    if (noise >= 30)
        return QStringLiteral("#FF8040");
    return QStringLiteral("silver");
}

// The clamp keeps selected within the decoder numbers: 0 selects the first line, a number too high
// the last.
void ConsoleCore::SelectDecoder(int number) {
    panel_.selected = std::clamp(number, 1, kDecoderLines);
    refreshDecoderPanel();
}

// Puts the panel in the state known without a status record: "?" for a working decoder whose
// values are still to come, "-" for one that is absent, not ready or not connected.
void ConsoleCore::refreshDecoderPanel() {
    panel_.decoderHint.clear();
    panel_.eventsHint.clear();
    panel_.gpsVisible = false;
    const TThSeriale* d = decoder(panel_.selected - 1);
    QString label = QStringLiteral("-");
    panel_.readFailures = d ? d->ReadFailures() : 0;
    panel_.intakeFailures = intake_->failures();
    if (d) {
        panel_.decoderHint = d->DescriptionText();
        const QStringList& events = decoderEvents_[size_t(panel_.selected - 1)];
        panel_.eventsHint = events.isEmpty() ? QStringLiteral("-") : events.join(QLatin1Char('\n'));
        if (d->IsReady() && d->IsConnected())
            label = QStringLiteral("?");
    }
    panel_.transp = panel_.input = panel_.noise = label;
    emit decoderPanelChanged();
}

// A null record asks for a plain refresh. A disconnection is noted for any decoder, but values are
// shown only for the selected one.
void ConsoleCore::ShowDecoderStatus(const TDatiDecoder* record) {
    if (!record) {
        refreshDecoderPanel();
        return;
    }
    const int n = record->nDeco;
    // This lookup is also the range check on the record's number: without a decoder there the
    // function ends before decoderEvents_ is indexed.
    const TThSeriale* d = decoder(n - 1);
    if (!d)
        return;
    if (!record->connected) {
        // Stays set when the decoder comes back; StartDecoders and RebuildDevices clear it.
        panel_.disconnected = true;
        // The inner quotes make Qt print the word as it stands instead of reading its letters as
        // date and time fields.
        decoderEvents_[size_t(n - 1)] << pcNow_().toString(QStringLiteral("'Disconn.' hh:mm:ss"));
        refreshDecoderPanel();
    }
    if (n != panel_.selected)
        return;
    panel_.decoderHint = d->DescriptionText();
    panel_.readFailures = d->ReadFailures();
    panel_.intakeFailures = intake_->failures();
    if (d->IsReady() && d->IsConnected()) {
        panel_.input = DecoderPanel::InputText(record->voltStatus, record->tempStatus);
        panel_.noise = DecoderPanel::NoiseText(record->noise);
        panel_.noiseColor = DecoderPanel::NoiseColor(record->noise);
        panel_.gpsVisible = record->gps;
        panel_.gpsHint = QStringLiteral("Sat: %1").arg(record->satellites);
    } else {
        panel_.transp = panel_.input = panel_.noise = QStringLiteral("-");
        panel_.noiseColor.clear();
        panel_.gpsVisible = false;
    }
    emit decoderPanelChanged();
}

void ConsoleCore::ShowLastTransponder(int decoderNumber, int transponder) {
    if (decoderNumber < 1 || decoderNumber > kDecoderLines || decoderNumber != panel_.selected)
        return;
    // Status records of a working decoder leave this field alone, so the number stays until a
    // refresh or a lost connection replaces it.
    panel_.transp = QString::number(transponder);
    emit decoderPanelChanged();
}

// --- the popup menu ---

bool ConsoleCore::POP_decoderPopup() const {
    // Decides whether the menu opens, and each menu command asks it again, because the decoder or
    // the selection may have changed before the click.
    const int slot = panel_.selected - 1;
    const TThSeriale* d = decoder(slot);
    return d && !slave_[size_t(slot)] && d->DecoderTypeCode() == kvl::decoders::dtMyWer;
}

void ConsoleCore::showDecoderResult(int32_t result) {
    if (result != 0)
        //% "Error in performing the operation!"
        ReportError(qtTrId("timedev.IDS60"));
    else
        //% "Operation done!"
        ask(ConsolePrompts::Icon::Information, qtTrId("timedev.IDS21"));
}

void ConsoleCore::Sen1Click() {
    TThSeriale* d = POP_decoderPopup() ? decoder(panel_.selected - 1) : nullptr;
    if (!d || !prompts_)
        return;
    int32_t booster = 0, level = 0;
    // The current values fill the two questions. Nothing is sent until both are answered.
    d->GetSensitivity(booster, level);
    const auto b = prompts_->Input(QStringLiteral("Booster"), QStringLiteral("Value (0-1):"),
                                   QString::number(uint32_t(booster)));
    if (!b)
        return;
    const auto l =
        prompts_->Input(QStringLiteral("Sensitivity Level"), QStringLiteral("Value (1-5):"),
                        QString::number(uint32_t(level)));
    if (!l)
        return;
    booster = NumberOr(*b, booster);
    // The fallback 0 lies outside 1-5, so text that is no number is treated like a number out of
    // range: with level 3, both "abc" and "7" keep 3.
    const int32_t typed = NumberOr(*l, 0);
    if (typed >= 1 && typed <= 5)
        level = typed;
    d->SetSensitivity(booster, level);
    ask(ConsolePrompts::Icon::Information, qtTrId("timedev.IDS21"));
}

void ConsoleCore::ImpostaSquelch1Click() {
    TThSeriale* d = POP_decoderPopup() ? decoder(panel_.selected - 1) : nullptr;
    if (!d || !prompts_)
        return;
    const auto v =
        prompts_->Input(QStringLiteral("Squelch"), QStringLiteral("Value (1-10):"), QString());
    if (!v)
        return;
    // Confirming the empty field sends 5, as empty text is no number; only a cancelled question
    // sends nothing.
    showDecoderResult(d->SetSquelch(NumberOr(*v, 5)));
}

void ConsoleCore::Impostaorario1Click() {
    TThSeriale* d = POP_decoderPopup() ? decoder(panel_.selected - 1) : nullptr;
    if (!d)
        return;
    // A jump of the decoder's clock would make the times before and after it impossible to
    // compare, so the command is refused while either flag is set.
    if (r_.gara.inAttesa || r_.gara.inCorso) {
        ReportError(qtTrId("time.IDS01"));
        return;
    }
    //% "Confirm the time setting in the decoder?"
    if (!askYes(ConsolePrompts::Icon::Warning, qtTrId("timedev.IDS62")))
        return;
    // The PC's wall clock, as the decoders' offsets are measured against it.
    const QDateTime now = pcNow_();
    // The time was read after the confirmation, so the seconds the question stood open are not
    // lost. At one hour ahead of UTC this adds 3600000 ms.
    const int64_t localMs = now.toMSecsSinceEpoch() + int64_t(now.offsetFromUtc()) * 1000;
    showDecoderResult(d->SetDecoderClockConfirmed(localMs * 1000));
}

void ConsoleCore::Impostafotocellule1Click() {
    TThSeriale* d = POP_decoderPopup() ? decoder(panel_.selected - 1) : nullptr;
    if (!d || !prompts_)
        return;
    struct Question {
        QString title, prompt, start;
        int32_t fallback;
    };
    // The rows are in the order of the SetPhotocells arguments. Each start text matches its
    // fallback, so unreadable input gives the value first offered.
    const Question questions[] = {
        //% "Minimum interruption time"
        {qtTrId("timedev.IDS69"), QStringLiteral("Value (0, 10-900):"), QStringLiteral("10"), 10},
        //% "Wait time"
        {qtTrId("timedev.IDS70"), QStringLiteral("Value (100-3000):"), QStringLiteral("100"), 100},
        //% "Contact type"
        {qtTrId("timedev.IDS71"), QStringLiteral("Value (0=NO, 1=NC):"), QStringLiteral("0"), 0},
        //% "Photocell identification"
        {qtTrId("timedev.IDS72"), QStringLiteral("Value (1-2):"), QStringLiteral("1"), 1}};
    int32_t values[4] = {};
    // Cancelling any of the questions drops the earlier answers too: the decoder gets all four
    // values or none.
    for (int i = 0; i < 4; ++i) {
        const auto typed =
            prompts_->Input(questions[i].title, questions[i].prompt, questions[i].start);
        if (!typed)
            return;
        values[i] = NumberOr(*typed, questions[i].fallback);
    }
    // The decoder keeps to its own ranges.
    showDecoderResult(d->SetPhotocells(values[0], values[1], values[2] != 0, values[3]));
}

} // namespace kvltime
