/*
 * Plays the X2 SDK from a script: tests fill tables and queue reports, and the SDK methods log
 * their call and answer from that data. Queued reports reach the registered handlers only inside
 * mdp_sdk_messagequeue_process, on the thread that calls it. One mutex guards all state, so
 * scripting and polling may run on different threads. Call, NewHandle, Free and NameOf do not lock
 * and need the mutex already held. Freed handles stay on record, which lets later uses of them be
 * counted.
 */
#include "ScriptedX2Sdk.h"

#include <chrono>
#include <stdexcept>

namespace kvl::decoders {

using namespace x2;

void ScriptedX2Sdk::SetAuthenticated(bool authenticated) {
    std::lock_guard<std::mutex> lock(mutex_);
    authenticated_ = authenticated;
}

void ScriptedX2Sdk::SetUtc(int64_t utcUs) {
    std::lock_guard<std::mutex> lock(mutex_);
    utc_ = utcUs;
}

void ScriptedX2Sdk::AddLoop(uint32_t id, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    loops_[id] = LoopRecord{id, name};
}

void ScriptedX2Sdk::AddTransponder(uint32_t id, int32_t number, uint32_t flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    transponders_[id] = TransponderRecord{number, flags};
}

void ScriptedX2Sdk::AddDevice(uint32_t id1, uint32_t id2, uint32_t loopId) {
    std::lock_guard<std::mutex> lock(mutex_);
    devices_[{id1, id2}] = DeviceRecord{loopId};
}

void ScriptedX2Sdk::FailAllocation(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    failAlloc_.insert(call);
}

void ScriptedX2Sdk::ThrowOn(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    throwOn_.insert(call);
}

void ScriptedX2Sdk::Queue(Report r) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(std::move(r));
    }
    // Notifying after the lock is released lets the woken thread take the mutex at once.
    queued_.notify_all();
}

// The type, here 0 for passings, later selects both the handler and the member of Report that is
// read; loop status uses 1 and device status 2.
void ScriptedX2Sdk::QueuePassings(std::vector<PassingRecord> records, int kind) {
    Report r;
    r.type = 0;
    r.kind = kind;
    r.passings = std::move(records);
    Queue(std::move(r));
}

void ScriptedX2Sdk::QueueLoopStatus(const LoopStatusReport& report, int kind) {
    Report r;
    r.type = 1;
    r.kind = kind;
    r.loop = report;
    Queue(std::move(r));
}

void ScriptedX2Sdk::QueueDeviceStatus(const DeviceStatusReport& report, int kind) {
    Report r;
    r.type = 2;
    r.kind = kind;
    r.device = report;
    Queue(std::move(r));
}

// A report leaves the queue before its handler runs, so dispatching_ is needed to stay busy until
// that handler has returned.
bool ScriptedX2Sdk::Busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !reports_.empty() || dispatching_ > 0;
}

std::vector<std::string> ScriptedX2Sdk::Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

// Takes no lock itself, because Calls does and the mutex is not recursive. Matching the name with
// its "(" keeps mta_handle_alloc from matching a longer name that begins the same way.
std::vector<std::string> ScriptedX2Sdk::CallsNamed(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& c : Calls())
        if (c.compare(0, name.size() + 1, name + "(") == 0)
            out.push_back(c);
    return out;
}

int ScriptedX2Sdk::FreedHandleUses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return freedUses_;
}

int ScriptedX2Sdk::LiveHandles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const HandleObject& h : handles_)
        n += h.alive;
    return n;
}

// A handle is the address of its entry in handles_. Entries are marked when freed, not removed, so
// an old handle can still be named, as in "freed:live1".
std::string ScriptedX2Sdk::NameOf(Handle h) const {
    if (!h)
        return "null";
    for (const HandleObject& o : handles_)
        if (&o == h)
            return o.alive ? o.name : "freed:" + o.name;
    return "unknown";
}

