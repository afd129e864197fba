#pragma once
// One connection to an X2 system through the SDK, shared by all X2 lines of the program, and the
// table that routes its reports to the lines by loop name.
//
// The master line creates the session; the other lines share it by reference. Closing it (the
// master's destruction) runs the SDK's teardown once, in order; any later call does nothing.
// Reports are handled on the thread that processes the SDK's messages.

#include "IX2Sdk.h"
#include "TDatiDecoder.h"

#include <QByteArray>
#include <QMutex>
#include <QReadWriteLock>

#include <array>
#include <atomic>
#include <functional>

namespace kvl::decoders::x2 {

// A decoder line that reports are routed to; its methods run on the session's thread.
class Line {
public:
    virtual ~Line() = default;
    // `rec` is a passing filled but for the decoder number.
    virtual void ReportPassing(TDatiDecoder& rec) = 0;
    virtual void ReportStatus(int32_t noise, float temperature, float voltage) = 0;

private:
    friend class Routes;
    std::atomic<int> routing_{0};
};

class Routes {
public:
    static constexpr int Size = 20;

    // The timing post's programs share a smaller table.
    static constexpr int PostSize = 12;

    // Entry 0 for the master, else the first free one of the first `size` entries; -1 when none
    // is free.
    int Add(Line* line, int decoderNumber, const QByteArray& loopName, bool master,
            int size = Size);
    // Clears the line's entry, then waits until no report is being handed to it (the line stops
    // handing over first, so that wait is short).
    void Remove(Line* line);
    // The first entry whose loop name equals `loop` exactly: `fn` runs with its line kept
    // alive and the entry's noise. False when no entry has that name.
    bool Route(const std::string& loop, const std::function<void(Line&, int32_t noise)>& fn);
    bool SetNoise(const std::string& loop, int32_t noise);

private:
    struct Entry {
        Line* line = nullptr;
        int decoderNumber = 0;
        int32_t noise = 0;
        QByteArray loopName;
    };
    int Find(const std::string& loop) const;

    mutable QMutex mutex_;
    std::array<Entry, Size> entries_;
};

// max(0, trunc(x × 20/7 + 284)): SDK signal values to the console's scale.
int32_t SignalConversion(double x);

class Session {
public:
    static constexpr int ProcessTimeoutUs = 100000;

    // The SDK calls that connect, in order. Throws kvl::Error "Failed to get the necessary
    // handles to the MTA!" or "Error creating X2 connection!", having freed what it allocated.
    Session(std::shared_ptr<IX2Sdk> sdk, Routes& routes, const QByteArray& host,
            const QByteArray& user, const QByteArray& password);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Disconnects and frees the SDK objects, once.
    void Close();
    bool Closed() const;

    // Runs the SDK's message queue; the handlers run inside, on this thread.
    void Process();
    bool IsAuthenticated();
    int64_t TimeUtc(); // 0 once closed
    // A report is being handed to a line right now.
    bool Delivering() const { return delivering_ > 0; }

    // The master's time base (UTC µs): every passing is timed from it; 0 = none yet.
    std::atomic<int64_t> timeBase{0};

private:
    void OnPassing(Handle event, int kind, const PassingRecord* records, uint32_t count);
    void OnLoopStatus(Handle event, int kind, const LoopStatusReport& report);
    void OnDeviceStatus(Handle event, int kind, const DeviceStatusReport& report);
    void Teardown();

    std::shared_ptr<IX2Sdk> sdk_;
    Routes& routes_;
    mutable QReadWriteLock lock_;
    bool closed_ = false;
    bool connected_ = false; // mta_connect was called
    Handle sdkHandle_ = nullptr;
    Handle mta_ = nullptr;
    Handle live_ = nullptr;
    std::atomic<int> delivering_{0};
};

} // namespace kvl::decoders::x2
