/*
 * Owns the console's decoders, output board, display radio and scanner, and carries data between
 * them and the race records. StartDecoders reads each line's settings, makes the decoders, aligns
 * their clocks where the family needs it, starts the timing and arms the TIM_decoder watchdog;
 * RebuildDevices does this again with freshly loaded settings. Decoder records come in through
 * NoteDecoderClock and ShowDecoderStatus, which feed the time estimates and the panel. Scanned
 * badges lead to a team driver change, and UpdateDisplay turns race entries into radio messages.
 * Slots count from 0, while decoder numbers in records and on the panel count from 1.
 */
#include "TimingDevices.h"

#include "Time/console/ConsoleCore.h"
#include "Time/console/devices/DeviceThreads.h"
#include "Time/console/devices/ScannerPort.h"

#include "Time/engine/PassingIntake.h"
#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"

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
#include <QSqlQuery>
#include <QThread>

#include <cstdlib>

namespace kvltime {

using kvl::decoders::TDatiDecoder;
using kvl::decoders::TThSeriale;
using namespace kvl;

namespace {

constexpr int kWatchdogMs = 10000;
constexpr int kWatchdogSyncedMs = 40000;
constexpr int kSyncTries = 4;
constexpr int32_t kSyncToleranceMs = 60;
constexpr int kSyncFirstWaitMs = 1000;
constexpr int kClockSetWaitMs = 2000;
constexpr int kRestartWaitMs = 3000;
constexpr int kPhotocellWaitMs = 200;
constexpr int kStartPhotocellMs = 100;
constexpr int kDecoderFreedPauseMs = 10;
constexpr int kAllDisplays = -1;
constexpr int kClearDisplays = -2;
constexpr int kAllOutputs = 0xFFFF;
constexpr int kOutputsOffWaitMs = 600;

bool IsWholeNumber(const QString& text) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// Difference between a decoder's clock and the PC's wall clock: a decoder that counts the time of
// day is compared with the PC's time of day, one that counts from 1970 with its date and time.
int32_t ClockOffsetMs(int64_t decoderUs, const QDateTime& pc) {
    // Adding the UTC offset turns the PC's instant into local wall-clock milliseconds, and the
    // remainder by 86400000 leaves the time of day. A decoder at 36000050000 us (10:00:00.050) is
    // under one day, so at 10:00:00.000 local time the result is 50. The sign is lost, and a huge
    // difference is held at INT32_MAX.
    const int64_t local = pc.toMSecsSinceEpoch() + int64_t(pc.offsetFromUtc()) * 1000;
    const int64_t pcMs = decoderUs < kvl::UsPerDay ? local % 86400000 : local;
    return int32_t(std::min<int64_t>(std::llabs(decoderUs / 1000 - pcMs), INT32_MAX));
}

// A number the operator typed, or `fallback` when it is none.
int32_t NumberOr(const QString& text, int32_t fallback) {
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

TimingDevices::TimingDevices(ConsoleCore& core)
    : core_(core), r_(core.records()), dataB_(core.dataB()), engine_(core.engine()) {
    SetDecoderStartClock({}, {});
    // Single shot: each start of the timer gives one check, and only a new start brings another.
    TIM_decoder.setSingleShot(true);
    connect(&TIM_decoder, &QTimer::timeout, this, &TimingDevices::TIM_decoderTimer);
}

TimingDevices::~TimingDevices() {
    Release();
}

// Frees the devices without switching the outputs off or waiting, unlike Close. After Close the
// pointers are already empty and nothing is left to free.
void TimingDevices::Release() {
    scanner_.reset();
    StopDecoders();
    board_.reset();
    radio_.reset();
}

void TimingDevices::Close() {
    if (board_) {
        // The outputs are switched off while the board still exists, and ServeFor gives the order
        // time to go out before the board is destroyed.
        board_->SetOutputs(0, kAllOutputs);
        ServeFor(kOutputsOffWaitMs);
    }
    StopDecoders();
    board_.reset();
    radio_.reset();
    scanner_.reset();
}

// Waits without freezing the console: events are handled in slices, with sleeps of at most 5 ms
// between them. Slots can therefore run in the middle of a method that waits here, and a long one
// can stretch the wait beyond `ms`.
void TimingDevices::ServeFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(std::min<qint64>(5, std::max<qint64>(0, ms - t.elapsed())));
    }
}

void TimingDevices::SetDecoderStartClock(std::function<QDateTime()> now,
                                         std::function<void(int)> wait) {
    pcNow_ = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
    startWait_ = wait ? std::move(wait) : [](int ms) { ServeFor(ms); };
}

// A slot out of range gives null, like an empty one, so callers can pass a decoder number less 1
// and test the result once. The slot keeps ownership; the pointer is valid until its next reset.
TThSeriale* TimingDevices::decoder(int slot) const {
    return slot >= 0 && slot < kDecoderLines ? decoders_[slot].get() : nullptr;
}

bool TimingDevices::StartFinishDecoderReady() const {
    const TThSeriale* d = startFinishDecoder();
    return d && d->IsReady() && d->IsConnected();
}

// Keeps the decoder's last reported time with the PC tick of its arrival, for DecoderTimeNow to
// extrapolate. Records with a decoder number, minute, second or millisecond out of range are
// ignored.
void TimingDevices::NoteDecoderClock(const TDatiDecoder& r) {
    if (r.nDeco < 1 || r.nDeco > kDecoderLines || r.minute >= 60 || r.second >= 60 ||
        r.milli >= 1000)
        return;
    const int slot = r.nDeco - 1;
    // usRx, when given, wins over the separate fields. Without it 01:02:03.004 becomes 3723004 ms
    // and so 3723004000 us.
    clockUs_[slot] =
        r.usRx != 0 ? int64_t(r.usRx)
                    : ((int64_t(r.hour) * 3600 + r.minute * 60 + r.second) * 1000 + r.milli) * 1000;
    clockTick_[slot] = kvl::TickCount();
}

// The decoder's own answer comes first. If it is 0 and a record was noted, the time is carried on
// from that record: 3723004000 us noted at tick 5000 gives 3723254000 at tick 5250. Without a
// decoder the result is 0.
int64_t TimingDevices::DecoderTimeNow(int slot) const {
    TThSeriale* d = decoder(slot);
    if (!d)
        return 0;
    const int64_t us = d->GetDecoderTime();
    if (us != 0 || clockTick_[slot] == 0)
        return us;
    return clockUs_[slot] + int64_t(kvl::TickDiff(kvl::TickCount(), clockTick_[slot])) * 1000;
}

// No value means that no time can be had: the slot is empty, or a type up to dtAmb20 has neither a
// noted record nor a time of its own. Higher type codes skip that test, so for them even a 0 is
// returned as a value.
std::optional<int64_t> TimingDevices::StartFinishTimeNow() const {
    const int slot = startFinishIndex_;
    TThSeriale* d = decoder(slot);
    if (!d)
        return std::nullopt;
    const bool answersTime = d->DecoderTypeCode() > kvl::decoders::dtAmb20;
    if (!answersTime && clockTick_[slot] == 0 && d->GetDecoderTime() == 0)
        return std::nullopt;
    return DecoderTimeNow(slot);
}

std::unique_ptr<TThSeriale> TimingDevices::makeDecoder(const DecoderLine& l) {
    if (decoderFactory_)
        return decoderFactory_(l, core_.port());
    return std::make_unique<kvl::decoders::TDecoder>(core_.port(), l.host, l.port, l.family,
                                                     l.number, l.filterOff, l.slave, l.loopName,
                                                     l.user, l.password);
}

void TimingDevices::StopDecoders() {
    // Each slot is empty before its decoder goes: what it still hands over finds no decoder there.
    for (auto& d : decoders_)
        d.reset();
}

// Works in stages: make the decoder of each configured line, align clocks and set the start
// photocells for dtMyWer, start the timing, find the start / finish slot, arm the watchdog. A
// kvl::Error from making one decoder is reported and the next line follows; one raised outside
// that inner block ends the start with the watchdog left stopped.
void TimingDevices::StartDecoders() {
    BusyCursor busy(core_.prompts());
    emit decoderStartShown(true);
    // The default wait serves events, so a watchdog still running from an earlier start could fire
    // in the middle of this one.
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
                core_.ReportError(qtTrId("time.errDecoder") + QLatin1Char('\n') + damage);
        }
        dataB_.LoadLoopAssignments();
        panel_.disconnected = false;
        configuredLines_ = 0;