// Logs the call as name(handles,rest) and counts each freed handle passed. A repeat of the last
// text is not logged again, so steady polling does not fill the log up to MaxCalls, but freed
// handles in it still count. The scripted throw comes last: the call is on record, yet the calling
// method does none of its own work.
void ScriptedX2Sdk::Call(const std::string& name, std::initializer_list<Handle> handles,
                         const std::string& rest) {
    std::string text = name + "(";
    bool first = true;
    for (Handle h : handles) {
        text += (first ? "" : ",") + NameOf(h);
        first = false;
        for (const HandleObject& o : handles_)
            if (&o == h && !o.alive)
                ++freedUses_;
    }
    if (!rest.empty())
        text += (first ? "" : ",") + rest;
    text += ")";
    if ((calls_.empty() || calls_.back() != text) && calls_.size() < MaxCalls)
        calls_.push_back(text);
    if (throwOn_.count(name))
        throw std::runtime_error("scripted failure of " + name);
}

// Names count per kind, so the first is "sdk1", and a scripted failure uses up no number. Adding
// an entry must not move the existing ones, since their addresses are the handles given out.
Handle ScriptedX2Sdk::NewHandle(const std::string& kind, const std::string& call) {
    if (failAlloc_.count(call))
        return nullptr;
    handles_.push_back({kind + std::to_string(++handleCounts_[kind]), true});
    return &handles_.back();
}

void ScriptedX2Sdk::Free(Handle h) {
    for (HandleObject& o : handles_)
        if (&o == h)
            o.alive = false;
}

Handle ScriptedX2Sdk::mdp_sdk_alloc(const char* application, void* context) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {},
         std::string(application ? application : "") + "," + (context ? "context" : "0"));
    return NewHandle("sdk", __func__);
}

Handle ScriptedX2Sdk::mta_handle_alloc(Handle sdk, void* context) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {sdk}, context ? "context" : "0");
    return NewHandle("mta", __func__);
}

// The appliance handle is created along with the live one and is freed with it in
// mta_eventdata_handle_dealloc.
Handle ScriptedX2Sdk::mta_eventdata_handle_alloc_live(Handle mta, void* context) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {mta}, context ? "context" : "0");
    Handle live = NewHandle("live", __func__);
    if (live)
        appliances_[live] = NewHandle("appliance", "");
    return live;
}

void ScriptedX2Sdk::mta_objectdata_subscribe(Handle mta, int kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {mta}, std::to_string(kind));
}

// The handler is kept per event handle and replaces an earlier one. After a null handler, reports
// of this type are taken from the queue and dropped.
void ScriptedX2Sdk::mta_notify_loopstatus(Handle event, LoopStatusHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {event}, handler ? "handler" : "null");
    handlers_[event].loopStatus = std::move(handler);
}

void ScriptedX2Sdk::mta_notify_passing(Handle event, PassingHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {event}, handler ? "handler" : "null");
    handlers_[event].passing = std::move(handler);
}

void ScriptedX2Sdk::mta_notify_devicestatus(Handle event, DeviceStatusHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {event}, handler ? "handler" : "null");
    handlers_[event].deviceStatus = std::move(handler);
}

void ScriptedX2Sdk::mta_eventdata_subscribe(Handle event, int kind, int value, int flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {event},
         std::to_string(kind) + "," + std::to_string(value) + "," + std::to_string(flags));
}

void ScriptedX2Sdk::mta_connect(Handle mta, const char* host, const char* user,
                                const char* password, int flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {mta},
         std::string(host ? host : "") + "," + (user ? user : "") + "," +
             (password ? password : "") + "," + std::to_string(flags));
}

