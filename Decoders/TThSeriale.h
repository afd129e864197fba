#pragma once
// Base of every decoder family: the operations the console drives a decoder with, the reader
// thread that talks to the device (serial port or TCP), and the synchronous hand-over of what
// the decoder produced to one owner (a kvl::MessagePort living on the main thread).
//
// A family derives from TThSeriale, opens its device through the base constructor (serial) or
// its ReaderOptions (TCP), calls StartReader() as the last step of its constructor and
// Shutdown() as the first step of its destructor. Its reading code runs in the hooks OnBytes()
// and OnIdle() on the reader thread; the console operations run on the main thread.

#include "Crc16.h"
#include "DecoderType.h"
#include "TDatiDecoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QIODevice;
class QThread;
class QObject;

namespace kvl {
class MessagePort;
class ThrottledLog;
} // namespace kvl

namespace kvl::decoders {

class ReaderWorker;

// Serial line of a family that talks over a serial port.
struct SerialLine {
    int port = 0;    // COM port number (see ComPorts); 0 = no serial port
    int baud = 9600; // 110 ... 256000; anything else gives 9600
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1; // 2 = two, 15 = one and a half, anything else one
};

// How the reader thread reaches the device besides a serial port, and how often the family's
// idle work (watchdog, race clock, manual passings) runs.
struct ReaderOptions {
    int idleMs = 40;
    QString tcpHost; // empty: no TCP link
    quint16 tcpPort = 0;

    static ReaderOptions Every(int ms) {
        ReaderOptions o;
        o.idleMs = ms;
        return o;
    }
};

// lastError values
enum : int32_t {
    errNone = 0,
    errInvalidHandle = -2,
    errNotCharDevice = -3,
    errBadCrc = -5,
    errBadFrame = -6, // a frame of a family without a check whose fields are not numbers
    errSettings = -8,
};

class TThSeriale {
public:
    // Without a port (the facade, the keyboard, network families): decoder number 0.
    TThSeriale();
    // With a serial port, opened here; a failure leaves the object inert with lastError set
    // and the reason in LastErrorText() (the owner shows it).
    TThSeriale(int decoderType, const SerialLine& line, int decoderNumber = 0);
    virtual ~TThSeriale();
    TThSeriale(const TThSeriale&) = delete;
    TThSeriale& operator=(const TThSeriale&) = delete;

    // Operations of the console (main thread). The base behaviour is "not supported".
    virtual void SetManualTransponder(int32_t transponder);
    virtual void StartUp();
    virtual int64_t StartTiming();
    virtual void StopTiming();
    virtual int64_t GetDecoderTime();
    virtual int32_t SetDecoderClockConfirmed(int64_t usSince1970Local);
    virtual void SetDecoderClock(const QDateTime& local);
    virtual void RestartDecoder();
    // A race loaded again whose latest time is `decoderUs`, stored `sinceMs` ago by the PC's clock.
    // A line that counts the time of day carries on from it (which may be past midnight); a line
    // timed on the PC race clock carries that clock on from it, since the program started again
    // from 0; the others keep their own clock.
    virtual void ContinueTimes(int64_t decoderUs, int64_t sinceMs);
    virtual void SendRawCommand(const QByteArray& text);
    // `stream`: recorded bytes to replay instead of asking the decoder; may be null.
    virtual void ResendPassings(uint32_t first, uint32_t last, bool lastGiven, int64_t startUs,
                                QIODevice* stream);
    virtual QString ConnectionText() const;
    virtual QString DescriptionText() const;
    virtual QString VersionText() const;
    virtual void StartDiscovery();
    virtual void SetDecoderAddress(const uint8_t id[3], const uint8_t address[4],
                                   const uint8_t mask[4]);
    virtual void SetSensitivity(int32_t booster, int32_t level);
    virtual void GetSensitivity(int32_t& booster, int32_t& level);
    virtual void GetDeviceValues(int32_t& v1, int32_t& v2, int32_t& v3, int32_t& v4, int32_t& v5);
    virtual int32_t SetSquelch(int32_t level);
    virtual int32_t SetPhotocells(int32_t minInterruption, int32_t rearm, bool normallyClosed,
                                  int32_t photocell);

    virtual bool IsReady() const { return ready; }
    virtual bool IsConnected() const { return connected; }
    bool IsTiming() const { return timing; }
    virtual int DecoderTypeCode() const { return decoderType; }
    int DecoderNumber() const { return decoderNumber; }
    int ComPort() const { return comPort; }
    virtual int32_t LastError() const { return lastError; }
    virtual QString LastErrorText() const;
    // Reading passes that failed since the start: a hook of the family threw (a parser's fault
    // loses what it was reading). Each is counted, and told to the owner (dkFailure) and the
    // debug output, at most once a minute for each kind of failure; the reader goes on.
    virtual int ReadFailures() const { return readFailures_; }