        for (int n = 1; n <= kDecoderLines && !core_.closing(); ++n) {
            const int slot = n - 1;
            decoderOffsetMs_[slot] = 0;
            decoderResync_[slot] = false;
            clockUs_[slot] = 0;
            clockTick_[slot] = 0;
            // A decoder that serves none of the timing lines and is the only receiver of a
            // speed loop reads every passing: its own duplicate filter would hide the speeds.
            bool filterOff = false;
            for (int f = 0; f < kLoopFunctions; ++f) {
                // A loop value divided by 10 gives its decoder: 30 and 31 both belong to decoder
                // 3. For n = 3 a speed trap with first 30 and second 0 turns the filter off, while
                // a function up to lfYellowLine with 31 ends the search.
                int first = 0, second = 0;
                engine_.IsLoopFunction(nullptr, f, &second, &first);
                if (f <= lfYellowLine && (first / 10 == n || second / 10 == n))
                    break;
                if (f >= lfSpeedTrap1 && first == n * 10 && second == 0)
                    filterOff = true;
            }
            decoderEvents_[slot].clear();
            // The old decoder goes before makeDecoder runs: assignment alone would build the new
            // one while the old one still exists.
            decoders_[slot].reset();

            const QString name = QString::number(n);
            DecoderLine line;
            line.number = n;
            line.family = s.tipoTransp;
            line.slave = reg.readBool(QStringLiteral("slave_") + name, false);
            slave_[slot] = line.slave;
            line.filterOff = filterOff;
            line.port = reg.readInteger(QStringLiteral("porta_") + name, 0);
            const QString portText = reg.readString(QStringLiteral("porta_") + name).trimmed();
            line.loopName = reg.readString(QStringLiteral("nome_") + name);
            if (line.port == 0 && portText.isEmpty())
                continue;
            // Counted before the decoder is made, so a line whose decoder fails still gets the
            // watchdog's check.
            ++configuredLines_;
            if (!IsWholeNumber(portText))
                line.host = portText;
            // Only a complete stored login is used; with either half missing the default pair is
            // taken.
            if (s.tipoTransp == kvl::decoders::dtX2 && !x2user.isEmpty() && !x2password.isEmpty()) {
                line.user = x2user;
                line.password = x2password;
            } else {
                line.user = kvl::decoders::DefaultDeviceUser();
                line.password = kvl::decoders::DefaultDevicePassword();
            }
            try {
                decoders_[slot] = makeDecoder(line);
                // The decoder is already in its slot when its error is thrown, so it is reported
                // but stays there and still gets StartTiming below.
                const QString why = decoders_[slot]->LastErrorText();
                if (!why.isEmpty())
                    throw kvl::Error(why);
            } catch (const kvl::Error& e) {
                //% "Decoder port %1\n%2"
                core_.ReportError(qtTrId("time.decoderPort").arg(n).arg(e.message()));
            }
        }