void ScriptedX2Sdk::mdp_sdk_messagequeue_process(Handle sdk, int flags, int timeoutUs,
                                                 int options) {
    std::unique_lock<std::mutex> lock(mutex_);
    Call(__func__, {sdk},
         std::to_string(flags) + "," + std::to_string(timeoutUs) + "," + std::to_string(options));
    // The wait releases the mutex, so Queue can add a report meanwhile. A negative timeout counts
    // as 0, and reports already queued are handled without waiting.
    queued_.wait_for(lock, std::chrono::microseconds(std::max(0, timeoutUs)),
                     [this] { return !reports_.empty(); });
    while (!reports_.empty()) {
        Report r = std::move(reports_.front());
        reports_.pop_front();
        // Reports go to the live-event handle whose handlers were registered.
        Handle event = nullptr;
        Handlers h;
        // Entries of freed handles remain in handlers_ and are passed over; among the others the
        // last in the map's order gets the report.
        for (const auto& [e, hs] : handlers_) {
            if (!NameOf(e).starts_with("freed:")) {
                event = e;
                h = hs;
            }
        }
        // Raised before unlocking, so Busy sees no gap between queue and handler. The handler runs
        // without the mutex because it may call back into methods such as mta_transponder_find,
        // which lock it again; hence also the copy `h`.
        ++dispatching_;
        lock.unlock();
        try {
            if (event && r.type == 0 && h.passing)
                h.passing(event, r.kind, r.passings.data(),
                          static_cast<uint32_t>(r.passings.size()));
            else if (event && r.type == 1 && h.loopStatus)
                h.loopStatus(event, r.kind, r.loop);
            else if (event && r.type == 2 && h.deviceStatus)
                h.deviceStatus(event, r.kind, r.device);
        } catch (...) {
            // The lock is needed again to lower the count, without which Busy would stay true for
            // good. The failed report is gone, while the ones behind it wait for the next call.
            lock.lock();
            --dispatching_;
            throw;
        }
        lock.lock();
        --dispatching_;
    }
}

bool ScriptedX2Sdk::mta_is_authenticated(Handle mta) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {mta});
    return authenticated_;
}

int64_t ScriptedX2Sdk::mta_time_get_utc(Handle mta) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {mta});
    return utc_;
}

Handle ScriptedX2Sdk::mta_eventdata_get_appliance_handle(Handle event) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {event});
    const auto it = appliances_.find(event);
    return it == appliances_.end() ? nullptr : it->second;
}

// The pointer leads to the table's own record, not a copy, so a later AddTransponder with the same
// id changes what the caller sees. An unknown id gives null.
const TransponderRecord* ScriptedX2Sdk::mta_transponder_find(Handle appliance, uint32_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {appliance}, std::to_string(id));
    const auto it = transponders_.find(id);
    return it == transponders_.end() ? nullptr : &it->second;
}

const LoopRecord* ScriptedX2Sdk::mta_loop_find(Handle appliance, uint32_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {appliance}, std::to_string(id));
    const auto it = loops_.find(id);
    return it == loops_.end() ? nullptr : &it->second;
}

const DeviceRecord* ScriptedX2Sdk::mta_device_find(Handle appliance, uint32_t id1, uint32_t id2) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {appliance}, std::to_string(id1) + "," + std::to_string(id2));
    const auto it = devices_.find({id1, id2});
    return it == devices_.end() ? nullptr : &it->second;
}

// Logs only: handles stay alive and the authenticated state stays as scripted.
void ScriptedX2Sdk::mta_disconnect(Handle mta) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {mta});
}

// Call comes before Free so that the log shows the handle by its plain name; a second dealloc
// shows "freed:" and counts as a freed use.
void ScriptedX2Sdk::mta_eventdata_handle_dealloc(Handle mta, Handle event) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {mta, event});
    const auto it = appliances_.find(event);
    if (it != appliances_.end())
        Free(it->second);
    Free(event);
}

// Live-event handles made from this one are not freed along with it and still count in
// LiveHandles.
void ScriptedX2Sdk::mta_handle_dealloc(Handle sdk, Handle mta) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {sdk, mta});
    Free(mta);
}

void ScriptedX2Sdk::mdp_sdk_dealloc(Handle sdk) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call(__func__, {sdk});
    Free(sdk);
}

} // namespace kvl::decoders