    // Receiver of the hand-overs (main thread). Null drops records without a call.
    void SetOwnerWindow(kvl::MessagePort* owner);
    // True on the owner's thread while it handles a record of this decoder (or one that this
    // decoder's reader thread hands over for another decoder).
    virtual bool InHandOver() const { return inHandOver_ > 0; }
    // Stops the reader thread and waits for it (never from inside this decoder's hand-over).
    void Shutdown();
    // For a decoder freed from inside its own hand-over: stop handing over and delete this
    // object once the reader thread has left the hand-over and ended.
    void DeleteAfterHandOver();

protected:
    // Opens the serial device at `path` with the settings of `line` (the base constructor opens
    // COM `line.port` so, a USB decoder its byte stream); `name` is what an error message calls it.
    void OpenDevice(const SerialLine& line, const QString& path, const QString& name);
    // Starts the reader (thread, idle timer, TCP link). Last step of a family constructor.
    void StartReader(const ReaderOptions& options);

    // Reader-thread hooks. An exception thrown by a hook ends that pass only: it is counted and
    // told (ReadFailures()), and the reader goes on.
    virtual void OnBytes(const QByteArray& data);
    virtual void OnIdle();
    virtual void OnLinkUp();
    virtual void OnLinkDown();

    // Sends bytes to the device from any thread; false when there is no open port or link.
    bool Write(const QByteArray& data);
    // The TCP link is connected, or the serial device is open (it closes when it hangs up and
    // opens again once it is back; HasPort() stays true meanwhile).
    bool LinkUp() const { return linkUp_; }
    bool HasPort() const { return portOpen_; }
    // TCP: drops the link; the reader connects again on its next idle pass.
    void DropLink();
    // Serial: raises or drops RTS (a failure is ignored).
    void SetRts(bool on);
    // Runs `fn` on the reader thread (queued; at once when called there).
    void RunOnReader(std::function<void()> fn);
    QObject* ReaderContext() const; // parent for QObjects a family creates on the reader thread
    bool OnReaderThread() const;
    bool Stopping() const { return stop_; }

    // Main-thread wait that keeps the owner's messages flowing: polls `done` every `stepMs`
    // until it is true or `timeoutMs` passed.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs, int stepMs);

    // Hand-overs (reader thread, or the main thread for replays). They return after the owner
    // handled the record; they do nothing without an owner or while stopping.
    void PostPassing(const TDatiDecoder& passing);
    void PostStatus(bool isConnected, int32_t noise, float tempStatus, float voltStatus, bool gps,
                    int32_t satellites);
    void PostClock(int hour, int minute, int second, int milli);
    void PostDiscovery(const QStringList& lines);

    // PC race clock shared by the families that time from StartTiming (ms since startTick).
    quint32 RaceMs() const;
    // Moves the race clock on to the latest time of a race loaded again plus the time since it
    // was stored, when it is behind it. Only for a race of the last day: one looked at days later
    // would push the clock towards the end of its range.
    void ContinueRaceClock(int64_t decoderUs, int64_t sinceMs);
    void ResetRaceClock();
    // Hands over a clock when the second of `t` changed since the last one.
    void PostClockOnNewSecond(quint32 t, bool withMilli);
    // Hands over the queued manual passing at `t` (keyboard values). With `onlyWhileTiming`,
    // a manual passing queued while timing is off is dropped instead.
    void PostManualPassing(quint32 t, bool onlyWhileTiming);
    // The queued manual transponder, taken (0 = none); with `onlyWhileTiming`, one queued while
    // timing is off is dropped.
    int32_t TakeManualTransponder(bool onlyWhileTiming);
    static void SplitMs(quint32 t, TDatiDecoder& rec);

    void SetDescription(const QString& text);
    void SetVersion(const QString& text);

    // Members shared with the main thread are single words, written by one side.
    std::atomic<bool> connected{false};
    std::atomic<bool> timing{false};
    std::atomic<bool> ready{false};
    std::atomic<int32_t> manualTransponder{0};
    std::atomic<int32_t> lastError{0};
    std::atomic<quint32> startTick{0};
    std::atomic<int32_t> lastSecond{-1};
    int comPort = 0;
    int decoderNumber = 0;
    int decoderType = 0;

private:
    friend class ReaderWorker;
    void Deliver(int kind, const void* data);
    void CreateThread();
    // Reader thread: a hook named `hook` threw `what`.
    void ReportFailure(const char* hook, const QString& what);

    std::unique_ptr<QThread> thread_;
    ReaderWorker* worker_ = nullptr;
    std::unique_ptr<kvl::MessagePort> relay_;
    std::atomic<bool> hasOwner_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> linkUp_{false};
    std::atomic<bool> portOpen_{false};
    std::atomic<int> inHandOver_{0};
    std::atomic<int> readFailures_{0};
    std::unique_ptr<kvl::ThrottledLog> failureLog_;
    bool shutDown_ = false;
    mutable QMutex textMutex_;
    QString description_;
    QString version_;
    QString lastErrorText_;
};

} // namespace kvl::decoders
