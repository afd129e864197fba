#pragma once
// A scripted stand-in for the X2 vendor's SDK: it records every call in order, answers with the
// authentication, UTC time and appliance records the script gives, fails an allocation or throws
// from a call on request, and hands queued reports to the registered handlers inside
// mdp_sdk_messagequeue_process, on the calling thread. A call that names a freed handle is
// counted, so a test sees the use of a torn-down connection.

#include "IX2Sdk.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kvl::decoders {

class ScriptedX2Sdk : public IX2Sdk {
public:
    static constexpr size_t MaxCalls = 20000;

    // What the appliance knows and says.
    void SetAuthenticated(bool authenticated);
    void SetUtc(int64_t utcUs);
    void AddLoop(uint32_t id, const std::string& name);
    void AddTransponder(uint32_t id, int32_t number, uint32_t flags = 0);
    void AddDevice(uint32_t id1, uint32_t id2, uint32_t loopId);
    // The named allocation call returns null / the named call throws.
    void FailAllocation(const std::string& call);
    void ThrowOn(const std::string& call);

    // Reports handed to the handlers by the next message-queue processing, in this order.
    void QueuePassings(std::vector<x2::PassingRecord> records, int kind = 1);
    void QueueLoopStatus(const x2::LoopStatusReport& report, int kind = 0);
    void QueueDeviceStatus(const x2::DeviceStatusReport& report, int kind = 0);
    // Reports are waiting or being handled.
    bool Busy() const;

    // Every call as "name(arguments)", handles by name (sdk1, mta1, live1, appliance1); a call
    // repeated right after itself is written once.
    std::vector<std::string> Calls() const;
    std::vector<std::string> CallsNamed(const std::string& name) const;
    int FreedHandleUses() const;
    int LiveHandles() const;

    x2::Handle mdp_sdk_alloc(const char* application, void* context) override;
    x2::Handle mta_handle_alloc(x2::Handle sdk, void* context) override;
    x2::Handle mta_eventdata_handle_alloc_live(x2::Handle mta, void* context) override;
    void mta_objectdata_subscribe(x2::Handle mta, int kind) override;
    void mta_notify_loopstatus(x2::Handle event, x2::LoopStatusHandler handler) override;
    void mta_notify_passing(x2::Handle event, x2::PassingHandler handler) override;
    void mta_notify_devicestatus(x2::Handle event, x2::DeviceStatusHandler handler) override;
    void mta_eventdata_subscribe(x2::Handle event, int kind, int value, int flags) override;
    void mta_connect(x2::Handle mta, const char* host, const char* user, const char* password,
                     int flags) override;
    void mdp_sdk_messagequeue_process(x2::Handle sdk, int flags, int timeoutUs,
                                      int options) override;
    bool mta_is_authenticated(x2::Handle mta) override;
    int64_t mta_time_get_utc(x2::Handle mta) override;
    x2::Handle mta_eventdata_get_appliance_handle(x2::Handle event) override;
    const x2::TransponderRecord* mta_transponder_find(x2::Handle appliance,
                                                      uint32_t transponderId) override;
    const x2::LoopRecord* mta_loop_find(x2::Handle appliance, uint32_t loopId) override;
    const x2::DeviceRecord* mta_device_find(x2::Handle appliance, uint32_t deviceId1,
                                            uint32_t deviceId2) override;
    void mta_disconnect(x2::Handle mta) override;
    void mta_eventdata_handle_dealloc(x2::Handle mta, x2::Handle event) override;
    void mta_handle_dealloc(x2::Handle sdk, x2::Handle mta) override;
    void mdp_sdk_dealloc(x2::Handle sdk) override;

private:
    struct HandleObject {
        std::string name;
        bool alive = true;
    };
    struct Report {
        int type = 0; // 0 passings, 1 loop status, 2 device status
        int kind = 0;
        std::vector<x2::PassingRecord> passings;
        x2::LoopStatusReport loop;
        x2::DeviceStatusReport device;
    };
    struct Handlers {
        x2::PassingHandler passing;
        x2::LoopStatusHandler loopStatus;
        x2::DeviceStatusHandler deviceStatus;
    };

    // Under mutex_: logs the call, counts freed handles, throws when scripted to.
    void Call(const std::string& name, std::initializer_list<x2::Handle> handles,
              const std::string& rest = {});
    x2::Handle NewHandle(const std::string& kind, const std::string& call);
    std::string NameOf(x2::Handle h) const;
    void Free(x2::Handle h);
    void Queue(Report r);

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<HandleObject> handles_; // never shrinks: a freed handle stays recognisable
    std::map<std::string, int> handleCounts_;
    std::vector<std::string> calls_;
    int freedUses_ = 0;
    std::set<std::string> failAlloc_, throwOn_;
    bool authenticated_ = false;
    int64_t utc_ = 0;
    std::map<uint32_t, x2::LoopRecord> loops_;
    std::map<uint32_t, x2::TransponderRecord> transponders_;
    std::map<std::pair<uint32_t, uint32_t>, x2::DeviceRecord> devices_;
    std::map<x2::Handle, Handlers> handlers_;
    std::map<x2::Handle, x2::Handle> appliances_; // live-event handle -> appliance
    std::deque<Report> reports_;
    int dispatching_ = 0;
};

} // namespace kvl::decoders