        const bool family8 = s.tipoTransp == kvl::decoders::dtMyWer;
        TIM_decoder.setInterval(family8 ? kWatchdogSyncedMs : kWatchdogMs);
        if (family8) {
            bool outOfTolerance = false;
            // One slave flag turns the alignment off. Otherwise it needs two or more configured
            // lines, as a single clock has no other to agree with.
            if (std::none_of(slave_.begin(), slave_.end(), [](bool b) { return b; })) {
                startWait_(kSyncFirstWaitMs);
                if (configuredLines_ >= 2)
                    outOfTolerance = !synchroniseClocks();
            }
            // startDeco counts from 1, and 0 means that no start photocells are set.
            if (s.startDeco > 0) {
                startWait_(kPhotocellWaitMs);
                if (TThSeriale* d = decoder(s.startDeco - 1))
                    d->SetPhotocells(kStartPhotocellMs, kStartPhotocellMs, s.startIT != 0,
                                     s.startFC);
                startWait_(kPhotocellWaitMs);
            }
            if (outOfTolerance)
                //% "Error in synchronization of decoders!"
                core_.ReportError(qtTrId("timedev.syncError"));
        }

        for (int slot = 0; slot < kDecoderLines; ++slot) {
            if (!decoders_[slot])
                continue;
            // The PC time is read just before StartTiming, whose returned decoder time it is
            // compared with.
            const QDateTime pc = pcNow_();
            const int64_t us = decoders_[slot]->StartTiming();
            // Family 8 keeps the offset its synchronisation measured.
            if (!family8)
                decoderOffsetMs_[slot] = ClockOffsetMs(us, pc);
        }

