/*
 * Lets several lines share one X2 connection. The first line built with an SDK present becomes the
 * master, opens the session and pumps it from its idle handler; later lines borrow the session and
 * register a route for their loop. Reports come in through ReportPassing and ReportStatus, which
 * also feed the silence check in OnIdle. Times from the session are in microseconds.
 */
#include "TThSerX2.h"

#include "Common/util/Error.h"
#include "Common/util/TickCount.h"

#include <QCoreApplication>

namespace kvl::decoders {

namespace {

// The lines of this program and the connection they share; changed on the main thread only,
// by constructors and destructors.
struct Lines {
    x2::Routes routes;
    TThSerX2* master = nullptr;
    std::shared_ptr<x2::Session> session;
};

Lines& AllLines() {
    static Lines lines;
    return lines;
}

} // namespace

TThSerX2::TThSerX2(const QString& host, int number, const QString& loopName, const QString& user,
                   const QString& password, int tableSize) {
    decoderType = dtX2;
    decoderNumber = number;
    host_ = host;
    ready = false;
    waitingFirstReport_ = !host.isEmpty();
    lastReportTick_ = TickCount();
    const QByteArray loop = loopName.toUtf8();
    Lines& lines = AllLines();

    if (lines.master) {
        session_ = lines.session;
        lines.routes.Add(this, number, loop, false, tableSize); // one over gets no reports
    } else {
        const std::shared_ptr<IX2Sdk> sdk = InstalledX2Sdk();
        if (!sdk) {
            // No reader is started on this path and session_ stays null, which is why the public
            // methods test it. No master is recorded either, so the next line built looks for the
            // SDK again.
            lastError = errInvalidHandle;
            //% "There is no X2 decoder library on this system."
            errorText_ =
                QStringLiteral("Error creating X2 connection!\n") + qtTrId("decoders.noX2Sdk");
            return;
        }
        // The route is in place before the session is built with the routes; if that fails, it is
        // removed so that no pointer to this unfinished object stays behind.
        lines.routes.Add(this, number, loop, true);
        try {
            session_ = std::make_shared<x2::Session>(sdk, lines.routes, host.toUtf8(),
                                                     user.toUtf8(), password.toUtf8());
        } catch (...) {
            lines.routes.Remove(this);
            throw;
        }
        master_ = true;
        lines.master = this;
        lines.session = session_;
    }
    // The master waits in the SDK's message queue instead of sleeping.
    StartReader(ReaderOptions::Every(master_ && !host_.isEmpty() ? 1 : 40));
}

TThSerX2::~TThSerX2() {
    // The reader is shut down first and the route removed next, before the master closes the
    // session. Other lines may still hold the closed session; the next line built becomes a new
    // master.
    Shutdown();
    Lines& lines = AllLines();
    lines.routes.Remove(this);
    if (master_) {
        session_->Close();
        lines.master = nullptr;
        lines.session.reset();
    }
}

std::atomic<int64_t>& TThSerX2::TimeBase() {
    // The master's base lives in the session, where its handlers can reach it; another line keeps
    // its own.
    return master_ ? session_->timeBase : ownTimeBase_;
}

void TThSerX2::TakeTimeBaseOnce() {
    // The master's handlers may already have taken it for a passing reported meanwhile.
    int64_t none = 0;
    TimeBase().compare_exchange_strong(none, session_->TimeUtc());
    ready = true;
}

void TThSerX2::StartUp() {
    if (host_.isEmpty() || !session_)
        return;
    if (session_->IsAuthenticated())
        TakeTimeBaseOnce();
}

int64_t TThSerX2::StartTiming() {
    if (!session_)
        return 0;
    const int64_t base = session_->TimeUtc();
    TimeBase() = base;
    ResetRaceClock();
    timing = true;
    return base;
}

void TThSerX2::StopTiming() {
    timing = false;
}

int64_t TThSerX2::GetDecoderTime() {
    return session_ ? session_->TimeUtc() : 0;
}

QString TThSerX2::ConnectionText() const {
    return host_;
}

QString TThSerX2::LastErrorText() const {
    return errorText_;
}

bool TThSerX2::InHandOver() const {
    // master_ is set only after session_ exists, so no null test is needed.
    return TThSeriale::InHandOver() || (master_ && session_->Delivering());
}

void TThSerX2::Reported() {
    waitingFirstReport_ = false;
    connected = true;
    lastReportTick_ = TickCount();
}

void TThSerX2::ReportPassing(TDatiDecoder& rec) {
    Reported();
    PostPassing(rec);
}

void TThSerX2::ReportStatus(int32_t noise, float temperature, float voltage) {
    Reported();
    PostStatus(true, noise, temperature, voltage, false, 0);
}

void TThSerX2::OnIdle() {
    if (master_ && !host_.isEmpty())
        session_->Process();
    // session_ needs no test here, because the constructor starts the reader only once it is set.
    if (!ready && session_->IsAuthenticated())
        TakeTimeBaseOnce();

    const quint32 limit = waitingFirstReport_ ? FirstReportMs : WatchdogMs;
    if (TickDiff(TickCount(), lastReportTick_) > limit) {
        // Both flags are cleared below, so a silence is reported once. A line without a host does
        // not wait for a first report and stays quiet until something has been reported.
        if (connected || waitingFirstReport_)
            PostStatus(false, -1, -1, -1, false, -1);
        connected = false;
        waitingFirstReport_ = false;
    }

    const quint32 raceMs = RaceMs();
    PostClockOnNewSecond(raceMs, true);
    const int32_t transp = TakeManualTransponder(true);
    if (transp == 0)
        return;
    TDatiDecoder rec;
    rec.transp = transp;
    const int64_t t = session_->TimeUtc();
    const int64_t base = session_->timeBase;
    // With t at 5,000,000 and the base at 2,000,000 the time of day is 3000 ms. A zero on either
    // side means that no time is known.
    if (t != 0 && base != 0 && t >= base) {
        SetTimeOfDay(rec, static_cast<int64_t>(
                              (static_cast<uint64_t>(t) - static_cast<uint64_t>(base)) / 1000));
        rec.usRx = static_cast<uint64_t>(t);
    } else {
        // No X2 time (the connection is gone): the race clock of this PC keeps the passing.
        SplitMs(raceMs, rec);
    }
    PostPassing(rec);
}

} // namespace kvl::decoders
