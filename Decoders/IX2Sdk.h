#pragma once
// The calls the X2 decoder makes into the X2 vendor's SDK, and nothing more. No SDK exists for
// Linux: an implementation is installed at start-up where one is available (ScriptedX2Sdk in
// the tests and tools); without one, X2 lines report that they cannot connect.
//
// Handles are opaque. Handlers registered with the mta_notify_ calls run inside
// mdp_sdk_messagequeue_process, on the thread that calls it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kvl::decoders {

namespace x2 {

using Handle = void*;

struct PassingRecord {
    int64_t utcUs = 0; // the passing's time, UTC, µs since 1970
    uint32_t loopId = 0;
    uint32_t transponderId = 0;
    int32_t strength = 0; // signal strength in hundredths
    int32_t hits = 0;
};

struct TransponderRecord {
    int32_t number = 0;
    uint32_t flags = 0; // bit 2: battery low
};

struct LoopRecord {
    uint32_t id = 0;
    std::string name;
};

struct DeviceRecord {
    uint32_t loopId = 0;
};

struct LoopStatusReport {
    uint32_t loopId = 0;
    int32_t noiseChannel1 = 255; // negative; 255 when the SDK has none
};

struct DeviceStatusReport {
    uint32_t deviceId1 = 0;
    uint32_t deviceId2 = 0;
    float temperature = 0;
    int32_t voltageTenths = 0;
};

using PassingHandler =
    std::function<void(Handle event, int kind, const PassingRecord* records, uint32_t count)>;
using LoopStatusHandler =
    std::function<void(Handle event, int kind, const LoopStatusReport& report)>;
using DeviceStatusHandler =
    std::function<void(Handle event, int kind, const DeviceStatusReport& report)>;

} // namespace x2

class IX2Sdk {
public:
    virtual ~IX2Sdk() = default;

    virtual x2::Handle mdp_sdk_alloc(const char* application, void* context) = 0;
    virtual x2::Handle mta_handle_alloc(x2::Handle sdk, void* context) = 0;
    virtual x2::Handle mta_eventdata_handle_alloc_live(x2::Handle mta, void* context) = 0;
    virtual void mta_objectdata_subscribe(x2::Handle mta, int kind) = 0;
    virtual void mta_notify_loopstatus(x2::Handle event, x2::LoopStatusHandler handler) = 0;
    virtual void mta_notify_passing(x2::Handle event, x2::PassingHandler handler) = 0;
    virtual void mta_notify_devicestatus(x2::Handle event, x2::DeviceStatusHandler handler) = 0;
    virtual void mta_eventdata_subscribe(x2::Handle event, int kind, int value, int flags) = 0;
    virtual void mta_connect(x2::Handle mta, const char* host, const char* user,
                             const char* password, int flags) = 0;
    virtual void mdp_sdk_messagequeue_process(x2::Handle sdk, int flags, int timeoutUs,
                                              int options) = 0;
    virtual bool mta_is_authenticated(x2::Handle mta) = 0;
    virtual int64_t mta_time_get_utc(x2::Handle mta) = 0;
    virtual x2::Handle mta_eventdata_get_appliance_handle(x2::Handle event) = 0;
    virtual const x2::TransponderRecord* mta_transponder_find(x2::Handle appliance,
                                                              uint32_t transponderId) = 0;
    virtual const x2::LoopRecord* mta_loop_find(x2::Handle appliance, uint32_t loopId) = 0;
    virtual const x2::DeviceRecord* mta_device_find(x2::Handle appliance, uint32_t deviceId1,
                                                    uint32_t deviceId2) = 0;
    virtual void mta_disconnect(x2::Handle mta) = 0;
    virtual void mta_eventdata_handle_dealloc(x2::Handle mta, x2::Handle event) = 0;
    virtual void mta_handle_dealloc(x2::Handle sdk, x2::Handle mta) = 0;
    virtual void mdp_sdk_dealloc(x2::Handle sdk) = 0;
};

// The SDK the X2 lines use; null when this system has none.
std::shared_ptr<IX2Sdk> InstalledX2Sdk();
void InstallX2Sdk(std::shared_ptr<IX2Sdk> sdk);

} // namespace kvl::decoders