        int first = 0, second = 0;
        engine_.IsLoopFunction(nullptr, lfStartFinish, &second, &first);
        // A value of 30 gives slot 2. No decoder for the line, or a number beyond the slots, falls
        // back to slot 0, so the index stays within the arrays.
        startFinishIndex_ = first > 0 ? first / 10 - 1 : 0;
        if (startFinishIndex_ < 0 || startFinishIndex_ >= kDecoderLines)
            startFinishIndex_ = 0;
        TIM_decoder.start();
    } catch (const kvl::Error& e) {
        //% "Error activating decoder!"
        core_.ReportError(qtTrId("time.errDecoder") + QLatin1Char('\n') + e.message());
    }
    emit decoderStartShown(false);
    refreshDecoderPanel();
}

// Sets every decoder's clock at a half second of the PC's, restarts them and compares; at most
// four tries while one is out of tolerance. A decoder found out of tolerance once keeps its
// resync flag. False when one still is after the last try.
bool TimingDevices::synchroniseClocks() {
    bool out = true;
    for (int attempt = 0; attempt < kSyncTries && out; ++attempt) {
        const int ms = pcNow_().time().msec();
        // Waits for the next half second: at .300 for 200 ms, at .800 for 700 ms.
        startWait_(ms <= 500 ? 500 - ms : 1500 - ms);
        const QDateTime moment = pcNow_();
        for (auto& d : decoders_)
            if (d)
                d->SetDecoderClock(moment);
        startWait_(kClockSetWaitMs);
        for (auto& d : decoders_)
            if (d)
                d->RestartDecoder();
        startWait_(kRestartWaitMs);
        // Each try measures every decoder present again: an offset of 75 ms exceeds the 60
        // allowed, sets the resync flag and asks for another try, while exactly 60 passes.
        out = false;
        for (int slot = 0; slot < kDecoderLines; ++slot) {
            if (!decoders_[slot])
                continue;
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

// Reports one decoder at most and does not rearm the timer. With the start / finish decoder
// present, the lowest slot that is not ready or not connected is named by its number; with none in
// trouble nothing is shown.
void TimingDevices::TIM_decoderTimer() {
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
        core_.ReportError(qtTrId("timedev.watchdog").arg(stopped) + QLatin1Char('\n') +
                          qtTrId("time.errSer"));
}

// --- the status panel ---

QString DecoderPanel::InputText(float volt, float temperature) {
    // A negative value counts as not reported. 9.5 and 21.6 give " 9.5V / 22°", the blank coming
    // from the width of 4; -1 for both gives "- / -".
    const QString v = volt >= 0 ? QString::asprintf("%4.1fV", double(volt)) : QStringLiteral("-");
    const QString t = temperature >= 0 ? QString::asprintf("%.0f\u00b0", double(temperature))
                                       : QStringLiteral("-");
    return v + QStringLiteral(" / ") + t;
}

QString DecoderPanel::NoiseText(int noise) {
    return noise < 0 ? QStringLiteral("-") : QString::number(noise);
}

QString DecoderPanel::NoiseColor(int noise) {
    if (noise >= 100)
        return QStringLiteral("red");
    if (noise >= 30)
        return QStringLiteral("#FF8040");
    return QStringLiteral("silver");
}

void TimingDevices::SelectDecoder(int number) {
    // Held within the lines, as the number less 1 indexes decoderEvents_: 0 becomes 1.
    panel_.selected = std::clamp(number, 1, kDecoderLines);
    refreshDecoderPanel();
}

// Puts the panel back to its state before any values for the selected line. "?" stands for a
// connected decoder whose values are still to come, "-" for one that is absent, not ready or not
// connected.
void TimingDevices::refreshDecoderPanel() {
    panel_.decoderHint.clear();
    panel_.eventsHint.clear();
    panel_.gpsVisible = false;
    const TThSeriale* d = decoder(panel_.selected - 1);
    QString label = QStringLiteral("-");
    panel_.readFailures = d ? d->ReadFailures() : 0;
    panel_.intakeFailures = core_.intake().failures();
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

// A null record only refreshes the panel. A decoder that is not selected affects it only by a
// disconnection, which sets the flag and is added to that decoder's events; measured values are
// taken over for the selected one alone.
void TimingDevices::ShowDecoderStatus(const TDatiDecoder* record) {
    if (!record) {
        refreshDecoderPanel();
        return;
    }
    const int n = record->nDeco;
    const TThSeriale* d = decoder(n - 1);
    // Also stops a number outside the lines before it indexes decoderEvents_.
    if (!d)
        return;
    if (!record->connected) {
        panel_.disconnected = true;
        decoderEvents_[size_t(n - 1)] << pcNow_().toString(QStringLiteral("'Disconn.' hh:mm:ss"));
        refreshDecoderPanel();
    }
    if (n != panel_.selected)
        return;
    panel_.decoderHint = d->DescriptionText();
    panel_.readFailures = d->ReadFailures();
    panel_.intakeFailures = core_.intake().failures();
    // The decoder's present state decides here, not the record's `connected`, which tells the
    // state when the record was made.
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

void TimingDevices::ShowLastTransponder(int decoderNumber, int transponder) {
    if (decoderNumber < 1 || decoderNumber > kDecoderLines || decoderNumber != panel_.selected)
        return;
    panel_.transp = QString::number(transponder);
    emit decoderPanelChanged();
}

// --- the popup menu ---

bool TimingDevices::POP_decoderPopup() const {
    // The menu is for a dtMyWer decoder that is present and not a slave. The click handlers ask
    // again, so they keep to the same rule however they are called.
    const int slot = panel_.selected - 1;
    const TThSeriale* d = decoder(slot);
    return d && !slave_[size_t(slot)] && d->DecoderTypeCode() == kvl::decoders::dtMyWer;
}

void TimingDevices::showDecoderResult(int32_t result) {
    if (result != 0)
        //% "Error in performing the operation!"
        core_.ReportError(qtTrId("timedev.IDS60"));
    else
        //% "Operation done!"
        core_.ask(ConsolePrompts::Icon::Information, qtTrId("timedev.IDS21"));
}

void TimingDevices::Sen1Click() {
    TThSeriale* d = POP_decoderPopup() ? decoder(panel_.selected - 1) : nullptr;
    if (!d || !core_.prompts())
        return;
    // The present values are read first: they fill the prompts and remain in force for an entry
    // that is no number.
    int32_t booster = 0, level = 0;
    d->GetSensitivity(booster, level);
    const auto b = core_.prompts()->Input(QStringLiteral("Booster"), QStringLiteral("Value (0-1):"),
                                          QString::number(uint32_t(booster)));
    if (!b)
        return;
    const auto l =
        core_.prompts()->Input(QStringLiteral("Sensitivity Level"), QStringLiteral("Value (1-5):"),
                               QString::number(uint32_t(level)));
    if (!l)
        return;
    booster = NumberOr(*b, booster);
    // Text that is no number becomes 0 and so falls outside 1-5: like a 7, it keeps the level that
    // was read.
    const int32_t typed = NumberOr(*l, 0);
    if (typed >= 1 && typed <= 5)
        level = typed;
    d->SetSensitivity(booster, level);
    core_.ask(ConsolePrompts::Icon::Information, qtTrId("timedev.IDS21"));
}

void TimingDevices::ImpostaSquelch1Click() {
    TThSeriale* d = POP_decoderPopup() ? decoder(panel_.selected - 1) : nullptr;
    if (!d || !core_.prompts())
        return;
    const auto v = core_.prompts()->Input(QStringLiteral("Squelch"),
                                          QStringLiteral("Value (1-10):"), QString());
    // Cancelling leaves the decoder as it is, while text that is no number counts as 5.
    if (!v)
        return;
    showDecoderResult(d->SetSquelch(NumberOr(*v, 5)));
}

void TimingDevices::Impostaorario1Click() {
    TThSeriale* d = POP_decoderPopup() ? decoder(panel_.selected - 1) : nullptr;
    if (!d)
        return;
    // Refused before the operator is asked: the clock must not jump while a race is waiting or
    // running.
    if (r_.gara.inAttesa || r_.gara.inCorso) {
        core_.ReportError(qtTrId("time.IDS01"));
        return;
    }
    //% "Confirm the time setting in the decoder?"
    if (!core_.askYes(ConsolePrompts::Icon::Warning, qtTrId("timedev.IDS62")))
        return;
    // The PC's wall clock, as the decoders' offsets are measured against it.
    const QDateTime now = pcNow_();
    const int64_t localMs = now.toMSecsSinceEpoch() + int64_t(now.offsetFromUtc()) * 1000;
    showDecoderResult(d->SetDecoderClockConfirmed(localMs * 1000));
}

void TimingDevices::Impostafotocellule1Click() {
    TThSeriale* d = POP_decoderPopup() ? decoder(panel_.selected - 1) : nullptr;
    if (!d || !core_.prompts())
        return;
    struct Question {
        QString title, prompt, start;
        int32_t fallback;
    };
    // The order of the questions is the order of the SetPhotocells arguments. Each start text
    // equals its fallback, so an unreadable answer has the effect of accepting the default.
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
    for (int i = 0; i < 4; ++i) {
        // Nothing is sent until all the questions are answered, so a cancel midway leaves the
        // decoder unchanged.
        const auto typed =
            core_.prompts()->Input(questions[i].title, questions[i].prompt, questions[i].start);
        if (!typed)
            return;
        values[i] = NumberOr(*typed, questions[i].fallback);
    }
    // The decoder keeps to its own ranges.
    showDecoderResult(d->SetPhotocells(values[0], values[1], values[2] != 0, values[3]));
}

// --- board, radio and scanner ---

void TimingDevices::CreateBoardAndRadio() {
    const TSetup& s = r_.setup;
    // An installed factory takes the place of the real device. Assigning builds the new one before
    // the old one goes, so a caller that replaces devices resets them first, as RebuildDevices
    // does.
    board_ = boardFactory_ ? boardFactory_(s) : MakeBoard(s, dataB_, core_.net());
    radio_ = radioFactory_ ? radioFactory_(s) : MakeRadio(s);
}

// Makes decoders, board and radio anew; the scanner is not touched. The settings are loaded before
// anything is made from them, and the old devices are freed before their successors, which may
// need the same port.
void TimingDevices::RebuildDevices() {
    BusyCursor busy(core_.prompts());
    panel_.disconnected = false;
    ShowDecoderStatus(nullptr);
    dataB_.LoadSettings();
    try {
        for (auto& d : decoders_) {
            if (!d)
                continue;
            d.reset();
            ServeFor(kDecoderFreedPauseMs);
        }
        board_.reset();
        radio_.reset();
        CreateBoardAndRadio();
        StartDecoders();
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const kvl::Error*>(&e);
        core_.ReportError(qtTrId("time.IDS09") + QLatin1Char('\n') +
                          (error ? error->message() : QString::fromUtf8(e.what())));
    }
}

void TimingDevices::OpenScanner() {
    // The old port is closed before the new one opens, as both may be the same COM port. With
    // ComScan at 0 or less there is no scanner.
    scanner_.reset();
    const int com = r_.setup.ComScan;
    if (com <= 0)
        return;
    scanner_ = std::make_unique<ScannerPort>(
        com, [this](const QString& line) { COM_scannerRxFlag(line); });
    // The console works without it; the log says why the pages go nowhere.
    if (!scanner_->IsOpen())
        core_.messageLog().add(scanner_->ErrorText());
}

// --- the scanner ---

void TimingDevices::COM_scannerRxFlag(const QString& received) {
    QString text = received.trimmed();
    core_.window().SetStatusText(spScanner, QStringLiteral("Scan: ") + text);
    // A leading T marks a team member's badge: "T123" is passed on as "123" with the badge mark 1.
    const bool badge = text.startsWith(QLatin1Char('T'));
    if (badge)
        text.remove(QLatin1Char('T'));
    // Sent: the text is read during the call.
    kvl::sendMessage(core_.port(), {WM_SCANNER_INPUT, quintptr(&text), badge ? 1 : 0, {}});
}

void TimingDevices::WMScannerInput(const QString& text, bool teamCode) {
    if (!teamCode)
        return;
    auto& g = r_.gara;
    if (!g.has(kvl::hoTeamRace)) {
        core_.window().SetStatusText(spScanner,
                                     core_.window().statusText(0) + QStringLiteral(" No E.!"));
        return;
    }
    try {
        // Q_team: the member with the team row (flTeam) of the same team name. A badge that is no
        // number names nobody (0 would be any member of any team).
        bool number = false;
        const int memberId = text.trimmed().toInt(&number);
        // Stays inactive when the code is no usable number, which the test below treats like an
        // empty result.
        QSqlQuery q;
        if (number && memberId != 0)
            q = kvl::Exec(
                dataB_.database(),
                QStringLiteral("SELECT 'T' || m.idx AS barcode, t.idx AS idTeam, m.idx, m.cognome, "
                               "m.nome, m.team FROM nomi m JOIN nomi t ON t.flTeam = TRUE AND "
                               "t.team = m.team WHERE COALESCE(m.flTeam, FALSE) = FALSE AND "
                               "(:idNome = 0 OR m.idx = :idNome) AND (:idTeam = 0 OR t.idx = "
                               ":idTeam) GROUP BY m.idx ORDER BY t.idx"),
                {{QStringLiteral("idNome"), memberId}, {QStringLiteral("idTeam"), 0}});
        if (!q.isActive() || !q.next()) {
            //% "Team driver not found!"
            core_.window().SetStatusText(spScanner, qtTrId("timedev.IDS49"));
            SendScannerText(QStringLiteral("NOT FOUND"), 9);
            return;
        }
        const int teamId = q.value(QStringLiteral("idTeam")).toInt();
        const QString surname = q.value(QStringLiteral("cognome")).toString();
        const QString firstName = q.value(QStringLiteral("nome")).toString();
        const QString team = q.value(QStringLiteral("team")).toString();
        const QString name = surname + QLatin1Char(' ') + firstName;
        if (!core_.teamDriverChanger())
            throw kvl::Error(QStringLiteral("No driver change in this program"));
        // The clients hear of a change only when there was one.
        if (core_.teamDriverChanger()->ChangeTeamDriver(teamId, memberId, true, name) &&
            core_.net())
            core_.net()->SendDriverChange(teamId, memberId, name);
        // Kind 1 cuts or pads each of these four lines to 15 characters. The names go in with one
        // arg call, so a "%1" inside a team name is not taken for a placeholder.
        SendScannerText(
            QStringLiteral("CAMBIO TEAM:\n\"%1\"\n%2\n%3").arg(team, surname, firstName), 1);
        core_.views().RefreshRaceGrid(false);
    } catch (const kvl::Error& e) {
        core_.window().SetStatusText(spScanner, e.message());
    }
}

void TimingDevices::SendScannerText(const QString& text, int kind) {
    if (!r_.setup.txScan || !scanner_)
        return;
    scanner_->Write(ScannerPageBytes(text, kind));
}

// --- the on-board displays ---

void TimingDevices::UpdateDisplay(int slot, int command, int value) {
    // Takes an entry slot, -1 for all displays or -2 to clear them; other slots, and calls without
    // a radio, are ignored. For an entry, a command above 0 sends a flag and any other sends its
    // lap data.
    if (!radio_ ||
        !(slot == kClearDisplays || slot == kAllDisplays || (slot >= 0 && slot < kMaxEntries)))
        return;
    const auto& g = r_.gara;
    if (slot == kClearDisplays) {
        radio_->QueueLapInfo(kAllDisplays, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0);
        return;
    }
    if (slot == kAllDisplays) {
        // Lap data belongs to one competitor, so without a command there is nothing to send to
        // all.
        if (command > 0)
            radio_->QueueFlag(kAllDisplays, command, 0, 0, 0);
        return;
    }
    const type_pilota& e = g.entries[size_t(slot)];
    // A competitor without a display number is passed over; a -1 let through here would address
    // every display.
    if (e.display <= 0)
        return;
    if (command > 0) {
        radio_->QueueFlag(e.display, command, e.position, e.laps, value);
        return;
    }
    double remainingTime = 0;
    int32_t remainingLaps = 0;
    // A race over laps counts down laps: 20 less 12 done leaves 8. Otherwise the time counts down,
    // 600000 ms less 540000 leaving 60000 for MsToDays, and stays 0 once the duration is reached.
    if (g.gDurata > 0)
        remainingLaps = g.gDurata - g.laps;
    else if (g.tkTempo < g.tDurata)
        remainingTime = kvl::MsToDays(int64_t(g.tDurata) - g.tkTempo);
    // The first lap is not marked as best, as there is no earlier one to compare it with.
    const bool bestLap = e.laps > 1 && e.bestLapNo == e.laps;
    radio_->QueueLapInfo(e.display, e.lastLap, e.position, e.laps, remainingTime, remainingLaps, 0,
                         bestLap ? 1 : 0, e.gapLeader, e.gapNext, e.cut ? 1 : 0);
}

} // namespace kvltime
