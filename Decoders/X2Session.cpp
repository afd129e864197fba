/*
 * Connects to the X2 system through the SDK and carries its reports to decoder lines by loop name.
 * Process runs the SDK queue under a read lock; the handlers called inside it resolve ids to a
 * loop, and Routes finds the line for that loop's name. Close takes the write lock, so teardown
 * waits until a running Process has returned. Routes has its own mutex, which is released before a
 * line is called, and a counter in each line lets Remove wait for calls in progress.
 */
#include "X2Session.h"

#include "Common/util/Error.h"

#include <QThread>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kvl::decoders::x2 {

namespace {

// Holds the counter up for the lifetime of a scope, so it drops again even when a delivery throws.
struct Counting {
    explicit Counting(std::atomic<int>& n) : n_(n) { ++n_; }
    ~Counting() { --n_; }
    std::atomic<int>& n_;
};

} // namespace

int Routes::Add(Line* line, int decoderNumber, const QByteArray& loopName, bool master, int size) {
    QMutexLocker lock(&mutex_);
    int slot = -1;
    // The master takes entry 0 even if it is occupied. Other lines start at entry 1, so a size of
    // 12 leaves them entries 1 to 11.
    if (master) {
        slot = 0;
    } else {
        for (int i = 1; i < std::min(size, Size) && slot < 0; ++i)
            if (!entries_[i].line)
                slot = i;
    }
    if (slot >= 0)
        entries_[slot] = Entry{line, decoderNumber, 0, loopName};
    return slot;
}

// Clearing the entry under the mutex stops new deliveries from finding the line; the wait then
// covers those already counted. It must not be called from inside a delivery to the same line,
// since that delivery's count would never fall.
void Routes::Remove(Line* line) {
    {
        QMutexLocker lock(&mutex_);
        for (Entry& e : entries_)
            if (e.line == line)
                e = Entry{};
    }
    while (line->routing_ > 0)
        QThread::msleep(1);
}

// The caller holds mutex_. With duplicate names the lowest entry wins, so the master comes before
// the other lines.
int Routes::Find(const std::string& loop) const {
    const QByteArray name = QByteArray::fromStdString(loop);
    for (int i = 0; i < Size; ++i)
        if (entries_[i].line && entries_[i].loopName == name)
            return i;
    return -1;
}

bool Routes::Route(const std::string& loop, const std::function<void(Line&, int32_t)>& fn) {
    Line* line = nullptr;
    int32_t noise = 0;
    {
        QMutexLocker lock(&mutex_);
        const int i = Find(loop);
        if (i < 0)
            return false;
        line = entries_[i].line;
        noise = entries_[i].noise;
        // Counted while the mutex is still held: Remove either clears the entry before the lookup
        // or sees this count and waits. Counting after the unlock would let the line be destroyed
        // in between.
        ++line->routing_;
    }
    struct Release {
        Line* l;
        ~Release() { --l->routing_; }
    } release{line};
    fn(*line, noise);
    return true;
}

bool Routes::SetNoise(const std::string& loop, int32_t noise) {
    QMutexLocker lock(&mutex_);
    const int i = Find(loop);
    if (i < 0)
        return false;
    entries_[i].noise = noise;
    return true;
}

int32_t SignalConversion(double x) {
    // For x = 100 this gives 285.71 + 284 = 569.71, returned as 569. The negated test below also
    // sends NaN to 0, and the upper test keeps the cast within range.
    const double v = x * 2.857142857142857 + 284;
    if (!(v > 0))
        return 0;
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

Session::Session(std::shared_ptr<IX2Sdk> sdk, Routes& routes, const QByteArray& host,
                 const QByteArray& user, const QByteArray& password)
    : sdk_(std::move(sdk)), routes_(routes) {
    const QString noHandles = QStringLiteral("Failed to get the necessary handles to the MTA!");
    try {
        sdkHandle_ = sdk_->mdp_sdk_alloc("C: Decoder", nullptr);
        if (!sdkHandle_)
            throw kvl::Error(noHandles);
        mta_ = sdk_->mta_handle_alloc(sdkHandle_, nullptr);
        if (!mta_)
            throw kvl::Error(noHandles);
        live_ = sdk_->mta_eventdata_handle_alloc_live(mta_, nullptr);
        if (!live_)
            throw kvl::Error(noHandles);
        for (int kind : {2, 7, 0})
            sdk_->mta_objectdata_subscribe(mta_, kind);
        // The handlers capture `this`, so the session has to stay at its address until Teardown
        // has released the SDK objects.
        sdk_->mta_notify_loopstatus(
            live_, [this](Handle e, int k, const LoopStatusReport& r) { OnLoopStatus(e, k, r); });
        sdk_->mta_notify_passing(live_, [this](Handle e, int k, const PassingRecord* r,
                                               uint32_t n) { OnPassing(e, k, r, n); });
        sdk_->mta_notify_devicestatus(live_, [this](Handle e, int k, const DeviceStatusReport& r) {
            OnDeviceStatus(e, k, r);
        });
        sdk_->mta_eventdata_subscribe(live_, 1, 0, 0);
        sdk_->mta_eventdata_subscribe(live_, 4, 0, 0);
        sdk_->mta_eventdata_subscribe(live_, 6, 100, 0);
        // Set before the call, so that Teardown also disconnects when mta_connect itself throws.
        connected_ = true;
        sdk_->mta_connect(mta_, host.constData(), user.constData(), password.constData(), 1);
    } catch (const kvl::Error&) {
        // A constructor that throws gets no destructor call, so the handles allocated so far are
        // freed here.
        Teardown();
        throw;
    } catch (...) {
        Teardown();
        throw kvl::Error(QStringLiteral("Error creating X2 connection!"));
    }
}

Session::~Session() {
    Close();
}

void Session::Close() {
    // Must not be reached from a report handler: that thread already holds the read lock inside
    // Process and would wait for itself.
    QWriteLocker lock(&lock_);
    if (closed_)
        return;
    closed_ = true;
    Teardown();
}

bool Session::Closed() const {
    QReadLocker lock(&lock_);
    return closed_;
}

// Runs under Close's write lock, or in the constructor before anyone else has the session. Handles
// are freed in reverse order of allocation, because each release needs the parent handle; null
// ones are skipped, which covers a half-built session.
void Session::Teardown() {
    closed_ = true;
    // Each step runs even when the one before failed; nothing of it may escape a destructor.
    auto step = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (...) {
        }
    };
    if (mta_ && connected_)
        step([this] { sdk_->mta_disconnect(mta_); });
    if (live_)
        step([this] { sdk_->mta_eventdata_handle_dealloc(mta_, live_); });
    if (mta_)
        step([this] { sdk_->mta_handle_dealloc(sdkHandle_, mta_); });
    if (sdkHandle_)
        step([this] { sdk_->mdp_sdk_dealloc(sdkHandle_); });
    live_ = mta_ = sdkHandle_ = nullptr;
}

void Session::Process() {
    QReadLocker lock(&lock_);
    if (!closed_)
        sdk_->mdp_sdk_messagequeue_process(sdkHandle_, 1, ProcessTimeoutUs, 0);
}

bool Session::IsAuthenticated() {
    QReadLocker lock(&lock_);
    // The closed test comes first because mta_ is null after Teardown.
    return !closed_ && sdk_->mta_is_authenticated(mta_);
}

int64_t Session::TimeUtc() {
    QReadLocker lock(&lock_);
    return closed_ ? 0 : sdk_->mta_time_get_utc(mta_);
}

// Runs inside Process with the read lock held, hence the direct SDK calls: IsAuthenticated and
// TimeUtc would take the lock a second time and could block behind a waiting Close. A record with
// an unknown transponder or loop is skipped and the rest go on.
void Session::OnPassing(Handle event, int kind, const PassingRecord* records, uint32_t count) {
    if (kind != 1 || !records)
        return;
    const Handle appliance = sdk_->mta_eventdata_get_appliance_handle(event);
    for (uint32_t i = 0; i < count; ++i) {
        const PassingRecord& p = records[i];
        const TransponderRecord* transponder =
            sdk_->mta_transponder_find(appliance, p.transponderId);
        if (!transponder)
            continue;
        const LoopRecord* loop = sdk_->mta_loop_find(appliance, p.loopId);
        if (!loop)
            continue;
        // The master takes its time base at the authentication; a passing reported in the same
        // pass takes it here, so that no passing is timed from nothing.
        if (timeBase == 0 && sdk_->mta_is_authenticated(mta_)) {
            // The exchange succeeds only while the base is still 0, so a value stored meanwhile by
            // another thread stays and is the one read below.
            int64_t none = 0;
            timeBase.compare_exchange_strong(none, sdk_->mta_time_get_utc(mta_));
        }
        // Passings before the base are dropped. With a base of 1000000 and a passing at 3500900,
        // the elapsed time is 2500 ms.
        const int64_t base = timeBase;
        if (base == 0 || p.utcUs < base)
            continue;
        // Not negative, yet wider than int64 for times far apart.
        const auto elapsed = static_cast<int64_t>(
            (static_cast<uint64_t>(p.utcUs) - static_cast<uint64_t>(base)) / 1000);
        TDatiDecoder rec;
        SetTimeOfDay(rec, elapsed);
        rec.transp = transponder->number;
        rec.usRx = static_cast<uint64_t>(p.utcUs);
        rec.progDeco = -1;
        rec.hits = p.hits;
        // The record holds hundredths: 10000 becomes 100.0 and then 569.
        rec.strength = SignalConversion(p.strength / 100.0);
        rec.batLow = (transponder->flags & 0x04) != 0;
        const std::string name = loop->name;
        Counting delivering(delivering_);
        routes_.Route(name, [&rec](Line& line, int32_t) { line.ReportPassing(rec); });
    }
}

// No line is called here: the noise is kept in the routing entry and reaches the line with its
// next device status.
void Session::OnLoopStatus(Handle event, int kind, const LoopStatusReport& report) {
    if (kind == 4)
        return;
    const Handle appliance = sdk_->mta_eventdata_get_appliance_handle(event);
    if (const LoopRecord* loop = sdk_->mta_loop_find(appliance, report.loopId))
        routes_.SetNoise(loop->name, SignalConversion(report.noiseChannel1));
}

// A device leads to its loop, and the loop's name to the line. The noise passed along is the last
// one stored for that entry, or 0 when none has come since the line was added.
void Session::OnDeviceStatus(Handle event, int kind, const DeviceStatusReport& report) {
    if (kind == 4)
        return;
    const Handle appliance = sdk_->mta_eventdata_get_appliance_handle(event);
    const DeviceRecord* device =
        sdk_->mta_device_find(appliance, report.deviceId1, report.deviceId2);
    if (!device)
        return;
    const LoopRecord* loop = sdk_->mta_loop_find(appliance, device->loopId);
    if (!loop)
        return;
    const std::string name = loop->name;
    const float temperature = report.temperature;
    const float voltage = static_cast<float>(report.voltageTenths) / 10.0f;
    Counting delivering(delivering_);
    routes_.Route(
        name, [&](Line& line, int32_t noise) { line.ReportStatus(noise, temperature, voltage); });
}

} // namespace kvl::decoders::x2
